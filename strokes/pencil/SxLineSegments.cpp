/*
 * Finds straight bright strokes by growing a region from each usable grid seed and keeping one
 * distant pixel that a straight bright line joins to it. The fill runs through a queue and a
 * visited map that is wiped between seeds, while the covered map lasts for the whole call and
 * silences seeds lying on segments already found. Seeds are taken column by column, so earlier
 * segments decide which later seeds run. Candidate ends go through lineStaysAtOrAbove because a
 * fill can turn corners that a straight stroke cannot.
 */
#include "strokes/pencil/SxLineSegments.h"

#include "core/images/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Gives -1 outside the mask, below any stored byte, so a threshold of 0 or more fails there
// without a bounds check in the caller.
inline int valueAt (const SxImageAlphaByte& mask, int x, int y) noexcept
{
    if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
        return -1;
    return mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
}

// Whole pixel of a float coordinate, or false when it lies outside the mask
// (or is not a number).
inline bool pixelOf (const SxImageAlphaByte& mask, float x, float y, int& ix, int& iy) noexcept
{
    // Written as a negated conjunction because comparisons with NaN are false: NaN is refused
    // here, before the casts to int.
    if (! (x >= 0.0f && y >= 0.0f && x < (float) mask.width && y < (float) mask.height))
        return false;
    ix = (int) x;
    iy = (int) y;
    return ix < mask.width && iy < mask.height;
}
} // namespace

bool lineStaysAtOrAbove (const SxImageAlphaByte& mask, SxFloatPoint from, SxFloatPoint to, int threshold)
{
    int x = sxTruncToIntPinned (from.x);
    int y = sxTruncToIntPinned (from.y);
    const int x1 = sxTruncToIntPinned (to.x);
    const int y1 = sxTruncToIntPinned (to.y);

    // Taken in 64 bits, since two pinned ints can lie farther apart than an int can hold.
    const int64_t adx = std::llabs ((int64_t) x1 - x);
    const int64_t ady = std::llabs ((int64_t) y1 - y);
    const int sx = x1 >= x ? 1 : -1;
    const int sy = y1 >= y ? 1 : -1;

    // Along the longer axis (x on a tie) every step moves one pixel; along
    // the other, one whenever the error has reached zero.
    const bool alongY = adx < ady;
    int& major = alongY ? y : x;
    int& minor = alongY ? x : y;
    const int majorEnd = alongY ? y1 : x1;
    const int majorStep = alongY ? sy : sx, minorStep = alongY ? sx : sy;
    const int64_t majorLength = alongY ? ady : adx, minorLength = alongY ? adx : ady;

    // From (0,0) to (4,2) the error runs 0, -4, 0, -4, 0 and the pixels are (0,0), (1,1), (2,1),
    // (3,2), (4,2).
    int64_t error = 2 * minorLength - majorLength;
    while (major != majorEnd)
    {
        if (valueAt (mask, x, y) < threshold)
            return false;
        if (error >= 0)
        {
            minor += minorStep;
            error += 2 * minorLength - 2 * majorLength;
        }
        else
            error += 2 * minorLength;
        major += majorStep;
    }
    // The loop stops before testing the end pixel, so it is tested here; when both ends share a
    // pixel this is the sole test.
    return valueAt (mask, x1, y1) >= threshold;
}

void detectLineSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments, float minLength,
                         float maxLength, float scanStep, float neighbourStep)
{
    const int W = mask.width;
    const int H = mask.height;
    if (mask.data == nullptr || W <= 0 || H <= 0)
        return;

    // Both limits are compared with dx and dy separately, not with the true length: minLength 15
    // gives near 10, maxLength 45 gives far 31.
    const int near = sxTruncToIntPinned (minLength * 0.7f);
    const int far = sxTruncToIntPinned (maxLength * 0.7f);
    const int step = std::max (sxTruncToIntPinned (scanStep), 1);
    const float s = neighbourStep;

    SxImageAlphaByte visited (W, H);
    SxImageAlphaByte covered (W, H);
    if (visited.isNull() || covered.isNull())
        return;

    // The queue grows as the fill needs; the fill is bounded by the square
    // of half-size far around its seed, so its length stays bounded too.
    std::vector<SxFloatPoint> queue;
    // Bounds of the pixels marked in visited by the latest fill, edges included. Whatever marks a
    // pixel must widen this box, or the mark survives into the next seed's fill and blocks it.
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;

    for (int x = 0; x < W; x += step)
    {
        for (int y = 0; y < H; y += step)
        {
            const size_t seedIndex = (size_t) y * (size_t) W + (size_t) x;
            if (mask.data[seedIndex] <= 100 || covered.data[seedIndex] != 0)
                continue;

            // Wipes the previous fill's rectangle instead of the whole map, and so has to come
            // before the box shrinks to the new seed.
            for (int by = boxTop; by <= boxBottom; ++by)
                std::fill (visited.data + (size_t) by * (size_t) W + (size_t) boxLeft,
                           visited.data + (size_t) by * (size_t) W + (size_t) boxRight + 1, (uint8_t) 0);
            boxLeft = boxRight = x;
            boxTop = boxBottom = y;

            const SxFloatPoint seed { (float) x, (float) y };
            queue.clear();
            queue.push_back (seed);
            visited.data[seedIndex] = 255;

            bool haveEnd = false;
            SxFloatPoint bestEnd;
            int bestReach = 0;

            auto tryNeighbour = [&] (float nx, float ny)
            {
                int ix, iy;
                if (! pixelOf (mask, nx, ny, ix, iy))
                    return;
                const size_t i = (size_t) iy * (size_t) W + (size_t) ix;
                if (visited.data[i] == 255 || mask.data[i] <= 100)
                    return;
                visited.data[i] = 255;
                queue.push_back ({ nx, ny });
                boxLeft = std::min (boxLeft, ix);
                boxRight = std::max (boxRight, ix);
                boxTop = std::min (boxTop, iy);
                boxBottom = std::max (boxBottom, iy);
            };

            for (size_t q = 0; q < queue.size(); ++q)
            {
                // A copy, not a reference: tryNeighbour appends to the queue, which may reallocate
                // it.
                const SxFloatPoint p = queue[q];
                const int dx = sxTruncToIntPinned (std::abs (p.x - seed.x));
                const int dy = sxTruncToIntPinned (std::abs (p.y - seed.y));
                // Ends the whole fill, not just this branch, so entries still queued are never
                // tried as ends. A pixel exactly far away is still expanded but cannot be an end.
                if (dx > far || dy > far)
                    break;

                // Reach is dx + dy, and the strict comparison lets the first pixel found win a
                // tie. The line walk comes last because it costs the most.
                if ((dx > near || dy > near) && dx < far && dy < far && dx + dy > bestReach
                    && lineStaysAtOrAbove (mask, seed, p, 100))
                {
                    haveEnd = true;
                    bestEnd = p;
                    bestReach = dx + dy;
                }

                // A step of 2 jumps over the pixel between, so the fill can cross a one-pixel gap;
                // the line test still sees that gap.
                if (p.x - s >= 0.0f)
                    tryNeighbour (p.x - s, p.y);
                if (p.y - s >= 0.0f)
                    tryNeighbour (p.x, p.y - s);
                if (p.x + s < (float) W)
                    tryNeighbour (p.x + s, p.y);
                if (p.y + s < (float) H)
                    tryNeighbour (p.x, p.y + s);
            }

            if (haveEnd)
            {
                segments.emplace_back (seed, bestEnd);
                covered.drawLine (seed, bestEnd, 255);
            }
        }
    }
}
