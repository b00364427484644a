/*
 * Checks the texture overlay, emboss, grey-row, glow and grading filters against exact bytes
 * worked out by hand, or against the same result reached another way. Flat pictures and one-row
 * masks give results that can be computed on paper, while seeded noise serves where a whole
 * picture must come out equal, or must change. Some filters write into a separate destination and
 * others change their input, so copies of the source are kept for comparison. The resource pack
 * setting is shared by the whole program, so the test that redirects it also resets it before
 * going on to look for the real pack.
 */
#include "filters/texture/SxTextureOverlays.h"

#include "filters/adjust/SxContrastCurves.h"
#include "filters/adjust/SxToneAdjust.h"

#include "core/content/SxResourcePack.h"
#include "tests/filters/FilterTestPictures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (FiberCurve, TableValues)
{
    // The curve climbs to its peak at 20, falls back to 128 at 50 and stays there. The entries sit
    // on both sides of each bend: the climb fits 193 / 20 = 9.65 per step, truncated, so 1 gives 9
    // and 19 gives 183.
    struct Case { int i, v; };
    for (const Case c : { Case { 0, 0 }, Case { 1, 9 }, Case { 19, 183 }, Case { 20, 193 }, Case { 21, 190 },
                          Case { 49, 130 }, Case { 50, 128 }, Case { 255, 128 } })
        EXPECT_EQ (fiberCurveValue (c.i), c.v) << c.i;

    SxImageAlphaByte mask (3, 1);
    mask.data[0] = 20;
    mask.data[1] = 1;
    mask.data[2] = 200;
    fiberCurve (mask);
    // The mask form works in place and must agree with the single-value function above.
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
    // 60 lies on the flat part of the curve, so 128 x 2 = 256 is just one over the limit; a
    // wrapped byte would show as 0.
    EXPECT_EQ (byteAt (mask, 1, 0), 255);
    EXPECT_EQ (byteAt (mask, 2, 0), 255);

    SxImageAlphaByte same (1, 1);
    same.data[0] = 10;
    applyFiberTexture (same, "No_Such_Group", 1.0f);
    // Strength 1 shows the bare curve: 10 x 9.65 = 96.5, truncated to 96.
    EXPECT_EQ (byteAt (same, 0, 0), 96);
}

TEST (Displace, ZeroTextureKeepsFullTextureMovesDown)
{
    const SxImageRgbaBytes src = makeNoise (7, 9, 21);
    SxImageRgbaBytes dst (7, 9);
    // A zero texture must cancel even a large amount, here 5.
    displaceByTexture (src, dst, makeFlatMask (4, 4, 0), 1.0f, 5.0f);
    EXPECT_TRUE (picturesEqual (dst, src));

    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), 0.5f, 3.7f);
    // Full texture moves by the amount truncated to whole rows, 3.7 to 3, so row 5 shows source
    // row 2. Rows 0 to 2 would read above the picture and keep their own pixels instead. The
    // texture is smaller than the picture, yet it has to act on all of it.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ (pixelAt (dst, x, y), y < 3 ? pixelAt (src, x, y) : pixelAt (src, x, y - 3)) << x << " " << y;

    // A texture scaled to nothing leaves the copy.
    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), 0.0f, 3.0f);
    // The destination still holds the shifted picture from the call before, so equality here
    // proves that the copy is really written and not just left alone.
    EXPECT_TRUE (picturesEqual (dst, src));
    displaceByTexture (src, dst, makeFlatMask (4, 4, 255), -2.0f, 3.0f);
    EXPECT_TRUE (picturesEqual (dst, src));
}

// Without a pack the canvas effect leaves a copy; with the program's pack
// (beside the tests) its canvas moves and smooths the picture, the same on
// every call.
TEST (CanvasTexture, MissingTextureLeavesACopyTheProgramsPackTextures)
{
    // Noise is needed because moving or smoothing a flat picture would change nothing.
    const SxImageRgbaBytes src = makeNoise (24, 20, 2);
    {
        lumetra::test::TemporaryFolder temp;
        // The folder is new and empty, so this names a pack file that does not exist.
        setResourcePackFile (temp.getChildFile ("none.bin"));
        SxImageRgbaBytes dst (24, 20);
        applyCanvasTexture (src, dst, 4.0f);
        EXPECT_TRUE (picturesEqual (dst, src));
        // Clears the redirected path while the folder still exists; otherwise the lookup below
        // would go on searching the missing file.
        setResourcePackFile ({});
    }

    // The rest of the test, fibre checks included, needs the real textures. The checks above have
    // already run by this point.
    if (loadPackGrayImage ("Oil_Effect_General", "Canvas") == nullptr)
        GTEST_SKIP() << "the program's pack is not beside the tests";
    SxImageRgbaBytes a (24, 20), b (24, 20);
    applyCanvasTexture (src, a, 4.0f);
    applyCanvasTexture (src, b, 4.0f);
    EXPECT_FALSE (picturesEqual (a, src));
    EXPECT_TRUE (picturesEqual (a, b));

    // The fibre texture darkens bytes the curve leaves below 128 and keeps
    // those above 128 above it (lifting them where it is bright).
    SxImageAlphaByte curveOnly (24, 20), fibres (24, 20);
    // Inputs 0 to 49 put curve values on both sides of 128, for example 1 gives 9 and 49 gives
    // 130, so both branches of the loop below are reached.
    for (int i = 0; i < 24 * 20; ++i)
        curveOnly.data[i] = fibres.data[i] = (uint8_t) (i % 50);
    // A missing group leaves the curve alone at strength 1, which makes this the baseline for the
    // textured mask.
    applyFiberTexture (curveOnly, "No_Such_Group", 1.0f);
    applyFiberTexture (fibres, "Oil_Effect_General", 1.0f);
    EXPECT_FALSE (picturesEqual (fibres, curveOnly));
    for (int i = 0; i < 24 * 20; ++i)
    {
        if (curveOnly.data[i] < 128)
            EXPECT_LE (fibres.data[i], curveOnly.data[i]) << i;
        else
            EXPECT_GE (fibres.data[i], 128) << i;
    }
}

TEST (MaskedMultiply, CoverageChoosesBetweenProductAndOriginal)
{
    SxImageRgbaBytes image = makeFlat (2, 1, SxPixel (77, 200, 100, 0));
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = 0;
    mask.data[1] = 255;
    multiplyColourMasked (image, mask, SxPixel::makeWord (255, 128, 255, 10));
    // Red is 200 x 128 / 256 = 100 and green 100 x 255 / 256, truncated to 99. The pull back gives
    // red (100 x 254 + 200) / 255 = 100.4, too little to change the byte. Alpha stays 77.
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
    // The result replaces t, which is also the picture shown where the mask is 0. The chain runs
    // from t through c and b to a, the reverse of the argument order.
    blendFourByMask (t, a, b, c, mask);
    EXPECT_EQ (t.data[0], SxPixel (255, 9, 9, 9));
    EXPECT_EQ (t.data[1], SxPixel (255, 250, 0, 0));
    // Red is 0 in both b and c, so any red here would mean that t or a had leaked into this
    // quarter of the mask range.
    EXPECT_EQ (t.data[2].r, 0);
    // 250 x 0.506 = 126.5 from b, and 250 x 0.494 = 123.5 from c; the tolerance of 1 leaves the
    // rounding open.
    EXPECT_NEAR (t.data[2].g, 126, 1);
    EXPECT_NEAR (t.data[2].b, 123, 1);
}

TEST (EmbossLight, RecordValues)
{
    SxEmbossLight light;
    embossLightSetup (light, 45.0f, 45.0f, 10.0f);
    // Light components are scaled to 255 and truncated: cos 45 x cos 45 x 255 = 127.5 gives 127,
    // and sin 45 x 255 = 180.3 gives 180.
    EXPECT_EQ (light.lx, 127);
    EXPECT_EQ (light.ly, 127);
    EXPECT_EQ (light.lz, 180);
    // The surface normal's height is 1530 / depth, so depth 10 gives 153; a deeper relief means a
    // smaller height.
    EXPECT_EQ (light.nz2, 153 * 153);
    EXPECT_EQ (light.nzLz, 153 * 180);
    EXPECT_NEAR (light.sinElevation, 0.70710678f, 1e-6f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (light.table[i], i);

    embossLightSetup (light, 0.0f, 90.0f, 0.0f); // depth below 1 counts as 1
    EXPECT_EQ (light.lx, 0);
    EXPECT_EQ (light.lz, 255);
    // Depth 0 would divide by zero; held to 1 it gives the full 1530.
    EXPECT_EQ (light.nz2, 1530 * 1530);
}

TEST (RowToGray, PixelFormsAndTable)
{
    // A reversed table makes a skipped lookup visible, since grey and table entry differ for all
    // 256 values.
    uint8_t reversed[256];
    for (int i = 0; i < 256; ++i)
        reversed[i] = (uint8_t) (255 - i);

    uint8_t rgb[] = { 255, 255, 255, 0, 0, 10 };
    rowToGray (rgb, 2, 3, false, reversed);
    EXPECT_EQ (rgb[0], 0);   // table entry 255
    EXPECT_EQ (rgb[1], 254); // trunc(0.722 + 0.5) = 1

    uint8_t rgba[] = { 100, 100, 100, 128 };
    rowToGray (rgba, 1, 4, true, reversed);
    // Alpha weights the grey before the lookup: 100 x 128 / 255 = 50.
    EXPECT_EQ (rgba[0], 255 - 50);

    uint8_t greyAlpha[] = { 200, 128, 40, 255 };
    rowToGray (greyAlpha, 2, 2, true, reversed);
    EXPECT_EQ (greyAlpha[0], 255 - 100);
    // Results are packed one byte per pixel at the start of the row, so the second pixel's grey
    // lands where the first pixel's alpha was.
    EXPECT_EQ (greyAlpha[1], 255 - 40);

    uint8_t grey[] = { 77, 3 };
    // A one-byte pixel has no alpha to read, so the alpha flag must make no difference here.
    rowToGray (grey, 2, 1, true, reversed);
    EXPECT_EQ (grey[0], 255 - 77);
    EXPECT_EQ (grey[1], 255 - 3);
}

// Flat pictures blur to themselves, so the glow reduces to the overlay of the
// brightened picture with itself, mixed back by 1 - glow.
TEST (SoftGlowTint, FlatPictureValues)
{
    // The call below takes glow before brightness, the other way round from these fields. Full
    // glow darkens below mid-grey (100 to 50) and lifts above it (145 to 157); glow 0.5 lands
    // halfway between 145 and 157, at 151.
    struct Case { float brightness, glow; int expected; };
    for (const Case c : { Case { 0.0f, 1.0f, 50 }, Case { 0.0f, 0.0f, 100 }, Case { 1.0f, 1.0f, 157 },
                          Case { 1.0f, 0.5f, 151 }, Case { 1.0f, 0.0f, 145 } })
    {
        SxImageRgbaBytes image = makeFlat (5, 4, SxPixel (255, 100, 100, 100));
        softGlowTint (image, SxPixel::makeWord (255, 255, 0, 0), 0.0f, 2.0f, c.glow, c.brightness);
        const auto v = (uint8_t) c.expected;
        EXPECT_TRUE (picturesEqual (image, makeFlat (5, 4, SxPixel (255, v, v, v))))
            << c.brightness << " " << c.glow;
    }
}

TEST (SoftGlowTint, NoGlowKeepsTheAdjustedPictureAndFullGlowSpreads)
{
    const SxImageRgbaBytes source = makeNoise (9, 7, 5);
    SxImageRgbaBytes image (source);
    softGlowTint (image, SxPixel::makeWord (255, 0, 0, 255), 0.0f, 2.0f, 0.0f, 0.6f);
    SxImageRgbaBytes adjusted (source);
    // With glow 0 just the brightness step remains, which is a contrast curve with 0.6 x 0.25 =
    // 0.15 and 0.6 x 0.45 = 0.27.
    applyContrastCurve (adjusted, adjusted, 0.6f * 0.25f, 0.6f * 0.45f);
    EXPECT_TRUE (picturesEqual (image, adjusted));

    // One bright pixel in a mid-grey field: the blur carries it to its
    // neighbours, while the field far from it stays 128.
    SxImageRgbaBytes spot = makeFlat (9, 9, SxPixel (255, 128, 128, 128));
    spot.data[4 * 9 + 4] = SxPixel (255, 255, 255, 255);
    softGlowTint (spot, 0, 0.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ (pixelAt (spot, 0, 0), SxPixel (255, 128, 128, 128));
    // One neighbour beside the spot and one below it, so a blur that ran in a single direction
    // would fail.
    EXPECT_GT (pixelAt (spot, 5, 4).r, 128);
    EXPECT_GT (pixelAt (spot, 4, 5).g, 128);
}

TEST (ColourGrade, NeutralGradesCopyTheSource)
{
    // Each row reaches a neutral grade by another route. In the third, 3 x 0.3 = 0.9 truncates to
    // a tint alpha of 0; in the last, a negative strength has to count as none.
    struct Case { const char* name; float brightness, contrast; uint32_t tint; float tintStrength; float hue; };
    for (const Case c : { Case { "all zero", 0.0f, 0.0f, SxPixel::makeWord (0, 255, 0, 0), 1.0f, 0.0f },
                          Case { "opaque tint at strength 0", 0.0f, 0.0f, SxPixel::makeWord (255, 0, 255, 0), 0.0f,
                                 0.0f },
                          Case { "tint alpha truncated to 0", 0.0f, 0.0f, SxPixel::makeWord (3, 0, 255, 0), 0.3f,
                                 0.0f },
                          Case { "negative tint strength", 0.0f, 0.0f, SxPixel::makeWord (255, 0, 9, 0), -2.0f,
                                 0.0f } })
    {
        const SxImageRgbaBytes source = makeNoise (6, 5, 11);
        SxImageRgbaBytes dst (6, 5);
        colourGrade (dst, source, c.brightness, c.contrast, c.tint, c.tintStrength, c.hue);
        EXPECT_TRUE (picturesEqual (dst, source)) << c.name;

        SxImageRgbaBytes same (source);
        colourGrade (same, same, c.brightness, c.contrast, c.tint, c.tintStrength, c.hue);
        EXPECT_TRUE (picturesEqual (same, source)) << c.name << " in place";
    }
}

TEST (ColourGrade, BrightnessThenContrastValues)
{
    // Brightness 0.5 goes half the way to 255 (100 to 177), and -0.5 halves the value (201 to
    // 100). Positive contrast pushes values away from the middle (64 to 32, 200 to 231) and
    // negative contrast draws them in. In the combined case the other order would give 78 and then
    // 166, not 207.
    struct Case { float brightness, contrast; SxPixel in, expected; };
    for (const Case c : {
             Case { 0.5f, 0.0f, SxPixel (77, 100, 0, 255), SxPixel (77, 177, 127, 255) },
             Case { -0.5f, 0.0f, SxPixel (77, 201, 0, 255), SxPixel (77, 100, 0, 127) },
             Case { 0.0f, 0.5f, SxPixel (9, 100, 64, 200), SxPixel (9, 78, 32, 231) },
             Case { 0.0f, -0.5f, SxPixel (9, 0, 64, 200), SxPixel (9, 0, 90, 171) },
             // brightness first (100 -> 177), then contrast (177 -> 207)
             Case { 0.5f, 0.5f, SxPixel (255, 100, 100, 100), SxPixel (255, 207, 207, 207) },
         })
    {
        const SxImageRgbaBytes source = makeFlat (2, 2, c.in);
        SxImageRgbaBytes dst (2, 2);
        colourGrade (dst, source, c.brightness, c.contrast, 0, 0.0f, 0.0f);
        EXPECT_TRUE (picturesEqual (dst, makeFlat (2, 2, c.expected))) << c.brightness << " " << c.contrast;
    }

    // Contrast 1 is held to 0.99.
    const SxImageRgbaBytes source = makeNoise (7, 3, 4);
    SxImageRgbaBytes one (7, 3), almost (7, 3);
    colourGrade (one, source, 0.0f, 1.0f, 0, 0.0f, 0.0f);
    colourGrade (almost, source, 0.0f, 0.99f, 0, 0.0f, 0.0f);
    EXPECT_TRUE (picturesEqual (one, almost));
}

TEST (ColourGrade, HueShiftTruncatesTheShiftItself)
{
    // The grade times 100, truncated toward zero, is the shift in hue steps, so -0.857 gives -85
    // and matches -0.85. A full circle is 255 steps, which makes 85 a third of it.
    const SxImageRgbaBytes source = makeNoise (8, 4, 31);
    struct Case { float grade, equivalent; };
    // -0.005 shifts by trunc(-0.5) = 0: only the round trip through HSL.
    for (const Case c : { Case { 0.85f, 0.85f }, Case { -0.857f, -0.85f }, Case { -0.005f, 0.0f } })
    {
        SxImageRgbaBytes graded (8, 4);
        colourGrade (graded, source, 0.0f, 0.0f, 0, 0.0f, c.grade);
        SxImageRgbaBytes shifted (source);
        shiftHue (shifted, shifted, c.equivalent);
        EXPECT_TRUE (picturesEqual (graded, shifted)) << c.grade;
    }

    // Pure red moved by a third of the circle becomes green.
    SxImageRgbaBytes red = makeFlat (1, 1, SxPixel (40, 255, 0, 0));
    colourGrade (red, red, 0.0f, 0.0f, 0, 0.0f, 0.85f);
    EXPECT_EQ (red.data[0].a, 40);
    EXPECT_EQ (red.data[0].r, 0);
    // The trip through HSL may lose one level, so 254 is accepted.
    EXPECT_GE (red.data[0].g, 254);
    EXPECT_EQ (red.data[0].b, 0);
}

TEST (ColourGrade, TintAlphaIsTruncatedAndMakesThePixelOpaque)
{
    const SxImageRgbaBytes source = makeNoise (5, 5, 8);
    const uint32_t colour = SxPixel::makeWord (200, 255, 30, 128);
    struct Case { float strength; int alpha; };
    // The tint's alpha of 200 is multiplied by the strength: 200 x 0.498 = 99.6 truncates to 99.
    // At strength 3 the product 600 is limited to 255; limiting the strength to 1 instead would
    // give 200 and fail.
    for (const Case c : { Case { 0.5f, 100 }, Case { 0.498f, 99 }, Case { 3.0f, 255 } })
    {
        SxImageRgbaBytes graded (5, 5);
        colourGrade (graded, source, 0.0f, 0.0f, colour, c.strength, 0.0f);
        SxImageRgbaBytes expected (source);
        for (int64_t i = 0; i < expected.getPixelCount(); ++i)
            tintLut (expected.data[i], (colour & ~0xffu) | (uint32_t) c.alpha);
        // The expected picture tints each pixel directly with the scaled alpha put into the
        // colour's low byte.
        EXPECT_TRUE (picturesEqual (graded, expected)) << c.strength;
        EXPECT_EQ (graded.data[3].a, 255);
    }
}

TEST (ColourGrade, DestinationOutsideTheSourceIsGradedFromTransparentBlack)
{
    const SxImageRgbaBytes source = makeFlat (2, 2, SxPixel (255, 10, 10, 10));
    SxImageRgbaBytes dst = makeFlat (3, 2, SxPixel (1, 2, 3, 4));
    colourGrade (dst, source, 0.2f, 0.0f, 0, 0.0f, 0.0f);
    EXPECT_EQ (pixelAt (dst, 0, 0), SxPixel (255, 59, 59, 59));
    // The third column has no source pixel. Its old bytes (1, 2, 3, 4) must not show through:
    // black is brightened to 51 and alpha becomes 0.
    EXPECT_EQ (pixelAt (dst, 2, 1), SxPixel (0, 51, 51, 51)); // trunc(0.2 x 255)
}
