#pragma once

// Small pixel-area helpers the layers' renders share.
#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>

namespace layerpixels
{
// The integer pixel range of a rectangle inside a picture of w x h
// (inclusive); false when nothing is left.
inline bool pixelRange (SxFloatRect r, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    if (w <= 0 || h <= 0 || r.isEmpty())
        return false;
    x0 = std::max (sxTruncToInt (r.left), 0);
    y0 = std::max (sxTruncToInt (r.top), 0);
    x1 = std::min (sxTruncToInt (r.right), w - 1);
    y1 = std::min (sxTruncToInt (r.bottom), h - 1);
    return x0 <= x1 && y0 <= y1;
}

// The whole of a picture, corner pixel centres to corner pixel centres.
inline SxFloatRect wholeOf (const SxImageRgbaBytes& picture)
{
    return { 0.0f, 0.0f, (float) picture.width - 1.0f, (float) picture.height - 1.0f };
}

// The output's pixels of `region` (a rectangle inside it) as the picture
// below has them, or `colour` when there is none below: what fillRect and
// blitFrom at the region's corner make, in row bands when the region's edges
// are plain pixel positions inside the output and the picture below has its
// size.
void startFromBelow (SxImageRgbaBytes& output, const SxImageRgbaBytes* below, SxFloatRect& region, uint32_t colour);
} // namespace layerpixels
