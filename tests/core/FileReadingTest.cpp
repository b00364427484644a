// A large read at an offset is split over threads: it must give the bytes
// one read gives, leave the position alone and fail as one read fails.

#include "core/support/SxFileReading.h"
#include "core/support/SxTiming.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST (RegularFileReader, ReadAtGivesTheBytesOfOneReadOnAnyNumberOfProcessors)
{
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("photo.bin");
    // Not a multiple of the parts, so the last part is longer.
    std::vector<char> bytes (((size_t) 5 << 20) + 12345);
    juce::Random random (7);
    for (auto& b : bytes)
        b = (char) random.nextInt (256);
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    struct Case
    {
        int processors;
        size_t offset, count;
    };
    const Case cases[] = {
        { 1, 0, bytes.size() },
        { 3, 65536, bytes.size() - 65536 },
        { 8, 1, bytes.size() - 1 },
        { 16, 100, 1000 }, // below one part: read on the caller's thread
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.processors) + " processors at " + juce::String ((int) c.offset));
        setNumCpusCachedForTesting (c.processors);
        SxRegularFileReader reader (file, 1 << 30);
        ASSERT_TRUE (reader.isOpen());
        std::vector<char> got (c.count, 0);
        ASSERT_TRUE (reader.readAt (got.data(), c.count, (juce::int64) c.offset));
        EXPECT_TRUE (std::equal (got.begin(), got.end(), bytes.begin() + (long) c.offset));

        // The position is where it was: at the start.
        char head[4] = {};
        ASSERT_TRUE (reader.read (head, 4));
        EXPECT_TRUE (std::equal (head, head + 4, bytes.begin()));
    }

    // More than the file holds, from several threads: the reason is one read's.
    setNumCpusCachedForTesting (4);
    SxRegularFileReader reader (file, 1 << 30);
    std::vector<char> got (bytes.size());
    EXPECT_FALSE (reader.readAt (got.data(), bytes.size(), 10));
    EXPECT_EQ (reader.getError(), "the file ended early (it shrank while it was read)");
    setNumCpusCachedForTesting (0);
}
