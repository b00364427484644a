// The placement tools against a recording client on a canvas at zoom 1 with
// the picture's corner at view (100, 50): press tables, drag outcomes, the
// rubber band and the arrow-key nudge with its delayed final report.

#include "ToolTestSupport.h"

#include "canvas/tools/SxCenterResizePlacementTool.h"
#include "canvas/tools/SxPlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tooltest;

namespace
{
// before is a copy, so it keeps the old placement while item, a pointer, goes on showing the
// current one. final tells the closing report of a gesture from its live steps.
struct Report
{
    SxTransform* item;
    SxPlacement before;
    bool final;
};

// Owns the items and records what the tool tells it without acting on it: a delete request is
// counted, but the item stays. The three button handlers share one list, so their order can be
// checked.
struct FakePlacementClient : SxPlacementToolCallback
{
    // The reference stays valid when more items are added, because the vector holds pointers and
    // not the placements themselves.
    SxPlacement& add (SxFloatPoint centre, SxFloatPoint size, bool selected = false)
    {
        items.push_back (std::make_unique<SxPlacement>());
        auto& p = *items.back();
        p.center = centre;
        p.scale = size;
        p.isSelected = selected;
        // The corners follow from centre and size and have to be worked out again after the fields
        // are set. Centre (300, 250) with size 200 x 100 gives x 200 to 400 and y 200 to 300 in
        // the document.
        p.update();
        return p;
    }

    std::vector<SxTransform*> getPlacementItems (SxTool*) override
    {
        std::vector<SxTransform*> list;
        for (auto& i : items)
            list.push_back (i.get());
        return list;
    }
    void transformChanged (SxTool*, SxTransform* item, const SxPlacement& before, bool final) override
    {
        reports.push_back ({ item, before, final });
    }
    // item is null when the selection has come to hold several items, as after Ctrl+A.
    void selectionChanged (SxTool*, SxTransform* item) override { selections.push_back (item); }
    void handleButton100 (SxTool*, SxTransform* item) override { buttons.push_back (100); }
    void handleButton101 (SxTool*, SxTransform* item) override { buttons.push_back (101); }
    void handleButton102 (SxTool*, SxTransform* item) override { buttons.push_back (102); }
    void deleteSelectedItems (SxTool*) override { ++deletes; }

    // Leaves out the live steps: 25 key nudges and their closing report make 26 reports but one
    // final.
    int finals() const
    {
        int n = 0;
        for (auto& r : reports)
            n += r.final ? 1 : 0;
        return n;
    }

    std::vector<std::unique_ptr<SxPlacement>> items;
    std::vector<Report> reports;
    std::vector<SxTransform*> selections;
    std::vector<int> buttons;
    int deletes = 0;
};

// One selected item of 200 x 100 centred on document (300, 250): in view its
// corners are c0 (300, 250), c1 (300, 350), c2 (500, 250), c3 (500, 350).
struct PlacementFixture : ::testing::Test
{
    void SetUp() override
    {
        // The item is selected through its flag; this fixture does not call setSelected, which
        // tests needing a group frame do themselves.
        item = &client.add ({ 300.0f, 250.0f }, { 200.0f, 100.0f }, true);
        tool.callback = &client;
        tool.renderHost = &host;
        tool.canvas = &canvas;
    }

    TestCanvas canvas;
    FakePlacementClient client;
    RecordingRenderHost host;
    SxPlacementTool tool { "placementTool" };
    Gesture<SxPlacementTool> gesture { tool, canvas };
    SxPlacement* item = nullptr;
};

TEST_F (PlacementFixture, PressPositionChoosesTheMode)
{
    tool.showCloseButton = tool.showEditButton = tool.showCloneButton = true;
    // With three buttons: close at m + 24 u = (424, 250), edit at m - 24 u =
    // (376, 250), clone at m + 24 v = (400, 274).
    struct Case { const char* what; float x, y; int mode; };
    // The hit radius is 15 px, so 14 px from a corner still takes it and 16 px does not. The miss
    // is tried outside the frame, since a point inside would give the move mode 5. Mode 10 means
    // that nothing was grabbed. The last two rows follow the empty-canvas press and need the item
    // to have kept its handles.
    const Case cases[] = {
        { "centre", 400, 300, 5 },        { "inside", 340, 290, 5 },
        { "corner 0", 300, 250, 0 },      { "corner 1", 300, 350, 1 },
        { "corner 2", 500, 250, 2 },      { "corner 3", 505, 355, 3 },
        { "edge 0-2", 400, 250, 20 },     { "edge 1-3", 400, 350, 21 },
        { "edge 2-3", 500, 300, 22 },     { "edge 0-1", 300, 300, 23 },
        { "close button", 424, 250, 101 }, { "edit button", 376, 250, 100 },
        { "clone button", 400, 274, 102 }, { "empty canvas", 800, 600, 10 },
        { "14 px off a corner", 314, 250, 0 }, { "16 px off a corner", 284, 250, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        gesture.press (c.x, c.y);
        EXPECT_EQ (tool.getMode(), c.mode);
        gesture.release (c.x, c.y);
        EXPECT_EQ (tool.getMode(), 10);
    }
    // The buttons report on release.
    EXPECT_EQ (client.buttons, (std::vector<int> { 101, 100, 102 }));
}

TEST_F (PlacementFixture, EdgeHandlesOffAndRubberBandOnChangeThePressTable)
{
    tool.showEdgeHandles = false;
    tool.rubberBandEnabled = true;
    // With the edge handles off the same point counts as the item's inside, so it gives 5 where
    // the table above has 20.
    gesture.press (400, 250); // the top edge's midpoint, inside the frame
    EXPECT_EQ (tool.getMode(), 5);
    gesture.release (400, 250);
    gesture.press (800, 600);
    EXPECT_EQ (tool.getMode(), 50);
    gesture.release (800, 600);
}

TEST_F (PlacementFixture, ClickOnAnUnselectedItemSelectsItWithoutMovingIt)
{
    auto& other = client.add ({ 600.0f, 450.0f }, { 100.0f, 100.0f });
    // The other item's middle: document (600, 450) is view (700, 500). This press selects and
    // grabs nothing, so the drag that follows has nothing to move.
    gesture.press (700, 500);
    EXPECT_EQ (tool.getMode(), 10);
    EXPECT_TRUE (other.isSelected);
    EXPECT_FALSE (item->isSelected);
    gesture.drag (750, 550);
    EXPECT_EQ (other.center, SxFloatPoint (600.0f, 450.0f));
    gesture.release (750, 550);
    EXPECT_TRUE (client.reports.empty());
    ASSERT_FALSE (client.selections.empty());
    EXPECT_EQ (client.selections.back(), &other);
}

TEST_F (PlacementFixture, CornerDragTurnsAndScalesAboutTheCentre)
{
    // Corner 2 is at document (400, 200): 111.8 px from the centre.
    gesture.press (500, 250);
    // Twice as far along the same direction: scale 2, no turn.
    gesture.drag (600, 200);
    // View (600, 200) is document (500, 150), which is (200, -100) from the centre against (100,
    // -50) at the press: 223.6 / 111.8 = 2.
    EXPECT_NEAR (item->scale.x, 400.0f, 0.01f);
    EXPECT_NEAR (item->scale.y, 200.0f, 0.01f);
    EXPECT_EQ (item->center, SxFloatPoint (300.0f, 250.0f));
    EXPECT_NEAR (item->orientation, 0.0, 1e-6);

    // The same distance, turned about the centre: the angle follows
    // atan2 (x difference, y difference).
    const double before = std::atan2 (200.0, -100.0);
    const double after = std::atan2 (100.0, -200.0);
    gesture.drag (500, 100);
    EXPECT_NEAR (item->orientation, after - before, 1e-5);
    // Still 400 and not 800: scale is reckoned from the press and does not build up from step to
    // step.
    EXPECT_NEAR (item->scale.x, 400.0f, 0.01f);
    EXPECT_EQ (item->center, SxFloatPoint (300.0f, 250.0f));
    gesture.release (500, 100);

    ASSERT_EQ (client.finals(), 1);
    // The final report carries the placement from the press, not from the last step. Rendering
    // goes from overlay while dragging to a full one at the end.
    EXPECT_EQ (client.reports.back().before.scale, SxFloatPoint (200.0f, 100.0f));
    ASSERT_FALSE (host.renders.empty());
    EXPECT_FALSE (host.renders.back().overlay);
    EXPECT_TRUE (host.renders.front().overlay);
}

TEST_F (PlacementFixture, ShiftCornerDragTurnsWithoutScaling)
{
    gesture.press (500, 250, juce::ModifierKeys::shiftModifier);
    // The pointer is now 250 px from the centre instead of 111.8, which without Shift would
    // enlarge the item about 2.2 times.
    gesture.drag (400, 50);
    EXPECT_EQ (item->scale, SxFloatPoint (200.0f, 100.0f));
    EXPECT_GT (std::abs (item->orientation), 0.1);
}

TEST_F (PlacementFixture, SmallItemsStopShrinkingAtThreeHitRadiiButStillTurn)
{
    // At zoom 1 three hit radii are 45 px.
    item->scale = { 60.0f, 40.0f };
    item->update();
    // Corner 2 at document (330, 230), view (430, 280).
    gesture.press (430, 280);
    gesture.drag (410, 315); // half the distance, turned: would leave 30 px
    // A step that would go below the limit leaves the size as it was; it is not cut to 45.
    EXPECT_EQ (item->scale, SxFloatPoint (60.0f, 40.0f));
    EXPECT_GT (std::abs (item->orientation), 0.1);
    gesture.release (410, 315);

    // The size is unchanged, so undoing the turn and updating puts corner 2 back at view (430,
    // 280) for the next press.
    item->orientation = 0;
    item->update();
    gesture.press (430, 280);
    gesture.drag (427, 282); // 90 %: 54 px stays above 45
    // 54 x 36 is accepted although 36 is below 45, so the shorter side does not count for the
    // limit.
    EXPECT_NEAR (item->scale.x, 54.0f, 0.5f);
}

TEST_F (PlacementFixture, EdgeDragsStretchOneSideDownToTheMinimumSize)
{
    // Top edge (mode 20) dragged up by 50: taller by 50, bottom edge stays.
    gesture.press (400, 250);
    gesture.drag (400, 200);
    EXPECT_NEAR (item->scale.y, 150.0f, 0.01f);
    // The top goes from 200 to 150 while the bottom stays at 300, so the centre moves up by half
    // the growth.
    EXPECT_NEAR (item->corners[1].y, 300.0f, 0.01f);
    EXPECT_EQ (item->scale.x, 200.0f);
    // Past the bottom edge: held at the client's minimum of 50.
    gesture.drag (400, 500);
    EXPECT_NEAR (item->scale.y, 50.0f, 0.01f);
    gesture.release (400, 500);

    // Right edge (mode 22) with Shift moves both sides.
    item->center = { 300.0f, 250.0f };
    item->scale = { 200.0f, 100.0f };
    item->update();
    gesture.press (500, 300, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (tool.getMode(), 22);
    gesture.drag (550, 300);
    // Both sides move by 50: 200 + 2 * 50 = 300, and the centre stays. One side alone would give
    // 250.
    EXPECT_NEAR (item->scale.x, 300.0f, 0.5f);
    EXPECT_NEAR (item->center.x, 300.0f, 0.5f);
}

TEST_F (PlacementFixture, MoveFollowsThePointerAndReportsOnce)
{
    gesture.press (400, 300);
    gesture.drag (420, 310);
    gesture.drag (450, 330);
    // Counted from the press, not from the last step: 450 - 400 = 50 and 330 - 300 = 30.
    EXPECT_EQ (item->center, SxFloatPoint (350.0f, 280.0f));
    gesture.release (450, 330);
    EXPECT_EQ (client.finals(), 1);
    EXPECT_EQ (client.reports.size(), 3u); // two live steps and the final one

    // A press and release that changes nothing reports nothing but still
    // re-renders the item's box.
    client.reports.clear();
    host.renders.clear();
    // The move left the item's centre at exactly this view point, so the click lands inside it.
    gesture.click (450, 330);
    EXPECT_TRUE (client.reports.empty());
    ASSERT_EQ (host.renders.size(), 1u);
    EXPECT_FALSE (host.renders[0].overlay);
}

TEST_F (PlacementFixture, RubberBandSelectsOverlappedItemsAndCtrlKeepsTheRest)
{
    tool.rubberBandEnabled = true;
    auto& second = client.add ({ 600.0f, 450.0f }, { 80.0f, 80.0f });
    auto& third = client.add ({ 100.0f, 500.0f }, { 60.0f, 60.0f });

    // A band over the second item only.
    gesture.press (850, 600);
    ASSERT_EQ (tool.getMode(), 50);
    // Drawn up and to the left, so the band's start is its lower right corner. It covers x 650 to
    // 850 and y 450 to 600, around the second item's 660 to 740 and 460 to 540.
    gesture.drag (650, 450);
    gesture.release (650, 450);
    EXPECT_FALSE (item->isSelected);
    EXPECT_TRUE (second.isSelected);
    EXPECT_FALSE (third.isSelected);

    // With Ctrl a band over the third keeps the second.
    gesture.press (120, 620, juce::ModifierKeys::ctrlModifier);
    // The band ends at x 220 while the third item reaches 230: overlapping is enough, it need not
    // be enclosed.
    gesture.drag (220, 500);
    gesture.release (220, 500);
    EXPECT_TRUE (second.isSelected);
    EXPECT_TRUE (third.isSelected);
    EXPECT_EQ (client.selections.back(), nullptr);
}

TEST_F (PlacementFixture, GroupMoveAndCornerDragCarryEveryItem)
{
    auto& second = client.add ({ 600.0f, 450.0f }, { 100.0f, 100.0f }, true);
    // Called after the second item is added, so that the group frame takes in both: document x 200
    // to 650 and y 200 to 500.
    tool.setSelected (true);
    const auto frame = tool.getGroupFrame();
    EXPECT_EQ (frame.orientation, 0.0);

    // Inside the group frame, outside both items: a group move.
    gesture.press (450, 400);
    ASSERT_EQ (tool.getMode(), 5);
    gesture.drag (460, 420);
    EXPECT_EQ (item->center, SxFloatPoint (310.0f, 270.0f));
    EXPECT_EQ (second.center, SxFloatPoint (610.0f, 470.0f));
    gesture.release (460, 420);
    ASSERT_EQ (client.finals(), 1);
    // A group move is reported once, for the frame and not for its items. The address is compared,
    // so getGroupFrame has to return the tool's own frame; frame above is a copy from before the
    // move.
    EXPECT_EQ (client.reports.back().item, (SxTransform*) &tool.getGroupFrame());
    tool.setSelected (false);
}

// With the clock in the test's hands, the delayed report comes during advance and no real time has
// to pass.
struct ClockedPlacementFixture : PlacementFixture
{
    ManualClock clock;
};

TEST_F (ClockedPlacementFixture, ArrowKeysNudgeOneThenFivePixelsAndReportOneSecondAfterRelease)
{
    const juce::KeyPress right (juce::KeyPress::rightKey);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE (tool.keyPressed (right));
    // The first 20 presses move by 1 px, the other five by 5 px: 300 + 20 + 25 = 345.
    EXPECT_EQ (item->center.x, 300.0f + 20.0f + 5.0f * 5.0f);
    EXPECT_EQ (client.finals(), 0);
    EXPECT_EQ (client.reports.size(), 25u);

    EXPECT_TRUE (tool.keyStateChanged (false));
    clock.advance (999);
    EXPECT_EQ (client.finals(), 0);
    clock.advance (1);
    ASSERT_EQ (client.finals(), 1);
    // The whole run of presses makes one final report, which starts from the place before the
    // first press.
    EXPECT_EQ (client.reports.back().before.center, SxFloatPoint (300.0f, 250.0f));
    EXPECT_FALSE (tool.isNudging());

    // The count starts again after a release.
    tool.keyPressed (right);
    // 345 + 1: back to single pixels, where a run still counting would have given 350.
    EXPECT_EQ (item->center.x, 346.0f);
}

TEST_F (ClockedPlacementFixture, ArrowKeysWithNothingSelectedChangeAndRecordNothing)
{
    item->isSelected = false;
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (tool.keyStateChanged (false));
    // Five times the usual wait, to show that no report was left pending.
    clock.advance (5000);
    EXPECT_TRUE (client.reports.empty());
    EXPECT_TRUE (host.renders.empty());
}

TEST_F (PlacementFixture, CtrlASelectsEveryItemInOneFrame)
{
    auto& second = client.add ({ 600.0f, 450.0f }, { 100.0f, 100.0f });
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (item->isSelected);
    EXPECT_TRUE (second.isSelected);
    EXPECT_EQ (client.selections.back(), nullptr);
    // The frame spans both boxes (its centre one pixel up and left).
    const auto& frame = tool.getGroupFrame();
    EXPECT_EQ (frame.orientation, 0.0);
    // The boxes span 200 to 650, about 450 px; the lower bound leaves room for rounding to whole
    // pixels.
    EXPECT_GT (frame.scale.x, 440.0f);
    tool.multiSelectEnabled = false;
    second.isSelected = false;
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (second.isSelected);
}

// Returning false lets the key go on to other handlers although the client has been told.
TEST_F (PlacementFixture, DeleteIsPassedOnButNotConsumed)
{
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (client.deletes, 2);
}

//==============================================================================
// The centre-resize placement tool

struct CentreResizeFixture : ::testing::Test
{
    void SetUp() override
    {
        item = &client.add ({ 300.0f, 250.0f }, { 200.0f, 100.0f });
        tool.callback = &client;
        tool.renderHost = &host;
        tool.canvas = &canvas;
        tool.liveReports = true;
        // Comes last: taking the tool up selects the client's first item, so the callback has to
        // be set by then. The item was added unselected to show this.
        tool.setSelected (true);
    }
    void TearDown() override { tool.setSelected (false); }

    TestCanvas canvas;
    FakePlacementClient client;
    RecordingRenderHost host;
    SxCenterResizePlacementTool tool { "moveImageTool" };
    Gesture<SxCenterResizePlacementTool> gesture { tool, canvas };
    SxPlacement* item = nullptr;
    ManualClock clock;
};

TEST_F (CentreResizeFixture, SelectingPicksTheFirstItemAndPressesChooseTheMode)
{
    EXPECT_TRUE (item->isSelected);
    EXPECT_EQ (tool.getCurrentItem(), item);

    struct Case { const char* what; float x, y; int mode; };
    // Corners share one mode here, and an edge midpoint counts as inside because this tool has no
    // edge handles. The point near corner 1 is 14.1 px away, just within the hit radius.
    const Case cases[] = {
        { "corner 0", 300, 250, 2 }, { "corner 3", 500, 350, 2 }, { "near corner 1", 290, 360, 2 },
        { "centre", 400, 300, 1 },   { "inside", 480, 340, 1 },   { "edge midpoint", 400, 250, 1 },
        { "outside", 700, 600, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        gesture.press (c.x, c.y);
        EXPECT_EQ (tool.getCentreMode(), c.mode);
        gesture.release (c.x, c.y);
        EXPECT_EQ (tool.getCentreMode(), 0);
    }
}

TEST_F (CentreResizeFixture, CornerDragResizesAboutTheFixedCentre)
{
    gesture.press (500, 250); // corner 2, document (400, 200)
    gesture.drag (600, 200);  // twice the distance, same direction
    EXPECT_EQ (item->center, SxFloatPoint (300.0f, 250.0f));
    EXPECT_NEAR (item->scale.x, 400.0f, 0.01f);
    EXPECT_NEAR (item->scale.y, 200.0f, 0.01f);
    EXPECT_NEAR (item->orientation, 0.0, 1e-6);
    gesture.release (600, 200);

    // Live reports for the step, then one final report from the press state.
    ASSERT_EQ (client.reports.size(), 2u);
    EXPECT_FALSE (client.reports[0].final);
    EXPECT_TRUE (client.reports[1].final);
    EXPECT_EQ (client.reports[1].before.scale, SxFloatPoint (200.0f, 100.0f));
}

TEST_F (CentreResizeFixture, ShiftResizesWithoutTurning)
{
    gesture.press (500, 250, juce::ModifierKeys::shiftModifier);
    // Document (200, 0) is 269 px from the centre against 111.8 at the press, about 2.4 times, and
    // in another direction. Shift drops the turn here, where in the base tool it drops the
    // scaling.
    gesture.drag (300, 50);
    EXPECT_NEAR (item->orientation, 0.0, 1e-6);
    EXPECT_GT (item->scale.x, 200.0f);
}

TEST_F (CentreResizeFixture, ShrinkingStopsAtThreeHitRadiiWhileStillTurning)
{
    canvas.zoomTwo(); // three hit radii: 3 * int (15 / 2) = 21 document px
    item->scale = { 30.0f, 20.0f };
    item->update();
    const auto corner = canvas.imageToView (item->corners[2]);
    const auto centre = canvas.imageToView (item->center);
    gesture.press (corner.x, corner.y);
    // Half-way to the centre and turned: 15 px would fall below 21.
    gesture.drag (centre.x + (corner.y - centre.y) * 0.5f, centre.y - (corner.x - centre.x) * 0.5f);
    // The drag point is the corner's offset turned by a quarter and halved: (30, -20) in view
    // becomes (-10, -15). The turn is taken, while the size is kept whole.
    EXPECT_EQ (item->scale, SxFloatPoint (30.0f, 20.0f));
    EXPECT_GT (std::abs (item->orientation), 0.5);
}

TEST_F (CentreResizeFixture, TheCentreCannotLeaveThePicture)
{
    gesture.press (400, 300);
    gesture.drag (50, 300); // centre would be at x -50
    EXPECT_EQ (item->center, SxFloatPoint (300.0f, 250.0f));
    gesture.drag (150, 40); // x 50 inside, y -10 outside
    // One coordinate outside refuses the whole step: x does not go to 50 on its own.
    EXPECT_EQ (item->center, SxFloatPoint (300.0f, 250.0f));
    gesture.drag (150, 300);
    // Refused steps leave no trace, because the distance is counted from the press: 150 - 400 =
    // -250, and 300 - 250 = 50.
    EXPECT_EQ (item->center, SxFloatPoint (50.0f, 250.0f));
    gesture.drag (900, 650); // exactly the picture's far corner is inside
    EXPECT_EQ (item->center, SxFloatPoint (800.0f, 600.0f));
}

TEST_F (CentreResizeFixture, ArrowKeysReportFinallyOneAndAHalfSecondsAfterRelease)
{
    const juce::KeyPress down (juce::KeyPress::downKey);
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE (tool.keyPressed (down));
    EXPECT_EQ (item->center.y, 250.0f + 20.0f + 10.0f);
    EXPECT_TRUE (tool.keyStateChanged (false));
    clock.advance (1499);
    EXPECT_EQ (client.finals(), 0);
    clock.advance (1);
    ASSERT_EQ (client.finals(), 1);
    EXPECT_EQ (client.reports.back().before.center, SxFloatPoint (300.0f, 250.0f));
    // 22 live steps, reported because liveReports is on, and the final one.
    EXPECT_EQ (client.reports.size(), 23u);
}

TEST_F (CentreResizeFixture, APressWhileTheReportWaitsSendsItFirst)
{
    tool.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    tool.keyStateChanged (false);
    // The nudge moved the centre to document (301, 250), which is this view point.
    gesture.press (401, 300);
    ASSERT_EQ (client.finals(), 1);
    EXPECT_EQ (client.reports.back().before.center, SxFloatPoint (300.0f, 250.0f));
    gesture.release (401, 300);
    clock.advance (2000);
    // The release reports although the pointer did not move, unlike in the base tool. The 2000 ms
    // exceed the wait of 1500, so a report still pending after the press would have made it three.
    EXPECT_EQ (client.finals(), 2); // the press's own release, nothing more
}

TEST_F (CentreResizeFixture, TwoSelectedItemsBehaveAsTheBase)
{
    auto& second = client.add ({ 600.0f, 450.0f }, { 100.0f, 100.0f }, true);
    item->isSelected = true;
    // The flags were set directly, so the frame has to be rebuilt before a press can land in it.
    // With two items the centre mode stays 0 and the base's mode 5 does the move.
    tool.rebuildSelectionFrame();
    gesture.press (450, 400); // inside the group frame only
    EXPECT_EQ (tool.getCentreMode(), 0);
    EXPECT_EQ (tool.getMode(), 5);
    gesture.drag (460, 400);
    EXPECT_EQ (second.center, SxFloatPoint (610.0f, 450.0f));
    gesture.release (460, 400);
}
} // namespace
