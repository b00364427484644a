/*
 * Checks brightness and contrast adjustment on lookup tables, whole pictures and masks, single
 * floats, and single pixels or bytes. Brightness comes first, by scaling or by adding, then
 * contrast bends the result with a power curve that has one table for values below 128 and another
 * from 128 up. Expected values are worked by hand or come from a second call that must agree, such
 * as an out-of-range setting against its limit. Some calls with odd sizes or NaN carry no
 * expectation and only have to return.
 */
#include "filters/adjust/SxContrastCurves.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <thread>

using namespace lumetra::filtertest;

TEST (ContrastCurves, TableValues)
{
    struct Case
    {
        const char* name;
        SxByteTable table;
        int input, expected;
    };
    // Results are truncated, not rounded. Scaling by +0.5 moves a value half way to white: 100 +
    // 155 x 0.5 = 177.5 gives 177, while -0.5 halves it to 50. The upper curve works on the
    // distance from 255: 192 is 63 away, about half the range, so exponent 2 shrinks that to about
    // 31 and gives 223.
    const Case cases[] = {
        { "upper e2 at 255", makeUpperContrastCurve (2.0), 255, 255 },
        { "upper e2 at 192", makeUpperContrastCurve (2.0), 192, 223 },
        { "lower e2 at 64", makeLowerContrastCurve (2.0), 64, 32 },
        { "lower e2 at 0", makeLowerContrastCurve (2.0), 0, 0 },
        { "lower e0.5 at 64", makeLowerContrastCurve (0.5), 64, 90 },
        { "scale +0.5 at 100", makeScaleBrightnessTable (0.5f), 100, 177 },
        { "scale -0.5 at 100", makeScaleBrightnessTable (-0.5f), 100, 50 },
        { "scale +2 clamps", makeScaleBrightnessTable (2.0f), 10, 255 },
        { "offset +0.5 adds 50", makeOffsetBrightnessTable (0.5f), 100, 150 },
        { "offset +0.5 clamps", makeOffsetBrightnessTable (0.5f), 230, 255 },
        { "offset -0.5 takes 50", makeOffsetBrightnessTable (-0.5f), 100, 50 },
        { "offset -0.5 clamps", makeOffsetBrightnessTable (-0.5f), 20, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (c.table[(size_t) c.input], c.expected) << c.name;
}

TEST (ContrastCurves, PictureOperations)
{
    const SxImageRgbaBytes source = makeNoise (13, 5, 3);

    // Brightness 0 and contrast 0 skip the tables: nothing changes.
    SxImageRgbaBytes a (13, 5), b (13, 5);
    applyContrastCurve (a, source, 0.0f, 0.0f);
    EXPECT_TRUE (picturesEqual (a, source));
    applyOffsetContrastCurve (b, source, 0.0f, 0.0f);
    EXPECT_TRUE (picturesEqual (b, source));
    const SxImageAlphaByte grey = makeNoiseMask (13, 5, 4);
    SxImageAlphaByte g (13, 5);
    applyContrastCurve (g, grey, 0.0f, 0.0f);
    EXPECT_TRUE (picturesEqual (g, grey));

    // Contrast 0.5 is the exponent 2; 1.5 behaves as 0.99.
    SxImageRgbaBytes two = makeFlat (2, 1, SxPixel (77, 64, 192, 0));
    // Source and destination are the same picture, so this also covers working in place. The first
    // SxPixel argument is alpha, and its 77 must survive.
    applyContrastCurve (two, two, 0.0f, 0.5f);
    EXPECT_EQ (two.data[0], SxPixel (77, 32, 223, 0));
    applyContrastCurve (a, source, 0.1f, 1.5f);
    applyContrastCurve (b, source, 0.1f, 0.99f);
    EXPECT_TRUE (picturesEqual (a, b));
    // The lower limit mirrors the upper one: contrast -7 must act as -0.99.
    applyContrastCurve (g, grey, -0.2f, -7.0f);
    SxImageAlphaByte h (13, 5);
    applyContrastCurve (h, grey, -0.2f, -0.99f);
    EXPECT_TRUE (picturesEqual (g, h));

    // The offset form adds before the curve.
    SxImageRgbaBytes off = makeFlat (1, 1, SxPixel (255, 100, 14, 250));
    // Offset 0.5 adds 50: 100 becomes 150, 14 becomes 64, and 250 stops at 255 instead of
    // wrapping.
    applyOffsetContrastCurve (off, off, 0.5f, 0.0f);
    EXPECT_EQ (off.data[0], SxPixel (255, 150, 64, 255));

    // A rectangle partly outside, and a destination smaller than the source.
    SxImageRgbaBytes part (source);
    const SxFloatRect rect (10.0f, 3.0f, 99.0f, 99.0f);
    // The destination starts as a copy of the source, so pixels left of column 10 or above row 3
    // compare equal only if the call leaves them alone.
    applyContrastCurve (part, source, 0.0f, 0.5f, &rect);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
        {
            if (x < 10 || y < 3)
            {
                EXPECT_EQ (pixelAt (part, x, y), pixelAt (source, x, y)) << x << ", " << y;
            }
        }
    EXPECT_NE (pixelAt (part, 12, 4), pixelAt (source, 12, 4));
    SxImageRgbaBytes small (2, 2);
    applyOffsetContrastCurve (small, source, 0.3f, 0.3f);
    SxImageAlphaByte smallMask (1, 3);
    applyContrastCurve (smallMask, grey, 0.3f, 0.3f);
}

TEST (ContrastCurves, FloatForm)
{
    struct Case
    {
        float v, b, c, expected;
    };
    const Case cases[] = {
        { 0.25f, 0.0f, 0.5f, 0.125f },              // low, x 0.5, exponent 2
        { 0.75f, 0.0f, 0.5f, 0.875f },              // high side mirrors it
        { 0.25f, 0.0f, 1.0f, 0.5f * std::pow (0.5f, 127.0f) }, // exponent 127
        { 0.3f, 0.0f, 0.0f, 0.3f },
        { 0.4f, -0.5f, 0.0f, 0.2f },
        { 0.4f, 0.5f, 0.0f, 0.7f },
        { 0.25f, 0.0f, -0.5f, 0.5f * std::sqrt (0.5f) },
    };
    // With this tolerance the exponent 127 case effectively expects 0.
    for (const Case& c : cases)
        EXPECT_NEAR (applyBrightnessContrast (c.v, c.b, c.c), c.expected, 1e-6f) << c.v << " " << c.b << " " << c.c;
}

TEST (ContrastCurves, CachedPixelAndValueForms)
{
    // The curve applies even at contrast 0 (the exponent-1 tables truncate).
    const SxByteTable lower = makeLowerContrastCurve (1.0), upper = makeUpperContrastCurve (1.0);
    const SxByteTable bright = makeScaleBrightnessTable (0.2f);
    for (int v = 0; v < 256; ++v)
    {
        uint8_t value = (uint8_t) v;
        valueBrightnessContrast (value, 0.0f, 0.0f);
        EXPECT_EQ (value, v >= 128 ? upper[(size_t) v] : lower[(size_t) v]) << v;

        SxPixel p (9, (uint8_t) v, (uint8_t) v, (uint8_t) (255 - v));
        pixelBrightnessContrast (p, 0.2f, 0.0f);
        // The half is chosen by the brightened value, not the input: 100 at brightness 0.2 becomes
        // about 131 and so uses the upper table.
        const int e = bright[(size_t) v];
        EXPECT_EQ (p.r, e >= 128 ? upper[(size_t) e] : lower[(size_t) e]) << v;
        EXPECT_EQ (p.a, 9);
    }

    // Two threads with different settings each get their own results.
    auto run = [] (float b, float c)
    {
        int sum = 0;
        for (int i = 0; i < 2000; ++i)
        {
            uint8_t v = (uint8_t) (i % 256);
            valueBrightnessContrast (v, b, c);
            // The pixel is built from the already adjusted value, so both forms feed the sum.
            SxPixel p (255, v, v, v);
            pixelBrightnessContrast (p, b, c);
            sum += v + p.g;
        }
        return sum;
    };
    // The reference sums are computed one after the other before any thread starts, so the
    // threaded runs have undisturbed results to match.
    const int expectedA = run (0.1f, 0.4f), expectedB = run (-0.3f, -0.2f);
    int gotA = 0, gotB = 0;
    std::thread ta ([&] { gotA = run (0.1f, 0.4f); });
    std::thread tb ([&] { gotB = run (-0.3f, -0.2f); });
    ta.join();
    tb.join();
    EXPECT_EQ (gotA, expectedA);
    EXPECT_EQ (gotB, expectedB);
}

TEST (ContrastCurves, OddSizesAndWildSettings)
{
    for (const OddSize s : kOddSizes)
    {
        const SxImageRgbaBytes source = makeNoise (s.width, s.height, 12);
        const SxFloatRect rect (-1.0f, 0.5f, (float) s.width + 3.0f, (float) s.height + 0.5f);
        // Width and height are swapped, so for sizes that are not square the destination is
        // smaller than the source one way and larger the other.
        SxImageRgbaBytes dest (s.height, s.width);
        applyContrastCurve (dest, source, 0.4f, 0.7f, &rect);
        applyOffsetContrastCurve (dest, source, -3.0f, NAN, &rect);
        SxImageAlphaByte mask = makeNoiseMask (s.width, s.height, 2);
        applyContrastCurve (mask, mask, NAN, -0.3f);
    }
    // Contrast 1 and beyond in the cached forms: infinite and negative
    // exponents clamp instead of wrapping.
    uint8_t v = 200;
    valueBrightnessContrast (v, 0.0f, 1.0f);
    EXPECT_EQ (v, 255);
    v = 50;
    valueBrightnessContrast (v, 0.0f, 1.0f);
    EXPECT_EQ (v, 0);
    SxPixel p (1, 10, 128, 250);
    pixelBrightnessContrast (p, NAN, 3.0f);
    // The midpoint stays put whatever the exponent: 0.5 doubles to 1, a power of 1 is 1, and
    // halving returns 0.5.
    EXPECT_EQ (applyBrightnessContrast (0.5f, 0.0f, 1.0f), 0.5f);
}
