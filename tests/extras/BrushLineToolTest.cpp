/*
 * Drives the brush line tool with presses, drags and releases and checks what it reports: the
 * segments, the finish with its point count, and the render requests. LineClient and the recording
 * host collect these calls, while the fixture wires both to the tool. Positions are given in view
 * coordinates and arrive at the client in picture coordinates, less the canvas corner at (100,
 * 50).
 */
#include "extras/tools/SxBrushLineTool.h"
#include "tests/canvas/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct LineClient : SxBrushLineToolCallback
{
    // Keeps the new point first and the one before it second; the line's start is paired with
    // itself.
    void lineSegmentAdded (SxTool*, SxFloatPoint p, SxFloatPoint previous, SxBrush&, bool erase) override
    {
        segments.push_back ({ p, previous });
        erased = erase;
    }
    void lineFinished (SxTool*, const SxPointList& points) override { finished.push_back (points.size()); }
    bool shouldRenderLine() override { return render; }
    // A spacing of 0 stands for the default of an eighth of the stamp width, so a 40-pixel stamp
    // gives 5.
    float getDabSpacing (float stampWidth) override { return spacing > 0.0f ? spacing : stampWidth * 0.125f; }

    std::vector<std::pair<SxFloatPoint, SxFloatPoint>> segments;
    std::vector<int> finished;
    bool erased = false;
    bool render = true;
    float spacing = 0.0f;
};

struct BrushLineFixture
{
    BrushLineFixture()
    {
        tool.lineCallback = &client;
        tool.renderHost = &renders;
        tool.canvas = &canvas;
    }

    TestCanvas canvas; // zoom 1, picture corner at (100, 50)
    LineClient client;
    RecordingRenderHost renders;
    // Declared last and so destroyed first, while the client, host and canvas it points to still
    // exist.
    SxBrushLineTool tool { "line", {}, {}, {}, true };
};
} // namespace

TEST (BrushLineTool, AClickMakesOneStartPointAndFinishesWithIt)
{
    BrushLineFixture f;
    Gesture<SxBrushLineTool> g (f.tool, f.canvas);
    g.click (110.0f, 60.0f);
    ASSERT_EQ (f.client.segments.size(), 1u);
    EXPECT_EQ (f.client.segments[0].first, SxFloatPoint (10.0f, 10.0f));
    EXPECT_EQ (f.client.segments[0].second, SxFloatPoint (10.0f, 10.0f));
    EXPECT_TRUE (f.client.erased);
    EXPECT_EQ (f.client.finished, (std::vector<int> { 1 }));
    ASSERT_EQ (f.renders.renders.size(), 2u);
    // The point (10, 10) less and plus 23 gives -13 and 33; the rectangle is not cut off at the
    // picture's edge.
    EXPECT_EQ (f.renders.renders[0].rect, SxFloatRect (-13.0f, -13.0f, 33.0f, 33.0f)); // 40 / 2 + 3
    EXPECT_FALSE (f.tool.lineActive);
}

TEST (BrushLineTool, PointsAreEvenlySpacedAndTheRemainderCarriesOver)
{
    // Through the mouse and through the point operations alike.
    for (bool viaMouse : { true, false })
    {
        SCOPED_TRACE (viaMouse ? "mouse" : "points");
        BrushLineFixture f;
        f.client.spacing = 10.0f;
        Gesture<SxBrushLineTool> g (f.tool, f.canvas);
        // The point operations take whole view coordinates, the same ones the mouse events carry,
        // so both runs share one set of expectations.
        auto press = [&] (int x, int y) { viaMouse ? g.press ((float) x, (float) y) : f.tool.pressAt (x, y); };
        auto drag = [&] (int x, int y) { viaMouse ? g.drag ((float) x, (float) y) : f.tool.dragTo (x, y); };
        auto release = [&] (int x, int y) { viaMouse ? g.release ((float) x, (float) y) : f.tool.releaseAt (x, y); };

        press (100, 50);
        drag (125, 50); // 2.5 spacings: two points; the half spacing counts toward the next
        // The 5 pixels left over from the last drag and these 5 make one spacing, which puts a
        // point at 30.
        drag (130, 50);
        drag (134, 50); // short: no point, but still a render
        release (134, 50);

        const std::vector<std::pair<SxFloatPoint, SxFloatPoint>> expected = {
            { { 0.0f, 0.0f }, { 0.0f, 0.0f } },
            { { 10.0f, 0.0f }, { 0.0f, 0.0f } },
            { { 20.0f, 0.0f }, { 10.0f, 0.0f } },
            { { 30.0f, 0.0f }, { 20.0f, 0.0f } },
        };
        EXPECT_EQ (f.client.segments, expected);
        EXPECT_EQ (f.client.finished, (std::vector<int> { 4 }));
        EXPECT_EQ (f.renders.renders.size(), 5u); // start, three drags, end
        // The last point follows the pointer to 34, although the last segment ended at 30.
        EXPECT_EQ (f.tool.lastPoint, SxFloatPoint (34.0f, 0.0f));
    }
}

TEST (BrushLineTool, DefaultSpacingAndNoRenderWhenTheClientSaysSo)
{
    BrushLineFixture f;
    f.client.render = false;
    f.tool.pressAt (100, 50);
    f.tool.dragTo (112, 50);
    // The 12 pixels hold the start and the points at 5 and 10; the last 2 pixels make none.
    ASSERT_EQ (f.client.segments.size(), 3u); // 5 pixels apart for a 40-pixel stamp
    EXPECT_EQ (f.client.segments[2].first, SxFloatPoint (10.0f, 0.0f));
    f.tool.releaseAt (112, 50);
    // The client's refusal stops the rendering alone: the segments above were still reported.
    EXPECT_TRUE (f.renders.renders.empty());
}

TEST (BrushLineTool, WithoutAClientNothingIsCalled)
{
    TestCanvas canvas;
    SxBrushLineTool tool ("line", {}, {}, {}, false);
    Gesture<SxBrushLineTool> g (tool, canvas);
    g.press (110.0f, 60.0f);
    g.drag (200.0f, 60.0f);
    g.release (200.0f, 60.0f);
    EXPECT_TRUE (tool.points.isEmpty());
}
