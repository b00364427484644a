/*
 * Lights a picture from a height map: neighbouring heights give each pixel a normal, and the
 * prepared lights, ambient light and material turn it into a colour. prepareLights has to run
 * first, since the lighting reads the directions, colours, exposure and normal depth it leaves in
 * the lights and in `prepared`. illuminateRows then walks a band with three rolling height rows,
 * passing pixels through surfaceColour and lightAndMix, or through the four- and eight-pixel steps
 * where no picture lookup or point light is involved. storeLightTerms and applyLightTerms split
 * one light's work so that its geometry can be kept while colours change.
 */
#include "rendering/lighting/SxShading.h"
#include "core/support/SxProcessor.h"
#include "rendering/lighting/SxDisplaceInline.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/properties/SxSafeText.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxIlluminate.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
// Left undefined elsewhere, which #if reads as 0, so that other builds keep the one-pixel path
// alone. The wide code needs the GNU-style attributes and processor builtins as well as SSE2.
#define SX_SHADING_LANES 1
#if defined(__x86_64__) || defined(__i386__)
// AVX2 is not assumed here: this compiles the eight-pixel code in, and processorHasAvx2AndFma
// decides at run time whether it is used.
#define SX_SHADING_EIGHT_WIDE 1
#endif
#endif

#include "core/properties/SxPropertySet.h"

namespace
{
// v / 255 for every byte, exactly as the division gives it.
struct ByteFractions
{
    float v[256];
    ByteFractions()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = (float) i / 255.0f;
    }
};
// Filled when this file's static objects are initialised, so code running earlier, such as another
// file's static constructor, must not count on its values.
const ByteFractions kByteFraction;

// The index is a byte, so it cannot leave the 256 entries and needs no check.
inline float byteFraction (uint8_t b) noexcept
{
    return kByteFraction.v[b];
}

// Truncation toward zero limited to 0..255; anything not a number gives 0.
inline uint8_t clamp255 (float v) noexcept
{
    // max (0, v) is 0 for anything not a number; both compile to single
    // instructions, so the inner loops do not branch here.
    return (uint8_t) (int) std::min (std::max (0.0f, v), 255.0f);
}

// A colour as fractions (r, g, b, a) and the ambient light on it (R, G, B,
// A): where every lighting sum starts. `ambient` is the prepared ambient
// light (alpha, red, green, blue).
struct AmbientStart
{
    // lightAndMix, lightColor and applyLightTerms unpack this struct by position, so the order of
    // these eight fields must not change without changing them too.
    float r, g, b, a;
    float R, G, B, A;
};

inline AmbientStart ambientOn (SxPixel p, const float ambient[4]) noexcept
{
    AmbientStart s;
    s.r = byteFraction (p.r);
    s.g = byteFraction (p.g);
    s.b = byteFraction (p.b);
    s.a = byteFraction (p.a);
    // The ambient array starts with alpha, hence red at 1 and alpha at 0. Its colours were already
    // multiplied by its alpha in prepareLights, so alpha is not applied again here.
    s.R = s.r * ambient[1];
    s.G = s.g * ambient[2];
    s.B = s.b * ambient[3];
    s.A = s.a * ambient[0];
    return s;
}

// Every channel, alpha included: trunc(c x (1 - t) + o x t) limited to 0..255.
inline void blendTowards (SxPixel& p, SxPixel o, float t) noexcept
{
    // For example a channel of 100 moved toward 200 by 0.25 gives 75 + 50 = 125, and 10 moved
    // toward 11 by 0.5 gives 10.5, stored as 10.
    const float u = 1.0f - t;
    p.a = clamp255 ((float) p.a * u + (float) o.a * t);
    p.r = clamp255 ((float) p.r * u + (float) o.r * t);
    p.g = clamp255 ((float) p.g * u + (float) o.g * t);
    p.b = clamp255 ((float) p.b * u + (float) o.b * t);
}

// No bounds check: the caller keeps x and y inside the picture. The 64-bit product keeps the
// offset from overflowing an int in very large pictures. Rows follow one another without padding.
inline const SxPixel& pixelAt (const SxImageRgbaBytes& img, int x, int y) noexcept
{
    return img.data[(int64_t) y * img.width + x];
}

// Bilinear colour sampling: the position is clamped into the picture, and
// the two horizontal blends and the vertical one each truncate.
SxPixel sampleBilinear (const SxImageRgbaBytes& img, float x, float y) noexcept
{
    const float maxX = (float) (img.width - 1);
    const float maxY = (float) (img.height - 1);
    // Written as x > 0 so that a position that is not a number becomes 0; converting it to an int
    // below would be undefined.
    x = x > 0.0f ? std::min (x, maxX) : 0.0f;
    y = y > 0.0f ? std::min (y, maxY) : 0.0f;
    const int y0 = (int) y;
    // On the last row or column both taps use the same texel, so nothing past the edge is read. In
    // a picture 4 wide, x = 2.25 blends columns 2 and 3 by 0.25, while x = 9 is limited to 3 and
    // reads column 3 twice.
    const int y1 = y0 < img.height - 1 ? y0 + 1 : y0;
    const int x0 = (int) x;
    const int x1 = x0 < img.width - 1 ? x0 + 1 : x0;
    const float fx = x - (float) x0;
    SxPixel top = pixelAt (img, x0, y0);
    blendTowards (top, pixelAt (img, x1, y0), fx);
    SxPixel bottom = pixelAt (img, x0, y1);
    blendTowards (bottom, pixelAt (img, x1, y1), fx);
    blendTowards (top, bottom, y - (float) y0);
    return top;
}

// sampleBilinear relies on this test having passed: it reads the data pointer and clamps to width
// - 1 without looking for an empty picture.
inline bool hasPixels (const SxImageRgbaBytes* img) noexcept
{
    return img != nullptr && img->data != nullptr && img->width > 0 && img->height > 0;
}

// A unit normal from the height differences; a degenerate one points straight up.
inline void normalise (float n[3], float x, float y, float z) noexcept
{
    const float length = std::sqrt (x * x + y * y + z * z);
    // Both comparisons fail for a length that is not a number, and the second also rejects an
    // overflow. This matters because prepareLights yields an infinite z for an empty picture,
    // which ends up here as the straight-up normal.
    if (length > 0.0f && length < std::numeric_limits<float>::infinity())
    {
        const float inverse = 1.0f / length;
        n[0] = x * inverse;
        n[1] = y * inverse;
        n[2] = z * inverse;
    }
    else
    {
        n[0] = 0.0f;
        n[1] = 0.0f;
        n[2] = 1.0f;
    }
}

constexpr float kPi = 3.14159265358979f;
// Both the scale and the limit of a point light's offset from the picture's middle, in half
// picture sizes. Being above 1, it lets a light stand outside the picture.
constexpr float kPointLightReach = 1.4142133f;
constexpr float kCausticExponent = 2.346f * 2.346f;

// The copy through memcpy is the defined way to reinterpret the bits; a pointer cast would break
// the aliasing rules under optimisation.
inline float bitsToFloat (uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

inline uint32_t floatToBits (float f) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

// Constants of the power function below.
constexpr float kTiny = 1.17549435e-38f;         // the smallest normal float
// Mantissas above this are halved, which centres them around 1 and keeps the series in sxPow
// short.
constexpr float kSqrt2 = 1.41421356f;
constexpr float kTwoOverLn2 = 2.88539008f;       // 2 / ln 2
constexpr float kInv3 = 1.0f / 3.0f, kInv5 = 1.0f / 5.0f, kInv7 = 1.0f / 7.0f;
// 2^f on [-0.5, 0.5], to 3e-7 relative; exactly 1 at f = 0.
constexpr float kE0 = 1.0f, kE1 = 0.6931471824645996f, kE2 = 0.2402210682630539f,
                kE3 = 0.055503569543361664f, kE4 = 0.009676031768321991f, kE5 = 0.0013390863314270973f;

// x to the power y for x >= 0 (the shading's exponents are never negative),
// to about 2e-6 relative. It is built from one fixed sequence of
// single-precision additions, multiplications and one division, so the
// four-pixel path below gives the same bits, on every machine and with every
// maths library. x of 0 (or below the normal range) gives 0, or 1 for y = 0.
inline float sxPow (float x, float y) noexcept
{
    // The negated test also catches negative values and anything not a number. Numbers below the
    // normal range must not go on, because their exponent field is 0 and the split below would
    // misread them.
    if (! (x > kTiny))
        return y == 0.0f ? 1.0f : 0.0f;

    // log2 x = exponent + log2 of the mantissa in [sqrt(1/2), sqrt(2)).
    const uint32_t bits = floatToBits (x);
    // For x = 0.75 the exponent field gives e = -1 and the mantissa is 1.5. That is above the
    // square root of 2, so m becomes 0.75 and e becomes 0.
    int e = (int) ((bits >> 23) & 0xffu) - 127;
    float m = bitsToFloat ((bits & 0x007fffffu) | 0x3f800000u);
    if (m > kSqrt2)
    {
        m = m * 0.5f;
        e = e + 1;
    }
    // log2 m is 2 / ln 2 times t + t^3/3 + t^5/5 + t^7/7. With m near 1, t stays within about
    // 0.172 either way, so four terms are enough. For m = 0.75, t is -0.1429 and log2 comes to
    // about -0.415.
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series = ((t2 * kInv7 + kInv5) * t2 + kInv3) * t2 + 1.0f;
    const float log2x = (float) e + t * series * kTwoOverLn2;

    // 2 to the power z = 2^i x 2^f with i the nearest integer, |f| <= 0.5.
    const float z = std::min (std::max (-126.0f, y * log2x), 127.0f);
    // z was limited to -126..127 so that the exponent built at the end, ti + 127, stays in 1..254,
    // the range of normal floats. A very small power therefore ends near 2^-126 and not at 0.
    const float zr = z + 0.5f;
    int ti = (int) zr;
    float fi = (float) ti;
    // The cast truncates toward zero, so a negative value with a fraction needs one step down to
    // become the floor. For z = -1.7, zr is -1.2, the cast gives -1 and this makes it -2, leaving
    // f = 0.3.
    if (fi > zr)
    {
        ti = ti - 1;
        fi = fi - 1.0f;
    }
    const float f = z - fi;
    const float f2 = f * f;
    // The grouping of the terms is part of the result: another order of the same additions rounds
    // differently and could part from the wider paths.
    const float q = (kE0 + kE1 * f) + f2 * ((kE2 + kE3 * f) + f2 * (kE4 + kE5 * f));
    // Placing ti + 127 in the exponent bits makes exactly 2^ti, so this last multiplication only
    // shifts the exponent of q.
    return q * bitsToFloat ((uint32_t) (ti + 127) << 23);
}
} // namespace

//==============================================================================
// The lights gathered once into flat records (directional and point lights
// apart, each in list order) so the per-pixel loop follows no pointers.
struct SxShading::PixelLights
{
    struct Directional
    {
        // gatherPixelLights fills these records with brace lists by position, so a field added or
        // moved here has to be added or moved there. The direction comes from prepareLights.
        float dx, dy, dz, intensity, red, green, blue;
    };
    struct Point
    {
        // Centre and radius are in pixels of the prepared picture, the same units as the x and y
        // handed to lightAndMix.
        float centreX, centreY, radius, intensity, red, green, blue;
    };

    std::vector<Directional> directional;
    std::vector<Point> points;
};

namespace
{
// The specular term of a light at N . L = d > 0.
inline float specularTerm (const SxMaterial& material, float d) noexcept
{
    // With the material's default values, d = 1 gives 1 x 1.5 x 2 x 0.15 = 0.45, and d = 0.5 gives
    // about 0.006, so the highlight is narrow. d must be above 0, as sxPow expects no negative
    // base.
    return sxPow (d, material.shininess) * material.specularMultiplier * 2.0f * material.specular;
}

// Adds the diffuse light (d = N . L > 0) and the specular term sp of one light
// of the given intensity and colour on the colour r, g, b, a.
inline void addDirectionalLight (float& R, float& G, float& B, float& A, float intensity, float red, float green,
                                 float blue, float r, float g, float b, float a, float d, float sp) noexcept
{
    // The diffuse part is scaled by the surface colour and the specular part is not, so a black
    // surface still shows highlights in the light's own colour.
    R += red * r * d;
    G += green * g * d;
    B += blue * b * d;
    A += intensity * a * d;
    R += red * sp;
    G += green * sp;
    B += blue * sp;
    A += intensity * sp;
}

// Steps from the base light to the mix: `lit` is the working copy after the
// fixed colour, refraction and reflections; `pixel` is mixed toward the result.
inline void lightAndMix (const SxShading& s, const SxShading::PixelLights& lights, const SxMaterial& material,
                         SxPixel& pixel, SxPixel lit, const float n[3], float mix, float x, float y) noexcept
{
    // The capital letters gather light, starting with the ambient share, while the small ones keep
    // the surface colour unchanged for every light that follows.
    auto [r, g, b, a, R, G, B, A] = ambientOn (lit, s.prepared.ambient);

    for (const auto& l : lights.directional)
    {
        const float d = n[0] * l.dx + n[1] * l.dy + n[2] * l.dz;
        if (d > 0.0f)
            addDirectionalLight (R, G, B, A, l.intensity, l.red, l.green, l.blue, r, g, b, a, d,
                                 specularTerm (material, d));
        // This stands outside the d > 0 test on purpose of the result: a slope turned away from
        // the light gets no diffuse light but can still get caustic light.
        if (s.caustic > 0.0f)
        {
            // The same product with the normal's y part turned over, so slopes facing away in y
            // are the bright ones. With light (0, 0.6, 0.8) and normal (0, -0.6, 0.8), d is 0.28
            // but dm is 1.
            const float dm = l.dx * n[0] - l.dy * n[1] + l.dz * n[2];
            if (dm > 0.0f)
            {
                // At dm = 1 the bracket is 0.16 + 0.84 - 0.024 = 0.976. For small dm, such as
                // 0.005, the subtraction takes it below 0, and the limit keeps it at 0 so that
                // sxPow below gets a valid base.
                const float cn = std::max (0.0f, std::sqrt (dm) * 0.16f + dm * 0.84f - 0.024f) * s.caustic;
                // Caustic light uses the light's intensity for every channel and leaves out its
                // colour, so a red light still adds neutral caustics.
                const float k = l.intensity * 0.6667f;
                R += k * r * cn;
                G += k * g * cn;
                B += k * b * cn;
                A += k * a * cn;
                const float w = sxPow (cn, kCausticExponent) * 2.346f * 0.44f;
                R += w * k;
                G += w * k;
                B += w * k;
                A += w * k;
            }
        }
    }

    // Point lights are summed apart from the directional ones, because they are laid over the
    // finished base light after the exposure and must not be scaled by it.
    float pR = 0.0f, pG = 0.0f, pB = 0.0f, pI = 0.0f;
    for (const auto& p : lights.points)
    {
        const float dx = x - p.centreX;
        const float dy = y - p.centreY;
        const float dist = std::sqrt (dx * dx + dy * dy);
        const float half = p.radius / 2.0f;
        float f;
        // Full strength up to half the radius, then a smooth fall to 0 at the radius: with radius
        // 100 and distance 75, t is 0.5 and f is 0.5. A radius of 0 never reaches the division,
        // since a distance is either above it or within half of it.
        if (dist > p.radius)
            f = 0.0f;
        else if (dist <= half)
            f = 1.0f;
        else
        {
            const float t = (dist - half) / half;
            f = 1.0f - (3.0f - 2.0f * t) * (t * t);
        }
        pR += f * p.red;
        pG += f * p.green;
        pB += f * p.blue;
        pI += f * p.intensity;
    }

    R *= s.prepared.exposure;
    G *= s.prepared.exposure;
    B *= s.prepared.exposure;
    A *= s.prepared.exposure;

    // Lays the summed point light over the base light by its intensity. With A = 0.5 and pI = 0.5,
    // A2 is 0.75 and red is (0.5 x pR + 0.25 x R) / 0.75. Without the test, a pixel with no light
    // and A = 0 would divide 0 by 0.
    if (pI > 0.0f)
    {
        const float A2 = A + pI * (1.0f - A);
        R = (pI * pR + (A2 - pI) * R) / A2;
        G = (pI * pG + (A2 - pI) * G) / A2;
        B = (pI * pB + (A2 - pI) * B) / A2;
        A = A2;
    }

    // The surface's own alpha joins last, so neither exposure nor point lights scale it. With A at
    // 0 or above, an opaque pixel therefore stays at 255.
    A += a;

    // max (0, value) x 255, truncated and limited: clamp255 already sends
    // negative values to 0.
    SxPixel result;
    result.a = clamp255 (A * 255.0f);
    result.r = clamp255 (R * 255.0f);
    result.g = clamp255 (G * 255.0f);
    result.b = clamp255 (B * 255.0f);

    // Mixing by 1 gives the result exactly (c x 0 + o x 1).
    if (mix == 1.0f)
        pixel = result;
    else
        blendTowards (pixel, result, mix);
}

// Fixed colour, refraction and the two reflections on the working copy.
inline SxPixel surfaceColour (const SxShading& s, const SxImageRgbaBytes* base, const SxPixel& pixel,
                              const float n[3], const SxMaterial& material, float height, float x, float y) noexcept
{
    // Works on a copy, because lightAndMix still needs the untouched pixel as the start of its
    // mix. The order counts: fixed colour first, then refraction, then the reflections over
    // whatever those left.
    SxPixel p = pixel;
    if (s.useFixedColor)
        p.blendColor (s.fixedColor.toWord(), 1.0f);

    if (material.refraction > 0.0f && hasPixels (base))
    {
        // The sample moves against the slope in proportion to the height. With x = 10, height 2,
        // n[0] = 0.5 and refraction 3, it is read at 7; a flat normal reads the pixel's own place.
        // Positions outside the picture are clamped by sampleBilinear.
        float sx = x - height * n[0] * material.refraction;
        float sy = y - height * n[1] * material.refraction;
        SxPixel sample = sampleBilinear (*base, sx, sy);
        // The sample comes fresh from the base picture and does not hold the fixed colour put into
        // p above, so the colour is applied to it as well.
        if (s.useFixedColor)
            compositePixelOver (sample, s.fixedColor.toWord());
        p.blendColor (sample.toWord(), 1.0f);
    }

    if (material.reflection != 0.0f && hasPixels (material.reflectionMap) && hasPixels (base))
    {
        const auto& map = *material.reflectionMap;
        const auto mw = (float) map.width;
        const auto mh = (float) map.height;
        const float px = mw / (float) base->width * x;
        const float qy = mh / (float) base->height * y;
        // The map is stretched over the base picture, then the normal moves the place toward the
        // map's edge on that side. With a map 200 wide, a base 100 wide and x = 25, px is 50; n[0]
        // = 0.5 gives 125 and n[0] = -0.5 gives 25.
        const float u = px + n[0] * (n[0] >= 0.0f ? mw - px : px);
        const float v = qy + n[1] * (n[1] >= 0.0f ? mh - qy : qy);
        const SxPixel sample = sampleBilinear (map, u, v);
        // Colour channels alone are mixed and p keeps its alpha, which is why blendTowards is not
        // used here.
        const float keep = 1.0f - material.reflection;
        p.r = clamp255 ((float) p.r * keep + (float) sample.r * material.reflection);
        p.g = clamp255 ((float) p.g * keep + (float) sample.g * material.reflection);
        p.b = clamp255 ((float) p.b * keep + (float) sample.b * material.reflection);
    }

    if (material.reflection2 != 0.0f && hasPixels (material.reflectionMap2))
    {
        const auto& map = *material.reflectionMap2;
        const auto mw = (float) map.width;
        const auto mh = (float) map.height;
        // Unlike the first reflection, this map is not stretched: the pixel position is used
        // directly as a map position, so no base picture is needed, and the normal has a quarter
        // of the pull. In a map 200 wide, x = 100 with n[0] = 0.8 reads 120.
        const float u = x + n[0] * 0.25f * (n[0] >= 0.0f ? mw - x : x);
        const float v = y + n[1] * 0.25f * (n[1] >= 0.0f ? mh - y : y);
        const SxPixel sample = sampleBilinear (map, u, v);
        const float keep = 1.0f - material.reflection2;
        p.r = clamp255 ((float) p.r * keep + (float) sample.r * material.reflection2);
        p.g = clamp255 ((float) p.g * keep + (float) sample.g * material.reflection2);
        p.b = clamp255 ((float) p.b * keep + (float) sample.b * material.reflection2);
    }
    return p;
}
} // namespace

#if SX_SHADING_LANES
//==============================================================================
// Several neighbouring pixels at once (SxShading.lanes.inl): four with SSE2,
// and eight with AVX2 where the processor has it.
namespace
{
// What the many-pixel paths need, gathered once per band.
struct LaneSetup
{
    // Borrowed from illuminateRows, whose local light records must stay alive and unchanged for as
    // long as the band is being lit.
    const SxShading::PixelLights* lights;
    float ambient[4];
    float caustic, exposure, shininess, specularMultiplier, specular;
    bool fixedColour;
    uint32_t fixedWord;
    float fixedAlpha;
    bool translucent;
    float opacity;
};

namespace four
{
using VF = __m128;
using VI = __m128i;

// The include at the end of this namespace is compiled here and again in `eight`, against
// whichever helpers surround it. A helper changed or added here needs a counterpart with the same
// meaning there.
inline VF splat (float f) noexcept { return _mm_set1_ps (f); }
inline VF zeroF() noexcept { return _mm_setzero_ps(); }
inline VF add (VF a, VF b) noexcept { return _mm_add_ps (a, b); }
inline VF sub (VF a, VF b) noexcept { return _mm_sub_ps (a, b); }
inline VF mul (VF a, VF b) noexcept { return _mm_mul_ps (a, b); }
inline VF div (VF a, VF b) noexcept { return _mm_div_ps (a, b); }
inline VF vsqrt (VF a) noexcept { return _mm_sqrt_ps (a); }
// The instruction returns its second operand when either one is not a number. The counterpart of
// std::max (0.0f, v), which gives 0 in that case, is therefore vmax (v, zero), not the other way
// round.
inline VF vmax (VF a, VF b) noexcept { return _mm_max_ps (a, b); }
inline VF vmin (VF a, VF b) noexcept { return _mm_min_ps (a, b); }
inline VF cmpgt (VF a, VF b) noexcept { return _mm_cmpgt_ps (a, b); }
inline VF cmplt (VF a, VF b) noexcept { return _mm_cmplt_ps (a, b); }
inline VF band (VF a, VF b) noexcept { return _mm_and_ps (a, b); }
// The first operand is the one inverted: the result is b where the mask is 0.
inline VF bandnot (VF mask, VF b) noexcept { return _mm_andnot_ps (mask, b); }
inline VF bor (VF a, VF b) noexcept { return _mm_or_ps (a, b); }
inline bool anyLane (VF mask) noexcept { return _mm_movemask_ps (mask) != 0; }
inline bool allLanes (VF mask) noexcept { return _mm_movemask_ps (mask) == 0xf; }
inline VF cmpeq (VF a, VF b) noexcept { return _mm_cmpeq_ps (a, b); }
// Expects a mask of whole lanes of ones or zeros, as the comparisons produce; a partial mask would
// mix the bits of both values.
inline VF select (VF mask, VF a, VF b) noexcept { return bor (band (mask, a), bandnot (mask, b)); }
inline VI splatI (int v) noexcept { return _mm_set1_epi32 (v); }
inline VI iand (VI a, VI b) noexcept { return _mm_and_si128 (a, b); }
inline VI iandnot (VI mask, VI b) noexcept { return _mm_andnot_si128 (mask, b); }
inline VI ior (VI a, VI b) noexcept { return _mm_or_si128 (a, b); }
inline VI selectInt (VI mask, VI a, VI b) noexcept { return ior (iand (mask, a), iandnot (mask, b)); }
inline VI iadd (VI a, VI b) noexcept { return _mm_add_epi32 (a, b); }
inline VI isub (VI a, VI b) noexcept { return _mm_sub_epi32 (a, b); }
// Zeros are shifted in from the left, also for negative lanes, which is what picking bytes or
// exponent fields out of a word needs.
inline VI isrl (VI a, int n) noexcept { return _mm_srli_epi32 (a, n); }
inline VI isll (VI a, int n) noexcept { return _mm_slli_epi32 (a, n); }
inline VI icmpeq (VI a, VI b) noexcept { return _mm_cmpeq_epi32 (a, b); }
// Truncates toward zero like the scalar cast. A value beyond the int range or not a number becomes
// the lowest int, so values have to be limited beforehand.
inline VI cvtt (VF a) noexcept { return _mm_cvttps_epi32 (a); }
inline VF cvt (VI a) noexcept { return _mm_cvtepi32_ps (a); }
inline VI asInt (VF a) noexcept { return _mm_castps_si128 (a); }
inline VF asFloat (VI a) noexcept { return _mm_castsi128_ps (a); }
inline VF loadF (const float* p) noexcept { return _mm_loadu_ps (p); }
// Reads 16 bytes as four pixels, which relies on an SxPixel being four bytes. No alignment is
// needed, so a step may start at any column.
inline VI loadPixels (const SxPixel* p) noexcept { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); }
inline void storePixels (SxPixel* p, VI v) noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v); }
// Reads exactly four mask bytes and widens them, the first one into the lowest lane, matching the
// pixel order of loadPixels.
inline VI loadMaskBytes (const uint8_t* m) noexcept { return _mm_setr_epi32 (m[0], m[1], m[2], m[3]); }
inline VF byteFractions (VF v) noexcept { return div (v, splat (255.0f)); }

#include "rendering/lighting/SxShading.lanes.inl"
} // namespace four

#if SX_SHADING_EIGHT_WIDE
// Code from here to SX_AVX2_END may be entered only after processorHasAvx2AndFma has returned
// true; elsewhere its instructions would stop the program.
SX_AVX2_FMA_BEGIN
namespace eight
{
using VF = __m256;
using VI = __m256i;

inline VF splat (float f) noexcept { return _mm256_set1_ps (f); }
inline VF zeroF() noexcept { return _mm256_setzero_ps(); }
inline VF add (VF a, VF b) noexcept { return _mm256_add_ps (a, b); }
inline VF sub (VF a, VF b) noexcept { return _mm256_sub_ps (a, b); }
inline VF mul (VF a, VF b) noexcept { return _mm256_mul_ps (a, b); }
inline VF div (VF a, VF b) noexcept { return _mm256_div_ps (a, b); }
inline VF vsqrt (VF a) noexcept { return _mm256_sqrt_ps (a); }
inline VF vmax (VF a, VF b) noexcept { return _mm256_max_ps (a, b); }
inline VF vmin (VF a, VF b) noexcept { return _mm256_min_ps (a, b); }
// The ordered comparison is false when either side is not a number, the same answer as the scalar
// > and the four-pixel version.
inline VF cmpgt (VF a, VF b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
inline VF cmplt (VF a, VF b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
inline VF band (VF a, VF b) noexcept { return _mm256_and_ps (a, b); }
inline VF bandnot (VF mask, VF b) noexcept { return _mm256_andnot_ps (mask, b); }
inline VF bor (VF a, VF b) noexcept { return _mm256_or_ps (a, b); }
inline bool anyLane (VF mask) noexcept { return _mm256_movemask_ps (mask) != 0; }
inline bool allLanes (VF mask) noexcept { return _mm256_movemask_ps (mask) == 0xff; }
inline VF cmpeq (VF a, VF b) noexcept { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }
// The masks are whole lanes of ones or zeros, so a blend picks as and/or would.
inline VF select (VF mask, VF a, VF b) noexcept { return _mm256_blendv_ps (b, a, mask); }
inline VI splatI (int v) noexcept { return _mm256_set1_epi32 (v); }
inline VI iand (VI a, VI b) noexcept { return _mm256_and_si256 (a, b); }
inline VI iandnot (VI mask, VI b) noexcept { return _mm256_andnot_si256 (mask, b); }
inline VI ior (VI a, VI b) noexcept { return _mm256_or_si256 (a, b); }
// The choice is made per byte from the top bit of each mask byte, so the mask must fill whole
// lanes, as icmpeq does.
inline VI selectInt (VI mask, VI a, VI b) noexcept { return _mm256_blendv_epi8 (b, a, mask); }
inline VI iadd (VI a, VI b) noexcept { return _mm256_add_epi32 (a, b); }
inline VI isub (VI a, VI b) noexcept { return _mm256_sub_epi32 (a, b); }
inline VI isrl (VI a, int n) noexcept { return _mm256_srli_epi32 (a, n); }
inline VI isll (VI a, int n) noexcept { return _mm256_slli_epi32 (a, n); }
inline VI icmpeq (VI a, VI b) noexcept { return _mm256_cmpeq_epi32 (a, b); }
inline VI cvtt (VF a) noexcept { return _mm256_cvttps_epi32 (a); }
inline VF cvt (VI a) noexcept { return _mm256_cvtepi32_ps (a); }
inline VI asInt (VF a) noexcept { return _mm256_castps_si256 (a); }
inline VF asFloat (VI a) noexcept { return _mm256_castsi256_ps (a); }
inline VF loadF (const float* p) noexcept { return _mm256_loadu_ps (p); }
inline VI loadPixels (const SxPixel* p) noexcept { return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p)); }
inline void storePixels (SxPixel* p, VI v) noexcept { _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p), v); }
// Loads eight bytes and no more, then widens them without sign, so a mask of 200 stays 200. The
// caller must have eight bytes left in the mask.
inline VI loadMaskBytes (const uint8_t* m) noexcept
{
    return _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (m)));
}

// v / 255 for whole numbers v of 0 to 255, the same bits as the division:
// the product with the rounded reciprocal, corrected once by its remainder
// (each step rounded once) gives the correctly rounded quotient for every
// one of them, without the divider's long latency.
inline VF byteFractions (VF v) noexcept
{
    // Valid for whole numbers of 0 to 255 only; other values may miss the rounding of a true
    // division and so part from byteFraction.
    const VF reciprocal = splat (1.0f / 255.0f);
    const VF q = mul (v, reciprocal);
    const VF remainder = _mm256_fnmadd_ps (q, splat (255.0f), v);
    return _mm256_fmadd_ps (remainder, reciprocal, q);
}

#include "rendering/lighting/SxShading.lanes.inl"

// The eight-pixel step, compiled for AVX2 and called only where the
// processor has it.
__attribute__ ((noinline)) void powerEight (const float* x, float* out, float y) noexcept
{
    // x and out need eight floats each. They may be the same array, since the whole group is
    // loaded before anything is stored.
    _mm256_storeu_ps (out, powLanes (_mm256_loadu_ps (x), y));
}

// `groups` steps of eight pixels along a row, from `out` on; a step whose
// eight mask bytes are all 0 leaves its pixels as they are.
__attribute__ ((noinline)) void shadeEight (const LaneSetup& k, SxPixel* out, const uint8_t* maskBytes,
                                            const float* above, const float* current, const float* below,
                                            float nz, int groups) noexcept
{
    for (int g = 0; g < groups; ++g)
    {
        // One offset serves the pixels, the mask and the three height rows, so the caller has to
        // pass pointers that already stand at the same column.
        const int at = g * 8;
        if (maskBytes != nullptr)
        {
            uint64_t eightBytes;
            // Copied because the mask position may be unaligned for a 64-bit read. Testing the
            // eight bytes as one number skips an unlit group without computing its normals.
            std::memcpy (&eightBytes, maskBytes + at, sizeof (eightBytes));
            if (eightBytes == 0)
                continue;
        }
        const uint8_t* m = maskBytes != nullptr ? maskBytes + at : nullptr;
        if (k.translucent)
            shadeLanes<true> (k, out + at, m, above + at, current + at, below + at, nz);
        else
            shadeLanes<false> (k, out + at, m, above + at, current + at, below + at, nz);
    }
}
} // namespace eight
// Closed before the processor check, which has to be able to run on processors without AVX2.
SX_AVX2_END

bool processorHasAvx2AndFma() noexcept
{
    // The eight-pixel steps use the fused multiply-add as well.
    static const bool has = __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
    // Asked once and kept in the static; its initialisation is thread safe, so bands lit on
    // several threads can call this freely.
    return has;
}
#endif
} // namespace
#endif

//==============================================================================
SxShading::SxShading()
{
    // A new shading is not empty: it starts with one selected white light of alpha 127. The copy
    // constructor does not pass through here, so a copy holds the copied lights without this one.
    auto light = std::make_unique<SxLight> (-0.375f, 0.5f, SxPixel (127, 255, 255, 255));
    light->selected = true;
    lights.add (std::move (light));
}

SxShading::SxShading (const SxShading& other)
{
    copySettingsFrom (other);
}

SxShading& SxShading::operator= (const SxShading& other)
{
    // Without this test, assigning a shading to itself would delete its lights before they could
    // be copied.
    if (this != &other)
    {
        removeAllLights();
        copySettingsFrom (other);
    }
    return *this;
}

SxShading::~SxShading()
{
    removeAllLights();
}

// Appends the other's lights to this list without clearing it, so a caller whose list may hold
// lights has to empty it first, as operator= does.
void SxShading::copySettingsFrom (const SxShading& other)
{
    ambientLight = other.ambientLight;
    caustic = other.caustic;
    highlightWidth = other.highlightWidth;
    edgeIlliminate = other.edgeIlliminate;
    depth = other.depth;
    illuminateAsTranslucent = other.illuminateAsTranslucent;
    fixedColor = other.fixedColor;
    useFixedColor = other.useFixedColor;
    shadowsEnabled = other.shadowsEnabled;

    for (auto* light : other.lights)
    {
        // Empty entries are dropped, so a light's index in the copy can be lower than in the
        // source.
        if (light == nullptr)
            continue;
        auto copy = std::make_unique<SxLight> (*light);
        // A copied light starts unselected, whatever the state of its source.
        copy->selected = false;
        lights.add (std::move (copy));
    }
    prepared = other.prepared;
    prepared.pointLightPlaces.clear(); // the cache names the other shading's lights
}

void SxShading::removeAllLights()
{
    lights.clear();
    // The cached places hold plain pointers to the lights just deleted. A later light could be
    // given the same address, so the entries must go together with the lights.
    prepared.pointLightPlaces.clear();
}

void SxShading::addLight (std::unique_ptr<SxLight> light)
{
    // The new light gets no cached place here; gatherPixelLights notices that and works the place
    // out itself until prepareLights runs again.
    if (light != nullptr && ! lights.contains (light.get()))
        lights.add (std::move (light));
    else
        light.release(); // already in the list, which owns it
}

// Takes ownership of the pointer: the caller must not delete the light afterwards, nor pass one
// that lives on the stack.
void SxShading::addLight (SxLight* light)
{
    addLight (std::unique_ptr<SxLight> (light));
}

// Needs prepared.imageWidth and imageHeight, so prepareLights sets those before calling it. The
// light's own values are stored beside the result because gatherPixelLights compares them to see
// whether the place still holds.
SxShading::PointLightPlace SxShading::placePointLight (const SxLight& light) const
{
    PointLightPlace place;
    place.light = &light;
    place.azimuth = light.azimuth;
    place.elevation = light.elevation;
    place.featherDistance = light.featherDistance;
    place.imageWidth = prepared.imageWidth;
    place.imageHeight = prepared.imageHeight;

    // Azimuth counts in full turns, and elevation 1 brings the light over the middle. In a picture
    // 1000 wide, azimuth 0 and elevation 0 put centreX at 500 + 707 = 1207, while elevation 1 puts
    // it at 500.
    const float around = 2.0f * kPi * light.azimuth;
    const float up = std::cos (kPi / 2.0f * light.elevation);
    const float px = juce::jlimit (-kPointLightReach, kPointLightReach, std::cos (around) * up * kPointLightReach);
    const float py = juce::jlimit (-kPointLightReach, kPointLightReach, std::sin (around) * up * kPointLightReach);
    place.centreX = prepared.imageWidth / 2.0f + px * prepared.imageWidth / 2.0f;
    place.centreY = prepared.imageHeight / 2.0f + py * prepared.imageHeight / 2.0f;
    // The longer side sets the radius, so the light stays round in an oblong picture: 1000 by 600
    // with a feather distance of 0.3 gives 300.
    place.radius = std::max (prepared.imageWidth, prepared.imageHeight) * light.featherDistance;
    return place;
}

// Directions and prepared colours are copied as they stand in the lights. Changing a light's
// azimuth therefore moves a point light at once, but a directional one keeps its old direction
// until it is prepared again.
void SxShading::gatherPixelLights (PixelLights& out) const
{
    out.directional.clear();
    out.points.clear();
    for (int i = 0; i < lights.size(); ++i)
    {
        const auto* light = lights.getUnchecked (i);
        if (light == nullptr)
            continue;
        if (light->lightType == 0)
        {
            out.directional.push_back ({ light->direction[0], light->direction[1], light->direction[2],
                                         light->preparedColor[0], light->preparedColor[1],
                                         light->preparedColor[2], light->preparedColor[3] });
            continue;
        }

        // The place cached by prepareLights, unless the light moved since.
        PointLightPlace place;
        // The index test comes first because lights may have been added since the places were
        // cached. The pointer test catches a changed order, and the remaining ones a moved light
        // or another picture size.
        const bool cached = i < (int) prepared.pointLightPlaces.size() && prepared.pointLightPlaces[(size_t) i].light == light
                            && prepared.pointLightPlaces[(size_t) i].azimuth == light->azimuth
                            && prepared.pointLightPlaces[(size_t) i].elevation == light->elevation
                            && prepared.pointLightPlaces[(size_t) i].featherDistance == light->featherDistance
                            && prepared.pointLightPlaces[(size_t) i].imageWidth == prepared.imageWidth
                            && prepared.pointLightPlaces[(size_t) i].imageHeight == prepared.imageHeight;
        place = cached ? prepared.pointLightPlaces[(size_t) i] : placePointLight (*light);
        out.points.push_back ({ place.centreX, place.centreY, place.radius, light->preparedColor[0],
                                light->preparedColor[1], light->preparedColor[2], light->preparedColor[3] });
    }
}

// The order of the blocks matters: lightColor, used for the exposure, reads the directions,
// colours and ambient light set before it, and placePointLight reads the picture size. Call this
// again after changing lights, ambient light, depth or picture size.
void SxShading::prepareLights (const SxImageRgbaBytes& picture, bool computeExposure)
{
    for (auto* light : lights)
    {
        if (light == nullptr)
            continue;
        const float lower = light->elevationLowerModifier;
        const float upper = light->elevationUpperModifier;
        // The span between the modifiers is scaled by a quarter turn, while `lower` is added as it
        // is, in radians. With lower 0 and upper 1, an elevation of 0.5 gives 45 degrees.
        const float e = (upper - lower) * light->elevation * 3.141592f * 0.5f + lower;
        const float a = light->azimuth * 3.141592f * 2.0f;
        // The three parts form a unit vector, so its product with a unit normal is a cosine and
        // stays within -1..1 apart from rounding.
        light->direction[0] = std::cos (a) * std::cos (e);
        light->direction[1] = std::sin (a) * std::cos (e);
        light->direction[2] = std::sin (e);

        float* c = light->preparedColor;
        c[1] = (float) light->lightColor.r / 255.0f;
        c[2] = (float) light->lightColor.g / 255.0f;
        c[3] = (float) light->lightColor.b / 255.0f;
        c[0] = (float) light->lightColor.a / 255.0f * light->lightStrength;
        if (light->lightType == 0)
        {
            // Strength enters a directional light's intensity twice, once above and once through
            // this boost, and its colours once. A strength of 0.75 leaves the boost at 1; a
            // strength of 1.5 doubles all four values.
            const float boost = light->lightStrength / 0.75f;
            for (int i = 0; i < 4; ++i)
                c[i] *= boost;
        }
        else
        {
            // For a point light strength and this factor affect the intensity alone; its colours
            // stay plain fractions, since lightAndMix weights them by the intensity.
            c[0] *= 0.7f;
        }
    }

    const float ambientAlpha = (float) ambientLight.a / 255.0f;
    prepared.ambient[0] = ambientAlpha;
    // Multiplying by the alpha here saves ambientOn doing it per pixel. An ambient colour with
    // alpha 0 adds nothing.
    prepared.ambient[1] = (float) ambientLight.r / 255.0f * ambientAlpha;
    prepared.ambient[2] = (float) ambientLight.g / 255.0f * ambientAlpha;
    prepared.ambient[3] = (float) ambientLight.b / 255.0f * ambientAlpha;

    prepared.exposure = 1.0f;
    if (computeExposure)
    {
        // Measures how bright a flat mid-dark grey becomes under the ambient and directional
        // lights, then sets the gain that brings it back to 64. An average of 32 gives 2, and one
        // limited to 255 gives about 0.25.
        SxPixel grey (255, 64, 64, 64);
        const float up[3] = { 0.0f, 0.0f, 1.0f };
        lightColor (grey, up);
        const int average = (int) (((double) grey.r + (double) grey.g + (double) grey.b) / 3.0);
        // With nothing lit there is nothing to compensate: keep the gain at 1.
        if (average > 0)
            prepared.exposure = 64.0f / (float) average;
    }

    prepared.imageWidth = (float) std::max (0, picture.width);
    prepared.imageHeight = (float) std::max (0, picture.height);
    prepared.resolutionScale = std::max (prepared.imageWidth, prepared.imageHeight) / 1024.0f;
    // Twice the picture size halves z, because the same relief then changes half as much from
    // pixel to pixel; the normals keep their steepness. A longer side of 2048 and depth 1 give 0.2
    // / 2 = 0.1. A greater depth also lowers z and steepens the relief.
    prepared.normalZ = 0.2f / prepared.resolutionScale / depth;

    // One entry is pushed per light, with an empty place for an empty entry, so that the index in
    // this list equals the index in `lights`.
    prepared.pointLightPlaces.clear();
    for (auto* light : lights)
        prepared.pointLightPlaces.push_back (light != nullptr ? placePointLight (*light) : PointLightPlace());
}

// A reduced lighting: ambient and diffuse directional light, without specular, caustic, point
// lights or exposure. Leaving out the exposure lets prepareLights use it to work the exposure out.
void SxShading::lightColor (SxPixel& pixel, const float normal[3]) const
{
    auto [r, g, b, a, R, G, B, A] = ambientOn (pixel, prepared.ambient);

    for (const auto* light : lights)
    {
        if (light == nullptr || light->lightType != 0)
            continue;
        const float d = normal[0] * light->direction[0] + normal[1] * light->direction[1]
                      + normal[2] * light->direction[2];
        if (d > 0.0f)
        {
            R += r * light->preparedColor[1] * d;
            G += g * light->preparedColor[2] * d;
            B += b * light->preparedColor[3] * d;
            A += a * light->preparedColor[0] * d;
        }
    }
    // Adding the surface alpha last means an opaque pixel remains opaque, as in lightAndMix.
    A += a;

    pixel.a = clamp255 (std::max (0.0f, A) * 255.0f);
    pixel.r = clamp255 (std::max (0.0f, R) * 255.0f);
    pixel.g = clamp255 (std::max (0.0f, G) * 255.0f);
    pixel.b = clamp255 (std::max (0.0f, B) * 255.0f);
}

// Lights one pixel in place, with the normal and height given by the caller. The lit alpha is
// mixed in whatever illuminateAsTranslucent says; illuminateRows is the one that restores it.
void SxShading::shadePixel (const SxImageRgbaBytes* base, SxPixel& pixel, const float normal[3],
                            const SxMaterial& material, float mix, float height, float x, float y) const
{
    // Reused per thread so that shading a pixel allocates nothing.
    thread_local PixelLights scratch;
    // Collected again for each call, so changes to the lights are seen at once. For whole areas
    // illuminateRows is cheaper, as it gathers them once per band.
    gatherPixelLights (scratch);
    const SxPixel lit = surfaceColour (*this, base, pixel, normal, material, height, x, y);
    lightAndMix (*this, scratch, material, pixel, lit, normal, mix, x, y);
}

//==============================================================================
void SxShading::illuminateRows (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                                const SxHeightMap& map, const SxMaterial& material, float opacity,
                                const SxFloatRect& band) const
{
    const int w = target.width;
    const int h = target.height;
    if (target.data == nullptr || w <= 0 || h <= 0 || map.isEmpty())
        return;

    // Integer edges by truncation, kept inside the picture.
    auto edge = [] (float v, int hi) {
        // Values that are not a number take this way out as well, which keeps them from the cast.
        // In a picture 100 wide, 10.7 becomes 10 and 150 becomes 99.
        if (! (v > 0.0f))
            return 0;
        return v >= (float) hi ? hi : (int) v;
    };
    // The edges are inclusive: columns x1 to x2 and rows y1 to y2 are lit, the last ones too.
    const int x1 = edge (band.left, w - 1);
    const int x2 = edge (band.right, w - 1);
    const int y1 = edge (band.top, h - 1);
    const int y2 = edge (band.bottom, h - 1);
    // The raw edges are tested too, because clamping pulls an outside band onto the border. In a
    // picture 100 wide, a band from 120 to 130 would become column 99 alone and be lit by mistake.
    if (x2 < x1 || y2 < y1 || band.right < 0.0f || band.bottom < 0.0f
        || band.left > (float) (w - 1) || band.top > (float) (h - 1))
        return;

    // A mask whose size differs from the target's is ignored, and the whole band is lit at full
    // mask strength.
    const bool maskUsable = mask != nullptr && mask->data != nullptr && mask->width == w && mask->height == h;
    const bool texture = material.usesHeightTexture();
    const bool mapMatches = map.width == w && map.height == h;
    const auto fw = (float) w;
    const auto fh = (float) h;

    // Heights of the columns this band reads: its own and one either side.
    const int cx1 = std::max (0, x1 - 1);
    // x2 is limited to the last column, so the extra column exists only where the picture has one.
    // The buffers' index 0 stands for column cx1, not for column 0 or x1.
    const int cx2 = std::min (w - 1, x2 + 1);
    const int span = cx2 - cx1 + 1;

    std::vector<float> buffers ((size_t) span * 3);
    float* above = buffers.data();
    float* current = above + span;
    float* below = current + span;

    // The texture's heights are taken only where a lit pixel reads them: a
    // pixel reads its own row's heights one column either side and the rows
    // above and below in its own column, and pixels under a mask of 0 are
    // never lit. So with a mask, a height of row y is needed only where the
    // mask has a pixel above 0 within one row and column of it.
    const SxTextureRows textureRows (material, cx1, texture ? span : 0, fw, fh);
    // Left empty when there is no mask or no texture; neededColumns takes that as the sign to
    // return null, which makes subtract treat every column.
    std::vector<uint8_t> needs (maskUsable && texture ? (size_t) span : 0);
    std::vector<uint8_t> columnAny (needs.size() + 2);
    auto neededColumns = [&] (int y) -> const uint8_t* {
        if (needs.empty())
            return nullptr;
        // A row's heights serve first as `below`, then as `current`, then as `above`, so the mask
        // rows of all three uses count. At the top and bottom the picture's own edge row stands
        // in.
        const uint8_t* r0 = mask->data + (int64_t) std::max (y - 1, 0) * w;
        const uint8_t* r1 = mask->data + (int64_t) y * w;
        const uint8_t* r2 = mask->data + (int64_t) std::min (y + 1, h - 1) * w;
        // columnAny[j] covers column cx1 - 1 + j, clamped into the picture:
        // the band's own columns, and one either side clamped.
        uint8_t* __restrict any = columnAny.data();
        uint8_t* __restrict need = needs.data();
        const uint8_t* __restrict a0 = r0 + cx1;
        const uint8_t* __restrict a1 = r1 + cx1;
        const uint8_t* __restrict a2 = r2 + cx1;
        for (int i = 0; i < span; ++i)
            any[i + 1] = (uint8_t) (a0[i] | a1[i] | a2[i]);
        const int outerLeft = std::max (cx1 - 1, 0), outerRight = std::min (cx2 + 1, w - 1);
        any[0] = (uint8_t) (r0[outerLeft] | r1[outerLeft] | r2[outerLeft]);
        any[span + 1] = (uint8_t) (r0[outerRight] | r1[outerRight] | r2[outerRight]);
        // any[i] to any[i + 2] are the columns just left of, at and just right of cx1 + i, which
        // is why the array is two longer than the span.
        for (int i = 0; i < span; ++i)
            need[i] = (uint8_t) (any[i] | any[i + 1] | any[i + 2]);
        // The same buffer is returned for each row, so the result must be used before the next
        // call, as fillRow does.
        return need;
    };

    auto fillRow = [&] (float* row, int y) {
        if (mapMatches)
        {
            // With a map of the picture's size the row is copied straight; otherwise map positions
            // are clamped one by one. Where the mask makes a column unneeded, the row keeps the
            // map's height without the texture, and no lit pixel may rely on it.
            const float* src = map.getRow (y) + cx1;
            std::copy (src, src + span, row);
        }
        else
        {
            for (int i = 0; i < span; ++i)
                row[i] = map.getClampedValue (cx1 + i, y);
        }
        if (texture)
            textureRows.subtract (row, y, neededColumns (y));
    };

    PixelLights lightsView;
    gatherPixelLights (lightsView);

    // renderGrayShading and storeLightTerms use the same half of normalZ; changing it in one place
    // would make their normals disagree.
    const float nz = prepared.normalZ * 0.5f;
    const bool translucent = illuminateAsTranslucent;

#if SX_SHADING_LANES
    // Several pixels at a time wherever the one-pixel path would only light
    // (no picture lookups, no point lights, an opaque fixed colour if any).
    const bool fourWide = lightsView.points.empty()
                       && ! (material.refraction > 0.0f && hasPixels (base))
                       && ! (material.reflection != 0.0f && hasPixels (material.reflectionMap) && hasPixels (base))
                       && ! (material.reflection2 != 0.0f && hasPixels (material.reflectionMap2))
                       && ! (useFixedColor && fixedColor.a != 255);
    LaneSetup lanes {};
    // `lanes` keeps this address, so lightsView must not be changed or leave scope before the row
    // loop ends.
    lanes.lights = &lightsView;
    std::copy (std::begin (prepared.ambient), std::end (prepared.ambient), std::begin (lanes.ambient));
    lanes.caustic = caustic;
    lanes.exposure = prepared.exposure;
    lanes.shininess = material.shininess;
    lanes.specularMultiplier = material.specularMultiplier;
    lanes.specular = material.specular;
    lanes.fixedColour = useFixedColor;
    lanes.fixedWord = fixedColor.toWord();
    lanes.fixedAlpha = (float) fixedColor.a;
    lanes.translucent = translucent;
    lanes.opacity = opacity;
#if SX_SHADING_EIGHT_WIDE
    // Decided once per band. Where this is false, the four-pixel step still serves.
    const bool eightWide = fourWide && processorHasAvx2AndFma();
#endif
#endif

    // Primes the rolling rows before the loop, which itself fills `below` alone. For y1 = 0,
    // `above` is row 0 again, so the vertical difference there spans one row and not two.
    fillRow (above, std::max (0, y1 - 1));
    fillRow (current, y1);

    for (int y = y1; y <= y2; ++y)
    {
        fillRow (below, std::min (h - 1, y + 1));

        const uint8_t* maskRow = maskUsable ? mask->data + (int64_t) y * w : nullptr;
        SxPixel* out = target.data + (int64_t) y * w;

        for (int x = x1; x <= x2; ++x)
        {
            // Eight pixels under a mask of 0 keep what they have.
            if (maskRow != nullptr && x + 7 <= x2)
            {
                // The test before this, x + 7 <= x2, keeps the eight-byte read inside the mask
                // row.
                uint64_t eightBytes;
                std::memcpy (&eightBytes, maskRow + x, sizeof (eightBytes));
                if (eightBytes == 0)
                {
                    // The loop's own ++x adds the eighth step, here and after the wide steps
                    // below.
                    x += 7;
                    continue;
                }
            }
#if SX_SHADING_LANES
            // Column 0 has no left neighbour to load, so it is left to the one-pixel path, which
            // clamps its neighbours.
            if (fourWide && x >= 1)
            {
                const int i = x - cx1;
#if SX_SHADING_EIGHT_WIDE
                if (eightWide && x + 8 <= w - 1 && x + 7 <= x2)
                {
                    // Every step of eight from here that has both
                    // neighbours of its pixels in the row and ends by x2.
                    const int groups = (std::min (w - 9, x2 - 7) - x) / 8 + 1;
                    // With w = 100, x = 1 and x2 = 99, groups is (91 - 1) / 8 + 1 = 12. That
                    // lights columns 1 to 96, the last group still having column 97 as its right
                    // neighbour, and the remaining three columns go one by one.
                    eight::shadeEight (lanes, out + x, maskRow != nullptr ? maskRow + x : nullptr, above + i,
                                       current + i, below + i, nz, groups);
                    x += groups * 8 - 1;
                    continue;
                }
#endif
                // Also picks up the rest of a row after the eight-pixel steps. x + 4 has to be a
                // real column, as it is the right neighbour of the fourth pixel.
                if (x + 4 <= w - 1 && x + 3 <= x2)
                {
                    const uint8_t* m = maskRow != nullptr ? maskRow + x : nullptr;
                    if (translucent)
                        four::shadeLanes<true> (lanes, out + x, m, above + i, current + i, below + i, nz);
                    else
                        four::shadeLanes<false> (lanes, out + x, m, above + i, current + i, below + i, nz);
                    x += 3;
                    continue;
                }
            }
#endif
            const uint8_t m = maskRow != nullptr ? maskRow[x] : (uint8_t) 255;
            if (m == 0)
                continue;
            const float mf = byteFraction (m);

            const int i = x - cx1;
            // At the picture's left and right edges the pixel's own height replaces the missing
            // neighbour. For any other pixel the index stays inside the buffer, because the span
            // holds one column more on either side.
            const int left = std::max (x - 1, 0) - cx1;
            const int right = std::min (x + 1, w - 1) - cx1;
            float n[3];
            // Left minus right, so ground rising to the right tilts the normal to the left:
            // heights 2 and 5 give -3.
            normalise (n, current[left] - current[right], above[i] - below[i], nz);

            SxPixel p;
            if (useFixedColor)
            {
                // The pixel starts from the fixed colour and what the target held is dropped. The
                // mask scales its alpha, truncated: alpha 100 under a mask of 127 gives 49.
                p = fixedColor;
                p.a = (uint8_t) (int) ((float) fixedColor.a * mf);
            }
            else
            {
                p = out[x];
            }
            // Remembered because lightAndMix mixes alpha too. With a fixed colour this is the
            // alpha already scaled by the mask.
            const uint8_t a0 = p.a;

            // Refraction uses the height after the texture was subtracted, the same height the
            // normals are made from.
            const float hx = current[i];
            const SxPixel lit = surfaceColour (*this, base, p, n, material, hx, (float) x, (float) y);
            lightAndMix (*this, lightsView, material, p, lit, n, mf * opacity, (float) x, (float) y);

            if (! translucent)
                p.a = a0;
            // Written as soon as it is lit. Heights come from the map, so later pixels are
            // unaffected, but a base sharing the target's pixels would be sampled partly lit.
            out[x] = p;
        }

        // After both swaps `above` holds the old current row, `current` the old row below, and
        // `below` the oldest buffer, which the next turn overwrites. Just one new row is computed
        // per picture row.
        std::swap (above, current);
        std::swap (current, below);
    }
}

float shadingPower (float x, float y) noexcept
{
    return sxPow (x, y);
}

void shadingPowerArray (const float* x, float* out, int count, float y) noexcept
{
    // i runs on through the three loops: 15 values take one step of eight, one of four and three
    // single ones. x and out may be the same array, but a partial overlap would read values
    // already replaced.
    int i = 0;
#if SX_SHADING_LANES
#if SX_SHADING_EIGHT_WIDE
    if (processorHasAvx2AndFma())
        for (; i + 8 <= count; i += 8)
            eight::powerEight (x + i, out + i, y);
#endif
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps (out + i, four::powLanes (_mm_loadu_ps (x + i), y));
#endif
    for (; i < count; ++i)
        out[i] = sxPow (x[i], y);
}

//==============================================================================
void displacePoint (SxFloatPoint& point, const SxFloatPoint& centre, const SxHeightMap& map, float amount)
{
    sxDisplacePointInline (point, centre, map, amount);
}

void displacePointFromMapCentre (SxFloatPoint& point, const SxHeightMap& map, float amount)
{
    const SxFloatPoint centre ((float) map.width * 0.5f, (float) map.height * 0.5f);
    displacePoint (point, centre, map, amount);
}

//==============================================================================
namespace
{
// The relief height at (x, y) of a w x h picture: the map's value (clamped
// into the map; 0 without one) less the material's texture.
inline float reliefHeight (const SxHeightMap* map, const SxMaterial& material, bool texture, int x, int y, float fw,
                           float fh)
{
    // Values outside the map take its nearest edge, so a map smaller than the picture continues
    // with its border height.
    float v = map != nullptr ? map->getClampedValue (x, y) : 0.0f;
    if (texture)
        v -= material.sampleTextureHeight ((float) x, (float) y, fw, fh);
    return v;
}
} // namespace

// Writes one grey byte per pixel inside rect, edges included, and leaves the rest of `out` alone.
// The caller's rect is passed on by reference to be clipped. Exposure and normalZ come from
// `prepared`.
void SxShading::renderGrayShading (SxImageAlphaByte& out, const SxHeightMap* map, const SxMaterial& material,
                                   SxFloatRect& rect) const
{
    const int w = out.width;
    const int h = out.height;
    if (out.data == nullptr || w <= 0 || h <= 0)
        return;

    clipRectToPicture (rect, w, h);
    const int x1 = (int) rect.left, x2 = (int) rect.right;
    const int y1 = (int) rect.top, y2 = (int) rect.bottom;

    // The grey shading uses a default light's direction and not this shading's own list, so moving
    // the lights changes it only through the exposure.
    const SxLight light;
    const float* dir = light.direction;
    const bool texture = material.usesHeightTexture();
    const bool hasMap = map != nullptr && ! map->isEmpty();
    const auto fw = (float) w;
    const auto fh = (float) h;

    // Heights are worked out afresh on each call, four per pixel, where storeLightTerms keeps
    // rolling rows.
    auto height = [&] (int x, int y) { return reliefHeight (hasMap ? map : nullptr, material, texture, x, y, fw, fh); };

    for (int y = y1; y <= y2; ++y)
    {
        const int yu = std::max (y - 1, 0);
        const int yd = std::min (y + 1, h - 1);
        uint8_t* row = out.data + (int64_t) y * w;
        for (int x = x1; x <= x2; ++x)
        {
            const int xl = std::max (x - 1, 0);
            const int xr = std::min (x + 1, w - 1);
            float n[3];
            normalise (n, height (xl, y) - height (xr, y), height (x, yu) - height (x, yd), prepared.normalZ * 0.5f);
            const float d = n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2];
            float v;
            // A surface exactly edge-on to the light gets 0.125, stored as 31 at exposure 1, and
            // one facing away gets 0. With the default material values, d = 1 gives 0.625 + 0.225
            // = 0.85, stored as 216.
            if (d == 0.0f)
                v = 0.125f;
            else if (d < 0.0f)
                v = 0.0f;
            else
                v = d * 0.5f + 0.125f
                  + sxPow (d, material.shininess) * material.specularMultiplier * material.specular * 2.0f * 0.5f;
            row[x] = clamp255 (v * prepared.exposure * 255.0f);
        }
    }
}

//==============================================================================
void SxShading::storeLightTerms (const SxHeightMap& map, const SxMaterial& material, int lightIndex,
                                 SxHeightMap& normalDotLight, SxHeightMap& specularTerms) const
{
    // Returns before the outputs are touched, so with an empty map or a bad index the caller keeps
    // whatever terms it had.
    if (map.isEmpty() || ! juce::isPositiveAndBelow (lightIndex, lights.size()) || lights[lightIndex] == nullptr)
        return;
    const int w = map.width, h = map.height;
    // The stored terms depend on the map, the material, the light's direction and normalZ, and
    // have to be made again when one of these changes. Light colour, ambient light and exposure
    // are applied later by applyLightTerms and may change freely.
    normalDotLight = SxHeightMap (w, h);
    specularTerms = SxHeightMap (w, h);
    if (normalDotLight.isEmpty() || specularTerms.isEmpty())
        return;

    const float* dir = lights[lightIndex]->direction;
    const bool texture = material.usesHeightTexture();
    const auto fw = (float) w;
    const auto fh = (float) h;

    // Each relief height is worked out once, into three rolling rows: row y
    // lives in slot y % 3, and row y + 1 is filled before row y is lit.
    std::vector<float> rows ((size_t) w * 3);
    // Any three neighbouring rows land in different slots: rows 3, 4 and 5 use slots 0, 1 and 2,
    // and row 6 then replaces row 3, which is no longer read.
    auto slot = [&] (int y) { return rows.data() + (size_t) (y % 3) * (size_t) w; };
    auto fillRow = [&] (int y) {
        float* out = slot (y);
        for (int x = 0; x < w; ++x)
            out[x] = reliefHeight (&map, material, texture, x, y, fw, fh);
    };
    fillRow (0);

    // The normal as illuminate derives it: neighbours clamped into the map.
    for (int y = 0; y < h; ++y)
    {
        // The last row has nothing below it to fill, and `down` then points at the row itself.
        if (y + 1 < h)
            fillRow (y + 1);
        const float* up = slot (std::max (y - 1, 0));
        const float* here = slot (y);
        const float* down = slot (std::min (y + 1, h - 1));
        float* dots = normalDotLight.getRow (y);
        float* highlights = specularTerms.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            const int xl = std::max (x - 1, 0);
            const int xr = std::min (x + 1, w - 1);
            float n[3];
            normalise (n, here[xl] - here[xr], up[x] - down[x], prepared.normalZ * 0.5f);
            const float d = n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2];
            // Negative products are stored as they are; applyLightTerms skips them, and the
            // specular term beside them is 0.
            dots[x] = d;
            highlights[x] = d > 0.0f ? specularTerm (material, d) : 0.0f;
        }
    }
}

// Lights the picture in place with the ambient light and this one light, leaving out caustic and
// point lights. A second call starts from the already lit colours and adds the ambient light
// again.
void SxShading::applyLightTerms (SxImageRgbaBytes& picture, int lightIndex, const SxHeightMap& normalDotLight,
                                 const SxHeightMap& specularTerms) const
{
    const int w = picture.width, h = picture.height;
    if (picture.data == nullptr || w <= 0 || h <= 0)
        return;
    // Terms made for another picture size are refused, since the rows below are walked with the
    // picture's width; the picture then stays as it is.
    if (normalDotLight.data == nullptr || normalDotLight.width != w || normalDotLight.height != h
        || specularTerms.data == nullptr || specularTerms.width != w || specularTerms.height != h)
        return;
    if (! juce::isPositiveAndBelow (lightIndex, lights.size()) || lights[lightIndex] == nullptr)
        return;

    const float* colour = lights[lightIndex]->preparedColor; // intensity, red, green, blue
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = picture.getRow (y);
        const float* dots = normalDotLight.getRow (y);
        const float* highlights = specularTerms.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            SxPixel& p = row[x];
            // The values are copied out first, so writing p's channels at the end of the loop body
            // cannot disturb the calculation.
            auto [r, g, b, a, R, G, B, A] = ambientOn (p, prepared.ambient);
            const float d = dots[x];
            if (d > 0.0f)
                addDirectionalLight (R, G, B, A, colour[0], colour[1], colour[2], colour[3], r, g, b, a, d,
                                     highlights[x]);
            R *= prepared.exposure;
            G *= prepared.exposure;
            B *= prepared.exposure;
            A *= prepared.exposure;
            // Added after the exposure, as in lightAndMix, so the gain leaves the surface's own
            // alpha alone.
            A += a;
            // The alpha stays unless the shading lights translucently, as in illuminate.
            if (illuminateAsTranslucent)
                p.a = clamp255 (A * 255.0f);
            p.r = clamp255 (R * 255.0f);
            p.g = clamp255 (G * 255.0f);
            p.b = clamp255 (B * 255.0f);
        }
    }
}

//==============================================================================
void SxShading::saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const
{
    // Collected in a set of its own and stored under one key of the parent. The depth, the fixed
    // colour with its flag and shadowsEnabled are not written, and loading leaves them as they
    // are.
    SxPropertySet set;
    setPropertyFloat (set, "ambientLight.red", (float) ambientLight.r);
    setPropertyFloat (set, "ambientLight.green", (float) ambientLight.g);
    setPropertyFloat (set, "ambientLight.blue", (float) ambientLight.b);
    setPropertyFloat (set, "ambientLight.alpha", (float) ambientLight.a);
    setPropertyFloat (set, "caustic", caustic);
    setPropertyFloat (set, "highlightWidth", highlightWidth);
    // The key's spelling is part of the stored format; loadFromPropertySet looks for the same
    // letters.
    setPropertyBool (set, "edgeIlliminate", edgeIlliminate);
    setPropertyBool (set, "illuminateAsTranslucent", illuminateAsTranslucent);
    // The count includes empty entries, which write no light of their own, so the number in a
    // light's key remains its place in the list.
    setPropertyInt (set, "lightCount", lights.size());
    for (int i = 0; i < lights.size(); ++i)
        if (const auto* light = lights.getUnchecked (i))
            light->saveToPropertySet (set, "light" + juce::String (i));

    set.storeAsXmlValue (parent, key);
}

void SxShading::loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key)
{
    // A missing or unreadable value returns before anything is changed, so the present settings
    // and lights survive.
    const auto* text = findStoredValue (parent, key);
    const auto xml = text != nullptr ? parseXmlSafely (*text) : nullptr;
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.restoreFromXml (*xml);

    auto channel = [&set] (const char* name) {
        const double v = set.getDoubleValue (name, 0.0);
        // Converting a double beyond the int range is undefined, so such values and those that are
        // not finite become 0. Smaller ones keep their low byte, which means 300 loads as 44; a
        // missing entry loads as 0.
        if (! std::isfinite (v) || std::fabs (v) > 2.0e9)
            return (uint8_t) 0;
        return (uint8_t) (int) v;
    };
    ambientLight.r = channel ("ambientLight.red");
    ambientLight.g = channel ("ambientLight.green");
    ambientLight.b = channel ("ambientLight.blue");
    ambientLight.a = channel ("ambientLight.alpha");
    caustic = (float) set.getDoubleValue ("caustic", 0.0);
    highlightWidth = (float) set.getDoubleValue ("highlightWidth", 0.0);
    edgeIlliminate = set.getIntValue ("edgeIlliminate", 0) != 0;
    illuminateAsTranslucent = set.getIntValue ("illuminateAsTranslucent", 0) != 0;

    // A damaged count cannot ask for more lights than the set has entries.
    const int stored = set.getAllProperties().size();
    // A negative count passes through the minimum but simply makes the loop below run zero times.
    const int lightCount = juce::jmin (set.getIntValue ("lightCount", 0), stored);

    // Loading replaces the list, and the place cache is emptied with it. Call prepareLights before
    // lighting, since `prepared` still holds the values of the earlier settings.
    removeAllLights();
    for (int i = 0; i < lightCount; ++i)
    {
        auto light = std::make_unique<SxLight>();
        light->loadFromPropertySet (set, "light" + juce::String (i));
        lights.add (std::move (light));
    }
}
