#include "core/support/SxLargeBuffers.h"

#include "core/support/SxTiming.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

//==============================================================================
namespace
{
// In a full render, buffers below this size are not kept: they fault in
// quickly enough beside the pixel work on them.
constexpr size_t keptBufferMinimum = (size_t) 4 << 20;

// The most buffers a full render keeps at once: the last ones let go of,
// which the next stages are the likeliest to ask for again. Older ones go,
// so that masks a render made once and no stage asks for again do not stay
// in memory beside the pictures of its later stages.
constexpr size_t keptBufferMost = 2;

// Previews: their pictures and height maps are a few megabytes each, their
// masks a little less than one. A buffer larger than a quarter of what may
// be kept is no preview's.
constexpr size_t previewKeptMinimum = (size_t) 512 << 10;
constexpr size_t previewKeptMost = 12;
constexpr size_t previewKeptBytesMost = (size_t) 64 << 20;
constexpr size_t previewKeptLargest = previewKeptBytesMost / 4;

struct KeptBuffer
{
    void* data;
    size_t capacity;
};

struct LargeBufferPool
{
    std::mutex lock;
    int renderScopes = 0, previewScopes = 0;
    std::vector<KeptBuffer> kept;
    size_t keptBytes = 0;

    // A full render's rules win over the previews'.
    bool keepsForRender() const noexcept { return renderScopes > 0; }
    bool keepsForPreviews() const noexcept { return renderScopes == 0 && previewScopes > 0; }

    KeptBuffer take (size_t i)
    {
        const auto b = kept[i];
        kept.erase (kept.begin() + (std::ptrdiff_t) i);
        keptBytes -= b.capacity;
        return b;
    }

    void takeAll (std::vector<KeptBuffer>& into) noexcept
    {
        into.swap (kept);
        keptBytes = 0;
    }
};

LargeBufferPool& pool()
{
    static LargeBufferPool* p = new LargeBufferPool(); // lives to the process's end
    return *p;
}

void freeAll (std::vector<KeptBuffer>& buffers) noexcept
{
    for (const auto& b : buffers)
        std::free (b.data);
    buffers.clear();
}

// Zeroes a buffer that may be hundreds of megabytes, split between threads.
void zeroLarge (void* data, size_t bytes) noexcept
{
    constexpr size_t piece = (size_t) 16 << 20;
    const size_t parts = std::min<size_t> ((size_t) std::max (getNumCpusCached(), 1), (bytes + piece - 1) / piece);
    if (parts <= 1)
    {
        std::memset (data, 0, bytes);
        return;
    }

    auto* bytesAt = static_cast<uint8_t*> (data);
    const size_t step = (bytes / parts + 4095) & ~(size_t) 4095;
    std::vector<std::thread> helpers;
    size_t start = 0;
    for (size_t i = 0; i + 1 < parts && start + step < bytes; ++i, start += step)
    {
        try
        {
            helpers.emplace_back ([bytesAt, start, step] { std::memset (bytesAt + start, 0, step); });
        }
        catch (...)
        {
            std::memset (bytesAt + start, 0, step); // no thread: this one does it
        }
    }
    std::memset (bytesAt + start, 0, bytes - start);
    for (auto& t : helpers)
        t.join();
}

// Gives the whole pages of [data + used, data + capacity) back to the system
// (they read as zero when touched again).
void releaseTail (void* data, size_t used, size_t capacity) noexcept
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    constexpr uintptr_t page = 4096;
    const auto start = ((uintptr_t) data + used + page - 1) & ~(page - 1);
    const auto end = ((uintptr_t) data + capacity) & ~(page - 1);
    if (end > start)
        (void) madvise ((void*) start, end - start, MADV_DONTNEED);
#else
    (void) data;
    (void) used;
    (void) capacity;
#endif
}
// A new buffer. One of one to four huge pages (a preview's picture or
// heights) starts on a huge page and spans whole ones, so that its first
// writes fault a few times instead of hundreds of times: its spare tail is
// never written and zeroing it costs less than the faults it saves. Larger
// buffers (full-size pictures) are huge pages but for their two ends already.
void* allocateFresh (size_t bytes, bool zeroed) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = (size_t) 2 << 20;
    if (bytes >= hugePage && bytes < 4 * hugePage)
    {
        const size_t whole = (bytes + hugePage - 1) & ~(hugePage - 1);
        void* data = nullptr;
        if (posix_memalign (&data, hugePage, whole) != 0)
            return nullptr;
        (void) madvise (data, whole, MADV_HUGEPAGE);
        if (zeroed)
            std::memset (data, 0, bytes);
        return data;
    }
#endif
    return zeroed ? std::calloc (bytes, 1) : std::malloc (bytes);
}
} // namespace

SxLargeBufferReuse::SxLargeBufferReuse()
{
    std::vector<KeptBuffer> gone;
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> l (p.lock);
        // The previews' buffers would only add to the render's peak.
        if (p.renderScopes++ == 0)
            p.takeAll (gone);
    }
    freeAll (gone);
}

SxLargeBufferReuse::~SxLargeBufferReuse()
{
    std::vector<KeptBuffer> gone;
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> l (p.lock);
        if (--p.renderScopes == 0)
            p.takeAll (gone);
    }
    freeAll (gone);
}

SxPreviewBufferReuse::SxPreviewBufferReuse()
{
    auto& p = pool();
    const std::lock_guard<std::mutex> l (p.lock);
    ++p.previewScopes;
}

SxPreviewBufferReuse::~SxPreviewBufferReuse()
{
    std::vector<KeptBuffer> gone;
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> l (p.lock);
        --p.previewScopes;
        if (! p.keepsForRender())
            p.takeAll (gone);
    }
    freeAll (gone);
}

void* sxAllocateLargeBuffer (size_t bytes, bool zeroed) noexcept
{
    if (bytes == 0)
        return nullptr;

    void* found = nullptr;
    size_t capacity = 0;
    bool forRender = false;
    std::vector<KeptBuffer> gone;
    if (bytes >= previewKeptMinimum)
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> l (p.lock);
        forRender = p.keepsForRender();
        if (forRender ? bytes >= keptBufferMinimum : p.keepsForPreviews())
        {
            // A preview's buffer serves only a request of at least half its
            // size, so that a mask does not take a picture's buffer.
            const size_t most = forRender ? (size_t) -1 : bytes * 2;
            size_t best = p.kept.size();
            for (size_t i = 0; i < p.kept.size(); ++i)
                if (p.kept[i].capacity >= bytes && p.kept[i].capacity <= most
                    && (best == p.kept.size() || p.kept[i].capacity < p.kept[best].capacity))
                    best = i;
            if (best < p.kept.size())
            {
                const auto b = p.take (best);
                found = b.data;
                capacity = b.capacity;
            }
            else if (forRender)
            {
                p.takeAll (gone);
            }
        }
    }
    freeAll (gone);

    if (found == nullptr)
        return allocateFresh (bytes, zeroed);

    // A full render's stages ask for ever other sizes: the pages past this
    // request go back. A preview's stages ask for the same ones again.
    if (forRender)
        releaseTail (found, bytes, capacity);
    if (zeroed)
        zeroLarge (found, bytes);
    return found;
}

void sxFreeLargeBuffer (void* data) noexcept
{
    if (data == nullptr)
        return;

#if defined(__GLIBC__)
    const size_t capacity = malloc_usable_size (data);
    if (capacity >= previewKeptMinimum)
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> l (p.lock);
        const bool forRender = p.keepsForRender();
        const bool kept = forRender ? capacity >= keptBufferMinimum : p.keepsForPreviews() && capacity <= previewKeptLargest;
        if (kept)
        {
            try
            {
                p.kept.push_back ({ data, capacity });
                p.keptBytes += capacity;
                data = nullptr;
                // The oldest go first.
                const size_t most = forRender ? keptBufferMost : previewKeptMost;
                const size_t bytesMost = forRender ? (size_t) -1 : previewKeptBytesMost;
                while (p.kept.size() > most || p.keptBytes > bytesMost)
                    std::free (p.take (0).data);
            }
            catch (...)
            {
                // no room to note it: freed below
            }
        }
    }
#endif
    std::free (data);
}

void sxReleaseLargeBufferTail (void* data, size_t used) noexcept
{
#if defined(__GLIBC__)
    if (data != nullptr)
        releaseTail (data, used, malloc_usable_size (data));
#else
    (void) data;
    (void) used;
#endif
}

size_t sxKeptLargeBufferCount() noexcept
{
    auto& p = pool();
    const std::lock_guard<std::mutex> l (p.lock);
    return p.kept.size();
}

size_t sxKeptLargeBufferBytes() noexcept
{
    auto& p = pool();
    const std::lock_guard<std::mutex> l (p.lock);
    return p.keptBytes;
}
