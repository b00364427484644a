/*
 * Checks how a cubic segment is evaluated and what SxBezierCurve does with its anchors: cutting
 * into segments, sampling, measuring, editing, splitting and storing, all against results worked
 * out by hand. The helpers at the top build curves from literal anchors, so the tests share no
 * state and can run in any order. The storing tests go through two property sets: a child set
 * holds the curve's numbered keys, its XML text becomes one value of a parent set, and loading
 * reads that value back. A load that fails must return false and leave the curve as it was.
 */
#include "strokes/curves/SxBezierCurve.h"

#include "core/properties/SxPropertySet.h"
#include "tests/strokes/StrokesTestSupport.h"
#include "tests/support/OutsideBytesCases.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using strokestest::ownKeyCount;

namespace
{
// An anchor with both handles on it. Between two such anchors the segment is straight but not
// evenly paced: with p1 on p0 and p2 on p3 the share covered is 3 t^2 - 2 t^3, so at t = 0.25 only
// 0.156 of the way is done. A test that needs even steps takes straightLine instead.
SxBezierPoint corner (float x, float y)
{
    return { { x, y }, { x, y }, { x, y } };
}

// Anchor literals are written in the order mAnchor, mHandle1 (incoming), mHandle2 (outgoing). Only
// the points and Closed are set here; a test that wants a hole sets PositivePath itself.
SxBezierCurve curveOf (std::initializer_list<SxBezierPoint> anchors, bool closed = false)
{
    SxBezierCurve c;
    c.points = anchors;
    c.Closed = closed;
    return c;
}

// A straight line from (0, 0) to (length, 0) traversed at even speed.
SxBezierCurve straightLine (float length)
{
    // Control points a third of the length apart cancel the quadratic and cubic terms and leave x
    // = length * t, so equal steps of t cover equal distances: for length 100, t = 0.25 lies at x
    // = 25.
    return curveOf ({ { { 0, 0 }, { 0, 0 }, { length / 3.0f, 0 } },
                      { { length, 0 }, { length * 2.0f / 3.0f, 0 }, { length, 0 } } });
}

TEST (CubicSegment, Evaluation)
{
    const SxCubicSegment s ({ 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 });
    EXPECT_EQ (s.pointAt (0.0), SxFloatPoint (0, 0));
    EXPECT_EQ (s.pointAt (1.0), SxFloatPoint (1, 0));
    // y is 3 * 0.5 * 0.5 = 0.75 and x is half way by symmetry; both are exact in binary, so plain
    // equality can be asked for.
    EXPECT_EQ (s.pointAt (0.5), SxFloatPoint (0.5f, 0.75f));
    const SxFloatPoint q = s.pointAt (0.25);
    EXPECT_FLOAT_EQ (q.x, 0.15625f);   // 3 t^2 - 2 t^3 at 0.25
    EXPECT_FLOAT_EQ (q.y, 0.5625f);    // 3 t (1 - t)
}

// n anchors make n - 1 segments when open and n when closed; the extra one runs from the last
// anchor back to the first, here from (10, 10) to (0, 0).
TEST (BezierCurve, SegmentsOfOpenClosedAndSingleAnchorCurves)
{
    const auto open = curveOf ({ corner (0, 0), corner (10, 0), corner (10, 10) });
    auto closed = open;
    closed.Closed = true;

    EXPECT_EQ (open.getNumSegments(), 2);
    EXPECT_EQ (closed.getNumSegments(), 3);
    EXPECT_EQ (closed.getSegment (2).p0, SxFloatPoint (10, 10));
    EXPECT_EQ (closed.getSegment (2).p3, SxFloatPoint (0, 0));

    // A lone anchor still yields a segment: it leaves toward the outgoing handle (9, 5) and ends
    // where it began. The incoming handle sits at (0, 0), away from the anchor, so that using it
    // for p2 would show.
    SxBezierCurve single = curveOf ({ { { 5, 5 }, { 0, 0 }, { 9, 5 } } });
    const auto s = single.getSegment (0);
    EXPECT_EQ (s.p1, SxFloatPoint (9, 5));
    EXPECT_EQ (s.p2, SxFloatPoint (5, 5));
    EXPECT_EQ (s.p3, SxFloatPoint (5, 5));
    EXPECT_EQ (SxBezierCurve().getNumSegments(), 0);
}

// The density counts steps per segment, and a segment emits both of its ends, so the size is
// segments * (density + 1): 2 * 5 = 10 open, 3 * 5 = 15 closed, 1 * 11 for the lone anchor. A
// density that is zero, negative or NaN must give an empty list.
TEST (BezierCurve, SampleCounts)
{
    struct Case { const char* name; SxBezierCurve curve; float samples; int plain; int smooth; };
    const auto three = curveOf ({ corner (0, 0), corner (10, 0), corner (10, 10) });
    const Case cases[] = {
        { "open, three anchors", three, 4.0f, 10, 10 },
        { "closed, three anchors", curveOf ({ corner (0, 0), corner (10, 0), corner (10, 10) }, true), 4.0f, 15, 15 },
        { "one anchor", curveOf ({ { { 5, 5 }, { 5, 5 }, { 9, 5 } } }), 10.0f, 11, 11 },
        { "empty", SxBezierCurve(), 4.0f, 0, 0 },
        { "no samples asked", three, 0.0f, 0, 0 },
        { "negative density", three, -3.0f, 0, 0 },
        { "density not a number", three, std::nanf (""), 0, 0 },
    };

    for (const auto& c : cases)
    {
        SxPointList plain, smooth;
        c.curve.sampleInto (plain, c.samples);
        c.curve.sampleSmoothInto (smooth, c.samples);
        EXPECT_EQ (plain.size(), c.plain) << c.name;
        EXPECT_EQ (smooth.size(), c.smooth) << c.name;
    }
}

TEST (BezierCurve, PlainSamplesRunThroughTheAnchorsAndDoubleTheJoins)
{
    const auto open = curveOf ({ corner (0, 0), corner (10, 0), corner (10, 10) });
    SxPointList out;
    open.sampleInto (out, 4.0f);
    ASSERT_EQ (out.size(), 10);
    // Indices 0 to 4 belong to the first segment and 5 to 9 to the second, so the shared anchor
    // appears at 4 and again at 5. Code that walks the samples meets a step of length zero there.
    EXPECT_EQ (out[0], SxFloatPoint (0, 0));
    EXPECT_EQ (out[4], SxFloatPoint (10, 0));
    EXPECT_EQ (out[5], SxFloatPoint (10, 0));
    EXPECT_EQ (out[9], SxFloatPoint (10, 10));

    // One anchor: out toward its outgoing handle and back.
    const auto single = curveOf ({ { { 5, 5 }, { 5, 5 }, { 9, 5 } } });
    SxPointList loop;
    single.sampleInto (loop, 10.0f);
    ASSERT_EQ (loop.size(), 11);
    EXPECT_EQ (loop[0], SxFloatPoint (5, 5));
    // At t = 0.3 the outgoing handle contributes 4 * 3 * 0.3 * 0.49 = 1.76, so x is about 6.76;
    // the bound only asks that the loop really leaves the anchor.
    EXPECT_GT (loop[3].x, 5.5f);
    EXPECT_NEAR (loop[10].x, 5.0f, 1e-4f);
}

// Smooth sampling keeps the layout of plain sampling, five points a segment with the join doubled,
// so an anchor has the same index in both lists.
TEST (BezierCurve, SmoothSamplesPassThroughTheAnchorsIgnoringHandles)
{
    auto curve = curveOf ({ corner (0, 0), corner (10, 0), corner (20, 10) });
    curve.points[1].mHandle2 = { 500, 500 };
    SxPointList out;
    curve.sampleSmoothInto (out, 4.0f);
    ASSERT_EQ (out.size(), 10);
    EXPECT_EQ (out[0], SxFloatPoint (0, 0));
    EXPECT_EQ (out[4], SxFloatPoint (10, 0));
    EXPECT_EQ (out[5], SxFloatPoint (10, 0));
    EXPECT_EQ (out[9], SxFloatPoint (20, 10));
}

TEST (BezierCurve, PiecesEndWhereTheRunningLengthPassesAndDropTheTail)
{
    std::vector<SxPointList> pieces;
    // A hundred steps over 100 units land 1 apart. A piece can end only on a sample, the first
    // whose running length exceeds 20.5, hence 21 and not 20.5.
    straightLine (100.0f).sampleInPieces (pieces, 20.5f, 100.0f);

    // Samples 1 apart: pieces end at samples 21, 42, 63 and 84; 85..100 is
    // shorter than a piece and dropped.
    ASSERT_EQ (pieces.size(), 4u);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // A piece holds both its end samples: 21 steps need 22 points.
        EXPECT_EQ (pieces[i].size(), 22);
        EXPECT_NEAR (pieces[i][0].x, 21.0f * (float) i, 1e-3f);
        EXPECT_NEAR (pieces[i][21].x, 21.0f * (float) (i + 1), 1e-3f);
        EXPECT_EQ (pieces[i].referenceSize, SxFloatPoint (0, 0));
    }
    // The sample that ends one piece also starts the next, so pieces drawn one after another leave
    // no gap.
    EXPECT_EQ (pieces[1][0], pieces[0][21]);

    std::vector<SxPointList> none;
    // A lone corner has samples but no length, so its running length can't pass 1 and no piece is
    // completed.
    curveOf ({ corner (1, 1) }).sampleInPieces (none, 1.0f, 10.0f);
    SxBezierCurve().sampleInPieces (none, 1.0f, 10.0f);
    EXPECT_TRUE (none.empty());
}

TEST (BezierCurve, CentreLengthAndMoves)
{
    auto curve = curveOf ({ { { 0, 0 }, { -100, -100 }, { 5, 8 } }, { { 10, 0 }, { 5, -4 }, { 100, 100 } } });
    // The centre is that of a bounding box, not a mean of points: y spans -4 to 8 over the anchors
    // and inner handles, which gives 2, where their mean would be 1.
    EXPECT_EQ (curve.getCentre(), SxFloatPoint (5, 2));   // outer handles left out
    EXPECT_EQ (SxBezierCurve().getCentre(), SxFloatPoint (0, 0));

    const auto square = curveOf ({ corner (0, 0), corner (10, 0), corner (10, 10), corner (0, 10) }, true);
    // Three sides of 10 make exactly 30, and a curve as long as the limit still passes.
    EXPECT_TRUE (square.isNoLongerThan (30.0f));           // the closing side is not counted
    EXPECT_FALSE (square.isNoLongerThan (29.9f));
    EXPECT_TRUE (curveOf ({ corner (3, 3) }).isNoLongerThan (0.0f));

    curve.translate ({ 1, 2 });
    EXPECT_EQ (curve.points[0].mHandle1, SxFloatPoint (-99, -98));
    EXPECT_EQ (curve.points[1].mAnchor, SxFloatPoint (11, 2));

    auto turned = curveOf ({ corner (10, 0) });
    // A quarter turn takes +x to +y and the scale doubles the distance from the pivot, so (10, 0)
    // goes to (0, 20). The handles must follow the anchor. The tolerance is needed because the
    // cosine of a rounded pi / 2 is not exactly 0.
    turned.rotateAndScale (3.14159265358979 / 2.0, { 0, 0 }, 2.0f);
    EXPECT_NEAR (turned.points[0].mAnchor.x, 0.0f, 1e-5f);
    EXPECT_NEAR (turned.points[0].mHandle2.y, 20.0f, 1e-5f);
}

TEST (BezierCurve, SmoothHandlesAndRelaxAnchors)
{
    const auto original = curveOf ({ { { 0, 0 }, { 1, 1 }, { 2, 2 } }, { { 10, 0 }, { 3, 3 }, { 4, 4 } },
                                     { { 10, 10 }, { 5, 5 }, { 6, 6 } } });
    auto unchanged = original;
    unchanged.smoothHandles (0.0f);
    EXPECT_EQ (unchanged.points, original.points);

    auto tangent = original;
    tangent.smoothHandles (1.0f);
    // The tangent at the middle anchor runs parallel to the line between its neighbours, (0, 0) to
    // (10, 10). The new handles are 5 long, here half the 10 units to either neighbour, so each
    // coordinate moves by 5 / sqrt(2): mHandle1 against the tangent, mHandle2 along it.
    const float r = 5.0f / std::sqrt (2.0f);
    EXPECT_NEAR (tangent.points[1].mHandle1.x, 10.0f - r, 1e-4f);
    EXPECT_NEAR (tangent.points[1].mHandle1.y, -r, 1e-4f);
    EXPECT_NEAR (tangent.points[1].mHandle2.x, 10.0f + r, 1e-4f);
    EXPECT_NEAR (tangent.points[1].mHandle2.y, r, 1e-4f);
    EXPECT_EQ (tangent.points[0], original.points[0]);     // end anchors keep theirs
    EXPECT_EQ (tangent.points[2], original.points[2]);

    // Neighbours on one spot: no tangent, no NaN.
    auto folded = curveOf ({ corner (0, 0), corner (5, 5), corner (0, 0) });
    // The line between the neighbours has length 0 here, and dividing by it to get a direction
    // would spread NaN into both handles.
    folded.smoothHandles (1.0f);
    EXPECT_EQ (folded.points[1].mHandle1, SxFloatPoint (5, 5));

    // Each anchor moves toward the midpoint of its already moved predecessor.
    auto relaxed = curveOf ({ corner (0, 0), corner (10, 10), corner (20, 0), corner (30, 10) });
    // Anchor 1 goes to the midpoint of (0, 0) and (20, 0), which is (10, 0). Anchor 2 then uses
    // that new place: the midpoint of (10, 0) and (30, 10) is (20, 5), whereas the old (10, 10)
    // would give (20, 10). The order of the walk is thus part of the result, and the last anchor
    // stays.
    relaxed.relaxAnchors (1.0f);
    EXPECT_EQ (relaxed.points[1].mAnchor, SxFloatPoint (10, 0));
    EXPECT_EQ (relaxed.points[2].mAnchor, SxFloatPoint (20, 5));
    EXPECT_EQ (relaxed.points[3].mAnchor, SxFloatPoint (30, 10));
}

TEST (BezierCurve, SplitSimplifyAndClone)
{
    const auto line = curveOf ({ corner (0, 0), corner (10, 0), corner (20, 0), corner (30, 0), corner (40, 0) });

    // The 40 units never reach the limit, so one piece holds all five anchors plus a repeat of the
    // last. The pieces are raw pointers that the caller owns and must delete.
    auto whole = line.splitByLength (1000.0f);
    ASSERT_EQ (whole.size(), 1u);
    ASSERT_EQ (whole[0]->points.size(), 6u);
    EXPECT_EQ (whole[0]->points[5], whole[0]->points[4]);
    delete whole[0];

    // Cuts fall on anchors only: the running length first exceeds 15 at x = 20, so that anchor
    // closes the first part and also opens the second.
    auto parts = line.splitByLength (15.0f);
    ASSERT_EQ (parts.size(), 2u);
    EXPECT_EQ (parts[0]->points.size(), 3u);
    EXPECT_EQ (parts[1]->points.front().mAnchor, SxFloatPoint (20, 0));
    EXPECT_EQ (parts[1]->points.back().mAnchor, SxFloatPoint (40, 0));
    for (auto* p : parts)
        delete p;
    EXPECT_TRUE (curveOf ({ corner (1, 1) }).splitByLength (1.0f).empty());

    auto sparse = curveOf ({ corner (0, 0), corner (1, 0), corner (5, 0), corner (6, 0), corner (6.5f, 0) });
    // The anchor at 1 is closer than 3 to the start and goes, 5 is far enough and stays, 6 is too
    // close to 5 and goes. 6.5 is just as close but ends the curve.
    sparse.simplify (3.0f);
    ASSERT_EQ (sparse.points.size(), 3u);
    EXPECT_EQ (sparse.points[1].mAnchor.x, 5.0f);
    EXPECT_EQ (sparse.points[2].mAnchor.x, 6.5f);   // the last anchor always stays

    // A clone takes the points and Closed but not PositivePath: the copy of a hole is a positive
    // path. A caller that wants a hole must set the flag again.
    auto hole = curveOf ({ corner (1, 2) }, true);
    hole.PositivePath = false;
    std::unique_ptr<SxBezierCurve> copy (hole.clone());
    EXPECT_TRUE (copy->PositivePath);
    EXPECT_TRUE (copy->Closed);
    EXPECT_EQ (copy->points, hole.points);
}

TEST (BezierCurve, StoredFormRoundTripsAndCountsItsKeys)
{
    auto curve = curveOf ({ { { 1.5f, -2 }, { 3, 4 }, { 5, 6.25f } }, corner (7, 8), corner (9, 10), corner (11, 12) }, true);
    curve.PositivePath = false;

    SxPropertySet parent;
    curve.saveToPropertySet (parent, "curve");

    SxPropertySet child;
    child.restoreFromXml (*juce::parseXML (parent.getValue ("curve")));
    // Three keys belong to the curve as a whole, and each anchor adds six, two coordinates for
    // each of its three points. The number before a key's name is the anchor's index from 0, so
    // "3mAnchor.x" is the fourth anchor's 11.
    EXPECT_EQ (ownKeyCount (child), 3 + 6 * 4);
    EXPECT_EQ (child.getValue ("3mAnchor.x"), "11");
    EXPECT_EQ (child.getValue ("PointCount"), "4");

    SxBezierCurve loaded;
    ASSERT_TRUE (loaded.loadFromPropertySet (parent, "curve"));
    EXPECT_EQ (loaded.points, curve.points);
    EXPECT_TRUE (loaded.Closed);
    EXPECT_FALSE (loaded.PositivePath);
}

// Every long number of the shared table, in each of an anchor's numbers: a
// stored number that is no finite float reads as 0.
TEST (BezierCurve, LongNumbersReadAsZero)
{
    for (const auto& c : lumetra::test::longNumberCases())
    {
        SCOPED_TRACE (c.text);
        SxPropertySet child, parent;
        child.setValue ("PointCount", "1");
        for (auto* key : { "0mAnchor.x", "0mAnchor.y", "0mHandle1.x", "0mHandle1.y", "0mHandle2.x", "0mHandle2.y" })
            child.setValue (key, c.text);
        child.storeAsXmlValue (parent, "c");

        SxBezierCurve curve;
        ASSERT_TRUE (curve.loadFromPropertySet (parent, "c"));
        ASSERT_EQ (curve.points.size(), 1u);
        // All six keys carry the same text, so one expected value serves every coordinate; the
        // second argument is the fallback of 0.
        const auto v = lumetra::test::storedFloatFor (c.value, 0.0f);
        const SxBezierPoint expected { { v, v }, { v, v }, { v, v } };
        EXPECT_EQ (curve.points[0], expected);
    }
}

// Ten thousand anchors are 60 000 numbered keys: each used to be found
// by comparing it with the keys before it (seconds here); the set's key index
// finds them at once, both ways.
TEST (BezierCurve, ALongCurveIsStoredAndLoadedInLinearTime)
{
    // Sanitizer builds run much slower, so they get 2000 anchors, which is still 12 000 coordinate
    // keys.
    const int anchors = lumetra::test::underSanitizers ? 2000 : 10000;
    SxBezierCurve curve;
    for (int i = 0; i < anchors; ++i)
        curve.points.push_back (corner ((float) i, (float) (i % 97)));

    SxPropertySet parent;
    curve.saveToPropertySet (parent, "curve");
    SxBezierCurve loaded;
    ASSERT_TRUE (loaded.loadFromPropertySet (parent, "curve"));
    EXPECT_EQ (loaded.points, curve.points);
}

TEST (BezierCurve, StoredFormDefaultsAndDamage)
{
    const auto original = curveOf ({ corner (1, 1) });
    // Writes the pairs as a child set and returns a parent that holds it under "c", so a test can
    // leave out or spoil single keys, which saving a curve would not allow.
    auto store = [] (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        SxPropertySet child, parent;
        for (auto& p : pairs)
            child.setValue (p.first, p.second);
        child.storeAsXmlValue (parent, "c");
        return parent;
    };

    // Missing numbers read as 0: no PositivePath means a hole.
    SxBezierCurve partial = original;
    ASSERT_TRUE (partial.loadFromPropertySet (store ({ { "PointCount", "1" }, { "0mAnchor.x", "4" },
                                                       { "x1", "" }, { "x2", "" }, { "x3", "" }, { "x4", "" } }), "c"));
    EXPECT_FALSE (partial.PositivePath);
    ASSERT_EQ (partial.points.size(), 1u);
    // y is 0 and not the 1 the curve had before: a load replaces the points and does not merge
    // missing keys with old values.
    EXPECT_EQ (partial.points[0].mAnchor, SxFloatPoint (4, 0));

    // Damaged sets are refused whole.
    for (auto parent : { store ({ { "PointCount", "2000000000" } }), store ({ { "PointCount", "-1" } }) })
    {
        SxBezierCurve c = original;
        EXPECT_FALSE (c.loadFromPropertySet (parent, "c"));
        EXPECT_EQ (c.points, original.points);
    }

    SxPropertySet junk;
    junk.setValue ("c", "<plist><dict>");
    // This one curve goes through all the refusals below, so a change made by any of them would
    // also show in the later comparisons.
    SxBezierCurve c = original;
    EXPECT_FALSE (c.loadFromPropertySet (junk, "c"));
    EXPECT_FALSE (c.loadFromPropertySet (junk, "absent"));
    EXPECT_EQ (c.points, original.points);

    // XML that is not a stored curve is refused with the reason.
    const std::pair<juce::String, const char*> refused[] = {
        { lumetra::test::testDataFolder().getChildFile ("damaged/stroke-long-exponent.xml").loadFileAsString(), "its document is <p>" },
        { "<a><b/></a>", "its document is <a>" },
        { "<plist><dict><key>Closed</key><string>1</string></dict></plist>", "lacks \"PointCount\"" },
        { lumetra::test::textOfFile (lumetra::test::testDataFolder().getChildFile ("damaged/stroke-markup-in-entity-name.xml")), "is not an XML document" },
    };

    for (const auto& [text, why] : refused)
    {
        SCOPED_TRACE (text);
        junk.setValue ("c", text);
        juce::String reason;
        // The third argument is optional, as the calls above show; when given, it receives the
        // cause of the refusal.
        EXPECT_FALSE (c.loadFromPropertySet (junk, "c", &reason));
        EXPECT_TRUE (reason.contains (why)) << reason;
        EXPECT_EQ (c.points, original.points);
    }

    // Numbers beyond the parser's arithmetic read as 0.
    SxBezierCurve big = original;
    // Unlike a bad PointCount, a bad coordinate does not refuse the set. 1e39 is above the largest
    // float, about 3.4e38, and is replaced by 0 on its own, while the valid 2.5 beside the -inf
    // survives.
    ASSERT_TRUE (big.loadFromPropertySet (store ({ { "PointCount", "1" }, { "0mAnchor.x", "1e6666666666" },
                                                   { "0mAnchor.y", "-1e-99999999999" }, { "0mHandle1.x", "1e39" },
                                                   { "0mHandle1.y", "nan" }, { "0mHandle2.x", "-inf" }, { "0mHandle2.y", "2.5" } }), "c"));
    ASSERT_EQ (big.points.size(), 1u);
    EXPECT_EQ (big.points[0].mAnchor, SxFloatPoint (0, 0));
    EXPECT_EQ (big.points[0].mHandle1, SxFloatPoint (0, 0));
    EXPECT_EQ (big.points[0].mHandle2, SxFloatPoint (0, 2.5f));
}
} // namespace
