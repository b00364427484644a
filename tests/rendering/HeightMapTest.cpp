/*
 * Exercises SxHeightMap, a row-major grid of floats, and its conversions to and from byte masks.
 * Most tests build a map through mapOf, run one operation and compare the resulting heights with a
 * literal list. They pin down ownership (an allocated map frees its own buffer, a wrapped one does
 * not), the empty map that bad sizes produce, and the handling of NaN, negative and out-of-range
 * heights. Expected floats are compared exactly, so a change in rounding or in the order of
 * arithmetic can fail a test.
 */
#include "core/images/SxImageAlphaByte.h"
#include "rendering/SxHeightMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Fills the map row by row, so values[y * w + x] lands at column x, row y. The list must hold at
// least w * h entries, because its length is not checked.
SxHeightMap mapOf (int w, int h, const std::vector<float>& values)
{
    SxHeightMap m (w, h);
    for (int i = 0; i < w * h; ++i)
        m.data[i] = values[(size_t) i];
    return m;
}

// Copies the heights out, so the result stays valid after the map changes or is destroyed.
std::vector<float> heightValuesOf (const SxHeightMap& m)
{
    return std::vector<float> (m.data, m.data + m.getValueCount());
}
} // namespace

// A new map is zero even where its memory held an earlier map's heights,
// and a copy holds every height of its source, at sizes the allocator
// serves from its own pool and from fresh pages alike.
TEST (HeightMapTest, NewMapsStartAtZeroAndCopiesAreWhole)
{
    const std::pair<int, int> sizes[] = { { 3, 2 }, { 300, 200 }, { 800, 700 } };
    for (const auto& [w, h] : sizes)
    {
        SCOPED_TRACE (::testing::Message() << w << " x " << h);
        // Each round destroys its maps before the next begins, which gives the allocator the
        // chance to hand back memory still full of the heights written below.
        for (int round = 0; round < 3; ++round)
        {
            SxHeightMap map (w, h);
            ASSERT_NE (map.data, nullptr);
            const auto values = heightValuesOf (map);
            EXPECT_EQ (std::count (values.begin(), values.end(), 0.0f), (long) values.size());
            // The pattern runs from 7.5 to 19.5 and never reaches 0, so any height left over from
            // an earlier round lowers the count of zeros above.
            for (int64_t i = 0; i < map.getValueCount(); ++i)
                map.data[i] = 7.5f + (float) (i % 13);
            const SxHeightMap copy (map);
            EXPECT_EQ (heightValuesOf (copy), heightValuesOf (map));
        }
    }
}

TEST (HeightMapTest, NewMapIsZeroAndCopiesAreIndependent)
{
    SxHeightMap a (3, 2);
    ASSERT_NE (a.data, nullptr);
    EXPECT_TRUE (a.ownsData);
    EXPECT_EQ (heightValuesOf (a), std::vector<float> (6, 0.0f));

    SxHeightMap b (a);
    // Both maps report that they own their data, so a shared pointer here would mean the same
    // buffer is freed twice.
    ASSERT_NE (b.data, a.data);
    EXPECT_TRUE (b.ownsData);
    b.setValue (1, 1, 2.5f);
    EXPECT_EQ (a.getValue (1, 1), 0.0f);
    EXPECT_EQ (b.getValue (1, 1), 2.5f);

    SxHeightMap c;
    c = b; // assignment copies too
    // Changing b after the assignment shows whether c has its own buffer: a shared one would now
    // read 0.
    b.setValue (1, 1, 0.0f);
    EXPECT_EQ (c.getValue (1, 1), 2.5f);
    EXPECT_EQ (c.width, 3);
    EXPECT_EQ (c.height, 2);
}

TEST (HeightMapTest, BadSizesGiveAnEmptyMap)
{
    struct Case
    {
        int w, h;
    };
    // The large sizes fail at different points: 40000 x 40000 is 1.6e9 values, which fits an int,
    // but 6.4e9 bytes, which does not fit 32 bits; 2 x 2^30 is one more than the largest int.
    for (const auto& c : { Case { 0, 0 }, Case { -1, 5 }, Case { 5, -1 }, Case { 0, 10 }, Case { 1 << 30, 1 << 30 }, Case { 40000, 40000 }, Case { 2, (1 << 30) } })
    {
        SxHeightMap m (c.w, c.h);
        EXPECT_TRUE (m.isEmpty()) << c.w << " x " << c.h;
        EXPECT_EQ (m.data, nullptr);
        EXPECT_EQ (m.getValueCount(), 0);
        EXPECT_EQ (m.getClampedValue (0, 0), 0.0f);
        // Nothing is expected of this call except that it copes with null data.
        m.shiftToMinimum();
        SxHeightMap copy (m);
        EXPECT_TRUE (copy.isEmpty());
    }
}

// A wrapping map writes straight into the caller's buffer and must not free it, since the vector
// releases that memory itself.
TEST (HeightMapTest, ExternalBufferIsLeftToItsOwner)
{
    std::vector<float> buffer { 1.0f, 2.0f, 3.0f, 4.0f };
    {
        SxHeightMap m (buffer.data(), 2, 2);
        EXPECT_FALSE (m.ownsData);
        EXPECT_EQ (m.getValue (1, 1), 4.0f);
        m.setValue (0, 0, 9.0f);
    }
    EXPECT_EQ (buffer[0], 9.0f); // still there after the map went away
}

// The shift adds the negated minimum, and only when the minimum is negative. For -2, -1, -3 the
// minimum is -3, so 3 is added to each height, giving 1, 2, 0.
TEST (HeightMapTest, ShiftToMinimum)
{
    struct Case
    {
        std::vector<float> in, out;
    };
    const Case cases[] = {
        { { -0.5f, 0.0f, 1.0f }, { 0.0f, 0.5f, 1.5f } },
        { { 0.2f, 1.0f, 0.7f }, { 0.2f, 1.0f, 0.7f } },   // nothing negative: unchanged, not moved to 0
        { { -2.0f, -1.0f, -3.0f }, { 1.0f, 2.0f, 0.0f } },
        { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        auto m = mapOf (3, 1, c.in);
        m.shiftToMinimum();
        EXPECT_EQ (heightValuesOf (m), c.out);
    }
}

TEST (HeightMapTest, ShiftToMinimumOverWholeRows)
{
    // Rows of 7: the lowest height is found four at a time and then in the
    // rest, a NaN anywhere is passed over (and stays NaN), -0 is no lower
    // than 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> in;
        // The amount added to every height that is a number; 0 means the heights stay as they
        // were.
        float shift;
    };
    const Case cases[] = {
        { "lowest in the first four", { 1, -2, 3, 0.5f, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4 }, 2.0f },
        { "lowest in the rest", { 1, 2, 3, 4, 5, -6.5f, 7, 1, 1, 1, 1, 1, 1, 1 }, 6.5f },
        { "lowest on the second row", { 1, 2, 3, 4, 5, 6, 7, 0, -1, -9, 0, 0, 0, -3 }, 9.0f },
        { "NaNs in both parts", { nan, -1, 3, 4, 5, nan, -4, nan, nan, nan, nan, nan, nan, nan }, 4.0f },
        { "only -0 and above: no shift", { -0.0f, 1, 2, 3, 4, 5, -0.0f, 0, 0, 0, 0, 0, 0, 0 }, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto m = mapOf (7, 2, c.in);
        m.shiftToMinimum();
        const auto out = heightValuesOf (m);
        // NaN compares unequal even to itself, so those heights need their own check.
        for (size_t i = 0; i < c.in.size(); ++i)
            if (std::isnan (c.in[i]))
                EXPECT_TRUE (std::isnan (out[i])) << i;
            else
                EXPECT_EQ (out[i], c.shift == 0.0f ? c.in[i] : c.in[i] + c.shift) << i;
    }
}

// The search starts from the pair (65535, -65535) and narrows it height by height.
TEST (HeightMapTest, MinMax)
{
    SxHeightMap empty;
    // An empty map returns the starting pair untouched, so its minimum is greater than its
    // maximum.
    EXPECT_EQ (empty.getMinMax(), std::make_pair (65535.0f, -65535.0f));

    auto m = mapOf (2, 2, { 0.5f, -3.0f, 7.0f, 1.0f });
    EXPECT_EQ (m.getMinMax(), std::make_pair (-3.0f, 7.0f));

    // Beyond the starting pair, the start wins.
    auto huge = mapOf (1, 2, { 70000.0f, 80000.0f });
    EXPECT_EQ (huge.getMinMax(), std::make_pair (65535.0f, 80000.0f));
}

TEST (HeightMapTest, FloatMapFromAlpha)
{
    SxImageAlphaByte full (3, 2);
    std::fill (full.data, full.data + 6, (uint8_t) 255);
    SxHeightMap m (3, 2);
    floatMapFromAlpha (m, full);
    EXPECT_EQ (heightValuesOf (m), std::vector<float> (6, 1.0f));

    // The mask's rows are { 0, 51 }, { 102, 153 }, { 204, 255 }. Each side is indexed with its own
    // width, so the map's second row starts with 102 / 255 = 0.4, and the mask's third row is not
    // used.
    SxImageAlphaByte mask (2, 3); // another size: only the shared 2 x 2 area
    const uint8_t bytes[] = { 0, 51, 102, 153, 204, 255 };
    std::copy (bytes, bytes + 6, mask.data);
    SxHeightMap n (3, 2);
    // A byte divided by 255 is never negative, so -1 marks the cells that were not written.
    std::fill (n.data, n.data + 6, -1.0f);
    floatMapFromAlpha (n, mask);
    EXPECT_EQ (heightValuesOf (n), (std::vector<float> { 0.0f, 0.2f, -1.0f, 0.4f, 0.6f, -1.0f }));

    SxImageAlphaByte none;
    floatMapFromAlpha (n, none); // nothing to read: nothing changes
    EXPECT_EQ (n.getValue (1, 1), 0.6f);
}

TEST (HeightMapTest, MaskFromHeightMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SxHeightMap map = mapOf (3, 2, { -0.5f, 0.002f, 0.5f, 1.0f, 2.0f, nan });

    SxImageAlphaByte same (3, 2);
    setFromHeightMap (same, map);
    // Heights are scaled by 255, truncated and limited to a byte: 0.002 gives 0.51 and so 0, 0.5
    // gives 127.5 and so 127, 2 is held at 255, and NaN becomes 0.
    EXPECT_EQ (std::vector<uint8_t> (same.data, same.data + 6), (std::vector<uint8_t> { 0, 0, 127, 255, 255, 0 }));

    // Another size: only the shared area, and values of 1 or less scaled once more.
    SxImageAlphaByte wide (4, 1);
    std::fill (wide.data, wide.data + 4, (uint8_t) 9);
    // Here 0.002 * 255 = 0.51 is still at most 1, so it is multiplied by 255 again and gives 130.
    // The value 127.5 is above 1 and is only truncated. The fourth column lies outside the map and
    // keeps its 9.
    setFromHeightMap (wide, map);
    EXPECT_EQ (std::vector<uint8_t> (wide.data, wide.data + 4), (std::vector<uint8_t> { 0, 130, 127, 9 }));

    SxImageAlphaByte none;
    setFromHeightMap (none, map); // nothing to write to
    EXPECT_TRUE (none.isNull());
}

// Each coordinate is clamped separately, so (9, 0) reads column 1 of row 0, which is 2.
TEST (HeightMapTest, ClampedValueReadsTheNearestEdge)
{
    auto m = mapOf (2, 2, { 1.0f, 2.0f, 3.0f, 4.0f });
    EXPECT_EQ (m.getClampedValue (-5, -5), 1.0f);
    EXPECT_EQ (m.getClampedValue (9, 0), 2.0f);
    EXPECT_EQ (m.getClampedValue (0, 9), 3.0f);
    EXPECT_EQ (m.getClampedValue (9, 9), 4.0f);
}
