#include "core/geometry/SxPointList.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The most points that resampling or subdividing produces.
constexpr int maxResampledPoints = 1 << 20;
} // namespace

SxPointList& SxPointList::translate (SxFloatPoint offset)
{
    for (auto& p : points)
        p = p + offset;
    return *this;
}

void SxPointList::thin (float spacing)
{
    if (points.size() < 2)
        return;

    std::vector<SxFloatPoint> kept;
    kept.reserve (points.size());
    kept.push_back (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        if (distanceBetween (points[i], kept.back()) >= spacing || i == points.size() - 1)
            kept.push_back (points[i]);

    points.swap (kept);
}

void SxPointList::transformPoints (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    for (auto& p : points)
        p.rescale (newSize, oldSize, mode);

    referenceSize = newSize;
}

SxPointList SxPointList::resampled (float spacing)
{
    SxPointList result;
    result.referenceSize = referenceSize;
    if (points.empty())
        return result;

    // No spacing to walk by: the thinned list is all there is.
    if (! (spacing > 0.0f))
    {
        thin (spacing);
        return *this;
    }

    thin (spacing);

    SxFloatPoint last = points.front();
    result.add (last);

    for (size_t i = 1; i < points.size(); ++i)
    {
        const SxFloatPoint d = points[i] - last;
        const float n = std::max (d.length() / spacing, 1.0f);
        const SxFloatPoint step (d.x / n, d.y / n);
        SxFloatPoint emitted = last;

        // A bound on the count keeps a damaged path (huge distances) from
        // growing without limit.
        for (int j = 1; (float) j < n && result.size() < maxResampledPoints; ++j)
        {
            emitted = last + step * (float) j;
            result.add (emitted);
        }

        last = emitted;
    }

    result.add (points.back());
    return result;
}

//==============================================================================
namespace
{
// One edge of the fill's edge table and, while it crosses the rows being
// filled, its x on the current row with the state of the row-by-row error
// stepping: per row x moves by q = dx / dy (truncated), the error by
// 2 |dx - dy q|, and once the error passes dy, x moves one more towards dx's
// side and the error falls by 2 dy.
//
// Coordinates are limited to +-2^29 before they get here, so every position,
// difference and x on a row fits 32 bits (the edge table of a path of
// millions of points stays small); the error and products take 64.
struct FillEdge
{
    int32_t xUpper = 0, yUpper = 0, yMax = 0, dx = 0, dy = 1;
    int32_t x = 0, q = 0, side = 1;
    int64_t error = 0, errorStep = 0;

    FillEdge() = default;
    FillEdge (int64_t xu, int64_t yu, int64_t ym, int64_t ddx, int64_t ddy)
        : xUpper ((int32_t) xu), yUpper ((int32_t) yu), yMax ((int32_t) ym), dx ((int32_t) ddx), dy ((int32_t) ddy)
    {
    }

    // Where the stepping stands on row y: after k rows the error has been
    // corrected c times, c the ceiling of (2 |r| k - dy) / (2 dy) (never
    // negative) with r = dx - q dy, and the error left is 2 |r| k - 2 dy c.
    void standOn (int64_t y)
    {
        const int64_t k = y - yUpper;
        q = dx / dy;
        const int64_t r = (int64_t) dx - (int64_t) q * dy;
        errorStep = 2 * (r < 0 ? -r : r);
        side = dx > 0 ? 1 : -1;

        const int64_t num = errorStep * k - dy;
        const int64_t den = 2 * (int64_t) dy;
        const int64_t corrections = num > 0 ? (num + den - 1) / den : 0;
        x = (int32_t) (xUpper + k * q + side * corrections);
        error = errorStep * k - den * corrections;
    }

    void stepOneRow()
    {
        x += q;
        error += errorStep;
        if (error > dy)
        {
            x += side;
            error -= 2 * (int64_t) dy;
        }
    }
};

// The order a new edge is placed by: by x, and for equal x by slope dx / dy.
bool placedBefore (const FillEdge& a, const FillEdge& b)
{
    return a.x < b.x || (a.x == b.x && (int64_t) a.dx * b.dy < (int64_t) a.dy * b.dx);
}

int64_t truncForFill (float v)
{
    constexpr double bound = 536870912.0; // 2^29 keeps every product in 64 bits
    if (! (v == v))
        return 0;
    return (int64_t) std::max (-bound, std::min ((double) v, bound));
}

// Inserts the edges starting on this row into the active list, each before
// the first active edge that is not placed before it (by x, then slope), one
// after the other: the edges of a path that crosses itself leave the list
// out of order, and each new edge still goes where that first-match rule
// puts it. For a new edge e that place is just before the first old edge
// whose order is at least e's (a new edge placed earlier and not below e
// would sit at that same old edge), and the new edges that share a place
// end up in ascending order (equal ones cross every row at the same x, so
// their order changes nothing). So: a binary search of the running maximum
// of the old edges' order for each, then one merge.
void insertStartingEdges (std::vector<FillEdge>& active, const FillEdge* starting, size_t count,
                          std::vector<size_t>& runningMax, std::vector<std::pair<size_t, size_t>>& places)
{
    runningMax.resize (active.size());
    for (size_t i = 0; i < active.size(); ++i)
        runningMax[i] = (i == 0 || placedBefore (active[runningMax[i - 1]], active[i])) ? i : runningMax[i - 1];

    places.clear();
    for (size_t j = 0; j < count; ++j)
    {
        const auto& e = starting[j];
        const auto first = std::partition_point (runningMax.begin(), runningMax.end(),
                                                 [&] (size_t m) { return placedBefore (active[m], e); });
        places.emplace_back ((size_t) (first - runningMax.begin()), j);
    }

    std::sort (places.begin(), places.end(), [&] (const auto& a, const auto& b)
    {
        return a.first != b.first ? a.first < b.first : placedBefore (starting[a.second], starting[b.second]);
    });

    // Merged in place from the back.
    size_t old = active.size(), to = old + count, next = count;
    active.resize (to);
    while (next > 0)
    {
        if (old > 0 && places[next - 1].first < old)
            active[--to] = active[--old];
        else
            active[--to] = starting[places[--next].second];
    }
}
} // namespace

void SxPointList::fillIntoMask (SxImageAlphaByte& mask, uint8_t value)
{
    if (points.empty())
        return;

    if (points.front() != points.back())
        points.push_back (points.front());

    fillRowsIntoMask (mask, value, 0, mask.height - 1);
}

void SxPointList::fillRowsIntoMask (SxImageAlphaByte& mask, uint8_t value, int firstRow, int lastRowAsked) const
{
    if (points.empty())
        return;

    const int64_t w = mask.width, h = mask.height;
    if (mask.data == nullptr || w <= 0 || h <= 0)
        return;
    const int64_t first = std::max (firstRow, 0);

    // (An open polygon is closed by its last edge, back to the first point:
    // the edges of the polygon with that point appended.)

    // The edge table, by upper row. Horizontal edges cross no row.
    const size_t n = points.size();
    std::vector<FillEdge> edges;
    edges.reserve (n);
    int64_t minY = 5000000, maxY = 0;

    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        const int64_t xi = truncForFill (points[i].x), yi = truncForFill (points[i].y);
        const int64_t xj = truncForFill (points[j].x), yj = truncForFill (points[j].y);
        minY = std::min (minY, yi);
        maxY = std::max (maxY, yi);

        if (yi < yj)
            edges.emplace_back (xi, yi, yj, xj - xi, yj - yi);
        else if (yi > yj)
            edges.emplace_back (xj, yj, yi, xi - xj, yi - yj);
    }

    std::sort (edges.begin(), edges.end(), [] (const FillEdge& a, const FillEdge& b) { return a.yUpper < b.yUpper; });

    const int64_t lastRow = std::min<int64_t> ({ maxY, h - 1, (int64_t) lastRowAsked });
    std::vector<FillEdge> active;
    std::vector<size_t> runningMax;
    std::vector<std::pair<size_t, size_t>> places;
    size_t nextEdge = 0;
    int64_t y = minY;

    // Above the rows nothing is written, but the order of the active list
    // is made there: only the rows where an edge starts or ends are visited,
    // each edge standing at its x on that row.
    while (y < first && y <= lastRow)
    {
        size_t kept = 0;
        for (auto& e : active)
            if (e.yMax != y)
                active[kept++] = e;
        active.resize (kept);

        for (auto& e : active)
            e.standOn (y);

        const size_t firstStarting = nextEdge;
        for (; nextEdge < edges.size() && edges[nextEdge].yUpper == y; ++nextEdge)
            edges[nextEdge].standOn (y);
        if (nextEdge > firstStarting)
            insertStartingEdges (active, edges.data() + firstStarting, nextEdge - firstStarting, runningMax, places);

        int64_t next = nextEdge < edges.size() ? (int64_t) edges[nextEdge].yUpper : maxY + 1;
        for (const auto& e : active)
            next = std::min<int64_t> (next, e.yMax);
        y = std::max (y + 1, next);

        if (y >= first)
        {
            // Into the rows: the edges still crossing stand on the first.
            y = first;
            for (auto& e : active)
                if (e.yMax != y)
                    e.standOn (y);
            // (finished ones leave in the row loop below)
            break;
        }
    }

    bool entering = true;
    while (y <= lastRow)
    {
        // a. finished edges leave; the others step to this row (the first
        //    row of the mask has them standing there already)
        size_t kept = 0;
        for (auto& e : active)
        {
            if (e.yMax == y)
                continue;
            if (! entering)
                e.stepOneRow();
            active[kept++] = e;
        }
        active.resize (kept);
        entering = false;

        // b. edges starting on this row join
        const size_t firstStarting = nextEdge;
        for (; nextEdge < edges.size() && edges[nextEdge].yUpper == y; ++nextEdge)
            edges[nextEdge].standOn (y);
        if (nextEdge > firstStarting)
            insertStartingEdges (active, edges.data() + firstStarting, nextEdge - firstStarting, runningMax, places);

        // c. the pixels strictly between each pair of crossings
        uint8_t* row = mask.data + y * w;
        for (size_t k = 0; k + 1 < active.size(); k += 2)
        {
            const int64_t from = std::max<int64_t> (active[k].x + 1, 0);
            const int64_t to = std::min<int64_t> (active[k + 1].x - 1, w - 1);
            if (from <= to)
                std::memset (row + from, value, (size_t) (to - from + 1));
        }

        ++y;

        // Nothing crosses the rows until the next edge starts.
        if (active.empty())
        {
            if (nextEdge == edges.size())
                break;
            y = std::max<int64_t> (y, edges[nextEdge].yUpper);
            entering = true;
        }
    }
}

//==============================================================================
void SxPointList::smoothCurve()
{
    if (points.size() < 4)
        return;

    std::vector<SxFloatPoint> out;
    out.push_back (points.front());

    for (size_t i = 1; i + 2 < points.size(); ++i)
        for (int k = 0; k < 20; ++k)
            out.push_back (smoothPoint ((float) k * 0.05f, points[i - 1], points[i], points[i + 1], points[i + 2]));

    points.swap (out);
}

void SxPointList::relax (float f)
{
    if (points.size() < 3)
        return;

    const std::vector<SxFloatPoint> original = points;
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const SxFloatPoint mid = original[i - 1].midpointWith (original[i + 1]);
        points[i] = mid * f + original[i] * (1.0f - f);
    }
}

SxPointList SxPointList::subdivided (int n) const
{
    if (n <= 1 || points.size() < 2)
        return *this;

    SxPointList result;
    result.add (points.front());

    for (size_t i = 1; i < points.size(); ++i)
    {
        const SxFloatPoint a = points[i - 1], d = points[i] - a;
        for (int j = 1; j < n && result.size() < maxResampledPoints; ++j)
            result.add (a + d * ((float) j / (float) n));
        result.add (points[i]);
    }

    return result;
}

void SxPointList::dropNearPoints()
{
    size_t i = 1;
    while (i + 1 < points.size())
    {
        SxFloatPoint e1 = points[i] - points[i - 1];
        SxFloatPoint e2 = points[i + 1] - points[i];
        const float l1 = e1.length(), l2 = e2.length();

        if (l1 < 4.0f)
        {
            points.erase (points.begin() + (long) i);
            continue;
        }

        const float dot = l2 > 0.0f ? (e1.x * e2.x + e1.y * e2.y) / (l1 * l2) : 1.0f;
        if (dot < 0.1f)
        {
            points.erase (points.begin() + (long) i);

            // smooth the three neighbours on each side of the removed point
            const size_t from = i >= 3 ? i - 3 : 1;
            const size_t to = std::min (i + 3, points.size() - 1);
            for (size_t k = std::max<size_t> (from, 1); k < to; ++k)
                points[k] = points[k - 1].midpointWith (points[k + 1]).midpointWith (points[k]);
            continue;
        }

        ++i;
    }
}

void SxPointList::drawInto (SxImageRgbaBytes& image) const
{
    SxPointList copy (*this);
    copy.thin (1.0f);
    for (size_t i = 1; i < copy.points.size(); ++i)
        image.drawLine (copy.points[i - 1], copy.points[i], 0xffffffffu);
}

void SxPointList::drawInto (SxImageAlphaByte& mask) const
{
    SxPointList copy (*this);
    copy.thin (1.0f);
    for (size_t i = 1; i < copy.points.size(); ++i)
        mask.drawLine (copy.points[i - 1], copy.points[i], 255);
}

bool SxPointList::convexOverlap (const SxPointList& a, const SxPointList& b)
{
    for (const SxPointList* poly : { &a, &b })
    {
        const size_t n = poly->points.size();
        for (size_t i = 0; i < n; ++i)
        {
            const SxFloatPoint edge = poly->points[(i + 1) % n] - poly->points[i];
            const SxFloatPoint axis = edge.perpendicular (false);

            float minA = 655350.0f, maxA = -655350.0f, minB = 655350.0f, maxB = -655350.0f;
            for (const auto& p : a.points)
            {
                const float d = p.x * axis.x + p.y * axis.y;
                minA = std::min (minA, d);
                maxA = std::max (maxA, d);
            }
            for (const auto& p : b.points)
            {
                const float d = p.x * axis.x + p.y * axis.y;
                minB = std::min (minB, d);
                maxB = std::max (maxB, d);
            }

            if (maxA < minB || maxB < minA)
                return false;
        }
    }

    return true;
}
