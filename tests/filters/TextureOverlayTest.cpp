#include "filters/texture/SxTextureOverlays.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (FiberCurve, TableValues)
{
    struct Case { int i, v; };
    for (const Case c : { Case { 0, 0 }, Case { 1, 9 }, Case { 19, 183 }, Case { 20, 193 }, Case { 21, 190 },
                          Case { 49, 130 }, Case { 50, 128 }, Case { 255, 128 } })
        EXPECT_EQ (fiberCurveValue (c.i), c.v) << c.i;

    SxImageAlphaByte mask (3, 1);
    mask.data[0] = 20;
    mask.data[1] = 1;
    mask.data[2] = 200;
    fiberCurve (mask);
    EXPECT_EQ (byteAt (mask, 0, 0), 193);
    EXPECT_EQ (byteAt (mask, 1, 0), 9);
    EXPECT_EQ (byteAt (mask, 2, 0), 128);
}

// The test pack has no fibre texture: the curve and the strength still apply.
TEST (FiberTexture, MissingTextureSkipsOnlyTheTextureStep)
{
    SxImageAlphaByte mask (3, 1);
    mask.data[0] = 20;
    mask.data[1] = 60;
    mask.data[2] = 30;
    applyFiberTexture (mask, "No_Such_Group", 2.0f);
    EXPECT_EQ (byteAt (mask, 0, 0), 255); // 193 x 2, limited
    EXPECT_EQ (byteAt (mask, 1, 0), 255);
    EXPECT_EQ (byteAt (mask, 2, 0), 255);

    SxImageAlphaByte same (1, 1);
    same.data[0] = 10;
    applyFiberTexture (same, "No_Such_Group", 1.0f);
    EXPECT_EQ (byteAt (same, 0, 0), 96);
}

TEST (Displace, ZeroTextureKeepsFullTextureMovesDown)
{
    const SxImageRgbaBytes src = makeNoise (7, 9, 21);
    SxImageRgbaBytes dst (7, 9);
    displaceByTexture (src, dst, makeFlatMask (4, 4, 0), 1.0f, 5.0f);
    EXPECT_TRUE (picturesEqual (dst, src));

    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), 0.5f, 3.7f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ (pixelAt (dst, x, y), y < 3 ? pixelAt (src, x, y) : pixelAt (src, x, y - 3)) << x << " " << y;

    // A texture scaled to nothing leaves the copy.
    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), 0.0f, 3.0f);
    EXPECT_TRUE (picturesEqual (dst, src));
    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), -2.0f, 3.0f);
    EXPECT_TRUE (picturesEqual (dst, src));
}

TEST (CanvasTexture, MissingTextureLeavesACopy)
{
    const SxImageRgbaBytes src = makeNoise (6, 5, 2);
    SxImageRgbaBytes dst (6, 5);
    applyCanvasTexture (src, dst, 4.0f);
    EXPECT_TRUE (picturesEqual (dst, src));
}

TEST (MaskedMultiply, CoverageChoosesBetweenProductAndOriginal)
{
    SxImageRgbaBytes image = makeFlat (2, 1, SxPixel (77, 200, 100, 0));
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = 0;
    mask.data[1] = 255;
    multiplyColourMasked (image, mask, SxPixel::makeWord (255, 128, 255, 10));
    EXPECT_EQ (image.data[0], SxPixel (77, 200, 100, 0));
    // Product (100, 99, 0); coverage 254 leaves a 1/255 pull back.
    EXPECT_EQ (image.data[1], SxPixel (77, 100, 99, 0));
}

TEST (FourWayBlend, MaskEndsPickTheChainEnds)
{
    const SxImageRgbaBytes a = makeFlat (3, 1, SxPixel (255, 250, 0, 0));
    const SxImageRgbaBytes b = makeFlat (3, 1, SxPixel (255, 0, 250, 0));
    const SxImageRgbaBytes c = makeFlat (3, 1, SxPixel (255, 0, 0, 250));
    SxImageRgbaBytes t = makeFlat (3, 1, SxPixel (255, 9, 9, 9));
    SxImageAlphaByte mask (3, 1);
    mask.data[0] = 0;
    mask.data[1] = 255;
    mask.data[2] = 96; // c with b over it at (0.376 - 0.25) x 4 = 0.506
    blendFourByMask (t, a, b, c, mask);
    EXPECT_EQ (t.data[0], SxPixel (255, 9, 9, 9));
    EXPECT_EQ (t.data[1], SxPixel (255, 250, 0, 0));
    EXPECT_EQ (t.data[2].r, 0);
    EXPECT_NEAR (t.data[2].g, 126, 1);
    EXPECT_NEAR (t.data[2].b, 123, 1);
}

TEST (EmbossLight, RecordValues)
{
    SxEmbossLight light;
    embossLightSetup (light, 45.0f, 45.0f, 10.0f);
    EXPECT_EQ (light.lx, 127);
    EXPECT_EQ (light.ly, 127);
    EXPECT_EQ (light.lz, 180);
    EXPECT_EQ (light.nz2, 153 * 153);
    EXPECT_EQ (light.nzLz, 153 * 180);
    EXPECT_NEAR (light.sinElevation, 0.70710678f, 1e-6f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (light.table[i], i);

    embossLightSetup (light, 0.0f, 90.0f, 0.0f); // depth below 1 counts as 1
    EXPECT_EQ (light.lx, 0);
    EXPECT_EQ (light.lz, 255);
    EXPECT_EQ (light.nz2, 1530 * 1530);
}

TEST (RowToGray, PixelFormsAndTable)
{
    uint8_t reversed[256];
    for (int i = 0; i < 256; ++i)
        reversed[i] = (uint8_t) (255 - i);

    uint8_t rgb[] = { 255, 255, 255, 0, 0, 10 };
    rowToGray (rgb, 2, 3, false, reversed);
    EXPECT_EQ (rgb[0], 0);   // table entry 255
    EXPECT_EQ (rgb[1], 254); // trunc(0.722 + 0.5) = 1

    uint8_t rgba[] = { 100, 100, 100, 128 };
    rowToGray (rgba, 1, 4, true, reversed);
    EXPECT_EQ (rgba[0], 255 - 50);

    uint8_t greyAlpha[] = { 200, 128, 40, 255 };
    rowToGray (greyAlpha, 2, 2, true, reversed);
    EXPECT_EQ (greyAlpha[0], 255 - 100);
    EXPECT_EQ (greyAlpha[1], 255 - 40);

    uint8_t grey[] = { 77, 3 };
    rowToGray (grey, 2, 1, true, reversed);
    EXPECT_EQ (grey[0], 255 - 77);
    EXPECT_EQ (grey[1], 255 - 3);
}
