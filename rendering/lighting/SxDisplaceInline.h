#pragma once

// The body of displacePoint (SxShading.h), inline for the pixel loops that
// displace every pixel of a picture.
#include "core/geometry/SxGeometry.h"
#include "rendering/SxHeightMap.h"

#include <cmath>

// The index of a position along a map side: truncated, kept inside it.
inline int sxDisplaceIndex (float v, int size) noexcept
{
    if (! (v > 0.0f))
        return 0;
    return v >= (float) (size - 1) ? size - 1 : (int) v;
}

// The direction of the displacement along one side: the offset from the
// centre over half the side.
inline float sxDisplaceDirection (float position, float centre, float side) noexcept
{
    return (position - centre) / (side * 0.5f);
}

// Moves the point by height v along the directions (dx, dy), limited to a
// w x h map; a height that is not a number leaves the point where it is.
inline void sxDisplaceByHeight (SxFloatPoint& point, float dx, float dy, float v, float w, float h, float amount) noexcept
{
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

inline void sxDisplacePointInline (SxFloatPoint& point, const SxFloatPoint& centre, const SxHeightMap& map,
                                   float amount) noexcept
{
    if (map.isEmpty())
        return;
    const auto w = (float) map.width;
    const auto h = (float) map.height;
    const float dx = sxDisplaceDirection (point.x, centre.x, w);
    const float dy = sxDisplaceDirection (point.y, centre.y, h);
    const float v = map.getValue (sxDisplaceIndex (point.x, map.width), sxDisplaceIndex (point.y, map.height));
    sxDisplaceByHeight (point, dx, dy, v, w, h, amount);
}
