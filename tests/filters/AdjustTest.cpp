#include "filters/adjust/SxToneAdjust.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>

using namespace lumetra::filtertest;

namespace
{
constexpr uint32_t word (int a, int r, int g, int b)
{
    return SxPixel::makeWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b);
}
} // namespace

TEST (ToneAdjust, IdentitySettingsLeaveThePictureAlone)
{
    const SxImageRgbaBytes source = makeNoise (7, 5, 31);
    struct Case
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
    };
    const Case cases[] = {
        { "tint strength 0", [] (SxImageRgbaBytes& p) { tintRect (p, word (255, 255, 0, 0), 0.0f); } },
        { "tint shadows 0", [] (SxImageRgbaBytes& p) { tintShadows (p, word (255, 0, 0, 255), 0.0f); } },
        { "brightness contrast 0", [] (SxImageRgbaBytes& p) { adjustBrightnessContrast (p, 0.0f, 0.0f); } },
        { "jitter strength 0", [] (SxImageRgbaBytes& p) { SxImageRgbaBytes c (p); jitterImage (p, c, 9, 0, 0, 0); } },
        { "glow clear colour", [] (SxImageRgbaBytes& p) { addHighlightGlow (p, word (0, 255, 0, 0), 0.5f, 4, 1); } },
        { "glow opacity 0", [] (SxImageRgbaBytes& p) { addHighlightGlow (p, word (255, 255, 0, 0), 0.5f, 4, 0); } },
        { "table tint clear colour", [] (SxImageRgbaBytes& p)
          {
              for (int64_t i = 0; i < p.getPixelCount(); ++i)
                  tintPixelLut (p.data[i], word (0, 200, 10, 10), 1.0f);
          } },
        { "gradient map of no colours", [] (SxImageRgbaBytes& p) { applyGradientMap ({}, p); } },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes picture (source);
        c.run (picture);
        EXPECT_TRUE (picturesEqual (picture, source)) << c.name;
    }
}

TEST (ToneAdjust, GradientMapTableAndEnds)
{
    const std::vector<uint32_t> stops = { word (255, 0, 0, 0), word (200, 255, 0, 0), word (255, 0, 255, 0),
                                          word (255, 0, 0, 255), word (100, 255, 255, 255) };
    const std::vector<uint32_t> table = buildGradientMapTable (stops);
    ASSERT_EQ (table.size(), 205u);
    EXPECT_EQ (table[0], stops[0]);
    EXPECT_EQ (table[51], stops[1]);
    EXPECT_EQ (table[102], stops[2]);
    EXPECT_EQ (table[153], stops[3]);
    EXPECT_EQ (table[204], stops[4]);
    SxPixel mid = SxPixel::fromWord (stops[0]);
    blendPixelTowards (mid, stops[1], 25.0f / 51.0f);
    EXPECT_EQ (table[25], mid.toWord());

    // white takes the last entry and black the first, alpha included
    SxImageRgbaBytes picture (3, 1);
    picture.data[0] = SxPixel (9, 255, 255, 255);
    picture.data[1] = SxPixel (9, 0, 0, 0);
    picture.data[2] = SxPixel (9, 128, 128, 128); // weight 128 -> index 102
    applyGradientMap (stops, picture);
    EXPECT_EQ (picture.data[0].toWord(), stops[4]);
    EXPECT_EQ (picture.data[1].toWord(), stops[0]);
    EXPECT_EQ (picture.data[2].toWord(), table[102]);

    // a short list repeats its last colour: one colour paints everything
    // (the float mix of a colour with itself may lose one unit of alpha)
    SxImageRgbaBytes noise = makeNoise (4, 3, 5);
    applyGradientMap ({ word (255, 1, 2, 3) }, noise);
    for (int64_t i = 0; i < noise.getPixelCount(); ++i)
    {
        EXPECT_GE (noise.data[i].a, 254);
        EXPECT_EQ (noise.data[i].r * 65536 + noise.data[i].g * 256 + noise.data[i].b, 1 * 65536 + 2 * 256 + 3);
    }
    EXPECT_EQ (buildGradientMapTable ({ word (255, 1, 2, 3), word (255, 9, 9, 9) }).size(), 205u);
}

TEST (ToneAdjust, TableTintBaseAndAlpha)
{
    // Sums up to 382 mix the colour with black, above it with white: a black
    // colour at full strength leaves black over the dark base and a light
    // grey over the light one.
    SxPixel dark (40, 100, 100, 100), light (40, 155, 155, 155), edge (40, 127, 127, 128);
    tintLut (dark, word (255, 0, 0, 0));
    tintLut (light, word (255, 0, 0, 0));
    tintLut (edge, word (255, 0, 0, 0));
    EXPECT_EQ (dark, SxPixel (255, 0, 0, 0));
    EXPECT_EQ (edge, SxPixel (255, 0, 0, 0));
    EXPECT_EQ (light.a, 255);
    EXPECT_GE (light.r, 54);
    EXPECT_LE (light.r, 56);
    // the extremes: black stays black, white stays white, whatever the colour
    SxPixel black (255, 0, 0, 0), white (255, 255, 255, 255);
    tintLut (black, word (255, 10, 200, 90));
    tintLut (white, word (255, 10, 200, 90));
    EXPECT_EQ (black, SxPixel (255, 0, 0, 0));
    EXPECT_EQ (white, SxPixel (255, 255, 255, 255));
    // colour alpha 0: tintLut keeps the channels but makes the pixel opaque;
    // tintPixelLut keeps alpha always
    SxPixel p (12, 30, 90, 150);
    tintLut (p, word (0, 255, 0, 0));
    EXPECT_EQ (p, SxPixel (255, 30, 90, 150));
    SxPixel q (12, 100, 100, 100);
    tintPixelLut (q, word (255, 255, 0, 0), 1.0f);
    EXPECT_EQ (q.a, 12);
    EXPECT_GT (q.r, q.g);
}

TEST (ToneAdjust, TintRectangleEdges)
{
    const SxImageRgbaBytes source = makeFlat (5, 4, SxPixel (77, 128, 128, 128));
    const uint32_t red = word (255, 255, 0, 0);
    SxImageRgbaBytes whole (source);
    tintRect (whole, red, 1.0f);
    const SxPixel tinted = pixelAt (whole, 0, 0);
    EXPECT_EQ (tinted.a, 77);
    EXPECT_GT (tinted.r, 200);

    struct Case
    {
        SxFloatRect rect;
        int left, top, right, bottom; // inclusive, tinted
    };
    const Case cases[] = {
        { SxFloatRect (2.0f, 0.0f, 2.0f, 3.0f), 2, 0, 2, 3 },       // zero width: one column
        { SxFloatRect (-5.0f, 1.5f, 1.9f, 99.0f), 0, 1, 1, 3 },     // clipped edge by edge
        { SxFloatRect (0.0f, 0.0f, 0.0f, 0.0f), 0, 0, 4, 3 },       // empty: the whole picture
        { SxFloatRect (9.0f, 9.0f, 20.0f, 20.0f), 4, 3, 4, 3 },     // outside: onto the last pixel
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes picture (source);
        tintRect (picture, red, 1.0f, &c.rect);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ (pixelAt (picture, x, y), inside ? tinted : pixelAt (source, x, y))
                    << "rect " << c.rect.left << "," << c.rect.top << " at " << x << "," << y;
            }
    }
}

TEST (ToneAdjust, ShadowTintAndDuotone)
{
    SxImageRgbaBytes picture (2, 1);
    picture.data[0] = SxPixel (77, 0, 0, 0);
    picture.data[1] = SxPixel (66, 255, 255, 255);
    SxImageRgbaBytes duo (picture);
    tintShadows (picture, word (200, 10, 20, 30), 1.0f);
    EXPECT_EQ (picture.data[0], SxPixel (77, 10, 20, 30)); // black takes the colour whole
    EXPECT_EQ (picture.data[1], SxPixel (66, 255, 255, 255)); // white stays white

    duotone (duo, word (1, 10, 20, 30), word (1, 200, 150, 100));
    EXPECT_EQ (duo.data[0], SxPixel (77, 10, 20, 30));
    EXPECT_EQ (duo.data[1], SxPixel (66, 200, 150, 100));
}

TEST (ToneAdjust, JitterBoundsAndRepeatability)
{
    for (const int seed : { 1, 2, 77, 1234 })
    {
        std::vector<uint8_t> r, g, b, r2, g2, b2;
        buildJitterTables (seed, 1.0f, 0.5f, 1.0f, r, g, b);
        buildJitterTables (seed, 1.0f, 0.5f, 1.0f, r2, g2, b2);
        ASSERT_EQ (r.size(), 256u);
        EXPECT_EQ (r, r2);
        EXPECT_EQ (g, g2);
        EXPECT_EQ (b, b2);
        for (const std::vector<uint8_t>* t : { &r, &g, &b })
        {
            EXPECT_EQ ((*t)[0], 0) << seed;
            EXPECT_GE ((*t)[255], 254) << seed;
            // the largest move falls on 127 or 128
            int largest = 0, at = -1;
            for (int v = 0; v < 256; ++v)
                if (std::abs ((*t)[(size_t) v] - v) > largest)
                {
                    largest = std::abs ((*t)[(size_t) v] - v);
                    at = v;
                }
            const int middle = std::max (std::abs ((*t)[127] - 127), std::abs ((*t)[128] - 128));
            EXPECT_EQ (middle, largest) << seed << " first largest at " << at;
            EXPECT_LE (largest, 45); // |offset| <= 0.35 x 128
        }
        // the pixel and picture forms agree with the tables
        SxPixel p (5, 127, 128, 200);
        jitterPixel (p, seed, 1.0f, 0.5f, 1.0f);
        EXPECT_EQ (p, SxPixel (5, r[127], g[128], b[200]));
    }
    // the picture form reads transparent black outside the source
    const SxImageRgbaBytes small = makeFlat (1, 1, SxPixel (9, 100, 100, 100));
    SxImageRgbaBytes big (2, 1);
    jitterImage (big, small, 3, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (big.data[0].a, 9);
    EXPECT_EQ (big.data[1], SxPixel (0, 0, 0, 0));
}

TEST (ToneAdjust, BrightnessAndContrastValues)
{
    struct Case
    {
        float brightness, contrast;
        int in, out;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 0, 127 },    // (1 - 0) x 0.5 x 255
        { -0.5f, 0.0f, 200, 100 }, // 200 x 0.5
        { 0.0f, 0.5f, 64, 32 },    // exponent 2: (0.502)^2 x 0.5 x 255
        { 0.0f, 0.5f, 191, 222 },  // mirrored above the middle
        { 0.0f, -0.5f, 64, 90 },   // exponent 0.5
        { 1.0f, 0.0f, 10, 255 },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes p = makeFlat (1, 1, SxPixel (3, (uint8_t) c.in, (uint8_t) c.in, (uint8_t) c.in));
        adjustBrightnessContrast (p, c.brightness, c.contrast);
        EXPECT_EQ (p.data[0], SxPixel (3, (uint8_t) c.out, (uint8_t) c.out, (uint8_t) c.out))
            << c.brightness << " " << c.contrast << " " << c.in;
    }
    // contrast 1 behaves as 0.99 (and settings that are not numbers as 0)
    const SxImageRgbaBytes noise = makeNoise (6, 6, 8);
    SxImageRgbaBytes one (noise), almost (noise), nan (noise);
    adjustBrightnessContrast (one, 0.0f, 1.0f);
    adjustBrightnessContrast (almost, 0.0f, 0.99f);
    adjustBrightnessContrast (nan, NAN, NAN);
    EXPECT_TRUE (picturesEqual (one, almost));
    EXPECT_TRUE (picturesEqual (nan, noise));
}

TEST (ToneAdjust, SoftLightValues)
{
    EXPECT_EQ (softLightValue (0, 200), 0);
    EXPECT_EQ (softLightValue (255, 17), 255);
    EXPECT_EQ (softLightValue (128, 0), 64);
    EXPECT_EQ (softLightValue (128, 255), 192);
    EXPECT_EQ (softLightValue (128, 128), 128);

    // three times over a black blend: 128 -> 64 -> 16 -> 1; alpha of the blend;
    // transparent black where the blend picture does not reach
    const SxImageRgbaBytes base = makeFlat (2, 1, SxPixel (200, 128, 128, 255));
    const SxImageRgbaBytes blend = makeFlat (1, 1, SxPixel (50, 0, 255, 128));
    SxImageRgbaBytes out (2, 1);
    softLightTriple (out, base, blend);
    EXPECT_EQ (out.data[0], SxPixel (50, 1, 254, 255));
    EXPECT_EQ (out.data[1], SxPixel (0, 1, 1, 255));

    // an empty mask puts mid-grey under the base: 128 stays, alpha of the base
    SxImageRgbaBytes masked (2, 1);
    softLightColourMasked (masked, base, makeFlatMask (2, 1, 0), word (255, 0, 0, 0));
    EXPECT_EQ (masked.data[0], SxPixel (200, 128, 128, 255));
    SxImageRgbaBytes full (2, 1);
    softLightColourMasked (full, base, makeFlatMask (2, 1, 255), word (255, 0, 0, 0));
    EXPECT_LT (full.data[0].r, 128);
}

TEST (ToneAdjust, HueShiftPixelAndPicture)
{
    const SxImageRgbaBytes source = makeNoise (5, 3, 12);
    SxImageRgbaBytes picture (source), second (5, 3), same (source);
    shiftHue (picture, second, 0.7f);
    EXPECT_TRUE (picturesEqual (second, picture));
    for (int64_t i = 0; i < source.getPixelCount(); ++i)
    {
        SxPixel p = source.data[i];
        shiftHue (p, 0.7f);
        EXPECT_EQ (p, picture.data[i]);
    }
    shiftHue (same, same, 0.7f); // the second picture may be the picture itself
    EXPECT_TRUE (picturesEqual (same, picture));
    // a shift of 2.56 turns the hue byte a whole circle (to the same bytes
    // as no shift through the HSL form)
    SxPixel still (9, 255, 40, 0), round (9, 255, 40, 0);
    shiftHue (still, 0.0f);
    shiftHue (round, 2.56f);
    EXPECT_EQ (round, still);
}

TEST (ToneAdjust, GlowOverHighlights)
{
    // white under an opaque colour takes the colour; black takes nothing
    SxImageRgbaBytes white = makeFlat (4, 4, SxPixel (255, 255, 255, 255));
    addHighlightGlow (white, word (255, 255, 0, 0), 0.3f, 2.0f, 1.0f);
    EXPECT_TRUE (picturesEqual (white, makeFlat (4, 4, SxPixel (255, 255, 0, 0))));
    const SxImageRgbaBytes black = makeFlat (4, 4, SxPixel (255, 0, 0, 0));
    SxImageRgbaBytes dark (black);
    addHighlightGlow (dark, word (255, 255, 0, 0), 0.3f, 2.0f, 1.0f);
    EXPECT_TRUE (picturesEqual (dark, black));
    // a range that is not a number adds nothing rather than garbage
    SxImageRgbaBytes grey = makeFlat (3, 3, SxPixel (255, 100, 100, 100));
    addHighlightGlow (grey, word (255, 255, 0, 0), NAN, 2.0f, 1.0f);
    EXPECT_TRUE (picturesEqual (grey, makeFlat (3, 3, SxPixel (255, 100, 100, 100))));
}

TEST (ToneAdjust, OverlayAndTint)
{
    // A clear texture leaves the photo alone and takes its colours with
    // alpha 0 when neither mix-back nor tint applies.
    const SxImageRgbaBytes photoSource = makeNoise (4, 4, 21, true);
    SxImageRgbaBytes photo (photoSource);
    SxImageRgbaBytes texture = makeFlat (4, 4, SxPixel (0, 128, 128, 128));
    overlayAndTint (texture, photo, 0.0f, word (255, 255, 0, 0), 0.0f);
    EXPECT_TRUE (picturesEqual (photo, photoSource));
    for (int64_t i = 0; i < photo.getPixelCount(); ++i)
    {
        SxPixel expected = photoSource.data[i];
        expected.a = 0;
        EXPECT_EQ (texture.data[i], expected);
    }
    // an opaque texture changes the photo; mix-back 1 hands the texture the
    // photo's old pixels (with the texture's alpha)
    SxImageRgbaBytes photo2 (photoSource);
    SxImageRgbaBytes texture2 = makeFlat (4, 4, SxPixel (255, 220, 220, 220));
    overlayAndTint (texture2, photo2, 1.0f, 0, 0.0f);
    EXPECT_FALSE (picturesEqual (photo2, photoSource));
    EXPECT_TRUE (picturesEqual (texture2, photoSource));
}
