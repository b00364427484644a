#include "core/support/SxLargeBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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
