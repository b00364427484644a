// The crease tool against a client that owns two parallel lists: the press
// table, drawing, moving, duplicating, deleting and the overlay toggle.

#include "ToolTestSupport.h"

#include "canvas/tools/SxCreaseTool.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// The tool gets pointers to these two vectors themselves, so whatever it adds, moves or removes
// shows here at once. Entry i of one list belongs to entry i of the other, so both must keep the
// same length.
struct FakeCreaseClient : SxCreaseToolCallback
{
    std::vector<SxSegment>* getSegments() override { return &segments; }
    std::vector<SxCreaseData>* getCreaseData() override { return &data; }
    // The depth differs from the fixture's 0.7 and 0.3, so a test can tell a freshly made record
    // from a copied one.
    SxCreaseData makeDefaultCreaseData() override
    {
        SxCreaseData d;
        d.mDepth = 0.123f;
        return d;
    }
    void segmentsChanged (int index) override { changes.push_back (index); }
    void segmentSelected (int index) override { selections.push_back (index); }

    // Adds to both lists together to keep them parallel. The direction is computed once both ends
    // are in place.
    void add (SxFloatPoint a, SxFloatPoint b, float depth)
    {
        segments.emplace_back (a, b);
        segments.back().computeDirection();
        SxCreaseData d;
        d.mDepth = depth;
        data.push_back (d);
    }

    std::vector<SxSegment> segments;
    std::vector<SxCreaseData> data;
    std::vector<int> changes, selections;
};

// Segment 0 runs from document (200, 200) to (400, 300): in view (300, 250)
// to (500, 350), middle (400, 300); its buttons sit at delete (400, 272),
// edit (375, 288) and duplicate (425, 288).
struct CreaseFixture : ::testing::Test
{
    // The segments go in before the tool is selected, because selecting it picks the first segment
    // that is there.
    CreaseFixture()
    {
        client.add ({ 200.0f, 200.0f }, { 400.0f, 300.0f }, 0.7f);
        client.add ({ 600.0f, 500.0f }, { 700.0f, 400.0f }, 0.3f);
        tool = std::make_unique<SxCreaseTool> ("creaseTool", juce::Image(), juce::Image(), juce::Image(), &client);
        tool->canvas = &canvas;
        tool->setSelected (true);
    }
    // Deselects while the canvas and client still exist. Members are destroyed in reverse order,
    // so the gesture goes before the tool it refers to, and the tool before its client and canvas.
    ~CreaseFixture() override { tool->setSelected (false); }

    TestCanvas canvas;
    FakeCreaseClient client;
    std::unique_ptr<SxCreaseTool> tool;
    std::unique_ptr<Gesture<SxCreaseTool>> g = nullptr;
    // Made at the first call and then kept, so all presses, drags and releases of a test go
    // through one gesture object.
    Gesture<SxCreaseTool>& gesture()
    {
        if (g == nullptr)
            g = std::make_unique<Gesture<SxCreaseTool>> (*tool, canvas);
        return *g;
    }
};

// View coordinates are document coordinates plus (100, 50). The buttons are hit beyond their
// centres: 386 is 14 pixels left of the delete button's centre, and 320 is still taken as the
// first end at 300.
TEST_F (CreaseFixture, SelectingTheToolSelectsTheFirstSegmentAndPressesChooseTheMode)
{
    EXPECT_EQ (tool->getSelectedIndex(), 0);
    struct Case { const char* what; float x, y; int mode; };
    const Case cases[] = {
        { "duplicate button", 425, 288, 4 }, { "edit button", 375, 288, 5 },
        { "delete button", 400, 272, 3 },   { "delete button's grown edge", 386, 272, 3 },
        { "first end", 300, 250, 0 },       { "near the first end", 320, 250, 0 },
        { "second end", 500, 350, 1 },      { "middle", 400, 300, 2 },
        { "on the line", 350, 275, 2 },     { "empty paper", 150, 600, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        gesture().press (c.x, c.y);
        EXPECT_EQ (tool->getMode(), c.mode);
        // Leave the state alone: a release would act on the buttons.
        canvas.pointers.clear();
    }

    // Another segment's line selects it and does nothing more.
    gesture().press (750, 500);
    // Segment 1 runs in view from (700, 550) to (800, 450), so the press hit its middle. On the
    // selected segment a middle press gives mode 2; here it gives 12.
    EXPECT_EQ (tool->getMode(), 12);
    EXPECT_EQ (tool->getSelectedIndex(), 1);
    EXPECT_EQ (client.selections.back(), 1);
}

// The first end is at document (200, 200). A press 20 document pixels away misses the 12.5 pixel
// handle but still counts as on the line, giving mode 2; one 10 pixels away is inside the handle
// and gives mode 0.
TEST_F (CreaseFixture, EndHandlesShrinkWithTheZoomButTheLineTestDoesNot)
{
    canvas.zoomTwo(); // end radius 12.5 document pixels
    // 20 document pixels left of the first end, beyond the line's end.
    const auto v = canvas.imageToView ({ 180.0f, 200.0f });
    gesture().press (v.x, v.y);
    EXPECT_EQ (tool->getMode(), 2);
    const auto near = canvas.imageToView ({ 190.0f, 200.0f });
    gesture().press (near.x, near.y);
    EXPECT_EQ (tool->getMode(), 0);
}

// The new segment starts at the press point, not where the drag grew long enough. Its second end
// follows the pointer: view (300, 700) is document (200, 650). The client hears of it once, at
// release.
TEST_F (CreaseFixture, DrawingOnEmptyPaperAddsASegmentReportedAtRelease)
{
    gesture().press (150, 600);  // document (50, 550)
    gesture().drag (155, 600);   // 5 px: nothing yet
    EXPECT_EQ (client.segments.size(), 2u);
    gesture().drag (250, 650);
    ASSERT_EQ (client.segments.size(), 3u);
    ASSERT_EQ (client.data.size(), 3u);
    EXPECT_EQ (client.data[2].mDepth, 0.123f);
    EXPECT_EQ (tool->getSelectedIndex(), 2);
    EXPECT_EQ (client.segments[2].mPt1, SxFloatPoint (50.0f, 550.0f));
    gesture().drag (300, 700);
    EXPECT_EQ (client.segments[2].mPt2, SxFloatPoint (200.0f, 650.0f));
    EXPECT_TRUE (client.changes.empty());
    gesture().release (300, 700);
    EXPECT_EQ (client.changes, (std::vector<int> { 2 }));
}

// The second press lands on segment 0's first end, which would give mode 0 with the overlay shown.
// Hidden, it counts as empty paper, so its release brings the overlay back.
TEST_F (CreaseFixture, ClicksOnEmptyPaperToggleTheOverlay)
{
    gesture().click (150, 600);
    EXPECT_TRUE (tool->isOverlayHidden());
    // While hidden a press on a handle does nothing.
    gesture().press (300, 250);
    EXPECT_EQ (tool->getMode(), 10);
    gesture().release (300, 250);
    EXPECT_FALSE (tool->isOverlayHidden());
    tool->setSelected (true);
    EXPECT_FALSE (tool->isOverlayHidden());
}

// The first drag is (3, 1), about 3.2 pixels: the segment moves but nothing is reported. The
// second is (10, 10), about 14 pixels, and is reported. Both add up, taking the second end from
// (400, 300) to (413, 311).
TEST_F (CreaseFixture, MovingTheWholeSegmentReportsOnlyFromFivePixels)
{
    gesture().press (400, 300);
    gesture().drag (403, 301);
    gesture().release (403, 301);
    EXPECT_TRUE (client.changes.empty());
    EXPECT_EQ (client.segments[0].mPt1, SxFloatPoint (203.0f, 201.0f));

    gesture().press (403, 301);
    gesture().drag (413, 311);
    gesture().release (413, 311);
    EXPECT_EQ (client.changes.size(), 1u);
    EXPECT_EQ (client.segments[0].mPt2, SxFloatPoint (413.0f, 311.0f));
}

// The line falls one pixel for every two across, so at x = 425 it is at y = 250 + 62.5 = 312.5,
// exactly the pressed point.
TEST_F (CreaseFixture, HiddenButtonsLetALinePressMoveTheSegment)
{
    tool->hideButtons = true;
    gesture().press (425, 288 + 24.5f); // on the line where the duplicate button would be near
    EXPECT_EQ (tool->getMode(), 2);
}

// The record is copied with the segment: the depth is 0.7 from segment 0, not the client's default
// 0.123.
TEST_F (CreaseFixture, DuplicateCopiesFiftyPixelsDownRightAndSelectsTheCopy)
{
    gesture().click (425, 288);
    ASSERT_EQ (client.segments.size(), 3u);
    EXPECT_EQ (client.segments[2].mPt1, SxFloatPoint (250.0f, 250.0f));
    EXPECT_EQ (client.segments[2].mPt2, SxFloatPoint (450.0f, 350.0f));
    EXPECT_EQ (client.data[2].mDepth, 0.7f);
    EXPECT_EQ (tool->getSelectedIndex(), 2);
    EXPECT_EQ (client.changes, (std::vector<int> { 2 }));
}

// A vector that grows may move its elements, so an editor left open on a record could be left
// pointing at freed memory.
TEST_F (CreaseFixture, TheEditorClosesBeforeTheListsChangeSize)
{
    ToolTestHost host (canvas);
    gesture().click (375, 288); // edit
    ASSERT_TRUE (tool->isEditorOpen());
    EXPECT_EQ (tool->getEditorControls().size(), 5u);
    gesture().click (425, 288); // duplicate: the crease list grows
    EXPECT_FALSE (tool->isEditorOpen());
    EXPECT_TRUE (tool->getEditorControls().empty());
    EXPECT_EQ (client.segments.size(), 3u);
    // Lets messages still waiting be handled while the host, the canvas and the tool exist.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Both lists lose the same entry. The selected index stays 0 but now means the former segment 1.
TEST_F (CreaseFixture, DeleteRemovesTheSegmentWithItsRecord)
{
    gesture().click (400, 272);
    ASSERT_EQ (client.segments.size(), 1u);
    ASSERT_EQ (client.data.size(), 1u);
    EXPECT_EQ (client.data[0].mDepth, 0.3f); // the second one moved up
    EXPECT_EQ (tool->getSelectedIndex(), 0);

    // The only one left: nothing stays selected.
    const auto m = canvas.imageToView (client.segments[0].mPt1.midpointWith (client.segments[0].mPt2));
    // The delete button sits 28 pixels above the middle, as (400, 272) does for (400, 300). This
    // segment's middle is at view (750, 500), so the click goes to (750, 472).
    gesture().click (m.x, m.y - 28.0f);
    EXPECT_TRUE (client.segments.empty());
    EXPECT_TRUE (client.data.empty());
    EXPECT_EQ (tool->getSelectedIndex(), -1);
    // With nothing left to name, the change is reported with index -1.
    EXPECT_EQ (client.changes.back(), -1);

    // A tool without segments only draws new ones.
    gesture().press (300, 250);
    EXPECT_EQ (tool->getMode(), 10);
}
} // namespace
