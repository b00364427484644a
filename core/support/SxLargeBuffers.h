#pragma once

// Large picture buffers and the memory pages behind them. A fresh buffer of
// a full-size picture is tens of megabytes of untouched pages, and filling
// it page by page costs a fault per 4 KB page, which on some machines is as
// slow as the pixel work itself. Buffers of several megabytes are marked as
// preferring huge pages (2 MB), so that their first writes fault a few
// hundred times instead of tens of thousands. Only a preference: where the
// system offers no huge pages nothing changes, and the contents are never
// touched.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Marks the whole 2 MB pages inside [data, data + bytes) as preferring huge
// pages; call it before the buffer's first write. Small buffers are left as
// they are.
inline void sxPreferHugePages (void* data, size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = (size_t) 2 << 20;
    if (data == nullptr || bytes < 2 * hugePage)
        return;
    const auto start = ((uintptr_t) data + hugePage - 1) & ~(uintptr_t) (hugePage - 1);
    const auto end = ((uintptr_t) data + bytes) & ~(uintptr_t) (hugePage - 1);
    if (end > start)
        (void) madvise ((void*) start, end - start, MADV_HUGEPAGE);
#else
    (void) data;
    (void) bytes;
#endif
}

// Backs the pages of a large buffer that one thread is about to write whole
// (a decoder filling a fresh picture row by row), on a helper thread, from
// the start of the buffer on, while that thread writes. Each fresh page then
// costs the writer nothing: the helper asks the system to back the pages
// (MADV_POPULATE_WRITE), which leaves the contents as they are, so the
// writer may write the same pages at the same time. Where the system cannot
// do that, or the buffer is small, nothing happens. The helper stops and is
// joined when the object goes.
class SxPageBacker
{
public:
    SxPageBacker (void* data, size_t bytes);
    ~SxPageBacker();

    SxPageBacker (const SxPageBacker&) = delete;
    SxPageBacker& operator= (const SxPageBacker&) = delete;

private:
    std::atomic<bool> stop { false };
    std::thread helper;
};
