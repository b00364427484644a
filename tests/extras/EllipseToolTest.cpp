#include "extras/tools/SxEllipseTool.h"
#include "tests/canvas/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct EllipseClient : SxEllipseToolCallback
{
    std::vector<SxEllipseMask>& getEllipses() override { return list; }
    void ellipsesChanged() override { ++changes; }

    std::vector<SxEllipseMask> list;
    int changes = 0;
};

// Zoom 2, pan (100, 50): one selected ellipse at (100, 100) with radii 40 x 20
// shows its centre at view (300, 250), its handles at top (300, 210), right
// (380, 250), bottom (300, 290) and left (220, 250).
struct EllipseFixture
{
    EllipseFixture()
    {
        canvas.zoomTwo();
        tool.callback = &client;
        tool.canvas = &canvas;
        SxEllipseMask e (SxFloatPoint (100.0f, 100.0f), SxFloatPoint (40.0f, 20.0f), 0.0, 0.0f);
        tool.addEllipse (e);
        client.changes = 0;
    }

    SxEllipseMask& first() { return client.list.front(); }

    TestCanvas canvas;
    EllipseClient client;
    SxEllipseTool tool { "ellipse", {}, {}, {} };
};
} // namespace

TEST (EllipseTool, PressPicksTheNearestHandleWithTiesInHandleOrder)
{
    struct Case
    {
        int x, y, mode;
    };
    const Case cases[] = {
        { 300, 215, 0 },  // top
        { 375, 250, 1 },  // right
        { 300, 288, 2 },  // bottom
        { 230, 250, 3 },  // left
        { 302, 247, 5 },  // centre
        { 300, 230, 0 },  // 20 from top and from centre: the top wins
        { 345, 250, 5 },  // inside, farther than 30 from every handle: moves
        { 600, 600, 10 }, // empty canvas
    };
    for (auto& c : cases)
    {
        EllipseFixture f;
        f.tool.pressAt (c.x, c.y);
        EXPECT_EQ (f.tool.editMode, c.mode) << c.x << ", " << c.y;
        EXPECT_TRUE (f.tool.pressActive);
    }
}

TEST (EllipseTool, HandleDragsResizeAndTurnAboveTheLowerLimit)
{
    EllipseFixture f;
    f.tool.pressAt (300, 212);
    f.tool.dragTo (300, 240, false); // 5 document pixels from the centre: radius kept
    EXPECT_EQ (f.first().radii.y, 20.0f);

    f.tool.dragTo (300 + 60, 250, true); // right of the centre, 30 away: a quarter turn; Shift scales x
    EXPECT_EQ (f.first().radii.y, 30.0f);
    EXPECT_FLOAT_EQ (f.first().radii.x, 60.0f);
    EXPECT_NEAR (f.first().angle, -juce::MathConstants<double>::halfPi, 1e-9);

    f.tool.releaseAt (360, 250);
    EXPECT_EQ (f.client.changes, 1);
    EXPECT_FALSE (f.tool.overlayHidden);

    EllipseFixture g; // the right handle dragged straight below the centre: pi/2 - atan2(0, 100) = pi/2
    g.tool.pressAt (380, 250);
    g.tool.dragTo (300, 250 + 100, false);
    EXPECT_EQ (g.first().radii.x, 50.0f);
    EXPECT_NEAR (g.first().angle, juce::MathConstants<double>::halfPi, 1e-9);
}

TEST (EllipseTool, MovingAndAnEditThatEndsWhereItBegan)
{
    EllipseFixture f;
    f.tool.pressAt (345, 250); // body, offset (-22.5, 0) from the centre
    f.tool.dragTo (445, 350, false);
    EXPECT_EQ (f.first().centre, SxFloatPoint (150.0f, 150.0f));
    f.tool.dragTo (345, 250, false);
    f.tool.releaseAt (345, 250);
    EXPECT_EQ (f.first().centre, SxFloatPoint (100.0f, 100.0f));
    EXPECT_EQ (f.client.changes, 0);
}

TEST (EllipseTool, ClicksSelectOthersAndToggleTheOverlay)
{
    EllipseFixture f;
    SxEllipseMask other (SxFloatPoint (300.0f, 200.0f), SxFloatPoint (30.0f, 30.0f), 0.0, 0.0f);
    f.tool.addEllipse (other);
    EXPECT_TRUE (other.selected);
    EXPECT_FALSE (f.first().selected);
    f.client.changes = 0;

    // A click into the unselected first ellipse selects it without moving it.
    f.tool.pressAt (345, 250);
    EXPECT_EQ (f.tool.editMode, 12);
    f.tool.dragTo (400, 300, false);
    f.tool.releaseAt (400, 300);
    EXPECT_TRUE (f.first().selected);
    EXPECT_FALSE (f.client.list[1].selected);
    EXPECT_EQ (f.first().centre, SxFloatPoint (100.0f, 100.0f));
    EXPECT_EQ (f.client.changes, 0);

    for (bool hidden : { true, false })
    {
        f.tool.pressAt (900, 20);
        f.tool.releaseAt (900, 20);
        EXPECT_EQ (f.tool.overlayHidden, hidden);
    }
    f.tool.pressAt (900, 20);
    f.tool.releaseAt (900, 20);
    f.tool.pressAt (302, 250); // an edit press shows it again
    f.tool.releaseAt (302, 250);
    EXPECT_FALSE (f.tool.overlayHidden);
}

TEST (EllipseTool, ListLimitsAndDeletion)
{
    EllipseFixture f;
    for (int i = 0; i < 5; ++i)
    {
        SxEllipseMask e (SxFloatPoint (10.0f * (float) i, 10.0f), SxFloatPoint (5.0f, 5.0f), 0.0, 0.0f);
        f.tool.addEllipse (e);
    }
    EXPECT_EQ (f.client.list.size(), 4u); // a fifth does nothing
    EXPECT_EQ (f.client.changes, 3);

    f.tool.deleteSelectedEllipses (false);
    ASSERT_EQ (f.client.list.size(), 3u);
    EXPECT_TRUE (f.client.list[0].selected);
    f.tool.deleteSelectedEllipses (false);
    f.tool.deleteSelectedEllipses (false);
    ASSERT_EQ (f.client.list.size(), 1u);
    f.tool.deleteSelectedEllipses (false); // the only one needs force
    EXPECT_EQ (f.client.list.size(), 1u);
    f.tool.deleteSelectedEllipses (true);
    EXPECT_TRUE (f.client.list.empty());
    const int changes = f.client.changes;
    f.tool.deleteSelectedEllipses (true);
    EXPECT_EQ (f.client.changes, changes);
}

TEST (EllipseTool, WithoutAClientNothingHappens)
{
    TestCanvas canvas;
    SxEllipseTool tool ("ellipse", {}, {}, {});
    Gesture<SxEllipseTool> g (tool, canvas);
    g.press (300.0f, 250.0f);
    g.drag (320.0f, 260.0f);
    g.release (320.0f, 260.0f);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics gc (image);
    tool.paintOverlay (gc, {});
    EXPECT_FALSE (tool.pressActive);
}
