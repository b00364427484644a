#pragma once

#include "core/geometry/SxGeometry.h"

#include <algorithm>
#include <cstdint>

// Where a w x h stamp centred on a point lands on a target: the stamp's
// top-left corner (x0, y0) and the covered columns and rows, inclusive.
// x0 = trunc(c.x - w / 2); the columns run from max(x0, 0) to
// min(trunc(c.x + w / 2), x0 + w - 1, target width - 1), the rows likewise.
// A centre that is not a number covers nothing.
struct SxDabFootprint
{
    int x0 = 0, y0 = 0;
    int firstColumn = 0, lastColumn = -1;
    int firstRow = 0, lastRow = -1;

    bool isEmpty() const noexcept { return firstColumn > lastColumn || firstRow > lastRow; }

    static SxDabFootprint place (SxFloatPoint c, int w, int h, int targetWidth, int targetHeight) noexcept
    {
        SxDabFootprint f;
        if (! (c.x == c.x) || ! (c.y == c.y) || w <= 0 || h <= 0)
            return f;

        const float hw = (float) w * 0.5f;
        const float hh = (float) h * 0.5f;
        f.x0 = sxTruncToIntPinned (c.x - hw);
        f.y0 = sxTruncToIntPinned (c.y - hh);
        f.firstColumn = std::max (f.x0, 0);
        f.firstRow = std::max (f.y0, 0);
        f.lastColumn = (int) std::min<int64_t> ({ (int64_t) sxTruncToIntPinned (c.x + hw),
                                                  (int64_t) f.x0 + w - 1, (int64_t) targetWidth - 1 });
        f.lastRow = (int) std::min<int64_t> ({ (int64_t) sxTruncToIntPinned (c.y + hh),
                                               (int64_t) f.y0 + h - 1, (int64_t) targetHeight - 1 });
        return f;
    }
};

// The weight of a stamp byte b under a limiting-mask byte m: b x m / 255
// rounded to nearest.
inline int dabWeight (int b, int m) noexcept
{
    const int t = b * m + 128;
    return (t + t / 256) / 256;
}
