#pragma once

// Large picture buffers and the memory pages behind them. A fresh buffer of
// a full-size picture is tens of megabytes of untouched pages, and filling
// it page by page costs a fault per 4 KB page, which on some machines is as
// slow as the pixel work itself. Buffers of several megabytes are marked as
// preferring huge pages (2 MB), so that their first writes fault a few
// hundred times instead of tens of thousands. Only a preference: where the
// system offers no huge pages nothing changes, and the contents are never
// touched.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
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
    if (data == nullptr || bytes < hugePage)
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

// The large buffers of one render, used again. A full-size render makes and
// lets go of a picture, a mask or a height map per stage and per layer; each
// fresh buffer is faulted in and zeroed page by page by the system, which
// costs as much as a stage's own work. While an SxLargeBufferReuse lives
// (anywhere in the process), a large buffer handed to sxFreeLargeBuffer is
// kept instead, and the next sxAllocateLargeBuffer that fits in it takes it
// (the smallest that fits, its pages past the asked size given back to the
// system), zeroed when asked. A request that no kept buffer fits lets every
// kept buffer go before it allocates, so that kept buffers never add to the
// peak of a fresh allocation. Only the two buffers let go of last are kept
// (an older one is freed then). The last one to go lets every kept buffer
// go.
// Buffers are from malloc: std::free takes any of them as well.
class SxLargeBufferReuse
{
public:
    SxLargeBufferReuse();
    ~SxLargeBufferReuse();

    SxLargeBufferReuse (const SxLargeBufferReuse&) = delete;
    SxLargeBufferReuse& operator= (const SxLargeBufferReuse&) = delete;
};

// The working buffers of a document's previews, used again. A preview
// render makes and lets go of a picture, a mask or a height map of the
// preview's size per stage and per layer, and the next preview of the same
// document does it all again; each of those buffers is a few fresh huge
// pages the system faults in and zeroes. While an SxPreviewBufferReuse
// lives (a document holds one) and no SxLargeBufferReuse does, a buffer of
// 512 KB or more handed to sxFreeLargeBuffer is kept instead, and the next
// sxAllocateLargeBuffer it holds without wasting more than its own size
// takes it (the smallest such), zeroed when asked. A request none holds
// allocates anew and keeps the others. At most twelve buffers and 64 MB are
// kept: the oldest go first. Every kept buffer goes when any
// SxPreviewBufferReuse goes (a document closed) and when a full render's
// SxLargeBufferReuse starts.
class SxPreviewBufferReuse
{
public:
    SxPreviewBufferReuse();
    ~SxPreviewBufferReuse();

    SxPreviewBufferReuse (const SxPreviewBufferReuse&) = delete;
    SxPreviewBufferReuse& operator= (const SxPreviewBufferReuse&) = delete;
};

// A buffer of `bytes` (not 0), zeroed unless `zeroed` is false; null when
// the system has no memory for it.
void* sxAllocateLargeBuffer (size_t bytes, bool zeroed) noexcept;

// Frees (or keeps) a buffer from malloc or sxAllocateLargeBuffer; null does
// nothing.
void sxFreeLargeBuffer (void* data) noexcept;

// Gives the whole pages of a buffer from malloc or sxAllocateLargeBuffer
// past its first `used` bytes back to the system, for a caller that keeps
// only the start of it from now on (the buffer itself stays as large: the
// pages read as zero when touched again).
void sxReleaseLargeBufferTail (void* data, size_t used) noexcept;

// How many buffers are kept now, and their bytes in all (tests).
size_t sxKeptLargeBufferCount() noexcept;
size_t sxKeptLargeBufferBytes() noexcept;

// A working array of `count` plain values from sxAllocateLargeBuffer, not
// zeroed (its every value about to be written), that goes back through
// sxFreeLargeBuffer; throws std::bad_alloc as new does.
struct SxLargeBufferFree
{
    void operator() (void* data) const noexcept { sxFreeLargeBuffer (data); }
};

template <typename T>
using SxLargeArray = std::unique_ptr<T[], SxLargeBufferFree>;

template <typename T>
SxLargeArray<T> sxMakeLargeArray (size_t count)
{
    static_assert (std::is_trivial<T>::value, "plain values only");
    if (count > (size_t) -1 / sizeof (T))
        throw std::bad_alloc();
    auto* data = static_cast<T*> (sxAllocateLargeBuffer (std::max<size_t> (count, 1) * sizeof (T), false));
    if (data == nullptr)
        throw std::bad_alloc();
    return SxLargeArray<T> (data);
}
