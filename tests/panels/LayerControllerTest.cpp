// The layers panel: its rows in step with the stack, container sizes, the
// selection rules and what the owner and the layer-changed delegates hear.

#include "tests/panels/LayerPanelTestSupport.h"

using namespace lumetra::test;

namespace
{
using LayerPanel = LayerPanelFixture;

TEST_F (LayerPanel, RowsShowTheUserLayersTopDownWithRowZeroTheLowest)
{
    makeLayers ({ "A", "B", "C" });

    ASSERT_EQ (panel.getRows().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Row i belongs to layer i + 1, because layer 0 lies below the user layers and gets no
        // row. Row names count from the lowest row too, so "Layer0" is A.
        EXPECT_EQ (&panel.getRows()[(size_t) i]->getLayer(), layer (i + 1));
        EXPECT_EQ (panel.getRows()[(size_t) i]->getName(), "Layer" + juce::String (i));
    }

    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "C", "B", "A" }));
    // Slots of 41 pixels and a one-pixel gap, the top layer first.
    EXPECT_EQ (rowNamed ("C")->getBounds(), juce::Rectangle<int> (0, 0, rowNamed ("C")->getWidth(), 41));
    EXPECT_EQ (rowNamed ("B")->getY(), 42);
    EXPECT_EQ (rowNamed ("A")->getY(), 84);

    for (auto* name : { "addLayerButton", "removeLayerButton", "duplicateLayerButton" })
    {
        auto* button = panel.getButton (name);
        ASSERT_NE (button, nullptr) << name;
        // Nothing is showing unless the host is on a screen, so being a direct child of the panel
        // is accepted as well.
        EXPECT_TRUE (button->isShowing() || button->getParentComponent() == &panel) << name;
    }
    // Built, never placed.
    ASSERT_NE (panel.getButton ("addSubLayerButton"), nullptr);
    EXPECT_EQ (panel.getButton ("addSubLayerButton")->getParentComponent(), nullptr);
}

TEST_F (LayerPanel, RebuildingWithoutAManagerMakesNoRows)
{
    makeLayers ({ "A" });
    panel.setLayerManager (nullptr);
    panel.rebuildRows();
    // The manager still holds A; the rows go because the panel no longer has a manager to read
    // layers from.
    EXPECT_TRUE (panel.getRows().empty());
    // Put back so that the fixture tears down with the panel connected as it was set up.
    panel.setLayerManager (&manager);
}

TEST_F (LayerPanel, ContainerFillsTheScrollerOrHoldsEveryRowExactly)
{
    struct Case
    {
        int layers;
        int subLayersOnLowest;
    };

    // Two rows need 84 px, which tests the short list; twenty need 840 px, and the last case adds
    // two sub rows to that.
    for (const auto& c : { Case { 2, 0 }, Case { 20, 0 }, Case { 20, 2 } })
    {
        manager.removeAllLayers (false, true);
        for (int i = 0; i < c.layers; ++i)
            manager.appendLayer (makeNamedLayer ("L" + juce::String (i)));
        for (int s = 0; s < c.subLayersOnLowest; ++s)
            layer (1)->addSubLayer (new PanelStubLayer ("Crease"));

        panel.update();
        settle();

        // A row counts 42 px, its 41 px height and the gap, and the gap below the lowest row is
        // included.
        const int total = c.layers * 42 + c.subLayersOnLowest * LayerItem::subRowHeight;
        const int viewHeight = panel.getScroller()->getHeight();
        // A list shorter than the view is stretched to the view's height; a longer one gets
        // exactly its own total.
        const int expected = total < viewHeight ? viewHeight : total;
        EXPECT_EQ (panel.getRowContainer()->getHeight(), expected) << c.layers << " " << c.subLayersOnLowest;

        // A resize by itself must arrive at the same height as a full update().
        panel.resized();
        EXPECT_EQ (panel.getRowContainer()->getHeight(), expected) << "after resized, " << c.layers;
    }
}

//==============================================================================
struct ClickCase
{
    const char* what;
    std::vector<const char*> selectedBefore;
    const char* clicked;
    bool ctrl;
    std::vector<const char*> selectedAfter;
    // Separate from shown, because the owner can be called with null, which differs from not being
    // called.
    bool ownerCalled;
    const char* shown; // the layer the adjustment panel shows afterwards; null: none
    bool delegatesTold;
};

TEST_F (LayerPanel, ClickSelectionRules)
{
    // The adjustment panel shows a layer just when one is selected: ctrl-clicking A out of A and C
    // shows C, while adding C to B shows none. A plain click on the sole selected row changes
    // nothing and tells nobody.
    const std::vector<ClickCase> cases {
        { "plain click on the only selected row", { "B" }, "B", false, { "B" }, false, nullptr, false },
        { "plain click on another row", { "B" }, "C", false, { "C" }, true, "C", true },
        { "plain click with two selected", { "A", "C" }, "C", false, { "C" }, true, "C", true },
        { "ctrl-click on the only selected row", { "B" }, "B", true, {}, true, nullptr, true },
        { "ctrl-click adds a second row", { "B" }, "C", true, { "B", "C" }, true, nullptr, true },
        { "ctrl-click removes one of two", { "A", "C" }, "A", true, { "C" }, true, "C", true },
    };

    makeLayers ({ "A", "B", "C" });

    for (const auto& c : cases)
    {
        select ({});
        for (auto* n : c.selectedBefore)
            layerNamed (n)->setSelected (true);
        // The selection was set on the layers behind the panel's back, so the rows are refreshed
        // to match before the click.
        for (auto* r : panel.getRows())
            r->update();

        // Cleared after the preparation, so what is recorded from here on comes from the click.
        main.shownLayers.clear();
        changed.calls = 0;

        auto* row = rowNamed (c.clicked);
        const auto mods = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)
                                 : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The press and release points are the same, which makes this a click and not the end of a
        // drag.
        row->mouseUp (eventOn (*row, { 200, 20 }, 0, { 200, 20 }, mods));

        juce::StringArray expected;
        for (auto* n : c.selectedAfter)
            expected.add (n);
        EXPECT_EQ (selectedNames(), expected) << c.what;
        // A recorded null counts as a call, so this also passes when the owner was told to show no
        // layer.
        EXPECT_EQ (! main.shownLayers.empty(), c.ownerCalled) << c.what;
        if (c.ownerCalled)
        {
            EXPECT_EQ (main.shownLayers.back(), c.shown != nullptr ? layerNamed (c.shown) : nullptr) << c.what;
        }
        // Tests whether the delegates were told, not how often.
        EXPECT_EQ (changed.calls > 0, c.delegatesTold) << c.what;

        // Every row shows its layer's selection.
        for (auto* r : panel.getRows())
            EXPECT_EQ (r->getBackground()->getImage().getPixelData(),
                       pictures.pixelsOf (r->getLayer().isSelected() ? "layer_layer_selected" : "layer_layer_inactive"))
                << c.what;
    }
}

TEST_F (LayerPanel, ARowClickedWhileDraggingSelectsNothing)
{
    makeLayers ({ "A", "B" });
    select ({ "A" });
    auto* row = rowNamed ("B");
    // Set by hand to put the row in the state of a running drag; the release must then leave the
    // selection with A.
    row->dragging = true;
    row->mouseUp (eventOn (*row, { 200, 20 }, 0, { 200, 20 }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "A" }));
}

TEST_F (LayerPanel, SelectLayerByPointerAndNoLayer)
{
    makeLayers ({ "A", "B" });

    panel.selectLayer (layerNamed ("B"), false);
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "B" }));
    EXPECT_EQ (main.shownLayers.back(), layerNamed ("B"));

    // A layer with no row changes nothing.
    PanelStubLayer stranger;
    // Emptied after B was selected, so any entry would have to come from the call with the unknown
    // layer.
    main.shownLayers.clear();
    panel.selectLayer (&stranger, false);
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "B" }));
    EXPECT_TRUE (main.shownLayers.empty());

    changed.calls = 0;
    // A null row is not treated like an unknown layer: it clears the selection and the owner is
    // shown null, but the layer-changed delegates hear nothing.
    panel.selectLayerRow (nullptr, false);
    EXPECT_TRUE (selectedNames().isEmpty());
    EXPECT_EQ (main.shownLayers.back(), nullptr);
    EXPECT_EQ (changed.calls, 0);
}

TEST_F (LayerPanel, SelectAllSelectsEveryLayerAndShowsNone)
{
    panel.update();
    changed.calls = 0;
    // The panel has no rows yet, so there is nothing to select and no change to report.
    panel.selectAllLayers();
    EXPECT_EQ (changed.calls, 0) << "no rows: nobody is told";

    makeLayers ({ "A", "B", "C" });
    select ({ "B" });
    main.shownLayers.clear();
    changed.calls = 0;

    panel.selectAllLayers();

    EXPECT_EQ (selectedNames(), juce::StringArray ({ "A", "B", "C" }));
    ASSERT_FALSE (main.shownLayers.empty());
    EXPECT_EQ (main.shownLayers.back(), nullptr);
    // The delegates are told once for the whole selection, not once per layer.
    EXPECT_EQ (changed.calls, 1);
}

TEST_F (LayerPanel, RegisteringADelegateTwiceTellsItOnce)
{
    makeLayers ({ "A", "B" });
    // The fixture has already registered this delegate, which is why other tests can count its
    // calls, so this is the second registration.
    panel.addLayerChangedDelegate (&changed);
    changed.calls = 0;
    panel.selectLayer (layerNamed ("A"), false);
    EXPECT_EQ (changed.calls, 1);

    // One removal is enough although it was registered twice: the count stays at 1 when B is
    // selected.
    panel.removeLayerChangedDelegate (&changed);
    panel.selectLayer (layerNamed ("B"), false);
    EXPECT_EQ (changed.calls, 1);
}

//==============================================================================
TEST_F (LayerPanel, AddingALayerPlacesItAboveTheLowestSelectedOrOnTop)
{
    struct Case
    {
        std::vector<const char*> selected;
        juce::StringArray stackAfter;
    };

    // With B and D selected the new layer goes directly above B, the lower of the two, and not
    // above D. With no selection it goes on top.
    const std::vector<Case> cases {
        { {}, { "A", "B", "C", "D", "new" } },
        { { "B", "D" }, { "A", "B", "new", "C", "D" } },
        { { "A" }, { "A", "new", "B", "C", "D" } },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "A", "B", "C", "D" });
        select ({});
        for (auto* n : c.selected)
            layerNamed (n)->setSelected (true);

        // Reset after the selection is prepared, so the checks below see just what adding the
        // layer causes.
        main.shownLayers.clear();
        const int snapshots = main.undoSnapshots;
        changed.calls = 0;

        // The position -1 asks for placement by the selection; the returned row is the new layer's
        // and is used for the checks on its final place.
        auto* row = panel.addLayerRow (makeNamedLayer ("new"), -1);
        // Lets the new row's fade and slide finish; its alpha and position are final after that.
        settle();

        ASSERT_NE (row, nullptr);
        EXPECT_EQ (stackNames(), c.stackAfter);
        auto topDown = c.stackAfter;
        std::reverse (topDown.begin(), topDown.end());
        EXPECT_EQ (rowNamesTopDown(), topDown);
        EXPECT_EQ (selectedNames(), juce::StringArray ({ "new" }));
        EXPECT_EQ (main.shownLayers.back(), layerNamed ("new"));
        EXPECT_EQ (main.undoSnapshots, snapshots + 1);
        EXPECT_GE (changed.calls, 1);
        // The new row fades in and slides into its slot.
        EXPECT_EQ (row->getAlpha(), 1.0f);
        // Stack order runs upwards and rows run downwards, so the index is mirrored. In the second
        // case "new" has index 2 of 5, which gives (5 - 1 - 2) * 42 = 84.
        EXPECT_EQ (row->getY(), (int) (c.stackAfter.size() - 1 - c.stackAfter.indexOf ("new")) * 42);
    }
}

TEST_F (LayerPanel, AnyOtherPositionPutsTheLayerOnTop)
{
    makeLayers ({ "A", "B" });
    select ({ "A" });
    // With A selected, -1 would have put the layer between A and B. The 0 does not mean the lowest
    // place either: the layer goes on top.
    panel.addLayerRow (makeNamedLayer ("new"), 0);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "B", "new" }));
    EXPECT_EQ (rowNamesTopDown()[0], "new");
}

//==============================================================================
TEST_F (LayerPanel, DeletingARowSelectsTheRowBelowIt)
{
    struct Case
    {
        const char* deleted;
        juce::StringArray stackAfter;
        const char* selectedAfter; // null: none
    };

    // The selection moves one row down. Deleting C selects B and deleting D selects C; A has no
    // row below it, so B, the new lowest, is taken.
    const std::vector<Case> cases {
        { "A", { "B", "C", "D" }, "B" }, // the lowest: the new lowest
        { "C", { "A", "B", "D" }, "B" },
        { "D", { "A", "B", "C" }, "C" },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "A", "B", "C", "D" });
        select ({ c.deleted });
        // Fetched before the removal, because the name cannot be found afterwards. Later just the
        // address is compared and the layer is not read.
        auto* doomed = layerNamed (c.deleted);
        main.destroyedControls.clear();
        changed.calls = 0;

        panel.removeRow (rowNamed (c.deleted));

        EXPECT_EQ (stackNames(), c.stackAfter) << c.deleted;
        EXPECT_EQ (rowNamesTopDown().size(), 3) << c.deleted;
        EXPECT_EQ (selectedNames(), juce::StringArray ({ c.selectedAfter })) << c.deleted;
        // Stops here unless there is exactly one entry, so the index 0 below is valid.
        ASSERT_EQ (main.destroyedControls.size(), 1u);
        EXPECT_EQ (main.destroyedControls[0], doomed);
        EXPECT_GE (changed.calls, 1);
    }

    // The last row: nothing is selected afterwards.
    manager.removeAllLayers (false, true);
    makeLayers ({ "only" });
    select ({ "only" });
    // Index 0 is the lowest row, here also the last one, so no neighbour can take over the
    // selection and the owner is shown null.
    panel.removeRowAt (0);
    EXPECT_TRUE (panel.getRows().empty());
    EXPECT_TRUE (selectedNames().isEmpty());
    EXPECT_EQ (main.shownLayers.back(), nullptr);
}

TEST_F (LayerPanel, RemovalsThatFindNoRowDoNothing)
{
    makeLayers ({ "A", "B" });
    PanelStubLayer stranger;

    // Two rows have the indices 0 and 1, so 2 is the first one past the end and -1 lies before the
    // start.
    panel.removeRowAt (2);
    panel.removeRowAt (-1);
    panel.removeRowForLayer (nullptr);
    panel.removeRowForLayer (&stranger);
    // Deleting by layer also looks for a row first: the unknown layer causes no deletion and no
    // entry in destroyedControls.
    panel.deleteLayerRow (&stranger);

    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "B" }));
    EXPECT_TRUE (main.destroyedControls.empty());
}

TEST_F (LayerPanel, RemovingASubRowSelectsTheNextSubRowOrItsOwner)
{
    manager.appendLayer (makeNamedLayer ("A"));
    for (auto* n : { "s0", "s1" })
    {
        auto sub = makeNamedLayer (n, "Crease");
        // release() gives up the pointer's ownership, so the layer it is added to has to take over
        // the sub layer.
        layer (1)->addSubLayer (sub.release());
    }
    panel.update();

    auto* owner = panel.getRows()[0];
    ASSERT_EQ (owner->getSubRows().size(), 2u);

    owner->getSubRows()[0]->getLayer().setSelected (true);
    // s1 moves up to index 0 and inherits the selection from s0.
    panel.removeRow (owner->getSubRows()[0]);

    EXPECT_EQ (layer (1)->getNumSubLayers(), 1);
    // Fetched again because a removal may rebuild the rows, which would leave the earlier pointer
    // dangling.
    owner = panel.getRows()[0];
    ASSERT_EQ (owner->getSubRows().size(), 1u);
    EXPECT_TRUE (owner->getSubRows()[0]->getLayer().isSelected());

    panel.removeRow (owner->getSubRows()[0]);
    EXPECT_EQ (layer (1)->getNumSubLayers(), 0);
    // With no sub row left to select, the selection goes to the layer that owned them.
    EXPECT_TRUE (layer (1)->isSelected());
}

TEST_F (LayerPanel, RebuildScrollsTheLowestSelectedRowIntoView)
{
    // Thirty rows take 30 * 42 = 1260 px, which puts L0 at y = 29 * 42 = 1218.
    for (int i = 0; i < 30; ++i)
        manager.appendLayer (makeNamedLayer ("L" + juce::String (i)));
    panel.update();

    // The top rows are in view at first; the lowest row (L0) is far below.
    ASSERT_EQ (panel.getScroller()->getViewPositionY(), 0);
    // Selecting on the layer itself does not scroll; the rebuild that follows has to bring the row
    // into view.
    layerNamed ("L0")->setSelected (true);
    panel.rebuildRows();

    auto* row = rowNamed ("L0");
    const auto view = panel.getScroller()->getViewArea();
    // For L0 this is 1218 + 41 / 2 = 1238, with the half row rounded down to 20.
    const int centre = row->getY() + row->getHeight() / 2;
    EXPECT_GE (centre, view.getY());
    EXPECT_LE (centre, view.getBottom());
    // The target sets the row's lower edge at half the panel's height, 1258 minus that half for
    // L0. It is capped at the largest possible scroll, container height less view height, since
    // the list cannot move past its end.
    EXPECT_EQ (panel.getScroller()->getViewPositionY(),
               juce::jmin (centre + row->getHeight() / 2 - panel.getHeight() / 2,
                           panel.getRowContainer()->getHeight() - view.getHeight()));

    // Already in view: the list stays.
    const int before = panel.getScroller()->getViewPositionY();
    panel.scrollToSelectedRow();
    EXPECT_EQ (panel.getScroller()->getViewPositionY(), before);
}
} // namespace

namespace
{
// The panel may go (the main component rebuilds its window) while a fade,
// a drop's render or an open menu is still pending: nothing of it may run
// afterwards.
TEST_F (LayerPanel, APanelDeletedWithWorkPendingLeavesNothingBehind)
{
    manager.appendLayer (makeNamedLayer ("A"));
    manager.appendLayer (makeNamedLayer ("B"));

    // A second panel on the same manager and owner, held by pointer so it can be destroyed in
    // mid-work while the fixture's own panel lives on.
    auto doomed = std::make_unique<LayerController>();
    doomed->setDelegate (&main);
    doomed->setLayerManager (&manager);
    doomed->setLayerCallback (&main);
    host.addAndMakeVisible (*doomed);
    doomed->setBounds (0, 0, 300, 400);
    // Called once the manager and the owner are connected and the bounds are set, so the rows
    // exist before the press below.
    doomed->update();

    // A drop that moved a row leaves the 160 ms render pending, the relayout
    // a fade and slides.
    auto* row = doomed->getRows()[1];
    auto* container = doomed->getRowContainer();
    // The press is 5 px from the row's top, on the strip that arms a drag at once, so no 400 ms
    // hold is needed first.
    doomed->mouseDown (eventOn (*row, { 100, 5 }, clock.now, { 100, 5 }));
    for (int y = 10; y <= 60; y += 5)
        doomed->mouseDrag (eventOn (*row, { 100, y }, clock.now, { 100, 5 }));
    // The release goes to the panel with the container as its component, so no row gets a
    // mouseUp() that could count as a click.
    doomed->mouseUp (eventOn (*container, { 100, 60 }, clock.now, { 100, 5 }));
    // Confirms that the drop really moved a row; without a move there would be no pending render
    // and the test would prove nothing.
    ASSERT_LT (doomed->getLowestMovedRow(), LayerController::noMovedRow);

    // Taken after the drop and before the panel goes, so a snapshot from the pending work would
    // show up as a higher count.
    const int snapshots = main.undoSnapshots;
    doomed.reset();
    // Waits well past the 160 ms, so a timer that had survived the panel would have fired by now.
    settle (1000);

    EXPECT_EQ (main.undoSnapshots, snapshots);
    // The move itself was made during the drag or the drop, so the new order stays although its
    // render and snapshot never ran.
    EXPECT_EQ (stackNames(), juce::StringArray ({ "B", "A" }));
    EXPECT_EQ (host.getNumChildComponents(), 1);
}
} // namespace
