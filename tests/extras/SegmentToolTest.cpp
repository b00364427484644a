/*
 * Drives the segment tool through presses, drags and releases given in view pixels, and checks
 * what it does to its client's list of segments. A press picks an edit mode, a drag acts on that
 * mode by changing the list in place, and a release reports the changed index and resets the mode.
 * The modes depend on distances in document pixels, so at zoom 2 a view distance counts half. A
 * press that hits nothing can become a new segment or, as a plain click, toggle a lock on editing.
 */
#include "extras/tools/SxSegmentTool.h"
#include "tests/canvas/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// Hands the tool a reference to its own vector, so edits show up in list at once, with or without
// a report. The two callbacks just record their indices, which lets a test check the number and
// order of reports.
struct SegmentClient : SxSegmentToolCallback
{
    std::vector<SxSegment>& getSegments() override { return list; }
    void segmentsChanged (int index) override { changes.push_back (index); }
    void segmentSelected (int index) override { selections.push_back (index); }

    std::vector<SxSegment> list;
    std::vector<int> changes, selections;
};

// Zoom 2, pan (100, 50): segments from (100, 100) to (200, 100) and from
// (100, 200) to (200, 200); the first is selected and shows its ends at view
// (300, 250) and (500, 250), its midpoint at (400, 250).
struct SegmentFixture
{
    // A document point maps to the view as twice its value plus the pan: (100, 100) becomes (300,
    // 250).
    SegmentFixture()
    {
        canvas.zoomTwo();
        client.list = { SxSegment ({ 100.0f, 100.0f }, { 200.0f, 100.0f }), SxSegment ({ 100.0f, 200.0f }, { 200.0f, 200.0f }) };
        for (auto& s : client.list)
            s.computeDirection();
        tool.canvas = &canvas;
    }

    // The tool holds pointers to the canvas and the client. Both are declared before it, so they
    // are destroyed after it.
    TestCanvas canvas;
    SegmentClient client;
    SxSegmentTool tool { "segment", {}, {}, {}, &client };
};
} // namespace

TEST (SegmentTool, GrabDistancesAtZoomTwo)
{
    struct Case
    {
        int x, y, mode;
    };
    // Halving the view offsets gives the document distances: (485, 250) is 7.5 from the second
    // end, and (351, 452) is about 1 from the second segment. Both close button points are also
    // within reach of the body, at 14 and 8 document pixels, so the button has to be tested before
    // the body.
    const Case cases[] = {
        { 320, 250, 0 },  // 10 document pixels from the first end (ends need 12.5)
        { 485, 250, 1 },
        { 330, 250, 2 },  // 15 from the end: the body
        { 405, 255, 2 },  // near the midpoint
        { 350, 295, 2 },  // 22.5 document pixels below the body
        { 350, 305, 10 }, // 27.5: nothing
        { 400, 222, 3 },  // the close button above the midpoint
        { 412, 234, 3 },  // inside its rectangle grown by 3
        { 351, 452, 12 }, // near the second segment: selects it
    };
    for (auto& c : cases)
    {
        // A press changes the tool's state, so each case starts from a new fixture with the first
        // segment selected.
        SegmentFixture f;
        f.tool.pressAt (c.x, c.y);
        EXPECT_EQ (f.tool.editMode, c.mode) << c.x << ", " << c.y;
    }

    // The segment is 5 document pixels long, and x = 305 is document 102.5, so the press is 2.5
    // from either end.
    SegmentFixture f; // both ends within reach: the first end wins
    f.client.list = { SxSegment ({ 100.0f, 100.0f }, { 105.0f, 100.0f }) };
    f.tool.pressAt (305, 250);
    EXPECT_EQ (f.tool.editMode, 0);
}

TEST (SegmentTool, DraggingEndsAndBodyIsReported)
{
    SegmentFixture f;
    f.tool.pressAt (320, 250);
    f.tool.dragTo (320, 290);
    EXPECT_TRUE (f.tool.dragStarted);
    f.tool.releaseAt (320, 290);
    // The end jumps to the pointer and does not keep the offset of the press: view (320, 290) is
    // document (110, 120), although the press was 10 pixels beside the end.
    EXPECT_EQ (f.client.list[0].mPt1, SxFloatPoint (110.0f, 120.0f));
    EXPECT_EQ (f.client.changes, (std::vector<int> { 0 }));
    EXPECT_EQ (f.tool.editMode, -1);
    EXPECT_FALSE (f.tool.dragStarted);

    f.client.changes.clear();
    // The segment does move in this short drag, and the new position stays in the list, but the
    // client hears nothing. The next drag covers 20 view pixels, 10 in the document, and is
    // reported.
    f.tool.pressAt (400, 262); // the body, moved 4 document pixels: not reported
    f.tool.dragTo (400, 270);
    f.tool.releaseAt (400, 270);
    EXPECT_EQ (f.client.list[0].mPt2.x, 200.0f);
    EXPECT_NEAR (f.client.list[0].mPt2.y, 104.0f, 0.02f);
    EXPECT_TRUE (f.client.changes.empty());
    f.tool.pressAt (400, 270);
    f.tool.dragTo (420, 270);
    f.tool.releaseAt (420, 270);
    EXPECT_EQ (f.client.list[0].mPt2.x, 210.0f);
    EXPECT_NEAR (f.client.list[0].mPt2.y, 104.0f, 0.02f);
    EXPECT_EQ (f.client.changes, (std::vector<int> { 0 }));
}

TEST (SegmentTool, DragsOnEmptyCanvasDrawNewSegmentsBeyondTenPixels)
{
    SegmentFixture f;
    f.tool.pressAt (300, 650); // document (100, 300)
    f.tool.dragTo (320, 650);  // 10 document pixels: nothing yet
    EXPECT_EQ (f.client.list.size(), 2u);
    f.tool.dragTo (322, 650);
    ASSERT_EQ (f.client.list.size(), 3u);
    EXPECT_EQ (f.tool.selectedIndex, 2);
    // The new segment is selected with its second end already grabbed, so the rest of the same
    // drag moves that end. The first end stays at the press point and not where the drag passed
    // the limit. The client gets a single report, at the end of the gesture.
    EXPECT_EQ (f.tool.editMode, 1);
    f.tool.dragTo (400, 700); // the new end follows the pointer
    f.tool.releaseAt (400, 700);
    EXPECT_EQ (f.client.list[2].mPt1, SxFloatPoint (100.0f, 300.0f));
    EXPECT_EQ (f.client.list[2].mPt2, SxFloatPoint (150.0f, 325.0f));
    EXPECT_EQ (f.client.changes, (std::vector<int> { 2 }));
}

// A press and release without a drag, away from both segments, turns the lock on. While it is on,
// a press that would grab an end counts as hitting nothing, and its release turns the lock off
// again.
TEST (SegmentTool, ClicksOnEmptyCanvasLockAndUnlockEditing)
{
    SegmentFixture f;
    f.tool.pressAt (900, 750);
    f.tool.releaseAt (900, 750);
    EXPECT_TRUE (f.tool.editingLocked);

    f.tool.pressAt (320, 250); // locked: the end is not grabbed
    EXPECT_EQ (f.tool.editMode, 10);
    f.tool.dragTo (320, 300);
    EXPECT_EQ (f.client.list[0].mPt1, SxFloatPoint (100.0f, 100.0f));
    f.tool.releaseAt (320, 300);
    EXPECT_FALSE (f.tool.editingLocked);

    // Selecting the tool clears the lock as well, so a lock left on earlier does not carry over.
    f.tool.editingLocked = true;
    f.tool.setSelected (true);
    EXPECT_FALSE (f.tool.editingLocked);
}

// After a deletion the last remaining segment is selected, and the report carries that new
// selection, not the index that was removed. Deleting the first of three reports 1, the next
// deletion reports 0, and the one that empties the list reports -1. A client must therefore not
// use the index to find out what was deleted.
TEST (SegmentTool, CloseButtonAndKeysDeleteAndSelectTheLast)
{
    SegmentFixture f;
    f.client.list.push_back (SxSegment ({ 10.0f, 10.0f }, { 50.0f, 10.0f }));
    f.tool.pressAt (400, 222);
    f.tool.releaseAt (400, 222);
    ASSERT_EQ (f.client.list.size(), 2u);
    EXPECT_EQ (f.client.list[0].mPt1, SxFloatPoint (100.0f, 200.0f));
    EXPECT_EQ (f.tool.selectedIndex, 1);
    EXPECT_EQ (f.client.changes, (std::vector<int> { 1 }));

    EXPECT_TRUE (f.tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (f.tool.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (f.client.list.empty());
    EXPECT_EQ (f.tool.selectedIndex, -1);
    EXPECT_EQ (f.client.changes, (std::vector<int> { 1, 0, -1 }));

    // Nothing selected: not handled, nothing reported.
    EXPECT_FALSE (f.tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    // The direct call has the same guard as the key: with nothing selected it leaves the report
    // count at 3.
    f.tool.deleteSelectedSegment();
    EXPECT_FALSE (f.tool.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (f.client.changes.size(), 3u);
}

TEST (SegmentTool, AddSegmentSelectsItAndWithoutAClientNothingHappens)
{
    SegmentFixture f;
    f.tool.addSegment ({ 1.0f, 2.0f }, { 30.0f, 40.0f });
    EXPECT_EQ (f.tool.selectedIndex, 2);
    EXPECT_EQ (f.client.changes, (std::vector<int> { 2 }));

    // Without a client there is no list to work on, so the press, the drag, the release, adding,
    // deleting and the key handler each have to check for it.
    TestCanvas canvas;
    SxSegmentTool lone ("segment", {}, {}, {}, nullptr);
    Gesture<SxSegmentTool> g (lone, canvas);
    g.press (100.0f, 100.0f);
    g.drag (200.0f, 200.0f);
    g.release (200.0f, 200.0f);
    lone.addSegment ({ 0.0f, 0.0f }, { 1.0f, 1.0f });
    lone.deleteSelectedSegment();
    EXPECT_FALSE (lone.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}
