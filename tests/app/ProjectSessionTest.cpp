/*
 * Checks what happens to a document with unsaved changes when something else is about to be opened
 * or saved. The fixture joins a ProjectSession to a property set, a host that logs its calls, and
 * dialogs that reply from queues. A test puts the properties into a known state, queues the
 * replies, calls the session, then compares the host's logs, the properties and the dialog
 * counters. Replies have to be queued before the call that uses them, because the session asks
 * while that call runs. Project files are really written to and read from a temporary folder.
 */
#include "app/documents/ProjectSession.h"
#include "platform/SpecialFolders.h"
#include "tests/app/DocumentTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::app;
using Answer = DocumentDialogs::SaveChangesAnswer;

namespace
{
// Stands in for the main component: writes the real project of a small
// document and records everything else.
struct RecordingHost : ProjectSessionHost
{
    DocumentFileStatus writeProject (const juce::File& file) override
    {
        // Logged before the failure check, so written lists attempts, including those that end in
        // cannotWrite.
        written.add (file.getFullPathName());
        if (failWrites)
            return DocumentFileStatus::cannotWrite;
        ProjectFields fields;
        fields.originalImage = photo.get();
        return writeProjectFile (file, document.stack.manager, fields);
    }

    void showProject (ProjectContents& contents, const juce::File& file) override
    {
        shown.add (file.getFullPathName());
        // The fallback of -1 keeps a missing LayerCount apart from a stored zero.
        lastLayerCount = contents.set.getIntValue ("LayerCount", -1);
    }

    void openPhoto (const juce::File& file) override { photos.add (file.getFullPathName()); }
    void startNewProject() override { ++newProjects; }
    void reportFailure (const juce::File& file, DocumentFileStatus status) override { failures.push_back ({ file, status }); }
    void saveSettings() override { ++settingsSaves; }

    docfiles::TwoLayerDocument document;
    SxRef<SxImageRgbaBytes> photo = layertest::makePhoto (8, 6);
    bool failWrites = false;
    juce::StringArray written, shown, photos;
    int newProjects = 0, settingsSaves = 0, lastLayerCount = -1;
    std::vector<std::pair<juce::File, DocumentFileStatus>> failures;
};

struct ProjectSessionTest : ::testing::Test
{
    // Members are initialised before this body runs, so the host's document can already be written
    // here. EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow. The photo holds plain text: the host only logs its path and
    // never decodes it.
    ProjectSessionTest()
    {
        // A project on disk to open, and a photo.
        ProjectFields fields;
        fields.originalImage = host.photo.get();
        EXPECT_EQ (writeProjectFile (project, host.document.stack.manager, fields), DocumentFileStatus::ok);
        photo.replaceWithText ("a picture");
    }

    // The path decides how a later save goes: one ending in .qrp is written in place, while a
    // photo's path leads to the save dialog. The count of 4 is simply different from the 1 that
    // isSaved() expects.
    void makeUnsaved (const juce::File& cameFrom)
    {
        settings.setValue ("freshProject", false);
        settings.setValue ("freshProjectUndoCount", 4);
        settings.setValue ("ImagePath", cameFrom.getFullPathName());
    }

    // Saved, and the next snapshot is a change (the saved state counts as
    // the document's first).
    bool isSaved() const
    {
        // The two defaults pull apart on purpose: with empty settings the flag reads true but the
        // count reads 0, so the result is false. It turns true only once a count of 1 has been
        // stored.
        return settings.getBoolValue ("freshProject", true) && settings.getIntValue ("freshProjectUndoCount", 0) == 1;
    }

    // Declaration order matters here: temp comes before the paths built from it, and settings and
    // host come before the session that receives them.
    lumetra::test::TemporaryHome home;
    lumetra::test::TemporaryFolder temp;
    juce::File project = temp.getChildFile ("other.qrp");
    juce::File photo = temp.getChildFile ("holiday.jpg");
    juce::File chosen = temp.getChildFile ("scene.png");
    juce::PropertySet settings;
    RecordingHost host;
    // Not handed to the session, yet it answers the session's questions, so it has to exist while
    // a test runs.
    ScriptedDocumentDialogs dialogs;
    ProjectSession session { settings, host };
};
} // namespace

// The settings start empty, and that counts as nothing to save.
TEST_F (ProjectSessionTest, SavedDocumentOpensAProjectWithoutAsking)
{
    ASSERT_TRUE (session.openProject (project));
    EXPECT_EQ (dialogs.saveChangesQuestions, 0);
    EXPECT_EQ (host.shown, juce::StringArray (project.getFullPathName()));
    // Two layers come from the document the fixture wrote, so the file was really read back.
    EXPECT_EQ (host.lastLayerCount, 2);
    EXPECT_EQ (settings.getValue ("ImagePath"), project.getFullPathName());
}

TEST_F (ProjectSessionTest, CancelStopsAndNoOpensWithoutSaving)
{
    makeUnsaved (photo);
    // One queue serves both calls: the first takes cancel, the second takes no.
    dialogs.saveChangesAnswers = { Answer::cancel, Answer::no };

    EXPECT_FALSE (session.openProject (project));
    EXPECT_TRUE (host.shown.isEmpty());
    EXPECT_EQ (settings.getValue ("ImagePath"), photo.getFullPathName());

    EXPECT_TRUE (session.openProject (project));
    EXPECT_EQ (dialogs.saveChangesQuestions, 2);
    EXPECT_TRUE (host.written.isEmpty());
    EXPECT_EQ (host.shown.size(), 1);
}

TEST_F (ProjectSessionTest, YesForAPhotoDocumentAsksForAFileSavesThereThenOpensTheProject)
{
    makeUnsaved (photo);
    dialogs.saveChangesAnswers = { Answer::yes };
    dialogs.saveFiles = { chosen };

    EXPECT_FALSE (session.openProject (project)); // the save opened it
    ASSERT_EQ (dialogs.saveRequests.size(), 1u);
    const auto& request = dialogs.saveRequests[0];
    EXPECT_EQ (request.title, "Save Project Location");
    EXPECT_EQ (request.filter, "*.qrp;");
    EXPECT_TRUE (request.warnAboutOverwriting);
    EXPECT_EQ (request.initialFile,
               lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::documents).getChildFile ("project.qrp"));

    // The chosen name was scene.png. Its extension is replaced, not extended, giving scene.qrp.
    EXPECT_EQ (host.written, juce::StringArray (temp.getChildFile ("scene.qrp").getFullPathName()));
    EXPECT_TRUE (temp.getChildFile ("scene.qrp").existsAsFile());
    EXPECT_TRUE (isSaved());
    EXPECT_EQ (host.shown, juce::StringArray (project.getFullPathName()));
    EXPECT_FALSE (settings.containsKey ("NeedsToLoadImagePath"));
    // Opening the project after the save does not ask a second time.
    EXPECT_EQ (dialogs.saveChangesQuestions, 1);
}

TEST_F (ProjectSessionTest, CancelledSaveDialogOrFailedWriteLeavesTheDocumentUnsavedAndOpensNothing)
{
    struct Case
    {
        const char* what;
        bool chooseFile;
        bool failWrite;
    };
    const Case cases[] = {
        { "save dialog cancelled", false, false },
        { "write failed", true, true },
    };

    for (const auto& c : cases)
    {
        makeUnsaved (photo);
        host.failWrites = c.failWrite;
        host.failures.clear();
        dialogs.saveChangesAnswers = { Answer::yes };
        // An empty queue acts as a cancelled dialog, so a file left from an earlier case must not
        // remain.
        dialogs.saveFiles.clear();
        if (c.chooseFile)
            dialogs.saveFiles = { chosen };

        EXPECT_FALSE (session.openProject (project)) << c.what;
        EXPECT_TRUE (host.shown.isEmpty()) << c.what;
        EXPECT_FALSE (isSaved()) << c.what;
        EXPECT_EQ (settings.getValue ("ImagePath"), photo.getFullPathName()) << c.what;
        EXPECT_FALSE (settings.containsKey ("NeedsToLoadImagePath")) << c.what;
        // Cancelling is the user's choice and is not reported; a failed write is reported once.
        EXPECT_EQ (host.failures.size(), c.failWrite ? 1u : 0u) << c.what;
        if (c.failWrite)
        {
            EXPECT_EQ (host.failures[0].second, DocumentFileStatus::cannotWrite);
        }

        // The next attempt asks again.
        dialogs.saveChangesAnswers = { Answer::cancel };
        // The counter runs on across cases, from 1 to 2 in the first and from 3 to 4 in the
        // second, so only the difference is compared.
        const int before = dialogs.saveChangesQuestions;
        session.openProject (project);
        EXPECT_EQ (dialogs.saveChangesQuestions, before + 1) << c.what;
    }
}

TEST_F (ProjectSessionTest, ProjectDocumentSavesInPlaceThenOpens)
{
    const auto current = temp.getChildFile ("current.qrp");
    makeUnsaved (current);
    // One answer for each of the two openProject calls below.
    dialogs.saveChangesAnswers = { Answer::yes, Answer::yes };

    EXPECT_TRUE (session.openProject (project));
    EXPECT_TRUE (dialogs.saveRequests.empty());
    EXPECT_EQ (host.written, juce::StringArray (current.getFullPathName()));
    EXPECT_EQ (host.shown, juce::StringArray (project.getFullPathName()));

    // A failed save in place opens nothing.
    makeUnsaved (current);
    host.failWrites = true;
    EXPECT_FALSE (session.openProject (project));
    // Still the single entry from the first, successful opening.
    EXPECT_EQ (host.shown.size(), 1);
    EXPECT_FALSE (isSaved());
}

// The check for saving in place is case sensitive, so .QRP goes through the dialog and comes out
// as .qrp.
TEST_F (ProjectSessionTest, UpperCaseProjectExtensionIsNotSavedInPlace)
{
    makeUnsaved (temp.getChildFile ("current.QRP"));
    dialogs.saveFiles = { temp.getChildFile ("current.QRP") };
    EXPECT_TRUE (session.saveProject (false));
    EXPECT_EQ (dialogs.saveRequests.size(), 1u);
    EXPECT_EQ (host.written, juce::StringArray (temp.getChildFile ("current.qrp").getFullPathName()));
}

TEST_F (ProjectSessionTest, PendingTargetsOfTheQuestion)
{
    struct Case
    {
        juce::String target;
        int newProjects;
        int photos;
        int projects;
    };
    // Each row gives the target and how often each host call is expected. The file in the last row
    // does not exist, so nothing opens, but the pending key must still be gone.
    const Case cases[] = {
        { ProjectSession::newProjectRequest, 1, 0, 0 },
        { photo.getFullPathName(), 0, 1, 0 },
        { project.getFullPathName(), 0, 0, 1 },
        { temp.getChildFile ("gone.jpg").getFullPathName(), 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // A new host and session per case start the counts at zero. The settings are shared, so
        // each case marks them unsaved again.
        RecordingHost fresh;
        ProjectSession s (settings, fresh);
        makeUnsaved (photo);
        dialogs.saveChangesAnswers = { Answer::yes };
        dialogs.saveFiles = { chosen };

        // False tells the caller not to go on, because the save has already dealt with the target.
        EXPECT_FALSE (s.confirmBeforeOpening (c.target)) << c.target;
        EXPECT_EQ (fresh.newProjects, c.newProjects) << c.target;
        EXPECT_EQ (fresh.photos.size(), c.photos) << c.target;
        EXPECT_EQ (fresh.shown.size(), c.projects) << c.target;
        EXPECT_FALSE (settings.containsKey ("NeedsToLoadImagePath")) << c.target;
    }
}

TEST_F (ProjectSessionTest, DamagedProjectChangesNothingAndIsReported)
{
    const auto damaged = temp.getChildFile ("damaged.qrp");
    damaged.replaceWithText ("VER2 not really");
    // A document with changes: a project that does not open asks nothing
    // about them first.
    makeUnsaved (photo);
    // Queued but expected to stay unused, as the question count of 0 shows.
    dialogs.saveChangesAnswers = { Answer::no };

    EXPECT_FALSE (session.openProject (damaged));
    EXPECT_EQ (dialogs.saveChangesQuestions, 0) << "the question came before a project that does not open";
    EXPECT_TRUE (host.shown.isEmpty());
    EXPECT_EQ (settings.getValue ("ImagePath"), photo.getFullPathName());
    ASSERT_EQ (host.failures.size(), 1u);
    EXPECT_EQ (host.failures[0].first, damaged);
    EXPECT_EQ (host.failures[0].second, DocumentFileStatus::damaged);
}

TEST_F (ProjectSessionTest, OpenDialogHandsTheChosenProjectOn)
{
    // A single file is queued: the first call takes it and the second finds none, which counts as
    // cancelled.
    dialogs.openFiles = { project };
    EXPECT_TRUE (session.openChooser());
    ASSERT_EQ (dialogs.openRequests.size(), 1u);
    EXPECT_EQ (dialogs.openRequests[0].title, "Image Selection");
    EXPECT_EQ (dialogs.openRequests[0].filter, "*qrp;");
    EXPECT_EQ (host.shown.size(), 1);

    EXPECT_FALSE (session.openChooser()); // cancelled
    EXPECT_EQ (host.shown.size(), 1);
}

// Uses no fixture, so no scripted dialogs are created here. Cancel is the answer that keeps
// unsaved work, and an empty File means nothing was chosen.
TEST (DocumentDialogsDefault, WithoutADisplayEverythingIsCancelled)
{
    auto& dialogs = DocumentDialogs::get();
    EXPECT_EQ (dialogs.askToSaveChanges(), DocumentDialogs::SaveChangesAnswer::cancel);
    EXPECT_FALSE (dialogs.askToReplacePreset ("Soft"));
    EXPECT_EQ (dialogs.chooseProjectToSave ({}), juce::File());
}
