// The pan tool: the 8-pixel start of a pan, a pan from the view's first
// column, the pinch that snaps to the nearest zoom step, and the fit and
// double-click rules (fit85 is 1.0625 for an 800 x 600 picture in 1000 x 800).

#include "ToolTestSupport.h"

#include "canvas/tools/SxPanTool.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct RecordingCanvas : TestCanvas
{
    void fitToWindow (bool animate) override { fits.push_back (animate); }
    void animateZoomTo (float target, SxFloatPoint at, bool animate) override
    {
        zoomTargets.push_back (target);
        zoomPoints.push_back (at);
    }
    void setZoomToNearestStep (float value) override
    {
        asked.push_back (value);
        TestCanvas::setZoomToNearestStep (value);
    }
    std::vector<bool> fits;
    std::vector<float> zoomTargets, asked;
    std::vector<SxFloatPoint> zoomPoints;
};

struct PanFixture : ::testing::Test
{
    PanFixture() { tool.canvas = &canvas; }

    // Two fingers pressed at a and b, now at a2 and b2.
    void fingers (juce::Point<float> a, juce::Point<float> b, juce::Point<float> a2, juce::Point<float> b2)
    {
        canvas.pointers.clear();
        canvas.pointers.push_back (makeEvent (canvas, a2, a));
        canvas.pointers.push_back (makeEvent (canvas, b2, b));
    }

    RecordingCanvas canvas;
    SxPanTool tool { "panTool" };
    Gesture<SxPanTool> gesture { tool, canvas };
};

TEST_F (PanFixture, ADragPansOnlyBeyondEightPixelsThenByTheWholeDistance)
{
    gesture.press (300, 300);
    gesture.drag (306, 305); // 7.8 px
    EXPECT_EQ (canvas.getPanX(), 100.0f);
    EXPECT_FALSE (tool.isDragging());
    gesture.drag (309, 300); // 9 px
    EXPECT_EQ (canvas.getPanX(), 109.0f);
    EXPECT_EQ (canvas.getPanY(), 50.0f);
    gesture.drag (310, 301); // once panning, every step counts
    EXPECT_EQ (canvas.getPanX(), 110.0f);
    EXPECT_EQ (canvas.getPanY(), 51.0f);
    gesture.release (310, 301);
    EXPECT_FALSE (tool.isGestureActive());
    EXPECT_TRUE (canvas.fits.empty());
}

TEST_F (PanFixture, APressOnTheFirstColumnOrRowStartsAPan)
{
    gesture.press (0, 0);
    EXPECT_TRUE (tool.isGestureActive());
    gesture.drag (20, 30);
    EXPECT_EQ (canvas.getPanX(), 120.0f);
    EXPECT_EQ (canvas.getPanY(), 80.0f);
    gesture.release (20, 30);
}

TEST_F (PanFixture, PinchSnapsToTheNearestStepAndPansByTheMidpoint)
{
    fingers ({ 400, 300 }, { 500, 300 }, { 400, 300 }, { 500, 300 });
    tool.mouseDown (canvas.pointers.front());
    // 1.2 times the distance: the nearest step is 1 (the step above would be 2).
    fingers ({ 400, 300 }, { 500, 300 }, { 390, 310 }, { 510, 310 });
    tool.mouseDrag (canvas.pointers.front());
    ASSERT_EQ (canvas.asked.size(), 1u);
    EXPECT_NEAR (canvas.asked[0], 1.2f, 1e-5f);
    EXPECT_EQ (canvas.getZoom(), 1.0f);
    EXPECT_EQ (canvas.getPanY(), 60.0f);

    // Far apart: limited to 3, which is nearest to 4.
    fingers ({ 400, 300 }, { 500, 300 }, { 100, 310 }, { 800, 310 });
    tool.mouseDrag (canvas.pointers.front());
    EXPECT_EQ (canvas.asked.back(), 3.0f);
    EXPECT_EQ (canvas.getZoom(), 4.0f);
}

TEST_F (PanFixture, EndingAPinchAtOrBelowFit85FitsThePicture)
{
    struct Case { float zoom; bool fits; };
    for (const auto c : { Case { 1.0f, true }, Case { 2.0f, false } })
    {
        SCOPED_TRACE (c.zoom);
        canvas.fits.clear();
        c.zoom == 2.0f ? canvas.zoomTwo() : canvas.setZoom (0.9f, false);
        fingers ({ 400, 300 }, { 500, 300 }, { 400, 300 }, { 500, 300 });
        tool.mouseDown (canvas.pointers.front());
        canvas.pointers.pop_back(); // one finger lifted, one still down
        tool.mouseUp (canvas.pointers.front());
        EXPECT_EQ (canvas.fits.size(), c.fits ? 1u : 0u);
    }
}

TEST_F (PanFixture, DoubleClickTogglesBetweenFitAndTwiceFit85)
{
    // Zoom 1 lies within 0.1 of fit85: zoom to 2 x fit85 about the click.
    gesture.press (300, 200);
    gesture.release (300, 200, 2);
    ASSERT_EQ (canvas.zoomTargets.size(), 1u);
    EXPECT_FLOAT_EQ (canvas.zoomTargets[0], 2.125f);
    EXPECT_EQ (canvas.zoomPoints[0], SxFloatPoint (300.0f, 200.0f));
    EXPECT_TRUE (canvas.fits.empty());

    canvas.zoomTwo();
    gesture.press (300, 200);
    gesture.release (300, 200, 2);
    EXPECT_EQ (canvas.fits, (std::vector<bool> { true }));
}
} // namespace
