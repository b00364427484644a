#include "filters/hue/SxHueSaturation.h"

#include "core/images/SxImageRgbaBytes.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumetra::filtertest;

namespace
{
int hueOf (SxPixel p)
{
    int h = p.r, s = p.g, l = p.b;
    rgbToHslInt (h, s, l);
    return h;
}

int saturationOf (SxPixel p)
{
    int h = p.r, s = p.g, l = p.b;
    rgbToHslInt (h, s, l);
    return s;
}
} // namespace

TEST (HueRanges, IntegerHslHelpers)
{
    struct Case
    {
        int r, g, b, h, s, l;
    };
    const Case cases[] = {
        { 255, 0, 0, 0, 255, 128 },      // (255 + 0) / 2 = 127.5 rounds up
        { 0, 255, 0, 85, 255, 128 },
        { 0, 0, 255, 170, 255, 128 },
        { 100, 100, 100, 0, 0, 100 },    // grey: no hue, no saturation
        { 255, 0, 10, 253, 255, 128 },   // (0 - 10) / 255 x 42.5 + 255 = 253.3
        { 200, 150, 100, 21, 121, 150 }, // 42.5 x 50 / 100 = 21.25; 255 x 100 / 211 = 120.9
    };
    for (const Case& c : cases)
    {
        int r = c.r, g = c.g, b = c.b;
        rgbToHslInt (r, g, b);
        EXPECT_EQ (r, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (g, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (b, c.l) << c.r << "," << c.g << "," << c.b;
    }
    // ramps on the 0..255 circle and in degrees, with one wrap step
    EXPECT_EQ (hslValueInt (0.0, 1.0, 0.0), 0);
    EXPECT_EQ (hslValueInt (0.0, 1.0, 21.25), 128);
    EXPECT_EQ (hslValueInt (0.0, 1.0, 100.0), 255);
    EXPECT_EQ (hslValueInt (0.0, 1.0, 300.0), 255); // 45 after the wrap
    EXPECT_EQ (hslValueInt (0.0, 1.0, -10.0), 0);   // 245
    EXPECT_EQ (hslValueInt (0.2, 1.0, 200.0), 51);
    EXPECT_EQ (hlsComponent (0.0, 1.0, 30.0), 128);
    EXPECT_EQ (hlsComponent (0.0, 1.0, 90.0), 255);
    EXPECT_EQ (hlsComponent (0.0, 1.0, 210.0), 128);
    EXPECT_EQ (hlsComponent (0.0, 1.0, 400.0), 170); // 40 after the wrap
}

TEST (HueRanges, ZeroSettingsKeepEveryPixel)
{
    const SxImageRgbaBytes source = makeNoise (16, 16, 4);
    SxHueSaturation record;
    record.reset();
    SxImageRgbaBytes out (16, 16);
    record.applyToImage (source, out);
    // the integer hue, saturation and lightness round each way: at most 4
    for (int64_t i = 0; i < source.getPixelCount(); ++i)
    {
        const SxPixel a = source.data[i], b = out.data[i];
        EXPECT_EQ (a.a, b.a);
        EXPECT_LE (std::abs (a.r - b.r), 4) << i;
        EXPECT_LE (std::abs (a.g - b.g), 4) << i;
        EXPECT_LE (std::abs (a.b - b.b), 4) << i;
    }
    // in place gives the same bytes
    SxImageRgbaBytes inPlace (source);
    record.applyToImage (inPlace, inPlace);
    EXPECT_TRUE (picturesEqual (inPlace, out));
}

TEST (HueRanges, TransferTables)
{
    SxHueSaturation record;
    record.hue[0] = -10.0; // trunc(-7.08) = -7
    record.hue[3] = 45.0;  // greens: 38 - 7 = 31 more
    record.lightness[0] = 50.0;  // a = 63
    record.saturation[2] = -50.0; // yellows: c = -127
    record.computeTransfers();
    EXPECT_EQ (record.hueTransfer[0][0], 248); // red wraps to the top of the circle
    EXPECT_EQ (record.hueTransfer[0][100], 93);
    EXPECT_EQ (record.hueTransfer[2][0], 24);
    EXPECT_EQ (record.hueTransfer[2][250], 19); // 250 + 24 - 255
    EXPECT_EQ (record.lightnessTransfer[0][0], 63);
    EXPECT_EQ (record.lightnessTransfer[0][255], 255);
    EXPECT_EQ (record.lightnessTransfer[0][100], 100 + 155 * 63 / 255);
    EXPECT_EQ (record.saturationTransfer[0][200], 200);
    EXPECT_EQ (record.saturationTransfer[1][200], 200 * 128 / 255);

    // a pure red under a master shift of -10 degrees leans to magenta
    SxHueSaturation shift;
    shift.hue[0] = -10.0;
    shift.computeTransfers();
    SxPixel red (7, 255, 0, 0);
    shift.applyToPixel (red);
    EXPECT_EQ (red.a, 7);
    EXPECT_EQ (hueOf (red), 248);
    EXPECT_GT (red.b, 0);
    EXPECT_LE (red.g, 1); // m1 = 128 / 127.5 - 1

    // shifts beyond a whole turn stay on the circle: no read past a table
    SxHueSaturation far;
    far.hue[0] = 1.0e6;
    far.hue[1] = -3.0e9;
    far.lightness[0] = 1.0e9;
    far.saturation[4] = -1.0e9;
    far.computeTransfers();
    for (int k = 0; k < 6; ++k)
        for (int v = 0; v < 256; ++v)
        {
            EXPECT_GE (far.hueTransfer[k][v], 0);
            EXPECT_LE (far.hueTransfer[k][v], 255);
        }
}

TEST (HueRanges, OverlapDecidesTheMix)
{
    // hue 20 lies just below the reds/yellows border 21
    const SxPixel orange (255, 255, 120, 0);
    ASSERT_EQ (hueOf (orange), 20);
    SxHueSaturation plain;
    plain.computeTransfers();
    SxPixel untouched = orange;
    plain.applyToPixel (untouched);
    for (const double overlap : { 0.0, 4.0 }) // o = 0 and 0.84: no mixing below 1
    {
        SxHueSaturation record;
        record.saturation[2] = -100.0;
        record.overlap = overlap;
        record.computeTransfers();
        SxPixel p = orange;
        record.applyToPixel (p);
        EXPECT_EQ (p, untouched) << overlap;
    }
    // o = 21: ws = (20 - 21 + 21) / 42 = 0.476 of the yellows' -100
    SxHueSaturation mixed;
    mixed.saturation[2] = -100.0;
    mixed.overlap = 100.0;
    mixed.computeTransfers();
    SxPixel p = orange;
    mixed.applyToPixel (p);
    EXPECT_GE (saturationOf (p), 120);
    EXPECT_LE (saturationOf (p), 140);
    // hues at the top of the circle belong to the reds
    SxHueSaturation reds;
    reds.saturation[1] = -100.0;
    reds.computeTransfers();
    SxPixel magentaRed (255, 255, 0, 10); // hue 253
    reds.applyToPixel (magentaRed);
    EXPECT_EQ (magentaRed.r, magentaRed.g);
    EXPECT_EQ (magentaRed.g, magentaRed.b);
}

TEST (HueRanges, SaturateImageAndCachedPixel)
{
    const SxImageRgbaBytes source = makeNoise (9, 7, 15);
    SxImageRgbaBytes grey (9, 7);
    saturateImage (source, grey, -1.0);
    for (int64_t i = 0; i < source.getPixelCount(); ++i)
    {
        const SxPixel s = source.data[i], g = grey.data[i];
        const int l = (std::max ({ s.r, s.g, s.b }) + std::min ({ s.r, s.g, s.b }) + 1) / 2;
        EXPECT_EQ (g, SxPixel (s.a, (uint8_t) l, (uint8_t) l, (uint8_t) l)) << i;
    }
    // the cached pixel form matches the picture form, also when the amount
    // changes back and forth
    for (const double amount : { 0.5, -0.3, 0.5, 0.5, 1.0 })
    {
        SxImageRgbaBytes picture (9, 7);
        saturateImage (source, picture, amount);
        for (int64_t i = 0; i < source.getPixelCount(); ++i)
        {
            SxPixel p = source.data[i];
            saturatePixelCached (p, amount);
            ASSERT_EQ (p, picture.data[i]) << amount << " " << i;
        }
    }
    // a smaller destination is written only where it reaches
    SxImageRgbaBytes small (3, 2);
    saturateImage (source, small, 0.2);
    SxImageRgbaBytes big (9, 7);
    saturateImage (source, big, 0.2);
    EXPECT_EQ (pixelAt (small, 2, 1), pixelAt (big, 2, 1));
}
