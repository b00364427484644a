#pragma once

#include "core/geometry/SxGeometry.h"

#include <algorithm>
#include <cstdint>

// Where the bilinear sampler of a grey picture w x h (SxImageAlphaByte's
// sampleAt of type 1) reads for the position (x, y): columns x0 and x1 of
// rows y0 and y1, with the fractions (of 256) across and down.
struct SxByteTaps
{
    int x0, x1, y0, y1, fx;
    int64_t fy;
};

// The rows and the fraction down of sxByteTapsAt, which depend on y alone.
inline void sxByteRowTapsAt (int h, float y, SxByteTaps& t) noexcept
{
    t.y0 = std::clamp (sxTruncToIntPinned (y), 0, h - 1);
    t.y1 = t.y0 < h - 1 ? t.y0 + 1 : t.y0;
    t.fy = sxTruncToIntPinned ((y - (float) t.y0) * 256.0f);
}

// The columns and the fraction across of sxByteTapsAt, which depend on x
// alone.
inline void sxByteColumnTapsAt (int w, float x, SxByteTaps& t) noexcept
{
    // The position across is meant to lie in 0..w - 1; beyond that the edge
    // column is used rather than a neighbouring row.
    if (! (x >= 0.0f))
        x = 0.0f;
    else if (x > (float) (w - 1))
        x = (float) (w - 1);
    t.x0 = (int) x;
    t.x1 = t.x0 < w - 1 ? t.x0 + 1 : t.x0;
    t.fx = (int) ((x - (float) t.x0) * 256.0f);
}

inline SxByteTaps sxByteTapsAt (int w, int h, float x, float y) noexcept
{
    SxByteTaps t;
    sxByteRowTapsAt (h, y, t);
    sxByteColumnTapsAt (w, x, t);
    return t;
}
