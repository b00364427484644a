// Saving presets on its own: naming dialogs without a window (they stay
// unparented), a temporary preset folder, scripted replace questions, and an
// owner that runs the writer at once and records what it is asked.

#include "app/documents/DocumentDialogs.h"
#include "app/documents/PresetFile.h"
#include "app/window/PresetSaving.h"
#include "tests/app/DocumentTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxNamingDialog.h"

#include <gtest/gtest.h>

using namespace lumetra::app;

namespace
{
// Plays both the owner and the naming callback, so no window is needed. doneAsking and the getters
// leave no entry in `calls`, and alerts go to their own list, so an expected call list names only
// the recorded steps.
struct RecordingSavingOwner : PresetSavingOwner, SxNamingDialogCallback
{
    SxNamingDialogCallback& getNamingCallback() override { return *this; }
    juce::File getPresetFolder() override { return folder; }
    void hideOverlay (juce::Component*) override { calls.add ("hide"); }
    void aboutToAsk() override { calls.add ("ask"); }
    void doneAsking() override {}
    void askNameAgainLater (bool layerPreset) override { calls.add (layerPreset ? "again layer" : "again effect"); }
    void stopRender() override { calls.add ("stop"); }
    // Runs `write` before returning, so when nameChosen returns the file is already written or has
    // failed, and a test can check it without waiting.
    void runPresetWriter (const juce::String&, bool, std::function<void()> write) override
    {
        calls.add ("writer");
        write();
    }
    LayerManager* getLayerManager() override { return &document.stack.manager; }
    CompositeRequest previewRequest() override { return document.stack.callback.previewRequest(); }
    void showAlert (const juce::String& title, const juce::String& text) override { alerts.add (title + ": " + text); }
    void enableOverlayControls() override { calls.add ("enable"); }
    void refreshBrowserLater() override { calls.add ("browser"); }
    void refreshPreviewsLater() override { calls.add ("previews"); }
    PresetManager* getPresetBrowser() override { return nullptr; }

    lumetra::test::TemporaryFolder temp;
    // Only a path: nothing creates the folder here. The later tests save into it without making it
    // first, so saving has to create it.
    juce::File folder = temp.getChildFile ("Presets");
    docfiles::TwoLayerDocument document;
    juce::StringArray calls, alerts;
};

struct PresetSavingOnItsOwn : ::testing::Test
{
    // The body runs before the members are destroyed, so `saving` can still be asked for its
    // dialog. Deleting null does nothing if no dialog was shown.
    ~PresetSavingOnItsOwn() override
    {
        // The dialog on screen goes with the test.
        delete saving.getNamingDialog();
    }

    RecordingSavingOwner owner;
    // Holds on to `owner`, so it is declared after it and destroyed before it.
    PresetSaving saving { owner };
    ScriptedDocumentDialogs dialogs;
};
} // namespace

TEST_F (PresetSavingOnItsOwn, TheDialogDecidesTheKindAndAnExistingPresetIsReplacedOnlyWhenTheUserSaysSo)
{
    // A save that goes through: the asking phase opens even when no file is in the way, the render
    // stops before the writer runs, and the controls and refreshes follow the write.
    const juce::StringArray written { "ask", "stop", "writer", "enable", "browser", "previews" };
    struct Case
    {
        const char* label;
        bool layerDialog;
        const char* existing; // file already in the folder, or null
        // Has no effect when `existing` is null, since no question is then expected.
        bool replace;         // the answer to the replace question
        const char* expectedFile;
        juce::StringArray expectedCalls;
    };
    // A name clashes across both kinds: with Soft.pre in the folder, a layer preset named "Soft"
    // still brings one question, though the file written is Soft.prel.
    const Case cases[] = {
        { "effect preset, a new name", false, nullptr, false, "Soft.pre", written },
        { "layer preset, a new name", true, nullptr, false, "Soft.prel", written },
        { "over an effect preset, replaced", false, "Soft.pre", true, "Soft.pre", written },
        { "layer preset over an effect preset, replaced", true, "Soft.pre", true, "Soft.prel", written },
        { "over an effect preset, kept", false, "Soft.pre", false, nullptr, { "ask", "again effect" } },
        { "over a layer preset, kept", true, "Soft.prel", false, nullptr, { "ask", "again layer" } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case needs an empty folder: the Soft.pre left by the first case would otherwise
        // bring a replace question in the second, which expects none.
        owner.folder.deleteRecursively();
        ASSERT_TRUE (owner.folder.createDirectory());
        if (c.existing != nullptr)
            ASSERT_TRUE (owner.folder.getChildFile (c.existing).replaceWithText ("old"));
        dialogs.replaceAnswers = { c.replace };
        dialogs.replaceQuestions.clear();
        owner.calls.clear();

        if (c.layerDialog)
            saving.showSaveLayersPresetDialog();
        else
            saving.showSavePresetDialog();
        // Stands for the user confirming the name. The current dialog is passed because any other
        // pointer is ignored.
        saving.nameChosen (saving.getNamingDialog(), "Soft");

        EXPECT_EQ (owner.calls, c.expectedCalls);
        EXPECT_EQ (dialogs.replaceQuestions.size(), c.existing != nullptr ? 1 : 0);
        EXPECT_TRUE (owner.alerts.isEmpty());
        if (c.expectedFile != nullptr)
        {
            // Reading the file back shows that a real preset was written, since the placeholder
            // text "old" would also satisfy a check that the file exists.
            const auto file = owner.folder.getChildFile (c.expectedFile);
            EXPECT_EQ (saving.getLastSavedPreset(), file);
            PresetContents contents;
            EXPECT_EQ (readPresetFile (file, contents), DocumentFileStatus::ok);
        }
        if (c.existing != nullptr && c.expectedFile == nullptr)
            EXPECT_EQ (owner.folder.getChildFile (c.existing).loadFileAsString(), "old");
    }
}

TEST_F (PresetSavingOnItsOwn, OnlyANameTypedIntoTheCurrentDialogCounts)
{
    saving.showSavePresetDialog();
    // Becomes null when the dialog is deleted, so the check after the second dialog opens never
    // touches freed memory.
    juce::Component::SafePointer<SxNamingDialog> first (saving.getNamingDialog());
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (first->getName(), "PresetSaveDialog");
    EXPECT_EQ (first->getCallback(), static_cast<SxNamingDialogCallback*> (&owner));

    saving.nameChosen (first, "");
    saving.nameChosen (nullptr, "Soft");
    // Same name, title and callback as the real dialog, so only a comparison of the pointers can
    // tell them apart.
    SxNamingDialog stranger ("PresetSaveDialog", &owner, "Save Preset");
    saving.nameChosen (&stranger, "Soft");
    // Not even "ask" is recorded: all three are turned away before the asking phase opens.
    EXPECT_TRUE (owner.calls.isEmpty());

    // A new dialog replaces the one on screen, which goes.
    saving.showSaveLayersPresetDialog();
    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (saving.getNamingDialog(), nullptr);
    EXPECT_EQ (saving.getNamingDialog()->getName(), layerPresetDialogName);
    // Neither opening a dialog nor a rejected name creates the preset folder.
    EXPECT_FALSE (owner.folder.exists());
}

TEST_F (PresetSavingOnItsOwn, AFailedWriteIsToldAndForgetsTheLastSavedPreset)
{
    saving.showSavePresetDialog();
    saving.nameChosen (saving.getNamingDialog(), "First");
    ASSERT_EQ (saving.getLastSavedPreset(), owner.folder.getChildFile ("First.pre"));

    // The preset folder's place is taken by a file.
    ASSERT_TRUE (owner.folder.deleteRecursively());
    // With a file at this path, neither the folder nor a preset inside it can be created, so the
    // write has to fail.
    ASSERT_TRUE (owner.folder.replaceWithText ("not a folder"));
    owner.calls.clear();
    // The dialog shown for "First" is still the current one after a successful save, so a second
    // name can come from it without showing it again.
    saving.nameChosen (saving.getNamingDialog(), "Second");

    // An empty file, not First.pre: a failed save clears the earlier result instead of leaving it
    // in place.
    EXPECT_EQ (saving.getLastSavedPreset(), juce::File());
    EXPECT_EQ (owner.alerts, juce::StringArray ("Preset Not Saved: The preset \"Second\" could not be written to "
                                                + owner.folder.getFullPathName() + "."));
    // The browser is refreshed all the same.
    EXPECT_EQ (owner.calls, juce::StringArray ({ "ask", "stop", "writer", "enable", "browser", "previews" }));
}

// After the save the window's controls come back, whatever was modal
// besides the window's own overlays: a layer's name still being edited is
// modal (the framework's label editor) and must not keep them off, while an
// overlay still up does.
TEST_F (PresetSavingOnItsOwn, TheControlsComeBackAfterTheSaveUnlessAnOverlayIsStillUp)
{
    struct Case
    {
        const char* label;
        bool nameBeingEdited, overlayUp, controlsBack;
    };
    const Case cases[] = {
        { "nothing else up", false, false, true },
        { "a layer's name being edited", true, false, true },
        { "an overlay up", false, true, false },
    };
    int saved = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The folder is not emptied between these cases, so each saves under its own name ("Kept
        // 1", "Kept 2", "Kept 3") and no replace question comes up.
        const auto presetName = "Kept " + juce::String (++saved);
        juce::Label name ("layerName", "Background");
        juce::Component overlay;
        bool beep = false;
        // Makes the label modal without registering it as an overlay, which is the difference the
        // second and third cases compare.
        if (c.nameBeingEdited)
            name.enterModalState (false);
        if (c.overlayUp)
            SxAppHost::enterOverlay (&overlay, false, beep);
        owner.calls.clear();

        saving.showSavePresetDialog();
        saving.nameChosen (saving.getNamingDialog(), presetName);
        EXPECT_EQ (owner.calls.contains ("enable"), c.controlsBack) << owner.calls.joinIntoString (",");
        // The preset is saved in all three cases; an open overlay holds back only the controls.
        EXPECT_EQ (saving.getLastSavedPreset(), owner.folder.getChildFile (presetName + ".pre"));

        // `overlay` and `name` are destroyed at the end of each pass, so both must stop being
        // modal before that.
        if (c.overlayUp)
            SxAppHost::leaveOverlay (&overlay, beep);
        if (name.isCurrentlyModal (false))
            name.exitModalState (0);
    }
}
