#include "core/support/SxLargeBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
struct FreeBuffer
{
    void operator() (uint8_t* p) const { std::free (p); }
};
using Buffer = std::unique_ptr<uint8_t[], FreeBuffer>;

Buffer freshBuffer (size_t bytes)
{
    auto* p = static_cast<uint8_t*> (std::calloc (bytes, 1));
    sxPreferHugePages (p, bytes);
    return Buffer (p);
}

uint8_t patternAt (size_t i) { return (uint8_t) ((i * 2654435761u) >> 13); }
} // namespace

// The helper only backs pages: whatever the writer writes meanwhile, and
// whatever the buffer held before, is what it holds afterwards.
TEST (LargeBuffersTest, PageBackerKeepsWhatIsWrittenAndWhatWasThere)
{
    struct Case
    {
        const char* name;
        size_t bytes;
        size_t prefilled; // bytes written before the helper starts
    };
    const Case cases[] = {
        { "fresh, written while backed", (size_t) 24 << 20, 0 },
        { "half written before", (size_t) 24 << 20, (size_t) 12 << 20 },
        { "odd size, unaligned end", ((size_t) 17 << 20) + 4093, 4093 },
        { "too small for a helper", (size_t) 1 << 20, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto buffer = freshBuffer (c.bytes);
        ASSERT_NE (buffer, nullptr);
        for (size_t i = 0; i < c.prefilled; ++i)
            buffer[i] = patternAt (i);
        {
            const SxPageBacker backer (buffer.get(), c.bytes);
            // The writer runs from the start, as a decoder does, over the
            // pages the helper is backing.
            for (size_t i = c.prefilled; i < c.bytes; i += 3)
                buffer[i] = patternAt (i);
        }
        size_t wrong = 0;
        for (size_t i = 0; i < c.bytes; ++i)
        {
            const uint8_t expected = i < c.prefilled || (i - c.prefilled) % 3 == 0 ? patternAt (i) : 0;
            wrong += buffer[i] != expected;
        }
        EXPECT_EQ (wrong, 0u);
    }
}

TEST (LargeBuffersTest, PageBackerIgnoresNoBuffer)
{
    const SxPageBacker none (nullptr, (size_t) 64 << 20);
    const SxPageBacker empty (reinterpret_cast<void*> (4096), 0);
}

//==============================================================================
namespace
{
constexpr size_t MB = (size_t) 1 << 20;

// Fills a buffer with a pattern, so that a buffer handed out again shows
// whether it was zeroed.
void scribble (void* data, size_t bytes) { std::memset (data, 0xa5, bytes); }

size_t nonZeroBytes (const void* data, size_t bytes)
{
    size_t count = 0;
    for (size_t i = 0; i < bytes; ++i)
        count += static_cast<const uint8_t*> (data)[i] != 0;
    return count;
}
} // namespace

// Outside a render nothing is kept; inside one a large buffer let go of is
// taken by the next request it holds (the smallest such), zeroed when asked,
// and a request none holds lets every kept buffer go first.
TEST (LargeBuffersTest, RenderReusesLargeBuffersItLetGoOf)
{
    {
        void* a = sxAllocateLargeBuffer (8 * MB, true);
        ASSERT_NE (a, nullptr);
        sxFreeLargeBuffer (a);
        EXPECT_EQ (sxKeptLargeBufferCount(), 0u) << "no render: freed at once";
    }

    const SxLargeBufferReuse render;
    void* big = sxAllocateLargeBuffer (24 * MB, true);
    void* mid = sxAllocateLargeBuffer (12 * MB, true);
    void* small = sxAllocateLargeBuffer (MB, true);
    ASSERT_TRUE (big != nullptr && mid != nullptr && small != nullptr);
    scribble (big, 24 * MB);
    scribble (mid, 12 * MB);
    sxFreeLargeBuffer (big);
    sxFreeLargeBuffer (mid);
    sxFreeLargeBuffer (small);
    EXPECT_EQ (sxKeptLargeBufferCount(), 2u) << "small buffers are not kept";

    // The smallest kept buffer that holds the request, zeroed.
    void* again = sxAllocateLargeBuffer (10 * MB, true);
    EXPECT_EQ (again, mid);
    EXPECT_EQ (nonZeroBytes (again, 10 * MB), 0u);
    EXPECT_EQ (sxKeptLargeBufferCount(), 1u);

    // Not zeroed when the caller writes every byte: it still serves.
    void* unzeroed = sxAllocateLargeBuffer (20 * MB, false);
    EXPECT_EQ (unzeroed, big);
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);

    // Its tail past the 20 MB asked for went back to the system: a larger
    // request later still gets zeros there.
    sxFreeLargeBuffer (unzeroed);
    void* whole = sxAllocateLargeBuffer (24 * MB, true);
    EXPECT_EQ (whole, big);
    EXPECT_EQ (nonZeroBytes (whole, 24 * MB), 0u);

    // A request no kept buffer holds lets them all go.
    sxFreeLargeBuffer (whole);
    sxFreeLargeBuffer (again);
    EXPECT_EQ (sxKeptLargeBufferCount(), 2u);
    void* larger = sxAllocateLargeBuffer (32 * MB, true);
    ASSERT_NE (larger, nullptr);
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);
    EXPECT_EQ (nonZeroBytes (larger, 32 * MB), 0u);
    sxFreeLargeBuffer (larger);
}

// Only the buffers let go of last are kept: an older one is freed, so a
// request it alone would fit best is served by a later one.
TEST (LargeBuffersTest, OnlyTheLastBuffersLetGoOfAreKept)
{
    const SxLargeBufferReuse render;
    void* first = sxAllocateLargeBuffer (8 * MB, true);
    void* second = sxAllocateLargeBuffer (12 * MB, true);
    void* third = sxAllocateLargeBuffer (16 * MB, true);
    ASSERT_TRUE (first != nullptr && second != nullptr && third != nullptr);
    sxFreeLargeBuffer (first);
    sxFreeLargeBuffer (second);
    sxFreeLargeBuffer (third);
    EXPECT_EQ (sxKeptLargeBufferCount(), 2u);

    void* again = sxAllocateLargeBuffer (6 * MB, true);
    EXPECT_EQ (again, second) << "the first one let go of is no longer kept";
    EXPECT_EQ (nonZeroBytes (again, 6 * MB), 0u);
    sxFreeLargeBuffer (again);
}

// Kept buffers live as long as the last of the renders under way.
TEST (LargeBuffersTest, KeptBuffersGoWithTheLastRender)
{
    auto outer = std::make_unique<SxLargeBufferReuse>();
    {
        const SxLargeBufferReuse inner;
        sxFreeLargeBuffer (sxAllocateLargeBuffer (8 * MB, true));
        EXPECT_EQ (sxKeptLargeBufferCount(), 1u);
    }
    EXPECT_EQ (sxKeptLargeBufferCount(), 1u) << "another render still runs";
    outer.reset();
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);

    // std::free takes a buffer of the pool, and the pool a buffer of malloc.
    std::free (sxAllocateLargeBuffer (8 * MB, false));
    sxFreeLargeBuffer (std::malloc (8 * MB));
    sxFreeLargeBuffer (nullptr);
    EXPECT_EQ (sxAllocateLargeBuffer (0, true), nullptr);
}

TEST (LargeBuffersTest, LargeArrayRefusesSizesItCannotHold)
{
    auto one = sxMakeLargeArray<uint16_t> (0);
    EXPECT_NE (one.get(), nullptr);
    EXPECT_THROW (sxMakeLargeArray<uint32_t> ((size_t) -1 / 2), std::bad_alloc);
}

// Fresh buffers of every size class, outside a render: those asked zeroed
// read zero even where the memory held a freed buffer's bytes just before,
// every byte asked for can be written, and the usual free takes them.
TEST (LargeBuffersTest, FreshBuffersAreZeroedWhenAskedAndWholeAtEverySize)
{
    const size_t sizes[] = { MB, 2 * MB, 3 * MB + 4093, 4 * MB, 5 * MB + 1, 8 * MB - 1, 8 * MB, 12 * MB };
    for (const size_t bytes : sizes)
    {
        SCOPED_TRACE (bytes);
        // A buffer of the same size written all over and freed first, so
        // that a new one may take its memory.
        void* dirty = sxAllocateLargeBuffer (bytes, false);
        ASSERT_NE (dirty, nullptr);
        scribble (dirty, bytes);
        sxFreeLargeBuffer (dirty);

        void* zeroed = sxAllocateLargeBuffer (bytes, true);
        ASSERT_NE (zeroed, nullptr);
        EXPECT_EQ (nonZeroBytes (zeroed, bytes), 0u);
        scribble (zeroed, bytes);
        sxFreeLargeBuffer (zeroed);

        void* plain = sxAllocateLargeBuffer (bytes, false);
        ASSERT_NE (plain, nullptr);
        scribble (plain, bytes);
        std::free (plain);
    }
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);
}

// A document's previews keep the working buffers they let go of for the
// stages and previews after them: a buffer of 512 KB or more comes back for a
// request it holds without wasting more than half of it, zeroed when asked;
// the kept ones stay within their count and bytes, make way for a full
// render and go with the document.
TEST (LargeBuffersTest, PreviewsReuseTheirBuffersWithinBounds)
{
    ASSERT_EQ (sxKeptLargeBufferCount(), 0u);
    auto document = std::make_unique<SxPreviewBufferReuse>();

    // One preview: a picture and a mask let go of, then asked for again.
    void* picture = sxAllocateLargeBuffer (3 * MB + 12345, true);
    void* mask = sxAllocateLargeBuffer (MB + 4000, true);
    void* tiny = sxAllocateLargeBuffer (MB / 4, true);
    ASSERT_TRUE (picture != nullptr && mask != nullptr && tiny != nullptr);
    scribble (picture, 3 * MB + 12345);
    scribble (mask, MB + 4000);
    sxFreeLargeBuffer (picture);
    sxFreeLargeBuffer (mask);
    sxFreeLargeBuffer (tiny);
    EXPECT_EQ (sxKeptLargeBufferCount(), 2u) << "below 512 KB nothing is kept";

    struct Ask
    {
        const char* name;
        size_t bytes;
        bool zeroed;
        void* expected; // null: a buffer of its own
    };
    const Ask asks[] = {
        { "the mask's size takes the mask's buffer, zeroed", MB + 4000, true, mask },
        { "a smaller request than half the picture's buffer does not take it", MB + 1000, true, nullptr },
        { "the picture's size takes its buffer, zeroed", 3 * MB + 12345, true, picture },
    };
    std::vector<void*> taken;
    for (const auto& a : asks)
    {
        SCOPED_TRACE (a.name);
        void* got = sxAllocateLargeBuffer (a.bytes, a.zeroed);
        ASSERT_NE (got, nullptr);
        if (a.expected != nullptr)
            EXPECT_EQ (got, a.expected);
        else
            EXPECT_TRUE (got != picture && got != mask);
        if (a.zeroed)
            EXPECT_EQ (nonZeroBytes (got, a.bytes), 0u);
        taken.push_back (got);
    }
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);

    // Many buffers let go of at once: the oldest go beyond twelve buffers or
    // 64 MB, and a buffer larger than a quarter of that is not kept.
    for (void* p : taken)
        sxFreeLargeBuffer (p);
    std::vector<void*> many;
    for (int i = 0; i < 14; ++i)
        many.push_back (sxAllocateLargeBuffer (MB, false));
    for (void* p : many)
        sxFreeLargeBuffer (p);
    EXPECT_EQ (sxKeptLargeBufferCount(), 12u);
    for (int i = 0; i < 12; ++i)
    {
        void* a = sxAllocateLargeBuffer (12 * MB, false);
        void* b = sxAllocateLargeBuffer (12 * MB, false);
        sxFreeLargeBuffer (a);
        sxFreeLargeBuffer (b);
        EXPECT_LE (sxKeptLargeBufferCount(), 12u);
        EXPECT_LE (sxKeptLargeBufferBytes(), 64 * MB);
    }
    const size_t keptBefore = sxKeptLargeBufferBytes();
    sxFreeLargeBuffer (sxAllocateLargeBuffer (20 * MB, false));
    EXPECT_EQ (sxKeptLargeBufferBytes(), keptBefore);

    // A full render starts: the previews' buffers go, and its own rules
    // hold until it ends; then the previews keep theirs again.
    {
        const SxLargeBufferReuse render;
        EXPECT_EQ (sxKeptLargeBufferCount(), 0u);
        sxFreeLargeBuffer (sxAllocateLargeBuffer (MB + MB / 2, false));
        EXPECT_EQ (sxKeptLargeBufferCount(), 0u) << "a full render keeps only larger buffers";
        sxFreeLargeBuffer (sxAllocateLargeBuffer (8 * MB, false));
        EXPECT_EQ (sxKeptLargeBufferCount(), 1u);
    }
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);
    sxFreeLargeBuffer (sxAllocateLargeBuffer (3 * MB, false));
    EXPECT_EQ (sxKeptLargeBufferCount(), 1u);

    document.reset();
    EXPECT_EQ (sxKeptLargeBufferCount(), 0u);
    EXPECT_EQ (sxKeptLargeBufferBytes(), 0u);
}

// Band threads of a preview take and let go of buffers at once: each buffer
// asked zeroed reads zero however often it was written by another thread
// before, and the kept ones stay within their bounds.
TEST (LargeBuffersTest, PreviewReuseServesThreadsAtOnce)
{
    const SxPreviewBufferReuse document;
    std::atomic<size_t> dirty { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([t, &dirty] {
            for (int i = 0; i < 12; ++i)
            {
                const size_t bytes = MB + (size_t) ((t * 7 + i * 13) % 5) * MB / 2;
                void* p = sxAllocateLargeBuffer (bytes, true);
                if (p == nullptr)
                    continue;
                dirty += nonZeroBytes (p, bytes) != 0;
                scribble (p, bytes);
                sxFreeLargeBuffer (p);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (dirty.load(), 0u);
    EXPECT_LE (sxKeptLargeBufferCount(), 12u);
    EXPECT_LE (sxKeptLargeBufferBytes(), 64 * MB);
}
