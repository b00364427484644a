/*
 * Does the arithmetic on points and rectangles: turning, rescaling between document sizes,
 * clipping, growing, fitting and measuring distances. The results depend on the arguments and the
 * object's own coordinates, except in randomPointOnRectEdge, which draws from JUCE's shared system
 * generator. Emptiness has two forms: isEmpty accepts both kSxEmptyRect and the all-zero
 * rectangle, while unionWith and extendToInclude start afresh only from kSxEmptyRect. A rectangle
 * that is to be grown therefore has to begin as kSxEmptyRect, not default-constructed.
 */
#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixelHelpers.h"
#include "core/geometry/SxSegment.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

//==============================================================================
SxFloatPoint SxFloatPoint::midpointWith (SxFloatPoint other) const
{
    return { (x + other.x) * 0.5f, (y + other.y) * 0.5f };
}

void SxFloatPoint::rotateAround (float angle, SxFloatPoint c)
{
    const float cosA = std::cos (angle);
    const float sinA = std::sin (angle);
    // Both offsets are taken before x is overwritten, since the new y needs the old x. With c at
    // the origin and a quarter turn, (1, 0) becomes (0, -1), which is upwards on screen.
    const float dx = x - c.x;
    const float dy = y - c.y;
    x = dx * cosA + dy * sinA + c.x;
    y = dy * cosA - dx * sinA + c.y;
}

void SxFloatPoint::rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    // Both components of oldSize must be non-zero, as the ratios are formed before the mode is
    // looked at.
    const float rx = newSize.x / oldSize.x;
    const float ry = newSize.y / oldSize.y;

    switch (mode)
    {
        case 1:
            x = rx * x;
            y = ry * y;
            break;

        case 2:
        case 3:
        {
            // From 200 x 100 to 400 x 400 the ratios are 2 and 4: mode 2 scales both axes by 4,
            // mode 3 by 2.
            const double s = mode == 2 ? std::max (rx, ry) : std::min (rx, ry);
            x = (float) ((double) x * s);
            y = (float) ((double) y * s);
            break;
        }

        case 4:
        {
            const double s = std::min (rx, ry);
            // Half of the space left over is added on each axis. From 200 x 100 to 400 x 400, s is
            // 2 and the height used is 200, so (0, 0) lands on (0, 100).
            x = (float) ((double) x * s + ((double) newSize.x - (double) oldSize.x * s) * 0.5);
            y = (float) ((double) y * s + ((double) newSize.y - (double) oldSize.y * s) * 0.5);
            break;
        }

        default:
            break;
    }
}

SxFloatPoint SxFloatPoint::clampedInto (const SxFloatRect& r) const
{
    return { std::min (std::max (x, r.left), r.right), std::min (std::max (y, r.top), r.bottom) };
}

float SxFloatPoint::length() const
{
    return std::sqrt (x * x + y * y);
}

SxFloatPoint SxFloatPoint::perpendicular (bool flag) const
{
    return flag ? SxFloatPoint (y, -x) : SxFloatPoint (-y, x);
}

SxFloatPoint SxFloatPoint::rotated (float angle) const
{
    const float cosA = std::cos (angle);
    const float sinA = std::sin (angle);
    return { x * cosA + y * sinA, y * cosA - x * sinA };
}

//==============================================================================
bool SxFloatRect::isEmpty() const
{
    if (*this == kSxEmptyRect)
        return true;
    return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f;
}

void SxFloatRect::clipTo (const SxFloatRect& other)
{
    if (isEmpty())
    {
        *this = other;
        return;
    }

    // Clamping to both of other's edges keeps a rectangle outside from turning inside out: 0..10
    // clipped to 20..30 gives left 20 and right 20.
    left = std::min (std::max (left, other.left), other.right);
    right = std::max (std::min (right, other.right), other.left);
    top = std::min (std::max (top, other.top), other.bottom);
    bottom = std::max (std::min (bottom, other.bottom), other.top);
}

void SxFloatRect::unionWith (const SxFloatRect& other)
{
    // Not isEmpty(): an all-zero rectangle counts here as the point (0, 0) and stays part of the
    // union.
    if (left == kSxEmptyRect.left && top == kSxEmptyRect.top && right == kSxEmptyRect.right && bottom == kSxEmptyRect.bottom)
    {
        *this = other;
        return;
    }
    left = std::min (left, other.left);
    top = std::min (top, other.top);
    right = std::max (right, other.right);
    bottom = std::max (bottom, other.bottom);
}

void SxFloatRect::fitCentred (const SxFloatRect& target)
{
    // 64-bit intermediates so that absurd sizes cannot overflow; for sizes that
    // fit the products in 32 bits the results are the same.
    const int64_t w = sxTruncToInt (right - left);
    const int64_t h = sxTruncToInt (bottom - top);
    const int64_t tw = sxTruncToInt (target.right - target.left);
    const int64_t th = sxTruncToInt (target.bottom - target.top);

    // A side that truncates to 0 has no aspect ratio to keep and would be a divisor below, so the
    // rectangle stays as it was.
    if (w == 0 || h == 0)
        return;

    // Full target width is tried first, and full height only if that comes out too tall. For 200 x
    // 100 into 100 x 100, newH is 50 and the result is (0, 25, 100, 75).
    int64_t newW = tw;
    int64_t newH = tw * h / w;

    if (newH > th)
    {
        newH = th;
        newW = th * w / h;
    }

    const int64_t l = (tw - newW) / 2;
    const int64_t t = (th - newH) / 2;
    left = (float) l;
    right = (float) (l + newW);
    top = (float) t;
    bottom = (float) (t + newH);
}

bool SxFloatRect::contains (SxFloatPoint p) const
{
    if (isEmpty())
        return false;
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void SxFloatRect::extendToInclude (SxFloatPoint p)
{
    // The first point makes a rectangle of no size. If that point is (0, 0), isEmpty() reports
    // true, yet later points still extend it because only the shared value is tested here.
    if (*this == kSxEmptyRect)
    {
        *this = SxFloatRect (p.x, p.y, p.x, p.y);
        return;
    }

    left = std::min (p.x, left);
    right = std::max (p.x, right);
    top = std::min (p.y, top);
    bottom = std::max (p.y, bottom);
}

bool SxFloatRect::intersectSegment (SxFloatPoint a, SxFloatPoint b, SxFloatPoint& crossing) const
{
    const SxSegment segment (a, b);
    const SxSegment edges[] = {
        SxSegment ({ left, top }, { right, top }),
        SxSegment ({ right, top }, { right, bottom }),
        SxSegment ({ left, bottom }, { right, bottom }),
        SxSegment ({ left, top }, { left, bottom }),
    };

    for (const auto& edge : edges)
        if (segment.intersectWith (edge, crossing))
            return true;

    return false;
}

bool SxFloatRect::nearestPointOnBorder (SxFloatPoint p, SxFloatPoint& nearest) const
{
    // An infinite p is let through: it lies outside and clamping brings it onto the border.
    if (isEmpty() || ! std::isfinite (left) || ! std::isfinite (top) || ! std::isfinite (right)
        || ! std::isfinite (bottom) || left > right || top > bottom || std::isnan (p.x) || std::isnan (p.y))
        return false;

    if (! contains (p))
    {
        nearest = p.clampedInto (*this);
        return true;
    }

    // With p inside, none of the four distances is negative. In a rectangle from (0, 0) to (10,
    // 10), the point (2, 5) has 5, 8, 5 and 2, so it moves to (0, 5).
    const float toTop = p.y - top, toRight = right - p.x, toBottom = bottom - p.y, toLeft = p.x - left;
    const float least = std::min (std::min (toTop, toRight), std::min (toBottom, toLeft));
    if (toTop == least)
        nearest = { p.x, top };
    else if (toRight == least)
        nearest = { right, p.y };
    else if (toBottom == least)
        nearest = { p.x, bottom };
    else
        nearest = { left, p.y };
    return true;
}

//==============================================================================
float square (float v)
{
    return v * v;
}

float distanceBetween (SxFloatPoint a, SxFloatPoint b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt (dx * dx + dy * dy);
}

float squaredDistance (SxFloatPoint a, SxFloatPoint b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

float distanceToLine (SxFloatPoint p, SxFloatPoint a, SxFloatPoint b)
{
    const SxFloatPoint d = b - a;
    const SxFloatPoint q = p - a;
    const float len = d.length();
    // Coinciding a and b give no direction, so the distance to that one point is returned instead
    // of dividing by zero.
    if (len == 0.0f)
        return q.length();
    // The cross product is the distance times len: for a (0, 0), b (4, 0) and p (1, 3) it is 12 in
    // size, and 12 / 4 = 3.
    return std::abs (q.x * d.y - q.y * d.x) / len;
}

float normalizeVector3 (float& x, float& y, float& z)
{
    const float len = std::sqrt (x * x + y * y + z * z);
    // A zero vector stays zero, and the returned 0 lets the caller tell.
    if (len != 0.0f)
    {
        const float inv = 1.0f / len;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    return len;
}

SxFloatPoint randomPointOnRectEdge (const SxFloatRect& r)
{
    auto& random = juce::Random::getSystemRandom();

    // nextFloat() stays below 1, so edge is 0 to 3: top, right, bottom, left.
    const int edge = (int) (random.nextFloat() * 4.0f);

    // Draws until a value falls on another edge; those values only move the
    // generator on.
    for (int guard = 0; guard < 1000; ++guard)
        if ((int) (random.nextFloat() * 4.0f) != edge)
            break;

    // The added 1 counts both inclusive edges: left 0 and right 9 give w = 10.
    const float w = (float) sxTruncToInt (r.right - r.left + 1.0f);
    const float h = (float) sxTruncToInt (r.bottom - r.top + 1.0f);
    const float t = random.nextFloat();

    switch (edge)
    {
        case 0: return { t * w, 0.0f };
        case 1: return { w, t * h };
        case 2: return { t * w, h };
        default: return { 0.0f, t * h };
    }
}

SxFloatPoint smoothPoint (float t, SxFloatPoint p0, SxFloatPoint p1, SxFloatPoint p2, SxFloatPoint p3)
{
    // Both axes share one t, which smoothCurve runs from 0 to 0.95 for each group of four
    // successive points.
    return { smoothInterpolate4 (t, p0.x, p1.x, p2.x, p3.x), smoothInterpolate4 (t, p0.y, p1.y, p2.y, p3.y) };
}
