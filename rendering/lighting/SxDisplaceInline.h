#pragma once

// The body of displacePoint (SxShading.h), inline for the pixel loops that
// displace every pixel of a picture.
#include "core/geometry/SxGeometry.h"
#include "rendering/SxHeightMap.h"

#include <cmath>

inline void sxDisplacePointInline (SxFloatPoint& point, const SxFloatPoint& centre, const SxHeightMap& map,
                                   float amount) noexcept
{
    if (map.isEmpty())
        return;
    const auto w = (float) map.width;
    const auto h = (float) map.height;
    const float dx = (point.x - centre.x) / (w * 0.5f);
    const float dy = (point.y - centre.y) / (h * 0.5f);

    auto index = [] (float v, int size) {
        if (! (v > 0.0f))
            return 0;
        return v >= (float) (size - 1) ? size - 1 : (int) v;
    };
    const float v = map.getValue (index (point.x, map.width), index (point.y, map.height));
    if (! std::isfinite (v))
        return; // a damaged height gives no direction: the point stays

    float nx = point.x - v * dx * 2.75f * amount;
    float ny = point.y - v * dy * 2.75f * amount;
    if (! (nx >= 0.0f))
        nx = 0.0f;
    else if (nx >= w)
        nx = w - 1.0f;
    if (! (ny >= 0.0f))
        ny = 0.0f;
    else if (ny >= h)
        ny = h - 1.0f;
    point.x = nx;
    point.y = ny;
}
