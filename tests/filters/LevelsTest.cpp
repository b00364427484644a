/*
 * Checks the levels filter from its formula outward: the mid-tone exponent, the lookup table, then
 * pictures and masks run through applyLevels, and last autoLevels, which takes its black and white
 * from a grey histogram. Table values are written out by hand, while the automatic result is
 * compared with applyLevels given the same settings. Each test builds its own pictures, so no test
 * depends on another having run.
 */
#include "filters/tone/SxLevels.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <climits>

using namespace lumetra::filtertest;

// A mid-tone of 0.5 is neutral: its exponent of 1 keeps the curve straight, which the identity
// cases below rely on. At 0 the exponent is 0.5, which brightens.
TEST (Levels, MidToneExponent)
{
    EXPECT_FLOAT_EQ (levelsMidToneExponent (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (levelsMidToneExponent (0.0f), 0.5f);
    EXPECT_NEAR (levelsMidToneExponent (1.0f), 8.65f, 1e-5f);
}

TEST (Levels, TableEntries)
{
    struct Case
    {
        int black, white;
        float mid, strength;
        int input, expected;
    };
    // Fractions are cut off, not rounded: 127.5 gives 127 and 227.5 gives 227. Between INT_MIN and
    // INT_MAX the value 100 sits at the middle, hence 127; subtracting those limits as int would
    // overflow.
    const Case cases[] = {
        { 0, 255, 0.5f, 1.0f, 77, 77 },     // identity
        { 50, 200, 0.5f, 1.0f, 50, 0 },     // at black
        { 50, 200, 0.5f, 1.0f, 200, 255 },  // at white
        { 50, 200, 0.5f, 1.0f, 125, 127 },  // 75 / (200/255 - 50/255) = 127.5
        { 0, 255, 0.0f, 1.0f, 64, 127 },    // exponent 0.5: 255 x sqrt(64/255) = 127.75
        { 50, 200, 0.5f, 0.0f, 125, 125 },  // strength 0 keeps the value
        { 50, 200, 0.5f, 0.5f, 200, 227 },  // (200 + 255) / 2 = 227.5
        { 200, 100, 0.5f, 1.0f, 99, 0 },    // white below black: below white is 0
        { 200, 100, 0.5f, 1.0f, 100, 255 },
        { INT_MIN, INT_MAX, 0.5f, 1.0f, 100, 127 }, // no overflow at the extremes
        { -255, 255, 0.5f, 1.0f, 0, 127 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (makeLevelsTable (c.black, c.white, c.mid, c.strength)[(size_t) c.input], c.expected)
            << c.black << " " << c.white << " " << c.mid << " " << c.strength << " at " << c.input;
}

TEST (Levels, IdentityAndStrengthZeroLeavePicturesAlone)
{
    const SxImageRgbaBytes source = makeNoise (13, 5, 11);
    SxImageRgbaBytes picture (source);
    applyLevels (picture, 0, 255, 0.5f, 1.0f);
    EXPECT_TRUE (picturesEqual (picture, source));
    // Black 90, white 140 and mid-tone 0.9 would change the picture strongly, so strength 0 alone
    // has to cancel them.
    applyLevels (picture, 90, 140, 0.9f, 0.0f);
    EXPECT_TRUE (picturesEqual (picture, source));

    const SxImageAlphaByte mask = makeNoiseMask (7, 9, 4);
    SxImageAlphaByte m (mask);
    applyLevels (m, 0, 255, 0.5f, 1.0f);
    EXPECT_TRUE (picturesEqual (m, mask));
}

TEST (Levels, TransparentPixelsAndZeroBytesNeverChange)
{
    SxImageRgbaBytes picture = makeFlat (3, 1, SxPixel (0, 100, 100, 100));
    picture.data[1].a = 1;
    // White is 50, so 100 maps to 255. At alpha 1 the colours still go all the way up, past their
    // alpha, and the alpha itself stays 1.
    applyLevels (picture, 0, 50, 0.5f, 1.0f);
    EXPECT_EQ (picture.data[0], SxPixel (0, 100, 100, 100));
    EXPECT_EQ (picture.data[1], SxPixel (1, 255, 255, 255));

    SxImageAlphaByte mask = makeStepsMask (4, 1, 1, 0, 30);
    applyLevels (mask, 40, 255, 0.5f, 1.0f); // 30 maps to 0 ...
    EXPECT_EQ (byteAt (mask, 0, 0), 0);
    EXPECT_EQ (byteAt (mask, 1, 0), 0);
    applyLevels (mask, 0, 1, 0.5f, 1.0f); // ... and 0 is never mapped up
    EXPECT_EQ (byteAt (mask, 1, 0), 0);
}

TEST (Levels, RectangleIsClippedToThePicture)
{
    const SxImageRgbaBytes source = makeFlat (5, 4, SxPixel (255, 100, 100, 100));
    SxImageRgbaBytes picture (source);
    // The order is left, top, right, bottom. The bottom of 1.5 still takes in row 1, so columns 3
    // and 4 of rows 0 and 1 change: 100 of 200 is 127.5, stored as 127.
    const SxFloatRect rect (3.0f, -10.0f, 40.0f, 1.5f);
    applyLevels (picture, 0, 200, 0.5f, 1.0f, &rect);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (pixelAt (picture, x, y).r, (x >= 3 && y <= 1) ? 127 : 100) << x << ", " << y;

    SxImageAlphaByte mask = makeFlatMask (5, 4, 100);
    applyLevels (mask, 0, 200, 0.5f, 1.0f, &rect);
    EXPECT_EQ (byteAt (mask, 4, 1), 127);
    EXPECT_EQ (byteAt (mask, 2, 1), 100);

    // No values are compared here: each size only has to get through both calls with a rectangle
    // that starts outside the picture.
    for (const OddSize s : kOddSizes)
    {
        SxImageRgbaBytes odd = makeNoise (s.width, s.height, 3);
        const SxFloatRect outside (-3.0f, -3.0f, 100.0f, 100.0f);
        applyLevels (odd, 10, 240, 0.3f, 0.7f, &outside);
        autoLevels (odd, 1.0f, &outside);
    }
}

TEST (Levels, AutoLevels)
{
    // Half 40, half 200 grey: black 39, white 201.
    SxImageRgbaBytes picture = makeSteps (10, 10, 5, SxPixel (255, 40, 40, 40), SxPixel (255, 200, 200, 200));
    // The bins are not plain pixel counts: 50 of the 100 pixels give 5000.
    const auto hist = greyHistogramSample (picture);
    EXPECT_EQ (hist[40], 5000);
    EXPECT_EQ (hist[200], 5000);

    SxImageRgbaBytes expected (picture);
    // The mid-tone is half the black-to-white distance on a 0 to 1 scale: 162 x 0.5 / 255 = 0.318.
    applyLevels (expected, 39, 201, (201 - 39) * 0.5f / 255.0f, 1.0f);
    autoLevels (picture, 1.0f);
    EXPECT_TRUE (picturesEqual (picture, expected));
    EXPECT_EQ (pixelAt (picture, 0, 0).r, (int) makeLevelsTable (39, 201, (201 - 39) * 0.5f / 255.0f, 1.0f)[40]);

    // A transparent picture has no bin of 10: black 255, white 0, so every
    // opaque value would go to 0 and the transparent pixels stay.
    SxImageRgbaBytes clear = makeFlat (6, 6, SxPixel (0, 90, 90, 90));
    autoLevels (clear, 1.0f);
    EXPECT_EQ (pixelAt (clear, 2, 2), SxPixel (0, 90, 90, 90));
}
