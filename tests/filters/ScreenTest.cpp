/*
 * Checks the halftone screen from its parts up to the whole filter. The first tests cover the
 * threshold matrices, the spot functions and the comparison that ranks cells. The next ones run
 * the filter on noise through a helper and check properties that hold whatever the exact dots are:
 * kept black, white and alpha, the set of possible output values, and settings that must act
 * alike. The last tests use tiny pictures whose thresholds are known, so each output byte can be
 * worked out by hand.
 */
#include "filters/screen/SxHalftone.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumetra::filtertest;

TEST (HalftoneMatrix, UnbalancedMatricesSpreadEveryThresholdOnce)
{
    // Spot 2 is left out because it is the balanced one: its thresholds come from the spot value
    // itself and may repeat, as the four corners of 254 in the next test show.
    for (int spot : { 0, 1, 3, 4 })
        for (int w : { 2, 3, 5, 8 })
        {
            const auto m = buildSpotThresholdMatrix (spot, w);
            ASSERT_EQ (m.size(), (size_t) (w * w));
            std::multiset<int> got (m.begin(), m.end());
            std::multiset<int> expected;
            // Rank k gets the threshold k x 255 / (w x w), cut to a whole number: width 2 gives 0,
            // 63, 127 and 191. The last rank stays below 255, so full white is above all the
            // thresholds. The multiset compares the values without regard to which cell holds
            // them.
            for (int k = 0; k < w * w; ++k)
                expected.insert (k * 255 / (w * w));
            EXPECT_EQ (got, expected) << spotFunctionTable[spot].name << " width " << w;
        }
}

TEST (HalftoneMatrix, ExactCells)
{
    // 1 x 1 holds 0; the balanced diamond holds trunc(254 v): corners 1,
    // edges 0.5, centre 0; the round dot's centre has the largest spot value
    // and so the last rank; the line's middle row the first three ranks.
    EXPECT_EQ (buildSpotThresholdMatrix (0, 1), std::vector<uint8_t> { 0 });
    EXPECT_EQ (buildSpotThresholdMatrix (2, 3), (std::vector<uint8_t> { 254, 127, 254, 127, 0, 127, 254, 127, 254 }));
    // Index 4 is the centre of the 3 x 3 matrix, and the last of nine ranks is 8, giving 226.
    EXPECT_EQ (buildSpotThresholdMatrix (0, 3)[4], 8 * 255 / 9);
    const auto line = buildSpotThresholdMatrix (1, 3);
    // The three cells of the middle row tie in spot value, so the test leaves their order open and
    // compares them as a set: ranks 0, 1 and 2 give 0, 28 and 56.
    EXPECT_EQ (std::multiset<int> (line.begin() + 3, line.begin() + 6), (std::multiset<int> { 0, 28, 56 }));
    // Spot numbers outside 0 to 4 give an empty matrix, not an error.
    EXPECT_TRUE (buildSpotThresholdMatrix (5, 3).empty());
    EXPECT_TRUE (buildSpotThresholdMatrix (-1, 3).empty());
}

TEST (HalftoneMatrix, SpotFunctionValues)
{
    struct Case { int spot; double sx, sy, expected; };
    const Case cases[] = {
        { 0, 0.5, 0.5, 0.5 },   { 1, 0.3, -0.4, 0.4 },  { 2, 0.25, 0.25, 0.125 }, { 2, 1.0, 0.5, 0.875 },
        { 3, 0.5, 0.25, 0.6875 }, { 3, 1.0, 0.5, -0.75 }, { 4, 0.25, 0.25, 0.875 }, { 4, 0.5, 0.5, 0.12 },
        { 4, 1.0, 1.0, -1.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR (spotFunctionTable[c.spot].function (c.sx, c.sy), c.expected, 1e-12) << c.spot;
    EXPECT_EQ (compareSpotValues ({ 0, 1.0 }, { 1, 2.0 }), -1);
    EXPECT_EQ (compareSpotValues ({ 0, 2.0 }, { 1, 1.0 }), 1);
    // Only the second member counts: equal spot values compare as 0 although the first members are
    // 0 and 5.
    EXPECT_EQ (compareSpotValues ({ 0, 2.0 }, { 5, 2.0 }), 0);
}

namespace
{
SxImageRgbaBytes screened (const SxImageRgbaBytes& src, float cell, int over, int mode, int spot)
{
    SxImageRgbaBytes dst (src.width, src.height);
    newsprintHalftone (src, dst, cell, over, mode, spot);
    return dst;
}
} // namespace

TEST (Halftone, KeepsBlackAndWhiteAndAlpha)
{
    SxImageRgbaBytes src = makeNoise (11, 9, 3);
    for (int64_t i = 0; i < src.getPixelCount(); ++i)
    {
        // Red and green get only 0 and 255, in patterns of different period so that swapped
        // channels would show. Blue stays noise and is not checked, since values in between are
        // what the screen changes.
        src.data[i].r = (i % 3) ? 255 : 0;
        src.data[i].g = (i % 2) ? 0 : 255;
    }
    for (int spot = 0; spot < 5; ++spot)
        for (float cell : { 0.5f, 1.0f, 3.0f, 6.5f })
            for (int over : { 1, 2, 3, 4 })
                for (int mode : { 0, 1, 3 })
                {
                    const auto dst = screened (src, cell, over, mode, spot);
                    for (int64_t i = 0; i < src.getPixelCount(); ++i)
                    {
                        ASSERT_EQ (dst.data[i].a, src.data[i].a);
                        ASSERT_EQ (dst.data[i].r, src.data[i].r) << spot << " " << cell << " " << over;
                        ASSERT_EQ (dst.data[i].g, src.data[i].g) << spot << " " << cell << " " << over;
                    }
                }
}

TEST (Halftone, LevelsPerOversample)
{
    const SxImageRgbaBytes src = makeNoise (17, 13, 7);
    std::set<int> one, three;
    // The 17 values allowed at oversample 3 are 0, 15, 31, 47 and so on up to 255. A plain average
    // of nine samples would fail here: one white sample out of nine would give 28, which is not in
    // the set.
    for (int k = 0; k <= 16; ++k)
        three.insert (255 * k / 16);
    for (int spot = 0; spot < 5; ++spot)
    {
        const auto a = screened (src, 5.0f, 1, 2, spot);
        const auto b = screened (src, 5.0f, 3, 2, spot);
        for (int64_t i = 0; i < src.getPixelCount(); ++i)
            for (int v : { a.data[i].r, a.data[i].g, a.data[i].b })
                EXPECT_TRUE (v == 0 || v == 255) << v;
        for (int64_t i = 0; i < src.getPixelCount(); ++i)
            for (int v : { b.data[i].r, b.data[i].g, b.data[i].b })
                EXPECT_EQ (three.count (v), 1u) << v;
    }
}

TEST (Halftone, EquivalentSettings)
{
    const SxImageRgbaBytes src = makeNoise (15, 12, 11);
    const auto mode1 = screened (src, 4.0f, 2, 1, 0);
    // Modes 2 and 7 must act as mode 1, while mode 0 must differ, as the last check of this group
    // shows.
    EXPECT_TRUE (picturesEqual (screened (src, 4.0f, 2, 2, 0), mode1));
    EXPECT_TRUE (picturesEqual (screened (src, 4.0f, 2, 7, 0), mode1));
    // The sign of the cell size is dropped before the lower limit of 1 applies; otherwise -4 would
    // become 1 instead of 4.
    EXPECT_TRUE (picturesEqual (screened (src, -4.0f, 2, 1, 0), mode1));
    EXPECT_TRUE (picturesEqual (screened (src, 0.25f, 1, 0, 3), screened (src, 1.0f, 1, 0, 3)));
    // Oversample values below 1 count as 1.
    EXPECT_TRUE (picturesEqual (screened (src, 3.0f, 0, 0, 3), screened (src, 3.0f, 1, 0, 3)));
    EXPECT_TRUE (picturesEqual (screened (src, 3.0f, -2, 3, 4), screened (src, 3.0f, 1, 3, 4)));
    EXPECT_FALSE (picturesEqual (screened (src, 4.0f, 2, 0, 0), mode1));

    // In place gives the same as into another picture.
    SxImageRgbaBytes inPlace (src);
    // If the filter read a pixel's source value after overwriting it, this result would differ
    // from the one made into a separate picture.
    newsprintHalftone (inPlace, inPlace, 4.0f, 3, 1, 4);
    EXPECT_TRUE (picturesEqual (inPlace, screened (src, 4.0f, 3, 1, 4)));
}

TEST (Halftone, UnknownSpotLeavesThePictureAlone)
{
    const SxImageRgbaBytes src = makeNoise (6, 5, 2);
    for (int spot : { -1, 5, 100 })
    {
        // At oversample 1 the screen writes only 0 or 255 into the colour channels, so 2, 3 and 4
        // reveal whether anything was written.
        SxImageRgbaBytes dst = makeFlat (6, 5, SxPixel (1, 2, 3, 4));
        newsprintHalftone (src, dst, 4.0f, 1, 0, spot);
        EXPECT_TRUE (picturesEqual (dst, makeFlat (6, 5, SxPixel (1, 2, 3, 4))));
    }
}

// Oversample 1, cell 1: the one-cell matrix holds 0, so each channel is 255
// exactly when it is above 0.
TEST (Halftone, OneCellScreenIsAThresholdAtZero)
{
    SxImageRgbaBytes src (3, 1);
    src.data[0] = SxPixel (9, 0, 1, 200);
    src.data[1] = SxPixel (0, 1, 0, 0);
    src.data[2] = SxPixel (255, 255, 2, 0);
    const auto dst = screened (src, 1.0f, 1, 0, 0);
    EXPECT_EQ (dst.data[0], SxPixel (9, 0, 255, 255));
    EXPECT_EQ (dst.data[1], SxPixel (0, 255, 0, 0));
    EXPECT_EQ (dst.data[2], SxPixel (255, 255, 255, 0));
}

TEST (PatternThreshold, ChannelsAbovePatternTurnWhite)
{
    SxImageRgbaBytes src (2, 2);
    src.data[0] = SxPixel (7, 100, 101, 99);
    src.data[1] = SxPixel (8, 0, 255, 10);
    src.data[2] = SxPixel (9, 255, 255, 255);
    src.data[3] = SxPixel (10, 1, 0, 2);
    SxImageAlphaByte pattern (2, 2);
    // The comparison is strict: against 100, the value 100 turns black and 101 white. A pattern
    // byte of 255 therefore blackens even a full channel, while 254 still lets 255 through.
    pattern.data[0] = 100;
    pattern.data[1] = 255;
    pattern.data[2] = 254;
    pattern.data[3] = 1;
    SxImageRgbaBytes dst (2, 2);
    thresholdByPattern (src, dst, pattern);
    EXPECT_EQ (dst.data[0], SxPixel (7, 0, 255, 0));
    EXPECT_EQ (dst.data[1], SxPixel (8, 0, 0, 0));
    EXPECT_EQ (dst.data[2], SxPixel (9, 255, 255, 255));
    EXPECT_EQ (dst.data[3], SxPixel (10, 0, 0, 255));
}
