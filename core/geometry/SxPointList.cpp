#include "core/geometry/SxPointList.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <map>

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
struct FillEdge
{
    int64_t xUpper, yUpper, yMax, dx, dy;

    // The x that the row-by-row error stepping reaches on row y: after k steps
    // x = xUpper + k q + sign(dx) c, where c counts the error corrections,
    // which is the ceiling of (2 |r| k - dy) / (2 dy) (never negative).
    int64_t xAt (int64_t y) const
    {
        const int64_t k = y - yUpper;
        const int64_t q = dx / dy;
        const int64_t r = dx - q * dy;
        const int64_t num = 2 * (r < 0 ? -r : r) * k - dy;
        const int64_t den = 2 * dy;
        const int64_t corrections = num > 0 ? (num + den - 1) / den : 0;
        return xUpper + k * q + (dx > 0 ? corrections : -corrections);
    }
};

int64_t truncForFill (float v)
{
    constexpr double bound = 536870912.0; // 2^29 keeps every product in 64 bits
    if (! (v == v))
        return 0;
    return (int64_t) std::max (-bound, std::min ((double) v, bound));
}
} // namespace

void SxPointList::fillIntoMask (SxImageAlphaByte& mask, uint8_t value)
{
    if (points.empty())
        return;

    if (points.front() != points.back())
        points.push_back (points.front());

    const size_t n = points.size();
    std::vector<int64_t> xs (n), ys (n);
    int64_t minY = 5000000, maxY = 0;

    for (size_t i = 0; i < n; ++i)
    {
        xs[i] = truncForFill (points[i].x);
        ys[i] = truncForFill (points[i].y);
        minY = std::min (minY, ys[i]);
        maxY = std::max (maxY, ys[i]);
    }

    // Edge table: each bucket lists its edges most recently added first.
    std::vector<FillEdge> edges;
    std::map<int64_t, std::vector<int>> buckets;
    std::vector<int64_t> eventRows;

    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        if (ys[i] == ys[j])
            continue;

        const bool iUpper = ys[i] < ys[j];
        const size_t u = iUpper ? i : j, l = iUpper ? j : i;
        FillEdge e { xs[u], ys[u], ys[l], xs[l] - xs[u], ys[l] - ys[u] };
        auto& bucket = buckets[e.yUpper];
        bucket.insert (bucket.begin(), (int) edges.size());
        eventRows.push_back (e.yUpper);
        eventRows.push_back (e.yMax);
        edges.push_back (e);
    }

    std::sort (eventRows.begin(), eventRows.end());

    const int64_t w = mask.width, h = mask.height;
    const bool canWrite = mask.data != nullptr && w > 0 && h > 0;
    std::vector<int> active;
    std::vector<int64_t> activeX;

    int64_t y = minY;
    while (y <= maxY)
    {
        // a. finished edges leave; the others stand at their x for this row
        std::vector<int> stillActive;
        stillActive.reserve (active.size());
        for (int id : active)
            if (edges[(size_t) id].yMax != y)
                stillActive.push_back (id);
        active.swap (stillActive);

        activeX.resize (active.size());
        for (size_t k = 0; k < active.size(); ++k)
            activeX[k] = edges[(size_t) active[k]].xAt (y);

        // b. edges starting on this row join, sorted by x, then by slope
        auto bucket = buckets.find (y);
        if (bucket != buckets.end())
        {
            for (int id : bucket->second)
            {
                const FillEdge& e = edges[(size_t) id];
                size_t pos = 0;
                for (; pos < active.size(); ++pos)
                {
                    const FillEdge& a = edges[(size_t) active[pos]];
                    const int64_t ax = activeX[pos];
                    if (ax > e.xUpper || (ax == e.xUpper && a.dx * e.dy >= a.dy * e.dx))
                        break;
                }
                active.insert (active.begin() + (long) pos, id);
                activeX.insert (activeX.begin() + (long) pos, e.xUpper);
            }
        }

        // c. the pixels strictly between each pair of crossings
        if (canWrite && y >= 0 && y < h)
        {
            uint8_t* row = mask.data + y * w;
            for (size_t k = 0; k + 1 < active.size(); k += 2)
            {
                const int64_t from = std::max<int64_t> (activeX[k] + 1, 0);
                const int64_t to = std::min<int64_t> (activeX[k + 1] - 1, w - 1);
                for (int64_t x = from; x <= to; ++x)
                    row[x] = value;
            }
        }

        // Rows outside the mask write nothing: jump to the next row where an
        // edge starts or ends, or where the mask begins.
        int64_t next = y + 1;
        if (! canWrite || next < 0 || next >= h)
        {
            auto it = std::lower_bound (eventRows.begin(), eventRows.end(), next);
            int64_t target = it != eventRows.end() ? *it : maxY + 1;
            if (canWrite && next < 0)
                target = std::min<int64_t> (target, 0);
            next = std::max (next, target);
        }
        y = next;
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
