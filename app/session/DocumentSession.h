#pragma once

// The open document and every way a document arrives. The session owns the
// document (its pictures and the one layer stack), its undo history, its
// project file and what it keeps of the picture file it came from; a photo
// (from the chooser, the command line or the wizard), a project, a drop, a
// plug-in host's picture and a new project all start here. The window's
// side of a change (the layer controls, the rows, the canvas, the renders)
// is asked of a DocumentWindowSide, so the session runs without a window.

#include "app/documents/ProjectSession.h"
#include "app/documents/UndoHistory.h"
#include "app/flows/NewDocumentFlow.h"
#include "app/session/DocumentLayerCallback.h"
#include "app/session/DocumentWindowSide.h"
#include "core/geometry/SxGeometry.h"
#include "core/images/SxSmartPtr.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerRenderParams.h"

#include <functional>
#include <memory>

class Layer;
class SxImageRgbaBytes;
struct SxOpenedPicture;

namespace lumetra::app
{
class HandoffSession;

class DocumentSession : private NewDocumentFlowOwner,
                        private NewProjectWizardOwner,
                        private DocumentSourcesOwner,
                        private ProjectSessionHost
{
public:
    // What the product decides once, when the program starts.
    struct Options
    {
        juce::String projectExtension = "qhp";
        SxFloatRect previewBounds { 0.0f, 0.0f, 1024.0f, 1024.0f };
        bool highQualityPreview = false;
        // Every change records an undo snapshot (the layers edition).
        bool recordsUndo = false;
        // Opening a photo asks about unsaved changes first.
        bool asksBeforeOpeningPhoto = false;
        // A photo starts a document drawn by the "Background" paper layer
        // over a transparent base picture (the product's new-document
        // flow); otherwise the photo is the base picture itself.
        bool paperDocuments = false;
    };

    // Where the new-project wizard shows and whom it tells.
    struct WizardPlace
    {
        juce::Component* parent = nullptr;
        SxNewProjectWizardCallback* callback = nullptr;
        std::function<void()> openInfoPage;
    };

    // The host kind is read when it matters (the component's, which a run
    // may still change); the hand-off session is this run's. The window
    // answers the layers' canvas calls (see DocumentLayerCallback).
    DocumentSession (DocumentWindowSide& window, LayerCallback& canvasSide, const int& hostKind, HandoffSession& handoff);
    ~DocumentSession() override;

    // The window's side from now on (the product answers more of it).
    DocumentWindowSide& getWindowSide() const noexcept { return *window; }
    void setWindowSide (DocumentWindowSide& side)
    {
        window = &side;
        newDocuments.setWindowSide (side);
    }
    void setOptions (Options newOptions) { options = std::move (newOptions); }
    const Options& getOptions() const noexcept { return options; }
    // The settings (null until the program has them).
    void setSettings (juce::PropertySet* newSettings) { settings = newSettings; }
    void setWizardPlace (WizardPlace place) { wizardPlace = std::move (place); }
    // The colour history kept with projects (none: not kept).
    void setColourHistory (ProjectColourHistory* history) { colourHistory = history; }
    // Told whenever the document's size is shown anew.
    std::function<void (int width, int height)> onDocumentSizeShown;

    Document& getDocument() noexcept { return document; }
    // The callback of every layer of the document.
    LayerCallback& getLayerCallback() override { return layerCallback; }
    const Document& getDocument() const noexcept { return document; }
    UndoHistory& getUndoHistory() noexcept { return undoHistory; }
    const UndoHistory& getUndoHistory() const noexcept { return undoHistory; }
    ProjectSession& getProjects();
    NewDocumentFlow& getNewDocuments() noexcept { return newDocuments; }
    const NewDocumentFlow& getNewDocuments() const noexcept { return newDocuments; }

    // The picture file the document is named after (none for a project, the
    // host's picture or a document of the wizard) and what it kept of it.
    const juce::File& getPictureFile() const noexcept { return pictureFile; }
    float getResolutionX() const noexcept { return resolutionX; }
    float getResolutionY() const noexcept { return resolutionY; }
    const juce::NamedValueSet& getMetadata() const noexcept { return metadata; }
    void setPictureInfo (const juce::File& file, const juce::NamedValueSet& metadata, float resolutionX,
                         float resolutionY) override;

    // The document's full-size picture and preview, and the photo its paper
    // layers draw from: a running render stops first; the photo layer then
    // shows the new preview.
    void setPictures (SxRef<SxImageRgbaBytes> base, SxRef<SxImageRgbaBytes> preview) override;
    void setDocumentPhoto (SxRef<SxImageRgbaBytes> photo) override;

    //==============================================================================
    // How a document arrives

    // Reads a photo; false leaves everything as it was and tells nothing (a
    // damaged picture that still reads is told as one).
    bool readPhoto (const juce::File& file, SxOpenedPicture& photo) override;
    // A photo from the chooser, the command line or a project's question:
    // after the unsaved-changes question (when the options ask it), it
    // starts a document; one that cannot be read changes nothing and the
    // user is told. Returns whether the canvas should fit it later.
    bool openPhoto (const juce::File& file, bool fitCanvas);
    // A stack of the photo layer alone over the base picture, with its
    // preview, the first effect and the first undo state.
    void startFromPicture (bool markFresh);
    // A project: the unsaved-changes question, then only a complete read
    // replaces the document. True when it opened.
    bool openProject (const juce::File& file) override;
    // Writes the document as a project (on the activity window's thread).
    DocumentFileStatus writeProject (const juce::File& file) override;
    // Dropped files (or the names a command line gave): in a paper document
    // as NewDocumentFlow::openDropped takes them, otherwise the first one
    // opens. `refusedBefore`: why other files of the same lot do not open
    // (names the system does not find), told with the rest.
    void filesDropped (const juce::StringArray& files, const juce::StringArray& refusedBefore = {});
    // The plug-in host's picture becomes the document (or the recorded
    // action is replayed over it).
    void hostPictureArrived (SxRef<SxImageRgbaBytes> picture);
    // "New Project": the question, the workspace cleared, the wizard.
    void newProject (bool resetWhenFresh);
    // No document, no layers, no undo states.
    void resetWorkspace() override;
    // Notes the memory the program holds while it holds no document (each
    // way a document starts asks first).
    void noteMemoryIfWithoutDocument();

    //==============================================================================
    // Undo

    // A change of the layers: a whole-stack snapshot (when the options keep them).
    void recordUndo();
    void resetUndo() override;
    // Whether undo or redo would go to another state of the open document.
    bool canUndo() const;
    bool canRedo() const;
    // Rebuilds the layers above the photo from a stored set (an undo state,
    // a preset's layers, a replayed action): the tool is put away and the
    // layer controls dropped first (the window side), the rows and the
    // controls follow the new stack afterwards.
    void rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options);

private:
    // What the new-document flow asks of the session
    bool offersWizard() override;
    SxNewProjectWizardCallback& getWizardCallback() override { return *wizardPlace.callback; }
    juce::Component& getWizardParent() override { return *wizardPlace.parent; }
    void openInfoPage() override;
    void showNewProjectWizard() override { newDocuments.showWizard(); }
    ProjectSession& getProjectSession() override { return getProjects(); }
    bool opensAsProject (const juce::File& file) override;
    void showAlert (const juce::String& title, const juce::String& text) override;
    juce::PropertySet* getSettings() override { return settings; }
    SxRef<SxImageRgbaBytes> getBaseImage() override { return document.getBaseImage(); }
    SxRef<SxImageRgbaBytes> getPreviewPicture() override { return document.getPreview(); }
    SxFloatRect getPreviewBounds() override { return options.previewBounds; }
    void parkOriginal() override;
    void newProjectFromImage() override { startFromPicture (false); }
    LayerManager* getLayerManager() override { return &document.getLayerManager(); }
    bool allowsDocumentSize() override;
    bool hasDocument() override;
    bool isDroppedProject (const juce::File& file) override;
    SxRef<SxImageRgbaBytes> getDocumentPhoto() override { return document.getPhoto(); }
    void forgetPictureFile() override { pictureFile = juce::File(); }
    bool isReplay() override;
    void endHandoffAsDamaged() override;
    void layerChanged() override { recordUndo(); }
    void documentSizeShown (int width, int height) override;

    // ProjectSessionHost
    void showProject (ProjectContents& contents, const juce::File& file) override;
    void openPhoto (const juce::File& file) override { openPhoto (file, true); }
    void startNewProject() override;
    void reportFailure (const juce::File& file, DocumentFileStatus status) override;
    void reportFailure (const juce::File& file, DocumentFileStatus status, const juce::String& reason) override;
    void reportNotice (const juce::String& title, const juce::String& message) override;
    void saveSettings() override;
    juce::int64 heldDocumentEstimate() override;

    // The photo read becomes the base picture of a document of the photo layer.
    bool startFromPhotoAsBase (const juce::File& file);
    SxRef<SxImageRgbaBytes> makePreview (const SxImageRgbaBytes& base) const;

    DocumentWindowSide* window;
    const int& hostKind;
    HandoffSession& handoff;
    Options options;
    juce::PropertySet* settings = nullptr;
    WizardPlace wizardPlace;
    ProjectColourHistory* colourHistory = nullptr;

    // The layers' callback outlives them; the document goes last: the flow
    // and the undo pictures refer to it.
    DocumentLayerCallback layerCallback;
    Document document;
    UndoHistory undoHistory;
    std::unique_ptr<ProjectSession> projects;
    juce::File pictureFile;
    float resolutionX = 72.0f, resolutionY = 72.0f;
    juce::NamedValueSet metadata;
    NewDocumentFlow newDocuments { *this, *this, *this, *window };
};
} // namespace lumetra::app
