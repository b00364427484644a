// The rows of the layers panel: sizes, the visibility box, renaming, clicks
// on the name, and sub-rows.

#include "tests/panels/LayerPanelTestSupport.h"
#include "widgets/SxSimpleComponents.h"

using namespace lumetra::test;

namespace
{
using LayerRow = LayerPanelFixture;

// A layer that does (or does not) re-render when the layers below change,
// for the visibility box's quiet-render rule.
std::unique_ptr<Layer> makeLayer (const juce::String& name, bool dependsOnBelow)
{
    // The flag is set in the constructor of a derived layer, so each test layer carries its own
    // answer to whether it renders again when the stack below it changes.
    struct Stub : PanelStubLayer
    {
        explicit Stub (bool depends) { rerenderWhenBelowChanges = depends; }
    };
    auto layer = std::make_unique<Stub> (dependsOnBelow);
    layer->name = name;
    return layer;
}

// Tests compare these images by their pixel data pointer, not by colour. That works because the
// fixture's picture source hands out the same shared pixels each time a name is asked for.
juce::Image boxPicture (LayerItem& row)
{
    return row.getVisibilityBox()->getNormalImage();
}

juce::Image boxPressedPicture (LayerItem& row)
{
    return row.getVisibilityBox()->getDownImage();
}

TEST_F (LayerRow, SizesAndSubRowContainer)
{
    struct Case
    {
        int subLayers;
        int expandedHeight;
    };

    // Each sub-layer adds 26 to the collapsed height of 41, so one gives 41 + 26 = 67 and two give
    // 41 + 52 = 93.
    for (const auto& c : { Case { 0, 41 }, Case { 1, 67 }, Case { 2, 93 } })
    {
        // The photo layer from the fixture stays at stack position 0 and has no row, so the new
        // layer is layer (1) and its row is getRows()[0].
        manager.removeAllLayers (false, true);
        manager.appendLayer (makeNamedLayer ("A"));
        for (int i = 0; i < c.subLayers; ++i)
            layer (1)->addSubLayer (new PanelStubLayer ("Crease"));
        panel.update();
        // Heights can slide to their new values, so the clock is run for 600 ms in steps of 10
        // before anything is measured.
        settle();

        auto* row = panel.getRows()[0];
        EXPECT_EQ (row->getRowHeight(), 41);
        EXPECT_EQ (row->getExpandedHeight(), c.expandedHeight);
        EXPECT_EQ (row->getHeight(), c.expandedHeight);
        // The container starts at 40, one pixel inside the collapsed height of 41. With one
        // sub-row it ends at 66, and the expanded row at 67.
        EXPECT_EQ (row->getSubRowContainer()->getY(), 40);
        EXPECT_EQ (row->getSubRowContainer()->getHeight(), 26 * c.subLayers);
        EXPECT_EQ ((int) row->getSubRows().size(), c.subLayers);
        // The name sits centred at (130, 22).
        EXPECT_EQ (row->getNameItem()->getBounds(), juce::Rectangle<int> (80, 12, 100, 20));
    }
}

TEST_F (LayerRow, VisibilityBoxHidesAndShowsTheLayer)
{
    struct Case
    {
        const char* what;
        bool dependentAbove;
        bool startVisible;
        bool quietRender;
    };

    // A quiet render is expected only when a visible layer is hidden and no layer above depends on
    // what lies below it. Each click still makes exactly one render request; only the quiet flag
    // differs.
    const std::vector<Case> cases {
        { "hide, nothing above depends on it", false, true, true },
        { "hide, a layer above depends on it", true, true, false },
        { "show, nothing above depends on it", false, false, false }, // the layer itself must render
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        manager.appendLayer (makeLayer ("A", false));
        manager.appendLayer (makeLayer ("B", c.dependentAbove));
        // Visibility is set before the panel is updated, because the row picks its box pictures
        // from the layer's state at that moment.
        layerNamed ("A")->setVisible (c.startVisible);
        layerNamed ("B")->setNeedsRender (false);
        panel.update();

        auto* row = rowNamed ("A");
        EXPECT_EQ (boxPicture (*row).getPixelData(),
                   pictures.pixelsOf (c.startVisible ? "layer_show" : "layer_hide"))
            << c.what;
        // The pressed picture previews the state the click leads to, so it is the opposite of the
        // normal one.
        EXPECT_EQ (boxPressedPicture (*row).getPixelData(),
                   pictures.pixelsOf (c.startVisible ? "layer_hide" : "layer_show"))
            << c.what;

        // The counters run on through all three cases, so each case compares against the values
        // just before its own click.
        const int snapshots = main.undoSnapshots, renders = main.renderRequests, quiet = main.quietRenders;
        row->controlChanged (row->getVisibilityBox());

        EXPECT_EQ (layerNamed ("A")->isVisible(), ! c.startVisible) << c.what;
        EXPECT_EQ (main.undoSnapshots, snapshots + 1) << c.what;
        EXPECT_EQ (main.renderRequests, renders + 1) << c.what;
        EXPECT_EQ (main.quietRenders, quiet + (c.quietRender ? 1 : 0)) << c.what;
        EXPECT_EQ (boxPicture (*row).getPixelData(),
                   pictures.pixelsOf (c.startVisible ? "layer_hide" : "layer_show"))
            << c.what;
    }
}

TEST_F (LayerRow, RenamingChangesTheNameAsAnUndoStepOfItsOwn)
{
    makeLayers ({ "A" });
    auto* row = panel.getRows()[0];
    auto* label = row->getNameItem()->getLabel();
    const int snapshots = main.undoSnapshots, renders = main.renderRequests;
    // Calls made while the stack was being built are dropped, so the zero expected below speaks
    // for the rename alone.
    changed.calls = 0;
    // A render still reading the stack is stopped before the name changes
    // and the undo step reads every layer.
    juce::String nameWhenAnnounced;
    // The hook runs inside the announcement and copies the name as it is then. Reading "A" proves
    // the announcement came before the new name was stored.
    main.editBeginning = [&] { nameWhenAnnounced = layer (1)->name; };

    // The synchronous notification runs the whole rename before setText returns, so the results
    // can be checked at once without settling.
    label->setText ("Torn edge", juce::sendNotificationSync);

    EXPECT_EQ (layerNamed ("Torn edge"), layer (1));
    EXPECT_EQ (main.editsAnnounced, 1) << "the rename did not stop a running render first";
    EXPECT_EQ (nameWhenAnnounced, "A") << "the render was stopped only after the name changed";
    EXPECT_EQ (main.undoSnapshots, snapshots + 1) << "the rename is no step of the undo history";
    EXPECT_EQ (main.renderRequests, renders);
    EXPECT_EQ (changed.calls, 0);

    // The name it already has is no change.
    row->layerNameChanged ("Torn edge");
    // Both counters stand still because an equal name is dropped before the announcement as well
    // as before the undo step.
    EXPECT_EQ (main.undoSnapshots, snapshots + 1);
    EXPECT_EQ (main.editsAnnounced, 1);
}

TEST_F (LayerRow, NameClickSelectsAnUnselectedLayerAndEditsASelectedOne)
{
    makeLayers ({ "A", "B" });
    select ({ "A" });
    auto* nameItem = rowNamed ("B")->getNameItem();
    auto* label = nameItem->getLabel();
    EXPECT_FALSE (label->isEditableOnSingleClick());

    // Press and release are at the same point, which makes this a click and not a drag.
    nameItem->mouseUp (eventOn (*label, { 10, 10 }, 0, { 10, 10 }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "B" }));
    // Whether a single click opens the name for editing follows the selection: it is switched on
    // for B and off again for A.
    EXPECT_TRUE (rowNamed ("B")->getNameItem()->getLabel()->isEditableOnSingleClick());
    EXPECT_FALSE (rowNamed ("A")->getNameItem()->getLabel()->isEditableOnSingleClick());

    // A click on the selected layer's name selects nothing new.
    main.shownLayers.clear();
    // The item found before the first click is used again, so this relies on a selection keeping
    // the existing rows instead of rebuilding them.
    nameItem->mouseUp (eventOn (*label, { 10, 10 }, 0, { 10, 10 }));
    EXPECT_TRUE (main.shownLayers.empty());
}

// A sub-row's box combines two states. Its own visibility decides between shown and hidden, and a
// hidden parent turns the shown picture into the dim one.
TEST_F (LayerRow, SubRowBoxesDimWhileTheParentIsHidden)
{
    manager.appendLayer (makeNamedLayer ("A"));
    auto* visibleSub = new PanelStubLayer ("Crease");
    auto* hiddenSub = new PanelStubLayer ("Crease");
    hiddenSub->setVisible (false);
    layer (1)->addSubLayer (visibleSub);
    layer (1)->addSubLayer (hiddenSub);
    layer (1)->setVisible (false);
    panel.update();

    auto* row = panel.getRows()[0];
    ASSERT_EQ (row->getSubRows().size(), 2u);

    // Sub-rows are made from the last sub-layer down.
    auto* hiddenRow = row->getSubRows()[0];
    auto* visibleRow = row->getSubRows()[1];
    // Both sub-layers have the same type name, so the pointer is what confirms which row is which
    // before the pictures are compared.
    ASSERT_EQ (&visibleRow->getLayer(), visibleSub);

    EXPECT_EQ (boxPicture (*visibleRow).getPixelData(), pictures.pixelsOf ("layer_dim"));
    EXPECT_EQ (boxPressedPicture (*visibleRow).getPixelData(), pictures.pixelsOf ("layer_hide"));
    EXPECT_EQ (boxPicture (*hiddenRow).getPixelData(), pictures.pixelsOf ("layer_hide"));
    // Pressing the box of a hidden sub-layer would show it, but under a hidden parent that still
    // means dim, so dim is the preview.
    EXPECT_EQ (boxPressedPicture (*hiddenRow).getPixelData(), pictures.pixelsOf ("layer_dim"));

    // The parent shown again: plain pictures.
    layer (1)->setVisible (true);
    // Updating the parent row also refreshes its sub-rows, which stay the same objects, so
    // visibleRow can still be used.
    row->update();
    EXPECT_EQ (boxPicture (*visibleRow).getPixelData(), pictures.pixelsOf ("layer_show"));
}

TEST_F (LayerRow, AClickOnASubRowsPictureSelectsItsSubLayer)
{
    manager.appendLayer (makeNamedLayer ("A"));
    auto* sub = new PanelStubLayer ("Crease");
    layer (1)->addSubLayer (sub);
    panel.update();
    settle();

    auto* subRow = panel.getRows()[0]->getSubRows()[0];
    auto* picture = subRow->getChildComponent (0);
    // The picture is found by its place as first child. This stops the test if another component
    // takes that place, since the click would then test something else.
    ASSERT_NE (dynamic_cast<juce::ImageComponent*> (picture), nullptr);

    // The picture takes the click; the panel hands the release to the sub-row.
    panel.mouseDown (eventOn (*picture, { 150, 10 }, clock.now, { 150, 10 }));
    panel.mouseUp (eventOn (*picture, { 150, 10 }, clock.now, { 150, 10 }));

    EXPECT_TRUE (sub->isSelected());
    // Selecting a sub-layer must not select its parent as well, although the sub-row lies inside
    // the parent's row.
    EXPECT_FALSE (layer (1)->isSelected());
    EXPECT_EQ (panel.getSelectedRow(), subRow);
    EXPECT_EQ (main.shownLayers.back(), sub);
}

TEST_F (LayerRow, AddingASubLayerRowGrowsTheRow)
{
    makeLayers ({ "A", "B" });
    auto* row = rowNamed ("A");

    auto* sub = row->addSubLayerRow (new PanelStubLayer ("Crease"), -1);
    settle();

    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (layer (1)->getNumSubLayers(), 1);
    EXPECT_EQ (sub->getLayer().getParent(), layer (1));
    // The row grows from 41 to 41 + 26 = 67 without a panel.update(), so adding the sub-row has to
    // start the new layout itself.
    EXPECT_EQ (row->getHeight(), 67);
    EXPECT_EQ (row->getSubRowContainer()->getHeight(), 26);
    // The rows below the grown one make room.
    EXPECT_EQ (rowNamed ("A")->getY(), 42);
    // The last row ends at 42 + 67 = 109, far less than the panel's height of 400, so the
    // container keeps the scroller's height instead of shrinking to its rows.
    EXPECT_EQ (panel.getRowContainer()->getHeight(), panel.getScroller()->getHeight());
}
} // namespace
