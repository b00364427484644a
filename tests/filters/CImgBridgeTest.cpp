/*
 * Checks the bridges between the program's pictures and CImg, then the filters offered on top of
 * them. A bridge copies interleaved pixels into CImg's separate channel blocks and back, as bytes
 * or as floats from 0 to 1, and leaves out alpha. The filters change a picture in place, so the
 * tests keep a copy and compare it for pixels or alpha afterwards. Many cases pin the settings for
 * which a filter must do nothing at all.
 */
#include "filters/cimg/CImgBridges.h"
#include "filters/cimg/CImgFilters.h"
#include "tests/filters/CImgPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cimgtest;

TEST (CImgBridgeTest, ColourBridgesUseChannelBlocksAndKeepAlpha)
{
    SxImageRgbaBytes picture (3, 2);
    // Alpha counts up from 200, apart from the colour values, so an alpha byte that slipped into a
    // channel would show.
    for (int i = 0; i < 6; ++i)
        picture.data[i] = SxPixel ((uint8_t) (200 + i), (uint8_t) i, (uint8_t) (10 + i), (uint8_t) (20 + i));

    const CImgBytes bytes = cimgFromColour (picture);
    ASSERT_EQ (bytes.width(), 3);
    ASSERT_EQ (bytes.height(), 2);
    ASSERT_EQ (bytes.spectrum(), 3);
    for (int i = 0; i < 6; ++i)
    {
        // CImg stores one whole channel after another. With 3 x 2 pixels a block is 6 long, so
        // green starts at index 6 and blue at 12.
        EXPECT_EQ (bytes[i], i);
        EXPECT_EQ (bytes[i + 6], 10 + i);
        EXPECT_EQ (bytes[i + 12], 20 + i);
    }

    SxImageRgbaBytes back (3, 2);
    // Alpha 77 is found neither in the source picture nor in the CImg data, so seeing it again
    // shows that the bridge left the byte alone.
    fillFlat (back, SxPixel (77, 1, 1, 1));
    cimgToColour (bytes, back);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (back.data[i], SxPixel (77, (uint8_t) i, (uint8_t) (10 + i), (uint8_t) (20 + i)));

    const CImgFloat floats = cimgFloatFromColour (picture);
    // Index 5 + 12 is the last blue value, 25, scaled to the range 0 to 1.
    EXPECT_FLOAT_EQ (floats[5 + 12], 25.0f / 255.0f);
    cimgFloatToColour (floats, back);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (back.data[i], SxPixel (77, (uint8_t) i, (uint8_t) (10 + i), (uint8_t) (20 + i)));
    // This variant writes alpha 255 over the 77 that the others keep.
    cimgFloatToOpaqueColour (floats, back);
    EXPECT_EQ (back.data[2], SxPixel (255, 2, 12, 22));
}

TEST (CImgBridgeTest, FloatToByteTruncatesAndLimits)
{
    struct Case { float value; int expected; };
    // The value is multiplied by 255 and cut: 0.5 gives 127.5 and so 127, 0.999 gives 254. Values
    // outside 0 to 1 are limited first, otherwise 1.5 could wrap round in the byte.
    const Case cases[] = { { 1.0f, 255 }, { 0.5f, 127 }, { 0.0f, 0 }, { 0.999f, 254 },
                           { 1.5f, 255 }, { 3.0f, 255 }, { -0.2f, 0 } };
    for (const Case& c : cases)
    {
        SxImageAlphaByte mask (1, 1);
        cimgFloatToMask (CImgFloat (1, 1, 1, 1, c.value), mask);
        EXPECT_EQ (mask.data[0], c.expected) << "value " << c.value;
    }

    SxImageAlphaByte mask (4, 1);
    // The four levels are 0, 85, 170 and 255. The way back from float truncates, so the round trip
    // has to land exactly on the integer or lose a level.
    for (int i = 0; i < 4; ++i)
        mask.data[i] = (uint8_t) (i * 85);
    const CImgBytes bytes = cimgFromMask (mask);
    const CImgFloat floats = cimgFloatFromMask (mask);
    SxImageAlphaByte back (4, 1), backFloat (4, 1);
    cimgToMask (bytes, back);
    cimgFloatToMask (floats, backFloat);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (back.data[i], i * 85);
        EXPECT_EQ (backFloat.data[i], i * 85);
    }

    // A bridge never writes into a picture of another size.
    SxImageAlphaByte other (2, 2);
    cimgToMask (bytes, other);
    EXPECT_EQ (other.data[0], 0);
}

TEST (CImgFilterTest, DericheBlurSigmaRules)
{
    SxImageRgbaBytes picture (40, 30);
    fillNoise (picture, 7);
    SxImageRgbaBytes original (picture);

    // Sigma 0 and very small values such as 0.05 leave the picture exactly as it was, not merely
    // close.
    blurColourDeriche (picture, 0.0f);
    EXPECT_TRUE (samePixels (picture, original));
    blurColourDeriche (picture, 0.05f);
    EXPECT_TRUE (samePixels (picture, original));

    // A negative sigma is a percentage of the larger side: -10 on 40 x 30 is 4.
    SxImageRgbaBytes relative (original), absolute (original);
    blurColourDeriche (relative, -10.0f);
    blurColourDeriche (absolute, 4.0f);
    EXPECT_TRUE (samePixels (relative, absolute));
    EXPECT_FALSE (samePixels (relative, original));
    EXPECT_TRUE (sameAlpha (relative, original));

    // Blurred noise gathers around its mean.
    const std::set<int> before = colourValues (original), after = colourValues (absolute);
    // The set is sorted, so its ends are the smallest and largest channel value. The blur must
    // shrink that span to less than half.
    EXPECT_LT (*after.rbegin() - *after.begin(), (*before.rbegin() - *before.begin()) / 2);
}

TEST (CImgFilterTest, QuantizeKeepsTheRange)
{
    SxImageRgbaBytes picture (16, 16);
    fillNoise (picture, 3);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        // Squeezes the noise into 40 to 139, so that levels spread over the full byte range would
        // fall outside and be noticed.
        p.r = (uint8_t) (40 + p.r % 100);
        p.g = (uint8_t) (40 + p.g % 100);
        p.b = (uint8_t) (40 + p.b % 100);
    }
    SxImageRgbaBytes original (picture);
    const std::set<int> range = colourValues (original);

    // Two levels must leave exactly two values in all three channels together, both within the
    // range found before.
    quantizeColourLevels (picture, 2);
    const std::set<int> values = colourValues (picture);
    EXPECT_EQ (values.size(), 2u);
    EXPECT_GE (*values.begin(), *range.begin());
    EXPECT_LE (*values.rbegin(), *range.rbegin());
    EXPECT_TRUE (sameAlpha (picture, original));

    // No level at all, or a one-valued picture: unchanged.
    SxImageRgbaBytes untouched (original);
    quantizeColourLevels (untouched, 0);
    EXPECT_TRUE (samePixels (untouched, original));
    SxImageRgbaBytes flat (5, 5), flatOriginal (5, 5);
    fillFlat (flat, SxPixel (9, 90, 90, 90));
    fillFlat (flatOriginal, SxPixel (9, 90, 90, 90));
    // With the smallest and largest value equal there is no range to divide into levels, so the
    // picture is left alone.
    quantizeColourLevels (flat, 4);
    EXPECT_TRUE (samePixels (flat, flatOriginal));
}

TEST (CImgFilterTest, BilateralBlurKeepsEdgesAndFlatPictures)
{
    SxImageRgbaBytes flat (20, 20), flatOriginal (20, 20);
    fillFlat (flat, SxPixel (50, 120, 30, 200));
    fillFlat (flatOriginal, SxPixel (50, 120, 30, 200));
    // In a flat area all neighbours are equal, so their weighted mean must give back the same
    // bytes, also after repeated passes.
    blurColourBilateral (flat, 3.0f, 20.0f, 10.0f, 2);
    EXPECT_TRUE (samePixels (flat, flatOriginal));

    // A step of 200 levels with a range sigma of 10 stays a step, while the
    // plain blur of the same spatial sigma spreads it.
    SxImageRgbaBytes step (24, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            step.data[y * 24 + x] = x < 12 ? SxPixel (255, 20, 20, 20) : SxPixel (255, 220, 220, 220);
    SxImageRgbaBytes bilateral (step), plain (step);
    blurColourBilateral (bilateral, 3.0f, 10.0f, 10.0f, 1);
    blurColourDeriche (plain, 3.0f);
    // Column 10 is two pixels left of the step at 12, well within reach of a spatial sigma of 3.
    // Row 4 is away from the top and bottom edges.
    const SxPixel nearEdge = bilateral.data[4 * 24 + 10], plainNearEdge = plain.data[4 * 24 + 10];
    EXPECT_LE (std::abs (nearEdge.r - 20), 8);
    EXPECT_GT (std::abs (plainNearEdge.r - 20), 20);

    SxImageRgbaBytes none (step);
    // With 0 as the last argument no smoothing happens and the step is returned unchanged.
    blurColourBilateral (none, 3.0f, 10.0f, 10.0f, 0);
    EXPECT_TRUE (samePixels (none, step));
}

TEST (CImgFilterTest, LanczosResize)
{
    SxImageRgbaBytes picture (12, 9);
    fillNoise (picture, 11);
    SxImageRgbaBytes original (picture);
    // The sides are truncated, so 12.7 x 9.2 means 12 x 9, the size the picture already has, and
    // nothing is resampled.
    resizeLanczos (picture, 12.7f, 9.2f);
    EXPECT_TRUE (samePixels (picture, original));

    // Alpha is resampled like the colours: a uniform picture stays uniform.
    SxImageRgbaBytes flat (10, 10);
    fillFlat (flat, SxPixel (100, 30, 60, 90));
    // One side grows and the other shrinks. The Lanczos kernel has negative lobes, so a flat
    // picture stays flat only if the weights add up to 1.
    resizeLanczos (flat, 23.0f, 7.0f);
    ASSERT_EQ (flat.width, 23);
    ASSERT_EQ (flat.height, 7);
    for (int64_t i = 0; i < flat.getPixelCount(); ++i)
        ASSERT_EQ (flat.data[i], SxPixel (100, 30, 60, 90)) << i;

    // A width of 0.5 truncates to 0, and such a request is ignored instead of leaving an empty
    // picture.
    resizeLanczos (picture, 0.5f, 20.0f);
    EXPECT_TRUE (samePixels (picture, original));
    resizeLanczos (picture, 6.0f, 3.0f);
    EXPECT_EQ (picture.width, 6);
    EXPECT_EQ (picture.height, 3);

    // A picture over a caller's buffer cannot give its buffer up.
    SxPixel buffer[4] = {};
    SxImageRgbaBytes external (2, 2, buffer);
    resizeLanczos (external, 4.0f, 4.0f);
    EXPECT_EQ (external.width, 2);
    // The same pointer must remain, since the caller owns the buffer and a larger size would not
    // fit into it.
    EXPECT_EQ (external.data, buffer);
}

TEST (CImgFilterTest, GradientMagnitudes)
{
    struct Case { float sigma; float power; bool normalise; };
    // The normalised cases matter most on flat input: the largest gradient is 0 there, and scaling
    // by it must still give 0.
    const Case cases[] = { { 0.0f, 1.0f, false }, { 0.0f, 1.0f, true }, { 2.0f, 1.0f, false }, { 1.0f, 2.0f, true } };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes flat (9, 7);
        fillFlat (flat, SxPixel (33, 140, 70, 10));
        gradientMagnitude (flat, c.sigma, c.power, c.normalise);
        // The colours drop to 0 while alpha stays at 33.
        for (int64_t i = 0; i < flat.getPixelCount(); ++i)
            ASSERT_EQ (flat.data[i], SxPixel (33, 0, 0, 0)) << "sigma " << c.sigma << " normalise " << c.normalise;

        SxImageAlphaByte mask (9, 7);
        std::fill (mask.data, mask.data + 63, (uint8_t) 140);
        gradientMagnitude (mask, c.sigma, c.power, c.normalise);
        EXPECT_EQ (*std::max_element (mask.data, mask.data + 63), 0);
    }

    // A black to white step: the steep magnitudes are limited to 255
    // instead of wrapping to a dark value; far from the edge it is 0.
    SxImageRgbaBytes step (10, 4);
    SxImageAlphaByte maskStep (10, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
        {
            step.data[y * 10 + x] = x < 5 ? SxPixel (255, 0, 0, 0) : SxPixel (255, 255, 255, 255);
            maskStep.data[y * 10 + x] = x < 5 ? 0 : 255;
        }
    gradientMagnitude (step, 0.0f, 1.0f, false);
    gradientMagnitude (maskStep, 0.0f, 1.0f, false);
    // The two pixels beside the edge both reach the limit, since each sees the jump from its own
    // side.
    EXPECT_EQ (maskStep.data[2 * 10 + 4], 255);
    EXPECT_EQ (maskStep.data[2 * 10 + 5], 255);
    EXPECT_EQ (maskStep.data[2 * 10 + 0], 0);
    // The three channel gradients are summed into one grey value, 127.5 cut to 127, which is why
    // red and blue agree on the next line.
    EXPECT_EQ (step.data[2 * 10 + 4].r, 127); // 0.5 in each channel: (0.5 x 3) x 85
    EXPECT_EQ (step.data[2 * 10 + 4].r, step.data[2 * 10 + 4].b);
    EXPECT_EQ (step.data[2 * 10 + 0].r, 0);
}
