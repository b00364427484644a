/*
 * Checks the colour adjustments, sharpening, pencil sketch and spline helper against results
 * worked out by hand or rebuilt from simpler library calls. A test builds small pictures, runs one
 * operation and compares bytes exactly; only the spline values have a tolerance. Several
 * operations also run with one object as both source and destination, which must give the same
 * bytes as two separate objects. The loops over odd sizes compare nothing: they exercise clipping,
 * extreme parameters and aliasing. SxPixel takes alpha first, then R, G and B.
 */
#include "filters/adjust/SxColourAdjust.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/blend/SxBlendModes.h"
#include "rendering/filters/SxBlur.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumetra::filtertest;

TEST (ColourAdjust, DesaturateAndGrey)
{
    const SxImageRgbaBytes source = makeFlat (2, 2, SxPixel (99, 100, 50, 200));
    SxImageRgbaBytes dest = makeFlat (2, 2, SxPixel (1, 1, 1, 1));
    // The edges are left, top, right, bottom, and the last row counts: a bottom of 0 still covers
    // row 0. What lies above or right of the 2 x 2 picture is clipped.
    const SxFloatRect rect (1.0f, -4.0f, 9.0f, 0.0f); // only (1, 0)
    desaturateFrom (dest, source, 0.5f, 0.25f, 0.25f, 0.5f, &rect);
    // Grey is 0.5 x 100 + 0.25 x 50 + 0.25 x 200 = 112.5, cut to 112. Going half way there from
    // 100, 50 and 200 gives 106, 81 and 156. Alpha is the source's 99, not the 1 that dest held.
    EXPECT_EQ (pixelAt (dest, 1, 0), SxPixel (99, 106, 81, 156)); // grey 112
    EXPECT_EQ (pixelAt (dest, 0, 0), SxPixel (1, 1, 1, 1));
    EXPECT_EQ (pixelAt (dest, 1, 1), SxPixel (1, 1, 1, 1));
    desaturateFrom (dest, source, 0.5f, 0.25f, 0.25f, 1.0f);
    EXPECT_EQ (pixelAt (dest, 0, 1), SxPixel (99, 112, 112, 112));

    SxImageAlphaByte mask (3, 3);
    setGreyFrom (mask, source, 0.5f, 0.25f, 0.25f);
    EXPECT_EQ (byteAt (mask, 1, 1), 112);
    EXPECT_EQ (byteAt (mask, 2, 2), 0); // outside the source: not written
    // The weighted sum is 2 x 350 = 700, which must clamp to 255 instead of wrapping.
    setGreyFrom (mask, source, 2.0f, 2.0f, 2.0f);
    EXPECT_EQ (byteAt (mask, 0, 0), 255);
}

TEST (ColourAdjust, HueGammaSolarize)
{
    // The hue byte moves by 100 modulo 256 (200 becomes 44).
    SxImageRgbaBytes picture (3, 1);
    picture.data[0] = SxPixel (9, 40, 20, 220);
    picture.data[1] = SxPixel (9, 200, 30, 30);
    picture.data[2] = SxPixel (9, 80, 80, 80);
    SxImageRgbaBytes expected (picture);
    for (int i = 0; i < 3; ++i)
    {
        SxPixel& p = expected.data[i];
        pixelRgbToHsl (p);
        p.r = (uint8_t) ((p.r + 100) % 256);
        pixelHslToRgb (p);
    }
    SxPixel check = picture.data[0];
    pixelRgbToHsl (check);
    // Guards the test's own input: a hue byte of 155 would only reach 255, and the wrap would go
    // untested.
    ASSERT_GT (check.r, 155); // wraps past 255
    shiftHue (picture, 1.0f);
    EXPECT_TRUE (picturesEqual (picture, expected));
    shiftHue (picture, NAN); // hue kept, no undefined conversion

    SxImageRgbaBytes g = makeFlat (1, 1, SxPixel (7, 128, 255, 0));
    applyGamma (g, 2.0f);
    EXPECT_EQ (g.data[0], SxPixel (7, 64, 255, 0));
    SxImageAlphaByte m = makeFlatMask (1, 1, 128);
    applyGamma (m, 0.5f);
    EXPECT_EQ (m.data[0], 180); // sqrt(128 / 255) x 255 = 180.6

    SxImageRgbaBytes s (1, 1);
    solarizeRgba (s, makeFlat (1, 1, SxPixel (5, 127, 128, 255)));
    EXPECT_EQ (s.data[0], SxPixel (5, 127, 127, 0));
}

TEST (ColourAdjust, SharpenIsUnsharpMasking)
{
    const SxImageRgbaBytes source = makeNoise (17, 11, 6);
    for (const int r : { 1, 2, 3 })
    {
        SxImageRgbaBytes blurred (17, 11);
        boxBlurRgba (&source, &blurred, (float) r);
        SxImageRgbaBytes expected (17, 11);
        for (int i = 0; i < 17 * 11; ++i)
        {
            const SxPixel s = source.data[i], d = blurred.data[i];
            // The sum is formed in float, cut to int and then clamped. With s = 200 and d = 150 it
            // is 75 + 200 = 275, so 255; with s = 10 and d = 20 it is -5, so 0.
            auto f = [] (int sv, int dv) { return (uint8_t) std::clamp ((int) ((float) (sv - dv) * 1.5f + (float) sv), 0, 255); };
            expected.data[i] = SxPixel (s.a, f (s.r, d.r), f (s.g, d.g), f (s.b, d.b));
        }
        SxImageRgbaBytes out (17, 11);
        sharpenWithBlurMix (out, source, 1.5f, (float) r);
        EXPECT_TRUE (picturesEqual (out, expected)) << "radius " << r;
    }

    // In place, fractional radii, flat fields and grey pictures.
    SxImageRgbaBytes a (17, 11), b (source);
    sharpenWithBlurMix (a, source, 0.8f, 1.4f);
    // Sharpening needs the original neighbours for the blur, so no pixel may be overwritten while
    // the blur still has to read it.
    sharpenWithBlurMix (b, b, 0.8f, 1.4f);
    EXPECT_TRUE (picturesEqual (b, a));
    const SxImageRgbaBytes flat = makeFlat (5, 4, SxPixel (200, 90, 90, 90));
    SxImageRgbaBytes flatOut (5, 4);
    sharpenWithBlurMix (flatOut, flat, 3.0f, 2.5f);
    EXPECT_TRUE (picturesEqual (flatOut, flat));

    const SxImageAlphaByte grey = makeNoiseMask (9, 8, 2);
    SxImageAlphaByte greyBlur (9, 8), greyOut (9, 8);
    boxBlurAlpha (&grey, &greyBlur, 2.0f, nullptr);
    sharpenWithBlurMix (greyOut, grey, 1.0f, 2.0f);
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ (greyOut.data[i], std::clamp (2 * grey.data[i] - greyBlur.data[i], 0, 255)) << i;
    SxImageAlphaByte greySelf (grey);
    sharpenWithBlurMix (greySelf, greySelf, 1.0f, 2.0f);
    EXPECT_TRUE (picturesEqual (greySelf, greyOut));

    for (const OddSize sz : kOddSizes)
    {
        SxImageRgbaBytes odd = makeNoise (sz.width, sz.height, 1);
        sharpenWithBlurMix (odd, odd, 2.0f, NAN);
        SxImageAlphaByte oddMask = makeNoiseMask (sz.width, sz.height, 1);
        sharpenWithBlurMix (oddMask, oddMask, 2.0f, 1.0e30f);
    }
}

TEST (ColourAdjust, PencilSketch)
{
    // White stays white (soft light of a white base), black stays black.
    for (const int v : { 0, 255 })
    {
        const SxImageRgbaBytes flat = makeFlat (6, 5, SxPixel (255, (uint8_t) v, (uint8_t) v, (uint8_t) v));
        SxImageRgbaBytes out (6, 5);
        pencilSketchFrom (out, flat);
        EXPECT_TRUE (picturesEqual (out, flat)) << v;
    }
    const SxImageRgbaBytes source = makeGradient (40, 9);
    SxImageRgbaBytes out (40, 9), self (source);
    pencilSketchFrom (out, source);
    pencilSketchFrom (self, self);
    EXPECT_TRUE (picturesEqual (self, out));
}

TEST (Spline, SecondDerivatives)
{
    struct Case
    {
        std::vector<SxFloatPoint> points;
        std::vector<float> expected;
    };
    // The ends are 0, as in a natural spline. With unit spacing the inner values solve M0 + 4 M1 +
    // M2 = 6 (y0 - 2 y1 + y2). Three points give 4 M1 = -12, so -3; four give 4 M1 + M2 = -12 and
    // M1 + 4 M2 = 12, so -4 and 4. A single point gives an empty result.
    const Case cases[] = {
        { { { 0, 0 }, { 1, 1 }, { 2, 0 } }, { 0, -3, 0 } },
        { { { 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, 1 } }, { 0, -4, 4, 0 } },
        { { { 0, 0 }, { 1, 1 } }, { 0, 0 } },
        { { { 0, 0 } }, {} },
        { {}, {} },
        // Equal x merge into one point instead of dividing by zero.
        { { { 0, 0 }, { 1, 1 }, { 1, 1 }, { 2, 0 } }, { 0, -3, -3, 0 } },
        { { { 0, 0 }, { 0, 0 }, { 0, 0 } }, { 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        const std::vector<float> d = buildSplineCurve (c.points);
        // Stops the test on a mismatch, because the loop below indexes expected by the size of d.
        // Merged points still get one entry each.
        ASSERT_EQ (d.size(), c.expected.size());
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_NEAR (d[i], c.expected[i], 1e-5f) << "point " << i << " of " << c.points.size();
    }
    SxPointList list { { 0, 0 }, { 1, 1 }, { 2, 0 } };
    EXPECT_NEAR (buildSplineCurve (list)[1], -3.0f, 1e-5f);
}

TEST (ColourAdjust, OddSizesAndRectanglesPartlyOutside)
{
    for (const OddSize s : kOddSizes)
    {
        const SxImageRgbaBytes source = makeNoise (s.width, s.height, 12);
        const SxFloatRect rect (-1.0f, 0.5f, (float) s.width + 3.0f, (float) s.height + 0.5f);
        SxImageRgbaBytes dest (s.height, s.width); // the other way round: partly outside the source
        desaturateFrom (dest, source, 0.3f, 0.6f, 0.1f, 0.7f, &rect);
        SxImageAlphaByte grey (s.width + 1, s.height + 1);
        setGreyFrom (grey, source, 0.3f, 0.6f, 0.1f, &rect);
        SxImageRgbaBytes self (source);
        shiftHue (self, -2.37f);
        applyGamma (self, 0.0f);
        // The extra row and column of grey still hold 0, and 0 to the power -1 is infinite, yet
        // the result has to fit a byte.
        applyGamma (grey, -1.0f);
        solarizeRgba (dest, source);
        pencilSketchFrom (dest, source);
        pencilSketchFrom (self, self);
    }
}
