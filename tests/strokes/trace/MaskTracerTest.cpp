/*
 * Checks the tracing of byte masks into Bezier curves, and the smoothing that traces a mask and
 * fills the curves into another one. Masks are drawn in code as discs, rings, squares or random
 * blobs, then traced with a size limit and a low and high ink value, where -1 for both selects a
 * plain threshold. Curves come in an open form, held by pointer, and a closed form, held by value.
 * Both are checked against the known shape, and the closed form also against a reference tracer.
 */
#include "strokes/trace/SxMaskTracer.h"

#include "core/images/SxImageAlphaByte.h"
#include "tests/reference/strokes/ReferenceStrokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// A mask with a disc (and, for an inner radius above 0, a hole) of the value.
SxImageAlphaByte ringMask (int w, int h, float cx, float cy, float outer, float inner, uint8_t value = 255)
{
    // Pixels outside the ring are not written below, so the mask relies on a new image starting at
    // zero.
    SxImageAlphaByte m (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Distances are taken from pixel centres, hence the 0.5. An inner radius of 0 leaves
            // out no pixel, which makes a full disc.
            const float d = std::hypot ((float) x + 0.5f - cx, (float) y + 0.5f - cy);
            if (d <= outer && d >= inner)
                m.data[y * w + x] = value;
        }
    return m;
}

// Frees the curves that traceMaskToCurves hands over as raw pointers, also when a failed ASSERT
// leaves the test early. It must not be copied, since both copies would delete the same curves.
struct OwnedCurves
{
    std::vector<SxBezierCurve*> list;
    ~OwnedCurves()
    {
        for (auto* c : list)
            delete c;
    }
};

// Counts outlines and holes alike, as each is a closed curve of its own.
int countPaths (const SxImageAlphaByte& mask, int turdSize, int low, int high)
{
    std::vector<SxBezierCurve> curves;
    traceMaskToClosedCurves (curves, mask, turdSize, low, high);
    return (int) curves.size();
}

TEST (MaskTracer, InkSelection)
{
    struct Case { uint8_t value; int low, high; int paths; };
    // The plain threshold lies between 75 and 76. A range includes both its ends: 10 and 20 are
    // ink for 10..20, while 9 and 21 are not.
    const Case cases[] = {
        { 75, -1, -1, 0 }, { 76, -1, -1, 1 }, { 255, -1, -1, 1 },
        { 9, 10, 20, 0 }, { 10, 10, 20, 1 }, { 20, 10, 20, 1 }, { 21, 10, 20, 0 },
    };

    for (const auto& c : cases)
    {
        // The 20 x 20 square is far above the size limit of 2 and clear of the border, so the ink
        // value alone decides the count.
        SxImageAlphaByte mask (30, 30);
        for (int y = 5; y < 25; ++y)
            std::memset (mask.data + y * 30 + 5, c.value, 20);
        EXPECT_EQ (countPaths (mask, 2, c.low, c.high), c.paths) << (int) c.value << " in " << c.low << ".." << c.high;
    }
}

TEST (MaskTracer, DiscGivesOneOutlineInMaskCoordinates)
{
    // Off-centre vertically, so a flipped trace would show.
    const auto mask = ringMask (60, 40, 30, 12, 9, 0);

    OwnedCurves open;
    traceMaskToCurves (open.list, mask, 2, -1, -1);
    ASSERT_EQ (open.list.size(), 1u);
    const SxBezierCurve& outline = *open.list[0];
    EXPECT_FALSE (outline.Closed);
    EXPECT_TRUE (outline.PositivePath);
    ASSERT_GE (outline.points.size(), 3u);
    // The open form is not marked as closed; it returns to its start by repeating the first anchor
    // at the end.
    EXPECT_EQ (outline.points.front().mAnchor, outline.points.back().mAnchor);

    std::vector<SxBezierCurve> closed;
    traceMaskToClosedCurves (closed, mask, 2, -1, -1);
    ASSERT_EQ (closed.size(), 1u);
    EXPECT_TRUE (closed[0].Closed);
    EXPECT_TRUE (closed[0].PositivePath);
    EXPECT_GE (closed[0].points.size(), 3u);
    // One anchor per traced segment: fewer than the open form's anchors,
    // which add the start point (and two per corner).
    EXPECT_LT (closed[0].points.size(), outline.points.size());

    for (const auto& p : closed[0].points)
    {
        // A flipped trace would centre the disc on y = 40 - 12 = 28, 16 pixels away and far
        // outside the tolerance of 1.
        const float d = std::hypot (p.mAnchor.x - 30.0f, p.mAnchor.y - 12.0f);
        EXPECT_NEAR (d, 9.0f, 1.0f) << p.mAnchor.x << ", " << p.mAnchor.y;
    }

    SxPointList samples;
    // Samples also follow the curve between anchors, so wrong handles show even where the anchors
    // are right.
    closed[0].sampleInto (samples, 10.0f);
    for (const auto& p : samples)
        EXPECT_NEAR (std::hypot (p.x - 30.0f, p.y - 12.0f), 9.0f, 1.0f);
}

TEST (MaskTracer, RingGivesAnOutlineAndAHole)
{
    const auto mask = ringMask (50, 50, 25, 25, 20, 10);

    OwnedCurves open;
    traceMaskToCurves (open.list, mask, 2, -1, -1);
    ASSERT_EQ (open.list.size(), 2u);
    // The outline comes before its hole, and the sign of the path tells them apart.
    EXPECT_TRUE (open.list[0]->PositivePath);
    EXPECT_FALSE (open.list[1]->PositivePath);

    std::vector<SxBezierCurve> closed;
    traceMaskToClosedCurves (closed, mask, 2, -1, -1);
    ASSERT_EQ (closed.size(), 2u);
    EXPECT_TRUE (closed[0].PositivePath);
    EXPECT_FALSE (closed[1].PositivePath);   // each path keeps its own sign
}

TEST (MaskTracer, SmoothingARingKeepsItsHole)
{
    const auto mask = ringMask (50, 50, 25, 25, 20, 10);
    SxImageAlphaByte smoothed (50, 50);
    smoothByTracing (mask, smoothed, 2, -1, -1, 0.5f);

    auto at = [&] (int x, int y) { return smoothed.data[y * 50 + x]; };
    EXPECT_EQ (at (25, 25), 0);     // the hole
    // This pixel's centre is about 14.5 from the middle of the ring, well inside the band from 10
    // to 20.
    EXPECT_EQ (at (25, 10), 255);   // the band
    EXPECT_EQ (at (2, 2), 0);       // outside

    // Without relaxing, the refilled outlines match the ring but along its
    // edges.
    SxImageAlphaByte refilled (50, 50);
    smoothByTracing (mask, refilled, 2, -1, -1, 0.0f);
    int differing = 0;
    for (int i = 0; i < 2500; ++i)
        differing += (refilled.data[i] != 0) != (mask.data[i] != 0);
    // The two edges are together about 2 * pi * (20 + 10) = 188 pixels long, so the limit allows
    // less than one changed pixel for each pixel of edge.
    EXPECT_LT (differing, 150);
    EXPECT_EQ (refilled.data[25 * 50 + 25], 0);

    // Filling goes over what the destination holds.
    SxImageAlphaByte full (50, 50);
    std::memset (full.data, 7, 2500);
    smoothByTracing (mask, full, 2, -1, -1, 0.5f);
    // Outside the outline the old 7 stays, but the hole is written as 0. The destination must
    // therefore be cleared beforehand if nothing old is to remain.
    EXPECT_EQ (full.data[2 * 50 + 2], 7);
    EXPECT_EQ (full.data[25 * 50 + 25], 0);
}

TEST (MaskTracer, RangeSmoothingTreatsTheBorderAsBackground)
{
    // Ink everywhere: with a range the outer frame is background, so one
    // outline is traced just inside it; without, the whole mask.
    SxImageAlphaByte mask (20, 20);
    // 15 lies inside the range 10..20 used below; under the plain threshold it would not be ink at
    // all.
    std::memset (mask.data, 15, 400);
    SxImageAlphaByte ranged (20, 20);
    smoothByTracing (mask, ranged, 2, 10, 20, 0.0f);
    EXPECT_EQ (ranged.data[0], 0);
    EXPECT_EQ (ranged.data[10 * 20 + 10], 255);
}

TEST (MaskTracer, SpecksBelowTheSizeLimitVanish)
{
    auto mask = ringMask (60, 60, 40, 40, 10, 0);
    for (int y = 5; y < 7; ++y)
        for (int x = 5; x < 7; ++x)
            mask.data[y * 60 + x] = 255;   // a 2 x 2 speck

    // The speck has 4 pixels, so a limit of 10 drops it and a limit of 2 keeps it; the disc with
    // its roughly 314 pixels stays in both.
    EXPECT_EQ (countPaths (mask, 10, -1, -1), 1);
    EXPECT_EQ (countPaths (mask, 2, -1, -1), 2);

    SxImageAlphaByte blank (40, 40);
    std::vector<SxBezierCurve> none;
    traceMaskToClosedCurves (none, blank, 2, -1, -1);
    EXPECT_TRUE (none.empty());
    SxImageAlphaByte untouched (40, 40);
    std::memset (untouched.data, 9, 1600);
    // With nothing to trace nothing is filled, and the destination keeps its 9s; it is not
    // cleared.
    smoothByTracing (blank, untouched, 2, -1, -1, 0.5f);
    EXPECT_EQ (untouched.data[800], 9);

    // An image without a size yields no curves, just like a blank one.
    SxImageAlphaByte empty;
    traceMaskToClosedCurves (none, empty, 2, -1, -1);
    EXPECT_TRUE (none.empty());
}

TEST (MaskTracer, FailuresReportOnStandardErrorAndProduceNothing)
{
    const auto mask = ringMask (30, 30, 15, 15, 8, 0);
    struct Case { int step; const char* text; };
    const Case cases[] = {
        { 1, "Error allocating parameters: " },
        { 2, "Error tracing bitmap: " },
    };

    for (const auto& c : cases)
    {
        // The failure stays switched on for all three calls below, until it is set back to 0. Left
        // on, it would break later traces in the same run.
        setMaskTracerFailureForTesting (c.step);
        // One curve is already in the list, so the size check at the end shows that a failed trace
        // neither clears the list nor adds to it.
        std::vector<SxBezierCurve> closed (1);
        OwnedCurves open;
        SxImageAlphaByte destination (30, 30);

        ::testing::internal::CaptureStderr();
        traceMaskToClosedCurves (closed, mask, 2, -1, -1);
        traceMaskToCurves (open.list, mask, 2, -1, -1);
        smoothByTracing (mask, destination, 2, -1, -1, 0.5f);
        const std::string err = ::testing::internal::GetCapturedStderr();
        setMaskTracerFailureForTesting (0);

        // Each of the three calls reports once, with the failed step followed by the system's text
        // for ENOMEM.
        const std::string line = std::string (c.text) + std::strerror (ENOMEM) + "\n";
        EXPECT_EQ (err, line + line + line);
        EXPECT_EQ (closed.size(), 1u);
        EXPECT_TRUE (open.list.empty());
        // This is the middle of the disc, which a successful smoothing would have filled.
        EXPECT_EQ (destination.data[15 * 30 + 15], 0);
    }
}
} // namespace

// Masks of random sizes and blobs, every kind of ink selection (the plain
// threshold, ranges, ranges reaching past the byte values, an empty one):
// the closed curves are those of the tracer as it was, bit for bit.
TEST (MaskTracer, ClosedCurvesAreThoseOfTheTracerAsItWas)
{
    uint32_t random = 5;
    // A fixed start and unsigned wrap-around give the same masks on every run. The shift drops the
    // lowest bits, which repeat after short periods. Adding, removing or reordering calls changes
    // all the masks that follow.
    auto next = [&] { random = random * 1664525u + 1013904223u; return random >> 8; };
    // The pair 100, 100 admits a single value, and 200, 100 admits none because its low end is
    // above its high end.
    const int ranges[][2] = { { -1, -1 }, { -1, 7 }, { 10, 200 }, { 100, 100 }, { -5, 80 }, { 150, 400 }, { 200, 100 }, { 0, 255 } };
    for (int t = 0; t < 12; ++t)
    {
        const int w = 1 + (int) (next() % 300), h = 1 + (int) (next() % 200);
        SxImageAlphaByte mask (w, h);
        for (int i = 0; i < 40; ++i)
        {
            const int cx = (int) (next() % (unsigned) w), cy = (int) (next() % (unsigned) h), r = 1 + (int) (next() % 30);
            // Later blobs overwrite earlier ones and the value may be 0, so blobs can also cut
            // into ink drawn before.
            const uint8_t v = (uint8_t) (next() % 256);
            for (int y = std::max (0, cy - r); y < std::min (h, cy + r); ++y)
                for (int x = std::max (0, cx - r); x < std::min (w, cx + r); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                        mask.data[(size_t) y * (size_t) w + (size_t) x] = v;
        }
        for (auto& range : ranges)
        {
            std::vector<SxBezierCurve> curves, before;
            traceMaskToClosedCurves (curves, mask, 2, range[0], range[1]);
            lumetra::reference::traceMaskToClosedCurvesAsBefore (before, mask, 2, range[0], range[1]);
            // This has to stop the test on a mismatch, because the loop below indexes both lists
            // with the same number.
            ASSERT_EQ (curves.size(), before.size()) << t << " " << range[0] << ".." << range[1];
            for (size_t c = 0; c < curves.size(); ++c)
            {
                ASSERT_EQ (curves[c].points.size(), before[c].points.size());
                // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as
                // different. The equal point counts asserted above keep the read inside both
                // arrays.
                EXPECT_EQ (std::memcmp (curves[c].points.data(), before[c].points.data(),
                                        curves[c].points.size() * sizeof (SxBezierPoint)), 0);
                EXPECT_EQ (curves[c].PositivePath, before[c].PositivePath);
                EXPECT_EQ (curves[c].Closed, before[c].Closed);
            }
        }
    }
}
