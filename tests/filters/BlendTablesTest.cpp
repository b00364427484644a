/*
 * Checks the lookup tables behind the byte blends, the pixel blends that share their truncated
 * arithmetic, and the jittered point grid. The tables are shared by the whole process and reached
 * through blendTables, so the tests also require that building twice keeps the same memory and
 * that several threads can ask at once. The grid tests fix the number of points, their order and
 * their dependence on the seed.
 */
#include "filters/blend/SxBlendTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

TEST (BlendTables, EntriesAndRamps)
{
    // Only the ramp builder is called, yet mul has to be there afterwards as well.
    buildSumRampTables();
    const SxBlendTables& t = blendTables();
    ASSERT_NE (t.mul, nullptr);
    ASSERT_NE (t.light, nullptr);
    // An index is weight x 256 + value. mul holds weight x value / 255 and inv the same product
    // with 255 - weight.
    EXPECT_EQ (t.mul[255 * 256 + 200], 200);
    EXPECT_EQ (t.mul[128 * 256 + 255], 128);
    EXPECT_EQ (t.inv[0 * 256 + 77], 77);
    EXPECT_EQ (t.inv[255 * 256 + 77], 0);
    // The two truncated products never add up above 255.
    for (int w = 0; w < 256; ++w)
        EXPECT_LE (t.mul[w * 256 + 255] + t.inv[w * 256 + 255], 255) << w;

    // The ramps run over the sum of three channels, 0 to 765. dark rises by 2 / 3 a step, so 382
    // gives 254.67, and light mirrors it from the top: 765 - 383 is 382 again.
    EXPECT_EQ (t.dark[0], 0.0f);
    EXPECT_EQ (t.light[765], 0.0f);
    EXPECT_NEAR (t.dark[382], 254.67f, 0.01f);
    EXPECT_NEAR (t.light[383], 254.67f, 0.01f);
    // The weight is the ramp value truncated, 254.67 to 254.
    EXPECT_EQ (sumRampWeight (382), 254);
    EXPECT_EQ (sumRampWeight (0), 0);

    // A second build changes nothing.
    const int32_t* mul = t.mul;
    buildAlphaBlendTables();
    buildSumRampTables();
    // The address must be unchanged, because callers may still hold pointers into the table.
    EXPECT_EQ (blendTables().mul, mul);
}

TEST (BlendTables, PixelBlends)
{
    struct Case
    {
        SxPixel dst, src;
        int opacity; // -1: blendPixelByAlpha
        SxPixel expected;
    };
    // Each product is cut on its own before adding: at alpha 128, 100 x 127 / 255 gives 49 and 200
    // x 128 / 255 gives 100, so red is 149. The destination's alpha is kept in all cases. Opacity
    // counts to 256, so 255 picks row 255 x 255 / 256 = 254.
    const Case cases[] = {
        { { 9, 10, 20, 30 }, { 0, 200, 200, 200 }, -1, { 9, 10, 20, 30 } },
        { { 9, 10, 20, 30 }, { 255, 200, 100, 0 }, -1, { 9, 200, 100, 0 } },
        { { 9, 100, 100, 100 }, { 128, 200, 0, 255 }, -1, { 9, 149, 49, 177 } },
        { { 9, 10, 20, 30 }, { 255, 200, 100, 0 }, 256, { 9, 200, 100, 0 } },
        { { 9, 10, 20, 30 }, { 255, 200, 100, 0 }, 0, { 9, 10, 20, 30 } },
        // Opacity 255 takes one step off an opaque source: row 254.
        { { 0, 0, 0, 0 }, { 255, 255, 255, 255 }, 255, { 0, 254, 254, 254 } },
    };
    for (const Case& c : cases)
    {
        SxPixel p = c.dst;
        if (c.opacity < 0)
            blendPixelByAlpha (p, c.src);
        else
            blendPixelByAlphaOpacity (p, c.src, c.opacity);
        EXPECT_EQ (p, c.expected) << (int) p.r << " " << (int) p.g << " " << (int) p.b << " opacity " << c.opacity;
    }
}

TEST (BlendTables, BuildersAreSafeFromSeveralThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> weights (8, -1);
    // Each thread writes its own element and takes i by value, so the vector needs no lock.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back ([&weights, i] { weights[(size_t) i] = sumRampWeight (382); });
    // Joining first makes the writes visible here; an element never written would still be -1.
    for (auto& t : threads)
        t.join();
    for (const int w : weights)
        EXPECT_EQ (w, 254);
}

TEST (JitteredGrid, CountOrderAndRepeatability)
{
    // Each axis has side / step + 2 nodes, so the grid reaches past the picture's edge: 100 / 10 +
    // 2 is 12 and 50 / 10 + 2 is 7.
    const SxPointList grid = makeJitteredGrid (100, 50, 10, 7);
    ASSERT_EQ (grid.size(), 84); // 12 x 7
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 12; ++j)
        {
            // Points are stored row by row, and each lies within half a step of its node, at whole
            // coordinates.
            const SxFloatPoint p = grid[i * 12 + j];
            EXPECT_LE (std::abs (p.x - (float) (j * 10)), 5.0f) << i << ", " << j;
            EXPECT_LE (std::abs (p.y - (float) (i * 10)), 5.0f) << i << ", " << j;
            EXPECT_EQ (p.x, std::trunc (p.x));
        }
    // The last argument is the seed: the same one repeats the grid exactly, another one changes
    // it.
    EXPECT_TRUE (makeJitteredGrid (100, 50, 10, 7) == grid);
    EXPECT_FALSE (makeJitteredGrid (100, 50, 10, 8) == grid);

    EXPECT_EQ (makeJitteredGrid (0, 0, 5, 1).size(), 4); // 2 x 2
    // A step of 0 gives an empty list, and so does a grid of some 4 x 10^18 nodes.
    EXPECT_EQ (makeJitteredGrid (100, 100, 0, 1).size(), 0);
    EXPECT_EQ (makeJitteredGrid (2000000000, 2000000000, 1, 1).size(), 0);
    // Nodes beyond the int range are placed without overflowing.
    const SxPointList wide = makeJitteredGrid (2000000000, 10, 1000000000, 3);
    ASSERT_EQ (wide.size(), 8); // 4 columns, 2 rows
    // Node 3 sits at 3 x 10^9, above the largest 32-bit int, and may be off by half the step.
    EXPECT_NEAR (wide[3].x, 3.0e9f, 5.0e8f);
}
