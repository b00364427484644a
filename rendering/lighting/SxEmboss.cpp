/*
 * Presses a height mask into a picture as relief, working in place. The one-call entry only splits
 * the affected rows into bands; the banded one checks its inputs, clips the rectangle, brings the
 * heights to the picture's size and turns the angles into a whole-number light. From then on
 * light, heights and shading constants are only read, while each band writes the picture rows it
 * was given. No shaded pixel is read as a height, so the order in which bands run does not matter.
 */
#include "rendering/lighting/SxEmboss.h"

#include "core/support/SxTiming.h"
#include "rendering/paper/SxDropShadow.h"

#include <algorithm>
#include <cmath>
#include <memory>

void embossLightSetup (SxEmbossLight& light, float azimuth, float elevation, float depth)
{
    const double pi = 3.14159265358979323846;
    const double az = (double) azimuth * pi / 180.0;
    const double el = (double) elevation * pi / 180.0;
    // The cast truncates towards zero, so the vector is never longer than 255. Azimuth -45 with
    // elevation 45 gives 127, -127 and 180.
    light.lx = (int) (std::cos (az) * std::cos (el) * 255.0);
    light.ly = (int) (std::sin (az) * std::cos (el) * 255.0);
    light.lz = (int) (std::sin (el) * 255.0);
    light.sinElevation = (float) std::sin (el);
    // The 3 x 3 differences add three rows over a distance of two pixels, so a slope is counted
    // six times in units of 1/255 of the depth: 6 x 255 = 1530. Depth 6 gives nz = 255. The cap at
    // 1530 keeps nz at 1 or more.
    const int nz = (int) (1530.0f / (depth >= 1.0f ? std::min (depth, 1530.0f) : 1.0f));
    light.nz2 = nz * nz;
    light.nzLz = nz * light.lz;
    for (int i = 0; i < 256; ++i)
        light.table[i] = (uint8_t) i;
}

namespace
{
// Constants for one emboss call, set before the bands start and shared by them unchanged. The
// light is held by reference, so it has to outlive this struct.
struct EmbossShade
{
    const SxEmbossLight& light;
    float nz = 1.0f;        // sqrt (nz2), exact for a whole nz
    float keep = 1.0f;      // 1 - shadeA
    float sheen = 0.0f;     // shadeB
    float litScale = 0.0f;  // 1 / (255 - lz), 0 when the light is straight above
};

// Scales by the matte factor, lifts what is left towards white, then blends with the old value by
// weight. With c = 100, f = 1.5, highlight = 0.25 and weight = 0.5: 150, then 176.25, then
// 138.125, stored as 138. Capping at 255 before the highlight keeps 255 - v from going negative
// and darkening the pixel.
inline uint8_t shadeChannel (uint8_t c, float f, float highlight, float weight) noexcept
{
    float v = (float) c * f;
    v = std::min (v, 255.0f);
    v += (255.0f - v) * highlight;
    const float out = (float) c + (v - (float) c) * weight;
    return (uint8_t) std::clamp ((int) (out + 0.5f), 0, 255);
}

// Bounds are inclusive and must already lie inside the picture. Heights are indexed with the
// picture's width, so they must have its exact size.
void shadeRows (SxImageRgbaBytes& picture, const SxImageAlphaByte& heights, const SxImageAlphaByte* strength,
                const EmbossShade& shade, int x0, int x1, int top, int bottom)
{
    const int w = picture.width, h = picture.height;
    const SxEmbossLight& light = shade.light;
    const float lz = (float) light.lz;
    for (int y = top; y <= bottom; ++y)
    {
        const uint8_t* r0 = heights.data + (size_t) std::max (y - 1, 0) * (size_t) w;
        const uint8_t* r1 = heights.data + (size_t) y * (size_t) w;
        const uint8_t* r2 = heights.data + (size_t) std::min (y + 1, h - 1) * (size_t) w;
        SxPixel* row = picture.data + (size_t) y * (size_t) w;
        // The strength mask may be wider than the picture, so its rows advance by its own width.
        const uint8_t* weights = strength != nullptr ? strength->data + (size_t) y * (size_t) strength->width : nullptr;
        for (int x = x0; x <= x1; ++x)
        {
            const int xm = std::max (x - 1, 0), xp = std::min (x + 1, w - 1);
            const int gx = (r0[xp] + r1[xp] + r2[xp]) - (r0[xm] + r1[xm] + r2[xm]);
            const int gy = (r2[xm] + r2[x] + r2[xp]) - (r0[xm] + r0[x] + r0[xp]);
            if (gx == 0 && gy == 0)
                continue; // flat ground keeps its colour exactly
            const float weight = weights != nullptr ? 1.0f - (float) weights[x] * (1.0f / 255.0f) : 1.0f;
            if (weight <= 0.0f)
                continue;

            // With azimuth 0, elevation 45 and depth 6, lx = lz = 180 and nz = 255. A slope with
            // gx = -255 faces the light: dot = 91800, length = 360.6, s = 254.6, so f = 1.41 at
            // shadeA 0. With gx = 255 the dot is 0 and f falls to 0.
            const int dot = -gx * light.lx - gy * light.ly + light.nzLz;
            const float length = std::sqrt ((float) (gx * gx + gy * gy) + shade.nz * shade.nz);
            const float s = std::max (0.0f, (float) dot / length);
            const float f = 1.0f + shade.keep * (s / lz - 1.0f);
            const float highlight = shade.sheen * std::max (0.0f, s - lz) * shade.litScale;

            SxPixel& p = row[x];
            p.r = shadeChannel (p.r, f, highlight, weight);
            p.g = shadeChannel (p.g, f, highlight, weight);
            p.b = shadeChannel (p.b, f, highlight, weight);
        }
    }
}
} // namespace

void embossFromMaskInBands (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask,
                            const SxImageAlphaByte* strengthMask, float maskScale, float azimuth, float elevation,
                            float depth, float shadeA, float shadeB, const SxFloatRect* rect,
                            const std::vector<SxRowBand>& bands)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0 || mask.isNull() || mask.width <= 0
        || mask.height <= 0)
        return;
    // std::clamp passes a NaN through, and converting one to int is undefined, so such values must
    // stop here.
    for (float v : { maskScale, azimuth, elevation, depth, shadeA, shadeB })
        if (! std::isfinite (v))
            return;
    if (! (depth > 0.0f) || ! (maskScale > 0.0f))
        return;
    const int w = picture.width, h = picture.height;

    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (rect != nullptr)
    {
        const float edges[] = { rect->left, rect->top, rect->right, rect->bottom };
        for (float e : edges)
            if (! std::isfinite (e))
                return;
        // Limits the value before the cast, because a float outside int's range has no defined
        // conversion. Going one step past each side keeps a rectangle beyond the picture empty: in
        // a width of 100, left = 500 becomes 101, which exceeds x1 = 99.
        auto clampTo = [] (float v, int hi) { return (int) std::clamp (v, -1.0f, (float) hi + 1.0f); };
        x0 = std::max (x0, clampTo (rect->left, w));
        y0 = std::max (y0, clampTo (rect->top, h));
        x1 = std::min (x1, clampTo (rect->right, w));
        y1 = std::min (y1, clampTo (rect->bottom, h));
        if (x1 < x0 || y1 < y0)
            return;
    }

    // The heights: the mask itself, or the mask tiled over the picture.
    SxRef<SxImageAlphaByte> tiled;
    const SxImageAlphaByte* heights = &mask;
    if (mask.width != w || mask.height != h || maskScale != 1.0f)
    {
        tiled = sxMakeRef<SxImageAlphaByte> (w, h);
        if (tiled == nullptr || tiled->isNull())
            return;
        std::fill (tiled->data, tiled->data + (size_t) w * (size_t) h, (uint8_t) 0);
        tileTexture (*tiled, mask, maskScale, SxFloatPoint());
        heights = tiled.get();
    }

    if (strengthMask != nullptr && (strengthMask->isNull() || strengthMask->width < w || strengthMask->height < h))
        strengthMask = nullptr;

    SxEmbossLight light;
    // The lower limit keeps lz at 4 or more (sin 1° x 255 = 4.45), which shadeRows relies on when
    // it divides by lz.
    embossLightSetup (light, azimuth, std::clamp (elevation, 1.0f, 90.0f), depth);
    if (light.lz <= 0)
        return;
    EmbossShade shade { light };
    shade.nz = std::sqrt ((float) light.nz2);
    shade.keep = 1.0f - std::clamp (shadeA, 0.0f, 1.0f);
    shade.sheen = std::clamp (shadeB, 0.0f, 1.0f);
    // At elevation 90 lz is 255 and the quotient would divide by zero; no slope can then receive
    // more than flat ground, so 0 loses nothing.
    shade.litScale = light.lz < 255 ? 1.0f / (float) (255 - light.lz) : 0.0f;

    // Captures locals by reference, the tiled heights among them, so it must not be used after
    // this function returns.
    auto rows = [&] (int top, int bottom) { shadeRows (picture, *heights, strengthMask, shade, x0, x1, top, bottom); };

    // Bands count rows from the rectangle's top.
    std::vector<SxRowBand> placed;
    // With y0 = 20 a band of rows 0 to 9 becomes 20 to 29. Bands must not overlap, since a row
    // covered twice would be shaded twice.
    for (const auto& b : bands)
        if (! b.isEmpty())
            placed.push_back ({ std::max (b.top + y0, y0), std::min (b.bottom + y0, y1) });
    if (placed.empty())
        return;
    SxRowBandOptions options;
    options.name = "EmbossBandThread";
    runRowBands (placed, rows, options);
}

void embossFromMask (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, const SxImageAlphaByte* strengthMask,
                     float maskScale, float azimuth, float elevation, float depth, float shadeA, float shadeB,
                     const SxFloatRect* rect)
{
    if (picture.isNull() || picture.height <= 0)
        return;
    int rows = picture.height;
    if (rect != nullptr && std::isfinite (rect->top) && std::isfinite (rect->bottom))
    {
        // Truncates the edges as the banded version does, so the bands cover its clipped rows:
        // 10.6 to 20.2 gives rows 10 to 20, which is 11.
        const float top = std::max (rect->top, 0.0f), bottom = std::min (rect->bottom, (float) picture.height - 1.0f);
        rows = bottom >= top ? (int) bottom - (int) top + 1 : 0;
    }
    if (rows <= 0)
        return;
    embossFromMaskInBands (picture, mask, strengthMask, maskScale, azimuth, elevation, depth, shadeA, shadeB, rect,
                           computeRowBands (getNumCpusCached(), rows));
}
