#include "filters/colour/SxColourSpaces.h"
#include "filters/masks/SxColourMasks.h"
#include "filters/masks/SxToneRangeMasks.h"

#include "core/images/SxImageRgbaFloat.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace lumetra::filtertest;

namespace
{
SxImageRgbaBytes greyPicture (const std::vector<int>& greys)
{
    SxImageRgbaBytes picture ((int) greys.size(), 1);
    for (size_t i = 0; i < greys.size(); ++i)
        picture.data[i] = SxPixel (255, (uint8_t) greys[i], (uint8_t) greys[i], (uint8_t) greys[i]);
    return picture;
}

// Everything full except the first `emptyColumns` columns: runs begin in
// column `emptyColumns` on every row and never end inside the mask.
SxImageAlphaByte fullFrom (int emptyColumns, int w, int h)
{
    SxImageAlphaByte mask = makeFlatMask (w, h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < emptyColumns; ++x)
            mask.data[y * w + x] = 0;
    return mask;
}
} // namespace

//==============================================================================
TEST (ToneRangeMasks, FeatheredBandValues)
{
    struct Case
    {
        int grey, mask;
    };
    const Case cases[] = { { 150, 255 }, { 125, 255 }, { 175, 255 }, { 200, 139 }, { 229, 4 }, { 230, 0 }, { 255, 0 },
                           { 71, 4 },    { 98, 129 },  { 70, 0 },    { 0, 0 } };

    std::vector<int> greys;
    for (const Case& c : cases)
        greys.push_back (c.grey);
    const SxImageRgbaBytes picture = greyPicture (greys);

    SxImageAlphaByte mask ((int) greys.size(), 1);
    toneRangeMask (picture, mask, 125, 175, 55);
    for (size_t i = 0; i < greys.size(); ++i)
        EXPECT_EQ (mask.data[i], cases[i].mask) << "grey " << cases[i].grey;

    // The grey level is the truncated mean of R, G, B.
    SxImageRgbaBytes mixed (1, 1);
    mixed.data[0] = SxPixel (255, 200, 201, 201); // 200.67 -> 200
    SxImageAlphaByte one (1, 1);
    toneRangeMask (mixed, one, 125, 175, 55);
    EXPECT_EQ (one.data[0], 139);
}

TEST (ToneRangeMasks, SoftTopHasAHardLowerEdge)
{
    const SxImageRgbaBytes picture = greyPicture ({ 99, 100, 149, 150, 160, 180, 40 });
    SxImageAlphaByte mask (7, 1);
    toneRangeMaskSoftTop (picture, mask, 100, 150, 20);
    const int expected[7] = { 0, 255, 255, 255, 127, 0, 0 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (mask.data[i], expected[i]) << i;

    // A band narrower than the feather reaches below low; a feather of 0
    // has no ramp and divides by nothing.
    toneRangeMaskSoftTop (greyPicture ({ 95 }), mask, 100, 105, 20);
    EXPECT_EQ (mask.data[0], 127);
    toneRangeMaskSoftTop (greyPicture ({ 95, 100, 105 }), mask, 100, 105, 0);
    EXPECT_EQ (mask.data[0], 0);
    EXPECT_EQ (mask.data[1], 255);
    EXPECT_EQ (mask.data[2], 0);
}

// Where the mask is 0 the composite's own alpha is 0 and dest becomes the
// base pixel; where the blend's alpha is 0 the dest colour comes through
// unchanged (laid over the base at the mask's strength).
TEST (ToneRangeMasks, DodgeBurnCompositesThroughTheMask)
{
    const SxImageRgbaBytes base = makeNoise (6, 5, 1, true);
    const SxImageRgbaBytes blend = makeNoise (6, 5, 2, true);
    const SxImageAlphaByte zero = makeFlatMask (6, 5, 0);
    const SxImageAlphaByte full = makeFlatMask (6, 5, 255);

    using Composite = void (*) (SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageAlphaByte&);
    const Composite composites[] = {
        blendDodgeBurnMasked, blendGreyDodgeBurnLightnessMasked, blendGreyBurnMasked, blendGreyDodgeMasked,
        [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, const SxImageAlphaByte& m) {
            d.blendGreyDodgeBurnMasked (a, b, m, 1.0f);
        }
    };

    int index = 0;
    for (Composite composite : composites)
    {
        SCOPED_TRACE (index++);

        SxImageRgbaBytes dest = makeNoise (6, 5, 3, true);
        composite (dest, base, blend, zero);
        EXPECT_TRUE (picturesEqual (dest, base));

        SxImageRgbaBytes clearBlend (blend);
        for (int i = 0; i < 30; ++i)
            clearBlend.data[i].a = 0;
        SxImageRgbaBytes opaqueDest = makeNoise (6, 5, 4, true);
        const SxImageRgbaBytes before (opaqueDest);
        composite (opaqueDest, base, clearBlend, full);
        EXPECT_TRUE (picturesEqual (opaqueDest, before));

        // dest may be the base itself.
        SxImageRgbaBytes inPlace (base);
        composite (inPlace, inPlace, blend, zero);
        EXPECT_TRUE (picturesEqual (inPlace, base));
    }

    // The opacity of the member form scales the composite's alpha like the mask.
    SxImageRgbaBytes noOpacity = makeNoise (6, 5, 3, true);
    noOpacity.blendGreyDodgeBurnMasked (base, blend, full, 0.0f);
    EXPECT_TRUE (picturesEqual (noOpacity, base));
}

TEST (ToneRangeMasks, MultiplyAndOverlayComposites)
{
    const SxImageRgbaBytes base = makeFlat (4, 4, SxPixel (255, 200, 100, 50));
    const SxImageRgbaBytes blend = makeFlat (4, 4, SxPixel (255, 128, 255, 0));
    const SxImageAlphaByte full = makeFlatMask (4, 4, 255);
    const SxImageAlphaByte zero = makeFlatMask (4, 4, 0);
    const SxImageRgbaBytes start = makeFlat (4, 4, SxPixel (255, 0, 0, 0));

    // A mask of 0 or an opacity of 0 leaves dest as it was.
    for (float opacity : { 0.0f, 1.0f })
    {
        SxImageRgbaBytes a (start), b (start);
        blendMultiplyMaskedRect (a, base, blend, opacity == 0.0f ? full : zero, opacity, nullptr);
        b.blendMultiplySquaredMasked (base, blend, opacity == 0.0f ? full : zero, opacity, nullptr);
        EXPECT_TRUE (picturesEqual (a, start));
        EXPECT_TRUE (picturesEqual (b, start));
    }

    // (A x B) >> 8 = (100, 99, 0), squared (39, 38, 0), pulled in by
    // k = 255 x 255 / 65535, inside the rectangle only.
    const SxFloatRect rect (1.0f, 1.0f, 2.0f, 2.0f);
    SxImageRgbaBytes plain (start), squared (start);
    blendMultiplyMaskedRect (plain, base, blend, full, 1.0f, &rect);
    squared.blendMultiplySquaredMasked (base, blend, full, 1.0f, &rect);
    EXPECT_EQ (describePixel (pixelAt (plain, 1, 1)), describePixel (SxPixel (255, 99, 98, 0)));
    EXPECT_EQ (describePixel (pixelAt (squared, 2, 2)), describePixel (SxPixel (255, 38, 37, 0)));
    EXPECT_EQ (pixelAt (plain, 0, 0), start.data[0]);
    EXPECT_EQ (pixelAt (squared, 3, 3), start.data[0]);

    // The overlay: a mask of 0 gives the base back exactly.
    SxImageRgbaBytes overlay (start);
    blendGreenGreyOverlayMasked (overlay, base, blend, zero, nullptr);
    EXPECT_TRUE (picturesEqual (overlay, base));

    // A full mask keeps the overlaid dest: g = trunc(0.7 x 255 + 0.15 x 128)
    // = 197; 200 >= 128 gives 255 - 55 x 58 / 128 = 231; 100 gives
    // (100 x 197) >> 7 = 153; 50 gives 76.
    SxImageRgbaBytes overlaid (start);
    blendGreenGreyOverlayMasked (overlaid, base, blend, full, nullptr);
    EXPECT_EQ (describePixel (pixelAt (overlaid, 2, 1)), describePixel (SxPixel (255, 231, 153, 76)));
}

TEST (ToneRangeMasks, SoftLightBoostAtHalfKeepsTheBase)
{
    const SxImageRgbaBytes base = makeNoise (5, 4, 7, true);
    const SxImageRgbaBytes half = makeFlat (5, 4, SxPixel (90, 128, 128, 128));

    for (float strength : { 0.0f, 0.5f, 1.0f })
    {
        SxImageRgbaBytes dest (5, 4);
        blendSoftLightBoost (dest, base, half, strength);
        for (int i = 0; i < 20; ++i)
        {
            ASSERT_EQ (dest.data[i].r, base.data[i].r) << i;
            ASSERT_EQ (dest.data[i].g, base.data[i].g) << i;
            ASSERT_EQ (dest.data[i].b, base.data[i].b) << i;
            ASSERT_EQ (dest.data[i].a, 90); // the blend's alpha
        }
    }

    // White lightens, black darkens (t = 0 gives 2v - 255 in the first pass).
    SxImageRgbaBytes lighter (5, 4), darker (5, 4);
    blendSoftLightBoost (lighter, base, makeFlat (5, 4, SxPixel (255, 255, 255, 255)), 1.0f);
    blendSoftLightBoost (darker, base, makeFlat (5, 4, SxPixel (255, 0, 0, 0)), 1.0f);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_GE (lighter.data[i].g, base.data[i].g);
        EXPECT_LE (darker.data[i].g, base.data[i].g);
        EXPECT_TRUE (base.data[i].g >= 128 || darker.data[i].g == 0) << i;
    }
}

//==============================================================================
TEST (ColourMasks, FadeThresholdBandAndFalloff)
{
    SxImageAlphaByte mask = makeGradientMask (256, 1);
    SxImageAlphaByte kept (mask);
    kept.fade (0.0f);
    EXPECT_TRUE (picturesEqual (kept, mask));
    kept.fade (1.0f);
    EXPECT_TRUE (picturesEqual (kept, makeFlatMask (256, 1, 0)));
    SxImageAlphaByte halved (mask);
    halved.fade (0.5f);
    EXPECT_EQ (halved.data[255], 127);

    SxImageAlphaByte band (mask);
    band.thresholdBand (10, 20, 200);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ (band.data[v], (v >= 10 && v < 20) ? 200 : 55) << v;

    // The falloff's noise moves a byte by at most 1.5 before truncation.
    SxImageAlphaByte falloff (mask);
    falloff.noisyFalloff (0, 100);
    EXPECT_GE (falloff.data[0], 253);
    EXPECT_LE (falloff.data[100], 1);
    EXPECT_LE (falloff.data[255], 1);
    // Byte 50: x = 0.5, eased 191.25, so 189.75 .. 192.75 before truncation.
    EXPECT_GE (falloff.data[50], 189);
    EXPECT_LE (falloff.data[50], 192);

    // Equal low and high: a step, no division by zero.
    SxImageAlphaByte step (mask);
    step.noisyFalloff (40, 40);
    EXPECT_GE (step.data[0], 253);
    EXPECT_LE (step.data[1], 1);
}

TEST (ColourMasks, SelectionsByColourAndHue)
{
    SxImageRgbaBytes picture (4, 1);
    picture.data[0] = SxPixel (255, 255, 0, 21);   // hue 355
    picture.data[1] = SxPixel (255, 128, 128, 128); // grey
    picture.data[2] = SxPixel (255, 0, 200, 0);     // hue 120
    picture.data[3] = SxPixel (255, 250, 5, 20);

    SxImageAlphaByte mask = makeFlatMask (4, 1, 7);
    maskByColourDistance (picture, mask, SxPixel::makeWord (255, 250, 0, 20), 0, 200);
    EXPECT_TRUE (picturesEqual (mask, makeFlatMask (4, 1, 55)));
    maskByColourDistance (picture, mask, SxPixel::makeWord (255, 250, 0, 20), 6, 200);
    EXPECT_EQ (mask.data[0], 200); // differences 5, 0, 1
    EXPECT_EQ (mask.data[3], 200);
    EXPECT_EQ (mask.data[1], 55);

    SxImageAlphaByte hue = makeFlatMask (4, 1, 9);
    picture.maskByHue (hue, 5, 11, 250);
    EXPECT_EQ (hue.data[0], 250); // 355 is 10 from 5 around the circle
    EXPECT_EQ (hue.data[1], 9);   // grey never matches
    EXPECT_EQ (hue.data[2], 9);
    picture.maskByHue (hue, 5, 10, 100);
    EXPECT_EQ (hue.data[0], 250); // 10 is not below 10

    // The hue list clears to 255 - value first and needs the brightness limit
    // above the mean brightness (0..1); it has no saturation test, so grey
    // (hue 0) goes with red.
    SxImageAlphaByte list (4, 1);
    maskByHueList (picture, list, { SxPixel::makeWord (255, 0, 255, 0), SxPixel::makeWord (255, 255, 0, 0) }, 8, 1,
                   0x1f0);
    const int expected[4] = { 240, 240, 240, 240 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (list.data[i], expected[i]) << i;
    maskByHueList (picture, list, { SxPixel::makeWord (255, 0, 255, 0) }, 8, 1, 240);
    EXPECT_EQ (list.data[2], 240);
    EXPECT_EQ (list.data[0], 15);
    maskByHueList (picture, list, { SxPixel::makeWord (255, 255, 0, 0) }, 8, 0, 240);
    EXPECT_TRUE (picturesEqual (list, makeFlatMask (4, 1, 15)));
}

TEST (ColourMasks, LabDistanceByteAndFloatForms)
{
    SxImageRgbaBytes picture (3, 1);
    picture.data[0] = SxPixel (255, 200, 30, 30);
    picture.data[1] = SxPixel (255, 202, 31, 29);
    picture.data[2] = SxPixel (255, 20, 40, 220);

    SxImageAlphaByte mask = makeFlatMask (3, 1, 3);
    maskByLabDistance (picture, mask, {}, 1000.0f);
    EXPECT_TRUE (picturesEqual (mask, makeFlatMask (3, 1, 3)));

    maskByLabDistance (picture, mask, { SxPixel::makeWord (255, 200, 30, 30) }, 5.0f);
    EXPECT_EQ (mask.data[0], 255);
    EXPECT_EQ (mask.data[1], 255);
    EXPECT_EQ (mask.data[2], 3);

    SxImageRgbaFloat lab (3, 1);
    convertToLabFloat (picture, lab);
    SxImageAlphaByte floatMask = makeFlatMask (3, 1, 3);
    maskByLabDistanceFloat (lab, floatMask, { SxPixel::makeWord (255, 200, 30, 30) }, 5.0f);
    EXPECT_TRUE (picturesEqual (floatMask, mask));
    maskByLabDistanceFloat (lab, floatMask, { SxPixel::makeWord (255, 20, 40, 220) }, 0.5f);
    EXPECT_EQ (floatMask.data[2], 255);
}

TEST (ColourMasks, ToneWeights)
{
    auto grey = [] (int v) { return SxPixel::makeWord (255, (uint8_t) v, (uint8_t) v, (uint8_t) v); };

    EXPECT_FLOAT_EQ (meanBrightness (SxPixel::makeWord (255, 10, 11, 12)), 11.0f / 255.0f);
    EXPECT_FLOAT_EQ (meanBrightness (SxPixel::makeWord (255, 10, 10, 12)), 10.0f / 255.0f);

    const float mid = 102.0f / 255.0f;
    EXPECT_FLOAT_EQ (toneBandWeight (grey (102), mid - 0.2f, mid + 0.2f), 1.0f);
    EXPECT_EQ (toneBandWeight (grey (51), 0.2f, 0.6f), 0.0f);  // M = 0.2, the low limit
    EXPECT_EQ (toneBandWeight (grey (153), 0.2f, 0.6f), 0.0f); // the high limit
    EXPECT_EQ (toneBandWeight (grey (102), 0.5f, 0.5f), 0.0f); // no band

    EXPECT_NEAR (toneRampWeight (grey (102), mid + 0.1f, 0.2f), 0.5f, 1e-5f);
    EXPECT_EQ (toneRampWeight (grey (200), 0.5f, 0.2f), 1.0f);
    EXPECT_EQ (toneRampWeight (grey (10), 0.5f, 0.2f), 0.0f);
    EXPECT_EQ (toneRampWeight (grey (128), 0.5f, 0.0f), 1.0f);
}

TEST (ColourMasks, NoiseAndBlurDifferenceMasks)
{
    SxImageAlphaByte a (40, 30), b (40, 30);
    fillNoiseMask (a, 7, 1.0f, 8.0f, 3.0f, 1.0f);
    fillNoiseMask (b, 7, 1.0f, 8.0f, 3.0f, 1.0f);
    EXPECT_TRUE (picturesEqual (a, b));
    bool varied = false;
    for (int i = 1; i < 40 * 30; ++i)
        varied = varied || a.data[i] != a.data[0];
    EXPECT_TRUE (varied);

    SxImageAlphaByte flatOut = makeFlatMask (20, 20, 9);
    blurDifferenceMask (makeFlatMask (20, 20, 120), flatOut, 2.0f);
    EXPECT_TRUE (picturesEqual (flatOut, makeFlatMask (20, 20, 0)));

    SxImageAlphaByte edgeOut (30, 20);
    blurDifferenceMask (makeStepsMask (30, 20, 15, 0, 255), edgeOut, 2.0f);
    int largest = 0;
    for (int i = 0; i < 30 * 20; ++i)
        largest = std::max (largest, (int) edgeOut.data[i]);
    EXPECT_EQ (largest, 255);
}

// The left-to-right pass skips runs that begin in column 0 or 1; a run that
// begins further in is eroded. An amplitude of 0 erodes nothing, and a width
// far past the mask probes nothing outside it.
TEST (ColourMasks, RoughenedEdges)
{
    for (int empty : { 0, 1 })
    {
        const SxImageAlphaByte reference = fullFrom (empty, 24, 10);
        SxImageAlphaByte out (reference);
        roughenMaskEdges (reference, out, 4, 3, 20.0);
        EXPECT_TRUE (picturesEqual (out, reference)) << empty;
    }

    const SxImageAlphaByte inner = fullFrom (2, 24, 10);
    SxImageAlphaByte eroded (inner);
    roughenMaskEdges (inner, eroded, 4, 3, 20.0);
    int cleared = 0;
    for (int y = 0; y < 10; ++y)
        cleared += byteAt (eroded, 2, y) == 0 ? 1 : 0;
    EXPECT_GT (cleared, 0);

    SxImageAlphaByte blob = makeFlatMask (20, 16, 0);
    for (int y = 4; y < 12; ++y)
        for (int x = 5; x < 15; ++x)
            blob.data[y * 20 + x] = 255;

    SxImageAlphaByte calm (blob);
    roughenMaskEdges (blob, calm, 3, 9, 0.0);
    EXPECT_TRUE (picturesEqual (calm, blob));

    // The same object as reference and output, and widths far beyond the mask.
    for (int period : { 0, -2, 3 })
    {
        SxImageAlphaByte wild (blob);
        roughenMaskEdges (wild, wild, period, 9, 5000.0);
        for (int i = 0; i < 20 * 16; ++i)
            ASSERT_TRUE (wild.data[i] == 0 || wild.data[i] == 255);
    }
}
