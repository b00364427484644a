// Points and float rectangles: clipping, fitting, growing, rescaling.
#include "core/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Compares side by side, so a failure names the side that is wrong. EXPECT_FLOAT_EQ allows a few
// units of rounding in the last place.
void expectRect (const SxFloatRect& r, float l, float t, float rr, float b)
{
    EXPECT_FLOAT_EQ (r.left, l);
    EXPECT_FLOAT_EQ (r.top, t);
    EXPECT_FLOAT_EQ (r.right, rr);
    EXPECT_FLOAT_EQ (r.bottom, b);
}
} // namespace

TEST (GeometryRect, EmptyValues)
{
    // Only two exact values count as empty. A rectangle without width, a single point and an
    // inverted one are all ordinary values here, so isEmpty() must not be read as "has no area".
    struct Case { SxFloatRect r; bool empty; };
    const Case cases[] = {
        { kSxEmptyRect, true },
        { { 0, 0, 0, 0 }, true },
        { { 0, 0, 0, 1 }, false },
        { { 50000, 50000, -50000, -49999 }, false },
        { { 5, 5, 5, 5 }, false },
        { { 10, 10, 5, 5 }, false }, // inverted but not one of the two empty values
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.r.isEmpty(), c.empty) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
}

TEST (GeometryRect, ClipTo)
{
    // An empty rectangle takes over the other one whole. Otherwise each side is clamped into the
    // other's range by itself: { -5, 3, 4, 20 } in { 0, 0, 10, 10 } becomes { 0, 3, 4, 10 }. A
    // rectangle that lies wholly outside thus shrinks to a point on the other's border and does
    // not become one of the empty values.
    struct Case { SxFloatRect r, other, expected; };
    const Case cases[] = {
        { kSxEmptyRect, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { { 0, 0, 0, 0 }, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { { 0, 0, 10, 10 }, { 20, 20, 30, 30 }, { 20, 20, 20, 20 } },   // collapses onto the nearest corner
        { { 40, 40, 50, 50 }, { 20, 20, 30, 30 }, { 30, 30, 30, 30 } },
        { { 5, 5, 15, 15 }, { 0, 0, 10, 10 }, { 5, 5, 10, 10 } },
        { { -5, 3, 4, 20 }, { 0, 0, 10, 10 }, { 0, 3, 4, 10 } },
        { { 2, 2, 3, 3 }, { 0, 0, 10, 10 }, { 2, 2, 3, 3 } },
    };
    for (const auto& c : cases)
    {
        // clipTo() changes the rectangle in place, so it works on a copy of the table's entry.
        SxFloatRect r = c.r;
        r.clipTo (c.other);
        expectRect (r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST (GeometryRect, FitCentredWorksInTruncatedIntegersFromOrigin)
{
    // The width is fitted first: 200 x 100 into 100 x 100 gives a height of 100 * 100 / 200 = 50
    // and a top of (100 - 50) / 2 = 25. If that height is too large, the height is fitted instead:
    // 100 x 200 would be 200 high, so the width becomes 100 * 100 / 200 = 50 and the left side 25.
    struct Case { SxFloatRect r, target, expected; };
    const Case cases[] = {
        { { 0, 0, 200, 100 }, { 0, 0, 100, 100 }, { 0, 25, 100, 75 } },
        { { 0, 0, 100, 200 }, { 0, 0, 100, 100 }, { 25, 0, 75, 100 } },
        // placed relative to (0, 0), not at the target's own corner
        { { 0, 0, 200, 100 }, { 50, 50, 150, 150 }, { 0, 25, 100, 75 } },
        // truncations: 0.9 wide counts as 0 -> unchanged
        { { 0, 0, 0.9f, 10 }, { 0, 0, 100, 100 }, { 0, 0, 0.9f, 10 } },
        // 3 x 2 into 10 x 10: newH = 10 * 2 / 3 = 6, top = (10 - 6) / 2 = 2
        { { 0, 0, 3, 2 }, { 0, 0, 10, 10 }, { 0, 2, 10, 8 } },
        // 7 x 10 into 10 x 10: newH = 14 > 10 -> newW = 10 * 7 / 10 = 7, left = 1 (1.5 truncated)
        { { 0, 0, 7, 10 }, { 0, 0, 10, 10 }, { 1, 0, 8, 10 } },
    };
    for (const auto& c : cases)
    {
        SxFloatRect r = c.r;
        r.fitCentred (c.target);
        expectRect (r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST (GeometryRect, ContainsHasInclusiveEdgesAndEmptyContainsNothing)
{
    // Both corners belong to the rectangle, so { 10, 5 } is inside although the size is 10 by 5.
    const SxFloatRect r (0, 0, 10, 5);
    struct Case { SxFloatPoint p; bool inside; };
    const Case cases[] = {
        { { 0, 0 }, true }, { { 10, 5 }, true }, { { 10, 0 }, true }, { { 5, 2.5f }, true },
        { { 10.01f, 5 }, false }, { { -0.01f, 0 }, false }, { { 5, 5.01f }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (r.contains (c.p), c.inside) << c.p.x << "," << c.p.y;

    // By its inclusive edges the all-zero rectangle would contain its own corner. Being empty has
    // to win over the comparison of the sides.
    EXPECT_FALSE (SxFloatRect (0, 0, 0, 0).contains ({ 0, 0 }));
    EXPECT_FALSE (kSxEmptyRect.contains ({ 0, 0 }));
}

TEST (GeometryRect, ExtendToInclude)
{
    SxFloatRect grown = kSxEmptyRect;
    // The first point replaces the empty value and becomes a rectangle without size. Taking the
    // minimum and maximum with the empty value's own sides is not what is asked for.
    grown.extendToInclude ({ 3, 4 });
    expectRect (grown, 3, 4, 3, 4);
    // Only the sides the point lies beyond move: left goes from 3 to -1 and bottom from 4 to 10,
    // while top and right stay.
    grown.extendToInclude ({ -1, 10 });
    expectRect (grown, -1, 4, 3, 10);

    // the all-zero rectangle is grown from (0, 0, 0, 0), not replaced
    SxFloatRect zero (0, 0, 0, 0);
    // Differs from clipTo(), which treats the all-zero rectangle as empty and replaces it. Code
    // that collects points must therefore start from kSxEmptyRect, or (0, 0) ends up in the
    // result.
    zero.extendToInclude ({ 5, 7 });
    expectRect (zero, 0, 0, 5, 7);
}

TEST (GeometryRect, IntersectSegmentTriesTopRightBottomLeft)
{
    // The order of the edges decides which crossing is reported, not the distance from the
    // segment's start. A caller that wants the crossing nearest to the start can't rely on this
    // result.
    const SxFloatRect r (0, 0, 10, 10);
    SxFloatPoint p;
    // a diagonal through the whole rectangle crosses the top edge first (at the corner)
    ASSERT_TRUE (r.intersectSegment ({ -5, -5 }, { 15, 15 }, p));
    EXPECT_EQ (p, SxFloatPoint (0, 0));
    // a horizontal line crosses the right edge before the left
    ASSERT_TRUE (r.intersectSegment ({ -5, 5 }, { 15, 5 }, p));
    EXPECT_EQ (p, SxFloatPoint (10, 5));
    // A segment wholly inside crosses no edge, so there is no point to report.
    EXPECT_FALSE (r.intersectSegment ({ 2, 2 }, { 8, 8 }, p));
}

TEST (GeometryRect, NearestPointOnBorder)
{
    // An outside point is clamped. An inside point goes to the edge with the smallest distance:
    // for (3, 2) these are top 2, left 3, bottom 4 and right 7, so the top wins.
    const SxFloatRect r (0, 0, 10, 6);
    struct Case { SxFloatPoint p, expected; };
    const Case cases[] = {
        { { -4, 3 }, { 0, 3 } },      // outside: clamped onto the border
        { { 15, -2 }, { 10, 0 } },    // outside a corner: the corner
        { { 3, 2 }, { 3, 0 } },       // inside: the nearest edge, top
        { { 8, 3 }, { 10, 3 } },      // right
        { { 5, 5 }, { 5, 6 } },       // bottom
        { { 1, 3 }, { 0, 3 } },       // left
        { { 5, 3 }, { 5, 0 } },       // top and bottom equally near: top first
        { { 10, 3 }, { 10, 3 } },     // on the border already (inclusive edges)
        { { INFINITY, 3 }, { 10, 3 } },
    };
    for (const auto& c : cases)
    {
        SxFloatPoint nearest;
        ASSERT_TRUE (r.nearestPointOnBorder (c.p, nearest)) << c.p.x << "," << c.p.y;
        EXPECT_EQ (nearest, c.expected) << c.p.x << "," << c.p.y;
    }

    // A one-pixel-wide rectangle has a border too.
    SxFloatPoint nearest;
    // Left equals right, yet this is not one of the empty values, so it still has a border to land
    // on.
    ASSERT_TRUE (SxFloatRect (4, 0, 4, 10).nearestPointOnBorder ({ 4, 5 }, nearest));
    EXPECT_EQ (nearest, SxFloatPoint (4, 5));

    // Nothing sensible to return: the output is left alone.
    const SxFloatRect noBorder[] = { kSxEmptyRect, { 0, 0, 0, 0 }, { 5, 0, 1, 4 }, { 0, 0, INFINITY, 4 },
                                     { 0, std::nanf (""), 4, 4 } };
    for (const auto& bad : noBorder)
    {
        // Starts from a value no case could return, so any write to the output shows. The rejected
        // rectangles are the two empty values, an inverted one, one with an infinite side and one
        // with a NaN side.
        SxFloatPoint untouched (-7, -7);
        EXPECT_FALSE (bad.nearestPointOnBorder ({ 1, 1 }, untouched));
        EXPECT_EQ (untouched, SxFloatPoint (-7, -7));
    }
    SxFloatPoint untouched (-7, -7);
    // A NaN coordinate can't be clamped, so it is refused, unlike the infinite one in the table
    // above, which lands on the right edge.
    EXPECT_FALSE (r.nearestPointOnBorder ({ std::nanf (""), 1 }, untouched));
    EXPECT_EQ (untouched, SxFloatPoint (-7, -7));
}

TEST (GeometryPoint, RescaleModes)
{
    // The new size comes before the old one. Mode 1 scales each axis by itself; in these cases
    // mode 2 uses the scale 2 for both axes and mode 3 the scale 1, neither centring. Mode 4 uses
    // the smaller scale and centres: from 200 x 100 to 100 x 100 the scale is 0.5, and (100, 50)
    // becomes (50, 25 + 25). Unknown modes such as 0 and 7 leave the point alone.
    struct Case { int mode; SxFloatPoint newSize, oldSize, p, expected; };
    const Case cases[] = {
        { 1, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 100, 50 } },
        { 2, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 100, 100 } },
        { 3, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 50, 50 } },
        { 4, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 100, 50 } },
        { 4, { 100, 100 }, { 200, 100 }, { 100, 50 }, { 50, 50 } },   // 0.5 and centred: y + 25
        { 0, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 50, 50 } },
        { 7, { 200, 100 }, { 100, 100 }, { 50, 50 }, { 50, 50 } },
        { 1, { 1000, 1000 }, { 2000, 1000 }, { 500, 250 }, { 250, 250 } },
    };
    for (const auto& c : cases)
    {
        SxFloatPoint p = c.p;
        p.rescale (c.newSize, c.oldSize, c.mode);
        EXPECT_FLOAT_EQ (p.x, c.expected.x) << "mode " << c.mode;
        EXPECT_FLOAT_EQ (p.y, c.expected.y) << "mode " << c.mode;
    }
}

TEST (GeometryPoint, RotateAroundTurnsCounterClockwiseOnScreen)
{
    // Angles are in radians. The constants are rounded values of pi and its half, so results are
    // compared with a small tolerance.
    const float halfPi = 1.5707963f;
    struct Case { float angle; SxFloatPoint p, c, expected; };
    const Case cases[] = {
        { halfPi, { 10, 0 }, { 0, 0 }, { 0, -10 } },     // right of the centre goes up (y down)
        { halfPi, { 0, -10 }, { 0, 0 }, { -10, 0 } },
        { 3.141592f, { 12, 5 }, { 10, 5 }, { 8, 5 } },
        { 0.0f, { 3, 4 }, { 1, 1 }, { 3, 4 } },
    };
    for (const auto& c : cases)
    {
        SxFloatPoint p = c.p;
        p.rotateAround (c.angle, c.c);
        EXPECT_NEAR (p.x, c.expected.x, 1e-4);
        EXPECT_NEAR (p.y, c.expected.y, 1e-4);
        // rotated() turns about the origin, so the centre is taken off before and added after. It
        // must agree with rotateAround() on the direction of the turn.
        const SxFloatPoint v = (c.p - c.c).rotated (c.angle) + c.c;
        EXPECT_NEAR (v.x, c.expected.x, 1e-4);
        EXPECT_NEAR (v.y, c.expected.y, 1e-4);
    }
}

TEST (GeometryPoint, SmallHelpers)
{
    EXPECT_EQ (SxFloatPoint (2, 4).midpointWith ({ 4, 8 }), SxFloatPoint (3, 6));
    EXPECT_FLOAT_EQ (distanceBetween ({ 0, 0 }, { 3, 4 }), 5.0f);
    EXPECT_FLOAT_EQ (squaredDistance ({ 1, 1 }, { 4, 5 }), 25.0f);
    EXPECT_FLOAT_EQ (square (-3.0f), 9.0f);
    EXPECT_FLOAT_EQ (SxFloatPoint (3, 4).length(), 5.0f);
    EXPECT_TRUE (SxFloatPoint().isZero());
    // An exact comparison with zero, without a tolerance.
    EXPECT_FALSE (SxFloatPoint (0, 1e-30f).isZero());
    EXPECT_EQ (SxFloatPoint (15, -3).clampedInto ({ 0, 0, 10, 10 }), SxFloatPoint (10, 0));
    // The flag picks the side: true gives (y, -x) and false gives (-y, x). The length is kept, not
    // set to 1.
    EXPECT_EQ (SxFloatPoint (1, 2).perpendicular (true), SxFloatPoint (2, -1));
    EXPECT_EQ (SxFloatPoint (1, 2).perpendicular (false), SxFloatPoint (-2, 1));
    EXPECT_FLOAT_EQ (distanceToLine ({ 5, 3 }, { 0, 0 }, { 10, 0 }), 3.0f);
    EXPECT_FLOAT_EQ (distanceToLine ({ 50, -4 }, { 0, 0 }, { 10, 0 }), 4.0f); // the infinite line

    float x = 3, y = 0, z = 4;
    // Returns the length from before the scaling and changes its arguments in place: 3 / 5 = 0.6
    // and 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ (normalizeVector3 (x, y, z), 5.0f);
    EXPECT_FLOAT_EQ (x, 0.6f);
    EXPECT_FLOAT_EQ (z, 0.8f);

    // smooth point passes through p1 at t = 0 and p2 at t = 1
    EXPECT_EQ (smoothPoint (0.0f, { 0, 0 }, { 1, 2 }, { 3, 4 }, { 5, 6 }), SxFloatPoint (1, 2));
    EXPECT_EQ (smoothPoint (1.0f, { 0, 0 }, { 1, 2 }, { 3, 4 }, { 5, 6 }), SxFloatPoint (3, 4));
}

TEST (GeometryPoint, RandomPointLiesOnAnEdgeRelativeToTheRectangle)
{
    // Right and bottom count as pixels of the rectangle, so the width is 109 - 100 + 1 = 10 and
    // the height 204 - 200 + 1 = 5.
    const SxFloatRect r (100, 200, 109, 204); // 10 x 5 pixels
    for (int i = 0; i < 200; ++i)
    {
        // The result is relative to the rectangle's corner: x runs from 0 to 10, not from 100. The
        // caller has to add left and top itself.
        const SxFloatPoint p = randomPointOnRectEdge (r);
        const bool onVertical = (p.x == 0.0f || p.x == 10.0f) && p.y >= 0.0f && p.y <= 5.0f;
        const bool onHorizontal = (p.y == 0.0f || p.y == 5.0f) && p.x >= 0.0f && p.x <= 10.0f;
        EXPECT_TRUE (onVertical || onHorizontal) << p.x << "," << p.y;
    }
}

TEST (GeometryPoint, TruncationNeverOverflows)
{
    // Casting a double that doesn't fit an int is undefined in C++, so values beyond the range go
    // to the nearest limit and NaN becomes 0.
    struct Case { double v; int expected; };
    const Case cases[] = {
        { 1.9, 1 }, { -1.9, -1 }, { 1e20, std::numeric_limits<int>::max() },
        { -1e20, std::numeric_limits<int>::min() }, { std::nan (""), 0 },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sxTruncToInt (c.v), c.expected) << c.v;
}

TEST (GeometryPoint, PinnedTruncationStaysFarOutside)
{
    // The limit is one thousand million either way rather than the int's own range. Subtracting
    // INT_MIN from INT_MAX would overflow, while the largest difference here, 2000000000, is below
    // 2147483647. Values within the limit are only truncated toward zero.
    struct Case { float v; int expected; };
    const Case cases[] = {
        { 2.9f, 2 }, { -2.9f, -2 }, { 999999872.0f, 999999872 }, { 1.0e9f, 1000000000 },
        { 3.0e9f, 1000000000 }, { -3.0e9f, -1000000000 }, { std::nanf (""), 0 },
        { std::numeric_limits<float>::infinity(), 1000000000 },
        { -std::numeric_limits<float>::infinity(), -1000000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sxTruncToIntPinned (c.v), c.expected) << c.v;

    // Differences of two pinned values still fit an int.
    EXPECT_EQ (sxTruncToIntPinned (3.0e9f) - sxTruncToIntPinned (-3.0e9f), 2000000000);
}
