// Quitting the program with unsaved changes, in the real main component: the
// same "Save Image?" question as before a new project, answered through the
// document dialogs; only "No" and a save that wrote the project let the
// program end. And every kind of edit after a save ends the document's
// saved state, so that the question is never skipped.

#include "DocumentFlowTestSupport.h"

#include "app/documents/DocumentDialogs.h"
#include "app/program/LumetraAppComponent.h"
#include "layers/stack/LayerManager.h"
#include "platform/gui/FileDialogs.h"

#include <gtest/gtest.h>

using namespace documenttest;
using Answer = lumetra::app::DocumentDialogs::SaveChangesAnswer;

TEST (QuitWithUnsavedChanges, AsksAndOnlyNoOrAWrittenProjectLetTheProgramEnd)
{
    Folder folder;
    RecordedAlerts alerts;
    const auto inPlace = folder.file ("in place.qrp");
    const auto chosen = folder.file ("chosen.qrp");
    folder.file ("blocker").replaceWithText ("a file where a folder should be");
    const auto unwritable = folder.file ("blocker").getChildFile ("x.qrp");

    struct Case
    {
        const char* label;
        bool unsaved;
        Answer answer;
        bool cameFromProject;
        juce::File saveAs;
        int questions;
        bool quits, written;
    };
    const Case cases[] = {
        { "saved document", false, Answer::cancel, false, {}, 0, true, false },
        { "cancel", true, Answer::cancel, false, {}, 1, false, false },
        { "no", true, Answer::no, false, {}, 1, true, false },
        { "yes, in place", true, Answer::yes, true, {}, 1, true, true },
        { "yes, chosen file", true, Answer::yes, false, chosen, 1, true, true },
        { "yes, save dialog cancelled", true, Answer::yes, false, {}, 1, false, false },
        { "yes, write fails", true, Answer::yes, false, unwritable, 1, false, false },
    };

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        inPlace.deleteFile();
        chosen.deleteFile();
        Component<LumetraAppComponent> c;
        // The window as the program builds it: its layers panel takes the rows.
        c.buildUserInterface();
        startColourDocument (c, 120, 90);
        ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
        if (k.unsaved)
            c.addLayerFromPrototypeIndex (0);
        ASSERT_EQ (! c.isFresh(), k.unsaved);
        if (k.cameFromProject)
            c.getSettingsFile()->setValue ("ImagePath", inPlace.getFullPathName());

        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.saveChangesAnswers = { k.answer };
        dialogs.saveFiles = { k.saveAs };
        const int layers = c.getLayerManager()->getNumLayers();

        EXPECT_EQ (c.quitRequested(), k.quits);

        EXPECT_EQ (dialogs.saveChangesQuestions, k.questions);
        EXPECT_EQ (inPlace.existsAsFile() || chosen.existsAsFile(), k.written);
        // A quit that does not happen leaves the document as it was.
        if (! k.quits)
        {
            EXPECT_EQ (c.getLayerManager()->getNumLayers(), layers);
            EXPECT_FALSE (c.isFresh());
        }
    }
}

TEST (QuitWithUnsavedChanges, TheFirstEditAfterASaveIsUnsavedToo)
{
    Folder folder;
    RecordedAlerts alerts;
    StandInWizard wizard;
    const auto photo = writePng (folder.file ("photo.png"), 80, 60);
    const auto dropped = writePng (folder.file ("dropped.png"), 40, 30);

    // Each edit, made right after the document was saved as a project.
    struct Edit
    {
        const char* label;
        std::function<void (Component<LumetraAppComponent>&)> make;
    };
    const Edit edits[] = {
        { "a new layer", [] (auto& c) { c.addLayerFromPrototypeIndex (0); } },
        { "a dropped picture", [&] (auto& c) { c.filesDropped (juce::StringArray (dropped.getFullPathName()), 0, 0); } },
        { "a randomised layer", [] (auto& c) { c.randomizeRequested(); } },
    };

    for (auto& edit : edits)
    {
        SCOPED_TRACE (edit.label);
        Component<LumetraAppComponent> c;
        // The window as the program builds it: its layers panel takes the rows.
        c.buildUserInterface();
        c.openImage (photo, false);
        ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
        c.addLayerFromPrototypeIndex (0);
        ASSERT_FALSE (c.isFresh());

        const auto project = folder.file (juce::String (edit.label).removeCharacters (" ") + ".qrp");
        {
            lumetra::app::ScriptedDocumentDialogs save;
            save.saveFiles = { project };
            ASSERT_TRUE (c.saveProject (false));
        }
        ASSERT_TRUE (c.isFresh());

        edit.make (c);
        EXPECT_FALSE (c.isFresh());

        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.saveChangesAnswers = { Answer::cancel, Answer::cancel };
        c.newProject (false);
        EXPECT_EQ (dialogs.saveChangesQuestions, 1) << "New Project";
        EXPECT_FALSE (c.quitRequested());
        EXPECT_EQ (dialogs.saveChangesQuestions, 2) << "Quit";
    }
}

TEST (QuitWithUnsavedChanges, ASavedPictureIsNotAskedAboutUntilTheNextChange)
{
    Folder folder;
    RecordedAlerts alerts;
    Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    c.openImage (writePng (folder.file ("photo.png"), 80, 60), false);
    ASSERT_NE (c.getObjects().session().getDocument().getBaseImage().get(), nullptr);
    c.addLayerFromPrototypeIndex (0);
    ASSERT_FALSE (c.isFresh());

    {
        // A save that writes nothing leaves the changes unsaved.
        lumetra::platform::ScriptedFileDialogs files { folder.file ("missing/out.png") };
        EXPECT_FALSE (c.saveOrApply());
    }
    EXPECT_FALSE (c.isFresh());
    {
        lumetra::platform::ScriptedFileDialogs files { folder.file ("out.png") };
        ASSERT_TRUE (c.saveOrApply());
    }
    EXPECT_TRUE (c.isFresh());
    // The next change is unsaved again.
    c.addLayerFromPrototypeIndex (0);
    EXPECT_FALSE (c.isFresh());
    {
        lumetra::platform::ScriptedFileDialogs files { folder.file ("again.png") };
        ASSERT_TRUE (c.saveOrApply());
    }

    lumetra::app::ScriptedDocumentDialogs dialogs;
    dialogs.saveChangesAnswers = { Answer::cancel };
    EXPECT_TRUE (c.quitRequested());
    EXPECT_EQ (dialogs.saveChangesQuestions, 0);
}
