/*
 * Lifts shadows and compresses highlights by overlaying each pixel's lightness with lightness maps
 * of its surroundings. The picture-level functions build those maps, then run the per-pixel
 * functions, which mix their result back towards the pixel they were given by a weight taken from
 * the maps and then by the strength. The looks at the end chain these steps with levels, masks and
 * sharpening. Functions that build maps first copy src into dest, so if a map cannot be allocated
 * dest is left as that plain copy.
 */
#include "filters/looks/SxShadowsHighlights.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "filters/adjust/SxColourAdjust.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/masks/SxToneRangeMasks.h"
#include "filters/tone/SxLevels.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/filters/SxSharpen.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every byte of p becomes o x (1 - k) + p x k: k = 1 keeps p, k = 0 gives o.
inline void mixTowards (SxPixel& p, uint32_t o, float k) noexcept { blendPixelTowards (p, o, 1.0f - k); }

// Truncates and stops at 255: 220 at a factor of 1.25 would be 275 and becomes 255.
inline uint8_t scaleSaturation (int s, float factor) noexcept
{
    return (uint8_t) std::clamp (sxTruncToInt ((float) s * factor), 0, 255);
}

// The shadow weight of a blurred lightness r: 1 below 0.45, 0 from 0.6.
inline float shadowWeight (uint8_t r) noexcept
{
    const float v = (float) r / 255.0f;
    if (v >= 0.6f)
        return 0.0f;
    // Falls linearly between the two limits, so there is no visible edge: r = 128 is about 0.502
    // and weighs about 0.65.
    if (v >= 0.45f)
        return 1.0f - (v - 0.45f) / 0.15f;
    return 1.0f;
}

// Also false for null pictures. The pixel loops run one index over pictures and maps alike, so
// they depend on this check.
bool sameSize (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
{
    return ! a.isNull() && ! b.isNull() && a.width == b.width && a.height == b.height;
}

// Makes blur sizes follow the resolution: a longer side of 2048 gives 2, and a blur size of 142
// becomes 284.
float sizeScale (const SxImageRgbaBytes& p) noexcept { return (float) std::max (p.width, p.height) / 1024.0f; }

void lightnessMap (SxImageAlphaByte& map, const SxImageRgbaBytes& src)
{
    const int64_t n = src.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
        map.data[i] = (uint8_t) pixelLightness (src.data[i].toWord());
}

void invert (SxImageAlphaByte& mask)
{
    const int64_t n = (int64_t) mask.width * mask.height;
    for (int64_t i = 0; i < n; ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);
}
} // namespace

int overlayLightness (int l, int q) noexcept
{
    // q = 128 gives back l, larger values brighten and smaller ones darken. For example l = 200
    // with q = 55 gives 255 - 55 * 200 / 128 = 169.
    const float v = l >= 128 ? 255.0f - (float) (255 - l) * (float) (255 - q) / 128.0f : (float) l * (float) q / 128.0f;
    return std::clamp (sxTruncToInt (v), 0, 255);
}

uint32_t highlightCompressPixel (uint32_t o, uint8_t p, uint8_t q, float strength, float saturation)
{
    const SxPixel op = SxPixel::fromWord (o);
    const float qf = (float) q / 255.0f;
    // Only surroundings in the upper half count: h is 0 up to q = 127 and rises to 1 at 255.
    // Multiplied by the pixel's own brightness, it leaves dark pixels in bright areas mostly
    // alone.
    const float h = qf < 0.5f ? 0.0f : (qf - 0.5f) * 2.0f;
    const float w = (float) (op.r + op.g + op.b) / 765.0f * h;
    SxPixel px = op;
    for (int pass = 0; pass < 2; ++pass)
    {
        pixelRgbToHsl (px);
        // After pixelRgbToHsl, g holds the lightness and b the saturation. The inverted p makes
        // bright pixels darker.
        px.g = (uint8_t) overlayLightness (px.g, 255 - p);
        px.b = scaleSaturation (px.b, saturation);
        pixelHslToRgb (px);
        // Both passes mix back towards the original o, not towards the first pass's result, so w =
        // 0 returns o unchanged.
        mixTowards (px, o, w);
    }
    if (strength < 1.0f)
        mixTowards (px, o, strength);
    return px.toWord();
}

uint32_t shadowLiftPixel (uint32_t o, uint8_t q, uint8_t r, float strength, float saturation)
{
    const float d = shadowWeight (r);
    SxPixel px = SxPixel::fromWord (o);
    pixelRgbToHsl (px);
    px.g = (uint8_t) overlayLightness (px.g, q);
    px.b = scaleSaturation (px.b, saturation);
    // At full weight the mix would change nothing, so the trip through RGB and back is skipped.
    if (d < 1.0f)
    {
        pixelHslToRgb (px);
        mixTowards (px, o, d);
        pixelRgbToHsl (px);
    }
    px.g = (uint8_t) overlayLightness (px.g, q);
    px.b = scaleSaturation (px.b, saturation);
    pixelHslToRgb (px);
    // The second overlay counts at most half. Where d is 0 both mixes return o, so bright
    // surroundings stay as they were.
    mixTowards (px, o, d * 0.5f);
    if (strength < 1.0f)
        mixTowards (px, o, strength);
    return px.toWord();
}

uint32_t shadowOverlayPixel (uint32_t o, uint8_t q, uint8_t r, float strength)
{
    const float c = shadowWeight (r);
    SxPixel px = SxPixel::fromWord (o);
    // At weight 0 the mix would only give o back, so the first overlay is skipped.
    if (c > 0.0f)
    {
        SxPixel out;
        overlayPixelByValue (out, px.toWord(), q);
        px = out;
        mixTowards (px, o, c);
    }
    SxPixel out;
    overlayPixelByValue (out, px.toWord(), q);
    px = out;
    mixTowards (px, o, c * 0.5f);
    if (strength < 1.0f)
        mixTowards (px, o, strength);
    return px.toWord();
}

uint32_t extremesContrastPixel (uint32_t o, uint8_t q, float strength)
{
    const float b = (float) q / 255.0f;
    float s;
    // A smooth hump over q: s is 0 at both ends and 1 in the middle, where the two halves meet. q
    // = 64 gives about 0.5.
    if (b <= 0.5f)
        s = (3.0f - 4.0f * b) * (2.0f * b) * (2.0f * b);
    else
    {
        const float t = 2.0f - 2.0f * b;
        s = (3.0f - 2.0f * t) * t * t;
    }
    // The contrast change therefore acts fully where q is near 0 or 255 and not at all at
    // mid-grey.
    const float e = 1.0f - s;
    SxPixel px = SxPixel::fromWord (o);
    pixelBrightnessContrast (px, -0.05f, 0.55f);
    mixTowards (px, o, e);
    if (strength < 1.0f)
        mixTowards (px, o, strength);
    return px.toWord();
}

void shadowsHighlightsFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float a, float b, float saturation)
{
    if (! sameSize (dest, src))
        return;
    if (&dest != &src)
        dest.copyPixelsFrom (src);
    const float s = sizeScale (src);
    SxImageAlphaByte l (src.width, src.height), wide (src.width, src.height);
    if (l.isNull() || wide.isNull())
        return;
    lightnessMap (l, src);
    interpolatedBlurAlpha (&l, &wide, 142.0f * s);
    // The highlight step needs the upright lightness, so it is copied before l is inverted for the
    // shadow maps.
    SxImageAlphaByte l0 (l);
    invert (l);
    SxImageAlphaByte q (src.width, src.height), r (src.width, src.height);
    if (l0.isNull() || q.isNull() || r.isNull())
        return;
    interpolatedBlurAlpha (&l, &q, 12.0f * s);
    interpolatedBlurAlpha (&q, &r, 2.0f * s);
    // q stays inverted, so dark surroundings give large values that lift. r is turned upright
    // again because shadowWeight expects a lightness.
    invert (r);
    const int64_t n = src.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        uint32_t p = highlightCompressPixel (dest.data[i].toWord(), l0.data[i], wide.data[i], b, saturation);
        // Works on the highlight result, so a shadow strength of 0 returns the compressed pixel,
        // not the source pixel.
        p = shadowLiftPixel (p, q.data[i], r.data[i], a, saturation);
        dest.data[i] = SxPixel::fromWord (p);
    }
}

void highlightsFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float saturation)
{
    if (! sameSize (dest, src))
        return;
    if (&dest != &src)
        dest.copyPixelsFrom (src);
    SxImageAlphaByte l (src.width, src.height), wide (src.width, src.height);
    if (l.isNull() || wide.isNull())
        return;
    lightnessMap (l, dest);
    interpolatedBlurAlpha (&l, &wide, 142.0f * sizeScale (src));
    const int64_t n = src.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
        dest.data[i] = SxPixel::fromWord (
            highlightCompressPixel (dest.data[i].toWord(), l.data[i], wide.data[i], 1.0f, saturation));
}

void shadowOverlayFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float strength)
{
    if (! sameSize (dest, src))
        return;
    if (&dest != &src)
        dest.copyPixelsFrom (src);
    SxImageAlphaByte v (src.width, src.height), u (src.width, src.height);
    if (v.isNull() || u.isNull())
        return;
    lightnessMap (v, dest);
    invert (v);
    fractionalBlurAlpha (&v, &u, 17.0f * sizeScale (src), nullptr);
    // v stays inverted and sharp as the overlay value, while u becomes an upright blurred
    // lightness for the weight.
    invert (u);
    const int64_t n = src.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
        dest.data[i] = SxPixel::fromWord (shadowOverlayPixel (dest.data[i].toWord(), v.data[i], u.data[i], strength));
}

void shadowsHighlightsLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float a, float b, float saturation)
{
    if (! sameSize (dest, src))
        return;
    // Levels are applied to a copy because src is read-only; the copy also lets dest and src be
    // the same picture.
    SxImageRgbaBytes levelled (src);
    if (levelled.isNull())
        return;
    applyLevels (levelled, 0, 255, 0.4f, 1.0f);
    shadowsHighlightsFrom (dest, levelled, a, b, saturation);
}

void shadowsHighlightsToneLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float a, float b, float saturation)
{
    if (! sameSize (dest, src))
        return;
    shadowsHighlightsLook (dest, src, a, b, saturation);
    // Both tone masks are measured on this snapshot, so the first blend into dest does not shift
    // the range the second one selects.
    SxImageRgbaBytes p (dest);
    SxImageAlphaByte m (dest.width, dest.height);
    if (p.isNull() || m.isNull())
        return;
    toneRangeMask (p, m, 125, 175, 55);
    dest.blendGreyDodgeBurnMasked (dest, p, m, 0.45f);
    toneRangeMask (p, m, 0, 75, 25);
    dest.blendMultiplySquaredMasked (dest, p, m, 1.0f, nullptr);
}

void desaturatedSharpLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float a, float b, float amount,
                           float colour)
{
    if (! sameSize (dest, src))
        return;
    // The three weights add up to 1; colour = 1 passes a desaturation amount of 0.
    desaturateFrom (dest, src, 0.33f, 0.34f, 0.33f, 1.0f - colour);
    SxImageRgbaBytes p (dest);
    if (p.isNull())
        return;
    applyLevels (p, 0, 255, 0.4f, 1.0f);
    shadowsHighlightsFrom (dest, p, a, b, 1.25f);
    SxImageRgbaBytes q (dest);
    SxImageAlphaByte m (dest.width, dest.height);
    if (q.isNull() || m.isNull())
        return;
    sharpenAgainstBlur (q, &dest, 50.0f * sizeScale (dest), amount);
    // The mask comes from p, the levelled picture before the shadow and highlight step, so that
    // step does not affect where the sharpened copy q is laid over dest.
    toneRangeMask (p, m, 25, 255, 25);
    dest.compositeOverMasked (q, m);
}
