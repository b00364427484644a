/*
 * Checks how line segments are picked as seeds, chained into paths and cut into coloured strokes.
 * Hand-made segments pin down the seed step, the shortest segment kept and the jitter of a chained
 * path, while drawn pictures exercise the generators that find segments by themselves. A picture
 * whose colours equal its coordinates reveals where each stroke's colour was read. Results depend
 * on a seed number, so equal arguments must give equal strokes.
 */
#include "strokes/pencil/SxSegmentStrokes.h"

#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A picture whose pixel at (x, y) has R = x, G = y: a stroke's colour tells
// where it was read.
SxImageRgbaBytes coordinatePicture (int w, int h)
{
    // Coordinates are stored in single bytes, so neither side may exceed 256 pixels or positions
    // would repeat.
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.getRow (y)[x] = SxPixel (255, (uint8_t) x, (uint8_t) y, 7);
    return picture;
}

// A drawing of dark shapes on light paper with a few lines in it.
SxImageRgbaBytes sketchPicture()
{
    // The shapes are a ring of radius 16 around (30, 26), a row at y = 44 and a column at x = 60.
    // The row and column stop short of the border, which gives them free ends.
    SxImageRgbaBytes picture (72, 56);
    picture.fill (SxPixel (255, 235, 230, 220).toWord());
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 72; ++x)
        {
            const float dx = (float) x - 30.0f, dy = (float) y - 26.0f;
            if (std::abs (std::sqrt (dx * dx + dy * dy) - 16.0f) < 1.5f || (y == 44 && x > 6 && x < 66)
                || (x == 60 && y > 4 && y < 50))
                picture.getRow (y)[x] = SxPixel (255, 30, 40, 60);
        }
    return picture;
}

// Compares the diameter as well as the line and colour, all exactly. Opacity and softness are left
// out.
bool sameSegmentStrokes (const SxStrokeList& a, const SxStrokeList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i].mLine == b[i].mLine) || a[i].mColor != b[i].mColor || a[i].mDiameter != b[i].mDiameter)
            return false;
    return true;
}

TEST (SegmentStrokes, SeedStep)
{
    struct Case { int n, density, step; };
    // The step shrinks as density grows and does not depend on the count between 60 and 1000
    // segments. The values fit about 666 / density cut to a whole number: 13 at 50, 66 at 10. It
    // stays at least 1, even for a density of 0 or below or for no segments, so that a loop using
    // it moves on.
    const Case cases[] = {
        { 60, 100, 6 }, { 60, 50, 13 }, { 1000, 100, 6 }, { 60, 10, 66 }, { 60, 1000, 1 },
        { 60, 0, 1 }, { 60, -5, 1 }, { 0, 100, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (segmentSeedStep (c.n, c.density), c.step) << c.n << " segments at density " << c.density;
}

TEST (SegmentStrokes, LoneSegmentsStartPathsAtTheSeedStep)
{
    // 60 vertical segments 20 pixels apart that chain with nothing: every
    // seed becomes a two-point stroke coloured at its end point.
    const auto picture = coordinatePicture (250, 250);
    std::vector<SxSegment> segments;
    for (int i = 0; i < 60; ++i)
    {
        // Twelve segments to a row and five rows reach x = 222 and y = 174, inside the 250 x 250
        // picture, so each end point has a colour to read.
        const float x = (float) (i % 12) * 20.0f + 2.0f, y = (float) (i / 12) * 40.0f + 2.0f;
        segments.emplace_back (SxFloatPoint (x, y), SxFloatPoint (x, y + 12.0f));
    }

    struct Case { int density; int first, step, count; };
    // Step 13 visits the segments 0, 13, 26, 39 and 52 of 60, which gives 5 strokes; step 6 gives
    // 10.
    const Case cases[] = { { 100, 0, 6, 10 }, { 50, 0, 13, 5 }, { 0, 0, 1, 60 } };
    for (const auto& c : cases)
    {
        SxStrokeList strokes;
        chainSegmentsIntoStrokes (picture, segments, strokes, c.density, 3, 4.0f);
        ASSERT_EQ ((int) strokes.size(), c.count) << "density " << c.density;
        for (int k = 0; k < c.count; ++k)
        {
            // Strokes come out in the order of their seeds, so stroke k at step 6 belongs to
            // segment 6k.
            const auto& seg = segments[(size_t) (c.first + k * c.step)];
            const auto& s = strokes[(size_t) k];
            ASSERT_EQ (s.mLine.size(), 2);
            EXPECT_EQ (s.mLine[0], seg.mPt1);
            EXPECT_EQ (s.mLine[1], seg.mPt2);
            EXPECT_EQ (s.mColor, SxPixel (255, (uint8_t) seg.mPt2.x, (uint8_t) seg.mPt2.y, 7));
            EXPECT_EQ (s.mDiameter, 4.0f);
            EXPECT_EQ (s.mOpacity, 1.0f);
            EXPECT_EQ (s.mSoftness, 1.0f);
            EXPECT_EQ (s.strokeStyle, 0);
        }
    }
}

TEST (SegmentStrokes, ShortestLoneSegmentKept)
{
    const auto picture = coordinatePicture (40, 40);
    struct Case { float length; size_t strokes; };
    // A segment shorter than 5 has its own start within reach of its tip and
    // chains with itself (in both passes), which makes a path of five pieces.
    const Case cases[] = { { 10.0f, 0 }, { 10.5f, 1 }, { 6.0f, 0 }, { 3.0f, 5 } };
    // A lone segment must be longer than 10 to be kept: 10 gives nothing and 10.5 gives one
    // stroke. At 6 it is too short to keep and too long to chain with itself.
    for (const auto& c : cases)
    {
        std::vector<SxSegment> segments { { { 5.0f, 5.0f }, { 5.0f + c.length, 5.0f } } };
        SxStrokeList strokes;
        chainSegmentsIntoStrokes (picture, segments, strokes, 100, 0, 6.0f);
        EXPECT_EQ (strokes.size(), c.strokes) << "length " << c.length;
    }
}

TEST (SegmentStrokes, ChainedSegmentsAreJitteredAndCutIntoFivePieces)
{
    // Three collinear segments, each starting where the last ended: one path.
    const auto picture = coordinatePicture (100, 100);
    std::vector<SxSegment> segments { { { 10, 50 }, { 30, 50 } }, { { 30, 50 }, { 50, 50 } }, { { 50, 50 }, { 70, 50 } } };

    SxStrokeList a, b, other;
    chainSegmentsIntoStrokes (picture, segments, a, 100, 11, 5.0f);
    chainSegmentsIntoStrokes (picture, segments, b, 100, 11, 5.0f);
    chainSegmentsIntoStrokes (picture, segments, other, 100, 12, 5.0f);

    // The three segments together make one path, which is cut into five strokes. Had they been
    // left as separate paths, the count would differ.
    ASSERT_EQ (a.size(), 5u);
    EXPECT_TRUE (sameSegmentStrokes (a, b));
    // Another seed number must move the points, which shows that the jitter really depends on it.
    EXPECT_FALSE (sameSegmentStrokes (a, other));

    // Neighbouring pieces share their boundary sample; the path runs from
    // near (10, 50) to near (70, 50), jittered by at most 2.5 a side.
    for (size_t i = 1; i < a.size(); ++i)
        EXPECT_EQ (a[i - 1].mLine[a[i - 1].mLine.size() - 1], a[i].mLine[0]);
    EXPECT_NEAR (a.front().mLine[0].x, 10.0f, 2.5f);
    EXPECT_NEAR (a.front().mLine[0].y, 50.0f, 2.5f);
    EXPECT_NEAR (a.back().mLine[a.back().mLine.size() - 1].x, 70.0f, 2.5f);
    for (const auto& s : a)
    {
        // The colour belongs to the middle sample of the piece, with its coordinates cut to whole
        // pixels, and not to the end point as for a lone segment.
        const auto& m = s.mLine[s.mLine.size() / 2];
        EXPECT_EQ (s.mColor, SxPixel (255, (uint8_t) (int) m.x, (uint8_t) (int) m.y, 7));
    }
}

TEST (SegmentStrokes, GeneratorsFindLinesRepeatably)
{
    const auto picture = sketchPicture();
    SxBrush brush (3, 1.0f, 1.0f);

    SxStrokeList a, b;
    buildSegmentStrokes (picture, a, 100, 5, 10.0f, brush);
    buildSegmentStrokes (picture, b, 100, 5, 10.0f, brush);
    // Two empty lists would also compare as equal, so the repeat check needs this one first.
    EXPECT_FALSE (a.empty());
    EXPECT_TRUE (sameSegmentStrokes (a, b));
    for (const auto& s : a)
        EXPECT_EQ (s.mDiameter, 3.0f);

    SxStrokeList e1, e2;
    buildEdgeSegmentStrokes (picture, e1, 100, 5, brush, 0.2f);
    buildEdgeSegmentStrokes (picture, e2, 100, 5, brush, 0.2f);
    EXPECT_FALSE (e1.empty());
    EXPECT_TRUE (sameSegmentStrokes (e1, e2));

    // Appends to what the list holds.
    SxStrokeList appended (2);
    buildSegmentStrokes (picture, appended, 100, 5, 10.0f, brush);
    // The arguments match those used for a, so exactly that many strokes must follow the two
    // already in the list.
    EXPECT_EQ (appended.size(), a.size() + 2);
}

TEST (SegmentStrokes, UniformPictureGivesNothing)
{
    SxImageRgbaBytes picture (48, 40);
    picture.fill (SxPixel (255, 120, 130, 140).toWord());
    SxBrush brush (3, 1.0f, 1.0f);
    SxStrokeList strokes;
    // A flat colour has no edges to trace, so both generators must leave the list empty.
    buildSegmentStrokes (picture, strokes, 100, 1, 10.0f, brush);
    buildEdgeSegmentStrokes (picture, strokes, 100, 1, brush, 0.2f);
    EXPECT_TRUE (strokes.empty());

    // A picture without pixels must be accepted by both generators and add no strokes.
    SxImageRgbaBytes empty;
    buildSegmentStrokes (empty, strokes, 100, 1, 10.0f, brush);
    buildEdgeSegmentStrokes (empty, strokes, 100, 1, brush, 0.2f);
    EXPECT_TRUE (strokes.empty());
}
} // namespace
