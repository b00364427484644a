// The product's document flows: the wizard's documents, pictures dropped on a
// document, the selected layer's controls, added layers and their first
// render, the document-size change, and the unsaved-changes question before
// photos, projects and new projects, with the dialogs and the clock injected.

#include "panels/wizard/SxNewProjectWizard.h"
#include "widgets/SxImageButton.h"
#include "DocumentFlowTestSupport.h"

#include "app/documents/DocumentDialogs.h"
#include "app/flows/LayerPanelFlow.h"
#include "app/flows/LayerControlsFlow.h"
#include "core/support/SxAppServices.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxRenderMemory.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/paper/RipifyControls.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxCustomImageComponent.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <set>
#include <utility>

using namespace documenttest;
using Answer = lumetra::app::DocumentDialogs::SaveChangesAnswer;

namespace
{
// The cast gives null when the layer at this index is of another class, so tests that have just
// built or changed a stack assert on the result before they read its fields.
Ripify* paperAt (LumetraAppComponent& c, int index)
{
    return dynamic_cast<Ripify*> (c.getLayerManager()->getLayer (index));
}

// Controls that count keys and refuse every tool, registered for the paper
// layer while the object lives.
struct CountingControls : LayerControls
{
    using LayerControls::LayerControls;
    // The comma counts the key first and then answers true, which in JUCE means the key was
    // handled and goes no further.
    bool keyPressed (const juce::KeyPress&) override { return ++keys, true; }
    bool canUseTool (SxTool*) override { return false; }
    // Static because the controls are made by the registry's factory inside the component, and a
    // new object may be made for each selection; the count has to outlive them all. It therefore
    // carries over between tests until the installer sets it back to 0.
    static inline int keys = 0;
};

// Create this before the document: controls are built as soon as a new document's paper layer is
// selected, and those built earlier would not be counting ones.
struct CountingControlsInstalled
{
    CountingControlsInstalled()
    {
        CountingControls::keys = 0;
        // This entry has to win over the one the paper layer already has. The factory gets the
        // layer and the host by reference, so the controls must not outlive either of them.
        LayerControlsRegistry::add (LayerClassNames::paper, [] (Layer& l, LayerControlsHost& h) {
            return std::unique_ptr<LayerControls> (new CountingControls (l, h));
        });
    }
    // The registry outlasts the test. Without this, a later test in the same process that expects
    // RipifyControls for a paper layer would be handed the counting ones.
    ~CountingControlsInstalled() { registerPaperControls(); }
};

// A tool with nothing but a name, enough to ask whether the component made it the active one.
struct DummyTool : SxTool
{
    DummyTool() : SxTool ("dummyTool") {}
};
} // namespace

//==============================================================================
TEST (DocumentWizard, EachModeGivesADocumentOfTheAskedSizeWithItsBackgroundLayer)
{
    // Declared before the component, so it is destroyed after it: the pictures stay on disk for as
    // long as the component could still read them.
    Folder folder;
    Component<LumetraAppComponent> c;

    struct Case
    {
        int mode, width, height;
        int photoWidth, photoHeight;
    };
    // Mode 0 takes its size from the photo, so width and height stay 0 in the request and the
    // document must come out at 300 x 200. Modes 1 and 2 have no photo and must use the size asked
    // for, such as 640 x 480.
    const Case cases[] = { { 0, 0, 0, 300, 200 }, { 1, 640, 480, 0, 0 }, { 2, 500, 700, 0, 0 } };

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.mode);
        SxNewProjectSettings request;
        request.backgroundMode = k.mode;
        request.width = k.width;
        request.height = k.height;
        request.colour = { 255, 10, 20, 30 };
        request.paperName = "sketch01";
        if (k.mode == 0)
            request.imageFile = writePng (folder.file ("photo.png"), k.photoWidth, k.photoHeight);

        // The fresh flag reads true when it has never been set, so it is turned off first; the
        // isFresh check at the end of the loop then proves that the new document set it.
        c.markUnsaved();
        c.newProjectRequested (request);

        const int w = k.mode == 0 ? k.photoWidth : k.width;
        const int h = k.mode == 0 ? k.photoHeight : k.height;
        ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->width, w);
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->height, h);
        // The first pixel is fully transparent in all three modes, with a photo too: the base
        // image gives the document its size, and the background itself is looked for on the paper
        // layer below.
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->data[0].a, 0);
        EXPECT_EQ (c.getObjects().session().getNewDocuments().getShownDocumentSize(), juce::Point<int> (w, h));

        auto& stack = *c.getLayerManager();
        // A new document has two layers: the photo layer at index 0 and the paper sheet
        // "Background" above it at index 1. Later tests count on these places when they expect an
        // added layer at index 2.
        ASSERT_EQ (stack.getNumLayers(), 2);
        EXPECT_NE (dynamic_cast<StaticImageLayer*> (stack.getLayer (0)), nullptr);
        auto* background = paperAt (c, 1);
        ASSERT_NE (background, nullptr);
        EXPECT_EQ (background->name, "Background");
        EXPECT_EQ (background->ripStyleMode, 3);
        // The request's mode and the layer's style agree except for a photo: mode 0 gives style 3,
        // while 1 stays 1 and 2 stays 2.
        EXPECT_EQ (background->imageStyleMode, k.mode == 0 ? 3 : k.mode);
        // The sheet is measured in pixels of the preview image, not of the document: as wide as
        // the preview, with its centre halfway down.
        EXPECT_FLOAT_EQ (background->getRipItem().scale.x, (float) c.getPreviewImage()->width);
        EXPECT_FLOAT_EQ (background->getRipItem().center.y, (float) c.getPreviewImage()->height / 2.0f);
        // The request carries a colour and a paper name in every case; each is looked for only in
        // the mode that uses it. The colour is given as alpha, red, green, blue, so red is 10.
        if (k.mode == 1)
            EXPECT_EQ (background->backgroundColor.r, 10);
        if (k.mode == 2)
            EXPECT_EQ (background->paperTextureImagePath, "sketch01");
        // The component keeps a background image of its own only for the mode that started from a
        // photo.
        EXPECT_EQ (c.getBackgroundImage() != nullptr, k.mode == 0);

        // A new document is saved as it is, with one undo state.
        EXPECT_TRUE (c.isFresh());
        // Positions count from 0. The component is reused for all three cases, so 0 here also
        // shows that each new document starts its undo history afresh instead of adding to the
        // last one.
        EXPECT_EQ (c.getObjects().undoStore().getPosition(), 0);
    }

    // The first real change ends the fresh state.
    paperAt (c, 1)->notifyLayerChanged();
    EXPECT_FALSE (c.isFresh());
}

TEST (DocumentWizard, AnUnusableAnswerKeepsTheOpenDocument)
{
    Folder folder;
    RecordedAlerts alerts;
    Component<LumetraAppComponent> c;

    startColourDocument (c, 320, 200);
    // Kept only to compare addresses: a refused request must leave the very same image object in
    // place, not an equal one made again.
    auto* before = c.getObjects().session().getDocument().getBaseImage().get();

    SxNewProjectSettings tooLarge;
    tooLarge.backgroundMode = 1;
    tooLarge.width = 40000;
    tooLarge.height = 200;
    // Copied from the request that is too wide, so the width is put back to a usable 320; the
    // height of 0 is then the only thing wrong with it.
    SxNewProjectSettings empty = tooLarge;
    empty.width = 320;
    empty.height = 0;
    SxNewProjectSettings unreadable;
    unreadable.imageFile = folder.file ("missing.png");

    for (auto* request : { &tooLarge, &empty, &unreadable })
        c.newProjectRequested (*request);

    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), before);
    EXPECT_EQ (c.getLayerManager()->getNumLayers(), 2);
    // One alert for each of the three requests, so none is refused in silence and none is told
    // twice.
    EXPECT_EQ (alerts.shown.size(), 3);
}

TEST (DocumentWizard, ShownOnlyOnceAndNeverForAHost)
{
    // Installed before the component asks for a wizard, and removed only after the component has
    // gone, since it is declared first.
    StandInWizard factory;
    Component<LumetraAppComponent> c;

    c.showNewProjectWizard();
    c.showNewProjectWizard();
    EXPECT_EQ (factory.made, 1);
    EXPECT_EQ (factory.pictureCount, 13);
    EXPECT_EQ (factory.tips.size(), 13);
    EXPECT_EQ (factory.pageName, "infoPage");
    ASSERT_TRUE (c.getObjects().session().getNewDocuments().isWizardShowing());
    EXPECT_EQ (c.getObjects().session().getNewDocuments().getWizard()->getParentComponent(), &c);
    EXPECT_FALSE (c.canEditDocumentSize());

    // "New Project" while it shows does nothing; a dropped picture closes it.
    c.newProject (true);
    EXPECT_EQ (factory.made, 1);
    Folder folder;
    // With no document open, a dropped picture becomes the document. With one open it becomes a
    // layer instead, as the DocumentDrop test shows.
    c.filesDropped ({ writePng (folder.file ("drop.png"), 20, 20).getFullPathName() }, 0, 0);
    EXPECT_FALSE (c.getObjects().session().getNewDocuments().isWizardShowing());
    EXPECT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    EXPECT_EQ (c.getObjects().session().getPictureFile(), folder.file ("drop.png"));

    // The wizard was closed by the drop, so a count that stays at 1 cannot be put down to a wizard
    // that is still showing.
    c.hostKind = hostPhotoshop;
    c.showNewProjectWizard();
    EXPECT_EQ (factory.made, 1);
}

TEST (DocumentWizard, TheProgramsOwnStartScreenMakesTheDocument)
{
    // No factory installed: the program's own start screen appears, and its
    // "New Project" button starts a document of the size it shows.
    Component<LumetraAppComponent> c;
    c.showNewProjectWizard();
    ASSERT_TRUE (c.getObjects().session().getNewDocuments().isWizardShowing());
    auto* page = dynamic_cast<SxNewProjectWizard*> (c.getObjects().session().getNewDocuments().getWizard());
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (page->isPageBuilt());
    ASSERT_NE (page->getDoneButton(), nullptr);

    // JUCE's triggerClick only posts the click, so nothing has happened yet when it returns; the
    // message loop below has to run for the button to act.
    page->getDoneButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Up to 20 further turns of 20 ms, about 400 ms in all, ending as soon as the wizard has
    // closed. A slow machine gets more time and a fast one does not wait.
    for (int i = 0; i < 20 && c.getObjects().session().getNewDocuments().isWizardShowing(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE (c.getObjects().session().getNewDocuments().isWizardShowing());
    ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    // The size is whatever the start screen shows, which this test does not fix, so it only asks
    // for a real one.
    EXPECT_GT (c.getObjects().session().getDocument().getBaseImage().get()->width, 0);
    EXPECT_GT (c.getObjects().session().getDocument().getBaseImage().get()->height, 0);
    ASSERT_GE (c.getLayerManager()->getNumLayers(), 2);
    EXPECT_EQ (c.getLayerManager()->getLayer (1)->getDisplayName(), "Background");
}

TEST (DocumentWizard, EveryWayInTellsTheSameReasonForARefusedPhoto)
{
    Folder folder;
    RecordedAlerts alerts;
    const auto broken = folder.file ("broken.jpg");
    broken.replaceWithText ("not a picture at all");
    // A sound picture, so that the memory figure is the only reason to refuse it.
    const auto large = writePng (folder.file ("large.png"), 400, 300);

    // An unreadable picture is refused by the start screen's picture box,
    // one too large for the memory when the document is made from it; the
    // start screen stays either way, shown again, back on a plain colour.
    struct Case { const char* what; juce::File file; juce::int64 memory; const char* reason; };
    // The reason is a piece of the alert's text: the file's name for the unreadable picture, the
    // memory sentence for the large one. A memory of -1 is also what the test puts back at its
    // end.
    const Case cases[] = {
        { "unreadable", broken, -1, "broken.jpg" },
        { "no memory", large, 1000, "too large to render in the memory available" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // The recorder is shared by both cases, and the counts of 1 and 4 below are for one case
        // alone.
        alerts.shown.clear();
        Component<LumetraAppComponent> c;
        c.showNewProjectWizard();
        auto* page = dynamic_cast<SxNewProjectWizard*> (c.getObjects().session().getNewDocuments().getWizard());
        ASSERT_NE (page, nullptr);
        setAvailableMemoryForTesting (k.memory);

        {
            // The start screen's Image button: the screen stays, back on a
            // plain colour.
            lumetra::platform::ScriptedFileDialogs files { k.file };
            // The click is handed straight to the picture box, so the file dialog is asked for
            // inside this block, while the scripted answer is still installed.
            page->getPictureBox()->buttonClicked (page->getPictureBox()->getImageButton());
        }
        // Lets whatever the click has posted be handled before the alerts are counted and the
        // screen is looked at.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        ASSERT_EQ (alerts.shown.size(), 1);
        ASSERT_TRUE (c.getObjects().session().getNewDocuments().isWizardShowing());
        // The same pointer as before the click: the start screen was kept, not closed and built
        // again, so `page` may still be used below.
        ASSERT_EQ (c.getObjects().session().getNewDocuments().getWizard(), page);
        EXPECT_TRUE (page->isVisible());
        EXPECT_EQ (page->getBackgroundMode(), 1);
        EXPECT_FALSE (page->getPictureBox()->hasImage);
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);

        // A picture dropped on the start screen (which stays again), File >
        // Get Photo and a picture dropped on the window.
        page->filesDropped ({ k.file.getFullPathName() }, 0, 0);
        ASSERT_TRUE (c.getObjects().session().getNewDocuments().isWizardShowing());
        EXPECT_TRUE (page->isVisible());
        {
            lumetra::platform::ScriptedFileDialogs files { k.file };
            c.getPhoto();
        }
        // A readable picture dropped on the window would close the start screen, as
        // ShownOnlyOnceAndNeverForAHost shows; a refused one must not.
        c.filesDropped ({ k.file.getFullPathName() }, 0, 0);

        // Four ways in have been tried by now, with one alert each: the Image button, a drop on
        // the start screen, Get Photo, and a drop on the window.
        ASSERT_EQ (alerts.shown.size(), 4);
        EXPECT_TRUE (alerts.shown[0].startsWith ("Photo Not Opened: ")) << alerts.shown[0];
        EXPECT_TRUE (alerts.shown[0].contains (k.reason)) << alerts.shown[0];
        // The first alert has been checked for its title and its reason, so being equal to it
        // checks both for the other three as well.
        for (auto& shown : alerts.shown)
            EXPECT_EQ (shown, alerts.shown[0]);
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    }
    // The figure is held outside the component and would otherwise still limit the tests that run
    // after this one.
    setAvailableMemoryForTesting (-1);
}

//==============================================================================
TEST (DocumentDrop, ThreePicturesBecomePaperLayersWithinTheirRanges)
{
    Folder folder;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    startColourDocument (c, 1000, 800);
    // The sheets lie in preview pixels, so the ranges below are taken from the preview's size and
    // not from 1000 x 800.
    const float w = (float) c.getPreviewImage()->width, h = (float) c.getPreviewImage()->height;

    RecordedAlerts alerts;
    // One square, one wide and one tall picture, so that fitting the sheet to the picture's aspect
    // is tried in both directions.
    c.filesDropped ({ writePng (folder.file ("one.png"), 30, 30).getFullPathName(),
                      writePng (folder.file ("two.png"), 60, 20).getFullPathName(),
                      writePng (folder.file ("three.png"), 20, 60).getFullPathName() },
                    0, 0);

    auto& stack = *c.getLayerManager();
    // Two layers of the new document and three pictures make five; the pictures therefore start at
    // index 2.
    ASSERT_EQ (stack.getNumLayers(), 5);
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    juce::StringArray names;
    for (int i = 2; i < 5; ++i)
    {
        auto* paper = paperAt (c, i);
        ASSERT_NE (paper, nullptr);
        names.add (paper->name);
        ASSERT_NE (paper->getBackgroundImage(), nullptr);

        // The sheet keeps the picture's aspect; before that it was drawn
        // between 0.2 and 0.65 of the document, turned by at most 0.1.
        auto& item = paper->getRipItem();
        EXPECT_LE (std::abs (item.orientation), 0.1 + 1e-6);
        EXPECT_GE (item.center.x, 0.25f * w - 0.01f);
        EXPECT_LE (item.center.x, 0.85f * w + 0.01f);
        EXPECT_GE (item.center.y, 0.25f * h - 0.01f);
        EXPECT_LE (item.center.y, 0.85f * h + 0.01f);
        // Fitting the aspect changes width and height but keeps the diagonal, so the drawn size is
        // read from half the diagonal. On a preview of 1000 x 800 the document's half is about
        // 640, which puts the sheet's half between about 128 and 416.
        const float half = std::sqrt (item.scale.x * item.scale.x + item.scale.y * item.scale.y) / 2.0f;
        const float document = std::sqrt (w * w + h * h) / 2.0f;
        EXPECT_GE (half, 0.2f * document - 0.5f);
        EXPECT_LE (half, 0.65f * document + 0.5f);
    }
    // The test makes no demand on the order in which the pictures were stacked, so the names are
    // sorted before they are compared. They are the file names without their endings.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "one", "three", "two" }));

    // A project among the dropped files opens as a project, in place of the
    // document: one that does not open is told, and nothing dropped with it
    // comes in.
    c.filesDropped ({ writePng (folder.file ("four.png"), 30, 30).getFullPathName(),
                      folder.file ("project.qrp").getFullPathName() },
                    0, 0);
    // The project file was never written, so it cannot open. The picture named before it must not
    // have come in as a sixth layer.
    EXPECT_EQ (stack.getNumLayers(), 5);
    ASSERT_EQ (alerts.shown.size(), 1);
    EXPECT_TRUE (alerts.shown[0].startsWith ("Project Not Opened: ")) << alerts.shown[0];
}

//==============================================================================
TEST (DocumentControls, BuiltForTheSelectedLayerAndDroppedWithTheSelection)
{
    // The reports outlive the component, which reports until it goes.
    juce::Array<LayerControls*> reports;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    // Each report names the controls now shown, or null once they are dropped; the test reads the
    // last one after the selection has been cleared.
    c.onLayerControlsChanged = [&] (LayerControls* controls) { reports.add (controls); };

    startColourDocument (c, 400, 300);

    auto* background = paperAt (c, 1);
    // Nothing has been selected by hand: a new document already has its Background layer selected
    // and its controls built.
    auto* controls = dynamic_cast<RipifyControls*> (c.getObjects().layerControls().getControls());
    ASSERT_NE (controls, nullptr);
    EXPECT_EQ (&controls->getLayer(), background);
    EXPECT_EQ (c.getObjects().layerControls().getTitle(), "Paper Layer");
    ASSERT_EQ (controls->getTabPages().size(), 1u);
    // The wizard's colour reached the controls.
    EXPECT_TRUE (controls->backgroundColorChip->isVisible());

    // A new layer from the add menu takes the controls over.
    auto* added = c.addLayerFromPrototypeIndex (0);
    ASSERT_NE (added, nullptr);
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (&c.getObjects().layerControls().getControls()->getLayer(), added);
    EXPECT_EQ (c.getLayerManager()->findLayer (added), 2);

    // Selecting the photo layer or nothing drops them.
    c.showLayerControls (c.getLayerManager()->getLayer (0));
    EXPECT_EQ (c.getObjects().layerControls().getControls(), nullptr);
    // The manager changes only the selection here; syncToSelection then brings the controls into
    // line with it. The test makes the two calls in this order wherever it selects by hand.
    c.getLayerManager()->selectLayer (background, true);
    c.getObjects().layerControls().syncToSelection();
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (&c.getObjects().layerControls().getControls()->getLayer(), background);
    c.getLayerManager()->selectLayer (nullptr, true);
    c.getObjects().layerControls().syncToSelection();
    EXPECT_EQ (c.getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (reports.getLast(), nullptr);

    // "Select All" selects every layer above the photo: no single layer
    // shows its controls.
    c.selectAll();
    // The Background layer and the added one; the photo at index 0 stays out of it.
    EXPECT_EQ (c.getLayerManager()->getSelectedLayers().size(), 2u);
    EXPECT_FALSE (c.getLayerManager()->getLayer (0)->isSelected());
    EXPECT_EQ (c.getObjects().layerControls().getControls(), nullptr);

    // A layer the layers panel deleted first: its controls go afterwards.
    auto* doomed = c.addLayerFromPrototypeIndex (0);
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    // The controls for this layer still exist when it is deleted, and go only at syncToSelection
    // below. Taking them down must therefore not read the layer they were built for.
    c.getLayerManager()->deleteLayer (doomed);
    c.getLayerManager()->selectLayer (background, true);
    c.getObjects().layerControls().syncToSelection();
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (&c.getObjects().layerControls().getControls()->getLayer(), background);

    // A reset drops them with the layers.
    c.getLayerManager()->selectLayer (background, true);
    c.getObjects().layerControls().syncToSelection();
    c.resetWorkspace();
    EXPECT_EQ (c.getObjects().layerControls().getControls(), nullptr);
    // Nothing is left of the stack, the photo layer included, unlike a new document, which starts
    // with two layers.
    EXPECT_EQ (c.getLayerManager()->getNumLayers(), 0);
    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    EXPECT_TRUE (c.isFresh());
}

TEST (DocumentControls, KeysAndToolsGoToTheSelectedLayersControlsFirst)
{
    Component<LumetraAppComponent> c;
    // Installed after the component but before the document, because it is the document's paper
    // layer that has the controls built.
    CountingControlsInstalled counting;
    startColourDocument (c, 200, 200);
    // Makes sure the counting controls are in place; otherwise the key and tool checks below would
    // say nothing about them.
    ASSERT_NE (dynamic_cast<CountingControls*> (c.getObjects().layerControls().getControls()), nullptr);

    EXPECT_TRUE (c.keyPressed (juce::KeyPress ('L')));
    EXPECT_EQ (CountingControls::keys, 1);

    // The selected layer refuses the tool: it does not become active.
    DummyTool tool;
    // The controls answer false from canUseTool, and the component has to ask them before it
    // selects the tool.
    c.setActiveTool (&tool);
    EXPECT_FALSE (tool.isSelected());

    c.getLayerManager()->selectLayer (nullptr, true);
    c.getObjects().layerControls().syncToSelection();
    // With no controls to take it, the same key is left unhandled by the component too, and the
    // count stays at 1.
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('L')));
    EXPECT_EQ (CountingControls::keys, 1);
    c.setActiveTool (&tool);
    EXPECT_TRUE (tool.isSelected());
    // The tool is declared after the component and so is destroyed before it; letting go of it
    // here keeps the component from holding a pointer to a tool that is gone.
    c.setActiveTool (nullptr);
}

//==============================================================================
TEST (DocumentLayers, AddedPaperLayersGetAStyleAPlaceAndTheirFirstRenderLater)
{
    // In place before the component exists, so that its timers run on this clock and fire only
    // when the test advances it.
    documenttest::ManualClock clock;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    startColourDocument (c, 900, 600);
    const float w = (float) c.getPreviewImage()->width, h = (float) c.getPreviewImage()->height;

    const auto types = c.getObjects().layerRows().listLayerPrototypes();
    ASSERT_FALSE (types.isEmpty());
    EXPECT_EQ (types[0], "Paper");
    // The count itself is the first index past the end. Both this and -1 give null and must not
    // add a layer.
    EXPECT_EQ (c.addLayerFromPrototypeIndex (types.size()), nullptr);
    EXPECT_EQ (c.addLayerFromPrototypeIndex (-1), nullptr);

    // Style, size and place are drawn at random, so several layers are made; what is checked are
    // ranges that each draw must keep.
    for (int i = 0; i < 5; ++i)
    {
        auto* paper = dynamic_cast<Ripify*> (c.addLayerFromPrototypeIndex (0));
        ASSERT_NE (paper, nullptr);
        EXPECT_TRUE (paper->imageStyleMode == 1 || paper->imageStyleMode == 2);
        auto& item = paper->getRipItem();
        // The sheet's width as a share of the preview's. The height must have the same share, so a
        // sheet starts with the document's aspect: on a 900 x 600 preview, 450 x 300 gives 0.5 for
        // both.
        const float s = item.scale.x / w;
        EXPECT_GE (s, 0.2f - 1e-4f);
        EXPECT_LE (s, 0.65f + 1e-4f);
        EXPECT_NEAR (item.scale.y / h, s, 1e-4f);
        EXPECT_GE (item.center.x, 0.25f * w - 0.01f);
        EXPECT_LE (item.center.x, 0.85f * w + 0.01f);
        EXPECT_FLOAT_EQ (paper->getBackgroundItem().center.y, item.center.y);
    }
    EXPECT_FALSE (c.isFresh());

    // The first render of the last one is asked for 550 ms later.
    auto* last = c.getObjects().layerRows().getLastAddedLayer();
    // Cleared by hand, so that the flag can only come back through the timer.
    last->setNeedsRender (false);
    EXPECT_TRUE (c.getFlowTimers().isTimerRunning (timerFirstLayerRender));
    // 549 ms and then 1 ms meet the delay of 550 ms exactly: one step too early nothing may
    // happen, and at the step itself the render must be asked for.
    clock.advance (549);
    EXPECT_FALSE (last->needsRender());
    clock.advance (1);
    EXPECT_TRUE (last->needsRender());
    EXPECT_FALSE (c.getFlowTimers().isTimerRunning (timerFirstLayerRender));

    // A layer removed before its timer fires is left alone.
    auto* gone = c.addLayerFromPrototypeIndex (0);
    c.getLayerManager()->selectLayer (nullptr, true);
    c.getObjects().layerControls().syncToSelection();
    c.getLayerManager()->deleteLayer (gone);
    // Past the 550 ms, so the timer has fired with its layer already deleted; it must stop without
    // touching that layer.
    clock.advance (600);
    EXPECT_FALSE (c.getFlowTimers().isTimerRunning (timerFirstLayerRender));
}

TEST (DocumentLayers, ARandomEffectGoesOnTopAndEveryLayerGetsNewSettings)
{
    Component<LumetraAppComponent> c;
    startColourDocument (c, 300, 200);
    auto* category = c.getObjects().effects().getCurrent();
    ASSERT_NE (category, nullptr);
    const int count = category->categoryPrototypes.size();
    ASSERT_GT (count, 1);

    std::set<int> picked;
    // Enough draws for each effect to come up at least once. With ten equally likely effects, the
    // chance that one is missed in 200 draws is below one in ten million.
    for (int i = 0; i < 200; ++i)
    {
        const int index = c.pickRandomEffectIndex();
        ASSERT_GE (index, 0);
        ASSERT_LT (index, count);
        picked.insert (index);
    }
    EXPECT_EQ ((int) picked.size(), count);

    auto* manager = c.getLayerManager();
    const int before = manager->getNumLayers();
    // Stopped beforehand, so that finding it running below proves that randomizeEffect started it.
    c.stopTimer (timerPresetPreviews);
    c.randomizeEffect();
    ASSERT_EQ (manager->getNumLayers(), before + 1);
    // Layers count from 0, so the old number of layers is the index of the new top one.
    auto* top = manager->getLayer (before);
    EXPECT_EQ (manager->getSelectedLayer(), top);
    // Types are compared by name because the new layer is an object of its own and never equal to
    // a prototype's pointer.
    bool isPrototypeClass = false;
    for (auto* prototype : category->categoryPrototypes)
        isPrototypeClass = isPrototypeClass || prototype->getTypeName() == top->getTypeName();
    EXPECT_TRUE (isPrototypeClass);
    for (int i = 0; i < manager->getNumLayers(); ++i)
        EXPECT_TRUE (manager->getLayer (i)->needsRender()) << i;
    EXPECT_TRUE (c.isTimerRunning (timerPresetPreviews));
    c.stopTimer (timerPresetPreviews);
}

TEST (DocumentLayers, APrototypeGoesOnTopAsANewLayerOfItsClass)
{
    Component<LumetraAppComponent> c;
    startColourDocument (c, 300, 200);
    auto* manager = c.getLayerManager();
    auto* category = c.getObjects().effects().getCurrent();
    ASSERT_NE (category, nullptr);
    ASSERT_GT (category->categoryPrototypes.size(), 1);
    auto* prototype = category->categoryPrototypes[1];

    const int before = manager->getNumLayers();
    // Cleared before the layer is added, so that a flag found set afterwards comes from the adding
    // itself.
    for (auto* layer : { manager->getLayer (0), manager->getLayer (before - 1) })
        layer->setNeedsRender (false);
    auto* added = c.addLayerFromPrototype (prototype, false);
    ASSERT_NE (added, nullptr);
    EXPECT_NE (added, prototype); // the registry keeps its prototype
    EXPECT_EQ (manager->getNumLayers(), before + 1);
    EXPECT_EQ (manager->getLayer (before), added);
    EXPECT_EQ (added->getTypeName(), prototype->getTypeName());
    EXPECT_TRUE (added->needsRender());
    EXPECT_FALSE (manager->getLayer (0)->needsRender()); // only from the new layer on

    // No prototype means no layer: the call answers null and the stack keeps its size.
    EXPECT_EQ (c.addLayerFromPrototype (nullptr, false), nullptr);
    EXPECT_EQ (manager->getNumLayers(), before + 1);
}

TEST (DocumentUndo, SnapshotPicturesWaitInTheComponentsCacheWhileAStateNeedsThem)
{
    Component<LumetraAppComponent> c;
    startColourDocument (c, 300, 200);
    auto* cache = c.getUndoImageCache();
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->size(), 0);

    // Six pictures, one snapshot each: the store keeps the last five states.
    for (int i = 0; i < 6; ++i)
    {
        // The widths run from 20 to 25, so the width alone tells later which picture an undo has
        // brought back.
        SxImageRgbaBytes picture (20 + i, 10);
        for (int p = 0; p < picture.width * picture.height; ++p)
            picture.data[p] = SxPixel (255, (uint8_t) (p + i), 80, 120);
        auto* paper = paperAt (c, 1);
        ASSERT_NE (paper, nullptr);
        paper->setBackgroundImage (&picture, {});
        paper->imageStyleMode = 0;
        // This call stores the undo state, so it comes after the picture and the style are set;
        // made earlier, it would store the layer without them.
        paper->notifyLayerChanged();
    }
    // The store has dropped the oldest states, and the picture of width 20 left the cache with its
    // state. Widths 21 to 25 remain.
    EXPECT_EQ (cache->size(), 5);
    const auto snapshots = c.getObjects().undoStore().getSnapshots();
    ASSERT_FALSE (snapshots.empty());
    // The newest snapshot holds no picture of its own for the paper layer; the picture is kept in
    // the cache instead.
    EXPECT_TRUE (snapshots.back()->getChildSet ("EffectDictionary1").getImagePaths().isEmpty());

    // Undo brings back the picture of the state before.
    c.undo();
    ASSERT_NE (paperAt (c, 1)->getBackgroundImage(), nullptr);
    EXPECT_EQ (paperAt (c, 1)->getBackgroundImage()->width, 24);

    // A change after the undo drops the state that could have been redone,
    // and with it its picture; the restored picture adds no entry.
    paperAt (c, 1)->seed += 0.25f;
    paperAt (c, 1)->notifyLayerChanged();
    EXPECT_EQ (cache->size(), 4);
    c.undo();
    // The first undo takes back only the seed, so the width stays 24; the second reaches the state
    // before it, with width 23.
    EXPECT_EQ (paperAt (c, 1)->getBackgroundImage()->width, 24);
    c.undo();
    EXPECT_EQ (paperAt (c, 1)->getBackgroundImage()->width, 23);

    // A new document starts with an empty cache.
    startColourDocument (c, 300, 200);
    EXPECT_EQ (cache->size(), 0);
}

TEST (DocumentSettings, RenderSizeChoosesThePlacedPictureBox)
{
    Component<LumetraAppComponent> c;
    auto* settings = c.getSettingsFile();
    // With no setting stored, the largest box is used, the same as for setting 2.
    settings->removeValue ("RenderSize");
    EXPECT_EQ (c.getMaxPlacedImageSize(), SxFloatRect (0, 0, 2400, 2400));
    struct Case { int setting; float side; };
    // 7 and -1 lie outside the known settings 0 to 2 and fall back to the 2400 box.
    for (const Case& k : { Case { 0, 850 }, Case { 1, 1400 }, Case { 2, 2400 }, Case { 7, 2400 }, Case { -1, 2400 } })
    {
        settings->setValue ("RenderSize", k.setting);
        EXPECT_EQ (c.getMaxPlacedImageSize(), SxFloatRect (0, 0, k.side, k.side)) << k.setting;
        // the object layer's controls ask the same box
        EXPECT_EQ (std::as_const (c.getObjects().layerControls().getHost()).getMaxPlacedImageSize(), SxFloatRect (0, 0, k.side, k.side));
    }
}

TEST (DocumentSettings, WipingTheDataFolderKeepsHiddenEntriesAndWhatLiesOutside)
{
    Component<LumetraAppComponent> c;
    lumetra::test::TemporaryHome home;
    lumetra::test::TemporaryFolder outside;
    // Looked up after the temporary home is in place, so that the folder filled and wiped below
    // belongs to the test.
    const auto data = getSxProductDataFolder();
    // The parent folders are made first, since a path such as "Presets/b/c.prel" lies two folders
    // deep and the file could not be written without them.
    auto write = [] (const juce::File& f) { f.getParentDirectory().createDirectory(); f.replaceWithText ("x"); };

    write (data.getChildFile ("a.txt"));
    write (data.getChildFile ("Presets/b/c.prel"));
    write (data.getChildFile (".keep"));
    // The file has a plain name; it is kept because the folder that holds it is hidden.
    write (data.getChildFile (".cache/d.bin"));
    write (outside.getChildFile ("e.txt"));
    // In JUCE the call is made on the target and takes the link to create, so "linked" inside the
    // data folder points to the folder outside.
    outside.getFolder().createSymbolicLink (data.getChildFile ("linked"), true);
    // Lies beside the data folder, to show that the wipe does not reach up into its parent.
    write (data.getSiblingFile ("OtherProduct/f.txt"));

    c.wipeUserDataFolder();

    EXPECT_FALSE (data.getChildFile ("a.txt").exists());
    EXPECT_FALSE (data.getChildFile ("Presets").exists());
    // exists() follows a link, so it would also be false if the target had been deleted; the check
    // on "e.txt" below rules that out.
    EXPECT_FALSE (data.getChildFile ("linked").exists());
    EXPECT_TRUE (data.getChildFile (".keep").existsAsFile());
    EXPECT_TRUE (data.getChildFile (".cache/d.bin").existsAsFile());
    EXPECT_TRUE (outside.getChildFile ("e.txt").existsAsFile()); // a link is removed, never followed
    EXPECT_TRUE (data.getSiblingFile ("OtherProduct/f.txt").existsAsFile());
}

//==============================================================================
TEST (DocumentSize, AcceptsStorableSizesAndRefusesOthers)
{
    RecordedAlerts alerts;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    EXPECT_FALSE (c.documentSizeApplied (100, 100)); // no document yet

    startColourDocument (c, 400, 200);
    c.addLayerFromPrototypeIndex (0);
    auto* added = paperAt (c, 2);
    ASSERT_NE (added, nullptr);
    // Kept as a share of the preview's width, because the preview itself may change its size with
    // the document.
    const float relativeX = added->getRipItem().center.x / (float) c.getPreviewImage()->width;

    // Each size has one bad side: an empty width, a negative height, and a width one past 32767.
    for (auto size : { juce::Point<int> (0, 100), juce::Point<int> (100, -3), juce::Point<int> (32768, 10) })
    {
        EXPECT_FALSE (c.documentSizeApplied (size.x, size.y));
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->width, 400);
    }
    // Four calls have been refused but only three told: the one made before there was a document
    // answers false without an alert.
    EXPECT_EQ (alerts.shown.size(), 3);
    EXPECT_TRUE (alerts.shown[0].startsWith ("Document Size Not Changed"));

    // Twice the size: the layers keep their place on the document.
    ASSERT_TRUE (c.documentSizeApplied (800, 400));
    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->width, 800);
    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->height, 400);
    EXPECT_EQ (c.getObjects().session().getNewDocuments().getShownDocumentSize(), juce::Point<int> (800, 400));
    auto& stack = *c.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 3);
    // The photo layer must show the preview image made for the new size, not the one from before.
    EXPECT_EQ (dynamic_cast<StaticImageLayer*> (stack.getLayer (0))->getPhoto(), c.getPreviewImage());
    EXPECT_EQ (paperAt (c, 1)->name, "Background");
    // The layer is looked up again by its index and not through `added`, so the check holds even
    // if the change of size has made the layers anew.
    EXPECT_NEAR (paperAt (c, 2)->getRipItem().center.x / (float) c.getPreviewImage()->width, relativeX, 0.01f);
    // The selected layer's controls are shown again.
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (&c.getObjects().layerControls().getControls()->getLayer(), stack.getSelectedLayer());

    c.hostKind = hostPhotoshop;
    EXPECT_FALSE (c.canEditDocumentSize());
    c.hostKind = hostPaintShop;
    EXPECT_TRUE (c.canEditDocumentSize());
}

//==============================================================================
namespace
{
// The layers edition with the question before photos switched on.
struct AskingLayers : GenericAppComponentLayers
{
    bool asksBeforeOpeningPhoto() const override { return true; }
};
} // namespace

TEST (DocumentUnsavedQuestion, BeforeAPhotoReplacesTheDocument)
{
    Folder folder;
    RecordedAlerts alerts;
    const auto first = writePng (folder.file ("first.png"), 50, 40);
    const auto second = writePng (folder.file ("second.png"), 70, 30);

    struct Case
    {
        const char* label;
        Answer answer;
        juce::File saveAs;
        bool opened, fresh, projectWritten;
    };
    const juce::File project = folder.file ("saved.qhp");
    // A path below "first.png", which is a file and not a folder, so the project cannot be written
    // there.
    const juce::File unwritable = folder.file ("first.png").getChildFile ("saved.qhp");
    const Case cases[] = {
        { "cancel", Answer::cancel, {}, false, false, false },
        { "no", Answer::no, {}, true, false, false },
        { "yes, saved", Answer::yes, project, true, true, true },
        { "yes, save dialog cancelled", Answer::yes, {}, false, false, false },
        { "yes, write fails", Answer::yes, unwritable, false, false, false },
    };

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        // Removed before each case, so that finding it afterwards means this case wrote it.
        project.deleteFile();
        Component<AskingLayers> c;
        c.openImage (first, false);
        ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
        // Opening the first photo leaves nothing to save, so the document is marked by hand to
        // make the question due.
        c.markUnsaved();

        // Installed after the first photo has opened, so the single question counted below belongs
        // to the second one.
        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.saveChangesAnswers = { k.answer };
        dialogs.saveFiles = { k.saveAs };
        const auto shownAlerts = alerts.shown.size();

        c.openImage (second, false);

        EXPECT_EQ (dialogs.saveChangesQuestions, 1);
        // The width tells which photo is open: 50 for the first and 70 for the second.
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->width, k.opened ? 70 : 50);
        EXPECT_EQ (project.existsAsFile(), k.projectWritten);
        if (! k.opened)
            EXPECT_FALSE (c.isFresh());
        if (k.projectWritten)
            EXPECT_TRUE (c.isFresh());
        // Only a failed write is told. Answering "cancel" or closing the save dialog is the user's
        // own choice and brings no alert.
        EXPECT_EQ (alerts.shown.size() > shownAlerts, k.saveAs == unwritable);
        EXPECT_FALSE (c.getSettingsFile()->containsKey ("NeedsToLoadImagePath"));
    }
}

TEST (DocumentUnsavedQuestion, BeforeANewProject)
{
    Folder folder;
    RecordedAlerts alerts;
    StandInWizard wizard;
    const auto inPlace = folder.file ("in place.qrp");

    struct Case
    {
        const char* label;
        Answer answer;
        bool cameFromProject;
        juce::File saveAs;
        bool cleared, wizardShown, written;
    };
    // The path runs through "blocker", which is made a plain file before the loop starts, so no
    // project can be written below it.
    const auto unwritable = folder.file ("blocker").getChildFile ("x.qrp");
    const Case cases[] = {
        { "cancel", Answer::cancel, false, {}, false, false, false },
        { "no", Answer::no, false, {}, true, true, false },
        { "yes, in place", Answer::yes, true, {}, true, true, true },
        { "yes, chosen file", Answer::yes, false, folder.file ("chosen.qrp"), true, true, true },
        { "yes, dialog cancelled", Answer::yes, false, {}, false, false, false },
        { "yes, write fails", Answer::yes, false, unwritable, false, false, false },
    };
    folder.file ("blocker").replaceWithText ("a file where a folder should be");

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        inPlace.deleteFile();
        folder.file ("chosen.qrp").deleteFile();
        Component<LumetraAppComponent> c;
        startColourDocument (c, 120, 90);
        c.markUnsaved();
        // A document that came from a project is saved back to that file. The scripted save dialog
        // has no file to give in this case, so if it were asked, the save would count as cancelled
        // and the case would fail.
        if (k.cameFromProject)
            c.getSettingsFile()->setValue ("ImagePath", inPlace.getFullPathName());

        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.saveChangesAnswers = { k.answer };
        dialogs.saveFiles = { k.saveAs };
        const int made = wizard.made;

        c.newProject (false);

        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get() == nullptr, k.cleared);
        EXPECT_EQ (wizard.made > made, k.wizardShown);
        const bool written = inPlace.existsAsFile() || folder.file ("chosen.qrp").existsAsFile();
        EXPECT_EQ (written, k.written);
        // The document is fresh exactly when it was cleared; a cancelled or failed save leaves it
        // still marked as unsaved.
        EXPECT_EQ (c.isFresh(), k.cleared);
        c.getObjects().session().getNewDocuments().closeWizard();
    }
}

TEST (DocumentUnsavedQuestion, ADamagedProjectChangesNothing)
{
    Folder folder;
    RecordedAlerts alerts;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    startColourDocument (c, 150, 100);
    c.addLayerFromPrototypeIndex (0);

    // A real project, then the same bytes cut short and a crafted header.
    const auto good = folder.file ("good.qrp");
    // Written while the document has three layers and is 150 x 100, the figures looked for when
    // this file is opened at the end. It is written without a dialog.
    ASSERT_EQ (c.getObjects().session().writeProject (good), lumetra::app::DocumentFileStatus::ok);
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    const auto cut = folder.file ("cut.qrp");
    cut.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto crafted = folder.file ("crafted.qrp");
    // Nine bytes in all: the opening mark of a project, with no document behind it.
    const unsigned char header[] = { 'V', 'E', 'R', '2', 0xff, 0xff, 0xff, 0x7f, 0x01 };
    crafted.replaceWithData (header, sizeof (header));

    // Each open asks about the unsaved changes first: "No".
    lumetra::app::ScriptedDocumentDialogs dialogs;
    // One answer for each of the four opens: the cut file, the crafted one, the missing one and,
    // last, the good one.
    dialogs.saveChangesAnswers = { Answer::no, Answer::no, Answer::no, Answer::no };

    auto* original = c.getObjects().session().getDocument().getBaseImage().get();
    for (auto& file : { cut, crafted, folder.file ("missing.qrp") })
    {
        c.openProject (file);
        // The same image object as before, so a project that fails to open has not replaced the
        // document even for a moment.
        EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), original);
        EXPECT_EQ (c.getLayerManager()->getNumLayers(), 3);
    }
    EXPECT_EQ (alerts.shown.size(), 3);
    EXPECT_TRUE (alerts.shown[0].startsWith ("Project Not Opened"));

    // The real one opens, with its size on the read-out.
    c.openProject (good);
    EXPECT_NE (c.getObjects().session().getDocument().getBaseImage().get(), original);
    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get()->width, 150);
    EXPECT_EQ (c.getLayerManager()->getNumLayers(), 3);
    EXPECT_EQ (c.getObjects().session().getNewDocuments().getShownDocumentSize(), juce::Point<int> (150, 100));
    EXPECT_TRUE (c.isFresh());
}

//==============================================================================
TEST (DocumentPopovers, SaveChoicesRunOneHundredMillisecondsLaterOnTheClock)
{
    Folder folder;
    // The clock comes before the component, so the delayed saves wait for the test to advance it
    // and not for real time.
    documenttest::ManualClock clock;
    Component<LumetraAppComponent> c;
    startColourDocument (c, 100, 100);

    lumetra::app::ScriptedDocumentDialogs dialogs;
    dialogs.saveFiles = { folder.file ("popover.qrp") };

    // Entry 1 saves the project and entry 0 the picture. The choice itself only starts a timer;
    // nothing is asked or written until the clock moves.
    c.comboItemChosen ("saveProjectImageComboBox", 1);
    EXPECT_TRUE (c.getFlowTimers().isTimerRunning (timerSaveProjectFromPopover));
    clock.advance (99);
    EXPECT_FALSE (folder.file ("popover.qrp").existsAsFile());
    clock.advance (1);
    EXPECT_TRUE (folder.file ("popover.qrp").existsAsFile());
    EXPECT_EQ (dialogs.saveRequests.size(), 1u);

    // "Save Image" asks for a picture file, also 100 ms later.
    lumetra::platform::ScriptedFileDialogs files ({ folder.file ("picture.png") });
    c.comboItemChosen ("saveProjectImageComboBox", 0);
    EXPECT_TRUE (c.getFlowTimers().isTimerRunning (timerSaveOrApply));
    clock.advance (100);
    EXPECT_EQ (files.saveRequests.size(), 1u);
    EXPECT_TRUE (folder.file ("picture.png").existsAsFile());

    // The open pop-over's project entry asks for a project at once; its
    // "New Project" entry clears the (saved) document and shows the wizard.
    c.comboItemChosen ("openProjectImageComboBox", 1);
    // The clock has not been moved since the choice, so the request cannot have waited for a timer
    // as the save entries do.
    EXPECT_EQ (dialogs.openRequests.size(), 1u);
    // Installed only now, ahead of the entry that shows the wizard, so that the program's own
    // start screen is not built.
    StandInWizard wizard;
    c.comboItemChosen ("openProjectImageComboBox", 2);
    EXPECT_EQ (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    EXPECT_EQ (wizard.made, 1);
    c.getObjects().session().getNewDocuments().closeWizard();
}
