#include "filters/edges/SxSusanEdges.h"
#include "filters/masks/SxLocalContrastMasks.h"

#include "core/images/SxImageAlphaByte.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lumetra::filtertest;

namespace
{
// A mask drawn as text: '#' 255, '+' 150, '.' 0.
SxImageAlphaByte drawn (const std::vector<std::string>& rows)
{
    SxImageAlphaByte mask ((int) rows[0].size(), (int) rows.size());
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const char c = rows[(size_t) y][(size_t) x];
            mask.data[y * mask.width + x] = c == '#' ? 255 : (c == '+' ? 150 : 0);
        }
    return mask;
}
} // namespace

//==============================================================================
TEST (SusanEdges, BrightnessTableValues)
{
    std::unique_ptr<uint8_t[]> six (susanBrightnessTable (20, 6));
    std::unique_ptr<uint8_t[]> two (susanBrightnessTable (20, 2));
    const uint8_t* bp = six.get() + 258;
    const uint8_t* bq = two.get() + 258;

    struct Case
    {
        int d, form6, form2;
    };
    // 100 exp(-(d/20)^6) and 100 exp(-(d/20)^2), truncated.
    const Case cases[] = { { 0, 100, 100 }, { 10, 98, 77 }, { -10, 98, 77 }, { 20, 36, 36 }, { 25, 2, 20 },
                           { 30, 0, 10 },   { 255, 0, 0 },  { -255, 0, 0 } };
    for (const Case& c : cases)
    {
        EXPECT_EQ (bp[c.d], c.form6) << c.d;
        EXPECT_EQ (bq[c.d], c.form2) << c.d;
    }
}

TEST (SusanEdges, UniformMaskHasNoEdges)
{
    SxImageAlphaByte mask = makeFlatMask (16, 12, 90);
    mask.susanEdgeMask();
    EXPECT_TRUE (picturesEqual (mask, makeFlatMask (16, 12, 255)));
}

// A vertical step gives one line one pixel wide down the step, never in the
// outer two rows and columns.
TEST (SusanEdges, StepGivesOneThinLine)
{
    SxImageAlphaByte mask = makeStepsMask (20, 16, 10, 40, 200);
    mask.susanEdgeMask();

    for (int y = 0; y < 16; ++y)
    {
        int edges = 0;
        for (int x = 0; x < 20; ++x)
            if (byteAt (mask, x, y) == 0)
            {
                ++edges;
                EXPECT_TRUE (x == 9 || x == 10) << x << ", " << y;
                EXPECT_TRUE (y >= 2 && y < 14) << y;
            }
            else
                EXPECT_EQ (byteAt (mask, x, y), 255);

        if (y >= 4 && y < 12)
        {
            EXPECT_EQ (edges, 1) << "row " << y;
        }
    }
}

// The 37-pixel form: no response on a flat mask, marks only beside a step
// and only where the second pass looks (rows and columns 4 .. size - 5).
TEST (SusanEdges, CircularFormMarksOnlyBesideTheStep)
{
    std::unique_ptr<uint8_t[]> table (susanBrightnessTable (20, 6));
    const int w = 20, h = 14;

    const SxImageAlphaByte flat = makeFlatMask (w, h, 60);
    std::vector<int32_t> r ((size_t) (w * h), 0);
    std::vector<uint8_t> mid ((size_t) (w * h), 100);
    susanEdges37 (flat.data, r.data(), mid.data(), table.get() + 258, 2650, w, h);
    for (int i = 0; i < w * h; ++i)
        ASSERT_TRUE (r[(size_t) i] == 0 && mid[(size_t) i] == 100) << i;

    const SxImageAlphaByte step = makeStepsMask (w, h, 10, 20, 220);
    susanEdges37 (step.data, r.data(), mid.data(), table.get() + 258, 2650, w, h);
    int marks = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mid[(size_t) (y * w + x)] < 8)
            {
                ++marks;
                EXPECT_TRUE (x == 9 || x == 10) << x << ", " << y;
                EXPECT_TRUE (y >= 4 && y < h - 4) << y;
            }
    EXPECT_GT (marks, 0);
}

TEST (SusanEdges, ThinningRemovesIsolatedPointsAndSparesTheBorder)
{
    const int w = 13, h = 12;
    std::vector<int32_t> r ((size_t) (w * h), 50);
    std::vector<uint8_t> mid ((size_t) (w * h), 100);

    mid[6 * w + 6] = 1;                // isolated, inside the thinned area
    for (int x = 0; x < w; ++x)       // the outer three rows and columns
        mid[(size_t) x] = mid[(size_t) (w + x)] = mid[(size_t) (2 * w + x)] = 2;
    for (int y = 0; y < h; ++y)
        mid[(size_t) (y * w)] = mid[(size_t) (y * w + w - 1)] = 2;
    const std::vector<uint8_t> before = mid;

    susanThin (r.data(), mid.data(), w, h);

    EXPECT_EQ (mid[6 * w + 6], 100);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool outer = y < 3 || x < 3 || y >= h - 3 || x >= w - 3;
            ASSERT_TRUE (! outer || mid[(size_t) (y * w + x)] == before[(size_t) (y * w + x)]) << x << ", " << y;
        }
}

// A line end is extended toward the strongest weighted response away from
// its one neighbour; a corner pixel whose line goes on is dropped.
TEST (SusanEdges, ThinningExtendsLineEndsAndTrimsCorners)
{
    const int w = 14, h = 14;
    std::vector<int32_t> r ((size_t) (w * h), 0);
    std::vector<uint8_t> mid ((size_t) (w * h), 100);

    // A horizontal end at (7, 6) with its neighbour on the left; the
    // strongest response to the right is straight on.
    mid[6 * w + 6] = 1;
    mid[6 * w + 7] = 1;
    mid[6 * w + 5] = 1;
    r[6 * w + 8] = 10;
    r[5 * w + 8] = 9;
    r[7 * w + 8] = 9;

    susanThin (r.data(), mid.data(), w, h);
    EXPECT_EQ (mid[6 * w + 8], 4);
    // The new end goes on (its mark one higher) toward the next strongest
    // response, the first in row order of two equal ones.
    EXPECT_EQ (mid[5 * w + 8], 5);
    EXPECT_EQ (mid[7 * w + 8], 100);
    EXPECT_EQ (mid[6 * w + 4], 100); // the left end has no response to follow

    // An L corner: (5, 9) with neighbours left (4, 9) and below (5, 10), the
    // line going on to (6, 11).
    std::vector<int32_t> r2 ((size_t) (w * h), 5);
    std::vector<uint8_t> corner ((size_t) (w * h), 100);
    corner[9 * w + 4] = 2;
    corner[9 * w + 3] = 2;
    corner[9 * w + 5] = 2;
    corner[10 * w + 5] = 2;
    corner[11 * w + 6] = 2;
    susanThin (r2.data(), corner.data(), w, h);
    EXPECT_EQ (corner[9 * w + 5], 100);
}

//==============================================================================
TEST (Thinning, DeleteTableHasItsShape)
{
    int ones = 0;
    for (int code = 0; code < 512; ++code)
        if (thinningDeleteTable[code] != 0)
        {
            ++ones;
            EXPECT_NE (code & 0x10, 0) << code; // only set pixels are deleted
            EXPECT_EQ (thinningDeleteTable[code], 1);
        }
    EXPECT_EQ (ones, 124);

    // Row by row: the 16 rows of 32 codes, entries in code order.
    const char* rows[16] = {
        "00000000000000000001001101110011", "00000000000000000011101100110011", "00000000000000000000000011110011",
        "00000000000000000000000000110011", "00000000000000000000000011110011", "00000000000000001011101111111111",
        "00000000000000001000000011110011", "00000000000000001011101111111111", "00000000000000000000000000000000",
        "00000000000000001011101100110011", "00000000000000000000000000000000", "00000000000000000000000000110011",
        "00000000000000001000000011110011", "00000000000000001011101111111111", "00000000000000001000000011110011",
        "00000000000000001011101111111111"
    };
    for (int row = 0; row < 16; ++row)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (thinningDeleteTable[row * 32 + i], rows[row][i] - '0') << row * 32 + i;
}

TEST (Thinning, SmallShapes)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        { "5 x 5 square",
          { ".........", ".........", "..#####..", "..#####..", "..#####..", "..#####..", "..#####..", ".........", "........." },
          { ".........", ".........", ".........", ".........", "...###...", ".........", ".........", ".........", "........." } },
        { "10 x 5 rectangle",
          { "..............", "..##########..", "..##########..", "..##########..", "..##########..", "..##########..", ".............." },
          { "..............", "..............", "..............", "...########...", "..............", "..............", ".............." } },
        { "line one pixel wide",
          { ".......", ".#####.", "......." }, { ".......", ".#####.", "......." } },
        { "below 200 is never set", { "+++++", "+++++", "+++++" }, { "+++++", "+++++", "+++++" } },
        { "mid values are kept", { "+++++++", "+#####+", "+#####+", "+#####+", "+++++++" },
          { "+++++++", "+.....+", "+#####+", "+.....+", "+++++++" } },
        { "shape at the border", { "###", "###", "###" }, { "...", "###", "..." } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask = drawn (c.in);
        mask.thin();
        EXPECT_TRUE (picturesEqual (mask, drawn (c.out)));
    }
}

//==============================================================================
TEST (LocalContrastMasks, UniformMasks)
{
    for (uint8_t v : { (uint8_t) 0, (uint8_t) 40, (uint8_t) 255 })
    {
        const SxImageAlphaByte flat = makeFlatMask (12, 9, v);
        SxImageAlphaByte out (12, 9);
        flat.localContrastMask (out, 3.0f, 0.6f);
        EXPECT_TRUE (picturesEqual (out, makeFlatMask (12, 9, v == 0 ? 0 : 255))) << (int) v;

        SxImageAlphaByte forwarded (12, 9);
        flat.applyLocalContrastMask (forwarded, 3.0f, 7.0f, 8.0f, 0.6f);
        EXPECT_TRUE (picturesEqual (forwarded, out));
    }
}

// With offset 1 a pixel goes black exactly when it is darker than its blur;
// with offset 0 only when more than 12.75 darker.
TEST (LocalContrastMasks, AdaptiveThresholdOffsets)
{
    SxImageAlphaByte mask = makeFlatMask (15, 15, 100);
    mask.data[7 * 15 + 7] = 95;   // a little darker than its blur
    mask.data[3 * 15 + 3] = 60;   // much darker

    SxImageAlphaByte exact (15, 15), margin (15, 15);
    adaptiveThresholdAlpha (mask, exact, 2.0f, 1.0f);
    adaptiveThresholdAlpha (mask, margin, 2.0f, 0.0f);

    EXPECT_EQ (byteAt (exact, 7, 7), 0);
    EXPECT_EQ (byteAt (exact, 3, 3), 0);
    EXPECT_EQ (byteAt (margin, 7, 7), 255);
    EXPECT_EQ (byteAt (margin, 3, 3), 0);
    EXPECT_EQ (byteAt (exact, 12, 12), 255);

    SxImageRgbaBytes colour = makeFlat (10, 8, SxPixel (77, 20, 180, 90));
    SxImageRgbaBytes out (10, 8);
    adaptiveThresholdRgba (colour, out, 3.0f, 0.0f);
    EXPECT_TRUE (picturesEqual (out, makeFlat (10, 8, SxPixel (77, 255, 255, 255))));
}
