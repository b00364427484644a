/*
 * Checks posterizing in stages: moving the levels to fit a histogram, building the maps from value
 * to level, and applying them to a picture with or without a checkerboard dither. The stage tests
 * share one level table, which each must fill before use since refining rewrites it in place. The
 * last test runs the whole filter on pictures and looks only at the resulting colours.
 */
#include "filters/posterize/SxPosterize.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace lumetra::filtertest;

namespace
{
// Entry v holds v where v is a level and 0 elsewhere, so level 0 looks the same as an empty entry.
int32_t levelsTable[256];

void setLevels (std::initializer_list<int> levels)
{
    // Clearing first keeps the levels of an earlier test out of this one.
    for (int& v : levelsTable)
        v = 0;
    for (int v : levels)
        levelsTable[v] = v;
}

// The value whose gamma-2.2 form lies halfway between those of two levels.
int halfwayValue (int lo, int hi)
{
    // For 0 and 255, g is 0.5 and the result is 255 x 0.5^(1 / 2.2) = 186, well above the plain
    // middle of 128.
    const double g = 0.5 * (std::pow (lo / 255.0, 2.2) + std::pow (hi / 255.0, 2.2));
    return (int) std::lround (255.0 * std::pow (g, 1.0 / 2.2));
}
} // namespace

TEST (Posterize, RefiningAnEmptyHistogramLeavesOnlyBlackAndWhite)
{
    double histogram[256] = {};
    setLevels ({ 0, 60, 130, 200 });
    refineLevels (histogram, levelsTable);

    for (int v = 0; v < 256; ++v)
        EXPECT_EQ (levelsTable[v], v == 255 ? 255 : 0) << v;
}

TEST (Posterize, RefiningMovesALevelToTheMeanOfItsValues)
{
    double histogram[256] = {};
    histogram[90] = 1.0;
    histogram[110] = 3.0;
    setLevels ({ 0, 100, 255 });
    refineLevels (histogram, levelsTable);

    EXPECT_EQ (levelsTable[105], 105); // floor((90 + 330) / 4)
    // The old entry must be emptied when the level moves, or 100 would stay behind as an extra
    // level.
    EXPECT_EQ (levelsTable[100], 0);
}

// The maps measure distances in the gamma-2.2 domain; without dither a value
// takes the nearer level, with dither the checkerboard splits a value halfway
// between two levels: the upper level where x + y is even, the lower elsewhere.
TEST (Posterize, DitherParityAtTheHalfwayValue)
{
    setLevels ({ 0, 255 });
    const int v = halfwayValue (0, 255);

    uint8_t up[256], upDither[256], down[256];
    buildLevelMapUp (levelsTable, up, false);
    buildLevelMapUp (levelsTable, upDither, true);
    buildLevelMapDown (levelsTable, down);
    // Three steps to either side of 186 keep the rounding of the halfway value from deciding the
    // outcome: 183 goes to 0 and 189 to 255.
    EXPECT_EQ (up[v - 3], 0);
    EXPECT_EQ (up[v + 3], 255);
    // At the halfway value itself the two maps disagree, which gives the pair of levels the
    // checkerboard below alternates between.
    EXPECT_EQ (upDither[v], 0);
    EXPECT_EQ (down[v], 255);
    EXPECT_EQ (up[0], 0);
    EXPECT_EQ (up[255], 255);

    SxImageRgbaBytes picture = makeFlat (4, 3, SxPixel (255, (uint8_t) v, (uint8_t) v, (uint8_t) v));
    remapToLevels (picture, levelsTable, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const SxPixel p = pixelAt (picture, x, y);
            EXPECT_EQ (p.r, (x + y) % 2 == 0 ? 255 : 0) << x << ", " << y;
            EXPECT_EQ (p.a, 255);
        }

    // Without dither every cell takes the same level.
    SxImageRgbaBytes plain = makeFlat (4, 3, SxPixel (255, (uint8_t) v, 10, 250));
    remapToLevels (plain, levelsTable, false);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (plain.data[i], plain.data[0]);
}

TEST (Posterize, ReducesToTheLevelCountAndKeepsTransparentPixelsBlack)
{
    SxImageRgbaBytes picture = makeGradient (64, 16);
    // A clear pixel with colour left in it: the filter must reset that colour to black, not map it
    // to a level.
    picture.data[5] = SxPixel (0, 200, 100, 50);
    posterizeLevels (picture, 4, false);

    std::set<int> values;
    for (int i = 0; i < 64 * 16; ++i)
    {
        // All three channels go into one set, so the limit of four levels holds for the picture as
        // a whole, not for each channel.
        values.insert (picture.data[i].r);
        values.insert (picture.data[i].g);
        values.insert (picture.data[i].b);
    }
    EXPECT_LE (values.size(), 4u);
    EXPECT_TRUE (values.count (0) == 1 && values.count (255) == 1);
    EXPECT_EQ (picture.data[5], SxPixel());

    for (bool dither : { false, true })
    {
        SxImageRgbaBytes clear = makeFlat (3, 3, SxPixel (0, 90, 90, 90));
        posterizeLevels (clear, 5, dither);
        EXPECT_TRUE (picturesEqual (clear, makeFlat (3, 3, SxPixel())));
    }
}
