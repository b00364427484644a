// The layer rows through the layers panel the window always has (a real
// one, over the stack, reporting to a recording stand-in for the main
// component): the panel takes the adds, the selection and the removals, and
// the owner and the panel's delegate hear what follows each of them.

#include "app/effects/EffectCatalogue.h"
#include "app/flows/LayerPanelFlow.h"
#include "canvas/SxToolCallbacks.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layerlist/LayerControllerDelegate.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using layertest::StubLayer;

struct RecordingRowsOwner : LayerPanelFlowOwner, LayerControllerDelegate
{
    explicit RecordingRowsOwner (layertest::Stack& s) : stack (s)
    {
        panel.reset (LayerPanelFlow::createPanel (*this, &stack.manager, stack.callback));
        panel->setSize (254, 300);
        panel->update();
    }

    LayerManager* getLayerManager() override { return &stack.manager; }
    LayerController* getLayersPanel() override { return panel.get(); }
    const EffectCatalogue& getEffects() override { return effects; }
    LayerCallback& getLayerCallback() override { return stack.callback; }
    Layer* cloneLayerPrototype (Layer* prototype) override
    {
        if (prototype == nullptr)
            return nullptr;
        auto* layer = prototype->createNewInstance();
        layer->setManager (&stack.manager);
        layer->setCallback (&stack.callback);
        return layer;
    }
    SxImageRgbaBytes* getDocumentPreview() override { return preview.get(); }
    void layerChanged() override { calls.add ("undo"); }
    void requestRender() override { calls.add ("render"); }
    void startFirstRenderTimer() override { calls.add ("timer"); }
    void showAlert (const juce::String& title, const juce::String& text) override { alerts.add (title + ": " + text); }

    // The panel's delegate: the controls follow the selection, and go with
    // a layer before it leaves the stack.
    void showLayerControls (Layer* layer) override { controlsShown = layer; }
    void destroyLayerControls (Layer& layer) override
    {
        calls.add ("drop");
        EXPECT_LT (stack.manager.findLayer (&layer), stack.manager.getNumLayers()) << "the layer left before its controls";
        // As the main component tells the rows: the layer's first render
        // must not find it.
        if (rows != nullptr)
            rows->layerGoes (layer);
    }

    layertest::Stack& stack;
    EffectCatalogue effects;
    SxRef<SxImageRgbaBytes> preview = layertest::makePhoto (16, 12);
    std::unique_ptr<LayerController> panel;
    LayerPanelFlow* rows = nullptr;
    Layer* controlsShown = nullptr;
    juce::StringArray calls, alerts;
};

// The photo, a paper stub and a tape stub; the paper one is selected. The
// first category offers a paper and a tape prototype.
struct LayerRows : ::testing::Test
{
    LayerRows()
    {
        owner.effects.addPrototype (&paperPrototype);
        owner.effects.addPrototype (&tapePrototype);
        owner.rows = &rows;
        // The document's preview, as the panel's commands need one.
        stack.callback.setPreview (owner.preview);
        owner.panel->selectLayerRow (paper(), false);
        stack.callback.changes = 0;
        owner.controlsShown = nullptr;
    }

    StubLayer* paper() const { return stack.stubs[0]; }
    StubLayer* tape() const { return stack.stubs[1]; }

    std::set<Layer*> selected() const
    {
        std::set<Layer*> result;
        for (int i = 0; i < stack.manager.getNumLayers(); ++i)
            if (stack.manager.getLayer (i)->isSelected())
                result.insert (stack.manager.getLayer (i));
        return result;
    }

    layertest::Stack stack { layertest::layersOf ("PT") };
    RecordingRowsOwner owner { stack };
    LayerPanelFlow rows { owner };
    StubLayer paperPrototype { LayerClassNames::paper, false };
    StubLayer tapePrototype { LayerClassNames::tape, true };
};
} // namespace

TEST_F (LayerRows, TheAddMenuListsTheFirstCategory)
{
    juce::StringArray expected;
    expected.add (paperPrototype.getTypeName());
    expected.add (tapePrototype.getTypeName());
    EXPECT_EQ (rows.listLayerPrototypes(), expected);

    EffectCatalogue none;
    std::swap (owner.effects, none);
    EXPECT_TRUE (rows.listLayerPrototypes().isEmpty());
}

TEST_F (LayerRows, OnlyAPrototypeOfTheFirstCategoryIsAdded)
{
    for (int index : { -1, 2, 100 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (rows.addLayerFromPrototypeIndex (index), nullptr);
        EXPECT_EQ (stack.manager.getNumLayers(), 3);
        EXPECT_TRUE (owner.calls.isEmpty());
        EXPECT_EQ (rows.getLastAddedLayer(), nullptr);
    }
}

TEST_F (LayerRows, AnAddedLayerGoesAboveTheSelectionAloneSelectedWithOneUndoState)
{
    auto* added = rows.addLayerFromPrototypeIndex (1);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added->getClassName(), LayerClassNames::tape);
    EXPECT_EQ (stack.manager.findLayer (added), 2); // above the selected paper, below the tape
    EXPECT_EQ (selected(), std::set<Layer*> { added });
    EXPECT_NE (owner.panel->findRowForLayer (added), nullptr) << "the panel shows no row for it";
    EXPECT_EQ (owner.controlsShown, added) << "its controls are not shown";
    EXPECT_EQ (rows.getLastAddedLayer(), added);
    EXPECT_EQ (owner.calls, juce::StringArray ({ "timer" }));
    EXPECT_EQ (stack.callback.changes, 1) << "one undo state";
}

TEST_F (LayerRows, TheFirstRenderReachesTheAddedLayerOnlyWhileItIsInTheStack)
{
    auto* added = rows.addLayerFromPrototypeIndex (0);
    ASSERT_NE (added, nullptr);
    stack.settle();
    rows.firstLayerRenderDue();
    EXPECT_TRUE (added->needsRender());

    // Deleted before its timer: the timer finds nothing (no read of the
    // deleted layer).
    rows.deleteLayerRow (added);
    EXPECT_EQ (rows.getLastAddedLayer(), nullptr);
    rows.firstLayerRenderDue();

    // A layer the panel reports gone is forgotten the same way.
    auto* second = rows.addLayerFromPrototypeIndex (0);
    rows.layerGoes (*second);
    EXPECT_EQ (rows.getLastAddedLayer(), nullptr);
}

// The panel takes the placement tool's selection: one layer alone, one more
// (a selected one leaves), or none ("null selects no layer", with or without
// additive); the controls follow a single selected layer.
TEST_F (LayerRows, ThePlacementToolsSelectionGoesThroughThePanel)
{
    struct Case
    {
        const char* label;
        int layer; // -1: none, 0: paper, 1: tape
        bool additive;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "another alone", 1, false, { 1 } },
        { "another added", 1, true, { 0, 1 } },
        { "the selected one taken out", 0, true, {} },
        { "none", -1, false, {} },
        { "none added", -1, true, {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        owner.panel->selectLayerRow (paper(), false);
        owner.calls.clear();

        rows.selectLayerRow (c.layer < 0 ? nullptr : stack.stubs[(size_t) c.layer], c.additive);

        std::set<Layer*> expected;
        for (int i : c.expected)
            expected.insert (stack.stubs[(size_t) i]);
        EXPECT_EQ (selected(), expected);
        EXPECT_EQ (owner.controlsShown, expected.size() == 1 ? *expected.begin() : nullptr);
        EXPECT_TRUE (owner.calls.isEmpty()) << owner.calls.joinIntoString (",");
        EXPECT_EQ (stack.callback.changes, 0) << "a selection is no undo step";
    }
}

TEST_F (LayerRows, DeletingARowDropsItsControlsFirstAndNeverTakesThePhoto)
{
    const auto pump = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); };
    StubLayer stranger (LayerClassNames::paper, false);
    for (Layer* refused : { (Layer*) stack.photo, (Layer*) &stranger, (Layer*) nullptr })
    {
        rows.deleteLayerRow (refused);
        pump();
        EXPECT_EQ (stack.manager.getNumLayers(), 3);
        EXPECT_TRUE (owner.calls.isEmpty()) << owner.calls.joinIntoString (",");
    }

    // Its controls go before it leaves the stack (the delegate checks), and
    // the removals of one gesture become one undo step once they are done.
    rows.deleteLayerRow (tape());
    rows.deleteLayerRow (paper());
    EXPECT_EQ (stack.manager.getNumLayers(), 1);
    EXPECT_EQ (owner.calls, juce::StringArray ({ "drop", "drop" }));
    pump();
    EXPECT_EQ (owner.calls, juce::StringArray ({ "drop", "drop", "undo" }));
}

// "Select All" is the layers panel's own: its rows and the stack select
// every layer, and every layer-changed listener of the panel (the placement
// tool's group frame among them) hears of it, as after Ctrl-clicking each
// row. Removing the selection then leaves the photo.
TEST_F (LayerRows, SelectAllIsThePanelsOwnAndRemovingTheSelectionLeavesThePhoto)
{
    struct Listener : LayerChangedDelegate
    {
        void layerChanged() override { ++told; }
        int told = 0;
    } listener;
    owner.panel->addLayerChangedDelegate (&listener);

    rows.selectAll();
    EXPECT_EQ (selected(), (std::set<Layer*> { paper(), tape() }));
    EXPECT_EQ (listener.told, 1) << "the panel's listeners never heard of the selection";
    owner.panel->removeLayerChangedDelegate (&listener);

    stack.photo->setSelected (true);
    rows.removeSelectedLayers();
    ASSERT_EQ (stack.manager.getNumLayers(), 1);
    EXPECT_EQ (stack.manager.getLayer (0), stack.photo);
}

TEST_F (LayerRows, DroppedPicturesComeInAsAddedLayersEachSelectedWithItsUndoState)
{
    lumetra::test::TemporaryFolder folder;
    const auto beach = lumetra::test::writeTealPng (folder.getChildFile ("beach.png"), 8, 6);
    const auto dunes = lumetra::test::writeTealPng (folder.getChildFile ("dunes.png"), 6, 8);
    EXPECT_TRUE (rows.addDroppedPictureLayers (
        { beach.getFullPathName(), folder.getChildFile ("old.qrp").getFullPathName(), dunes.getFullPathName() }));

    ASSERT_EQ (stack.manager.getNumLayers(), 5);
    // The first goes directly above the selected paper and is selected, so
    // the second goes directly above the first; the last one is selected.
    EXPECT_EQ (stack.manager.getLayer (1), paper());
    EXPECT_EQ (stack.manager.getLayer (2)->name, "beach");
    EXPECT_EQ (stack.manager.getLayer (3)->name, "dunes");
    EXPECT_EQ (stack.manager.getLayer (4), tape());
    EXPECT_EQ (selected(), (std::set<Layer*> { stack.manager.getLayer (3) }));
    EXPECT_EQ (owner.controlsShown, stack.manager.getLayer (3));
    EXPECT_EQ (stack.callback.changes, 2) << "an undo state each";
    EXPECT_EQ (owner.calls, juce::StringArray ({ "render" }));
    EXPECT_TRUE (owner.alerts.isEmpty());

    // Without a document nothing is added.
    owner.preview = nullptr;
    owner.calls.clear();
    EXPECT_FALSE (rows.addDroppedPictureLayers ({ beach.getFullPathName() }));
    EXPECT_EQ (stack.manager.getNumLayers(), 5);
    EXPECT_TRUE (owner.calls.isEmpty());
}

// A file that holds no picture (text under a picture's name, or nothing at
// all) is refused in the words every way into a document uses, and adds no
// layer; the pictures dropped with it still come in.
TEST_F (LayerRows, DroppedFilesThatAreNoPictureAddNothingAndAreTold)
{
    lumetra::test::TemporaryFolder folder;
    const auto bad = folder.getChildFile ("bad.jpg");
    bad.replaceWithText ("not a picture\n");
    const auto empty = folder.getChildFile ("empty.png");
    empty.create();
    const auto beach = lumetra::test::writeTealPng (folder.getChildFile ("beach.png"), 8, 6);

    struct Case
    {
        const char* what;
        juce::StringArray files;
        bool comesIn;
        juce::StringArray names; // the stack above the photo afterwards
        juce::StringArray calls;
        const char* messageEnd;
    };
    const Case cases[] = {
        { "no picture", { bad.getFullPathName() }, false, { "paper", "tape" }, {}, ". Nothing was changed." },
        { "two without a picture", { bad.getFullPathName(), empty.getFullPathName() }, false, { "paper", "tape" }, {},
          ". Nothing was changed." },
        { "one of two", { bad.getFullPathName(), beach.getFullPathName() }, true, { "paper", "beach", "tape" },
          { "render" }, ".\nThe other pictures were added." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        while (stack.manager.getNumLayers() > 3)
            owner.panel->deleteLayerRow (stack.manager.getLayer (2));
        owner.panel->selectLayerRow (paper(), false);
        owner.calls.clear();
        owner.alerts.clear();
        stack.callback.changes = 0;

        EXPECT_EQ (rows.addDroppedPictureLayers (c.files), c.comesIn);
        EXPECT_EQ (stack.callback.changes, c.comesIn ? 1 : 0) << "an undo state for the picture that came in";
        juce::StringArray names;
        for (int i = 1; i < stack.manager.getNumLayers(); ++i)
            names.add (stack.manager.getLayer (i) == paper() ? "paper"
                       : stack.manager.getLayer (i) == tape() ? "tape" : stack.manager.getLayer (i)->name);
        EXPECT_EQ (names.joinIntoString (" "), c.names.joinIntoString (" "));
        EXPECT_EQ (owner.calls.joinIntoString (" "), c.calls.joinIntoString (" "));
        ASSERT_EQ (owner.alerts.size(), 1);
        EXPECT_TRUE (owner.alerts[0].startsWith ("Photo Not Opened: Cannot read " + bad.getFullPathName()
                                                 + ": not a picture this program can open"))
            << owner.alerts[0];
        EXPECT_TRUE (owner.alerts[0].endsWith (c.messageEnd)) << owner.alerts[0];
    }
}
