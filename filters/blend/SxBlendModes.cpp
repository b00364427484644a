/*
 * Mixes pictures pixel by pixel with the usual blend formulas, for colour pictures and for
 * single-byte ones. A typical colour blend limits its area to what the pictures share, computes a
 * mix from the base and layer pixels, and then either moves dest towards the mix by a weight or
 * composites the mix over dest. Some functions store the mix outright, so whether the old dest
 * matters differs from one to the next. Channel formulas work on 0..255 values and are shared
 * where the modes agree. Pictures are aligned at their top left corner, except where an overlay
 * stretches its layer over the base.
 */
#include "filters/blend/SxBlendModes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "filters/SxFilterBytes.h"
#include "filters/SxFilterExtent.h"
#include "filters/SxHueRamp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
inline uint8_t clampBlendByte (int v) noexcept
{
    return (uint8_t) std::clamp (v, 0, 255);
}

// The pixel P moved toward the mix by f: every byte, alpha included, becomes
// trunc(mix x f + P x (1 - f)) limited to 0..255 -- blendPixelTowards's
// arithmetic, written here so that the pixel loops can inline it.
inline uint8_t lerpByte (uint8_t target, uint8_t current, float f, float g) noexcept
{
    return (uint8_t) std::clamp (sxTruncToIntPinned ((float) target * f + (float) current * g), 0, 255);
}

// Starts at p and ends at the mix: f = 0 gives p, f = 1 gives the mix, and p 100 with mix 200 at
// 0.25 gives 125. Fractions are cut off, so halfway between 0 and 255 is 127. The order of the
// arguments decides what shows through at weight 0, which is where several blends below differ.
inline SxPixel lerpFrom (SxPixel p, const SxPixel& mix, float f) noexcept
{
    const float g = 1.0f - f;
    return SxPixel (lerpByte (mix.a, p.a, f, g), lerpByte (mix.r, p.r, f, g), lerpByte (mix.g, p.g, f, g),
                    lerpByte (mix.b, p.b, f, g));
}

// The extent of an operation over `extentOf`, clipped to the other pictures.
inline SxPixelExtent extentOver (const SxFloatRect* rect, int width, int height) noexcept
{
    return clipExtent (rect, width, height);
}

inline bool anyNull (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
{
    return a.isNull() || b.isNull();
}

// Runs fn (x, y) over the extent of `base` (or the rectangle) clipped to every
// colour picture given.
template <typename Fn>
void forEachPixel (SxPixelExtent e, Fn&& fn)
{
    // The right and bottom bounds are exclusive, so an empty extent runs nothing. Pixels go row by
    // row from the top, which matters to a caller that reads a picture it is also writing.
    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x)
            fn (x, y);
}

// No bounds check is made: callers must have clipped x and y to this picture. The row is widened
// to 64 bits before the multiplication, because the pixel index of a very large picture can exceed
// an int.
inline const SxPixel& at (const SxImageRgbaBytes& p, int x, int y) noexcept
{
    return p.data[(int64_t) y * p.width + x];
}

inline SxPixel& at (SxImageRgbaBytes& p, int x, int y) noexcept
{
    return p.data[(int64_t) y * p.width + x];
}

inline uint8_t at (const SxImageAlphaByte& m, int x, int y) noexcept
{
    return m.data[(int64_t) y * m.width + x];
}

inline uint8_t& at (SxImageAlphaByte& m, int x, int y) noexcept
{
    return m.data[(int64_t) y * m.width + x];
}

// Extent of a two-source colour blend over the base (or rectangle), clipped
// to dest, base and layer.
inline SxPixelExtent colourExtent (const SxImageRgbaBytes& dest, const SxImageRgbaBytes& base,
                                   const SxImageRgbaBytes& layer, const SxFloatRect* rect = nullptr) noexcept
{
    // A missing rectangle stands for the whole base. The results of the two clips hold for the
    // three pictures, so the unchecked reads in the loops stay inside each of them.
    return extentOver (rect, base.width, base.height)
        .clippedTo (dest.width, dest.height)
        .clippedTo (layer.width, layer.height);
}

// The plain two-picture blends: every pixel of the colour extent with its
// base and layer colours, read before dest (which may be either) is written;
// nothing happens when a picture is missing.
template <typename Fn>
void blendPixels (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, Fn&& fn)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    forEachPixel (colourExtent (dest, base, layer), [&] (int x, int y)
    {
        // Base and layer are copied by value, while fn gets a reference to dest. This is what lets
        // a caller pass the same picture as dest and as a source.
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        fn (at (dest, x, y), b, l);
    });
}

inline int screenChannel (int b, int l) noexcept
{
    // Multiplies the distances from white, so the result is no darker than either input: 128 with
    // 128 gives 191, and a layer of 0 leaves the base as it is.
    return truncToByte (255.0f - (float) (255 - l) * (float) (255 - b) / 255.0f);
}

inline int dodgeChannel (int b, int l) noexcept
{
    // Dividing by 256 - l instead of 255 - l keeps the divisor at 1 or more, even for a white
    // layer. Base 100 with layer 128 gives 200; a layer of 0 returns the base, and a base of 0
    // stays 0.
    return std::min (255, (b * 256) / (256 - l));
}

inline int burnChannel (int b, int l) noexcept
{
    // A black layer would divide by zero below; its result is defined as 0, even over a white
    // base.
    if (l == 0)
        return 0;
    // The base's distance from white is enlarged by the layer's darkness and held at black: base
    // 200 with layer 128 gives 145.
    const float v = std::max (0.0f, 1.0f - (1.0f - (float) b / 255.0f) / ((float) l / 255.0f));
    return truncToByte (v * 255.0f);
}

// The layer pixel under (x, y) of the base; a layer of another size is
// sampled at the nearest position.
struct LayerSampler
{
    // Held by reference, so the layer picture must outlive the sampler.
    const SxImageRgbaBytes& layer;
    bool sameSize;
    float sx, sy;

    LayerSampler (const SxImageRgbaBytes& l, const SxImageRgbaBytes& base)
        : layer (l),
          sameSize (l.width == base.width && l.height == base.height),
          sx (base.width > 0 ? (float) l.width / (float) base.width : 0.0f),
          sy (base.height > 0 ? (float) l.height / (float) base.height : 0.0f)
    {
    }

    SxPixel operator() (int x, int y) const noexcept
    {
        if (sameSize)
            return at (layer, x, y);
        // The base position is scaled and its fraction dropped: with a layer 100 wide under a base
        // 200 wide, x = 199 reads column 99. The clamp keeps float rounding from stepping past the
        // last column or row.
        const int lx = std::clamp ((int) (sx * (float) x), 0, layer.width - 1);
        const int ly = std::clamp ((int) (sy * (float) y), 0, layer.height - 1);
        return at (layer, lx, ly);
    }
};
} // namespace

// --- Pixel operations ----------------------------------------------------------

void pixelRgbToHsl (SxPixel& p) noexcept
{
    // Reuses the colour channels for the result: r becomes hue, g lightness and b saturation, as
    // bytes, with alpha untouched. pixelHslToRgb expects exactly this layout. The channels are
    // copied out first because they are overwritten at the end.
    const int r = p.r, g = p.g, b = p.b;
    const int mx = std::max (r, std::max (g, b));
    const int mn = std::min (r, std::min (g, b));
    const int sum = mx + mn;
    const float l = (float) sum * 0.5f;
    // A grey has no hue and would divide by zero below, so hue and saturation are set to 0.
    if (mx == mn)
    {
        p.r = 0;
        p.g = (uint8_t) (int) l;
        p.b = 0;
        return;
    }
    const float d = (float) (mx - mn);
    // The divisor is the largest spread that fits the lightness: near black it is the sum, near
    // white what is left up to the top. Pure red has sum 255 and lightness 127.5, takes the first
    // case and gets saturation 255.
    const float s = d * 255.0f / (float) (l < 128.0f ? sum : 511 - mx - mn);
    float h;
    if (r == mx)
        h = (float) (g - b) / d;
    else if (g == mx)
        h = (float) (b - r) / d + 2.0f;
    else
        h = (float) (r - g) / d + 4.0f;
    // One sixth of the hue circle is 42.5, so green starts at 2 x 42.5 = 85 and blue at 170. Reds
    // leaning to blue come out negative and wrap round: (255, 0, 128) gives about -21.3 and ends
    // as 233.
    h *= 42.5f;
    if (h < 0.0f)
        h += 255.0f;
    else if (h > 255.0f)
        h -= 255.0f;
    p.r = (uint8_t) truncToByte (h);
    p.g = (uint8_t) truncToByte (l);
    p.b = (uint8_t) truncToByte (s);
}

int hslHueToChannel (double m1, double m2, double h) noexcept
{
    return truncToByte (hslHueRamp (m1, m2, h, kHueCircleBytes) * 255.0);
}

void pixelHslToRgb (SxPixel& p) noexcept
{
    // Copied before the writes below, because the channels that hold hue, lightness and saturation
    // are the ones that receive red, green and blue.
    const double h = p.r, l = p.g, s = p.b;
    if (p.b == 0)
    {
        p.r = p.g = p.b = (uint8_t) l;
        return;
    }
    double m1, m2;
    hslRampEnds (l, s, m1, m2);
    // Red is read a third of the circle (85 of 255) ahead of the hue and blue a third behind. The
    // ramp is therefore handed values from -85 up to 340, beyond the circle at both ends.
    p.r = (uint8_t) hslHueToChannel (m1, m2, h + 85.0);
    p.g = (uint8_t) hslHueToChannel (m1, m2, h);
    p.b = (uint8_t) hslHueToChannel (m1, m2, h - 85.0);
}

// Half the sum of the largest and smallest channel, rounded down, which is the lightness
// pixelRgbToHsl stores. Alpha is ignored: red 200, green 51 and blue 100 give 125.
int pixelLightness (uint32_t colour) noexcept
{
    const SxPixel c = SxPixel::fromWord (colour);
    return (std::max (c.r, std::max (c.g, c.b)) + std::min (c.r, std::min (c.g, c.b))) / 2;
}

// The first argument picks the branch, so swapping the arguments turns overlay into hard light. s
// = 64 with o = 200 doubles the product and gives 100; s = 200 with o = 100 works from the white
// end and gives 189.
int overlayChannel (int s, int o) noexcept
{
    if (s < 128)
        return std::min (255, (2 * o * s) / 255);
    return std::max (0, 255 + (2 * (255 - s) * (o - 255)) / 255);
}

// Close to overlayChannel, but divides by 128 in place of doubling and dividing by 255, which
// shifts some results by a step: s = 127 with o = 255 gives 253 here and 254 there. The two are
// not interchangeable where exact bytes matter.
int overlayChannel128 (int s, int o) noexcept
{
    if (s < 128)
        return (o * s) >> 7;
    return std::max (0, 255 - ((255 - o) * (255 - s)) / 128);
}

// Applied at full strength: the colour's own alpha is not used, and the result has the alpha of
// in. The new pixel is complete before it is assigned, so out and in may be the same pixel.
void colorDodgePixel (SxPixel& out, const SxPixel& in, uint32_t colour) noexcept
{
    const SxPixel c = SxPixel::fromWord (colour);
    out = SxPixel (in.a, (uint8_t) dodgeChannel (in.r, c.r), (uint8_t) dodgeChannel (in.g, c.g),
                   (uint8_t) dodgeChannel (in.b, c.b));
}

void colorDodgePixelByValue (SxPixel& out, const SxPixel& in, uint8_t v) noexcept
{
    out = SxPixel (in.a, (uint8_t) dodgeChannel (in.r, v), (uint8_t) dodgeChannel (in.g, v),
                   (uint8_t) dodgeChannel (in.b, v));
}

// out is an input too: it moves from its present value towards the dodged colour by the alpha of
// bw, so at alpha 0 it stays as it came.
void dodgePixelInto (SxPixel& out, uint32_t aw, uint32_t bw) noexcept
{
    const SxPixel a = SxPixel::fromWord (aw), b = SxPixel::fromWord (bw);
    const SxPixel mix (a.a, (uint8_t) dodgeChannel (a.r, b.r), (uint8_t) dodgeChannel (a.g, b.g),
                       (uint8_t) dodgeChannel (a.b, b.b));
    out = lerpFrom (out, mix, (float) b.a / 255.0f);
}

void burnPixelInto (SxPixel& out, uint32_t aw, uint32_t bw) noexcept
{
    const SxPixel a = SxPixel::fromWord (aw), b = SxPixel::fromWord (bw);
    // A gentler burn than burnChannel: it subtracts the product of the two distances from white
    // and needs no division, so a black layer is no special case. 200 with 128 gives 172, where
    // burnChannel gives 145.
    auto burn = [] (int ac, int bc)
    {
        return (uint8_t) truncToByte ((float) ac - (1.0f - (float) bc / 255.0f) * (1.0f - (float) ac / 255.0f) * 255.0f);
    };
    const SxPixel mix (a.a, burn (a.r, b.r), burn (a.g, b.g), burn (a.b, b.b));
    out = lerpFrom (out, mix, (float) b.a / 255.0f);
}

void overlayPixelOver (SxPixel& out, uint32_t cw, uint32_t dw) noexcept
{
    // The pixel cw picks the overlay branch and dw is laid on it. Their alphas are multiplied, so
    // the mix covers out just as far as both are present.
    const SxPixel c = SxPixel::fromWord (cw), d = SxPixel::fromWord (dw);
    const SxPixel mix ((uint8_t) (d.a * c.a / 255), (uint8_t) overlayChannel (c.r, d.r),
                       (uint8_t) overlayChannel (c.g, d.g), (uint8_t) overlayChannel (c.b, d.b));
    compositePixelOver (out, mix.toWord());
}

void overlayPixelByValue (SxPixel& out, uint32_t cw, uint8_t v) noexcept
{
    const SxPixel c = SxPixel::fromWord (cw);
    // The value acts as an opaque grey on top, so the alpha of cw alone decides how far the mix
    // covers out.
    const SxPixel mix (c.a, (uint8_t) overlayChannel (c.r, v), (uint8_t) overlayChannel (c.g, v),
                       (uint8_t) overlayChannel (c.b, v));
    compositePixelOver (out, mix.toWord());
}

// --- Colour pictures -------------------------------------------------------------

namespace
{
enum class HslMix
{
    lightnessOfLayer, // hue and saturation of base, lightness of layer
    hueOfBase         // hue of base, saturation and lightness of layer
};

// Both pixels arrive by value and are converted in place, so the caller's copies stay RGB. Hue
// comes from the base and lightness from the layer in both kinds; the kind decides whose
// saturation is used. The fields of m follow the hue, lightness, saturation layout until the last
// conversion.
inline SxPixel hslMix (SxPixel b, SxPixel l, HslMix kind, uint8_t alpha) noexcept
{
    pixelRgbToHsl (b);
    pixelRgbToHsl (l);
    SxPixel m (alpha, b.r, l.g, kind == HslMix::lightnessOfLayer ? b.b : l.b);
    pixelHslToRgb (m);
    return m;
}
} // namespace

void blendHslColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        const SxPixel mix = hslMix (b, l, HslMix::lightnessOfLayer, l.a);
        // Starts from the layer, not from dest: where the base is transparent the layer passes
        // through unchanged, and the old dest pixel has no influence.
        d = lerpFrom (l, mix, (float) b.a / 255.0f);
    });
}

void blendHslLuminosity (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        // The same mix as blendHslColor, but with the base's alpha, and the layer's alpha decides
        // how far dest moves towards it.
        const SxPixel mix = hslMix (b, l, HslMix::lightnessOfLayer, b.a);
        d = lerpFrom (d, mix, (float) l.a / 255.0f);
    });
}

void blendHslKeepHue (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        // Here saturation comes from the layer as well, so just the hue of the base survives in
        // the mix.
        const SxPixel mix = hslMix (b, l, HslMix::hueOfBase, b.a);
        d = lerpFrom (d, mix, (float) l.a / 255.0f);
    });
}

void blendScreen (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        // The mix carries the layer's alpha, so the alpha of dest moves too: 255 under a layer
        // alpha of 128 ends at 191.
        const SxPixel mix (l.a, (uint8_t) screenChannel (b.r, l.r), (uint8_t) screenChannel (b.g, l.g),
                           (uint8_t) screenChannel (b.b, l.b));
        d = lerpFrom (d, mix, (float) l.a / 255.0f);
    });
}

void blendScreenColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, uint32_t colour)
{
    if (dest.isNull() || base.isNull())
        return;
    const SxPixel c = SxPixel::fromWord (colour);
    // With a single colour the weight is the same for the whole area and is worked out once.
    const float f = (float) c.a / 255.0f;
    forEachPixel (extentOver (nullptr, base.width, base.height).clippedTo (dest.width, dest.height), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        const SxPixel mix (c.a, (uint8_t) screenChannel (b.r, c.r), (uint8_t) screenChannel (b.g, c.g),
                           (uint8_t) screenChannel (b.b, c.b));
        at (dest, x, y) = lerpFrom (at (dest, x, y), mix, f);
    });
}

void blendHardLight (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float opacity)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        // The layer byte is passed first and so picks the branch, which makes this overlay with
        // the roles exchanged. Opacity scales the mix's alpha and compositing applies it, so no
        // separate weight is needed.
        const SxPixel mix ((uint8_t) truncToByte ((float) l.a * opacity), (uint8_t) overlayChannel (l.r, b.r),
                           (uint8_t) overlayChannel (l.g, b.g), (uint8_t) overlayChannel (l.b, b.b));
        compositePixelOver (d, mix.toWord());
    });
}

void blendSoftLight (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     const SxFloatRect* rect)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    auto soft = [] (int b, int l)
    {
        // The base acts as the weight between the product and the screen of the two bytes. The two
        // parts are rounded separately before they are added, hence the clamp on their sum.
        const int screen = 255 - roundedProduct (255 - l, 255 - b);
        return clampBlendByte (roundedProduct (roundedProduct (b, l), 255 - b) + roundedProduct (screen, b));
    };
    forEachPixel (colourExtent (dest, base, layer, rect), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        const SxPixel mix (b.a, soft (b.r, l.r), soft (b.g, l.g), soft (b.b, l.b));
        // The mix moves toward the base by 1 - layer.A / 255.
        at (dest, x, y) = lerpFrom (mix, b, 1.0f - (float) l.a / 255.0f);
    });
}

void blendLighten (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float scale)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    // The layer is scaled before the comparison, so at scale 1.5 a layer byte of 100 lifts darker
    // base bytes to 150. A scaled value above the byte range is limited by the conversion.
    auto lighten = [scale] (int b, int l) { return (uint8_t) std::max (b, (int) truncToByte ((float) l * scale)); };
    forEachPixel (colourExtent (dest, dest, layer).clippedTo (base.width, base.height), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        SxPixel& d = at (dest, x, y);
        // Carries dest's own alpha so that the move below aims at the alpha already there.
        const SxPixel mix (d.a, lighten (b.r, l.r), lighten (b.g, l.g), lighten (b.b, l.b));
        d = lerpFrom (d, mix, (float) l.a / 255.0f);
    });
}

void blendDarken (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        // Stores the darker channels outright: the layer's alpha is not consulted, and dest keeps
        // its alpha.
        d = SxPixel (d.a, std::min (b.r, l.r), std::min (b.g, l.g), std::min (b.b, l.b));
    });
}

void darkenFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float opacity)
{
    if (dest.isNull() || anyNull (a, b))
        return;
    forEachPixel (colourExtent (dest, dest, a).clippedTo (b.width, b.height), [&] (int x, int y)
    {
        const SxPixel pa = at (a, x, y), pb = at (b, x, y);
        const SxPixel mix (pa.a, std::min (pa.r, pb.r), std::min (pa.g, pb.g), std::min (pa.b, pb.b));
        // The start is a, not dest: opacity 0 gives a, opacity 1 the darker of a and b, and what
        // dest held before is lost.
        at (dest, x, y) = lerpFrom (pa, mix, opacity);
    });
}

void blendNormal (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        const float la = (float) l.a, ba = (float) b.a;
        // u is the alpha of the layer over the base, and the two weights used below, la and
        // baseWeight, add up to it, so dividing by u gives a true average. With both alphas at
        // 128, u is about 191.7; layer 200 over base 100 gives (25600 + 6375) / 191.7, stored as
        // 166.
        const float u = ba + (255.0f - ba) * la / 255.0f;
        if (u <= 0.0f)
            return; // both transparent: the factor is 0, dest stays
        const float baseWeight = ba * (255.0f - la) / 255.0f;
        auto channel = [&] (int lc, int bc)
        {
            return (uint8_t) truncToByte (((float) lc * la + (float) bc * baseWeight) / u);
        };
        const int alpha = truncToByte (u);
        const SxPixel mix ((uint8_t) alpha, channel (l.r, b.r), channel (l.g, b.g), channel (l.b, b.b));
        // Dest then moves towards the merged colour by the merged alpha, so what it held still
        // shows where base and layer are both partly transparent.
        d = lerpFrom (d, mix, (float) alpha / 255.0f);
    });
}

void blendColorDodge (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        const SxPixel mix (b.a, (uint8_t) dodgeChannel (b.r, l.r), (uint8_t) dodgeChannel (b.g, l.g),
                           (uint8_t) dodgeChannel (b.b, l.b));
        d = lerpFrom (d, mix, (float) l.a / 255.0f);
    });
}

void blendColorBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float opacity)
{
    blendPixels (dest, base, layer, [&] (SxPixel& d, const SxPixel b, const SxPixel l)
    {
        const SxPixel mix (b.a, (uint8_t) burnChannel (b.r, l.r), (uint8_t) burnChannel (b.g, l.g),
                           (uint8_t) burnChannel (b.b, l.b));
        // Layer alpha and opacity multiply: alpha 128 at opacity 0.5 moves dest about a quarter of
        // the way.
        d = lerpFrom (d, mix, (float) l.a / 255.0f * opacity);
    });
}

void blendColorBurnMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                         float opacity, SxFloatRect* rect)
{
    if (dest.isNull() || base.isNull() || grey.isNull())
        return;
    // The caller's rectangle is itself cut to the base, so it comes back changed and holds the
    // clipped edges. They are inclusive, hence width - 1 and height - 1. Dest and the grey picture
    // limit the loop further, but that is not written back.
    if (rect != nullptr)
    {
        rect->left = std::max (rect->left, 0.0f);
        rect->top = std::max (rect->top, 0.0f);
        rect->right = std::min (rect->right, (float) (base.width - 1));
        rect->bottom = std::min (rect->bottom, (float) (base.height - 1));
    }
    const SxPixelExtent e = extentOver (rect, base.width, base.height)
                                .clippedTo (dest.width, dest.height)
                                .clippedTo (grey.width, grey.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        const int g = at (grey, x, y);
        const SxPixel mix (b.a, (uint8_t) burnChannel (b.r, g), (uint8_t) burnChannel (b.g, g),
                           (uint8_t) burnChannel (b.b, g));
        // The grey byte acts as the layer for the three channels and has no alpha, so opacity
        // alone is the weight.
        at (dest, x, y) = lerpFrom (at (dest, x, y), mix, opacity);
    });
}

void blendLinearBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    // The sum has to pass 255 to leave anything: 200 with 100 gives 45, 100 with 100 gives 0.
    auto burn = [] (int b, int l) { return (uint8_t) std::max (0, b + l - 255); };
    forEachPixel (colourExtent (dest, base, layer), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        const SxPixel mix (b.a, burn (b.r, l.r), burn (b.g, l.g), burn (b.b, l.b));
        at (dest, x, y) = lerpFrom (at (dest, x, y), mix, (float) l.a / 255.0f);
    });
}

void blendMultiply (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    const SxFloatRect* rect)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    forEachPixel (colourExtent (dest, base, layer, rect), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        // The shift divides by 256, not 255, so even a white layer darkens a little: 255 x 255
        // gives 254 and 200 x 255 gives 199. The mask versions use rounded products instead.
        const SxPixel mix (b.a, (uint8_t) ((b.r * l.r) >> 8), (uint8_t) ((b.g * l.g) >> 8), (uint8_t) ((b.b * l.b) >> 8));
        at (dest, x, y) = lerpFrom (at (dest, x, y), mix, (float) l.a / 255.0f);
    });
}

void blendMultiplyColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                         uint32_t colour)
{
    if (dest.isNull() || base.isNull() || mask.isNull())
        return;
    const SxPixel c = SxPixel::fromWord (colour);
    const SxPixelExtent e = extentOver (nullptr, base.width, base.height)
                                .clippedTo (dest.width, dest.height)
                                .clippedTo (mask.width, mask.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        const SxPixel mix (b.a, (uint8_t) roundedProduct (b.r, c.r), (uint8_t) roundedProduct (b.g, c.g),
                           (uint8_t) roundedProduct (b.b, c.b));
        // The weight is the colour's alpha scaled by the mask, so where the mask is 0 dest stays
        // as it is.
        at (dest, x, y) = lerpFrom (at (dest, x, y), mix, (float) roundedProduct (c.a, at (mask, x, y)) / 255.0f);
    });
}

namespace
{
inline uint8_t mixTowards (int b, int value, float f) noexcept
{
    return (uint8_t) truncToByte ((float) b * (1.0f - f) + (float) value * f);
}
} // namespace

void blendMultiplyMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                        float opacity)
{
    if (dest.isNull() || base.isNull() || grey.isNull())
        return;
    const SxPixelExtent e = extentOver (nullptr, base.width, base.height)
                                .clippedTo (dest.width, dest.height)
                                .clippedTo (grey.width, grey.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        const int g = at (grey, x, y);
        SxPixel m (b.a, (uint8_t) roundedProduct (g, b.r), (uint8_t) roundedProduct (g, b.g),
                   (uint8_t) roundedProduct (g, b.b));
        // At opacity 1 the product is stored exactly, without a trip through floats. Otherwise the
        // base moves part of the way: base 200 with grey 128 gives 100, and opacity 0.5 makes it
        // 150. Dest is overwritten in both cases.
        if (opacity != 1.0f)
            m = SxPixel (b.a, mixTowards (b.r, m.r, opacity), mixTowards (b.g, m.g, opacity),
                         mixTowards (b.b, m.b, opacity));
        at (dest, x, y) = m;
    });
}

void blendMultiplyMaskSelection (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                                 const SxImageAlphaByte* selection, float opacity)
{
    // A null selection pointer means everything is selected, while a selection that exists but has
    // no pixels stops the call.
    if (dest.isNull() || base.isNull() || grey.isNull() || (selection != nullptr && selection->isNull()))
        return;
    SxPixelExtent e = extentOver (nullptr, base.width, base.height)
                          .clippedTo (dest.width, dest.height)
                          .clippedTo (grey.width, grey.height);
    if (selection != nullptr)
        e = e.clippedTo (selection->width, selection->height);
    forEachPixel (e, [&] (int x, int y)
    {
        const int s = selection != nullptr ? at (*selection, x, y) : 255;
        // Dest is left alone here, not set to the base. The difference shows when dest and base
        // are separate pictures: unselected pixels keep what dest held.
        if (s == 0)
            return;
        const SxPixel b = at (base, x, y);
        const int g = at (grey, x, y);
        SxPixel m (b.a, (uint8_t) roundedProduct (g, b.r), (uint8_t) roundedProduct (g, b.g),
                   (uint8_t) roundedProduct (g, b.b));
        if (! (opacity == 1.0f && s == 255))
        {
            // Selection and opacity multiply into one weight between the base and the product, so
            // a half-selected pixel at opacity 0.5 gets about a quarter of the effect.
            const float f = (float) s / 255.0f * opacity;
            m = SxPixel (b.a, mixTowards (b.r, m.r, f), mixTowards (b.g, m.g, f), mixTowards (b.b, m.b, f));
        }
        at (dest, x, y) = m;
    });
}

void multiplyWithMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                       float opacity)
{
    if (dest.isNull() || other.isNull() || mask.isNull())
        return;
    const SxPixelExtent e = extentOver (nullptr, dest.width, dest.height)
                                .clippedTo (other.width, other.height)
                                .clippedTo (mask.width, mask.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const int m = at (mask, x, y);
        if (m == 0)
            return;
        const SxPixel o = at (other, x, y);
        SxPixel& t = at (dest, x, y);
        // Dest is one of the two factors, so calling this again darkens further. Its alpha is
        // carried into the product and thus stays the target.
        const SxPixel product (t.a, (uint8_t) roundedProduct (o.r, t.r), (uint8_t) roundedProduct (o.g, t.g),
                               (uint8_t) roundedProduct (o.b, t.b));
        // The other picture's alpha and the mask combine into one strength. At full strength and
        // opacity 1 the product is stored directly, so no float rounding touches it.
        const int s = roundedProduct (o.a, m);
        if (opacity == 1.0f && s == 255)
            t = product;
        else
            t = lerpFrom (t, product, (float) s / 255.0f * opacity);
    });
}

void blendDodgeBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    blendPixels (dest, base, layer, [&] (SxPixel& out, const SxPixel b, const SxPixel l)
    {
        SxPixel d, bu;
        dodgePixelInto (d, b.toWord(), l.toWord());
        burnPixelInto (bu, b.toWord(), l.toWord());
        // The layer channel also chooses between the two results: 0 takes the burned value, 255
        // the dodged one, and values between them mix the two.
        auto mixChannel = [] (int burn, int dodge, int lc)
        {
            return (uint8_t) truncToByte ((1.0f - (float) lc / 255.0f) * (float) burn + (float) dodge * (float) lc / 255.0f);
        };
        const SxPixel mix (b.a, mixChannel (bu.r, d.r, l.r), mixChannel (bu.g, d.g, l.g), mixChannel (bu.b, d.b, l.b));
        // The move below changes alpha along with the colours, so dest's own alpha is saved and
        // put back.
        const uint8_t ownAlpha = out.a;
        out = lerpFrom (out, mix, (float) l.a / 255.0f);
        out.a = ownAlpha;
    });
}

void blendGreyDodgeBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         float opacity)
{
    blendPixels (dest, base, layer, [&] (SxPixel& out, const SxPixel b, const SxPixel l)
    {
        // The layer is reduced to its mean, and that one grey drives the dodge, the burn, the mix
        // between them and the later overlay and screen steps. Its alpha enters through the dodge
        // and burn alone.
        const int g = truncToByte ((float) (l.r + l.g + l.b) / 3.0f);
        const SxPixel greyLayer (l.a, (uint8_t) g, (uint8_t) g, (uint8_t) g);
        SxPixel d, bu;
        dodgePixelInto (d, b.toWord(), greyLayer.toWord());
        burnPixelInto (bu, b.toWord(), greyLayer.toWord());
        const float gf = (float) g / 255.0f;
        auto mixChannel = [gf] (int burn, int dodge)
        {
            return (uint8_t) truncToByte ((float) burn * (1.0f - gf) + (float) dodge * gf);
        };
        SxPixel m (b.a, mixChannel (bu.r, d.r), mixChannel (bu.g, d.g), mixChannel (bu.b, d.b));
        // Halves the effect by going half of the way back to the base before the final steps.
        m = lerpFrom (m, b, 0.5f);
        auto finish = [g, opacity] (int bc, int e)
        {
            // Overlays the grey on the mixed value, screens the result with the same grey, then
            // fades from the base by opacity. With e = 100, g = 128, base 100 and opacity 0.5, v
            // is 100, the screen gives 177 and the stored byte is 138.
            const int v = (float) e / 255.0f < 0.5f ? (e * g) >> 7 : std::max (0, 255 - ((255 - e) * (255 - g)) / 128);
            const int screened = truncToByte (255.0f - (float) (255 - v) * (float) (255 - g) / 255.0f);
            return (uint8_t) truncToByte ((float) bc * (1.0f - opacity) + (float) screened * opacity);
        };
        out = SxPixel ((uint8_t) truncToByte ((float) m.a * opacity + (float) b.a * (1.0f - opacity)),
                       finish (b.r, m.r), finish (b.g, m.g), finish (b.b, m.b));
    });
}

void blendSoftDodge (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    auto soft = [] (int b, int l) -> uint8_t
    {
        // The two formulas meet near 128: this one gives 128 or more, the one below at most 128.
        // Base 200 with layer 100 gives 255 - 70 = 185, while base 100 with layer 100 gives 82.
        if (b + l >= 256)
            return clampBlendByte (255 - ((255 - b) * 128) / l); // l >= 1 here
        // Reached with a layer of 0; the division below would otherwise be by zero.
        if (b == 255)
            return 255;
        return (uint8_t) truncToByte ((float) l * 128.0f / (float) (255 - b));
    };
    forEachPixel (colourExtent (dest, layer, base), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        at (dest, x, y) = SxPixel (l.a, soft (b.r, l.r), soft (b.g, l.g), soft (b.b, l.b));
    });
}

void blendReflect (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    // The squared layer is divided by the base's distance from white: layer 100 on base 155 gives
    // 10000 / 100 = 100. A white base would divide by zero and is answered with 255.
    auto reflect = [] (int b, int l) -> uint8_t { return b == 255 ? 255 : (uint8_t) std::min (255, (l * l) / (255 - b)); };
    forEachPixel (colourExtent (dest, layer, base), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        // The result replaces dest outright with the layer's alpha; transparency is carried along,
        // not used as a weight.
        at (dest, x, y) = SxPixel (l.a, reflect (b.r, l.r), reflect (b.g, l.g), reflect (b.b, l.b));
    });
}

namespace
{
// The overlays over the base (or rectangle), the layer resampled when its
// size differs; alphaOf (b, l, x, y) gives the mix alpha.
template <typename AlphaFn>
void overlayPictures (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                      const SxFloatRect* rect, bool resample, AlphaFn&& alphaOf)
{
    if (dest.isNull() || anyNull (base, layer) || layer.width <= 0 || layer.height <= 0)
        return;
    // A resampled layer is read at other positions than the one being written. Dest may therefore
    // be the layer itself just when the sizes match; otherwise a sampled pixel may already have
    // been overwritten.
    const LayerSampler sample (layer, base);
    SxPixelExtent e = extentOver (rect, base.width, base.height).clippedTo (dest.width, dest.height);
    // Without resampling the layer limits the area; with it the layer is stretched over the base,
    // so its size must not cut the extent.
    if (! resample)
        e = e.clippedTo (layer.width, layer.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        const SxPixel l = resample ? sample (x, y) : at (layer, x, y);
        const SxPixel mix (alphaOf (b, l, x, y), (uint8_t) overlayChannel (b.r, l.r), (uint8_t) overlayChannel (b.g, l.g),
                           (uint8_t) overlayChannel (b.b, l.b));
        compositePixelOver (at (dest, x, y), mix.toWord());
    });
}
} // namespace

void blendOverlay (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   const SxFloatRect* rect)
{
    overlayPictures (dest, base, layer, rect, true, [] (SxPixel b, SxPixel l, int, int) { return (uint8_t) (l.a * b.a / 255); });
}

void blendOverlayScaled (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         float opacity, const SxFloatRect* rect)
{
    overlayPictures (dest, base, layer, rect, true, [opacity] (SxPixel b, SxPixel l, int, int)
    {
        // Opacity scales the product of the two alphas, leaving the overlay colours alone;
        // compositing then applies the reduced coverage.
        return (uint8_t) truncToByte ((float) (l.a * b.a / 255) * opacity);
    });
}

void blendOverlayMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         const SxImageAlphaByte& mask, const SxFloatRect* rect)
{
    if (mask.isNull())
        return;
    const SxPixelExtent e = extentOver (rect, base.width, base.height).clippedTo (mask.width, mask.height);
    // Stops before the extent is turned back into a rectangle, since clipExtent may take an empty
    // rectangle as the whole picture.
    if (e.isEmpty())
        return;
    // Rectangle edges are inclusive and extent ends are not, so columns 0 up to 10 (exclusive)
    // become the edges 0 and 9. Leaving out the - 1 would let the loop read one column and row
    // beyond the mask.
    const SxFloatRect clipped ((float) e.left, (float) e.top, (float) e.right - 1.0f, (float) e.bottom - 1.0f);
    overlayPictures (dest, base, layer, &clipped, false, [&mask] (SxPixel b, SxPixel l, int x, int y)
    {
        return (uint8_t) roundedProduct (roundedProduct (l.a, b.a), at (mask, x, y));
    });
}

void blendOverlayColorMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                            uint32_t colour, const SxFloatRect* rect)
{
    if (dest.isNull() || base.isNull() || grey.isNull())
        return;
    const SxPixel c = SxPixel::fromWord (colour);
    const SxPixelExtent e = extentOver (rect, base.width, base.height)
                                .clippedTo (dest.width, dest.height)
                                .clippedTo (grey.width, grey.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y);
        // Grey, colour alpha and base alpha multiply, so the colour shows just where the three are
        // above 0. The grey picture shapes the coverage and does not affect the overlay colour.
        const int alpha = roundedProduct (at (grey, x, y), c.a) * b.a / 255;
        const SxPixel mix ((uint8_t) alpha, (uint8_t) overlayChannel (b.r, c.r), (uint8_t) overlayChannel (b.g, c.g),
                           (uint8_t) overlayChannel (b.b, c.b));
        compositePixelOver (at (dest, x, y), mix.toWord());
    });
}

void blendOverlayByLightness (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                              float opacity, int reference)
{
    if (dest.isNull() || anyNull (base, layer))
        return;
    auto channel = [] (int b, int l) { return (uint8_t) std::clamp (overlayChannel128 (b, l), 0, 255); };
    forEachPixel (colourExtent (dest, dest, layer).clippedTo (base.width, base.height), [&] (int x, int y)
    {
        const SxPixel b = at (base, x, y), l = at (layer, x, y);
        // The further the layer's mean brightness lies from the reference, on either side, the
        // stronger the overlay; a layer pixel equal to it leaves no trace. Mean 200 against 128,
        // with both pixels opaque and opacity 1, gives alpha 72.
        const int difference = std::abs ((l.r + l.g + l.b) / 3 - reference);
        const float alpha = (float) difference / 255.0f * (float) (l.a * b.a) * opacity / 255.0f;
        const SxPixel mix ((uint8_t) truncToByte (alpha), channel (b.r, l.r), channel (b.g, l.g), channel (b.b, l.b));
        compositePixelOver (at (dest, x, y), mix.toWord());
    });
}

// --- Grey pictures -----------------------------------------------------------------

namespace
{
template <typename Fn>
void greyBlend (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b, const SxFloatRect* rect,
                Fn&& fn)
{
    if (dest.isNull() || a.isNull() || b.isNull())
        return;
    const SxPixelExtent e = clipExtent (rect, a.width, a.height).clippedTo (dest.width, dest.height).clippedTo (b.width, b.height);
    // The result of fn is cast to a byte without a clamp, so fn must stay within 0..255. Both
    // inputs are read before the write, so dest may be one of them.
    forEachPixel (e, [&] (int x, int y) { at (dest, x, y) = (uint8_t) fn (at (a, x, y), at (b, x, y)); });
}
} // namespace

void blendScreenAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    greyBlend (dest, a, b, nullptr, [] (int av, int bv) { return screenChannel (av, bv); });
}

void blendHardLightAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // The second picture's byte is passed first and so picks the overlay branch, which is what
    // makes this hard light and not overlay.
    greyBlend (dest, a, b, nullptr, [] (int av, int bv) { return std::clamp (overlayChannel (bv, av), 0, 255); });
}

void blendMultiplyAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // Divides by 256, so two full bytes give 254 and repeated use slowly darkens even full areas.
    greyBlend (dest, a, b, nullptr, [] (int av, int bv) { return (av * bv) >> 8; });
}

void blendOverlayAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                        const SxFloatRect* rect)
{
    greyBlend (dest, a, b, rect, [] (int av, int bv) { return std::clamp (overlayChannel128 (av, bv), 0, 255); });
}

void blendLighten (SxImageAlphaByte& dest, const SxImageAlphaByte& base, const SxImageAlphaByte& layer, float scale)
{
    if (dest.isNull() || base.isNull() || layer.isNull())
        return;
    const SxPixelExtent e = clipExtent (nullptr, dest.width, dest.height)
                                .clippedTo (base.width, base.height)
                                .clippedTo (layer.width, layer.height);
    forEachPixel (e, [&] (int x, int y)
    {
        const int l = at (layer, x, y);
        // The layer byte is both the value and the weight. It is stretched to 256 so that a full
        // byte replaces dest completely; with 255 as the top weight the shift by 8 would leave a
        // trace of the old value.
        const int w = (int) ((float) l / 255.0f * 256.0f); // 0..256
        uint8_t& t = at (dest, x, y);
        const int lifted = std::max ((int) at (base, x, y), (int) truncToByte ((float) l * scale));
        // Integer mix with 127 added to round the shift: dest 100, lifted 200 and w = 128 give
        // 38527 >> 8 = 150. The base enters through lifted alone, so where the layer is 0 dest
        // keeps its value even if the base is brighter.
        t = (uint8_t) std::clamp (((256 - w) * t + 127 + lifted * w) >> 8, 0, 255);
    });
}
