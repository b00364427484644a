#include "core/support/SxLargeBuffers.h"

#include <algorithm>

SxPageBacker::SxPageBacker (void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Below a few huge pages the writer's own faults cost less than a thread.
    constexpr size_t page = 4096, step = (size_t) 4 << 20;
    if (data == nullptr || bytes < 4 * step)
        return;
    const auto start = ((uintptr_t) data + page - 1) & ~(uintptr_t) (page - 1);
    const auto end = ((uintptr_t) data + bytes) & ~(uintptr_t) (page - 1);
    if (end <= start)
        return;
    try
    {
        helper = std::thread ([this, start, end, step] {
            for (uintptr_t at = start; at < end && ! stop.load (std::memory_order_relaxed); at += step)
                if (madvise ((void*) at, std::min<uintptr_t> (step, end - at), MADV_POPULATE_WRITE) != 0)
                    return; // not offered here, or no memory: the writer faults as usual
        });
    }
    catch (...)
    {
        // No thread: the writer faults its pages itself.
    }
#else
    (void) data;
    (void) bytes;
#endif
}

SxPageBacker::~SxPageBacker()
{
    stop.store (true, std::memory_order_relaxed);
    if (helper.joinable())
        helper.join();
}
