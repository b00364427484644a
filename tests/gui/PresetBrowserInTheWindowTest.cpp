// The preset browser in the real main component: it is the window's bottom
// panel with the built-in presets, a click on a preset's tile loads that
// preset into the document on the flow timers, and a damaged preset changes
// nothing and is reported.

#include "DocumentFlowTestSupport.h"

#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "app/flows/LayerControlsFlow.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "panels/presets/PresetTiles.h"

#include <gtest/gtest.h>

namespace
{
using documenttest::AppComponent;

using documenttest::describeLayers;

// Works on its own copy of the layer list, so the erase leaves the stack as it was. The photo sits
// at index 0, and a stack of one layer gives an empty result.
std::vector<Layer*> layersAbovePhoto (const LayerManager& stack)
{
    auto all = stack.getLayers();
    // Erasing begin() of an empty vector is undefined behaviour, so an empty stack must skip it.
    if (! all.empty())
        all.erase (all.begin());
    return all;
}

// Gives each test a freshly built 1280 x 900 main component.
struct PresetBrowserInTheWindow : ::testing::Test
{
    void SetUp() override
    {
        component = std::make_unique<AppComponent>();
        component->buildUserInterface();
        component->setSize (1280, 900);
    }

    // Destroys the component while the clock, the alert recorder and the folder still exist.
    void TearDown() override { component.reset(); }

    // The cast gives null when the panel is missing or of another class, so tests check the result
    // before using it.
    PresetManager* browser() { return dynamic_cast<PresetManager*> (component->getObjects().windowParts().presetBrowser); }

    // Declared before the component, so the clock is in place when SetUp builds it and outlives
    // it.
    documenttest::ManualClock clock;
    RecordedAlerts alerts;
    documenttest::Folder folder;
    std::unique_ptr<AppComponent> component;
};

TEST_F (PresetBrowserInTheWindow, IsTheWindowsBrowserWithTheBuiltInPresets)
{
    auto* panel = browser();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getComponentID(), "presetControlComponent");
    EXPECT_EQ (panel->getParentComponent(), component.get());
    // The cast to the base class makes both sides the same pointer type, so the check is that the
    // panel calls back into this very component.
    EXPECT_EQ (panel->owner, static_cast<PresetManagerCallback*> (component.get()));
    EXPECT_EQ (panel->host, static_cast<PresetBrowserHost*> (component.get()));
    EXPECT_EQ (component->getObjects().presetManager(), panel);

    auto* list = panel->getList();
    ASSERT_NE (list, nullptr);
    juce::StringArray names;
    for (auto& file : list->getPresetFiles())
        names.add (file.getFileNameWithoutExtension());
    // Both name lists are sorted without regard to case, so the order of the tiles does not
    // matter, while a missing, extra or repeated preset still fails.
    names.sort (true);
    auto expected = lumetra::app::getBuiltInPresetNames();
    expected.sort (true);
    EXPECT_EQ (names, expected);
    EXPECT_EQ ((int) list->getTileButtons().size(), lumetra::app::builtInPresetCount);

    // The browser's questions about the program.
    EXPECT_TRUE (static_cast<PresetBrowserHost&> (*component).isLayersMode());
    EXPECT_FALSE (component->hasPreviewImage());
    component->openImage (documenttest::writePng (folder.file ("photo.png"), 300, 200), false);
    EXPECT_TRUE (component->hasPreviewImage());
    // Index 0 is the photo, so the first user layer is the one at index 1.
    EXPECT_EQ (component->getFirstUserLayer(), component->getLayerManager()->getLayer (1));
    EXPECT_EQ (component->getCurrentCategoryPrototypes().size(),
               (int) component->getObjects().effects().getCategories().front().categoryPrototypes.size());
}

TEST_F (PresetBrowserInTheWindow, ClickingAPresetsTileLoadsItIntoTheDocument)
{
    component->openImage (documenttest::writePng (folder.file ("photo.png"), 300, 200), false);
    auto& stack = *component->getLayerManager();
    // Kept as a pointer so that the load can be shown to leave the same layer object at the
    // bottom, not an equal replacement.
    auto* photo = stack.getLayer (0);
    const int undoBefore = component->getObjects().undoStore().getPosition();

    auto* list = browser()->getList();
    ASSERT_NE (list, nullptr);
    // The position found among the files also picks the tile below, which relies on both lists
    // having the same order. A file that is not listed gives -1, stopped by the assertion before
    // the cast to size_t.
    const int index = list->getPresetFiles().indexOf (
        lumetra::app::getPresetFolder().getChildFile ("Template 03.pre"));
    ASSERT_GE (index, 0);
    auto* tile = list->getTileButtons()[(size_t) index];

    // What the preset holds, read on its own.
    lumetra::app::PresetContents contents;
    ASSERT_EQ (lumetra::app::readPresetFile (list->getPresetFiles()[index], contents),
               lumetra::app::DocumentFileStatus::ok);
    // A separate stack gets the same preset directly, so the expected layers come from the file
    // and not from a hard-coded list. It must not be empty, or the later comparison could pass
    // with nothing loaded.
    LayerManager expected;
    lumetra::app::applyPresetToStack (contents, expected, component.get());
    ASSERT_FALSE (expected.getLayers().empty());

    // Calls the list's click handler directly, with no mouse event sent through the window.
    list->buttonClicked (tile);
    // Loaded 100 ms later, not at once.
    EXPECT_EQ (stack.getNumLayers(), 2);
    // Moves the manual clock to the moment the load is due, so the test does not wait in real
    // time.
    clock.advance (100);

    EXPECT_EQ (stack.getLayer (0), photo);
    // The preset's layers replace every layer above the photo.
    EXPECT_EQ (describeLayers (layersAbovePhoto (stack)).joinIntoString (", "),
               describeLayers (expected.getLayers()).joinIntoString (", "));
    // One undo state for the load.
    EXPECT_EQ (component->getObjects().undoStore().getPosition(), juce::jmin (undoBefore + 1, SxUndo::capacity - 1));
    // The selected layer's controls belong to a layer of the new stack.
    if (auto* selected = stack.getSelectedLayer(); selected != nullptr && selected != photo
                                                    && stack.getSelectedLayers().size() == 1)
        EXPECT_NE (component->getObjects().layerControls().getControls(), nullptr);
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}

// The part without a photo has to come first, because opening the image ends that state for the
// rest of the test.
TEST_F (PresetBrowserInTheWindow, ADamagedPresetOrNoPhotoChangesNothing)
{
    // Without a photo the choice is ignored.
    const auto empty = describeLayers (component->getLayerManager()->getLayers());
    component->presetChosen (lumetra::app::getPresetFolder().getChildFile ("Template 01.pre"));
    // Twice the 100 ms load delay, so a load started by mistake would have shown itself by now.
    clock.advance (200);
    EXPECT_EQ (describeLayers (component->getLayerManager()->getLayers()), empty);
    EXPECT_TRUE (alerts.shown.isEmpty());

    component->openImage (documenttest::writePng (folder.file ("photo.png"), 300, 200), false);
    auto& stack = *component->getLayerManager();
    const auto before = describeLayers (stack.getLayers());

    // The file lies in the test's own folder and has no tile, so it is handed to presetChosen
    // directly. It exists and has text in it, so the refusal comes from its contents.
    const auto damaged = folder.file ("damaged.pre");
    damaged.replaceWithText ("VER3 not a preset at all");
    component->presetChosen (damaged);
    clock.advance (100);

    EXPECT_EQ (describeLayers (stack.getLayers()).joinIntoString (", "), before.joinIntoString (", "));
    // Exactly one alert for the whole test, and an assertion because the next line reads the first
    // entry.
    ASSERT_EQ (alerts.shown.size(), 1);
    EXPECT_TRUE (alerts.shown[0].startsWith ("Preset Not Loaded")) << alerts.shown[0];
}
} // namespace
