// The new-document flow on its own: an owner that keeps the document's
// pictures itself and records what it is asked, a stack of stub layers, a
// wizard made by a test factory inside a plain component, and scripted
// unsaved-changes questions.

#include "app/documents/DocumentDialogs.h"
#include "app/documents/ProjectSession.h"
#include "app/flows/NewDocumentFlow.h"
#include "app/session/DocumentWindowSide.h"
#include "core/files/SxPictureFiles.h"
#include "core/properties/SxImageSerialisation.h"
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::app;

namespace
{
struct NoProjects : ProjectSessionHost
{
    // Saving fails in every test, so no outcome here can depend on a project having been written
    // to disk.
    DocumentFileStatus writeProject (const juce::File&) override { return DocumentFileStatus::cannotWrite; }
    void showProject (ProjectContents&, const juce::File&) override {}
    void openPhoto (const juce::File&) override {}
    void startNewProject() override {}
    void reportFailure (const juce::File&, DocumentFileStatus) override {}
};

// One object answers all of the flow's owners and writes to one list, so the tests can check the
// order of calls across interfaces, such as the layer controls being dropped before the pictures
// change.
struct RecordingDocumentOwner : NewDocumentFlowOwner,
                                NewProjectWizardOwner,
                                DocumentSourcesOwner,
                                DocumentWindowSide,
                                SxNewProjectWizardCallback
{
    RecordingDocumentOwner()
    {
        layertest::registerStubPrototypes();
        // The places the wizard's bounds are measured from.
        for (auto* part : { &effectPanel, &presetPanel })
            parent.addAndMakeVisible (part);
        // The panels are plain components, so their IDs are what tells one from the other in the
        // parent.
        effectPanel.setComponentID ("effectControlComponent");
        presetPanel.setComponentID ("presetControlComponent");
        // The effect panel takes the right 300 pixels and the preset panel the bottom 200, which
        // leaves 1300 x 800 free at the top left.
        parent.setBounds (0, 0, 1600, 1000);
        effectPanel.setBounds (1300, 0, 300, 800);
        presetPanel.setBounds (0, 800, 1600, 200);
    }

    bool offersWizard() override { return ! pluginRun; }
    SxNewProjectWizardCallback& getWizardCallback() override { return *this; }
    juce::Component& getWizardParent() override { return parent; }
    void openInfoPage() override { calls.add ("info"); }
    // Only recorded: no wizard opens, so the cases that call newProject in a row do not block one
    // another.
    void showNewProjectWizard() override { calls.add ("wizard"); }
    ProjectSession& getProjectSession() override { return session; }
    void resetWorkspace() override { calls.add ("reset"); }
    // Decided by the extension alone, without reading the file.
    bool opensAsProject (const juce::File& file) override { return file.hasFileExtension ("qrp"); }
    bool openProject (const juce::File& file) override
    {
        calls.add ("open " + file.getFileName());
        // The test chooses the result, which lets a project fail to open without any file on disk.
        return projectOpens;
    }
    bool readPhoto (const juce::File& file, SxOpenedPicture& photo) override
    {
        // Files named "good..." hold a picture.
        if (file.getFileName().startsWith ("good"))
        {
            photo.picture = layertest::makePhoto (8, 6);
            return true;
        }
        // Starts in lower case and has no full stop. The expected notices read "The file
        // broken.jpg holds no picture.", so the capital and the stop are added when the notice is
        // put together.
        photo.error = "the file " + file.getFileName() + " holds no picture";
        return false;
    }
    // Title and text are joined, so one comparison covers both.
    void showAlert (const juce::String& title, const juce::String& text) override { alerts.add (title + ": " + text); }
    juce::PropertySet* getSettings() override { return &settings; }
    void setWindowName (const juce::String& name) override { windowName = name; }
    // Only the file is kept; the other picture details play no part in these tests.
    void setPictureInfo (const juce::File& file, const juce::NamedValueSet&, float, float) override { pictureFile = file; }
    void setDocumentPhoto (SxRef<SxImageRgbaBytes> newPhoto) override
    {
        calls.add ("photo");
        photo = std::move (newPhoto);
    }
    void setPictures (SxRef<SxImageRgbaBytes> newBase, SxRef<SxImageRgbaBytes> newPreview) override
    {
        calls.add ("pictures");
        base = std::move (newBase);
        preview = std::move (newPreview);
    }
    SxRef<SxImageRgbaBytes> getBaseImage() override { return base; }
    SxRef<SxImageRgbaBytes> getPreviewPicture() override { return preview; }
    // The same 100 x 100 is passed to computePreviewSize in the resize test, so the two have to
    // change together.
    SxFloatRect getPreviewBounds() override { return { 0.0f, 0.0f, 100.0f, 100.0f }; }
    void parkOriginal() override { calls.add ("park"); }
    void newProjectFromImage() override { calls.add ("stack"); }
    // A real layer manager holding stub layers, so the layer counts and the order the tests read
    // are the manager's own.
    LayerManager* getLayerManager() override { return &stack.manager; }
    LayerCallback& getLayerCallback() override { return stack.callback; }
    bool allowsDocumentSize() override { return sizeAllowed; }
    bool hasDocument() override { return documentOpen; }
    bool isDroppedProject (const juce::File& file) override { return file.hasFileExtension ("qrp"); }
    // Stands for the layers side of a drop. It receives the refusals collected so far and adds its
    // own, so that one notice can list them all.
    bool addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray& refusedBefore,
                                  PhotoOpening::Others before) override
    {
        // Whole paths are recorded here, while openProject records only the file name; the
        // expected strings below follow that difference.
        calls.add ("layers " + files.joinIntoString (","));
        // Each "good" picture comes in; the notice is the layers panel's.
        bool cameIn = false;
        // A copy of the earlier refusals, so those come first in the notice and the ones found
        // here follow.
        auto refused = refusedBefore;
        for (auto& f : files)
        {
            if (juce::File (f).getFileName().startsWith ("good"))
                cameIn = true;
            else
                refused.add ("the file " + juce::File (f).getFileName() + " holds no picture");
        }
        // The notice's ending says what else happened. Dropping good1.jpg and bad.jpg on a
        // document gives picturesCameIn, "The other pictures were added." After a project has
        // opened, the value passed in stays filesOpened, even if a picture came in too. When
        // nothing comes in here, the earlier value is passed on unchanged.
        if (! refused.isEmpty())
            showAlert ("Photo Not Opened",
                       PhotoOpening::notOpenedMessage (refused, cameIn && before != PhotoOpening::Others::filesOpened
                                                                    ? PhotoOpening::Others::picturesCameIn
                                                                    : before));
        // True as soon as one picture came in, even when others were refused.
        return cameIn;
    }
    SxRef<SxImageRgbaBytes> getDocumentPhoto() override { return photo; }
    void forgetPictureFile() override { pictureFile = juce::File(); }
    bool isReplay() override { return false; }
    bool replayHostAction() override { return false; }
    void endHandoffAsDamaged() override { calls.add ("damaged"); }
    void dropLayerControls() override { calls.add ("drop"); }
    void syncLayerControls() override { calls.add ("sync"); }
    // The methods with empty bodies here leave no trace in the list, so a flow that starts or
    // stops calling them does not change the expected sequences.
    void refreshLayerControls (Layer&) override {}
    void putAwayTool() override { calls.add ("tool"); }
    void forgetLastAddedLayer() override {}
    void layerRowsChanged() override { calls.add ("rows"); }
    void showPicture (SxImageRgbaBytes*, bool) override {}
    void stopRenderBeforeEdit() override {}
    void stackStarted() override {}
    void resetUndo() override { calls.add ("reset undo"); }
    // In the recorded list "undo" means that a layer change was reported, not that something was
    // undone.
    void layerChanged() override { calls.add ("undo"); }
    void requestRender() override { calls.add ("render"); }
    void documentSizeShown (int width, int height) override { shownSize = { width, height }; }

    // SxNewProjectWizardCallback
    void wizardClosed (juce::Component* wizard) override
    {
        // The pointer is kept for counting only. The wizard is deleted after this call, so it must
        // not be used later.
        closedWizards.add (wizard);
        // The owner is built before the flow and has no flow until the fixture sets it, hence the
        // null test.
        if (flow != nullptr)
            flow->wizardClosed();
    }

    juce::Component parent, effectPanel, presetPanel;
    bool pluginRun = false, sizeAllowed = true;
    bool documentOpen = false, projectOpens = true;
    juce::PropertySet settings;
    NoProjects projects;
    ScriptedDocumentDialogs dialogs;
    // Built from the settings, the projects and the dialogs, so it has to stay declared after
    // them: members are initialised in the order of declaration.
    ProjectSession session { settings, projects, "qrp", &dialogs };
    layertest::Stack stack { layertest::layersOf ("PT") };
    SxRef<SxImageRgbaBytes> base, preview, photo;
    // The picture file and the window name start with values, so a test can tell "left alone" from
    // "cleared".
    juce::File pictureFile { "/photos/before.jpg" };
    juce::String windowName = "before";
    juce::Point<int> shownSize;
    juce::StringArray calls, alerts;
    juce::Array<juce::Component*> closedWizards;
    NewDocumentFlow* flow = nullptr;
};

struct NewDocument : ::testing::Test
{
    // Owner and flow need each other. The owner is built first and handed to the flow, and the way
    // back is set here.
    NewDocument() { owner.flow = &flow; }
    ~NewDocument() override
    {
        // The wizard is closed while the owner can still take the callback and the parent
        // component still exists.
        flow.closeWizard();
        // The factory is static and outlives the fixture. Left in place it would reach the next
        // test, and one of the factories below refers to a local variable of its own test.
        NewDocumentFlow::setWizardFactory (nullptr);
    }

    // A document of 40 x 30 with the selected tape stub above the paper one.
    void startDocument()
    {
        owner.base = layertest::makePhoto (40, 30);
        owner.preview = layertest::makePhoto (40, 30);
        // The values 7 and 3 mark the two stubs, so a test can recognise each of them after the
        // document has been resized.
        owner.stack.stubs[0]->value = 7;
        owner.stack.stubs[1]->value = 3;
        owner.stack.manager.selectLayer (owner.stack.stubs[1], true);
    }

    RecordingDocumentOwner owner;
    // The owner is passed four times, once for each of the roles the flow talks to.
    NewDocumentFlow flow { owner, owner, owner, owner };
};
} // namespace

// Follows one wizard through its life: refused in a plug-in run, made once for two requests, then
// removed, reported and deleted on closing.
TEST_F (NewDocument, TheWizardIsShownOnceNeverInAPlugInRunAndGoesWhenClosed)
{
    int made = 0;
    // Besides counting, the factory checks what the flow hands to a wizard: 13 pictures and at
    // least one tip.
    NewDocumentFlow::setWizardFactory ([&made] (SxNewProjectWizardCallback&, const juce::Array<juce::Image>& pictures,
                                                const juce::String&, const juce::StringArray& tips) -> juce::Component*
                                       {
                                           ++made;
                                           EXPECT_EQ (pictures.size(), 13);
                                           EXPECT_FALSE (tips.isEmpty());
                                           return new juce::Component ("wizard");
                                       });

    owner.pluginRun = true;
    flow.showWizard();
    EXPECT_EQ (made, 0);
    EXPECT_FALSE (flow.isWizardShowing());

    owner.pluginRun = false;
    flow.showWizard();
    // The second request finds the wizard still up and must not make another, so the count stays
    // at 1.
    flow.showWizard();
    EXPECT_EQ (made, 1);
    ASSERT_TRUE (flow.isWizardShowing());
    // A safe pointer becomes null when its component is deleted, which is how the check after
    // closing can see the deletion without touching freed memory.
    juce::Component::SafePointer<juce::Component> wizard (flow.getWizard());
    EXPECT_EQ (wizard->getParentComponent(), &owner.parent);

    // Closing takes it off the parent, tells the callback and deletes it.
    flow.closeWizard();
    EXPECT_EQ (wizard.getComponent(), nullptr);
    EXPECT_EQ (owner.closedWizards.size(), 1);
    EXPECT_FALSE (flow.isWizardShowing());
    // The two children left are the effect and preset panels added by the owner's constructor.
    EXPECT_EQ (owner.parent.getNumChildComponents(), 2);

    // A factory that makes nothing leaves no wizard.
    NewDocumentFlow::setWizardFactory ([] (auto&, auto&, auto&, auto&) -> juce::Component* { return nullptr; });
    flow.showWizard();
    EXPECT_FALSE (flow.isWizardShowing());
}

TEST_F (NewDocument, NewProjectAsksAboutUnsavedChangesBeforeTheWizard)
{
    using Answer = DocumentDialogs::SaveChangesAnswer;
    struct Case
    {
        const char* label;
        bool unsaved;
        Answer answer;
        // Matters only when there is nothing to save. The third row resets although this is false,
        // and the last one does nothing although it is true, because the answer to the question
        // decides there.
        bool resetWhenFresh;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "fresh", false, Answer::cancel, false, { "wizard" } },
        { "fresh, reset asked for", false, Answer::cancel, true, { "reset", "wizard" } },
        { "unsaved, not saved", true, Answer::no, false, { "reset", "wizard" } },
        { "unsaved, cancelled", true, Answer::cancel, true, {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The flow takes a document to have unsaved changes when this setting is false, hence the
        // negation.
        owner.settings.setValue ("freshProject", ! c.unsaved);
        // Set anew for each case. The fresh rows hold an answer as well, but the question count of
        // 0 shows that it is not used.
        owner.dialogs.saveChangesAnswers = { c.answer };
        owner.dialogs.saveChangesQuestions = 0;
        owner.calls.clear();

        flow.newProject (c.resetWhenFresh);
        EXPECT_EQ (owner.calls, c.expected);
        EXPECT_EQ (owner.dialogs.saveChangesQuestions, c.unsaved ? 1 : 0);
    }

    // Not while the wizard is up.
    NewDocumentFlow::setWizardFactory ([] (auto&, auto&, auto&, auto&) -> juce::Component* { return new juce::Component(); });
    flow.showWizard();
    owner.calls.clear();
    // An empty list means that neither the reset nor a second wizard was asked for.
    flow.newProject (true);
    EXPECT_TRUE (owner.calls.isEmpty());
}

TEST_F (NewDocument, ARequestThatCannotBeMetChangesNothingAndIsTold)
{
    // The limit is built into the expected text from the constant, so the text follows a change of
    // the limit.
    const juce::String sizes = "New Project: Width and height must be whole numbers from 1 to "
                               + juce::String (sxMaxStoredImageSide) + " pixels.";
    struct Case
    {
        const char* label;
        // In the first row the picture is to come from the file, so a width and height of 0 bring
        // no complaint about the size; the other rows name no file and are refused for their size.
        int mode, width, height;
        const char* file;
        juce::String alert;
    };
    const Case cases[] = {
        // The same words as a dropped photo's (below).
        { "a photo that cannot be read", 0, 0, 0, "/photos/broken.jpg", "Photo Not Opened: The file broken.jpg holds no picture. Nothing was changed." },
        { "no width", 1, 0, 30, "", sizes },
        { "a negative height", 2, 40, -3, "", sizes },
        { "too wide", 1, sxMaxStoredImageSide + 1, 30, "", sizes },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Only the alerts are cleared for each case. The calls are left to gather, so a change
        // made by any row keeps failing the check in the rows after it.
        owner.alerts.clear();
        SxNewProjectSettings request;
        request.backgroundMode = c.mode;
        request.width = c.width;
        request.height = c.height;
        request.imageFile = juce::File (c.file);

        flow.newProjectRequested (request);
        EXPECT_EQ (owner.alerts, juce::StringArray (c.alert));
        EXPECT_TRUE (owner.calls.isEmpty());
        EXPECT_EQ (owner.windowName, "before");
        // The setting must not even be created by a refused request; a check for an empty value
        // would miss that.
        EXPECT_FALSE (owner.settings.containsKey ("ImagePath"));
    }

    // A project file opens as a project.
    owner.alerts.clear();
    SxNewProjectSettings project;
    project.imageFile = juce::File ("/projects/poster.qrp");
    flow.newProjectRequested (project);
    // The project's extension sends the request to openProject alone: no photo is read and no new
    // document is started beside it.
    EXPECT_EQ (owner.calls, juce::StringArray ("open poster.qrp"));
    EXPECT_TRUE (owner.alerts.isEmpty());
}

TEST_F (NewDocument, ADroppedPhotoThatCannotBeReadChangesNothingAndIsTold)
{
    // The same refusal as in the wizard's first case above, reached through a drop, with the same
    // words expected.
    flow.openDropped (juce::StringArray ("/photos/broken.jpg"));
    EXPECT_EQ (owner.alerts, juce::StringArray ("Photo Not Opened: The file broken.jpg holds no picture. Nothing was changed."));
    EXPECT_TRUE (owner.calls.isEmpty());
    EXPECT_EQ (owner.windowName, "before");
    EXPECT_EQ (owner.pictureFile, juce::File ("/photos/before.jpg"));
    EXPECT_FALSE (owner.settings.containsKey ("ImagePath"));
}

// Several files dropped at once (or named on one command line): a project
// among them opens in place of the document, the first picture that opens
// starts a document when there is none, the others come in on it, and what
// does not open is told in one notice that says what came in. The start
// screen gives way only to what came in.
TEST_F (NewDocument, SeveralDroppedFilesComeInAsOneDropAndWhatDoesNotOpenIsToldOnce)
{
    struct Case
    {
        const char* what;
        juce::StringArray files;
        // Failures the caller found before the flow was asked, such as a name that is not there.
        // They come first in the notice.
        juce::StringArray refusedBefore;
        bool documentOpen, projectOpens;
        const char* calls; // what the owner was asked, in order
        const char* alert; // the one notice, or none
        bool startScreenStays;
    };
    // In the second row bad.jpg is refused, good1.jpg starts the document and only good2.jpg goes
    // on to the layers. In the third, good1.jpg has already started the document when bad.jpg is
    // refused, so the notice still says other pictures were added. A project opens first wherever
    // it stands in the list, and a second one is refused by name. When the project does not open,
    // good1.jpg is not tried and the flow shows no notice of its own.
    const Case cases[] = {
        { "two pictures, no document", { "/p/good1.jpg", "/p/good2.jpg" }, {}, false, true,
          "photo pictures park stack reset undo undo rows render layers /p/good2.jpg", "", false },
        { "the first does not open", { "/p/bad.jpg", "/p/good1.jpg", "/p/good2.jpg" }, {}, false, true,
          "photo pictures park stack reset undo undo rows render layers /p/good2.jpg",
          "Photo Not Opened: The file bad.jpg holds no picture.\nThe other pictures were added.", false },
        { "the last one does not open", { "/p/good1.jpg", "/p/bad.jpg" }, {}, false, true,
          "photo pictures park stack reset undo undo rows render layers /p/bad.jpg",
          "Photo Not Opened: The file bad.jpg holds no picture.\nThe other pictures were added.", false },
        { "none opens", { "/p/bad.jpg" }, { "cannot open /p/gone.jpg: not found" }, false, true, "",
          "Photo Not Opened: Cannot open /p/gone.jpg: not found.\nThe file bad.jpg holds no picture. Nothing was changed.",
          true },
        { "a name that is not there", {}, { "cannot open /p/gone.jpg: not found" }, false, true, "",
          "Photo Not Opened: Cannot open /p/gone.jpg: not found. Nothing was changed.", true },
        { "onto the document", { "/p/good1.jpg", "/p/bad.jpg" }, {}, true, true, "layers /p/good1.jpg,/p/bad.jpg",
          "Photo Not Opened: The file bad.jpg holds no picture.\nThe other pictures were added.", false },
        { "a project and a picture", { "/p/bad.jpg", "/p/work.qrp" }, {}, true, true, "open work.qrp layers /p/bad.jpg",
          "Photo Not Opened: The file bad.jpg holds no picture.\nThe other files were opened.", true },
        { "a project alone", { "/p/work.qrp" }, {}, false, true, "open work.qrp", "", true },
        { "two projects", { "/p/work.qrp", "/p/more.qrp" }, {}, false, true, "open work.qrp",
          "Photo Not Opened: \"more.qrp\" was not opened: one project opens at a time.\nThe other files were opened.",
          true },
        { "a project that does not open", { "/p/good1.jpg", "/p/work.qrp" }, { "cannot open /p/gone.jpg: not found" },
          false, false, "open work.qrp", "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row starts with the wizard up, so the last check can see whether the drop took it
        // away. When only a project opens it stays: the flow leaves it, and the owner here merely
        // records the request.
        flow.showWizard();
        ASSERT_TRUE (flow.isWizardShowing());
        // Cleared after the wizard is shown, so only what the drop itself caused is compared.
        owner.calls.clear();
        owner.alerts.clear();
        owner.documentOpen = c.documentOpen;
        owner.projectOpens = c.projectOpens;

        flow.openDropped (c.files, c.refusedBefore);
        // Compared as one string, so a missing, extra or misplaced call fails the row.
        EXPECT_EQ (owner.calls.joinIntoString (" "), juce::String (c.calls));
        EXPECT_EQ (owner.alerts.joinIntoString ("|"), juce::String (c.alert));
        EXPECT_EQ (flow.isWizardShowing(), c.startScreenStays);
        // Puts away the wizard in the rows where it stays, so that the next row begins with a new
        // one.
        flow.closeWizard();
    }
}

TEST_F (NewDocument, AColourDocumentIsAFreshNamelessDocumentOfTheAskedSize)
{
    // A photo and a document that is not fresh are set up first; otherwise the checks that both
    // are reset would pass without the flow doing anything.
    owner.photo = layertest::makePhoto (8, 8);
    owner.settings.setValue ("freshProject", false);
    SxNewProjectSettings request;
    request.backgroundMode = 1;
    request.width = 40;
    request.height = 30;
    flow.newProjectRequested (request);

    // Stops the test on null, since the size is read through this pointer next.
    ASSERT_NE (owner.base, nullptr);
    EXPECT_EQ (owner.base->width, 40);
    EXPECT_EQ (owner.base->height, 30);
    EXPECT_EQ (owner.photo, nullptr);
    EXPECT_EQ (owner.pictureFile, juce::File());
    EXPECT_EQ (owner.windowName, "");
    // The default "unset" separates a setting that was written as empty from one that was never
    // written.
    EXPECT_EQ (owner.settings.getValue ("ImagePath", "unset"), "");
    EXPECT_TRUE (owner.settings.getBoolValue ("freshProject", false));
    EXPECT_EQ (owner.shownSize, juce::Point<int> (40, 30));
    // The controls go before the pictures change; the first undo state is
    // the new document's.
    EXPECT_LT (owner.calls.indexOf ("drop"), owner.calls.indexOf ("pictures"));
    EXPECT_LT (owner.calls.indexOf ("stack"), owner.calls.indexOf ("reset undo"));
    // The search matches whole entries, so "undo" is not found inside "reset undo", and the first
    // match is the first layer change reported.
    EXPECT_LT (owner.calls.indexOf ("reset undo"), owner.calls.indexOf ("undo"));
}

TEST_F (NewDocument, TheDocumentSizeIsRefusedWhereItCannotChange)
{
    struct Case
    {
        const char* label;
        // Gets the whole fixture, so a row can change the owner or put up a wizard through the
        // flow.
        std::function<void (NewDocument&)> arrange;
        int width, height;
        // Only an impossible size is told. Where the document cannot be resized at all, the
        // request is refused without a notice.
        bool told;
    };
    const Case cases[] = {
        { "no document", [] (NewDocument& t) { t.owner.base = nullptr; }, 20, 10, false },
        { "the host keeps its size", [] (NewDocument& t) { t.owner.sizeAllowed = false; }, 20, 10, false },
        { "the wizard is up",
          [] (NewDocument& t)
          {
              NewDocumentFlow::setWizardFactory ([] (auto&, auto&, auto&, auto&) -> juce::Component* { return new juce::Component(); });
              t.flow.showWizard();
          },
          20, 10, false },
        { "no width", [] (NewDocument&) {}, 0, 10, true },
        { "too tall", [] (NewDocument&) {}, 20, sxMaxStoredImageSide + 1, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Run for every row because the first one takes the base picture away; the next line
        // likewise undoes what the second row switches off.
        startDocument();
        owner.sizeAllowed = true;
        c.arrange (*this);
        // Taken after the row's arrangement, so in the first row it is null and has to stay null.
        const auto before = owner.base;
        owner.calls.clear();
        owner.alerts.clear();

        EXPECT_FALSE (flow.documentSizeApplied (c.width, c.height));
        EXPECT_EQ (owner.base, before);
        // The three layers are the two stubs and the one beneath them, at index 0.
        EXPECT_EQ (owner.stack.manager.getNumLayers(), 3);
        EXPECT_TRUE (owner.calls.isEmpty());
        EXPECT_EQ (owner.alerts.size(), c.told ? 1 : 0);
        // Without this the wizard from the third row would still be up, and the last two rows
        // would be refused for that reason and not for their size.
        flow.closeWizard();
    }
}

TEST_F (NewDocument, ANewDocumentSizeKeepsTheLayersAndTheirSettings)
{
    startDocument();
    ASSERT_TRUE (flow.documentSizeApplied (20, 10));

    ASSERT_NE (owner.base, nullptr);
    EXPECT_EQ (owner.base->width, 20);
    EXPECT_EQ (owner.base->height, 10);
    ASSERT_NE (owner.preview, nullptr);
    // The expected size comes from the function itself with the new document's 20 x 10 and the
    // owner's bounds, so this checks that the preview follows the new size, not how the fitting is
    // calculated.
    const auto previewSize = computePreviewSize (20, 10, 100, 100);
    EXPECT_EQ (owner.preview->width, previewSize.x);
    EXPECT_EQ (owner.preview->height, previewSize.y);
    EXPECT_EQ (owner.shownSize, juce::Point<int> (20, 10));

    auto& stack = owner.stack.manager;
    // The count is checked before layers 1 and 2 are fetched.
    ASSERT_EQ (stack.getNumLayers(), 3);
    // The layers are fetched again from the manager instead of through the stubs kept from before,
    // so the check looks at what the stack holds after the resize. The cast gives null if the
    // layer there is of another kind.
    auto* paper = dynamic_cast<layertest::StubLayer*> (stack.getLayer (1));
    auto* tape = dynamic_cast<layertest::StubLayer*> (stack.getLayer (2));
    ASSERT_NE (paper, nullptr);
    ASSERT_NE (tape, nullptr);
    // The 7 and 3 given in startDocument, still in the same order, show that the settings were
    // kept and the layers not swapped.
    EXPECT_EQ (paper->value, 7);
    EXPECT_EQ (tape->value, 3);
    // The undo store starts again with the resized document.
    EXPECT_EQ (owner.calls[0], "reset undo");
    // With the reset as the first call and a reported layer change as the last, the rest of the
    // resize lies between them, and the last report is made when the new size is in place.
    EXPECT_EQ (owner.calls[owner.calls.size() - 1], "undo");
}
