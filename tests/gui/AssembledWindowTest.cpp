// The main window as the program assembles it, with the real product
// component: the layers panel follows the stack, the adjust panel shows the
// selected layer's pages, the document size and the colour history reach
// the read-out and the project files. Also writes a picture of the whole
// window with a torn photo.

#include "tests/gui/TestSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/gui/DocumentFlowTestSupport.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/support/TipPictureSupport.h"

#include "app/documents/DocumentDialogs.h"
#include "app/flows/LayerPanelFlow.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowObjects.h"
#include "canvas/GenericAppDocument.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "online/SxInfoWizardController.h"
#include "panels/paper/RipifyControls.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "resources/LumetraResources.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace documenttest;

namespace
{
// The product with its settings in a file of its own, no host detection and
// no preset folder writes.
class AssembledProduct : public LumetraAppComponent
{
public:
    ~AssembledProduct() override { settingsFileOnDisk.deleteFile(); }

    // Keeps the tests independent of which host programs are installed on the machine.
    bool isHostDetectionEnabled() const override { return false; }
    void setUpPresetFolders (bool) override {}

    // As a member of the derived class this is built after the base constructor has run, and
    // createSettings reads it. The settings can therefore be created from initialise onwards, but
    // not during construction.
    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };

protected:
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

// The compiled-in content and the widgets' pictures from it, as the program
// installs them.
struct ProgramContent
{
    // The lookup below captures this, so the object must stay where it is while the lookup is
    // installed.
    ProgramContent()
    {
        lumetra::resources::initialise();
        SxWidgetImages::setLookup ([this] (const juce::String& name)
        {
            // Each name is decoded once. A name without a picture is stored too, as a null image,
            // so it is not searched for again.
            if (auto it = cache.find (name); it != cache.end())
                return it->second;
            juce::Image image;
            if (auto picture = getImageNamed (name))
                picture->toJuceImage (image);
            cache[name] = image;
            return image;
        });
    }
    // Takes the lookup away before the cache dies, as a later call would reach a destroyed object.
    ~ProgramContent() { SxWidgetImages::setLookup ({}); }

    std::map<juce::String, juce::Image> cache;
};

// A photo with something to look at: a sky over a field, and a sun.
juce::File writePhoto (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The block ends the Graphics, and with it the drawing, before the image is encoded.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (70, 130, 210), 0.0f, 0.0f, juce::Colour (190, 220, 250), 0.0f,
                                                 (float) height * 0.6f, false));
        g.fillRect (0, 0, width, height * 6 / 10);
        g.setGradientFill (juce::ColourGradient (juce::Colour (90, 160, 60), 0.0f, (float) height * 0.6f,
                                                 juce::Colour (40, 90, 30), 0.0f, (float) height, false));
        // The field takes the remainder instead of its own 4/10, so that integer rounding leaves
        // no empty line between the two. For a height of 600 the sky is 360 and the field 240
        // pixels high.
        g.fillRect (0, height * 6 / 10, width, height - height * 6 / 10);
        g.setColour (juce::Colour (250, 210, 80));
        g.fillEllipse ((float) width * 0.65f, (float) height * 0.12f, (float) width * 0.14f, (float) width * 0.14f);
    }
    // A FileOutputStream appends to a file that already exists, so the name must be a new one. The
    // stream is flushed when it goes out of scope on return, and the caller gets a finished file.
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}

// A wobbly ellipse in document pixels: the outline a hand tears along.
SxPointList tornOutline (SxFloatPoint centre, float rx, float ry, int points)
{
    SxPointList path;
    for (int i = 0; i < points; ++i)
    {
        // Runs from 0 to just under a full turn, so the last point does not repeat the first. With
        // 90 points the last lies at 89/90 of the turn, and the path is left open.
        const float t = (float) i / (float) points * 6.2831853f;
        // The factor stays between 0.91 and 1.09. Both sines make a whole number of waves per
        // turn, so the outline meets its start without a jump.
        const float k = 1.0f + 0.06f * std::sin (t * 5.0f) + 0.03f * std::sin (t * 13.0f);
        path.add ({ centre.x + rx * k * std::cos (t), centre.y + ry * k * std::sin (t) });
    }
    return path;
}

// Runs the message loop in slices of 10 ms of real time until the condition holds. A timeout is
// not reported, so a caller that depends on the condition must check it afterwards. A condition
// that is always false makes this a plain wait that still delivers messages.
void pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Builds the whole window anew for each test. The component is declared last, after the pictures
// and the folder it uses, and is also destroyed first.
struct AssembledWindow : ::testing::Test
{
    void SetUp() override
    {
        component = std::make_unique<AssembledProduct>();
        component->initialise();
        component->buildUserInterface();
        component->setUpTooltips();
        // 900 x 600 is the size the tests later expect as the document size.
        photo = writePhoto (folder.file ("meadow.png"), 900, 600);
    }

    // The component goes here, while the picture lookup and the temporary folder still exist.
    void TearDown() override { component.reset(); }

    MainWindowParts& parts() { return component->getObjects().windowParts(); }
    LayerController& panel()
    {
        auto* p = component->getObjects().layerController();
        EXPECT_NE (p, nullptr);
        return *p;
    }
    // The index counts rows, not layers, and must be in range. A row without a name item or label
    // gives an empty string, which then fails the comparison instead of crashing.
    juce::String rowName (int index)
    {
        auto* row = panel().getRows()[(size_t) index];
        auto* name = row->getNameItem();
        return name != nullptr && name->getLabel() != nullptr ? name->getLabel()->getText() : juce::String();
    }
    // The layer whose controls the adjust panel holds at present, or null when it shows none. It
    // is read afresh on each call, since the controls are replaced with the selection.
    Layer* shownLayer()
    {
        auto* shown = component->getObjects().windowParts().shownLayerControls;
        return shown != nullptr ? &shown->getLayer() : nullptr;
    }

    ProgramContent content;
    Folder folder;
    juce::File photo;
    std::unique_ptr<AssembledProduct> component;
};
} // namespace

TEST_F (AssembledWindow, LayersPanelAndAdjustPanelFollowTheStackAndTheSelection)
{
    ASSERT_NE (component->getObjects().layerController(), nullptr);
    EXPECT_EQ (parts().layersPanel->getComponentID(), "layerContainer");
    EXPECT_TRUE (panel().getRows().empty());

    // This test checks the panels and the stack, not the rendered pixels, so it does not wait for
    // a render.
    component->suppressPreviewRender = true;
    component->openImage (photo, true);

    // The photo is drawn by the "Background" paper layer: one row, its pages
    // in the adjust panel, its size on the read-out.
    ASSERT_EQ (panel().getRows().size(), 1u);
    EXPECT_EQ (rowName (0), "Background");
    // Layer 0 of the stack has no row in the panel, so row 0 belongs to layer 1, row 1 to layer 2,
    // and one row means two layers.
    auto* background = component->getLayerManager()->getLayer (1);
    EXPECT_EQ (&panel().getRows()[0]->getLayer(), background);
    EXPECT_EQ (shownLayer(), background);
    EXPECT_EQ (component->getObjects().documentSizeAddon().getDocumentSize(), SxFloatPoint (900.0f, 600.0f));
    ASSERT_NE (component->getObjects().documentSizeAddon().getReadoutLabel(), nullptr);
    EXPECT_EQ (component->getObjects().documentSizeAddon().getReadoutLabel()->getText(), "Doc Size: 900 x 600");

    // A paper layer through the panel's delegate: a row above the
    // background, selected, its page built in the adjust panel.
    LayerControllerDelegate& delegate = *component;
    delegate.addLayerFromPrototypeIndex (nullptr, 0);
    ASSERT_EQ (panel().getRows().size(), 2u);
    auto* added = component->getLayerManager()->getLayer (2);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (&panel().getRows()[1]->getLayer(), added);
    EXPECT_TRUE (added->isSelected());
    EXPECT_FALSE (background->isSelected());
    EXPECT_EQ (shownLayer(), added);
    // Two places keep the controls on show, the flow and the window's parts, and they must name
    // the same object.
    EXPECT_EQ (component->getObjects().layerControls().getControls(), component->getObjects().windowParts().shownLayerControls);
    EXPECT_EQ (component->getObjects().layerControls().getTitle(), "Paper Layer");
    EXPECT_EQ (parts().adjustTitleLabel->getText(), "ADJUST : " + added->getTypeName());
    ASSERT_EQ (parts().mainTabController->getNumPages(), 1);
    // A SafePointer, because the page is expected to be deleted when another row is selected, and
    // only then can its end be seen without touching freed memory.
    juce::Component::SafePointer<SxMainTabComponent> addedPage (parts().mainTabController->getPage (0));
    EXPECT_EQ (addedPage->getParentComponent(), parts().mainTabController);
    EXPECT_EQ (addedPage->getName(), "Adjust");
    // Every segment of the edge style can be seen and clicked.
    auto* paperControls = dynamic_cast<RipifyControls*> (component->getObjects().layerControls().getControls());
    // The cast also proves that the controls are those of a paper layer, before their edge style
    // row is used.
    ASSERT_NE (paperControls, nullptr);
    auto* edgeStyles = paperControls->ripStyleController->getRow();
    ASSERT_EQ (edgeStyles->getNumSegments(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT (edgeStyles->getSegment (i)->getWidth(), 20) << i;

    // Selecting the Background row drops the new layer's page and shows the
    // background's.
    panel().selectRow (panel().getRows()[0], false, false);
    EXPECT_TRUE (background->isSelected());
    EXPECT_EQ (addedPage.getComponent(), nullptr);
    EXPECT_EQ (shownLayer(), background);
    ASSERT_EQ (parts().mainTabController->getNumPages(), 1);
    EXPECT_EQ (parts().mainTabController->getPage (0)->getParentComponent(), parts().mainTabController);

    // Deleting the selected row drops its controls before the layer goes.
    panel().removeRow (panel().getRows()[0]);
    ASSERT_EQ (panel().getRows().size(), 1u);
    // Three layers less the deleted one. The added layer moves from index 2 down to 1 and, being
    // the one left with a row, is the one shown.
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), 2);
    EXPECT_EQ (component->getLayerManager()->getLayer (1), added);
    EXPECT_EQ (shownLayer(), added);

    // A layer deleted before its first render is not rendered afterwards.
    EXPECT_EQ (component->getObjects().layerRows().getLastAddedLayer(), added);
    panel().removeRow (panel().getRows()[0]);
    EXPECT_TRUE (panel().getRows().empty());
    EXPECT_EQ (shownLayer(), nullptr);
    // The last added layer is remembered by pointer. It has to be cleared with the deletion, or a
    // later render would work on a layer that no longer exists.
    EXPECT_EQ (component->getObjects().layerRows().getLastAddedLayer(), nullptr);

    // A new document size from the read-out's pop-over rebuilds the stack,
    // and the rows with it.
    delegate.addLayerFromPrototypeIndex (nullptr, 0);
    auto& size = component->getObjects().documentSizeAddon();
    size.showSizePopover();
    ASSERT_NE (size.getWidthEditor(), nullptr);
    // Half of 900 x 600, so the proportions stay as they were and both sides can be checked
    // against exact values.
    size.getWidthEditor()->setText ("450");
    size.getHeightEditor()->setText ("300");
    size.applyClicked();
    EXPECT_EQ (component->getObjects().session().getDocument().getBaseImage().get()->width, 450);
    EXPECT_EQ (component->getObjects().session().getDocument().getBaseImage().get()->height, 300);
    ASSERT_EQ (panel().getRows().size(), 1u);
    // The rebuilt stack may hold new layer objects, so the row is compared with the layer fetched
    // now and not with a pointer from before.
    EXPECT_EQ (&panel().getRows()[0]->getLayer(), component->getLayerManager()->getLayer (1));
    EXPECT_EQ (component->getObjects().documentSizeAddon().getReadoutLabel()->getText(), "Doc Size: 450 x 300");
}

TEST_F (AssembledWindow, UndoAndRedoRebuildTheRowsAndTheSelectedLayersPages)
{
    component->suppressPreviewRender = true;
    component->openImage (photo, true);
    LayerControllerDelegate& delegate = *component;
    // The stack now has three layers and the panel two rows. This is the state that redo must
    // bring back.
    delegate.addLayerFromPrototypeIndex (nullptr, 0);
    ASSERT_EQ (panel().getRows().size(), 2u);

    // Undo: the added layer goes with its row and pages; the background is
    // selected again and shows its own.
    component->undo();
    ASSERT_EQ (component->getLayerManager()->getNumLayers(), 2);
    ASSERT_EQ (panel().getRows().size(), 1u);
    EXPECT_EQ (rowName (0), "Background");
    // Fetched again after the undo, since the layers are rebuilt and a pointer taken earlier must
    // not be relied on.
    auto* background = component->getLayerManager()->getLayer (1);
    // The oldest state still draws the photo.
    ASSERT_NE (dynamic_cast<Ripify*> (background), nullptr);
    EXPECT_EQ (dynamic_cast<Ripify*> (background)->imageStyleMode, 3);
    // The path must survive in the saved state, otherwise the undone background would have lost
    // its photo.
    EXPECT_EQ (dynamic_cast<Ripify*> (background)->backgroundImagePath, photo.getFullPathName());
    EXPECT_TRUE (background->isSelected());
    EXPECT_EQ (shownLayer(), background);
    EXPECT_EQ (parts().mainTabController->getNumPages(), 1);

    // At the oldest state nothing changes.
    component->undo();
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), 2);
    EXPECT_EQ (shownLayer(), component->getLayerManager()->getLayer (1));

    // Redo brings the layer back, selected, with its pages; a second redo
    // does nothing.
    component->redo();
    ASSERT_EQ (component->getLayerManager()->getNumLayers(), 3);
    ASSERT_EQ (panel().getRows().size(), 2u);
    // Again a fresh pointer: the layer brought back need not be the object that was added first.
    auto* added = component->getLayerManager()->getLayer (2);
    EXPECT_TRUE (added->isSelected());
    EXPECT_EQ (shownLayer(), added);
    component->redo();
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), 3);
    EXPECT_EQ (shownLayer(), added);
}

TEST_F (AssembledWindow, ResetLayersAsksThroughTheDocumentDialogs)
{
    component->suppressPreviewRender = true;
    component->openImage (photo, true);
    LayerControllerDelegate& delegate = *component;
    // Two added layers and the background give three rows, which is four layers in the stack.
    delegate.addLayerFromPrototypeIndex (nullptr, 0);
    delegate.addLayerFromPrototypeIndex (nullptr, 0);
    ASSERT_EQ (panel().getRows().size(), 3u);

    lumetra::app::ScriptedDocumentDialogs dialogs;
    // The answers are given in order: the first question is cancelled and the second confirmed.
    dialogs.resetLayersAnswers = { false, true };
    // Stands in for the panel's own pop-over menu, so that an item can be chosen without opening
    // it.
    SxPopoverComboBox menu ("duplicateLayerPopoverBox", 150, 150, false);

    // Cancel keeps every layer.
    panel().popoverItemChosen (&menu, 1);
    ASSERT_EQ (dialogs.resetLayersQuestions.size(), 1);
    EXPECT_EQ (dialogs.resetLayersQuestions[0],
               juce::String (LayerController::resetLayersTitle) + ": " + LayerController::resetLayersText);
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), 4);

    // OK: a new stack of one layer, and the rows follow it.
    panel().popoverItemChosen (&menu, 1);
    EXPECT_EQ (dialogs.resetLayersQuestions.size(), 2);
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), 2);
    ASSERT_EQ (panel().getRows().size(), 1u);
    EXPECT_EQ (&panel().getRows()[0]->getLayer(), component->getLayerManager()->getLayer (1));
    EXPECT_EQ (shownLayer(), component->getLayerManager()->getLayer (1));
}

TEST_F (AssembledWindow, ColourHistoryTravelsWithTheProject)
{
    component->suppressPreviewRender = true;
    component->openImage (photo, true);

    const SxPixel red (255, 200, 20, 20), blue (255, 20, 40, 200);
    auto& history = component->getObjects().colorHistory();
    // A folder name of the test's own keeps the user's colour history untouched. It has to be set
    // before the first colour is added, and the clean-up at the end deletes that folder.
    history.colorHistoryFolderName = "LumetraAssembledWindowTest";
    history.addColor (red);
    history.addColor (blue);

    const auto project = folder.file ("colours.qrp");
    ASSERT_EQ (component->getObjects().session().writeProject (project), lumetra::app::DocumentFileStatus::ok);

    // Empties the history after saving, so that the colours found later can have come only from
    // the project file.
    history.resetColors();
    EXPECT_FALSE (history.containsColor (red));

    lumetra::app::ScriptedDocumentDialogs dialogs;
    // Opening a project may first ask about unsaved changes. The scripted no lets it go on without
    // a real dialog.
    dialogs.saveChangesAnswers = { lumetra::app::DocumentDialogs::SaveChangesAnswer::no };
    component->openProject (project);
    // At least two, as the history may hold further colours. The newest comes first: blue was
    // added last and stands at index 0, with red after it.
    ASSERT_GE (history.getColors().size(), 2u);
    EXPECT_EQ (history.getColors()[0], blue);
    EXPECT_EQ (history.getColors()[1], red);
    // The opened project's rows.
    ASSERT_EQ (panel().getRows().size(), 1u);
    EXPECT_EQ (rowName (0), "Background");

    // Removes the whole folder and not just the file. This relies on the folder name set above.
    history.getColorHistoryFile().getParentDirectory().deleteRecursively();
}

TEST_F (AssembledWindow, TheHiddenPanelArrowsTakeNoClicksFromWhatLiesUnderThem)
{
    component->setSize (1400, 900);
    component->setVisible (true); // hit tests find only what is visible
    component->openImage (photo, true);
    // Waits for the first render to end before the panels are moved. The two minutes are a limit
    // for slow machines, not an expected time.
    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); }, 120000);
    component->getObjects().window().panel.restoreAtStart();
    // Passing true puts the animated components at their final positions at once, so the hit tests
    // do not meet a panel on its way.
    parts().panelAnimator.cancelAllAnimations (true);
    // Does by hand what the two panel timers would do later. A timer that is not running is
    // skipped, so that no step is carried out that was not due.
    for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
        if (component->isTimerRunning (id))
            component->timerCallback (id);
    ASSERT_FALSE (component->getObjects().window().panel.isHidden());

    // No part of the layers panel's title-bar buttons lies under the hidden
    // show arrow, the duplicate button at the window's right edge included;
    // each takes a click on its middle.
    auto* showArrow = parts().leftArrowButton;
    ASSERT_NE (showArrow, nullptr);
    for (const char* name : { "addLayerButton", "removeLayerButton", "duplicateLayerButton" })
    {
        SCOPED_TRACE (name);
        auto* button = panel().getButton (name);
        ASSERT_NE (button, nullptr);
        // Hit tests on the window take its own coordinates, and the button lies deeper in the
        // panel.
        const auto area = component->getLocalArea (button, button->getLocalBounds());
        // A grid of 3 pixels finds an overlap at the edges too, which a test of the middle alone
        // would miss.
        for (int y = area.getY(); y < area.getBottom(); y += 3)
            for (int x = area.getX(); x < area.getRight(); x += 3)
                ASSERT_NE (component->getComponentAt (juce::Point<int> (x, y)), showArrow) << x << ", " << y;
        // The hit may be a child of the button, such as its picture, so a descendant counts as
        // well.
        auto* hit = component->getComponentAt (area.getCentre());
        EXPECT_TRUE (hit == button || button->isParentOf (hit)) << (hit != nullptr ? hit->getName() : juce::String ("nothing"));
    }

    // Hidden again: the canvas under the hide arrow's place takes the clicks.
    component->getObjects().window().panel.hide();
    parts().panelAnimator.cancelAllAnimations (true);
    if (component->isTimerRunning (timerPanelClosed))
        component->timerCallback (timerPanelClosed);
    auto* hideArrow = parts().arrowRightButton;
    ASSERT_NE (hideArrow, nullptr);
    EXPECT_NE (component->getComponentAt (hideArrow->getBounds().getCentre()), hideArrow);
}

using lumetra::test::keepShot;

TEST_F (AssembledWindow, OpenProjectOnTheStartScreenShowsTheProjectInItsPlace)
{
    // Records alerts instead of showing them. The last check of the test demands that there were
    // none, so a failed opening would be named in its output.
    RecordedAlerts alerts;
    const auto project = folder.file ("saved.qrp");
    {
        // A second program instance makes the project file. The block ends it before the window
        // under test opens the file, so the two do not run side by side during the checks.
        Component<LumetraAppComponent> maker;
        startColourDocument (maker, 240, 160);
        lumetra::app::ScriptedDocumentDialogs save;
        // The file that the save dialog will hand back, so the project is written to the test's
        // folder.
        save.saveFiles = { project };
        ASSERT_TRUE (maker.saveProject (false));
    }

    // A cancelled choice keeps the start screen.
    component->showNewProjectWizard();
    ASSERT_TRUE (component->getObjects().session().getNewDocuments().isWizardShowing());
    {
        // With no file scripted, the dialog behaves as if the user had cancelled.
        lumetra::app::ScriptedDocumentDialogs cancelled;
        component->openProjectRequested (component->getObjects().session().getNewDocuments().getWizard());
    }
    EXPECT_TRUE (component->getObjects().session().getNewDocuments().isWizardShowing());

    lumetra::app::ScriptedDocumentDialogs dialogs;
    dialogs.openFiles = { project };
    component->openProjectRequested (component->getObjects().session().getNewDocuments().getWizard());

    EXPECT_FALSE (component->getObjects().session().getNewDocuments().isWizardShowing());
    ASSERT_NE (component->getObjects().session().getDocument().getBaseImage().get(), nullptr);
    // 240 x 160 is the size given to the maker and differs from the photo's 900 x 600, so it shows
    // that the document came from the project.
    EXPECT_EQ (component->getObjects().session().getDocument().getBaseImage().get()->width, 240);
    EXPECT_EQ (component->getObjects().documentSizeAddon().getReadoutLabel()->getText(), "Doc Size: 240 x 160");
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("; ");
}

TEST_F (AssembledWindow, TheStartScreenTipsAndTheInfoTourAreReadable)
{
    component->setSize (1400, 900);
    component->showNewProjectWizard();
    // The wizard is handed out under a more general type, and the cast makes the tip parts
    // reachable.
    auto* page = dynamic_cast<SxNewProjectWizard*> (component->getObjects().session().getNewDocuments().getWizard());
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (page->isPageBuilt());

    // Each tip: its words under its picture, and a picture whose caption bar
    // says what it is about.
    for (int tip = 0; tip < 2; ++tip)
    {
        SCOPED_TRACE (tip);
        auto* caption = page->getTipCaption();
        ASSERT_NE (caption, nullptr);
        EXPECT_TRUE (caption->getText().isNotEmpty());
        EXPECT_TRUE (caption->isVisible());
        EXPECT_TRUE (page->getLocalBounds().contains (caption->getBounds()));

        // The page is drawn into an image, so the check covers what can be read on the screen and
        // not merely which text was set.
        const auto shot = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        // The picture's area is converted to the page's coordinates, because the snapshot covers
        // the whole page.
        const auto pictureArea = page->getLocalArea (page->getTipPaint(), page->getTipPaint()->getLocalBounds());
        EXPECT_GT (lumetra::test::whiteInTipCaptionBar (shot, pictureArea), 150);
        keepShot (*page, "start-screen-tip-" + juce::String (tip + 1));
        // Acts as a press of the right arrow and brings up the next tip for the second round.
        page->controlChanged (page->getRightButton());
    }
    // Closes the start screen before the tour is shown over the same window.
    component->getObjects().session().getNewDocuments().closeWizard();

    component->showStartupTips();
    SxInfoWizardController* tour = nullptr;
    // The tour is not handed out by the call above, so it is looked for among the window's direct
    // children.
    for (auto* child : component->getChildren())
        if (auto* found = dynamic_cast<SxInfoWizardController*> (child))
            tour = found;
    ASSERT_NE (tour, nullptr);
    EXPECT_EQ (tour->getNumPages(), 9);
    const auto shot = tour->createComponentSnapshot (tour->getLocalBounds(), true, 1.0f);
    // The bar at the bottom of the tour is cut off, as its own white text would otherwise be taken
    // for part of the picture.
    EXPECT_GT (lumetra::test::whiteInTipCaptionBar (shot, tour->getLocalBounds().withTrimmedBottom (SxInfoWizardController::barHeight)), 150);
    keepShot (*tour, "info-tour-1");
    tour->closeRequested();
}

TEST_F (AssembledWindow, PictureOfTheWindowWithATornPhoto)
{
    component->openImage (photo, true);
    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); }, 120000);
    // The wait above ends silently on a timeout, so this is where a render that never finished is
    // noticed.
    ASSERT_FALSE (component->getObjects().previewRenderer().isRenderRunning());
    auto* background = dynamic_cast<Ripify*> (component->getLayerManager()->getLayer (1));
    ASSERT_NE (background, nullptr);

    // The photo torn out along a hand-drawn oval, on a paper sheet above it.
    const auto* preview = component->getPreviewImage();
    ASSERT_NE (preview, nullptr);
    // The outline is made in preview pixels, so the preview's size is passed along with it as the
    // frame it refers to.
    const SxFloatPoint size ((float) preview->width, (float) preview->height);
    background->ripStyleMode = 0;
    background->edgeMode = 0;
    // The outline stays inside the picture even at its widest: 0.36 x 1.09 is about 0.39 of the
    // width and 0.38 x 1.09 about 0.41 of the height, both below the 0.5 from the centre to the
    // edge.
    ASSERT_TRUE (background->addTornPath (tornOutline ({ size.x * 0.5f, size.y * 0.5f }, size.x * 0.36f, size.y * 0.38f, 90), size));
    // The layer is marked and the stack invalidated from it upwards before the render is
    // requested, so that the new tear is not hidden by a result kept from the first render.
    background->setNeedsRender (true);
    component->getLayerManager()->invalidateFrom (background, false);
    component->requestRender();

    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); }, 120000);
    ASSERT_FALSE (component->getObjects().previewRenderer().isRenderRunning());

    // The panels the user sees at start-up: the preset browser below and the
    // layers and adjust panels on the right.
    component->getObjects().window().panel.restoreAtStart();
    parts().panelAnimator.cancelAllAnimations (true);
    for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
        if (component->isTimerRunning (id))
            component->timerCallback (id);
    // A plain wait of 800 ms, in which messages and timers set off by the panel change can run
    // before the canvas is fitted to its new space.
    pumpUntil ([] { return false; }, 800);
    component->getCanvas()->fitToWindow (false);
    pumpUntil ([] { return false; }, 200);
    EXPECT_FALSE (component->getObjects().window().panel.isHidden());

    const auto snapshot = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f);
    EXPECT_GT (snapshot.getWidth(), 800);
    // The picture goes into the folder above the one that holds the test program.
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getParentDirectory()
                          .getChildFile ("assembled-window.png");
    // An old picture is deleted first, because the stream would append to it and leave the old
    // image at the front of the file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
}
