// The main placement tool over the items of several layers: a layers-panel
// stand-in keeps the selection, each layer's answers are recorded. Canvas at
// zoom 1 with the picture's corner at view (100, 50).

#include "ToolTestSupport.h"

#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "layers/paper/SxFunItem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tooltest;

namespace
{
struct FakeItemLayer : SxFunStuffPlacementToolCallback, OwnedFunItems
{
    std::vector<SxFunItem*> getItems (SxTool*) override { return list(); }
    void transformChanged (SxTool*, SxFunItem* item, const SxPlacement& before, const SxFloatRect&, bool final) override
    {
        reports.push_back ({ item, before, final });
    }
    void resetItem (SxFunItem* item) override { resets.push_back (item); }

    struct Report
    {
        SxFunItem* item;
        SxPlacement before;
        bool final;
    };
    std::vector<Report> reports;
    std::vector<SxFunItem*> resets;
    bool selected = false;
    bool visible = true;
};

// The layers panel: rows are the fake layers, selected or not.
struct FakePanel : SxLayerPlacementHost
{
    FakeItemLayer& addLayer()
    {
        layers.push_back (std::make_unique<FakeItemLayer>());
        return *layers.back();
    }
    static Layer* id (FakeItemLayer& l) { return reinterpret_cast<Layer*> (&l); }

    std::vector<ItemLayer> getItemLayers() override
    {
        std::vector<ItemLayer> list;
        for (auto& l : layers)
            list.push_back ({ id (*l), l.get(), l->selected, l->visible });
        return list;
    }
    void selectLayerRow (Layer* layer, bool additive) override
    {
        for (auto& l : layers)
        {
            if (id (*l) == layer)
                l->selected = additive ? ! l->selected : true;
            else if (! additive)
                l->selected = false;
        }
    }
    void deleteLayerRow (Layer* layer) override { deleted.push_back (layer); }
    void removeSelectedLayers() override { ++removeButtonClicks; }

    std::vector<std::unique_ptr<FakeItemLayer>> layers;
    std::vector<Layer*> deleted;
    int removeButtonClicks = 0;
};

// First layer: an item of 200 x 100 centred on document (300, 250), in view
// corners (300, 250), (300, 350), (500, 250), (500, 350).
struct LayerToolFixture : ::testing::Test
{
    LayerToolFixture() : first (panel.addLayer()), item (first.add ({ 300, 250 }, { 200, 100 }))
    {
        tool.layerHost = &panel;
        tool.renderHost = &host;
        tool.canvas = &canvas;
        first.selected = true;
    }

    TestCanvas canvas;
    FakePanel panel;
    RecordingRenderHost host;
    SxLayerFunStuffPlacementTool tool { "placementTool" };
    Gesture<SxLayerFunStuffPlacementTool> gesture { tool, canvas };
    FakeItemLayer& first;
    SxFunItem& item;
    ManualClock clock;
};

TEST_F (LayerToolFixture, PressPositionChoosesTheMode)
{
    item.itemEditButton = item.itemCloneButton = item.itemResetButton = true;
    // Buttons 34 px inside the top edge: close (400, 284), edit (366, 284),
    // clone (434, 284); reset at the bottom edge's middle (400, 350).
    struct Case { const char* what; float x, y; int mode; bool freeForm; };
    const Case cases[] = {
        { "corner 0", 300, 250, 0, false }, { "corner 1", 302, 348, 1, false },
        { "corner 2", 500, 250, 2, false }, { "corner 3", 500, 350, 3, false },
        { "inside", 450, 320, 5, false },   { "close", 400, 284, 101, false },
        { "edit", 366, 284, 100, false },   { "clone", 434, 284, 102, false },
        { "reset", 400, 350, 104, false },  { "empty canvas", 800, 600, 50, false },
        { "top edge, free form", 400, 250, 20, true },   { "bottom edge, free form", 400, 350, 21, true },
        { "right edge, free form", 500, 300, 22, true }, { "left edge, free form", 300, 300, 23, true },
        { "top edge, fixed aspect", 400, 250, 5, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        item.isFreeFormAspect = c.freeForm;
        first.selected = true; // the empty-canvas band cleared it
        gesture.press (c.x, c.y);
        EXPECT_EQ (tool.getMode(), c.mode);
        canvas.pointers.clear(); // no release: the buttons would act
        tool.mouseUp (makeEvent (canvas, { 800, 600 }, { 700, 600 }, {}, 1, true));
    }
}

TEST_F (LayerToolFixture, ALockedItemTakesNoHandleOrMove)
{
    item.isCurrentlyLocked = true;
    gesture.press (300, 250);
    EXPECT_EQ (tool.getMode(), 10);
    gesture.drag (250, 200);
    gesture.release (250, 200);
    EXPECT_EQ (item.scale, SxFloatPoint (200, 100));
    EXPECT_TRUE (first.reports.empty());
}

TEST_F (LayerToolFixture, AGestureReportsOnceWithOneUndoStateAndNoneWhenNothingChanged)
{
    gesture.press (450, 320);
    gesture.drag (460, 330);
    EXPECT_TRUE (first.reports.empty()); // nothing during the drag
    gesture.release (470, 340);
    ASSERT_EQ (first.reports.size(), 1u);
    EXPECT_TRUE (first.reports[0].final);
    EXPECT_EQ (first.reports[0].before.center, SxFloatPoint (300, 250));
    EXPECT_EQ (host.undoSteps, 1);

    // A corner pressed and released in place changes nothing: no report.
    gesture.press (300, 250);
    gesture.release (300, 250);
    EXPECT_EQ (first.reports.size(), 1u);
    EXPECT_EQ (host.undoSteps, 1);
}

TEST_F (LayerToolFixture, EdgeDragsOfFreeFormItemsStopAtFiftyPixels)
{
    item.isFreeFormAspect = true;
    gesture.press (400, 250); // top edge
    ASSERT_EQ (tool.getMode(), 20);
    gesture.drag (400, 230);
    EXPECT_NEAR (item.scale.y, 120.0f, 0.01f);
    gesture.drag (400, 600);
    EXPECT_NEAR (item.scale.y, 50.0f, 0.01f);
    EXPECT_EQ (item.scale.x, 200.0f);
    gesture.release (400, 600);
    EXPECT_EQ (first.reports.size(), 1u);
}

TEST_F (LayerToolFixture, ShiftCornerDragTurnsWithoutScaling)
{
    gesture.press (500, 250, juce::ModifierKeys::shiftModifier);
    gesture.drag (500, 100);
    EXPECT_EQ (item.scale, SxFloatPoint (200, 100));
    EXPECT_GT (std::abs (item.orientation), 0.1);
}

TEST_F (LayerToolFixture, ShiftLocksAMoveToTheAxisItFirstMovedTenPixelsAlong)
{
    gesture.press (400, 300, juce::ModifierKeys::shiftModifier);
    gesture.drag (404, 303);
    EXPECT_EQ (tool.getAxisLock(), 0);
    gesture.drag (415, 305);
    EXPECT_EQ (tool.getAxisLock(), 1);
    gesture.drag (430, 340);
    EXPECT_EQ (item.center, SxFloatPoint (330, 250));
}

TEST_F (LayerToolFixture, TheCentreCannotLeaveThePicture)
{
    gesture.press (400, 300);
    gesture.drag (50, 300);
    EXPECT_EQ (item.center, SxFloatPoint (300, 250));
}

TEST_F (LayerToolFixture, CtrlClickAddsAndRemovesLayers)
{
    auto& second = panel.addLayer();
    second.add ({ 650, 450 }, { 100, 100 });
    gesture.click (750, 500, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (first.selected);
    EXPECT_TRUE (second.selected);
    gesture.click (750, 500, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (first.selected);
    EXPECT_FALSE (second.selected);
    // A plain click selects only the clicked layer.
    gesture.click (750, 500);
    EXPECT_FALSE (first.selected);
    EXPECT_TRUE (second.selected);
}

TEST_F (LayerToolFixture, TwoLayersTurnAndScaleAboutTheirCommonFrame)
{
    auto& second = panel.addLayer();
    auto& other = second.add ({ 600, 450 }, { 100, 100 });
    second.selected = true;
    tool.layerChanged();
    const auto frame = tool.getItemsFrame();
    EXPECT_EQ (frame.orientation, 0.0);
    EXPECT_NEAR (frame.center.x, 425.0f, 1.0f); // boxes 200..650 x 200..500
    EXPECT_NEAR (frame.center.y, 350.0f, 1.0f);
    // Drag the frame's corner 2 to twice its distance from the centre.
    const auto corner = canvas.imageToView (frame.corners[2]);
    const auto centre = canvas.imageToView (frame.center);
    gesture.press (corner.x, corner.y);
    ASSERT_EQ (tool.getMode(), 2);
    gesture.drag (2 * corner.x - centre.x, 2 * corner.y - centre.y);
    // Twice the size, twice as far from the frame's centre.
    EXPECT_NEAR (item.scale.x, 400.0f, 1.5f);
    EXPECT_NEAR (other.scale.x, 200.0f, 1.5f);
    EXPECT_NEAR (item.center.x, frame.center.x - 2 * (frame.center.x - 300.0f), 1.5f);
    EXPECT_NEAR (other.center.y, frame.center.y + 2 * (450.0f - frame.center.y), 1.5f);
    gesture.release (2 * corner.x - centre.x, 2 * corner.y - centre.y);
    EXPECT_EQ (first.reports.size(), 1u);
    EXPECT_EQ (second.reports.size(), 1u);
    EXPECT_EQ (host.undoSteps, 1);
}

TEST_F (LayerToolFixture, RubberBandSelectsTheOverlappedLayersOnce)
{
    first.selected = false;
    auto& second = panel.addLayer();
    second.add ({ 600, 450 }, { 60, 60 });
    second.add ({ 680, 450 }, { 60, 60 }); // two items under the band
    auto& third = panel.addLayer();
    third.add ({ 100, 550 }, { 40, 40 });

    gesture.press (850, 620);
    ASSERT_EQ (tool.getMode(), 50);
    gesture.drag (300, 380);
    gesture.release (300, 380);
    EXPECT_FALSE (first.selected);
    EXPECT_TRUE (second.selected);
    EXPECT_FALSE (third.selected);

    // With Ctrl the selection stays and grows.
    gesture.press (120, 640, juce::ModifierKeys::ctrlModifier);
    gesture.drag (260, 560);
    gesture.release (260, 560);
    EXPECT_TRUE (second.selected);
    EXPECT_TRUE (third.selected);

    // Without Ctrl a band over nothing clears the selection.
    gesture.press (950, 760);
    gesture.drag (940, 750);
    gesture.release (940, 750);
    EXPECT_FALSE (second.selected);
    EXPECT_FALSE (third.selected);
}

TEST_F (LayerToolFixture, ArrowKeysNudgeAndRecordOneUndoStateASecondAfterRelease)
{
    const juce::KeyPress right (juce::KeyPress::rightKey);
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE (tool.keyPressed (right));
    EXPECT_EQ (item.center.x, 300.0f + 20.0f + 10.0f);
    EXPECT_TRUE (first.reports.empty());
    tool.keyStateChanged (false);

    // A press during the wait does nothing.
    gesture.press (430, 300);
    EXPECT_EQ (tool.getMode(), 10);
    canvas.pointers.clear();

    clock.advance (999);
    EXPECT_EQ (host.undoSteps, 0);
    clock.advance (1);
    ASSERT_EQ (first.reports.size(), 1u);
    EXPECT_TRUE (first.reports[0].final);
    EXPECT_EQ (first.reports[0].before.center, SxFloatPoint (300, 250));
    EXPECT_EQ (host.undoSteps, 1);
    EXPECT_FALSE (tool.isKeyNudging());
}

TEST_F (LayerToolFixture, ArrowKeysTakeTheFrameOfSeveralLayersAlong)
{
    auto& second = panel.addLayer();
    second.add ({ 600, 450 }, { 100, 100 });
    second.selected = true;
    tool.layerChanged();
    // A frame turned with its layers stays as turned: it moves, it is not
    // made anew around them.
    const auto corner = canvas.imageToView (tool.getItemsFrame().corners[2]);
    gesture.press (corner.x, corner.y);
    gesture.drag (corner.x - 30, corner.y + 40);
    gesture.release (corner.x - 30, corner.y + 40);
    const auto before = tool.getItemsFrame();
    ASSERT_NE (before.orientation, 0.0);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    const auto after = tool.getItemsFrame();
    EXPECT_EQ (after.center, before.center + SxFloatPoint (-1, 3));
    EXPECT_EQ (after.scale, before.scale);
    EXPECT_EQ (after.orientation, before.orientation);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR (after.corners[c].x, before.corners[c].x - 1.0f, 0.01f);
        EXPECT_NEAR (after.corners[c].y, before.corners[c].y + 3.0f, 0.01f);
    }
}

TEST_F (LayerToolFixture, ArrowKeysWithAnEmptyWorkingSetRecordNothing)
{
    first.selected = false;
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (tool.keyStateChanged (false));
    clock.advance (3000);
    EXPECT_EQ (host.undoSteps, 0);
    EXPECT_TRUE (first.reports.empty());
    EXPECT_EQ (item.center, SxFloatPoint (300, 250));
}

TEST_F (LayerToolFixture, DeleteKeyAndButtonsReachTheLayersPanel)
{
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (panel.removeButtonClicks, 1);

    item.itemResetButton = true;
    gesture.click (400, 284); // close
    ASSERT_EQ (panel.deleted.size(), 1u);
    EXPECT_EQ (panel.deleted[0], FakePanel::id (first));
    gesture.click (400, 350); // reset
    EXPECT_EQ (first.resets, (std::vector<SxFunItem*> { &item }));
}

// The canvas as it shows with the tool current and the pointer over it.
juce::Image paintWithPointerOver (TestCanvas& canvas, SxLayerFunStuffPlacementTool& tool)
{
    canvas.currentTool = &tool;
    juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    {
        juce::Graphics g (image);
        canvas.paintEntireComponent (g, false);
    }
    canvas.currentTool = nullptr;
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

// A second layer's item, not selected, away from the pointer at first:
// view (850, 150) to (950, 250). The pointer rests at view (700, 500) over
// no item. The framework repeats a resting pointer's move when a key goes
// down or up, an overlay goes or the components change.
struct HoverFixture : LayerToolFixture
{
    HoverFixture() : second (panel.addLayer()), other (second.add ({ 800, 150 }, { 100, 100 }))
    {
        tool.setSelected (true);
        tool.mouseEnter (makeEvent (canvas, { 150, 600 }, { 150, 600 }));
        tool.mouseMove (makeEvent (canvas, { 150, 600 }, { 150, 600 }));
        bare = paintWithPointerOver (canvas, tool);
        restAt ({ 700, 500 });
    }
    ~HoverFixture() override { tool.setSelected (false); }

    void restAt (juce::Point<float> view)
    {
        resting = view;
        tool.mouseMove (makeEvent (canvas, view, view));
    }
    void repeatedMove() { tool.mouseMove (makeEvent (canvas, resting, resting)); }
    // The other item under the resting pointer (an undo brought it back).
    void bringUnderThePointer()
    {
        other.center = { resting.x - 100.0f, resting.y - 50.0f };
        other.update();
    }
    bool framed() { return differingPixels (paintWithPointerOver (canvas, tool), bare) > 100; }

    FakeItemLayer& second;
    SxFunItem& other;
    juce::Image bare;
    juce::Point<float> resting;
};

TEST_F (HoverFixture, AnItemThatCameUnderTheRestingPointerIsNotFramed)
{
    bringUnderThePointer();
    repeatedMove();
    EXPECT_FALSE (framed()) << "the repeated move of a resting pointer framed the item that came under it";

    // Moved onto it, the pointer frames it; the item leaving the resting
    // pointer takes its frame along.
    restAt (resting + juce::Point<float> (5, 0));
    EXPECT_TRUE (framed()) << "the item the pointer was moved onto has no frame";
    other.center = { 800, 150 };
    other.update();
    repeatedMove();
    EXPECT_FALSE (framed()) << "the item that left the resting pointer kept its frame";
}

TEST_F (HoverFixture, APressTakesTheFrameAway)
{
    bringUnderThePointer();
    restAt (resting + juce::Point<float> (5, 0));
    ASSERT_TRUE (framed());
    // A click on the other item selects its layer; the first one is selected
    // again afterwards (in the panel): the pointer has not moved since.
    gesture.click (resting.x, resting.y);
    ASSERT_TRUE (second.selected);
    second.selected = false;
    first.selected = true;
    repeatedMove();
    EXPECT_FALSE (framed()) << "the frame from before the press came back with the repeated move";
}

TEST_F (HoverFixture, TheToolTakenUpAgainFramesNothingUntilThePointerMoves)
{
    bringUnderThePointer();
    restAt (resting + juce::Point<float> (5, 0));
    ASSERT_TRUE (framed());
    // An undo puts the tool away while it makes the layers anew.
    tool.setSelected (false);
    tool.setSelected (true);
    EXPECT_FALSE (framed());
    repeatedMove();
    EXPECT_FALSE (framed());
}
} // namespace
