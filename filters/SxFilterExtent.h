#pragma once

// The pixel extent of a filter operation: a caller's rectangle with inclusive
// edges (columns from trunc(left) while at most right, rows likewise) turned
// into half-open integer bounds and clipped to every picture the operation
// touches, so no operation reads or writes outside a picture.

#include "core/geometry/SxGeometry.h"

#include <algorithm>
#include <cmath>

struct SxPixelExtent
{
    int left = 0;
    int top = 0;
    int right = 0; // one past the last column
    int bottom = 0; // one past the last row

    bool isEmpty() const noexcept { return right <= left || bottom <= top; }

    // Clipped to 0 .. width and 0 .. height (a picture's size).
    SxPixelExtent clippedTo (int width, int height) const noexcept
    {
        SxPixelExtent e;
        e.left = std::max (left, 0);
        e.top = std::max (top, 0);
        e.right = std::min (right, std::max (width, 0));
        e.bottom = std::min (bottom, std::max (height, 0));
        if (e.right < e.left)
            e.right = e.left;
        if (e.bottom < e.top)
            e.bottom = e.top;
        return e;
    }
};

namespace sxfilterdetail
{
// trunc(v) for a start edge; values beyond the int range or not a number
// come out as far-away limits, never as undefined conversions.
inline int startEdge (float v) noexcept
{
    if (! (v == v))
        return 1 << 30;
    if (v <= -1.0e9f)
        return -(1 << 30);
    if (v >= 1.0e9f)
        return 1 << 30;
    return (int) v;
}

// One past the last integer index i with i <= v.
inline int endEdge (float v) noexcept
{
    if (! (v == v))
        return -(1 << 30);
    if (v <= -1.0e9f)
        return -(1 << 30);
    if (v >= 1.0e9f)
        return 1 << 30;
    return (int) std::floor (v) + 1;
}
} // namespace sxfilterdetail

// The whole picture when rect is null, else the rectangle, clipped to the
// picture of the given size.
inline SxPixelExtent clipExtent (const SxFloatRect* rect, int width, int height) noexcept
{
    SxPixelExtent e;
    if (rect == nullptr)
    {
        e.right = width;
        e.bottom = height;
    }
    else
    {
        e.left = sxfilterdetail::startEdge (rect->left);
        e.top = sxfilterdetail::startEdge (rect->top);
        e.right = sxfilterdetail::endEdge (rect->right);
        e.bottom = sxfilterdetail::endEdge (rect->bottom);
    }
    return e.clippedTo (width, height);
}
