/*
 * Turns the brightness of a picture into feathered masks, and blends a base picture with a blend
 * picture, mostly under a mask. The composites visit the area common to base and dest; blend and
 * mask may be smaller, as they are read through bounds-checked helpers. The dodge and burn
 * variants share one loop and differ in the mode passed in, and the two multiply variants share
 * another. Except in the soft-light blend, dest is read before it is written, so the caller must
 * prepare its pixels.
 */
#include "filters/masks/SxToneRangeMasks.h"

#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "filters/SxFilterBytes.h"
#include "filters/SxFilterExtent.h"
#include "filters/blend/SxBlendModes.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Also drops the fraction, so the second stage of blendSoftLightBoost starts from a whole number.
// NaN gives 0.
inline float clampFloat (float v) noexcept
{
    if (! (v > 0.0f))
        return 0.0f;
    if (v >= 255.0f)
        return 255.0f;
    return (float) (int) v;
}

inline int greyLevel (const SxPixel& p) noexcept
{
    return (int) ((float) (p.r + p.g + p.b) / 3.0f);
}

inline SxPixel pixelOf (const SxImageRgbaBytes& picture, int x, int y) noexcept
{
    SxPixel p;
    picture.getPixelIfInside (p, x, y);
    return p;
}

// Outside the mask the selection is 0. The dodge, burn and overlay composites then fall back to
// the base, while the multiply leaves dest as it is.
inline int maskAt (const SxImageAlphaByte& mask, int x, int y) noexcept
{
    if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
        return 0;
    return mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
}

inline SxPixel greyed (SxPixel p) noexcept
{
    // Alpha stays, because dodgeBurnFamily uses it as the blend strength.
    const uint8_t g = (uint8_t) ((p.r + p.g + p.b) / 3);
    p.r = p.g = p.b = g;
    return p;
}

// The loops of a composite: the base's extent (or the rectangle), clipped to dest.
SxPixelExtent extentOf (const SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxFloatRect* rect)
{
    return clipExtent (rect, base.width, base.height).clippedTo (dest.width, dest.height);
}

// Pulls dest's own pixel towards the mode's result by the blend's alpha, then composites it over
// the base and stores the outcome in dest. Where the blend's alpha is 0, the old dest colour is
// what gets composited. Each pixel is read before it is written, so dest may be the base.
template <typename Mode>
void dodgeBurnFamily (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                      const SxImageAlphaByte& mask, bool grey, float opacity, Mode&& mode)
{
    const SxPixelExtent e = extentOf (dest, base, nullptr);

    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
        {
            SxPixel b = pixelOf (blend, x, y);
            if (grey)
                b = greyed (b);
            const SxPixel a = pixelOf (base, x, y);
            const SxPixel m = mode (a, b);

            SxPixel d = pixelOf (dest, x, y);
            // The pull may change the alpha too, so the old one is put back before it is scaled.
            const uint8_t keptAlpha = d.a;
            blendPixelTowards (d, m.toWord(), (float) b.a / 255.0f);
            d.a = keptAlpha;
            // Mask, dest alpha and opacity multiply: 255, 200 and 0.5 give an alpha of 100.
            d.a = truncToByte ((float) maskAt (mask, x, y) / 255.0f * (float) d.a * opacity);

            SxPixel out = a;
            compositePixelOver (out, d.toWord());
            dest.getRow (y)[x] = out;
        }
}

// The dodge and the burn of a by b, each into a zero pixel.
inline void dodgeAndBurn (const SxPixel& a, const SxPixel& b, SxPixel& dodge, SxPixel& burn) noexcept
{
    dodge = SxPixel();
    burn = SxPixel();
    dodgePixelInto (dodge, a.toWord(), b.toWord());
    burnPixelInto (burn, a.toWord(), b.toWord());
}

// Burn where the blend channel is dark, dodge where it is light, mixed by it.
SxPixel dodgeBurnMix (const SxPixel& a, const SxPixel& b, SxPixel& dodge, SxPixel& burn) noexcept
{
    // Both results also go back to the caller, since blendGreyDodgeBurnLightnessMasked uses them
    // again after the mix.
    dodgeAndBurn (a, b, dodge, burn);
    SxPixel m = a;
    auto mix = [] (uint8_t burnC, uint8_t dodgeC, uint8_t blendC)
    {
        // Each channel has its own weight: a blend of 0 gives pure burn, 255 pure dodge, and 51
        // one fifth dodge.
        const float t = (float) blendC / 255.0f;
        return truncToByte ((float) burnC * (1.0f - t) + (float) dodgeC * t);
    };
    m.r = mix (burn.r, dodge.r, b.r);
    m.g = mix (burn.g, dodge.g, b.g);
    m.b = mix (burn.b, dodge.b, b.b);
    return m;
}

// The multiply of base and blend (squared when asked) pulled into dest.
void multiplyMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                     const SxImageAlphaByte& mask, float opacity, const SxFloatRect* rect, bool squared)
{
    const SxPixelExtent e = extentOf (dest, base, rect);

    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
        {
            const SxPixel a = pixelOf (base, x, y);
            const SxPixel b = pixelOf (blend, x, y);

            // The shift divides by 256, not 255, so white times white gives 254, and 252 once
            // squared.
            SxPixel out (a.a, (uint8_t) ((a.r * b.r) >> 8), (uint8_t) ((a.g * b.g) >> 8), (uint8_t) ((a.b * b.b) >> 8));
            if (squared)
            {
                out.r = (uint8_t) ((out.r * out.r) >> 8);
                out.g = (uint8_t) ((out.g * out.g) >> 8);
                out.b = (uint8_t) ((out.b * out.b) >> 8);
            }

            // Mask and alpha of 255 with an opacity of 1 give 65025 / 65535 = 0.992, so k stays
            // just below 1.
            const float k = (float) maskAt (mask, x, y) * ((float) b.a * opacity) / 65535.0f;
            SxPixel& d = dest.getRow (y)[x];
            blendPixelTowards (d, out.toWord(), k);
        }
}
} // namespace

//==============================================================================
void toneRangeMask (const SxImageRgbaBytes& picture, SxImageAlphaByte& mask, int low, int high, int feather)
{
    const int w = std::min (picture.width, mask.width), h = std::min (picture.height, mask.height);

    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = picture.getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < w; ++x)
        {
            const int e = greyLevel (row[x]);
            float v = 0.0f;

            // Full weight from low to high, both included, with linear ramps outside: low 100 and
            // feather 20 give level 90 the weight 0.5, stored as 127. A feather of 0 empties both
            // ramps, so nothing is divided by 0.
            if (low <= e && e <= high)
                v = 1.0f;
            else if (low - feather < e && e < low)
                v = 1.0f - (float) (low - e) / (float) feather;
            else if (high < e && e < high + feather)
                v = 1.0f - (float) (e - high) / (float) feather;

            v = std::clamp (v, 0.0f, 1.0f);
            m[x] = truncToByte (255.0f * v);
        }
    }
}

void toneRangeMaskSoftTop (const SxImageRgbaBytes& picture, SxImageAlphaByte& mask, int low, int high, int feather)
{
    const int w = std::min (picture.width, mask.width), h = std::min (picture.height, mask.height);

    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = picture.getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < w; ++x)
        {
            const int e = greyLevel (row[x]);
            float v = 0.0f;

            // Here high itself is outside the band. The second branch measures from high on both
            // sides, so levels below low can get weight too: with 100..150 and a feather of 80,
            // level 90 gives 63 and level 160 gives 223.
            if (low <= e && e < high)
                v = 1.0f;
            else if (e < high + feather && feather > 0)
                v = std::clamp (1.0f - (float) std::abs (e - high) / (float) feather, 0.0f, 1.0f);

            m[x] = truncToByte (255.0f * v);
        }
    }
}

void blendSoftLightBoost (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                          float strength)
{
    const SxPixelExtent e = extentOf (dest, base, nullptr);

    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
        {
            const SxPixel a = pixelOf (base, x, y);
            const SxPixel b = pixelOf (blend, x, y);
            // Mean brightness of the base as 0..1; darker pixels get the stronger boost through 2
            // - lum.
            const float lum = (float) (a.r + a.g + a.b) / 765.0f;

            auto channel = [lum, strength] (uint8_t base8, uint8_t blend8)
            {
                const float v = (float) base8;
                const float t = (float) blend8 / 255.0f;

                float f1;
                if (t > 0.5f)
                {
                    // A grey base of 102 has lum 0.4; under a white blend s is 0.875 and f1
                    // becomes 226.
                    const float s = (t - 0.5f) * 1.75f;
                    f1 = v + v * (s * s) * (2.0f - lum);
                }
                else
                    f1 = v - (1.0f - 2.0f * t) * (255.0f - v);
                f1 = clampFloat (f1);

                // The second stage works on f1 instead of the base, so the effects add up: 226
                // rises to 339 and is limited to 255.
                float f2;
                if (t > 0.5f)
                    f2 = f1 + (t - 0.5f) * f1;
                else
                    f2 = f1 - (1.0f - f1 / 255.0f) * 255.0f * (1.0f - 2.0f * t);
                f2 = clampFloat (f2);

                // Strength chooses between one stage and two, so 0 still applies the first; at 0.5
                // the example ends at 240.
                return truncToByte (f1 * (1.0f - strength) + f2 * strength);
            };

            // The result takes the blend's alpha; the old dest pixel plays no part.
            const SxPixel out (b.a, channel (a.r, b.r), channel (a.g, b.g), channel (a.b, b.b));
            dest.setPixel (out.toWord(), x, y);
        }
}

void blendDodgeBurnMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask)
{
    dodgeBurnFamily (dest, base, blend, mask, false, 1.0f, [] (const SxPixel& a, const SxPixel& b) {
        SxPixel dodge, burn;
        return dodgeBurnMix (a, b, dodge, burn);
    });
}

void SxImageRgbaBytes::blendGreyDodgeBurnMasked (const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                                 const SxImageAlphaByte& mask, float opacity)
{
    dodgeBurnFamily (*this, base, blend, mask, true, opacity, [] (const SxPixel& a, const SxPixel& b) {
        SxPixel dodge, burn;
        return dodgeBurnMix (a, b, dodge, burn);
    });
}

void blendGreyDodgeBurnLightnessMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base,
                                        const SxImageRgbaBytes& blend, const SxImageAlphaByte& mask)
{
    dodgeBurnFamily (dest, base, blend, mask, true, 1.0f, [] (const SxPixel& a, const SxPixel& b) {
        SxPixel dodge, burn;
        SxPixel m = dodgeBurnMix (a, b, dodge, burn);
        SxPixel hslBlend = b;
        pixelRgbToHsl (m);
        pixelRgbToHsl (hslBlend);
        const float l = (float) hslBlend.g / 255.0f;
        m.g = truncToByte ((float) burn.g * (1.0f - l) + (float) dodge.g * l);
        pixelHslToRgb (m);
        return m;
    });
}

void blendGreyBurnMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                          const SxImageAlphaByte& mask)
{
    dodgeBurnFamily (dest, base, blend, mask, true, 1.0f, [] (const SxPixel& a, const SxPixel& b) {
        SxPixel burn;
        burnPixelInto (burn, a.toWord(), b.toWord());
        return burn;
    });
}

void blendGreyDodgeMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask)
{
    dodgeBurnFamily (dest, base, blend, mask, true, 1.0f, [] (const SxPixel& a, const SxPixel& b) {
        SxPixel dodge;
        dodgePixelInto (dodge, a.toWord(), b.toWord());
        return dodge;
    });
}

void blendGreenGreyOverlayMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                  const SxImageAlphaByte& mask, const SxFloatRect* rect)
{
    const SxPixelExtent e = extentOf (dest, base, rect);

    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
        {
            const SxPixel a = pixelOf (base, x, y);
            const SxPixel b = pixelOf (blend, x, y);
            // The weights add up to 1 and favour green; this one level drives the overlay of all
            // three channels.
            const int g = (int) (0.7f * (float) b.g + 0.15f * (float) b.r + 0.15f * (float) b.b);

            auto overlay = [g] (int c)
            {
                // A base of 64 stays 64 with g = 128, and g = 255 lifts it to 127.
                const int v = c >= 128 ? 255 - (255 - c) * (255 - g) / 128 : (c * g) >> 7;
                return (uint8_t) std::clamp (v, 0, 255);
            };

            // The alphas multiply, so a transparent base or blend pixel adds no overlay.
            const SxPixel colour ((uint8_t) (b.a * a.a / 255), overlay (a.r), overlay (a.g), overlay (a.b));

            SxPixel& d = dest.getRow (y)[x];
            compositePixelOver (d, colour.toWord());
            // This must follow the composite: a mask of 0 brings back the base, 255 keeps the
            // overlay, and values between mix them.
            blendPixelTowards (d, a.toWord(), 1.0f - (float) maskAt (mask, x, y) / 255.0f);
        }
}

void SxImageRgbaBytes::blendMultiplySquaredMasked (const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                                   const SxImageAlphaByte& mask, float opacity, const SxFloatRect* rect)
{
    // Squaring after the multiply deepens the darkening: a product of 127 drops to 63.
    multiplyMasked (*this, base, blend, mask, opacity, rect, true);
}

void blendMultiplyMaskedRect (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                              const SxImageAlphaByte& mask, float opacity, const SxFloatRect* rect)
{
    multiplyMasked (dest, base, blend, mask, opacity, rect, false);
}
