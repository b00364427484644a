/*
 * Checks gpcPolygonClip and gpcAddContour on small shapes with hand-computed areas, on degenerate,
 * aliased and malformed input, and under forced allocation failure. Inputs are built as point
 * lists, loaded into self-freeing Poly holders, clipped into another Poly, then judged by contour
 * counts and by polygonArea. Broader checks compare areas with the Clipper library where it is
 * available, digests with recorded constants, and vertices bit for bit with a reference clip.
 * Those last two rest on the order of contours and vertices, while the area checks do not. The
 * allocation failure switch is shared by later calls, so a test that arms it has to disarm it
 * again.
 */
#include "strokes/clip/GpcClipper.h"
#include "tests/reference/strokes/ReferenceStrokes.h"
#include "tests/strokes/clip/TornOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#if LUMETRA_HAVE_CLIPPER
 #include <polyclipping/clipper.hpp>
#endif

namespace
{
using Points = std::vector<std::pair<double, double>>;

// A polygon that frees itself.
struct Poly
{
    // Starts out empty, so a fresh Poly can serve as an input without contours or as the target of
    // a clip. The destructor frees whatever it holds at the end, including a result written over
    // an input.
    GpcPolygon p;
    Poly() = default;
    // A copy would hold the same contour pointers, and the two destructors would then free them
    // twice.
    Poly (const Poly&) = delete;
    ~Poly() { gpcFreePolygon (p); }

    // Returns the Poly itself so that calls can be chained. The check inside is an EXPECT because
    // gtest's ASSERT macros need a function returning void, so a failed add is reported and the
    // test goes on with fewer contours.
    Poly& add (const Points& points, int hole = 0)
    {
        std::vector<GpcVertex> v;
        for (auto& xy : points)
            v.push_back ({ xy.first, xy.second });
        // The list borrows the storage of v, which ends with this call, so the polygon must not go
        // on pointing into it.
        GpcVertexList list { (int) v.size(), v.data() };
        EXPECT_TRUE (gpcAddContour (p, list, hole));
        return *this;
    }
};

// The corners run around the square in order, and the closing edge from the last back to the first
// is implied.
Points square (double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

double contourArea (const GpcVertexList& c)
{
    // Shoelace sum: for the square (0,0)-(2,2) the four terms are 0, 4, 4 and 0, and half of 8 is
    // 4. The absolute value makes the direction of the contour irrelevant, so the sign has to come
    // from the hole flag in polygonArea. A contour without vertices gives 0 and never reaches the
    // modulo.
    double a = 0.0;
    for (int i = 0; i < c.numVertices; ++i)
    {
        const GpcVertex& p = c.vertex[i];
        const GpcVertex& q = c.vertex[(i + 1) % c.numVertices];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs (a) * 0.5;
}

// Outer contours count positive, holes negative.
double polygonArea (const GpcPolygon& p)
{
    // A 10 x 10 outer contour with a 2 x 2 hole gives 100 - 4 = 96. The sum is the true area only
    // if the contours do not overlap other than by holes lying inside outer contours.
    double a = 0.0;
    for (int c = 0; c < p.numContours; ++c)
        a += (p.hole[c] ? -1.0 : 1.0) * contourArea (p.contour[c]);
    return a;
}

Points toPoints (const lumetra::cliptest::Outline& outline, double scale)
{
    Points points;
    for (auto& p : outline)
        points.push_back ({ (double) p.x * scale, (double) p.y * scale });
    return points;
}

std::set<std::pair<double, double>> cornerSet (const GpcVertexList& c)
{
    // A set forgets the starting corner, the direction and repeated vertices, so a comparison with
    // it holds for any rotation of the same contour. The vertex count has to be checked apart from
    // it.
    std::set<std::pair<double, double>> s;
    for (int i = 0; i < c.numVertices; ++i)
        s.insert ({ c.vertex[i].x, c.vertex[i].y });
    return s;
}
} // namespace

TEST (GpcClipperTest, OverlappingSquaresGiveTheExpectedContours)
{
    struct Case
    {
        GpcOperation op;
        int contours;
        double area;
        // A value of -1 skips the checks on the first contour. Exclusive or needs that, since it
        // leaves two L-shaped pieces and no single contour stands for the result.
        int corners;
    };
    // Subject (0,0)-(2,2), clip (1,1)-(3,3).
    const Case cases[] = {
        { gpcIntersection, 1, 1.0, 4 },
        { gpcUnion, 1, 7.0, 8 },
        { gpcDifference, 1, 3.0, 6 },
        { gpcExclusiveOr, 2, 6.0, -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.op);
        Poly subject, clip, result;
        subject.add (square (0, 0, 2, 2));
        clip.add (square (1, 1, 3, 3));
        ASSERT_TRUE (gpcPolygonClip (c.op, subject.p, clip.p, result.p));
        // Fatal on purpose of the reads below: hole[0] and contour[0] may be used only once the
        // count is known to be right.
        ASSERT_EQ (result.p.numContours, c.contours);
        EXPECT_DOUBLE_EQ (polygonArea (result.p), c.area);
        if (c.corners > 0)
        {
            EXPECT_EQ (result.p.hole[0], 0);
            EXPECT_EQ (result.p.contour[0].numVertices, c.corners);
        }
    }

    Poly subject, clip, result;
    subject.add (square (0, 0, 2, 2));
    clip.add (square (1, 1, 3, 3));
    ASSERT_TRUE (gpcPolygonClip (gpcIntersection, subject.p, clip.p, result.p));
    const std::set<std::pair<double, double>> expected { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 } };
    EXPECT_EQ (cornerSet (result.p.contour[0]), expected);
}

TEST (GpcClipperTest, DifferenceWithAnInnerSquareMakesAHole)
{
    Poly subject, clip, result;
    subject.add (square (0, 0, 10, 10));
    clip.add (square (4, 4, 6, 6));
    ASSERT_TRUE (gpcPolygonClip (gpcDifference, subject.p, clip.p, result.p));
    ASSERT_EQ (result.p.numContours, 2);
    // The loop accepts the outer contour and the hole in either order, and the count afterwards
    // makes sure that exactly one of the two was flagged as a hole.
    int holes = 0;
    for (int c = 0; c < 2; ++c)
    {
        const double a = contourArea (result.p.contour[c]);
        if (result.p.hole[c])
        {
            ++holes;
            EXPECT_DOUBLE_EQ (a, 4.0);
        }
        else
        {
            EXPECT_DOUBLE_EQ (a, 100.0);
        }
    }
    EXPECT_EQ (holes, 1);
    EXPECT_DOUBLE_EQ (polygonArea (result.p), 96.0);
}

TEST (GpcClipperTest, DisjointSquaresAndEmptyPolygons)
{
    {
        Poly subject, clip, result;
        subject.add (square (0, 0, 1, 1));
        clip.add (square (5, 5, 7, 7));
        ASSERT_TRUE (gpcPolygonClip (gpcUnion, subject.p, clip.p, result.p));
        ASSERT_EQ (result.p.numContours, 2);
        EXPECT_EQ (result.p.hole[0], 0);
        EXPECT_EQ (result.p.hole[1], 0);
        // The unit square and the 2 x 2 square do not meet, so the areas simply add up: 1 + 4 = 5.
        EXPECT_DOUBLE_EQ (polygonArea (result.p), 5.0);
    }
    {
        // No overlap: every contour is pruned, nothing comes out and both
        // inputs keep their own positive counts.
        Poly subject, clip, result;
        subject.add (square (0, 0, 1, 1)).add (square (0, 3, 1, 4));
        clip.add (square (5, 5, 7, 7));
        ASSERT_TRUE (gpcPolygonClip (gpcIntersection, subject.p, clip.p, result.p));
        EXPECT_EQ (result.p.numContours, 0);
        EXPECT_EQ (result.p.contour, nullptr);
        EXPECT_EQ (subject.p.contour[0].numVertices, 4);
        EXPECT_EQ (subject.p.contour[1].numVertices, 4);
        EXPECT_EQ (clip.p.contour[0].numVertices, 4);
        // Difference prunes only the clip, and the subject comes out whole.
        Poly difference;
        ASSERT_TRUE (gpcPolygonClip (gpcDifference, subject.p, clip.p, difference.p));
        EXPECT_DOUBLE_EQ (polygonArea (difference.p), 2.0);
        EXPECT_EQ (clip.p.contour[0].numVertices, 4);
    }
    {
        // The Poly named empty never gets a contour. Subtracting nothing leaves the 3 x 2 subject
        // with area 6, and intersecting with nothing leaves no contour.
        Poly subject, empty, result, intersection;
        subject.add (square (0, 0, 3, 2));
        ASSERT_TRUE (gpcPolygonClip (gpcDifference, subject.p, empty.p, result.p));
        EXPECT_DOUBLE_EQ (polygonArea (result.p), 6.0);
        ASSERT_TRUE (gpcPolygonClip (gpcIntersection, subject.p, empty.p, intersection.p));
        EXPECT_EQ (intersection.p.numContours, 0);
    }
    {
        // A contour lying on one y contributes nothing.
        Poly subject, clip, result;
        subject.add ({ { 0, 1 }, { 4, 1 }, { 2, 1 } });
        clip.add (square (0, 0, 2, 2));
        ASSERT_TRUE (gpcPolygonClip (gpcUnion, subject.p, clip.p, result.p));
        EXPECT_DOUBLE_EQ (polygonArea (result.p), 4.0);
    }
}

TEST (GpcClipperTest, ResultMayBeTheSubject)
{
    Poly subject, clip;
    subject.add (square (0, 0, 2, 2));
    clip.add (square (1, 0, 3, 2));
    // The subject is input and output at once, so the clip has to finish reading it before its
    // contours are replaced. The squares span x 0 to 2 and 1 to 3 at the same height and merge
    // into one 3 x 2 rectangle, whose top and bottom come from partly overlapping edges.
    ASSERT_TRUE (gpcPolygonClip (gpcUnion, subject.p, clip.p, subject.p));
    ASSERT_EQ (subject.p.numContours, 1);
    EXPECT_DOUBLE_EQ (polygonArea (subject.p), 6.0);
}

TEST (GpcClipperTest, CoincidentEdgesAndTouchingSquares)
{
    struct Case
    {
        GpcOperation op;
        double area;
    };
    // (0,0)-(2,2) and (0,0)-(2,1) share three edges in part.
    const Case cases[] = { { gpcIntersection, 2.0 }, { gpcUnion, 4.0 }, { gpcDifference, 2.0 }, { gpcExclusiveOr, 2.0 } };
    for (const Case& c : cases)
    {
        Poly subject, clip, result;
        subject.add (square (0, 0, 2, 2));
        clip.add (square (0, 0, 2, 1));
        ASSERT_TRUE (gpcPolygonClip (c.op, subject.p, clip.p, result.p));
        EXPECT_NEAR (polygonArea (result.p), c.area, 1e-12) << c.op;
    }
    // The same square twice: union is the square, difference nothing.
    Poly a, b, u, d;
    a.add (square (0, 0, 1, 1));
    b.add (square (0, 0, 1, 1));
    ASSERT_TRUE (gpcPolygonClip (gpcUnion, a.p, b.p, u.p));
    EXPECT_DOUBLE_EQ (polygonArea (u.p), 1.0);
    ASSERT_TRUE (gpcPolygonClip (gpcDifference, a.p, b.p, d.p));
    EXPECT_EQ (d.p.numContours, 0);
}

TEST (GpcClipperTest, AddingContours)
{
    Poly p;
    p.add (square (0, 0, 1, 1), 1);
    ASSERT_EQ (p.p.numContours, 1);
    EXPECT_EQ (p.p.hole[0], 1);
    // An empty contour is accepted and still takes a slot, so numContours counts contours without
    // vertices too. The contour added earlier must keep its four vertices when the second one
    // arrives.
    GpcVertexList none;
    ASSERT_TRUE (gpcAddContour (p.p, none, 0));
    ASSERT_EQ (p.p.numContours, 2);
    EXPECT_EQ (p.p.contour[1].numVertices, 0);
    EXPECT_EQ (p.p.contour[1].vertex, nullptr);
    EXPECT_EQ (p.p.contour[0].numVertices, 4);
}

TEST (GpcClipperTest, RunningOutOfMemoryFailsTheClipAndKeepsTheInputs)
{
    // Every allocation of a clip in turn fails: the clip reports it, the
    // result is empty, the inputs keep their counts, and nothing leaks (the
    // sanitizer build checks that).
    testing::internal::CaptureStderr();
    // The argument k moves the failing allocation one further on each round, until a clip gets
    // through without meeting it. The loop body uses EXPECT and not ASSERT, since an early return
    // would leave stderr captured for the tests that follow.
    int failures = 0;
    for (int k = 0; k < 200; ++k)
    {
        Poly subject, clip, result;
        subject.add (square (0, 0, 10, 10)).add (square (20, 0, 30, 10));
        clip.add (square (4, 4, 6, 6)).add (square (40, 40, 50, 50));
        // Armed only after the inputs are built and disarmed straight after the clip, so that the
        // failure lands in the clip and not in gpcAddContour.
        gpcFailAllocationAfter (k);
        const bool ok = gpcPolygonClip (gpcDifference, subject.p, clip.p, result.p);
        gpcFailAllocationAfter (-1);
        if (ok)
        {
            // Two 10 x 10 squares make 200, the inner 2 x 2 square takes away 4, and the far
            // square at (40,40) touches nothing, which leaves 196.
            EXPECT_DOUBLE_EQ (polygonArea (result.p), 196.0);
            break;
        }
        ++failures;
        EXPECT_EQ (result.p.numContours, 0);
        EXPECT_EQ (result.p.contour, nullptr);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (subject.p.contour[c].numVertices, 4);
            EXPECT_EQ (clip.p.contour[c].numVertices, 4);
        }

        // When the result is the subject, the subject stays as it was.
        Poly same, other;
        same.add (square (0, 0, 2, 2));
        other.add (square (1, 1, 3, 3));
        // This clip has smaller inputs and may succeed at a k where the first one still fails, so
        // its outcome is looked at only when it fails. An untouched subject still has area 4,
        // whereas the union would have 7.
        gpcFailAllocationAfter (k);
        const bool sameOk = gpcPolygonClip (gpcUnion, same.p, other.p, same.p);
        gpcFailAllocationAfter (-1);
        if (! sameOk)
        {
            EXPECT_DOUBLE_EQ (polygonArea (same.p), 4.0);
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Guards against a failure switch without effect: the first round would then succeed and the
    // loop would end having tested nothing.
    EXPECT_GT (failures, 5);
    EXPECT_NE (err.find ("gpc malloc failure: edge table creation\n"), std::string::npos);
    EXPECT_NE (err.find ("gpc malloc failure: vertex creation\n"), std::string::npos);

    // Adding a contour that cannot be had leaves the polygon as it was.
    testing::internal::CaptureStderr();
    Poly p;
    p.add (square (0, 0, 1, 1));
    std::vector<GpcVertex> v { { 0, 0 }, { 1, 0 }, { 1, 1 } };
    // With 0 the very next allocation fails. The vector is filled beforehand, and the comparison
    // below is exact, so one message and nothing else may be printed.
    gpcFailAllocationAfter (0);
    EXPECT_FALSE (gpcAddContour (p.p, { 3, v.data() }, 0));
    gpcFailAllocationAfter (-1);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "gpc malloc failure: contour hole addition\n");
    EXPECT_EQ (p.p.numContours, 1);
}

TEST (GpcClipperTest, DegenerateInputIsClippedWithoutFault)
{
    // Random polygons on a grid of 6 x 6 values: vertices and edges meet
    // and coincide everywhere, where contours could be named that were
    // never opened. Every clip completes and gives whole contours.
    lumetra::cliptest::OutlineRandom random (7);
    for (int t = 0; t < 300; ++t)
    {
        Points s, c;
        for (auto* side : { &s, &c })
        {
            // At most 10 corners on 36 grid points, so repeated points and edges running back over
            // themselves are common. The check below asks only for success and at least 3 vertices
            // per contour, not for a particular shape.
            const int n = 3 + (int) (random.next() % 8);
            for (int i = 0; i < n; ++i)
                side->push_back ({ (double) (random.next() % 6), (double) (random.next() % 6) });
        }
        for (int op = 0; op < 4; ++op)
        {
            Poly subject, clip, result;
            subject.add (s);
            clip.add (c);
            ASSERT_TRUE (gpcPolygonClip ((GpcOperation) op, subject.p, clip.p, result.p)) << t;
            for (int k = 0; k < result.p.numContours; ++k)
                EXPECT_GE (result.p.contour[k].numVertices, 3) << t;
        }
    }
}

TEST (GpcClipperTest, PolygonsThatAreNotWellFormedFailTheClip)
{
    struct Case
    {
        const char* name;
        double badX, badY;
    };
    const Case cases[] = { { "not a number", std::nan (""), 1.0 }, { "infinite", 1.0, HUGE_VAL },
                           { "minus infinite", -HUGE_VAL, 0.5 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        Poly subject, clip, result;
        subject.add (square (0, 0, 2, 2));
        clip.add ({ { 1, 1 }, { c.badX, c.badY }, { 3, 3 }, { 1, 3 } });
        EXPECT_FALSE (gpcPolygonClip (gpcUnion, subject.p, clip.p, result.p));
        EXPECT_EQ (result.p.numContours, 0);
        EXPECT_EQ (result.p.contour, nullptr);
        // A result that is also an input stays as it came in.
        EXPECT_FALSE (gpcPolygonClip (gpcIntersection, clip.p, subject.p, clip.p));
        ASSERT_EQ (clip.p.numContours, 1);
        EXPECT_EQ (clip.p.contour[0].numVertices, 4);
        EXPECT_EQ (subject.p.contour[0].numVertices, 4);
    }

    // A negative vertex count, a missing vertex array, an unknown operation.
    Poly good, result;
    good.add (square (0, 0, 1, 1));
    // These polygons are put together by hand on the stack and borrow the vertices of good. They
    // must not be held in a Poly, whose destructor would try to free memory they do not own.
    GpcVertexList negative { -4, good.p.contour[0].vertex };
    int hole = 0;
    GpcPolygon bad { 1, &hole, &negative };
    EXPECT_FALSE (gpcPolygonClip (gpcUnion, good.p, bad, result.p));
    // The refused polygon has to come back with its count as it was, even though that count is
    // invalid.
    EXPECT_EQ (negative.numVertices, -4);
    GpcVertexList missing { 4, nullptr };
    bad.contour = &missing;
    EXPECT_FALSE (gpcPolygonClip (gpcDifference, bad, good.p, result.p));
    EXPECT_FALSE (gpcPolygonClip ((GpcOperation) 7, good.p, good.p, result.p));
    EXPECT_EQ (result.p.numContours, 0);
}

#if LUMETRA_HAVE_CLIPPER
namespace
{
Points randomContour (std::mt19937& rng, int n, int range)
{
    // Both ends are included, so coordinates run from 0 to range. Braces evaluate their parts from
    // left to right, so x is drawn before y whatever the compiler.
    std::uniform_int_distribution<int> d (0, range);
    Points pts;
    for (int i = 0; i < n; ++i)
        pts.push_back ({ (double) d (rng), (double) d (rng) });
    return pts;
}

// A star-shaped contour around a centre, so it does not cross itself.
Points randomStar (std::mt19937& rng, int n, int range)
{
    std::uniform_real_distribution<double> r (0.2, 1.0);
    Points pts;
    const double c = range * 0.5;
    for (int i = 0; i < n; ++i)
    {
        // The angle grows steadily while the radius stays between 0.2 and 1.0 of c. For a range of
        // 1000 that is 100 to 500 around (500, 500), so the coordinates stay within 0 to 1000.
        // Rounding gives whole numbers, which survive the scaling in clipperArea exactly.
        const double a = 2.0 * M_PI * i / n;
        const double rr = r (rng) * c;
        pts.push_back ({ std::round (c + rr * std::cos (a)), std::round (c + rr * std::sin (a)) });
    }
    return pts;
}

// The Clipper library works on integers and rounds its crossings to them:
// the polygons go in scaled up so that the rounding stays far below the
// tolerance of the comparison.
constexpr double clipperScale = 1 << 20;

double clipperArea (GpcOperation op, const std::vector<Points>& s, const std::vector<Points>& c)
{
    // The cast drops any fraction left after scaling. A whole coordinate has none: 3 becomes 3 x
    // 1048576 = 3145728.
    auto toPaths = [] (const std::vector<Points>& contours)
    {
        ClipperLib::Paths paths;
        for (auto& contour : contours)
        {
            ClipperLib::Path path;
            for (auto& xy : contour)
                path.push_back (ClipperLib::IntPoint ((ClipperLib::cInt) (xy.first * clipperScale),
                                                      (ClipperLib::cInt) (xy.second * clipperScale)));
            paths.push_back (path);
        }
        return paths;
    };
    ClipperLib::Clipper clipper;
    clipper.AddPaths (toPaths (s), ClipperLib::ptSubject, true);
    clipper.AddPaths (toPaths (c), ClipperLib::ptClip, true);
    // Indexed by the GpcOperation value, so the order must follow that enum: 0 difference, 1
    // intersection, 2 exclusive or, 3 union. A changed enum would make the test compare different
    // operations.
    const ClipperLib::ClipType type[] = { ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                          ClipperLib::ctXor, ClipperLib::ctUnion };
    ClipperLib::Paths out;
    // Even-odd filling on both sides means that a region covered twice by self-crossing contours
    // counts as outside. The areas agree only if both libraries read such input in the same way.
    clipper.Execute (type[op], out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    double a = 0.0;
    for (auto& path : out)
        a += ClipperLib::Area (path); // holes come out with the opposite sign
    // Both axes were scaled, so an area has grown by the square of the scale.
    return std::fabs (a) / (clipperScale * clipperScale);
}
} // namespace

TEST (GpcClipperTest, AreasMatchTheClipperLibrary)
{
    std::mt19937 rng (12345);
    int compared = 0;
    for (int trial = 0; trial < 120; ++trial)
    {
        std::vector<Points> s, c;
        if (trial % 3 == 0)
        {
            // Stars: simple polygons.
            s.push_back (randomStar (rng, 5 + trial % 17, 1000));
            c.push_back (randomStar (rng, 4 + trial % 13, 1000));
        }
        else
        {
            // Random vertices: self-intersecting, several contours.
            s.push_back (randomContour (rng, 3 + trial % 9, 1000));
            c.push_back (randomContour (rng, 3 + trial % 7, 1000));
            if (trial % 3 == 2)
            {
                // A second contour on each side may overlap the first, which exercises even-odd
                // filling across contours as well as within one.
                s.push_back (randomContour (rng, 4, 1000));
                c.push_back (randomContour (rng, 5, 600));
            }
        }
        for (int op = 0; op < 4; ++op)
        {
            Poly subject, clip, result;
            for (auto& contour : s)
                subject.add (contour);
            for (auto& contour : c)
                clip.add (contour);
            ASSERT_TRUE (gpcPolygonClip ((GpcOperation) op, subject.p, clip.p, result.p));
            const double expected = clipperArea ((GpcOperation) op, s, c);
            // The absolute part is needed because the expected area can be 0. For an area of
            // 500000 the tolerance is 0.001 + 0.0005 = 0.0015.
            EXPECT_NEAR (polygonArea (result.p), expected, 1e-3 + 1e-9 * expected)
                << "trial " << trial << " op " << op;
            ++compared;
        }
    }
    EXPECT_EQ (compared, 480);

    // Torn outlines of hundreds of vertices, whose edges cross many times.
    for (auto& pair : lumetra::cliptest::tornOutlinePairs (6, 600, 99))
    {
        const std::vector<Points> s { toPoints (pair.first, 1.0) }, c { toPoints (pair.second, 1.0) };
        for (int op = 0; op < 4; ++op)
        {
            Poly subject, clip, result;
            subject.add (s[0]);
            clip.add (c[0]);
            ASSERT_TRUE (gpcPolygonClip ((GpcOperation) op, subject.p, clip.p, result.p));
            const double expected = clipperArea ((GpcOperation) op, s, c);
            // This tolerance is relative only, so an expected area of 0 would have to be matched
            // exactly.
            EXPECT_NEAR (polygonArea (result.p), expected, 1e-9 * expected) << "torn, op " << op;
        }
    }
}
#endif

namespace
{
// A digest of everything a clip hands back: the contour count, then per
// contour its hole flag, its vertex count and the bytes of its vertices.
struct ResultDigest
{
    // Every recorded digest depends on this start value and on the multiplier below, so changing
    // either invalidates them all. The product wraps modulo 2 to the 64th, as unsigned arithmetic
    // does.
    uint64_t value = 1469598103934665603ull;

    void add (const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < bytes; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }

    void add (const GpcPolygon& p)
    {
        // The counts go in ahead of the data they describe, so the same vertices split differently
        // over contours feed different bytes. Numbers are taken as they lie in memory, which makes
        // the digest sensitive to byte order and to the last bit of a coordinate, and lets 0.0 and
        // -0.0 differ.
        add (&p.numContours, sizeof (int));
        for (int c = 0; c < p.numContours; ++c)
        {
            add (&p.hole[c], sizeof (int));
            add (&p.contour[c].numVertices, sizeof (int));
            add (p.contour[c].vertex, sizeof (GpcVertex) * (size_t) p.contour[c].numVertices);
        }
    }
};

// A staircase of whole-unit steps: many horizontal edges, and edges that
// coincide with those of a shifted copy.
Points staircase (double x0, double y0, int steps)
{
    // With two steps from (0,0) the corners are (0,0), (1,0), (1,1), (2,1), (2,2) and (0,2): two
    // per step plus the start and the corner that closes the shape.
    Points points { { x0, y0 } };
    for (int i = 0; i < steps; ++i)
    {
        points.push_back ({ x0 + i + 1, y0 + i });
        points.push_back ({ x0 + i + 1, y0 + i + 1 });
    }
    points.push_back ({ x0, y0 + steps });
    return points;
}

// One family of inputs: the subject's and the clip's contours (with hole
// flags) of every case.
struct Contours
{
    // The two vectors run in parallel: holes[i] belongs to contours[i]. Filling them through add
    // keeps them the same length, which digestOf relies on.
    std::vector<Points> contours;
    std::vector<int> holes;

    void add (Points p, int hole = 0)
    {
        contours.push_back (std::move (p));
        holes.push_back (hole);
    }
};

struct Family
{
    const char* name;
    std::vector<std::pair<Contours, Contours>> cases;
};

std::vector<Family> recordedFamilies()
{
    using namespace lumetra::cliptest;
    // The order of the families must match the recorded table. Within a family the order of the
    // random draws matters too, since an extra or moved draw changes the inputs after it and with
    // them the digest.
    std::vector<Family> families;

    {
        Family f { "torn outlines", {} };
        for (auto& pair : tornOutlinePairs (12, 600, 2024))
        {
            Contours s, c;
            s.add (toPoints (pair.first, 1.0));
            c.add (toPoints (pair.second, 1.0));
            f.cases.emplace_back (std::move (s), std::move (c));
        }
        families.push_back (std::move (f));
    }
    {
        // Off the integer grid, so crossings fall anywhere.
        Family f { "torn outlines, fractional", {} };
        for (auto& pair : tornOutlinePairs (6, 300, 77))
        {
            Contours s, c;
            s.add (toPoints (pair.first, 1.0 / 7.0));
            c.add (toPoints (pair.second, 1.0 / 7.0));
            f.cases.emplace_back (std::move (s), std::move (c));
        }
        families.push_back (std::move (f));
    }
    {
        // Several contours each, with holes, some far apart.
        Family f { "torn outlines with holes", {} };
        // One generator runs through the whole loop, so each case depends on the draws of those
        // before it. The argument 60000 + i * 5000 adds a fixed change from 60000 to 75000 over
        // the four cases.
        OutlineRandom random (5);
        for (int i = 0; i < 4; ++i)
        {
            Contours s, c;
            s.add (toPoints (tornOutline (random, 400, 50000, 50000, 40000, 35000), 1.0));
            s.add (toPoints (tornOutline (random, 200, 50000, 50000, 15000, 12000), 1.0), 1);
            s.add (toPoints (tornOutline (random, 100, 150000, 50000, 10000, 9000), 1.0));
            c.add (toPoints (tornOutline (random, 300, 60000 + i * 5000, 45000, 30000, 30000), 1.0));
            c.add (toPoints (tornOutline (random, 300, 20000, 90000, 20000, 25000), 1.0));
            f.cases.emplace_back (std::move (s), std::move (c));
        }
        families.push_back (std::move (f));
    }
    {
        // Random vertices: self-crossing contours.
        Family f { "self-crossing", {} };
        OutlineRandom random (31);
        for (int i = 0; i < 40; ++i)
        {
            Contours s, c;
            for (auto* side : { &s, &c })
            {
                Points p;
                const int n = 3 + (int) (random.next() % 14);
                for (int k = 0; k < n; ++k)
                    p.push_back ({ (double) (random.next() % 1000), (double) (random.next() % 1000) });
                side->add (std::move (p));
            }
            f.cases.emplace_back (std::move (s), std::move (c));
        }
        families.push_back (std::move (f));
    }
    {
        // Shared and overlapping edges, horizontal runs.
        Family f { "coincident edges", {} };
        for (int shift = 0; shift < 4; ++shift)
        {
            Contours s, c;
            s.add (staircase (0, 0, 12));
            s.add (square (3, 3, 9, 9), 1);
            // At shift 0 both staircases are identical. At shift 1 the copy moves by (1,1), along
            // the diagonal, so its steps fall on those of the first; at 2 and 3 it moves by (2,0)
            // and (3,1).
            c.add (staircase (shift, shift % 2, 12));
            c.add (square (0, 0, 6, 6 + shift));
            f.cases.emplace_back (std::move (s), std::move (c));
        }
        families.push_back (std::move (f));
    }
    return families;
}

uint64_t digestOf (const Family& family)
{
    // One digest runs on over the cases and, within each, the four operations, so twelve torn
    // pairs fold 48 results into one number. A mismatch therefore names the family but not the
    // case.
    ResultDigest digest;
    for (auto& [s, c] : family.cases)
        for (int op = 0; op < 4; ++op)
        {
            Poly subject, clip, result;
            for (size_t i = 0; i < s.contours.size(); ++i)
                subject.add (s.contours[i], s.holes[i]);
            for (size_t i = 0; i < c.contours.size(); ++i)
                clip.add (c.contours[i], c.holes[i]);
            EXPECT_TRUE (gpcPolygonClip ((GpcOperation) op, subject.p, clip.p, result.p));
            digest.add (result.p);
        }
    return digest.value;
}
} // namespace

// The clipper's results, vertex for vertex (their order, the contours'
// order and hole flags included), are those it has always given.
TEST (GpcClipperTest, ResultsAreTheRecordedOnes)
{
    const std::pair<const char*, uint64_t> recorded[] = {
        { "torn outlines", 0xea28476381419338ull },
        { "torn outlines, fractional", 0xdb510296f311c26ull },
        { "torn outlines with holes", 0x7b0f0465be373051ull },
        { "self-crossing", 0x600033619fc8c916ull },
        { "coincident edges", 0x67abffd0d9e2ab10ull },
    };
    const auto families = recordedFamilies();
    // Fatal because the loop below uses the same index for both lists and would read past the end
    // of the table if there were more families.
    ASSERT_EQ (families.size(), std::size (recorded));
    for (size_t i = 0; i < families.size(); ++i)
    {
        EXPECT_STREQ (families[i].name, recorded[i].first);
        EXPECT_EQ (digestOf (families[i]), recorded[i].second) << families[i].name;
    }
}

namespace
{
// The same contours in the same order, with the same hole flags and the
// same vertices, bit for bit.
::testing::AssertionResult samePolygons (const GpcPolygon& a, const GpcPolygon& b)
{
    // The checks build on each other: equal contour counts keep the index valid for both polygons,
    // and equal vertex counts keep memcmp within both arrays. Comparing bytes is stricter than
    // comparing doubles, since 0.0 and -0.0 count as different.
    if (a.numContours != b.numContours)
        return ::testing::AssertionFailure() << a.numContours << " contours against " << b.numContours;
    for (int c = 0; c < a.numContours; ++c)
    {
        if (a.hole[c] != b.hole[c] || a.contour[c].numVertices != b.contour[c].numVertices)
            return ::testing::AssertionFailure() << "contour " << c << " differs in its hole flag or size";
        if (std::memcmp (a.contour[c].vertex, b.contour[c].vertex, sizeof (GpcVertex) * (size_t) a.contour[c].numVertices) != 0)
            return ::testing::AssertionFailure() << "contour " << c << " differs in its vertices";
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// Outlines in general position (the clipper as it was cannot take some
// degenerate ones): every operation gives what it gave before.
TEST (GpcClipperTest, ResultsAreThoseOfTheClipperAsItWas)
{
    using namespace lumetra::cliptest;
    OutlineRandom random (2718);
    // The ASSERTs inside return from the lambda alone, so after a failed clip the remaining
    // operations of that input are skipped but the loops below carry on with the next one.
    auto check = [] (const Contours& s, const Contours& c, const char* what)
    {
        for (int op = 0; op < 4; ++op)
        {
            Poly subject, clip, result, before;
            for (size_t i = 0; i < s.contours.size(); ++i)
                subject.add (s.contours[i], s.holes[i]);
            for (size_t i = 0; i < c.contours.size(); ++i)
                clip.add (c.contours[i], c.holes[i]);
            ASSERT_TRUE (gpcPolygonClip ((GpcOperation) op, subject.p, clip.p, result.p));
            ASSERT_TRUE (lumetra::reference::gpcPolygonClipAsBefore ((GpcOperation) op, subject.p, clip.p, before.p));
            EXPECT_TRUE (samePolygons (result.p, before.p)) << what << ", operation " << op;
        }
    };

    for (int i = 0; i < 8; ++i)
    {
        // Torn outlines of up to 700 vertices, some with a hole, on and off
        // the integer grid.
        const double scale = i % 2 == 0 ? 1.0 : 1.0 / 3.0;
        const int n = 50 + (int) (random.next() % 650);
        Contours s, c;
        // C++ leaves open in which order the uniform draws among the arguments run, so the
        // outlines can differ between compilers. That does no harm here, where both clips get the
        // same input, but it would in recordedFamilies, whose digests are fixed.
        s.add (toPoints (tornOutline (random, n, 50000, 50000, random.uniform (20000, 40000), random.uniform (20000, 40000)), scale));
        if (i % 3 == 0)
            s.add (toPoints (tornOutline (random, n / 3 + 3, 50000, 50000, 8000, 9000), scale), 1);
        // The clip's vertex count falls as the subject's rises: n = 50 asks for 675 and n = 600
        // for 400.
        c.add (toPoints (tornOutline (random, 700 - n / 2, random.uniform (30000, 70000), random.uniform (30000, 70000),
                                      random.uniform (15000, 40000), random.uniform (15000, 40000)), scale));
        check (s, c, "torn outlines");
    }
    for (int i = 0; i < 30; ++i)
    {
        // Self-crossing contours of random vertices over a wide range.
        Contours s, c;
        for (auto* side : { &s, &c })
            for (int k = 0; k < 1 + i % 2; ++k)
            {
                Points p;
                const int n = 3 + (int) (random.next() % 25);
                for (int v = 0; v < n; ++v)
                    p.push_back ({ (double) (random.next() % 100000), (double) (random.next() % 100000) });
                // The index k doubles as the hole flag: the first contour is an outer one, and the
                // second, present when i is odd, is marked as a hole.
                side->add (std::move (p), k);
            }
        check (s, c, "self-crossing");
    }
}
