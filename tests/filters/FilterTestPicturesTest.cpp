/*
 * Checks the picture generators and the exact comparison that other filter tests lean on.
 * Generators are compared with themselves under equal and different seeds, then against
 * hand-worked pixels; the comparison is fed planted differences and its message text is searched.
 */
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (FilterTestPictures, NoiseIsRepeatableAndSeedDependent)
{
    EXPECT_TRUE (picturesEqual (makeNoise (9, 4, 7), makeNoise (9, 4, 7)));
    EXPECT_FALSE (picturesEqual (makeNoise (9, 4, 7), makeNoise (9, 4, 8)));
    EXPECT_TRUE (picturesEqual (makeNoiseMask (5, 6, 3), makeNoiseMask (5, 6, 3)));
}

TEST (FilterTestPictures, GeneratorsCoverTheirRangesAndOddSizes)
{
    const SxImageRgbaBytes g = makeGradient (5, 3);
    EXPECT_EQ (pixelAt (g, 0, 0), SxPixel (255, 0, 0, 255));
    // The far corner: 4 x 255 / 4 and 2 x 255 / 2 give 255, blue 255 - 255 = 0.
    EXPECT_EQ (pixelAt (g, 4, 2), SxPixel (255, 255, 255, 0));
    // A side of 1 divides by 1, not 0.
    EXPECT_EQ (pixelAt (makeGradient (1, 1), 0, 0), SxPixel (255, 0, 0, 255));

    const SxImageAlphaByte steps = makeStepsMask (6, 1, 2, 10, 200);
    const uint8_t expected[] = { 10, 10, 200, 200, 10, 10 };
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ (byteAt (steps, x, 0), expected[x]) << "column " << x;

    EXPECT_EQ (makeRowStrip (9, 1).height, 1);
    EXPECT_EQ (makeColumnStrip (9, 1).width, 1);
    EXPECT_EQ (makeFlat (3, 2, SxPixel (1, 2, 3, 4)).data[5], SxPixel (1, 2, 3, 4));
}

TEST (FilterTestPictures, ComparisonNamesTheFirstDifferingPixel)
{
    SxImageRgbaBytes a = makeFlat (4, 3, SxPixel (255, 10, 20, 30));
    SxImageRgbaBytes b (a);
    b.data[2 * 4 + 1].g = 21;
    // A second difference later in the same row; the message must still name (1, 2).
    b.data[2 * 4 + 3].g = 99;
    const auto result = picturesEqual (b, a);
    ASSERT_FALSE (result);
    EXPECT_NE (std::string (result.message()).find ("(1, 2)"), std::string::npos) << result.message();
    EXPECT_NE (std::string (result.message()).find ("G 21"), std::string::npos) << result.message();

    SxImageAlphaByte m = makeFlatMask (3, 3, 5);
    SxImageAlphaByte n (m);
    // Index 4 in a mask 3 wide is (1, 1).
    n.data[4] = 6;
    const auto maskResult = picturesEqual (n, m);
    ASSERT_FALSE (maskResult);
    EXPECT_NE (std::string (maskResult.message()).find ("(1, 1): 6, expected 5"), std::string::npos);

    // Both hold six zero bytes, so only the size check can tell them apart.
    EXPECT_FALSE (picturesEqual (makeFlatMask (3, 2, 0), makeFlatMask (2, 3, 0)));
}
