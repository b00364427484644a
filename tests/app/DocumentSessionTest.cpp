// The document session without a window: a photo, a project, a drop and a
// plug-in host's picture arriving, told to a stand-in window side that
// records what it is asked, with stub layers and alerts caught.

#include "app/documents/DocumentDialogs.h"
#include "app/documents/ProjectFile.h"
#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "app/session/DocumentSession.h"
#include "app/window/UserAlerts.h"
#include "tests/support/RecordedAlerts.h"
#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "tests/app/DocumentTestSupport.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::app;

namespace
{
// Records what the session asks of the window, in order; a new stack gets a
// paper stub above the photo layer, as the first effect would give it.
struct RecordingWindowSide : DocumentWindowSide
{
    void stopRenderBeforeEdit() override { calls.add ("stop"); }
    void setWindowName (const juce::String& name) override { windowName = name; }
    void dropLayerControls() override { calls.add ("drop"); }
    void syncLayerControls() override { calls.add ("sync"); }
    void refreshLayerControls (Layer&) override { calls.add ("refresh"); }
    void putAwayTool() override { calls.add ("tool"); }
    void layerRowsChanged() override { calls.add ("rows"); }
    void forgetLastAddedLayer() override { calls.add ("forget"); }
    void showPicture (SxImageRgbaBytes* picture, bool fit) override
    {
        calls.add (fit ? "show fitted" : "show");
        shown = picture;
    }
    void stackStarted() override
    {
        calls.add ("started");
        if (stack != nullptr)
            stack->appendLayer (layertest::makePaper());
    }
    void requestRender() override { calls.add ("render"); }
    bool addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray&,
                                  lumetra::app::PhotoOpening::Others) override
    {
        droppedAsLayers.addArray (files);
        return picturesComeIn;
    }
    bool replayHostAction() override
    {
        calls.add ("replay");
        return true;
    }

    LayerManager* stack = nullptr;
    juce::StringArray calls, droppedAsLayers;
    // Whether the dropped pictures open (a file that holds none adds nothing).
    bool picturesComeIn = true;
    juce::String windowName = "before";
    SxImageRgbaBytes* shown = nullptr;
};

struct DocumentArrival : ::testing::Test
{
    DocumentArrival()
    {
        layertest::registerStubPrototypes();
        window.stack = &session.getDocument().getLayerManager();
        session.setSettings (&settings);
        session.setOptions (options (false));
    }

    static DocumentSession::Options options (bool paper)
    {
        DocumentSession::Options o;
        o.projectExtension = "qrp";
        o.previewBounds = { 0.0f, 0.0f, 100.0f, 100.0f };
        o.recordsUndo = true;
        o.paperDocuments = paper;
        return o;
    }

    int layerCount() { return session.getDocument().getLayerManager().getNumLayers(); }

    // A project of a 40 x 30 photo under a paper and a tape stub.
    juce::File writeTwoLayerProject (const juce::String& name)
    {
        docfiles::TwoLayerDocument stored;
        ProjectFields fields;
        const auto storedPhoto = layertest::makePhoto (40, 30);
        fields.originalImage = storedPhoto.get();
        const auto project = folder.getChildFile (name);
        EXPECT_EQ (writeProjectFile (project, stored.stack.manager, fields), DocumentFileStatus::ok);
        return project;
    }

    lumetra::test::TemporaryFolder folder;
    RecordedAlerts alerts;
    ScriptedDocumentDialogs dialogs;
    juce::PropertySet settings;
    RecordingWindowSide window;
    layertest::RecordingCallback layers;
    int hostKind = hostStandalone;
    HandoffSession handoff { HandoffPaths {} };
    DocumentSession session { window, layers, hostKind, handoff };
};
} // namespace

TEST_F (DocumentArrival, APhotoBecomesTheBasePictureOfANewStack)
{
    const auto photo = lumetra::test::writeTealPng (folder.getChildFile ("wide.png"), 400, 200);
    ASSERT_TRUE (session.openPhoto (photo, true));

    auto& document = session.getDocument();
    ASSERT_NE (document.getBaseImage(), nullptr);
    EXPECT_EQ (document.getBaseImage()->width, 400);
    // The preview fits the session's preview box, in the photo's proportions.
    ASSERT_NE (document.getPreview(), nullptr);
    const auto fitted = computePreviewSize (400, 200, 100, 100);
    EXPECT_EQ (document.getPreview()->width, fitted.x);
    EXPECT_EQ (document.getPreview()->height, fitted.y);
    ASSERT_EQ (layerCount(), 2);
    EXPECT_NE (dynamic_cast<StaticImageLayer*> (document.getLayerManager().getLayer (0)), nullptr);
    EXPECT_EQ (window.shown, document.getPreview().get());

    EXPECT_EQ (session.getPictureFile(), photo);
    EXPECT_EQ (window.windowName, "wide.png");
    // The controls go before the stack does and come back after it; the
    // render stops before the pictures change.
    EXPECT_EQ (window.calls.joinIntoString (" "),
               "drop stop drop tool stop show fitted started sync rows sync");
    // The first undo state of the new document.
    EXPECT_EQ (session.getUndoHistory().getStore().getTop(), 0);
    EXPECT_FALSE (session.canUndo());
    EXPECT_TRUE (alerts.titles.isEmpty());
}

TEST_F (DocumentArrival, APhotoThatCannotBeReadChangesNothing)
{
    session.openPhoto (lumetra::test::writeTealPng (folder.getChildFile ("first.png"), 60, 40), false);
    const auto* base = session.getDocument().getBaseImage().get();
    ASSERT_NE (base, nullptr);
    window.calls.clear();

    struct Case
    {
        const char* label;
        juce::String name;
        juce::String bytes;
    };
    const Case cases[] = {
        { "text named as a picture", "notes.png", "no picture here" },
        { "empty file", "empty.jpg", "" },
        { "missing file", "missing.png", {} },
    };
    for (auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        const auto file = folder.getChildFile (k.name);
        if (k.bytes.isNotEmpty() || juce::String (k.label) == "empty file")
            file.replaceWithText (k.bytes);
        const auto told = alerts.titles.size();

        EXPECT_FALSE (session.openPhoto (file, true));
        EXPECT_EQ (session.getDocument().getBaseImage().get(), base);
        EXPECT_EQ (session.getPictureFile().getFileName(), "first.png");
        EXPECT_EQ (alerts.titles.size(), told + 1);
        // Nothing of the document was touched: no render stopped, no tool put away.
        EXPECT_FALSE (window.calls.contains ("stop"));
        EXPECT_FALSE (window.calls.contains ("tool"));
    }
}

TEST_F (DocumentArrival, TheQuestionBeforeAPhotoCanKeepTheDocument)
{
    auto o = options (false);
    o.asksBeforeOpeningPhoto = true;
    session.setOptions (o);
    session.openPhoto (lumetra::test::writeTealPng (folder.getChildFile ("first.png"), 60, 40), false);
    settings.setValue ("freshProject", false);

    dialogs.saveChangesAnswers = { DocumentDialogs::SaveChangesAnswer::cancel };
    session.openPhoto (lumetra::test::writeTealPng (folder.getChildFile ("second.png"), 30, 20), false);
    EXPECT_EQ (dialogs.saveChangesQuestions, 1);
    EXPECT_EQ (session.getDocument().getBaseImage()->width, 60);

    dialogs.saveChangesAnswers = { DocumentDialogs::SaveChangesAnswer::no };
    session.openPhoto (folder.getChildFile ("second.png"), false);
    EXPECT_EQ (session.getDocument().getBaseImage()->width, 30);
}

TEST_F (DocumentArrival, AProjectReplacesTheDocumentOnlyWhenReadWhole)
{
    // A project of a photo of 40 x 30 under a paper and a tape stub.
    docfiles::TwoLayerDocument stored;
    const auto storedPhoto = layertest::makePhoto (40, 30);
    ProjectFields fields;
    fields.originalImage = storedPhoto.get();
    fields.resolutionX = 150.0;
    fields.resolutionY = 100.0;
    const auto project = folder.getChildFile ("collage.qrp");
    ASSERT_EQ (writeProjectFile (project, stored.stack.manager, fields), DocumentFileStatus::ok);

    session.openPhoto (lumetra::test::writeTealPng (folder.getChildFile ("photo.png"), 60, 40), false);
    window.calls.clear();
    session.openProject (project);

    auto& document = session.getDocument();
    EXPECT_EQ (document.getBaseImage()->width, 40);
    EXPECT_EQ (layerCount(), 3);
    EXPECT_EQ (session.getPictureFile(), juce::File());
    EXPECT_EQ (session.getResolutionX(), 150.0f);
    EXPECT_EQ (window.windowName, "collage.qrp");
    EXPECT_EQ (window.calls.joinIntoString (" "), "drop tool stop show fitted sync render rows");
    // Opened as saved: one undo state, fresh.
    EXPECT_EQ (session.getUndoHistory().getStore().getTop(), 0);
    EXPECT_TRUE ((bool) settings.getBoolValue ("freshProject", false));

    // A damaged project is told and changes nothing.
    const auto damaged = folder.getChildFile ("damaged.qrp");
    damaged.replaceWithText ("VER2 but nothing else");
    const auto* base = document.getBaseImage().get();
    session.openProject (damaged);
    EXPECT_EQ (document.getBaseImage().get(), base);
    EXPECT_EQ (layerCount(), 3);
    EXPECT_TRUE (alerts.titles.contains ("Project Not Opened"));
}

TEST_F (DocumentArrival, DroppedFilesOpenTheFirstOrBecomeLayers)
{
    const auto first = lumetra::test::writeTealPng (folder.getChildFile ("first.png"), 60, 40);
    const auto second = lumetra::test::writeTealPng (folder.getChildFile ("second.png"), 30, 20);

    // The plain document: the first file opens, the rest are ignored.
    session.filesDropped ({ first.getFullPathName(), second.getFullPathName() });
    EXPECT_EQ (session.getDocument().getBaseImage()->width, 60);
    EXPECT_TRUE (window.droppedAsLayers.isEmpty());

    // The paper document: with a document open, pictures become layers.
    session.setOptions (options (true));
    session.filesDropped ({ second.getFullPathName() });
    EXPECT_EQ (window.droppedAsLayers, juce::StringArray (second.getFullPathName()));
    EXPECT_EQ (session.getDocument().getBaseImage()->width, 60);
}

TEST_F (DocumentArrival, APhotoOverAPaperDocumentComesInAsALayerAndLeavesTheDocumentsName)
{
    session.setOptions (options (true));
    const auto photo = lumetra::test::writeTealPng (folder.getChildFile ("photo.png"), 80, 60);
    session.openPhoto (photo, true);
    ASSERT_EQ (session.getPictureFile(), photo);

    // With the document open a photo becomes a layer; the document keeps the
    // name a save proposes (the layer may be undone, the document stays).
    const auto second = lumetra::test::writeTealPng (folder.getChildFile ("second.png"), 30, 20);
    session.openPhoto (second, true);
    EXPECT_EQ (window.droppedAsLayers, juce::StringArray (second.getFullPathName()));
    EXPECT_EQ (session.getPictureFile(), photo);

    // One that does not come in (no picture in it) leaves it too.
    window.picturesComeIn = false;
    const auto bad = folder.getChildFile ("bad.jpg");
    bad.replaceWithText ("not a picture");
    session.openPhoto (bad, true);
    EXPECT_EQ (session.getPictureFile(), photo);
}

TEST_F (DocumentArrival, APaperDocumentDrawsThePhotoOverATransparentBase)
{
    session.setOptions (options (true));
    const auto photo = lumetra::test::writeTealPng (folder.getChildFile ("photo.png"), 80, 60);
    EXPECT_FALSE (session.openPhoto (photo, true)); // nothing to fit later

    auto& document = session.getDocument();
    ASSERT_NE (document.getPhoto(), nullptr);
    EXPECT_EQ (document.getPhoto()->width, 80);
    ASSERT_NE (document.getBaseImage(), nullptr);
    EXPECT_EQ (document.getBaseImage()->width, 80);
    EXPECT_EQ (document.getBaseImage()->getRow (0)[0].a, 0);
    EXPECT_EQ (session.getPictureFile(), photo);
    EXPECT_EQ (settings.getValue ("ImagePath"), photo.getFullPathName());
    EXPECT_EQ (layerCount(), 2);
    // The document's first undo state holds the photo in place; a render follows.
    EXPECT_EQ (session.getUndoHistory().getStore().getTop(), 0);
    EXPECT_EQ (window.calls[window.calls.size() - 1], "render");

    // A dropped project opens when no document is open.
    const auto project = writeTwoLayerProject ("dropped.qrp");
    session.resetWorkspace();
    EXPECT_EQ (document.getBaseImage(), nullptr);
    session.filesDropped ({ project.getFullPathName() });
    EXPECT_EQ (document.getBaseImage()->width, 40);
    EXPECT_EQ (layerCount(), 3);
}

TEST_F (DocumentArrival, TheHostsPictureStartsADocument)
{
    struct Case
    {
        const char* label;
        bool paper;
        int photoWidth; // 0: the document keeps no photo of its own
    };
    const Case cases[] = {
        { "plain: the host's picture is the base", false, 0 },
        { "paper: the host's picture is the photo", true, 50 },
    };
    for (auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        session.setOptions (options (k.paper));
        window.calls.clear();
        session.hostPictureArrived (layertest::makePhoto (50, 40));

        auto& document = session.getDocument();
        ASSERT_NE (document.getBaseImage(), nullptr);
        EXPECT_EQ (document.getBaseImage()->width, 50);
        // The paper document's base is one fill under the photo, which is
        // the host's picture.
        const auto& base = *document.getBaseImage();
        const bool uniform = base.getRow (0)[0].toWord() == base.getRow (39)[49].toWord();
        EXPECT_EQ (uniform, k.paper);
        if (k.photoWidth > 0)
        {
            ASSERT_NE (document.getPhoto(), nullptr);
            EXPECT_TRUE (layertest::samePicture (*document.getPhoto(), *layertest::makePhoto (50, 40)));
        }
        EXPECT_EQ (session.getPictureFile(), juce::File());
        EXPECT_EQ (session.getResolutionX(), 72.0f);
        EXPECT_FALSE (window.calls.contains ("replay"));
    }
}

// The document's layers report to the session: a finished change is an undo
// step, the pictures and the undo pictures' cache come from the session (a
// paper document's layers draw from the photo, a plain one's from the base
// picture); only the canvas's calls reach the window.
TEST_F (DocumentArrival, TheLayersReportToTheSession)
{
    // The layers of an opened project report to the session.
    session.openProject (writeTwoLayerProject ("reported.qrp"));
    auto& stack = session.getDocument().getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 3);
    for (int i = 0; i < stack.getNumLayers(); ++i)
        EXPECT_EQ (stack.getLayer (i)->getCallback(), &session.getLayerCallback()) << "layer " << i;

    struct Case
    {
        const char* label;
        bool paper, recordsUndo;
    };
    const Case cases[] = {
        { "plain, with undo", false, true },
        { "paper, with undo", true, true },
        { "plain, without undo", false, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        auto o = options (k.paper);
        o.recordsUndo = k.recordsUndo;
        session.setOptions (o);
        session.hostPictureArrived (layertest::makePhoto (50, 40));
        auto& document = session.getDocument();
        auto& callback = session.getLayerCallback();

        EXPECT_EQ (callback.getPreviewImage(), document.getPreview().get());
        EXPECT_EQ (callback.getOriginalImage(), (k.paper ? document.getPhoto() : document.getBaseImage()).get());
        EXPECT_EQ (callback.getUndoImageCache() != nullptr, k.recordsUndo);
        const int top = session.getUndoHistory().getStore().getTop();
        stack.getLayer (stack.getNumLayers() - 1)->name = k.label;
        callback.layerChanged();
        EXPECT_EQ (session.getUndoHistory().getStore().getTop(), k.recordsUndo ? top + 1 : top);
        EXPECT_EQ (layers.changes, 0) << "the window hears of no change";

        const int rects = layers.renderRects;
        callback.renderRect ({ 0.0f, 0.0f, 10.0f, 10.0f }, true);
        EXPECT_EQ (layers.renderRects, rects + 1);
    }


    // Where the session runs, the host kind is the layers' too.
    EXPECT_TRUE (session.getLayerCallback().isHost (hostStandalone));
    hostKind = hostPhotoshop;
    EXPECT_TRUE (session.getLayerCallback().isHost (1));
}

TEST_F (DocumentArrival, AStoredSetRebuildsTheStackAroundTheControls)
{
    // The layers of a project, stored the way an undo state keeps them.
    session.openProject (writeTwoLayerProject ("stored.qrp"));
    auto& stack = session.getDocument().getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 3);
    stack.getLayer (1)->name = "first";
    stack.getLayer (2)->name = "second";
    SxPropertySet stored;
    stack.writeToPropertySet (stored, LayerSaveOptions::memory());

    session.hostPictureArrived (layertest::makePhoto (50, 40));
    ASSERT_EQ (stack.getNumLayers(), 2);
    window.calls.clear();

    session.rebuildStackFrom (stored, LayerSaveOptions::memory());
    ASSERT_EQ (stack.getNumLayers(), 3);
    // The layers above the photo are the stored ones, reporting to the session.
    EXPECT_EQ (stack.getLayer (1)->name, "first");
    EXPECT_EQ (stack.getLayer (2)->name, "second");
    for (int i = 1; i < stack.getNumLayers(); ++i)
        EXPECT_EQ (stack.getLayer (i)->getCallback(), &session.getLayerCallback()) << "layer " << i;
    // Nothing keeps a replaced layer: the tool and the controls let go
    // first, the rows and the controls follow the new stack after.
    EXPECT_EQ (window.calls.joinIntoString (" "), "tool drop rows sync");
}
