/*
 * Checks the photocopy filter through four entry points: mask to mask, mask with default settings,
 * colour to colour, and colour to mask. Flat pictures pin exact bytes worked out by hand, and a
 * banded picture pins which side of an edge goes black and which goes white. Noise then ties the
 * entry points together, with the mask result as the reference the colour results must match. The
 * last test has no expectations: it passes when its calls return.
 */
#include "filters/photocopy/SxPhotocopy.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (Photocopy, FlatPictures)
{
    struct Case
    {
        int value;
        float lightness;
        // The filter's result is cut, not rounded: 255 - 0.75 x 155 = 138.75 is expected as 138,
        // and 255 - 0.75 x 55 = 213.75 as 213.
        int expected;
    };
    // Every ratio is 1: no dark pixels, all light ones in bin 1000.
    const Case cases[] = {
        { 100, 0.5f, 255 },  // light = 0.25: white from ratio 1 on
        { 100, 0.01f, 255 },
        { 100, 0.0f, 138 },  // light = 1: 255 - 0.75 x 155
        { 200, 0.0f, 213 },  // 255 - 0.75 x 55
        { 100, 1.0f, 255 },  // light = 0: every lighter pixel white
        { 1, 0.5f, 0 },      // the strong blur below 3 is black
        { 0, 0.5f, 0 },
    };
    for (const Case& c : cases)
    {
        const SxImageAlphaByte flat = makeFlatMask (9, 7, (uint8_t) c.value);
        SxImageAlphaByte out (9, 7);
        photocopyMask (flat, out, 3.0f, 0.8f, c.lightness);
        EXPECT_TRUE (picturesEqual (out, makeFlatMask (9, 7, (uint8_t) c.expected))) << c.value << " " << c.lightness;

        // The same grey in all three channels should have the mask's value as its lightness, so
        // one expected byte serves both variants. The alpha of 77 must come through untouched.
        const SxImageRgbaBytes rgba = makeFlat (9, 7, SxPixel (77, (uint8_t) c.value, (uint8_t) c.value, (uint8_t) c.value));
        SxImageRgbaBytes rgbaOut (9, 7);
        photocopyRgba (rgba, rgbaOut, 3.0f, 0.8f, c.lightness);
        const uint8_t e = (uint8_t) c.expected;
        EXPECT_TRUE (picturesEqual (rgbaOut, makeFlat (9, 7, SxPixel (77, e, e, e)))) << c.value << " " << c.lightness;
    }
}

TEST (Photocopy, DarkAndLightSidesOfAnEdge)
{
    // Dark and light bands: just inside a dark band is darker than its
    // surroundings and turns black; just inside a light band turns white.
    const SxImageAlphaByte steps = makeStepsMask (60, 20, 15, 60, 200);
    SxImageAlphaByte out (60, 20);
    photocopyMask (steps, out, 8.0f, 0.9f, 0.5f);
    EXPECT_EQ (byteAt (out, 16, 10), 255); // light band, next to the edge
    EXPECT_EQ (byteAt (out, 31, 10), 0);   // dark band, next to the edge
}

TEST (Photocopy, VariantsAgreeAndWorkInPlace)
{
    const SxImageRgbaBytes source = makeNoise (23, 17, 5);
    SxImageAlphaByte lightness (23, 17);
    // The mask must hold the lightness from the shared helper, because the colour variants are
    // expected to match it byte for byte.
    for (int i = 0; i < 23 * 17; ++i)
        lightness.data[i] = (uint8_t) rgbToLightness (source.data[i].r, source.data[i].g, source.data[i].b);

    SxImageAlphaByte fromMask (23, 17), fromRgba (23, 17);
    photocopyMask (lightness, fromMask, 4.0f, 0.5f, 0.3f);
    photocopyRgbaToMask (source, fromRgba, 4.0f, 0.5f, 0.3f);
    EXPECT_TRUE (picturesEqual (fromRgba, fromMask));

    SxImageRgbaBytes out (23, 17);
    photocopyRgba (source, out, 4.0f, 0.5f, 0.3f);
    // Filtering a copy keeps the source intact for the alpha comparison below.
    SxImageRgbaBytes inPlace (source);
    photocopyRgba (inPlace, inPlace, 4.0f, 0.5f, 0.3f);
    EXPECT_TRUE (picturesEqual (inPlace, out));
    for (int i = 0; i < 23 * 17; ++i)
    {
        ASSERT_EQ (out.data[i].a, source.data[i].a);
        ASSERT_EQ (out.data[i].r, fromMask.data[i]);
        ASSERT_EQ (out.data[i].b, fromMask.data[i]);
    }

    SxImageAlphaByte def (23, 17), full (23, 17);
    // The short form must equal the full one with 1.0 and 0.25 as its last two settings.
    photocopyMaskDefault (lightness, def, 6.0f);
    photocopyMask (lightness, full, 6.0f, 1.0f, 0.25f);
    EXPECT_TRUE (picturesEqual (def, full));

    SxImageAlphaByte selfMask (lightness);
    photocopyMask (selfMask, selfMask, 4.0f, 0.5f, 0.3f);
    EXPECT_TRUE (picturesEqual (selfMask, fromMask));
}

TEST (Photocopy, OddSizesAndMismatchedPictures)
{
    for (const OddSize s : kOddSizes)
    {
        const SxImageRgbaBytes source = makeNoise (s.width, s.height, 8);
        SxImageRgbaBytes out (s.width, s.height);
        // The settings here and below include 0, negative values and a lightness of 2, and the
        // mask's size differs from the source's.
        photocopyRgba (source, out, 0.0f, 0.0f, 0.5f);
        SxImageAlphaByte mask (s.width + 2, 1);
        photocopyRgbaToMask (source, mask, 50.0f, 1.0f, 2.0f);
        photocopyMask (mask, mask, -3.0f, 0.5f, -1.0f);
    }
}
