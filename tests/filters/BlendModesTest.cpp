/*
 * Pins the blend functions to worked byte values, from single-channel formulas through one-pixel
 * blends to whole pictures. Pixels are written as alpha, red, green, blue, and picture blends take
 * the destination first, then their inputs. The one-pixel table runs its blends on 1 x 1 pictures,
 * so a case is little more than four pixels and a call. The picture tests then cover what one
 * pixel cannot show, such as clipped rectangles, resampled layers and sizes that do not match.
 * Many expected values hang on whether a formula rounds or truncates, so a changed divisor or cast
 * shows up as a difference of one level.
 */
#include "filters/blend/SxBlendModes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace lumetra::filtertest;

namespace
{
// Serves the failure messages only; no expectation depends on this text.
std::string show (const SxPixel& p)
{
    return describePixel (p);
}
} // namespace

TEST (BlendPixels, RoundedProductIsTheRoundedQuotient)
{
    EXPECT_EQ (roundedProduct (255, 255), 255);
    EXPECT_EQ (roundedProduct (128, 255), 128);
    // 127 x 129 is 16383, and 16383 / 255 is 64.2, which rounds to 64. The next product, 1 / 255,
    // rounds away to 0.
    EXPECT_EQ (roundedProduct (127, 129), 64);
    EXPECT_EQ (roundedProduct (1, 1), 0);
    // All 65536 byte pairs are compared with the floating-point quotient, so an integer shortcut
    // must agree on each one. The assertion ends the test at the first mismatch instead of
    // printing thousands.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ (roundedProduct (a, b), (int) std::floor (a * b / 255.0 + 0.5)) << a << " x " << b;
}

TEST (BlendPixels, HslForm)
{
    struct Case
    {
        // The hsl pixel reuses the colour bytes: hue sits in r, lightness in g and saturation in
        // b, while alpha is carried through.
        SxPixel rgb, hsl;
    };
    // The hue circle has 255 units, so a sixth of it is 42.5 and green, two sixths round, is 85.
    // For 255, 0, 128 the hue is -128 / 255 x 42.5, about -21.3, and adding 255 leaves 233 once
    // truncated. Lightness is half the sum of the largest and smallest channel, also truncated:
    // (255 + 128) / 2 gives 191.
    const Case cases[] = {
        { { 7, 255, 0, 0 }, { 7, 0, 127, 255 } },      // L 127.5 < 128: divisor is the sum
        { { 7, 0, 0, 255 }, { 7, 170, 127, 255 } },    // 4 x 42.5
        { { 7, 0, 255, 0 }, { 7, 85, 127, 255 } },
        { { 7, 90, 90, 90 }, { 7, 0, 90, 0 } },        // grey
        { { 7, 255, 128, 128 }, { 7, 0, 191, 253 } },  // 127 x 255 / (511 - 383)
        { { 7, 255, 0, 128 }, { 7, 233, 127, 255 } },  // negative hue wraps by 255
    };
    for (const Case& c : cases)
    {
        // Both conversions work in place, so they run on a copy and c.rgb stays available for the
        // round trip.
        SxPixel p = c.rgb;
        pixelRgbToHsl (p);
        EXPECT_EQ (p, c.hsl) << show (c.rgb) << " gave " << show (p);
        // Back within the byte hue's step (one hue unit is six levels).
        pixelHslToRgb (p);
        EXPECT_EQ (p.a, 7);
        EXPECT_NEAR (p.r, c.rgb.r, 4) << show (c.rgb);
        EXPECT_NEAR (p.g, c.rgb.g, 4) << show (c.rgb);
        EXPECT_NEAR (p.b, c.rgb.b, 4) << show (c.rgb);
    }
    // With saturation 0 the hue of 33 must not matter: all three channels become the lightness,
    // 140.
    SxPixel grey (1, 33, 140, 0);
    pixelHslToRgb (grey);
    EXPECT_EQ (grey, SxPixel (1, 140, 140, 140));
    EXPECT_EQ (pixelLightness (SxPixel::makeWord (255, 10, 20, 30)), 20);
}

TEST (BlendPixels, OverlayFormulasAndHelpers)
{
    // The first argument picks the branch. Below 128 the result is 2 x a x b / 255, from 128 up it
    // is 255 - 2 x (255 - a) x (255 - b) / 255, so 127 with 255 gives 254 and 128 with 255 gives
    // 255.
    EXPECT_EQ (overlayChannel (128, 255), 255);
    EXPECT_EQ (overlayChannel (127, 255), 254);
    EXPECT_EQ (overlayChannel (0, 200), 0);
    EXPECT_EQ (overlayChannel (255, 0), 255);
    // Here too the first argument decides: 100 gives the doubled product, cut to 156, and 200
    // gives 255 minus the doubled product of the inverses, 55 and 155, which is cut to 66.
    EXPECT_EQ (overlayChannel128 (100, 200), 156);
    EXPECT_EQ (overlayChannel128 (200, 100), 189);

    SxPixel out;
    // 100 x 255 / (255 - 128) is 200.8, cut to 200. A base of 0 stays 0 and a base of 255 is
    // limited to 255.
    colorDodgePixelByValue (out, SxPixel (9, 100, 0, 255), 128);
    EXPECT_EQ (out, SxPixel (9, 200, 0, 255));
    // The blue value 255 makes the divisor 0, and the channel has to come out as 255. The second
    // pixel's alpha of 0 has no effect, and the result keeps the 9 of the first.
    colorDodgePixel (out, SxPixel (9, 100, 100, 100), SxPixel::makeWord (0, 0, 128, 255));
    EXPECT_EQ (out, SxPixel (9, 100, 200, 255));

    out = SxPixel();
    // The result takes its alpha, 200, from the first source although the second one is opaque.
    dodgePixelInto (out, SxPixel::makeWord (200, 100, 0, 255), SxPixel::makeWord (255, 128, 128, 128));
    EXPECT_EQ (out, SxPixel (200, 200, 0, 255));
    out = SxPixel();
    // Burning with 255 leaves 100 as it is, and burning with 0 gives 0, which is the case where
    // the divisor vanishes.
    burnPixelInto (out, SxPixel::makeWord (200, 100, 100, 0), SxPixel::makeWord (255, 255, 0, 0));
    EXPECT_EQ (out, SxPixel (200, 100, 0, 0));
    // A transparent b leaves out alone.
    out = SxPixel (1, 2, 3, 4);
    burnPixelInto (out, SxPixel::makeWord (200, 100, 100, 0), SxPixel::makeWord (0, 255, 0, 0));
    EXPECT_EQ (out, SxPixel (1, 2, 3, 4));

    out = SxPixel (255, 0, 0, 0);
    // Red and green sit on either side of the branch at 128, so the same 255 gives 255 and 254.
    // Blue shows that a product with 0 is 0.
    overlayPixelOver (out, SxPixel::makeWord (255, 128, 127, 10), SxPixel::makeWord (255, 255, 255, 0));
    EXPECT_EQ (out, SxPixel (255, 255, 254, 0));
    out = SxPixel (255, 50, 50, 50);
    // A source pixel with alpha 0 leaves out alone, even with the highest overlay value.
    overlayPixelByValue (out, SxPixel::makeWord (0, 128, 127, 10), 255);
    EXPECT_EQ (out, SxPixel (255, 50, 50, 50));
}

TEST (BlendModes, OnePixelCases)
{
    using Op = std::function<void (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)>;
    struct Case
    {
        const char* name;
        // A std::function is needed because some of the lambdas capture a mask, and a capturing
        // lambda does not convert to a plain function pointer.
        Op op;
        // start is what dest holds before the call, so a case can tell a blend that writes a
        // channel from one that leaves it. Cases that blend with a colour or a mask leave layer
        // empty.
        SxPixel base, layer, start, expected;
    };
    // The lambdas below hold these masks by reference, so the masks must outlive the table and the
    // loop that runs it.
    SxImageAlphaByte mask128 = makeFlatMask (1, 1, 128), mask255 = makeFlatMask (1, 1, 255);
    // Screen of 200 and 128 is 255 - 55 x 127 / 255 = 227.6, cut to 227. Colour burn of 200 by 128
    // is 255 - 55 x 255 / 128 = 145.4, while 50 by 128 falls below 0 and is limited. Reflect is
    // layer x layer / (255 - base), so 100 over 0 gives 39. Soft dodge of 100 and 100 is 128 x 100
    // / 155 = 82. Lighten at 0.5 halves the layer before comparing, so 255 becomes 127 and beats
    // the base's 100, and the 200 already in dest is replaced.
    const Case cases[] = {
        { "screen", [] (auto& d, auto& b, auto& l) { blendScreen (d, b, l); },
          { 255, 100, 0, 200 }, { 255, 0, 255, 128 }, {}, { 255, 100, 255, 227 } },
        { "screen colour", [] (auto& d, auto& b, auto&) { blendScreenColor (d, b, SxPixel::makeWord (255, 128, 0, 0)); },
          { 255, 0, 100, 255 }, {}, {}, { 255, 128, 100, 255 } },
        { "multiply uses >> 8", [] (auto& d, auto& b, auto& l) { blendMultiply (d, b, l); },
          { 255, 255, 100, 10 }, { 255, 255, 255, 0 }, {}, { 255, 254, 99, 0 } },
        { "multiply colour rounds", [&] (auto& d, auto& b, auto&) { blendMultiplyColor (d, b, mask255, SxPixel::makeWord (255, 255, 255, 0)); },
          { 255, 255, 100, 10 }, {}, {}, { 255, 255, 100, 0 } },
        { "colour dodge", [] (auto& d, auto& b, auto& l) { blendColorDodge (d, b, l); },
          { 255, 0, 100, 200 }, { 255, 255, 128, 128 }, {}, { 255, 0, 200, 255 } },
        { "colour burn", [] (auto& d, auto& b, auto& l) { blendColorBurn (d, b, l, 1.0f); },
          { 255, 100, 200, 50 }, { 255, 0, 128, 128 }, {}, { 255, 0, 145, 0 } },
        { "linear burn", [] (auto& d, auto& b, auto& l) { blendLinearBurn (d, b, l); },
          { 255, 200, 100, 50 }, { 255, 100, 100, 255 }, {}, { 255, 45, 0, 50 } },
        { "darken keeps dest alpha", [] (auto& d, auto& b, auto& l) { blendDarken (d, b, l); },
          { 255, 200, 100, 50 }, { 255, 100, 150, 255 }, { 33, 1, 2, 3 }, { 33, 100, 100, 50 } },
        { "normal, transparent layer copies the base", [] (auto& d, auto& b, auto& l) { blendNormal (d, b, l); },
          { 255, 10, 20, 30 }, { 0, 200, 200, 200 }, { 9, 9, 9, 9 }, { 255, 10, 20, 30 } },
        { "normal, half layer over opaque base", [] (auto& d, auto& b, auto& l) { blendNormal (d, b, l); },
          { 255, 0, 0, 0 }, { 128, 200, 0, 0 }, {}, { 255, 100, 0, 0 } },
        { "normal, half layer over clear base", [] (auto& d, auto& b, auto& l) { blendNormal (d, b, l); },
          { 0, 50, 50, 50 }, { 128, 200, 0, 0 }, {}, { 64, 100, 0, 0 } },
        { "normal, both clear leave dest", [] (auto& d, auto& b, auto& l) { blendNormal (d, b, l); },
          { 0, 50, 50, 50 }, { 0, 200, 0, 0 }, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { "hard light", [] (auto& d, auto& b, auto& l) { blendHardLight (d, b, l, 1.0f); },
          { 255, 255, 100, 0 }, { 255, 128, 127, 0 }, {}, { 255, 255, 99, 0 } },
        { "hard light at opacity 0 is nothing", [] (auto& d, auto& b, auto& l) { blendHardLight (d, b, l, 0.0f); },
          { 255, 255, 100, 0 }, { 255, 128, 127, 0 }, { 5, 6, 7, 8 }, { 5, 6, 7, 8 } },
        { "overlay", [] (auto& d, auto& b, auto& l) { blendOverlay (d, b, l); },
          { 255, 128, 127, 10 }, { 255, 255, 255, 0 }, {}, { 255, 255, 254, 0 } },
        { "overlay scaled", [] (auto& d, auto& b, auto& l) { blendOverlayScaled (d, b, l, 1.0f); },
          { 255, 128, 127, 10 }, { 255, 255, 255, 0 }, {}, { 255, 255, 254, 0 } },
        { "overlay masked", [&] (auto& d, auto& b, auto& l) { blendOverlayMasked (d, b, l, mask255); },
          { 255, 128, 127, 10 }, { 255, 255, 255, 0 }, {}, { 255, 255, 254, 0 } },
        { "overlay colour mask", [&] (auto& d, auto& b, auto&) { blendOverlayColorMask (d, b, mask255, SxPixel::makeWord (255, 255, 255, 0)); },
          { 255, 128, 127, 10 }, {}, {}, { 255, 255, 254, 0 } },
        { "soft light", [] (auto& d, auto& b, auto& l) { blendSoftLight (d, b, l); },
          { 255, 128, 0, 255 }, { 255, 255, 77, 0 }, {}, { 255, 192, 0, 255 } },
        { "soft light, clear layer keeps the base", [] (auto& d, auto& b, auto& l) { blendSoftLight (d, b, l); },
          { 200, 128, 0, 255 }, { 0, 255, 77, 0 }, {}, { 200, 128, 0, 255 } },
        { "reflect", [] (auto& d, auto& b, auto& l) { blendReflect (d, b, l); },
          { 255, 255, 0, 127 }, { 200, 10, 100, 128 }, {}, { 200, 255, 39, 128 } },
        { "soft dodge", [] (auto& d, auto& b, auto& l) { blendSoftDodge (d, b, l); },
          { 255, 255, 100, 0 }, { 9, 10, 100, 50 }, {}, { 9, 255, 82, 25 } },
        { "lighten", [] (auto& d, auto& b, auto& l) { blendLighten (d, b, l, 0.5f); },
          { 255, 100, 100, 100 }, { 255, 100, 255, 0 }, { 77, 10, 200, 50 }, { 77, 100, 127, 100 } },
        { "darken from", [] (auto& d, auto& b, auto& l) { darkenFrom (d, b, l, 1.0f); },
          { 200, 10, 200, 50 }, { 0, 100, 100, 100 }, {}, { 200, 10, 100, 50 } },
        { "multiply mask", [&] (auto& d, auto& b, auto&) { blendMultiplyMask (d, b, mask128, 1.0f); },
          { 255, 200, 100, 0 }, {}, {}, { 255, 100, 50, 0 } },
        { "multiply mask at half", [&] (auto& d, auto& b, auto&) { blendMultiplyMask (d, b, mask128, 0.5f); },
          { 255, 200, 100, 0 }, {}, {}, { 255, 150, 75, 0 } },
        { "multiply mask selection", [&] (auto& d, auto& b, auto&) { blendMultiplyMaskSelection (d, b, mask128, &mask255, 1.0f); },
          { 255, 200, 100, 0 }, {}, {}, { 255, 100, 50, 0 } },
        { "multiply mask selection skips unselected pixels", [] (auto& d, auto& b, auto&) {
              // These masks live inside the lambda, so nothing is captured.
              const SxImageAlphaByte grey = makeFlatMask (1, 1, 128), none = makeFlatMask (1, 1, 0);
              // A selection of 0 leaves the pixel as it was in dest; the base is not copied there.
              blendMultiplyMaskSelection (d, b, grey, &none, 1.0f); },
          { 255, 200, 100, 0 }, {}, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { "multiply mask selection mixes by the selection", [] (auto& d, auto& b, auto&) {
              const SxImageAlphaByte grey = makeFlatMask (1, 1, 128), half = makeFlatMask (1, 1, 51);
              // Opacity and selection multiply, 0.5 x 51 / 255. The mask then takes 200 to 200 x
              // (0.9 + 0.1 x 128 / 255) = 190.04, stored as 190.
              blendMultiplyMaskSelection (d, b, grey, &half, 0.5f); },
          { 255, 200, 100, 0 }, {}, {}, { 255, 190, 95, 0 } }, // f = 0.1
        { "overlay by lightness", [] (auto& d, auto& b, auto& l) { blendOverlayByLightness (d, b, l, 1.0f, 0); },
          { 255, 100, 200, 50 }, { 255, 255, 255, 255 }, {}, { 255, 199, 255, 99 } },
        { "overlay by lightness at the reference is nothing", [] (auto& d, auto& b, auto& l) { blendOverlayByLightness (d, b, l, 1.0f, 255); },
          { 255, 100, 200, 50 }, { 255, 255, 255, 255 }, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { "grey dodge-burn at opacity 0 is the base", [] (auto& d, auto& b, auto& l) { blendGreyDodgeBurn (d, b, l, 0.0f); },
          { 99, 200, 100, 0 }, { 255, 10, 100, 200 }, {}, { 99, 200, 100, 0 } },
        { "HSL keep hue, grey layer gives grey", [] (auto& d, auto& b, auto& l) { blendHslKeepHue (d, b, l); },
          { 255, 255, 0, 0 }, { 255, 60, 60, 60 }, {}, { 255, 60, 60, 60 } },
        { "HSL luminosity of a grey base", [] (auto& d, auto& b, auto& l) { blendHslLuminosity (d, b, l); },
          { 255, 30, 30, 30 }, { 255, 255, 0, 0 }, {}, { 255, 127, 127, 127 } },
        { "HSL colour, clear base keeps the layer", [] (auto& d, auto& b, auto& l) { blendHslColor (d, b, l); },
          { 0, 30, 30, 30 }, { 40, 255, 0, 0 }, {}, { 40, 255, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        const SxImageRgbaBytes base = makeFlat (1, 1, c.base), layer = makeFlat (1, 1, c.layer);
        // Each case gets its own dest filled with start, so no result carries over into the next
        // case.
        SxImageRgbaBytes dest = makeFlat (1, 1, c.start);
        c.op (dest, base, layer);
        EXPECT_EQ (dest.data[0], c.expected) << c.name << ": " << show (dest.data[0]);
    }
}

TEST (BlendModes, MultiplyWithMaskAndDodgeBurnKeepWhatTheyShould)
{
    // dest is both input and output here, unlike in the blends that take a separate base.
    SxImageRgbaBytes dest = makeFlat (2, 1, SxPixel (255, 200, 100, 0));
    const SxImageRgbaBytes other = makeFlat (2, 1, SxPixel (255, 128, 255, 0));
    // The mask is 255 on the first pixel and 0 on the second, so one call shows full effect and
    // none: 200 x 128 / 255 gives 100 on the left, and the right pixel stays unchanged.
    const SxImageAlphaByte mask = makeStepsMask (2, 1, 1, 255, 0);
    multiplyWithMask (dest, other, mask, 1.0f);
    EXPECT_EQ (dest.data[0], SxPixel (255, 100, 100, 0));
    EXPECT_EQ (dest.data[1], SxPixel (255, 200, 100, 0));

    // Dodge-burn puts the destination's own alpha back.
    SxImageRgbaBytes d = makeFlat (3, 2, SxPixel (17, 0, 0, 0));
    // Both sources are noise, so the colours are not pinned here; the loop looks at alpha alone.
    blendDodgeBurn (d, makeNoise (3, 2, 1), makeNoise (3, 2, 2));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (d.data[i].a, 17);
}

TEST (BlendModes, BurnMaskClipsTheCallersRectangle)
{
    const SxImageRgbaBytes base = makeFlat (3, 2, SxPixel (255, 200, 200, 200));
    const SxImageAlphaByte grey = makeFlatMask (3, 2, 128);
    SxImageRgbaBytes dest = makeFlat (3, 2, SxPixel (255, 9, 9, 9));
    // The rectangle starts left of the picture and runs far past its right and bottom edges, but
    // leaves out row 0.
    SxFloatRect rect (-5.0f, 1.0f, 100.0f, 100.0f);
    blendColorBurnMask (dest, base, grey, 1.0f, &rect);
    // The clipped rectangle is written back through the pointer. Its last two values are the last
    // column and row, inclusive: 2 and 1 for a picture of 3 x 2, which is why pixel (2, 1) below
    // is still burned.
    EXPECT_EQ (rect, SxFloatRect (0.0f, 1.0f, 2.0f, 1.0f));
    // Row 0 lies outside the rectangle and keeps the 9s that dest started with.
    EXPECT_EQ (pixelAt (dest, 0, 0), SxPixel (255, 9, 9, 9));
    EXPECT_EQ (pixelAt (dest, 2, 1), SxPixel (255, 145, 145, 145));
}

TEST (BlendModes, OverlayResamplesALayerOfAnotherSize)
{
    // A 2 x 1 layer over a 4 x 2 base: columns 0-1 read layer pixel 0.
    const SxImageRgbaBytes base = makeFlat (4, 2, SxPixel (255, 200, 200, 200));
    // The layer has half the base's size in both directions, so its single row serves both rows of
    // the base.
    SxImageRgbaBytes layer (2, 1);
    layer.data[0] = SxPixel (255, 0, 0, 0);
    layer.data[1] = SxPixel (255, 255, 255, 255);
    SxImageRgbaBytes dest (4, 2);
    blendOverlay (dest, base, layer);
    EXPECT_EQ (pixelAt (dest, 1, 1), SxPixel (255, 145, 145, 145)); // 255 + 2 x 55 x -255 / 255
    // Column 2 is the first to read the white layer pixel, and a base of 200 overlaid with 255
    // gives 255.
    EXPECT_EQ (pixelAt (dest, 2, 1), SxPixel (255, 255, 255, 255));
}

TEST (BlendModes, GreyBlends)
{
    struct Case
    {
        const char* name;
        // A plain function pointer will do, since no case captures anything. It must match the
        // signature exactly, and a default argument is not part of a function's type.
        void (*op) (SxImageAlphaByte&, const SxImageAlphaByte&, const SxImageAlphaByte&);
        int a, b, expected;
    };
    // The overlay takes a further optional argument, so it is wrapped in lambdas that pass three.
    // Multiply shows the shift by 8 again: 255 x 255 / 256 is 254. Hard light lets the second
    // picture choose the branch, overlay the first.
    const Case cases[] = {
        { "screen", blendScreenAlpha, 100, 200, 221 },
        { "hard light at 128", blendHardLightAlpha, 255, 128, 255 },
        { "hard light at 127", blendHardLightAlpha, 255, 127, 254 },
        { "multiply", blendMultiplyAlpha, 255, 255, 254 },
        { "overlay low", [] (SxImageAlphaByte& d, const SxImageAlphaByte& a, const SxImageAlphaByte& b) { blendOverlayAlpha (d, a, b); }, 100, 200, 156 },
        { "overlay high", [] (SxImageAlphaByte& d, const SxImageAlphaByte& a, const SxImageAlphaByte& b) { blendOverlayAlpha (d, a, b); }, 200, 100, 189 },
    };
    for (const Case& c : cases)
    {
        SxImageAlphaByte dest (1, 1);
        // The two input masks are temporaries that last until the end of this statement, long
        // enough for the call.
        c.op (dest, makeFlatMask (1, 1, (uint8_t) c.a), makeFlatMask (1, 1, (uint8_t) c.b));
        EXPECT_EQ (dest.data[0], c.expected) << c.name;
    }

    // Unlike the colour version, the grey lighten also weighs what dest already holds: 100
    // survives over a base of 50 and a layer of 0, and gives way only to the layer's 255.
    SxImageAlphaByte t = makeStepsMask (2, 1, 1, 100, 100);
    const SxImageAlphaByte base = makeFlatMask (2, 1, 50);
    SxImageAlphaByte layer (2, 1);
    layer.data[0] = 255;
    layer.data[1] = 0;
    blendLighten (t, base, layer, 1.0f);
    EXPECT_EQ (t.data[0], 255);
    EXPECT_EQ (t.data[1], 100);
}

TEST (BlendModes, MismatchedAndOddSizesStayInside)
{
    // There are no expectations in this loop. It passes when the calls run to their end, and an
    // access outside a picture is left for a crash or a memory checker to reveal.
    for (const OddSize s : kOddSizes)
    {
        const SxImageRgbaBytes base = makeNoise (s.width, s.height, 1);
        // The layer's sides are swapped and one is a pixel longer, so it differs from the base in
        // shape as well as size.
        const SxImageRgbaBytes layer = makeNoise (s.height + 1, s.width, 2);
        // The mask has a single row, so on taller pictures it runs out before the base does.
        const SxImageAlphaByte grey = makeNoiseMask (s.width, 1, 3);
        // dest keeps its 3 x 2 pixels throughout and may be smaller or larger than the inputs.
        SxImageRgbaBytes dest (3, 2);
        const SxFloatRect rect (-2.0f, -2.0f, 50.0f, 50.0f);
        // The colour burn with a mask writes the clipped rectangle back, so it gets a copy, and
        // rect stays oversized for the later calls.
        SxFloatRect burnRect = rect;
        blendHslColor (dest, base, layer);
        blendHslLuminosity (dest, base, layer);
        blendHslKeepHue (dest, base, layer);
        blendScreen (dest, base, layer);
        blendScreenColor (dest, base, 0x80402010u);
        blendHardLight (dest, base, layer, 0.7f);
        blendSoftLight (dest, base, layer, &rect);
        // Strengths above 1 occur here and further down, so the blends also meet intermediate
        // values beyond the byte range.
        blendLighten (dest, base, layer, 1.2f);
        blendDarken (dest, base, layer);
        darkenFrom (dest, base, layer, 0.3f);
        blendNormal (dest, base, layer);
        blendColorDodge (dest, base, layer);
        blendColorBurn (dest, base, layer, 0.5f);
        blendColorBurnMask (dest, base, grey, 0.5f, &burnRect);
        blendLinearBurn (dest, base, layer);
        blendMultiply (dest, base, layer, &rect);
        blendMultiplyColor (dest, base, grey, 0xffffffffu);
        blendMultiplyMask (dest, base, grey, 0.5f);
        // A null selection is allowed and stands for having no selection mask at all.
        blendMultiplyMaskSelection (dest, base, grey, nullptr, 0.5f);
        multiplyWithMask (dest, layer, grey, 0.5f);
        blendDodgeBurn (dest, base, layer);
        blendGreyDodgeBurn (dest, base, layer, 0.5f);
        blendSoftDodge (dest, base, layer);
        blendReflect (dest, base, layer);
        blendOverlay (dest, base, layer, &rect);
        blendOverlayScaled (dest, base, layer, 2.0f, &rect);
        blendOverlayMasked (dest, base, layer, grey, &rect);
        blendOverlayColorMask (dest, base, grey, 0x12345678u, &rect);
        // A reference of 400 is above any byte lightness, so the difference to it is negative for
        // each pixel.
        blendOverlayByLightness (dest, base, layer, 3.0f, 400);

        const SxImageAlphaByte a = makeNoiseMask (s.width, s.height, 4);
        const SxImageAlphaByte b = makeNoiseMask (s.height, s.width, 5);
        SxImageAlphaByte g (2, 3);
        blendScreenAlpha (g, a, b);
        blendHardLightAlpha (g, a, b);
        blendMultiplyAlpha (g, a, b);
        blendOverlayAlpha (g, a, b, &rect);
        blendLighten (g, a, b, 1.5f);
    }
}

TEST (BlendModes, LerpFinishIsBlendPixelTowards)
{
    // The screen with an opaque-layer colour moves dest toward the mix by
    // c.A / 255 exactly as blendPixelTowards does.
    const SxImageRgbaBytes base = makeNoise (16, 16, 31);
    const SxImageRgbaBytes start = makeNoise (16, 16, 32);
    // The list holds both ends, 0 and 255, and their neighbours, where a rounding difference
    // between the two paths would most easily show.
    for (const int alpha : { 0, 1, 77, 128, 254, 255 })
    {
        const uint32_t colour = SxPixel::makeWord ((uint8_t) alpha, 90, 160, 10);
        // The blend reads dest as well as writing it, so each alpha starts from a new copy of the
        // same noise.
        SxImageRgbaBytes dest (start);
        blendScreenColor (dest, base, colour);
        for (int i = 0; i < 256; ++i)
        {
            const SxPixel b = base.data[i];
            // The screen formula is written out in float and truncated, which keeps the
            // expectation independent of the blend's own screen code.
            auto screen = [] (int bc, int cc) { return (uint8_t) (int) (255.0f - (float) (255 - cc) * (float) (255 - bc) / 255.0f); };
            // The mixed pixel carries the colour's alpha, so dest's alpha moves towards it by the
            // same fraction as the colours.
            const SxPixel mix ((uint8_t) alpha, screen (b.r, 90), screen (b.g, 160), screen (b.b, 10));
            SxPixel expected = start.data[i];
            blendPixelTowards (expected, mix.toWord(), (float) alpha / 255.0f);
            ASSERT_EQ (dest.data[i], expected) << "alpha " << alpha << " pixel " << i;
        }
    }
}
