/*
 * Tests the shadow and highlight recipes at two levels: pixel functions that take a packed colour
 * word and hand-picked map values, then filters that read a whole source picture and write a
 * destination of the same size. Where strength or weight is zero, the result must match byte for
 * byte. With the effect on, most checks ask only for a direction, for repeatability or for opaque
 * output, so they do not pin the exact look.
 */
#include "filters/looks/SxShadowsHighlights.h"

#include "core/images/SxImageRgbaBytes.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/tone/SxLevels.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumetra::filtertest;

namespace
{
// Two samples have colour bytes above their alpha, 240 over 200 and 128 over 9. A recipe that
// limited colours to alpha would fail to give these back.
const uint32_t kSamples[] = { SxPixel::makeWord (255, 30, 60, 90), SxPixel::makeWord (200, 240, 200, 10),
                              SxPixel::makeWord (9, 128, 128, 128), SxPixel::makeWord (255, 0, 0, 0),
                              SxPixel::makeWord (255, 255, 255, 255) };
}

// The first argument picks the branch: below 128 the values are multiplied, from 128 up their
// distances from 255 are. The pair (128, 0) shows the boundary, as multiplying would give 0
// instead of 1. Fractions are cut off, so 1.99 becomes 1.
TEST (Looks, OverlayOfLightness)
{
    EXPECT_EQ (overlayLightness (100, 128), 100);          // 100 x 128 / 128
    EXPECT_EQ (overlayLightness (64, 255), 127);           // 64 x 255 / 128 = 127.5
    EXPECT_EQ (overlayLightness (200, 128), 200);          // 255 - 55 x 127 / 128 = 200.4
    EXPECT_EQ (overlayLightness (128, 0), 1);              // 255 - 127 x 255 / 128 = 1.99
    EXPECT_EQ (overlayLightness (255, 0), 255);
}

TEST (Looks, RecipesWithoutEffectGiveThePixelBack)
{
    for (const uint32_t o : kSamples)
    {
        // strength 0, whatever the maps say
        for (const int q : { 0, 90, 200, 255 })
            for (const int r : { 0, 100, 255 })
            {
                // The wide-area or blurred lightness is the third argument in the highlight and
                // shadow recipes, so the loops pass q and r in opposite order. The last argument,
                // 1.3, must have no influence at strength 0 either.
                EXPECT_EQ (highlightCompressPixel (o, (uint8_t) r, (uint8_t) q, 0.0f, 1.3f), o);
                EXPECT_EQ (shadowLiftPixel (o, (uint8_t) q, (uint8_t) r, 0.0f, 1.3f), o);
                EXPECT_EQ (shadowOverlayPixel (o, (uint8_t) q, (uint8_t) r, 0.0f), o);
                EXPECT_EQ (extremesContrastPixel (o, (uint8_t) q, 0.0f), o);
            }
        // a wide-area lightness of at most mid-grey: no highlight weight
        EXPECT_EQ (highlightCompressPixel (o, 10, 127, 1.0f, 0.5f), o);
        // a blurred lightness of 0.6 or more: no shadow weight (153 / 255 = 0.6)
        EXPECT_EQ (shadowLiftPixel (o, 40, 153, 1.0f, 1.5f), o);
        EXPECT_EQ (shadowOverlayPixel (o, 40, 200, 1.0f), o);
    }
}

TEST (Looks, RecipesAtFullStrength)
{
    const uint32_t o = SxPixel::makeWord (255, 200, 180, 170);
    // bright wide area: the highlights come down
    const SxPixel h = SxPixel::fromWord (highlightCompressPixel (o, 200, 255, 1.0f, 1.0f));
    // Comparing the channel sums checks only that the pixel gets darker; single channels may move
    // differently.
    EXPECT_LT (h.r + h.g + h.b, 200 + 180 + 170);
    EXPECT_EQ (h.a, 255);
    // deep shadow with a light overlay value lifts a dark pixel
    const uint32_t dark = SxPixel::makeWord (255, 40, 30, 20);
    const SxPixel s = SxPixel::fromWord (shadowLiftPixel (dark, 220, 0, 1.0f, 1.0f));
    EXPECT_GT (s.r + s.g + s.b, 40 + 30 + 20);
    // the extremes: full brightness and contrast change at black, almost none at mid-grey
    SxPixel full = SxPixel::fromWord (o);
    // Changes full in place, so it holds the unweighted adjustment. Map values 0 and 255 must both
    // reproduce it exactly, which means the weight is complete at either end.
    pixelBrightnessContrast (full, -0.05f, 0.55f);
    EXPECT_EQ (extremesContrastPixel (o, 0, 1.0f), full.toWord());
    EXPECT_EQ (extremesContrastPixel (o, 255, 1.0f), full.toWord());
    const SxPixel mid = SxPixel::fromWord (extremesContrastPixel (o, 128, 1.0f));
    const SxPixel op = SxPixel::fromWord (o);
    // 128 lies half a step from the centre of 0 to 255, so a tolerance of 1 is allowed instead of
    // demanding the same pixel.
    EXPECT_LE (std::abs (mid.r - op.r), 1);
    EXPECT_LE (std::abs (mid.g - op.g), 1);
    EXPECT_LE (std::abs (mid.b - op.b), 1);
}

TEST (Looks, FiltersAtStrengthZero)
{
    const SxImageRgbaBytes source = makeNoise (12, 9, 44);
    // no shadow and no highlight strength: the source comes back
    SxImageRgbaBytes dest (12, 9);
    shadowsHighlightsFrom (dest, source, 0.0f, 0.0f, 1.4f);
    EXPECT_TRUE (picturesEqual (dest, source));
    SxImageRgbaBytes overlay (12, 9);
    shadowOverlayFrom (overlay, source, 0.0f);
    EXPECT_TRUE (picturesEqual (overlay, source));
    // the look at strength 0 is its levels step alone
    SxImageRgbaBytes look (12, 9), levelled (source);
    // The mid-tone of 0.4 is not the neutral 0.5, so this step still acts when both strengths are
    // 0, and the look is not expected to return the source.
    applyLevels (levelled, 0, 255, 0.4f, 1.0f);
    shadowsHighlightsLook (look, source, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE (picturesEqual (look, levelled));
    // a dark picture has no highlights to compress
    const SxImageRgbaBytes dark = makeFlat (6, 6, SxPixel (255, 60, 40, 30));
    // No channel exceeds 60, well below the 127 at which the highlight weight is still zero, so a
    // strength of 0.5 changes nothing.
    SxImageRgbaBytes highlights (6, 6);
    highlightsFrom (highlights, dark, 0.5f);
    EXPECT_TRUE (picturesEqual (highlights, dark));
}

TEST (Looks, FinishedLooksAreRepeatableAndRefuseOtherSizes)
{
    const SxImageRgbaBytes source = makeNoise (16, 11, 45, true);
    struct Case
    {
        const char* name;
        // A plain function pointer holds each look with its settings fixed inside the lambda. This
        // works only while the lambdas capture nothing.
        void (*run) (SxImageRgbaBytes&, const SxImageRgbaBytes&);
    };
    const Case cases[] = {
        { "shadows and highlights", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsFrom (d, s, 0.7f, 0.6f, 1.1f); } },
        { "look", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsLook (d, s, 0.7f, 0.6f, 1.1f); } },
        { "tone look", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsToneLook (d, s, 0.7f, 0.6f, 1.1f); } },
        { "desaturated sharp", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { desaturatedSharpLook (d, s, 0.7f, 0.6f, 0.8f, 0.3f); } },
        { "shadow overlay", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowOverlayFrom (d, s, 0.8f); } },
    };
    for (const Case& c : cases)
    {
        // Two separate destinations show up a look that carries state over from one run to the
        // next.
        SxImageRgbaBytes a (16, 11), b (16, 11);
        c.run (a, source);
        c.run (b, source);
        EXPECT_TRUE (picturesEqual (a, b)) << c.name;
        // Without this check, a look that merely copied the source would pass the repeat test.
        EXPECT_FALSE (picturesEqual (a, source)) << c.name;
        for (int64_t i = 0; i < a.getPixelCount(); ++i)
            ASSERT_EQ (a.data[i].a, 255) << c.name;
        // A 5 x 5 destination does not fit the 16 x 11 source. The look must leave it untouched,
        // neither resizing it nor writing part of it.
        SxImageRgbaBytes wrong = makeFlat (5, 5, SxPixel (1, 2, 3, 4));
        c.run (wrong, source);
        EXPECT_TRUE (picturesEqual (wrong, makeFlat (5, 5, SxPixel (1, 2, 3, 4)))) << c.name;
    }
    // the desaturated look with no colour keeps grey pixels grey
    SxImageRgbaBytes grey (16, 11);
    // The last argument is the amount of colour, 0.3 in the table above and 0 here. Checking r = g
    // and g = b for each pixel also settles r = b.
    desaturatedSharpLook (grey, source, 0.5f, 0.5f, 0.5f, 0.0f);
    for (int64_t i = 0; i < grey.getPixelCount(); ++i)
    {
        EXPECT_EQ (grey.data[i].r, grey.data[i].g) << i;
        EXPECT_EQ (grey.data[i].g, grey.data[i].b) << i;
    }
}
