// Segments: integer crossing, distances and the direction data.
#include "core/geometry/SxSegment.h"
#include "core/geometry/SxTransform.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Segment, IntersectWith)
{
    struct Case { SxSegment a, b; bool crosses; SxFloatPoint at; };
    // Touching at an end counts as a crossing; collinear segments have no single point and count
    // as none. With their ends truncated, the 0.9 pair is the first case again; untruncated it
    // would meet at 5.5. Halves round away from zero, so -1.5 gives -2.
    const Case cases[] = {
        { { { 0, 0 }, { 10, 10 } }, { { 0, 10 }, { 10, 0 } }, true, { 5, 5 } },
        { { { 0, 0 }, { 10, 0 } }, { { 10, 0 }, { 10, 10 } }, true, { 10, 0 } },      // shared end point
        { { { 0, 0 }, { 10, 0 } }, { { 0, 5 }, { 10, 5 } }, false, {} },              // parallel
        { { { 0, 0 }, { 10, 0 } }, { { 2, 0 }, { 8, 0 } }, false, {} },               // collinear overlap
        { { { 0, 0 }, { 10, 0 } }, { { 20, -5 }, { 20, 5 } }, false, {} },            // beyond the end
        { { { 0, 0 }, { 10, 0 } }, { { 5, 1 }, { 5, 9 } }, false, {} },               // same side
        // coordinates are truncated first: 0.9 counts as 0
        { { { 0.9f, 0.9f }, { 10.9f, 10.9f } }, { { 0.5f, 10.5f }, { 10.5f, 0.5f } }, true, { 5, 5 } },
        // rounding of the crossing: lines y = x and y = 3 - x meet at 1.5 -> 2
        { { { 0, 0 }, { 4, 4 } }, { { 0, 3 }, { 3, 0 } }, true, { 2, 2 } },
        { { { 0, 0 }, { -4, -4 } }, { { 0, -3 }, { -3, 0 } }, true, { -2, -2 } },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // No expected crossing is at -99, so a true answer that left the point unset is caught.
        SxFloatPoint p (-99, -99);
        EXPECT_EQ (c.a.intersectWith (c.b, p), c.crosses) << "case " << i;
        if (c.crosses)
        {
            EXPECT_EQ (p, c.at) << "case " << i;
        }
    }
}

TEST (Segment, IntersectWithHugeOrDamagedCoordinates)
{
    SxFloatPoint p;
    // These ends are just inside float's range of about 3.4e38, but the span between them, 6e38,
    // is not, and a plain cast of them to int would be undefined.
    const SxSegment far ({ -3e38f, -3e38f }, { 3e38f, 3e38f });
    const SxSegment across ({ -3e38f, 3e38f }, { 3e38f, -3e38f });
    EXPECT_TRUE (far.intersectWith (across, p));
    EXPECT_EQ (p, SxFloatPoint (0, 0));

    // Ends that are not numbers give one answer from either side, and a
    // crossing they report is a point with number coordinates.
    const SxSegment broken ({ std::nanf (""), 0 }, { 1, std::nanf ("") });
    SxFloatPoint q;
    const bool fromBroken = broken.intersectWith (far, p);
    EXPECT_EQ (far.intersectWith (broken, q), fromBroken);
    if (fromBroken)
    {
        EXPECT_EQ (p, q);
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
    }
}

TEST (Segment, DistanceToPoint)
{
    const SxSegment s ({ 0, 0 }, { 10, 0 });
    struct Case { SxFloatPoint p; float d; };
    // Past an end the distance is measured to that end: from (-3, 4) to (0, 0) it is the root of 9
    // + 16, which is 5.
    const Case cases[] = {
        { { 5, 3 }, 3 }, { { -3, 4 }, 5 }, { { 13, -4 }, 5 }, { { 10, 0 }, 0 }, { { 0, 0 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (s.distanceToPoint (c.p), c.d);

    // a zero-length segment measures from its first end
    EXPECT_FLOAT_EQ (SxSegment ({ 2, 2 }, { 2, 2 }).distanceToPoint ({ 5, 6 }), 5.0f);
}

TEST (Segment, DistanceToSegment)
{
    struct Case { SxSegment a, b; float d; };
    // The third pair is nearest from (10, 0) to (13, 4), which is 5. In the last the gap is 99999,
    // above the limit of 65535.
    const Case cases[] = {
        { { { 0, 0 }, { 10, 10 } }, { { 0, 10 }, { 10, 0 } }, 0 },
        { { { 0, 0 }, { 10, 0 } }, { { 0, 5 }, { 10, 5 } }, 5 },
        { { { 0, 0 }, { 10, 0 } }, { { 13, 4 }, { 20, 4 } }, 5 },
        { { { 0, 0 }, { 1, 0 } }, { { 100000, 0 }, { 100001, 0 } }, 65535 },   // capped
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.a.distanceToSegment (c.b), c.d);
        EXPECT_FLOAT_EQ (c.b.distanceToSegment (c.a), c.d);
    }
}

TEST (Segment, ComputeDirectionNudgesAxisAlignedSegments)
{
    struct Case { SxFloatPoint p1, p2; double dx, dy; };
    // A difference of zero becomes 0.01, so even a zero-length segment gets a length to divide by,
    // here about 0.0141.
    const Case cases[] = {
        { { 0, 0 }, { 3, 4 }, 3, 4 },
        { { 5, 0 }, { 5, 10 }, 0.01f, 10 },
        { { 0, 7 }, { 10, 7 }, 10, 0.01f },
        { { 1, 1 }, { 1, 1 }, 0.01f, 0.01f },
    };
    for (const auto& c : cases)
    {
        SxSegment s (c.p1, c.p2);
        const double len = s.computeDirection();
        EXPECT_NEAR (s.mDx, c.dx, 1e-6);
        EXPECT_NEAR (s.mDy, c.dy, 1e-6);
        EXPECT_DOUBLE_EQ (len, s.mLength);
        // The direction is the unit vector of the nudged differences: (3, 4) has length 5,
        // direction (0.6, 0.8) and inverse length 0.2.
        EXPECT_NEAR (s.mDirX * s.mLength, s.mDx, 1e-9);
        EXPECT_NEAR (s.mDirY * s.mLength, s.mDy, 1e-9);
        EXPECT_NEAR (s.mInvLength * s.mLength, 1.0, 1e-12);
    }

    SxSegment fresh ({ 1, 2 }, { 3, 4 });
    EXPECT_EQ (fresh.mLength, 0.0); // stale until computed

    // so far out that the nudge is lost: no division by zero
    SxSegment far ({ 1e9f, 1e9f }, { 1e9f, 1e9f });
    // Floats near 1e9 are 64 apart, so 0.01 added to a coordinate changes nothing; the length
    // stays 0 and the inverse is 0, not infinity.
    EXPECT_EQ (far.computeDirection(), 0.0);
    EXPECT_EQ (far.mInvLength, 0.0);
}

TEST (Segment, FromTransformEdge)
{
    SxTransform t;
    t.update();
    struct Case { int k; SxFloatPoint a, b; };
    // The edges go round a square of side 100: each starts where the one before ended, and edge 3
    // returns to (-50, -50).
    const Case cases[] = {
        { 0, { -50, -50 }, { -50, 50 } },
        { 1, { -50, 50 }, { 50, 50 } },
        { 2, { 50, 50 }, { 50, -50 } },
        { 3, { 50, -50 }, { -50, -50 } },
    };
    for (const auto& c : cases)
    {
        const SxSegment s = SxSegment::fromTransformEdge (t, c.k);
        EXPECT_EQ (s.mPt1, c.a);
        EXPECT_EQ (s.mPt2, c.b);
        // The direction data is not filled in yet; computeDirection() has to run before it is
        // read.
        EXPECT_EQ (s.mLength, 0.0);
    }
}
