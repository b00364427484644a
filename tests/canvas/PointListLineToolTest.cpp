// The torn-path tool: what it records in document pixels, what it hands to
// its client (clicks, resampled paths) and that a pinch reports nothing.

#include "ToolTestSupport.h"

#include "canvas/tools/SxPointListLineTool.h"
#include "canvas/tools/SxToolSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// Gestures in view pixels go through the tool's own mouse operations, and the assertions read both
// the tool's raw points and the calls FakePathClient caught. At the canvas's default zoom of 1 and
// pan of (100, 50), a document point is the view point minus the pan, so a click at (300, 250)
// arrives as (200, 200).
struct FakePathClient : SxPointListLineToolCallback
{
    void pointListClicked (SxFloatPoint p, juce::uint8 id) override { clicks.push_back (p); ids.push_back (id); }
    void pointListFinished (SxPointList points, juce::uint8 id) override
    {
        paths.push_back (points);
        ids.push_back (id);
    }
    std::vector<SxFloatPoint> clicks;
    std::vector<SxPointList> paths;
    // Clicks and finished paths both add their id here, so its size is the total number of
    // reports.
    std::vector<int> ids;
};

struct PathFixture : ::testing::Test
{
    PathFixture() { tool.callback = &client; }
    TestCanvas canvas;
    FakePathClient client;
    SxPointListLineTool tool { "ripTool", {}, {}, {}, 1 };
    // Declared last: its constructor binds references to tool and canvas and points the tool at
    // that canvas.
    Gesture<SxPointListLineTool> gesture { tool, canvas };
};

TEST_F (PathFixture, AClickIsReportedAsAClickAtTheReleasePoint)
{
    gesture.click (300, 250);
    ASSERT_EQ (client.clicks.size(), 1u);
    EXPECT_EQ (client.clicks[0], SxFloatPoint (200.0f, 200.0f));
    EXPECT_TRUE (client.paths.empty());
    EXPECT_EQ (client.ids, (std::vector<int> { 1 }));
}

TEST_F (PathFixture, APathRunsFromPressToReleaseAndIsResampledKeepingItsEnds)
{
    gesture.press (200, 150); // document (100, 100)
    EXPECT_TRUE (tool.isDrawing());
    gesture.drag (300, 150);
    gesture.drag (300, 250);
    gesture.release (303, 252);
    EXPECT_FALSE (tool.isDrawing());

    const auto& raw = tool.getPoints();
    // The press, one point per document pixel of each 100 pixel drag, then the release: its move
    // of (3, 2) is about 3.6 long yet adds only the exact end.
    ASSERT_EQ (raw.size(), 1 + 100 + 100 + 1);
    EXPECT_EQ (raw[0], SxFloatPoint (100.0f, 100.0f));
    EXPECT_EQ (raw[raw.size() - 1], SxFloatPoint (203.0f, 202.0f));

    ASSERT_EQ (client.paths.size(), 1u);
    const auto& path = client.paths[0];
    EXPECT_EQ (path[0], SxFloatPoint (100.0f, 100.0f));
    EXPECT_EQ (path[path.size() - 1], SxFloatPoint (203.0f, 202.0f));
    // About 10 px apart: some 20 points along 200 px.
    EXPECT_GE (path.size(), 18);
    EXPECT_LE (path.size(), 23);
    // Stops before the final gap, which is not held to the spacing.
    for (int i = 1; i + 1 < path.size(); ++i)
        EXPECT_LE (SxToolSupport::distance (path[i], path[i - 1]), 10.5f);
    EXPECT_TRUE (client.clicks.empty());
}

TEST_F (PathFixture, PointsComeOneDocumentPixelApartAndSlowMovesAddNothing)
{
    canvas.setZoom (2.0f, false); // zoom 4
    // With no pan, a document point is the view point / 4, so the press at (400, 400) is (100,
    // 100).
    canvas.setPan (0.0f, 0.0f);
    gesture.press (400, 400);
    gesture.drag (402, 401); // half a document pixel
    EXPECT_EQ (tool.getPoints().size(), 1);
    gesture.drag (440, 400); // 40 view pixels: 10 document pixels from the press
    EXPECT_EQ (tool.getPoints().size(), 11);
    EXPECT_EQ (tool.getPoints()[10], SxFloatPoint (110.0f, 100.0f));
}

TEST_F (PathFixture, ASecondPointerTurnsThePathIntoAPinchThatReportsNothing)
{
    gesture.press (200, 150);
    gesture.drag (260, 150);
    // A second finger goes down.
    canvas.pointers.push_back (makeEvent (canvas, { 500, 500 }, { 500, 500 }));
    tool.mouseDown (canvas.pointers.back());
    EXPECT_TRUE (tool.isPinching());
    // Both lifted.
    canvas.pointers.pop_back();
    tool.mouseUp (makeEvent (canvas, { 500, 500 }, { 500, 500 }));
    canvas.pointers.clear();
    // This event has the first press position and the dragged flag, like the end of an ordinary
    // path, yet nothing may be reported.
    tool.mouseUp (makeEvent (canvas, { 260, 150 }, { 200, 150 }, {}, 1, true));
    EXPECT_FALSE (tool.isPinching());
    EXPECT_TRUE (client.paths.empty());
    EXPECT_TRUE (client.clicks.empty());
}
} // namespace
