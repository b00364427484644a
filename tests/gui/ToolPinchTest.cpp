// The tool base's two-finger pinch, against a canvas stand-in that holds the
// pointers the test places.

#include "canvas/GenericAppDocument.h"
#include "widgets/SxTool.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the canvas a tool talks to: the test sets the pointers, zoom and pinch switch that
// the tool reads, and the tool's requests are kept in asked and pans for the checks. The view
// itself never scrolls, so placed points keep their meaning between events.
struct PinchCanvas : SxToolCanvas
{
    // The size sets the fit zoom together with the image size: 1000 / 1000 is 1 and 800 / 500 is
    // 1.6, and the smaller one counts.
    PinchCanvas() { view.setSize (1000, 800); }

    juce::Component& getCanvasComponent() override { return view; }
    SxTool* getCurrentTool() const override { return nullptr; }
    void setCurrentTool (SxTool*) override {}
    SxPointerList getActivePointers() const override { return pointers; }
    float getZoom() const override { return zoom; }
    // Keeps the raw request before rounding it to a step, so a check can tell the tool's own limit
    // from the canvas's rounding.
    void setZoomToNearestStep (float value) override
    {
        asked.push_back (value);
        zoom = GenericAppDocument::nearestZoomStep (value);
    }
    void panBy (SxFloatPoint& delta) override { pans.push_back (delta); }
    SxFloatPoint getImageSize() const override { return { 1000.0f, 500.0f }; } // fit zoom 1
    bool isPinchEnabled() const override { return enabled; }

    // Two fingers pressed at a and b, now at a2 and b2.
    void place (juce::Point<float> a, juce::Point<float> b, juce::Point<float> a2, juce::Point<float> b2)
    {
        // Each call replaces the earlier fingers. The one from a comes first, and it is the event
        // the tests hand to the tool.
        pointers.clear();
        pointers.push_back (event (a2, a));
        pointers.push_back (event (b2, b));
    }

    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down)
    {
        const auto now = juce::Time::getCurrentTime();
        // Both fingers share the main mouse source, so their positions tell them apart, not their
        // source.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &view, &view, now, down, now, 1, false);
    }

    juce::Component view;
    SxPointerList pointers;
    float zoom = 1.0f;
    bool enabled = true;
    std::vector<float> asked;
    std::vector<SxFloatPoint> pans;
};

TEST (ToolPinch, SpreadingZoomsWithinLimitsAndPansByTheMidpoint)
{
    PinchCanvas canvas;
    SxTool tool ("tool");
    tool.canvas = &canvas;

    canvas.place ({ 100, 100 }, { 200, 100 }, { 100, 100 }, { 200, 100 });
    tool.mouseDown (canvas.pointers.front());
    EXPECT_EQ (tool.pinchMidX, 150.0f);
    EXPECT_EQ (tool.pinchDistance, 100.0f);

    // Five times the distance asks for 5, limited to 3.
    canvas.place ({ 100, 100 }, { 200, 100 }, { -50, 100 }, { 450, 100 });
    tool.mouseDrag (canvas.pointers.front());
    ASSERT_EQ (canvas.asked.size(), 1u);
    EXPECT_EQ (canvas.asked[0], 3.0f);
    // The request of 3 lands on the nearest zoom step, which is 4.
    EXPECT_EQ (canvas.zoom, 4.0f);
    ASSERT_EQ (canvas.pans.size(), 1u);
    // The midpoint went from 150 to (-50 + 450) / 2 = 200, so the pan is 50 across and none down.
    EXPECT_EQ (canvas.pans[0], SxFloatPoint (50.0f, 0.0f));

    // Pinching in far asks for no less than half the fit zoom.
    canvas.place ({ 100, 100 }, { 200, 100 }, { 199, 100 }, { 200, 100 });
    tool.mouseDrag (canvas.pointers.front());
    EXPECT_EQ (canvas.asked.back(), 0.5f);

    tool.mouseUp (canvas.pointers.front());
    EXPECT_EQ (tool.pinchMidX, 0.0f);
    EXPECT_EQ (tool.pinchDistance, 0.0f);
    tool.canvas = nullptr;
}

TEST (ToolPinch, FingersHeldStillDoNotClimbTheZoom)
{
    PinchCanvas canvas;
    SxTool tool ("tool");
    tool.canvas = &canvas;
    canvas.zoom = 1.0f;

    canvas.place ({ 100, 100 }, { 300, 100 }, { 100, 100 }, { 300, 100 });
    tool.mouseDown (canvas.pointers.front());
    // Repeated drags at an unchanged distance of 200 would show a zoom that creeps up a step per
    // event.
    for (int i = 0; i < 5; ++i)
        tool.mouseDrag (canvas.pointers.front());
    EXPECT_EQ (canvas.zoom, 1.0f);
    tool.canvas = nullptr;
}

TEST (ToolPinch, OffOutsideTouchHostsAndWithOneFinger)
{
    PinchCanvas canvas;
    SxTool tool ("tool");
    tool.canvas = &canvas;

    canvas.enabled = false;
    canvas.place ({ 100, 100 }, { 200, 100 }, { 100, 100 }, { 200, 100 });
    tool.mouseDown (canvas.pointers.front());
    canvas.place ({ 100, 100 }, { 200, 100 }, { 0, 100 }, { 400, 100 });
    tool.mouseDrag (canvas.pointers.front());
    EXPECT_TRUE (canvas.asked.empty());
    EXPECT_TRUE (canvas.pans.empty());

    canvas.enabled = true;
    // Leaves only the first finger. The list of requests is still empty from the part above, so
    // one check is enough here.
    canvas.pointers.pop_back();
    tool.mouseDown (canvas.pointers.front());
    tool.mouseDrag (canvas.pointers.front());
    EXPECT_TRUE (canvas.asked.empty());
    tool.canvas = nullptr;
}
} // namespace
