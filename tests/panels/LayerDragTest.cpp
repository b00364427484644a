// Reordering layers by dragging rows: the press, the 400 ms hold that arms a
// row drag, the drag steps, the block order of several selected rows, the
// release, and the render and undo snapshot 160 ms later. The mouse events
// are synthetic and go to the panel the way the framework sends them (the
// component under the mouse first, then the panel as a listener of the
// scroller); the clock is the injected one.

#include "tests/panels/LayerPanelTestSupport.h"

using namespace lumetra::test;

namespace
{
class LayerDrag : public LayerPanelFixture
{
protected:
    // Press on a row at a point in row-container coordinates.
    void press (LayerItem& row, juce::Point<int> inContainer)
    {
        pressRow = &row;
        pressAt = inContainer;
        lastAt = inContainer;
        panel.mouseDown (rowEvent (inContainer));
    }

    // Holds the button still until the row drag is armed.
    void hold (int ms = 400)
    {
        clock.advance (ms);
        SxClockMultiTimer::fireDueTimers();
    }

    // Drag steps of at most 5 pixels to the point (container coordinates).
    void dragTo (juce::Point<int> target)
    {
        while (lastAt != target)
        {
            const int dy = juce::jlimit (-5, 5, target.y - lastAt.y);
            const int dx = juce::jlimit (-5, 5, target.x - lastAt.x);
            lastAt += { dx, dy };
            clock.advance (16);
            panel.mouseDrag (rowEvent (lastAt));
        }
    }

    // The release: the row under the mouse hears it first, then the panel.
    void release()
    {
        auto e = rowEvent (lastAt);
        if (pressRow != nullptr)
            pressRow->mouseUp (e);
        panel.mouseUp (e);
    }

    juce::MouseEvent rowEvent (juce::Point<int> inContainer)
    {
        auto& row = *pressRow;
        const auto local = inContainer - row.getPosition();
        const auto downLocal = pressAt - row.getPosition();
        return eventOn (row, local, clock.now, downLocal);
    }

    // The centre of a row's left part, in container coordinates.
    juce::Point<int> pointOn (LayerItem& row) const { return { 40, row.getY() + 20 }; }

    juce::Component::SafePointer<LayerItem> pressRow;
    juce::Point<int> pressAt, lastAt;
};

struct BlockCase
{
    const char* what;
    int dy;
    int expectedK;
    juce::StringArray topDown;
};

// Rows A..E listed top-down, B and D selected, B dragged.
TEST_F (LayerDrag, SelectedRowsMoveAsOneBlockInTheirOwnOrder)
{
    const std::vector<BlockCase> cases {
        { "down until k is 3", 80, 3, { "A", "C", "E", "B", "D" } },
        { "up above the top: k is 0", -60, 0, { "B", "D", "A", "C", "E" } },
        { "down by one slot: k is 2", 40, 2, { "A", "C", "B", "D", "E" } },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "E", "D", "C", "B", "A" }); // bottom first: A on top
        ASSERT_EQ (rowNamesTopDown(), juce::StringArray ({ "A", "B", "C", "D", "E" }));
        select ({ "B", "D" });
        const int snapshots = main.undoSnapshots;

        auto& b = *rowNamed ("B");
        const auto start = pointOn (b);
        press (b, start);
        hold();
        ASSERT_TRUE (panel.isDragArmed()) << c.what;
        dragTo (start + juce::Point<int> (0, c.dy));

        const int blockTop = b.getY();
        EXPECT_EQ (juce::jmax (0, (int) ((float) (blockTop + 20) / 41.0f)), c.expectedK) << c.what;
        EXPECT_EQ (rowNamesTopDown(), c.topDown) << c.what;

        // The other selected row stays glued below the dragged one.
        EXPECT_EQ (rowNamed ("D")->getY(), b.getY() + 42) << c.what;
        ASSERT_NE (panel.getDragShadow(), nullptr);
        EXPECT_EQ (panel.getDragShadow()->getPosition(), b.getPosition()) << c.what;

        release();
        settle();

        auto bottomFirst = c.topDown;
        std::reverse (bottomFirst.begin(), bottomFirst.end());
        EXPECT_EQ (stackNames(), bottomFirst) << c.what;
        EXPECT_EQ (selectedNames().size(), 2) << "the selection is kept, " << c.what;
        EXPECT_EQ (panel.getDragShadow(), nullptr);
        EXPECT_EQ (main.undoSnapshots, snapshots + 1) << c.what;

        // Every row is back in its slot.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (rowNamed (c.topDown[i])->getY(), i * 42) << c.what;
    }
}

TEST_F (LayerDrag, AnUnselectedRowMovesAloneAndTakesItsLayerAlong)
{
    struct Case
    {
        const char* what;
        const char* dragged;
        int slots; // positive: down
        juce::StringArray topDown;
        int lowestMoved;
    };

    const std::vector<Case> cases {
        { "the bottom row to the top", "E", -4, { "E", "A", "B", "C", "D" }, 0 },
        { "the top row down one slot", "A", 1, { "B", "A", "C", "D", "E" }, 3 },
        { "an unselected row while others are selected", "C", 1, { "A", "B", "D", "C", "E" }, 1 },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "E", "D", "C", "B", "A" });
        select ({ "B", "D" });
        const int renders = main.renderRequests, snapshots = main.undoSnapshots;
        for (auto* l : manager.getLayers())
            l->setNeedsRender (false);

        auto& row = *rowNamed (c.dragged);
        const auto start = pointOn (row);
        press (row, start);
        hold();
        dragTo (start + juce::Point<int> (0, c.slots * 42));

        // The row under the mouse keeps its offset from the pointer.
        EXPECT_EQ (row.getY(), start.y - 20 + c.slots * 42) << c.what;

        release();
        EXPECT_EQ (panel.getLowestMovedRow(), c.lowestMoved) << c.what;
        EXPECT_EQ (main.undoSnapshots, snapshots) << "nothing before 160 ms, " << c.what;
        settle();

        EXPECT_EQ (rowNamesTopDown(), c.topDown) << c.what;
        auto bottomFirst = c.topDown;
        std::reverse (bottomFirst.begin(), bottomFirst.end());
        EXPECT_EQ (stackNames(), bottomFirst) << c.what;
        EXPECT_TRUE (selectedNames().contains ("B") && selectedNames().contains ("D")) << c.what;
        EXPECT_EQ (main.undoSnapshots, snapshots + 1) << c.what;
        EXPECT_GT (main.renderRequests, renders) << c.what;

        // The render starts at the lowest moved row: that layer and everything
        // above it that depends on it; a moved lowest row renders everything.
        const int from = c.lowestMoved + 1;
        EXPECT_TRUE (manager.getLayer (from)->needsRender()) << c.what;
        if (c.lowestMoved == 0)
        {
            EXPECT_TRUE (manager.getLayer (0)->needsRender()) << c.what;
        }
        else
        {
            EXPECT_FALSE (manager.getLayer (from - 1)->needsRender()) << c.what;
        }
    }
}

TEST_F (LayerDrag, DroppingARowOnItsOwnSlotRecordsNothing)
{
    makeLayers ({ "C", "B", "A" });
    const int renders = main.renderRequests, snapshots = main.undoSnapshots;

    auto& b = *rowNamed ("B");
    const auto start = pointOn (b);
    press (b, start);
    hold();
    dragTo (start + juce::Point<int> (0, 12));
    release();
    settle();

    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (panel.getLowestMovedRow(), LayerController::noMovedRow);
    EXPECT_EQ (main.undoSnapshots, snapshots);
    EXPECT_EQ (main.renderRequests, renders);
    EXPECT_EQ (b.getY(), 42);
}

TEST_F (LayerDrag, AQuickDragScrollsTheListAndSelectsNothing)
{
    for (int i = 0; i < 30; ++i)
        manager.appendLayer (makeNamedLayer ("L" + juce::String (i)));
    panel.update();
    settle();
    select ({ "L5" });

    auto& row = *rowNamed ("L29"); // the top row
    const auto start = pointOn (row);
    press (row, start);
    // No hold: the list scrolls.
    dragTo (start - juce::Point<int> (0, 60));

    EXPECT_FALSE (panel.isDraggingRows());
    EXPECT_GT (panel.getScroller()->getViewPositionY(), 0);
    release();

    EXPECT_EQ (selectedNames(), juce::StringArray ({ "L5" }));
    EXPECT_EQ (stackNames()[29], "L29");
    panel.getScroller()->stopTimer (SxScroller::glideTimer);
}

TEST_F (LayerDrag, AShortMoveUnderEightPixelsDoesNothing)
{
    makeLayers ({ "B", "A" });
    auto& a = *rowNamed ("A");
    const auto start = pointOn (a);
    press (a, start);
    hold();
    dragTo (start + juce::Point<int> (0, 8));
    EXPECT_FALSE (panel.isDraggingRows());
    EXPECT_EQ (a.getY(), 0);
    release();
    // A plain click: the row is selected.
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "A" }));
}

TEST_F (LayerDrag, TheGripStripArmsADragAtOnce)
{
    makeLayers ({ "C", "B", "A" });
    auto& a = *rowNamed ("A");
    press (a, { 100, 5 });
    dragTo ({ 100, 5 + 50 });
    EXPECT_TRUE (panel.isDragArmed());
    EXPECT_TRUE (panel.isDraggingRows());
    release();
    settle();
    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "B", "A", "C" }));
}

TEST_F (LayerDrag, NothingMovesWithoutAPreviewPictureOrOffARow)
{
    makeLayers ({ "C", "B", "A" });

    main.hasPreview = false;
    auto& a = *rowNamed ("A");
    press (a, pointOn (a));
    hold();
    dragTo (pointOn (a) + juce::Point<int> (0, 90));
    EXPECT_FALSE (panel.isDraggingRows());
    main.hasPreview = true;
    release();

    // A press in the gap between two rows: no dragged row.
    auto* container = panel.getRowContainer();
    panel.mouseDown (eventOn (*container, { 40, 41 }, clock.now, { 40, 41 }));
    hold();
    panel.mouseDrag (eventOn (*container, { 40, 141 }, clock.now, { 40, 41 }));
    EXPECT_FALSE (panel.isDraggingRows());
    EXPECT_EQ (panel.getScroller()->getViewPositionY(), 0);
    panel.mouseUp (eventOn (*container, { 40, 141 }, clock.now, { 40, 41 }));

    settle();
    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "A", "B", "C" }));
}

// Through the window's own input: a press held 400 ms on the injected
// clock, then moves and a release as the X server would deliver them.
TEST_F (LayerDrag, RealInputPressHoldAndDrag)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    juce::LookAndFeel_V4 lookAndFeel;
    showHostWindow (host, lookAndFeel, 800, 600);
    makeLayers ({ "C", "B", "A" });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto* container = panel.getRowContainer();
    auto toHost = [&] (juce::Point<int> inContainer) { return host.getLocalPoint (container, inContainer); };

    const juce::Point<int> start (40, 20); // on A, the top row
    sendMouse (host, toHost (start), false);
    sendMouse (host, toHost (start), true);
    hold();
    for (int y = 25; y <= 20 + 2 * 42; y += 5)
        sendMouse (host, toHost ({ 40, y }), true);
    sendMouse (host, toHost ({ 40, 20 + 2 * 42 }), false);
    settle();

    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "B", "C", "A" }));
    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "C", "B" }));
    EXPECT_TRUE (selectedNames().isEmpty()) << "a drag is no click";

    host.removeChildComponent (&panel);
    closeHostWindow (host, 20);
    host.addAndMakeVisible (panel);
}
} // namespace
