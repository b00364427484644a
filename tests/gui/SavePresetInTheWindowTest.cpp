// Saving the user's own presets in the real main component: every way in
// opens the right naming dialog, a name typed and confirmed writes the file
// with its thumbnail and the preset browser lists it, and a preset of that
// name is replaced only after the user agreed (otherwise the dialog comes
// back for another name).

#include "DocumentFlowTestSupport.h"

#include "app/documents/DocumentDialogs.h"
#include "app/window/PresetSaving.h"
#include "app/documents/PresetFile.h"
#include "app/window/MainWindowParts.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxNamingDialog.h"

#include <gtest/gtest.h>

namespace
{
using documenttest::AppComponent;

// Fixture around one real component with a photo and an added layer. A test opens a naming dialog,
// passes it to typeNameAndConfirm, then looks at the preset folder and the browser's list. Waits
// of the program are passed by moving the manual clock and then pumping messages.
struct SavePresetInTheWindow : ::testing::Test
{
    void SetUp() override
    {
        // A leftover file would spoil the results: an old "Sunny Walk.pre" would pass the
        // existence check without a save, and an old "Soft.pre" would bring up the replace
        // question on the first save.
        lumetra::app::getPresetFolder().deleteRecursively();
        component = std::make_unique<AppComponent>();
        component->buildUserInterface();
        component->setSize (1280, 900);
        // The naming dialog takes the keyboard focus: the window is on screen.
        component->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component->setVisible (true);
        component->openImage (documenttest::writePng (folder.file ("photo.png"), 160, 120), false);
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs and
        // clears the preset folder.
        ASSERT_NE (component->getPreviewImage(), nullptr);
        component->addLayerFromPrototypeIndex (0);
    }

    void TearDown() override
    {
        // The component goes before the files it worked on are deleted, and while the clock, the
        // alerts and the folder still exist.
        component.reset();
        lumetra::app::getPresetFolder().deleteRecursively();
    }

    // Runs the message loop for about 25 ms of real time, in five turns of 5 ms. The manual clock
    // does not move here, so a longer wait needs clock.advance first.
    void pump()
    {
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // Lets the dialog slide in, types the name, clicks Ok and lets the
    // dialog slide away and hand the name over.
    void typeNameAndConfirm (const juce::String& name)
    {
        // Confirming can end the dialog's life, so it is held by a pointer that turns null when
        // the component is deleted. The ASSERT below leaves this helper only; the calling test
        // goes on to its own checks.
        juce::Component::SafePointer<SxNamingDialog> dialog (component->getObjects().presetSaving().getNamingDialog());
        ASSERT_NE (dialog.getComponent(), nullptr);
        clock.advance (450);
        dialog->getAnimator().tick();
        dialog->getNameBox()->setText (name, false);
        dialog->buttonClicked (dialog->getOkButton());
        clock.advance (400);
        // The dialog may already be gone after the clock moved. If it is still there, one more
        // tick follows the 400 ms, and the animator's pending change message is delivered at once
        // instead of waiting for the message loop.
        if (dialog != nullptr)
        {
            dialog->getAnimator().tick();
            dialog->getAnimator().dispatchPendingMessages();
        }
        pump();
    }

    // File names with their extension, as the browser holds them now. The list is empty when there
    // is no browser or it has no list yet.
    juce::StringArray listedPresets()
    {
        juce::StringArray names;
        if (auto* browser = component->getObjects().presetManager())
            if (auto* list = browser->getList())
                for (auto& file : list->getPresetFiles())
                    names.add (file.getFileName());
        return names;
    }

    // Declared first, so it is built before the component and destroyed after it.
    documenttest::ManualClock clock;
    RecordedAlerts alerts;
    documenttest::Folder folder;
    std::unique_ptr<AppComponent> component;
};

TEST_F (SavePresetInTheWindow, EveryWayInOpensTheNamingDialogOfItsKind)
{
    struct Way
    {
        const char* label;
        std::function<void (AppComponent&)> open;
        const char* dialogName;
    };
    // The ways run in turn on the same component, with no name confirmed in between. The layers
    // panel comes last and expects the other dialog name, so the dialog of the earlier ways must
    // have given place to a new one.
    const Way ways[] = {
        { "menu command", [] (AppComponent& c) { c.invokeDirectly (commandSavePreset, false); }, "PresetSaveDialog" },
        { "preset browser +",
          [] (AppComponent& c)
          {
              // This button is not the browser's own, so the handler can tell it only by the name
              // it carries.
              juce::TextButton plus ("addPresetButton");
              c.getObjects().presetManager()->buttonClicked (&plus);
          },
          "PresetSaveDialog" },
        { "share menu", [] (AppComponent& c) { c.shareItemChosen (2); }, "PresetSaveDialog" },
        { "layers panel",
          [] (AppComponent& c)
          {
              SxPopoverComboBox menu ("duplicateLayerPopoverBox", 150, 150, false);
              c.getObjects().layerController()->popoverItemChosen (&menu, 2);
          },
          "PresetLayersSaveDialog" },
    };
    for (auto& way : ways)
    {
        SCOPED_TRACE (way.label);
        way.open (*component);
        auto* dialog = component->getObjects().presetSaving().getNamingDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), way.dialogName);
        // The component itself receives the confirmed name. The cast gives both sides the same
        // interface pointer type to compare.
        EXPECT_EQ (dialog->getCallback(), static_cast<SxNamingDialogCallback*> (component.get()));
    }
}

TEST_F (SavePresetInTheWindow, EachKindIsWrittenWithItsThumbnailAndListed)
{
    const auto presets = lumetra::app::getPresetFolder();
    struct Kind
    {
        const char* label;
        std::function<void (AppComponent&)> open;
        const char* fileName;
    };
    const Kind kinds[] = {
        { "effect preset", [] (AppComponent& c) { c.showSavePresetDialog(); }, "Sunny Walk.pre" },
        { "layer preset", [] (AppComponent& c) { c.showSaveLayersPresetDialog(); }, "Torn Edge.prel" },
    };
    for (auto& kind : kinds)
    {
        SCOPED_TRACE (kind.label);
        kind.open (*component);
        const auto file = presets.getChildFile (kind.fileName);
        // Only the bare name is typed: "Torn Edge" must become "Torn Edge.prel", the extension
        // coming from the kind of dialog opened.
        typeNameAndConfirm (file.getFileNameWithoutExtension());

        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (component->getObjects().presetSaving().getLastSavedPreset(), file);
        // Its preview, as the browser reads it.
        const auto thumbnail = PresetImageList::loadPreview (file, {});
        ASSERT_TRUE (thumbnail.isValid());
        // The thumbnail is square although the photo is 160 x 120.
        EXPECT_EQ (thumbnail.getWidth(), lumetra::app::presetThumbnailSize);
        EXPECT_EQ (thumbnail.getHeight(), lumetra::app::presetThumbnailSize);
        lumetra::app::PresetContents contents;
        EXPECT_EQ (lumetra::app::readPresetFile (file, contents), lumetra::app::DocumentFileStatus::ok);
        EXPECT_GT (contents.set.getAllProperties().size(), 0);

        // The browser lists its files again 400 ms later.
        EXPECT_FALSE (listedPresets().contains (kind.fileName));
        // The name was absent just before this step, so finding it afterwards shows that the
        // delayed listing brought it in.
        clock.advance (400);
        pump();
        EXPECT_TRUE (listedPresets().contains (kind.fileName)) << listedPresets().joinIntoString (", ");
        EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
        EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    }
}

// Names are compared across both kinds: "Soft.pre" on disk makes "Soft" taken for a layer preset
// too, although that would be written to "Soft.prel".
TEST_F (SavePresetInTheWindow, ANameInUseIsReplacedOnlyAfterTheUserAgreed)
{
    const auto presets = lumetra::app::getPresetFolder();
    component->showSavePresetDialog();
    typeNameAndConfirm ("Soft");
    ASSERT_TRUE (presets.getChildFile ("Soft.pre").existsAsFile());
    // Plain text is enough here, since only the presence of this file is checked later.
    presets.getChildFile ("Soft.jpg").replaceWithText ("an old sidecar thumbnail");

    lumetra::app::ScriptedDocumentDialogs dialogs;
    // Answers are used in order: the first question is refused, the second agreed to. They are set
    // up after the first save, so that save plays no part in the count of questions.
    dialogs.replaceAnswers = { false, true };

    // Kept: nothing written, and the layer dialog comes back 400 ms later.
    component->showSaveLayersPresetDialog();
    typeNameAndConfirm ("Soft");
    EXPECT_EQ (dialogs.replaceQuestions, juce::StringArray ("Soft"));
    EXPECT_TRUE (presets.getChildFile ("Soft.pre").existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Soft.prel").existsAsFile());
    // No dialog is up between the refusal and the end of the 400 ms wait, which shows that the one
    // found afterwards is new.
    EXPECT_EQ (component->getObjects().presetSaving().getNamingDialog(), nullptr);
    clock.advance (400);
    pump();
    ASSERT_NE (component->getObjects().presetSaving().getNamingDialog(), nullptr);
    EXPECT_EQ (component->getObjects().presetSaving().getNamingDialog()->getName(), "PresetLayersSaveDialog");

    // Replaced: the layer preset takes the name over, the effect preset and
    // its sidecar go.
    typeNameAndConfirm ("Soft");
    // The same name is asked about again, as the earlier refusal is not remembered: one question
    // before, two now.
    EXPECT_EQ (dialogs.replaceQuestions.size(), 2);
    EXPECT_TRUE (presets.getChildFile ("Soft.prel").existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Soft.pre").existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Soft.jpg").existsAsFile());
}
} // namespace
