#pragma once

// The plain value types of the 2-D geometry: document pixels as 32-bit
// floats, x to the right and y downwards, angles in radians. The operations
// on them live with the types below; these records are usable everywhere.

#include <cstdint>
#include <limits>
#include <vector>

struct SxFloatRect;

struct SxFloatPoint
{
    float x = 0.0f;
    float y = 0.0f;

    SxFloatPoint() = default;
    SxFloatPoint (float px, float py) : x (px), y (py) {}

    SxFloatPoint operator+ (SxFloatPoint o) const { return { x + o.x, y + o.y }; }
    SxFloatPoint operator- (SxFloatPoint o) const { return { x - o.x, y - o.y }; }
    SxFloatPoint operator* (float f) const { return { x * f, y * f }; }
    bool operator== (SxFloatPoint o) const { return x == o.x && y == o.y; }
    bool operator!= (SxFloatPoint o) const { return ! operator== (o); }

    // ((x + other.x) * 0.5, (y + other.y) * 0.5)
    SxFloatPoint midpointWith (SxFloatPoint other) const;

    // Turns the point about c in place; a positive angle turns counter-clockwise
    // on screen (y points down).
    void rotateAround (float angle, SxFloatPoint c);

    // Maps a position or a size from a document of oldSize to one of newSize:
    // 1 per axis, 2 by the larger ratio, 3 by the smaller ratio, 4 by the
    // smaller ratio and centred; any other mode leaves the point alone.
    void rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode);

    bool isZero() const { return x == 0.0f && y == 0.0f; }

    // x clamped to [left, right], y to [top, bottom].
    SxFloatPoint clampedInto (const SxFloatRect& r) const;

    // sqrt(x^2 + y^2)
    float length() const;

    // flag true: (y, -x); false: (-y, x)
    SxFloatPoint perpendicular (bool flag) const;

    // The vector turned about the origin, same sense as rotateAround.
    SxFloatPoint rotated (float angle) const;
};

// A rectangle with inclusive edges: it covers left <= x <= right and
// top <= y <= bottom. Both the shared empty value and the all-zero
// rectangle count as empty.
struct SxFloatRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    SxFloatRect() = default;
    SxFloatRect (float l, float t, float r, float b) : left (l), top (t), right (r), bottom (b) {}

    bool operator== (const SxFloatRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!= (const SxFloatRect& o) const { return ! operator== (o); }

    bool isEmpty() const;

    // Clamps each edge into other's span; an empty rectangle becomes other.
    // A rectangle wholly outside collapses onto other's nearest edge.
    void clipTo (const SxFloatRect& other);

    // Grows this rectangle to include the other; a rectangle holding exactly
    // the shared empty value takes the other whole.
    void unionWith (const SxFloatRect& other);

    // Replaces this rectangle by the largest one of its own aspect ratio that
    // fits the target's size, centred, relative to (0, 0). Integer arithmetic.
    void fitCentred (const SxFloatRect& target);

    bool contains (SxFloatPoint p) const;

    void extendToInclude (SxFloatPoint p);

    // The first crossing of the segment a-b with the edges top, right, bottom,
    // left (in that order); false when it crosses none.
    bool intersectSegment (SxFloatPoint a, SxFloatPoint b, SxFloatPoint& crossing) const;

    // The point of the rectangle's border nearest to p: a point outside is
    // clamped onto the border, a point inside (or on it) moves straight to
    // its nearest edge, ties going to top, right, bottom, left in that order.
    // False, leaving nearest alone, for an empty or inverted rectangle, one
    // with an edge that is not finite, or a point that is not a number.
    bool nearestPointOnBorder (SxFloatPoint p, SxFloatPoint& nearest) const;
};

// The one shared "empty" rectangle that growing operations start from.
inline const SxFloatRect kSxEmptyRect { 50000.0f, 50000.0f, -50000.0f, -50000.0f };

// Float to int truncation toward zero that never overflows: NaN gives 0 and
// values beyond the int range give its ends. Pixel loops use it for
// coordinates that may come from damaged documents.
// Inline: pixel loops call it for every pixel.
inline int sxTruncToInt (double v) noexcept
{
    if (! (v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return (int) v;
}

inline int sxTruncToInt (float v) noexcept
{
    return sxTruncToInt ((double) v);
}

// Float to int truncation toward zero for mask coordinates: NaN gives 0 and
// values at or beyond one billion either way are pinned there, far outside
// every mask, so that sums and differences of two results still fit an int.
inline int sxTruncToIntPinned (float v) noexcept
{
    if (! (v == v))
        return 0;
    if (v >= 1.0e9f)
        return 1000000000;
    if (v <= -1.0e9f)
        return -1000000000;
    return (int) v;
}

float square (float v);
float distanceBetween (SxFloatPoint a, SxFloatPoint b);
float squaredDistance (SxFloatPoint a, SxFloatPoint b);

// Distance of p from the infinite line through a and b.
float distanceToLine (SxFloatPoint p, SxFloatPoint a, SxFloatPoint b);

// Normalises (x, y, z) in place and returns the former length.
float normalizeVector3 (float& x, float& y, float& z);

// A random point on one of the rectangle's edges, relative to its own origin.
SxFloatPoint randomPointOnRectEdge (const SxFloatRect& r);

// Each coordinate by smoothInterpolate4 of the four points at t.
SxFloatPoint smoothPoint (float t, SxFloatPoint p0, SxFloatPoint p1, SxFloatPoint p2, SxFloatPoint p3);
