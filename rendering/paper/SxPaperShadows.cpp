#include "rendering/paper/SxPaperShadows.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "rendering/paper/SxDropShadow.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Pixels of paper height per step of a height byte, at full shadow strength,
// for a 1024-pixel picture: the whole range of the map stands 5.5 pixels high.
constexpr float kDepthPerByte = 0.021568628f; // 5.5 / 255
} // namespace

//==============================================================================
bool SxShading::renderPaperShadows (SxImageRgbaBytes& picture, const SxHeightMap& map, const SxCancelCheck& cancel) const
{
    const int w = picture.width, h = picture.height;
    if (picture.data == nullptr || w <= 0 || h <= 0 || map.isEmpty() || map.width != w || map.height != h)
        return true;
    if (lights.isEmpty())
        return true;
    const auto range = map.getMinMax();

    // Two halves: the upper one on a worker, the lower one here. Every pixel
    // depends only on itself and the map, so the split never changes a bit.
    SxRowBandOptions options;
    options.rowsPerStep = sxPaperShadowRowsPerStep;
    options.cancel = &cancel;
    options.name = "ShadowPaperThread";
    return runRowBands (
        computeHalfBands (h),
        [&] (int top, int bottom) {
            renderPaperShadowsRows (picture, map, range.first, range.second, rowsRect (w, top, bottom));
        },
        options);
}

void SxShading::renderPaperShadowsRows (SxImageRgbaBytes& picture, const SxHeightMap& map, float lowest,
                                        float highest, const SxFloatRect& band) const
{
    const int w = picture.width, h = picture.height;
    if (picture.data == nullptr || w <= 0 || h <= 0 || map.isEmpty() || map.width != w || map.height != h)
        return;
    // A flat map hides nothing.
    const float span = highest - lowest;
    if (! (span > 0.0f) || ! std::isfinite (span) || ! std::isfinite (lowest))
        return;

    const int x0 = std::max (0, sxTruncToInt (band.left));
    const int y0 = std::max (0, sxTruncToInt (band.top));
    const int x1 = std::min (w - 1, sxTruncToInt (band.right));
    const int y1 = std::min (h - 1, sxTruncToInt (band.bottom));
    if (x0 > x1 || y0 > y1)
        return;

    // Heights are taken as bytes of the map's range (0 lowest, 255 highest)
    // and turned into pixels of height by the depth scale.
    const float toBytes = 255.0f / span;
    const float size = (float) std::max (w, h) / 1024.0f;

    for (const auto* light : lights)
    {
        if (light == nullptr)
            continue;
        const float depth = kDepthPerByte * light->shadowStrength * size;
        const float t = lightCastTangent (*light); // pixels of distance per pixel of height
        if (! (depth > 0.0f) || ! std::isfinite (depth) || ! (t > 0.0f))
            continue;

        const float toPixels = toBytes * depth;
        const float top = 255.0f * depth; // the highest paper, in pixels
        const float rise = 1.0f / t;      // height the ray to the light gains per pixel
        const float a = lightAngle (*light);
        const float dx = std::cos (a), dy = std::sin (a); // towards the light
        // No ray climbs from the lowest paper over the highest in more steps.
        const int maxSteps = (int) std::min (std::ceil (top * t) + 1.0f, (float) (w + h));
        const SxPixel colour = light->shadowColor;
        const float strength = std::clamp (light->shadowStrength, 0.0f, 1.0f) * 255.0f;

        for (int y = y0; y <= y1; ++y)
        {
            SxPixel* row = picture.getRow (y);
            const float* heights = map.getRow (y);
            for (int x = x0; x <= x1; ++x)
            {
                if (row[x].a == 0)
                    continue;
                const float here = (heights[x] - lowest) * toPixels;
                // How far the highest paper on the way rises above the ray;
                // over one pixel of height the shadow fades in.
                float hidden = 0.0f;
                for (int k = 1; k <= maxSteps; ++k)
                {
                    const float ray = here + (float) k * rise;
                    if (ray >= top)
                        break;
                    const int qx = (int) std::floor ((float) x + (float) k * dx + 0.5f);
                    const int qy = (int) std::floor ((float) y + (float) k * dy + 0.5f);
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                        break;
                    hidden = std::max (hidden, (map.getValue (qx, qy) - lowest) * toPixels - ray);
                    if (hidden >= 1.0f)
                        break;
                }
                if (! (hidden > 0.0f))
                    continue;
                const int alpha = (int) (std::min (hidden, 1.0f) * strength);
                if (alpha <= 0)
                    continue;
                // The paper darkens; its coverage stays.
                const uint8_t keep = row[x].a;
                compositePixelOver (row[x], SxPixel ((uint8_t) alpha, colour.r, colour.g, colour.b).toWord());
                row[x].a = keep;
            }
        }
    }
}
