#include "strokes/tone/SxToneCurves.h"

#include "filters/adjust/SxColourAdjust.h"

#include <algorithm>
#include <cmath>

namespace
{
// 1/255 as a float, added step by step to walk the evaluation grid.
constexpr float kGridStep = 0.003921569f;

void completePoints (std::vector<SxFloatPoint>& points)
{
    if (points.empty())
        return;
    if (points.front().x != 0.0f)
        points.insert (points.begin(), SxFloatPoint (0.0f, points.front().y));
    if (points.back().x != 1.0f)
        points.push_back (SxFloatPoint (1.0f, points.back().y));
}

void completePoints (SxPointList& list)
{
    std::vector<SxFloatPoint> points (list.begin(), list.end());
    const size_t before = points.size();
    completePoints (points);
    if (points.size() == before)
        return;
    list.clear();
    for (const SxFloatPoint& p : points)
        list.add (p);
}

inline float clampUnit (float v) noexcept
{
    if (! (v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// The spline on the interval i at the first grid value at or above x, or yb
// when the grid passes xb first.
float evaluateInterval (const std::vector<SxFloatPoint>& p, const std::vector<float>& d, size_t i, float x)
{
    const float xa = p[i].x, ya = p[i].y, xb = p[i + 1].x, yb = p[i + 1].y;
    const float h = xb - xa;
    if (! (h > 0.0f))
        return clampUnit (yb);

    float g = xa;
    // A grid that stops moving (far from 0, where adding the step changes
    // nothing) or runs too long ends the walk as if it had passed xb.
    for (int steps = 0; g < x; ++steps)
    {
        const float next = g + kGridStep;
        if (next == g || steps > (1 << 22))
            return clampUnit (yb);
        g = next;
        if (g > xb)
            return clampUnit (yb);
    }
    if (g > xb)
        return clampUnit (yb);

    const float t = (g - xa) / h;
    const float u = 1.0f - t;
    const float value = ((t * t * t - t) * d[i + 1] + (u * u * u - u) * d[i]) * h * h / 6.0f + yb * t + ya * u;
    return clampUnit (value);
}

float evaluate (const std::vector<SxFloatPoint>& p, float x, bool closedIntervals)
{
    if (p.empty())
        return 0.0f;
    if (p.size() == 1)
        return p.front().y;
    const std::vector<float> d = buildSplineCurve (p);
    for (size_t i = 0; i + 1 < p.size(); ++i)
    {
        const float xa = p[i].x, xb = p[i + 1].x;
        const bool inside = closedIntervals ? (xa <= x && x <= xb) : (xa <= x && x < xb);
        if (inside)
            return evaluateInterval (p, d, i, x);
    }
    return p.back().y;
}
} // namespace

float evaluateToneCurve4 (float x, SxFloatPoint p1, SxFloatPoint p2, SxFloatPoint p3, SxFloatPoint p4)
{
    std::vector<SxFloatPoint> points { p1, p2, p3, p4 };
    completePoints (points);
    const float v = evaluate (points, x, false);
    // Outside every interval the answer is p4.y itself.
    return v;
}

float evaluateToneCurve (float x, SxPointList& list)
{
    completePoints (list);
    const std::vector<SxFloatPoint> points (list.begin(), list.end());
    return evaluate (points, x, true);
}

std::vector<int> buildToneCurveTable (SxPointList& list)
{
    for (SxFloatPoint& p : list)
        p.x = std::isnan (p.x) ? 0.0f : std::clamp (p.x, 0.0f, 1.0f);
    completePoints (list);
    const std::vector<SxFloatPoint> points (list.begin(), list.end());

    std::vector<int> table (256, 0);
    for (int i = 0; i < 256; ++i)
    {
        const float v = evaluate (points, (float) i / 255.0f, true) * 255.0f;
        // The last point's y is unclamped outside the intervals: pin it.
        table[(size_t) i] = std::isfinite (v) ? (int) std::clamp (v, -1.0e9f, 1.0e9f) : 0;
    }
    return table;
}
