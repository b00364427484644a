/*
 * Applies brightness and then contrast, mostly through 256-entry tables. Picture operations build
 * a CurveSet once per call and run every pixel in the clipped area through it. Single pixels and
 * bytes come one per call, so their tables are kept in per-thread caches and rebuilt when the
 * settings change. The float version computes its value directly, without tables. Brightness has
 * to come first, because its result decides which half of the contrast curve is used.
 */
#include "filters/adjust/SxContrastCurves.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterBytes.h"
#include "filters/SxFilterExtent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Contrast -0.5 gives exponent 0.5, 0 gives 1 and 0.5 gives 2. Exactly 1 gives infinity, which
// sends the lower half to 0 and the upper half to 255.
inline double contrastExponent (float contrast) noexcept
{
    return contrast < 0.0f ? (double) contrast + 1.0 : 1.0 / (1.0 - (double) contrast);
}

// The tables of one call of the picture operations.
struct CurveSet
{
    SxByteTable brightness {};
    SxByteTable upper {};
    SxByteTable lower {};
    bool useBrightness = false;
    bool useContrast = false;

    CurveSet (float b, float c, bool offsetForm)
    {
        // Keeps the exponent between about 0.01 and 100, away from the division by zero at 1.
        if (c >= 1.0f)
            c = 0.99f;
        if (c <= -1.0f)
            c = -0.99f;
        useBrightness = b != 0.0f;
        useContrast = c != 0.0f; // a contrast that is not a number changes nothing
        if (! (c == c))
            useContrast = false;
        if (useBrightness)
            brightness = offsetForm ? makeOffsetBrightnessTable (b) : makeScaleBrightnessTable (b);
        if (useContrast)
        {
            const double e = contrastExponent (c);
            upper = makeUpperContrastCurve (e);
            lower = makeLowerContrastCurve (e);
        }
    }

    // The half is chosen after brightness. With scale brightness 0.5 and contrast 0.5, byte 100
    // becomes 177, takes the upper curve and ends at 207.
    inline uint8_t map (uint8_t v) const noexcept
    {
        if (useBrightness)
            v = brightness[v];
        if (useContrast)
            v = v >= 128 ? upper[v] : lower[v];
        return v;
    }
};

void applyCurvesRgba (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, const CurveSet& curves,
                      const SxFloatRect* rect)
{
    if (dest.isNull() || source.isNull())
        return;
    const SxPixelExtent e = clipExtent (rect, source.width, source.height).clippedTo (dest.width, dest.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        const SxPixel* in = source.getRow (y);
        SxPixel* out = dest.getRow (y);
        for (int x = e.left; x < e.right; ++x)
        {
            // A copy, so the source pixel can be overwritten when dest is the source.
            const SxPixel p = in[x];
            out[x] = SxPixel (p.a, curves.map (p.r), curves.map (p.g), curves.map (p.b));
        }
    }
}

struct CachedCurves
{
    // The start values lie outside -1..1, so a first call with settings in that range fills the
    // tables.
    float brightness = -5.0f;
    float contrast = -5.0f;
    SxByteTable table {};
    SxByteTable upper {};
    SxByteTable lower {};

    void update (float b, float c)
    {
        // Not-equal also rebuilds for a value that is not a number, every time.
        if (b == brightness && c == contrast)
            return;
        const double e = contrastExponent (c);
        table = makeScaleBrightnessTable (b);
        upper = makeUpperContrastCurve (e);
        lower = makeLowerContrastCurve (e);
        brightness = b;
        contrast = c;
    }

    // Unlike CurveSet::map, both steps always run, even at brightness or contrast 0.
    inline uint8_t map (uint8_t v) const noexcept
    {
        v = table[v];
        return v >= 128 ? upper[v] : lower[v];
    }
};

// One cache per operation and per thread.
CachedCurves& pixelCache()
{
    thread_local CachedCurves cache;
    return cache;
}

// Kept apart from the pixel cache, so alternating pixel and byte calls with different settings do
// not rebuild each other's tables.
CachedCurves& valueCache()
{
    thread_local CachedCurves cache;
    return cache;
}
} // namespace

// Fills all 256 entries, though the map methods read it only from 128 up. With exponent 2, entry
// 192 is 223.
SxByteTable makeUpperContrastCurve (double exponent) noexcept
{
    SxByteTable t {};
    for (int i = 0; i < 256; ++i)
    {
        const double u = 2.0 * (1.0 - (double) i / 255.0);
        t[(size_t) i] = truncToByte ((1.0 - std::pow (u, exponent) * 0.5) * 255.0);
    }
    return t;
}

// The mirror image for dark values, read only below 128. With exponent 2, entry 64 is 32.
SxByteTable makeLowerContrastCurve (double exponent) noexcept
{
    SxByteTable t {};
    for (int i = 0; i < 256; ++i)
    {
        const double w = 2.0 * (double) i / 255.0;
        t[(size_t) i] = truncToByte (std::pow (w, exponent) * 0.5 * 255.0);
    }
    return t;
}

SxByteTable makeScaleBrightnessTable (float b) noexcept
{
    SxByteTable t {};
    for (int v = 0; v < 256; ++v)
    {
        // Both branches move a value by a share of its distance to the end: 200 becomes 100 at b =
        // -0.5 and 227 at b = 0.5.
        const float f = b < 0.0f ? (float) v * (b + 1.0f) : (1.0f - (float) v / 255.0f) * b * 255.0f + (float) v;
        t[(size_t) v] = truncToByte (f);
    }
    return t;
}

SxByteTable makeOffsetBrightnessTable (float b) noexcept
{
    SxByteTable t {};
    // The same step for every byte, about 50 at b = 0.5, so bright values clip: 230 ends at 255.
    const float offset = b / 2.55f * 255.0f;
    for (int v = 0; v < 256; ++v)
    {
        const float f = (float) v + offset;
        t[(size_t) v] = truncToByte (f);
    }
    return t;
}

void applyOffsetContrastCurve (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float brightness, float contrast,
                               const SxFloatRect* rect)
{
    applyCurvesRgba (dest, source, CurveSet (brightness, contrast, true), rect);
}

void applyContrastCurve (SxImageRgbaBytes& picture, const SxImageRgbaBytes& source, float brightness, float contrast,
                         const SxFloatRect* rect)
{
    applyCurvesRgba (picture, source, CurveSet (brightness, contrast, false), rect);
}

void applyContrastCurve (SxImageAlphaByte& mask, const SxImageAlphaByte& source, float brightness, float contrast)
{
    if (mask.isNull() || source.isNull())
        return;
    const CurveSet curves (brightness, contrast, false);
    const int w = std::min (mask.width, source.width);
    const int h = std::min (mask.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* in = source.data + (int64_t) y * source.width;
        uint8_t* out = mask.data + (int64_t) y * mask.width;
        for (int x = 0; x < w; ++x)
            out[x] = curves.map (in[x]);
    }
}

float applyBrightnessContrast (float v, float b, float c)
{
    v = b < 0.0f ? v * (b + 1.0f) : v + (1.0f - v) * b;
    if (c == 0.0f)
        return v;
    const bool low = v <= 0.5f;
    float exponent, x;
    if (c < 0.0f)
    {
        exponent = c + 1.0f;
        x = low ? 2.0f * v : 2.0f * (1.0f - v);
    }
    else
    {
        // The fixed exponent avoids dividing by zero at contrast 1.
        exponent = c == 1.0f ? 127.0f : 1.0f / (1.0f - c);
        // Held at 0 because a value outside 0..1 would give pow a negative base.
        x = 2.0f * std::max (0.0f, low ? v : 1.0f - v);
    }
    const float r = std::pow (x, exponent) * 0.5f;
    return low ? r : 1.0f - r;
}

// Repeated settings cost two comparisons; settings that change on every call rebuild three tables
// each time. Alpha is not touched.
void pixelBrightnessContrast (SxPixel& pixel, float brightness, float contrast)
{
    CachedCurves& cache = pixelCache();
    cache.update (brightness, contrast);
    pixel.r = cache.map (pixel.r);
    pixel.g = cache.map (pixel.g);
    pixel.b = cache.map (pixel.b);
}

void valueBrightnessContrast (uint8_t& value, float brightness, float contrast)
{
    CachedCurves& cache = valueCache();
    cache.update (brightness, contrast);
    value = cache.map (value);
}
