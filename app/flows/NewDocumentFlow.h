#pragma once

// How the product starts and clears documents: "New Project" with its
// unsaved-changes question, the new-project wizard and the document it asks
// for (a photo, a colour or a paper, always shown through the "Background"
// paper layer over a transparent base picture), the first undo state of a
// new document, the start-up tips and the change of the document's pixel
// size.

#include "app/documents/PhotoOpening.h"
#include "app/flows/NewProjectWizardSeam.h"
#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerCallback;
class LayerManager;
struct SxOpenedPicture;

namespace lumetra::app
{
class DocumentWindowSide;
class ProjectSession;
}

// The document the flow starts or changes: its pictures, its stack and its
// first undo state.
class NewDocumentFlowOwner
{
public:
    virtual ~NewDocumentFlowOwner() = default;

    virtual bool readPhoto (const juce::File& file, SxOpenedPicture& photo) = 0;
    // The picture file the document is named after (none for a document of
    // the wizard) and what it keeps of the photo.
    virtual void setPictureInfo (const juce::File& file, const juce::NamedValueSet& metadata, float resolutionX,
                                 float resolutionY) = 0;
    // The document is named after no picture file.
    virtual void forgetPictureFile() = 0;
    virtual void setDocumentPhoto (SxRef<SxImageRgbaBytes> photo) = 0;
    virtual SxRef<SxImageRgbaBytes> getDocumentPhoto() = 0;
    virtual void setPictures (SxRef<SxImageRgbaBytes> base, SxRef<SxImageRgbaBytes> preview) = 0;
    virtual SxRef<SxImageRgbaBytes> getBaseImage() = 0;
    virtual SxRef<SxImageRgbaBytes> getPreviewPicture() = 0;
    virtual SxFloatRect getPreviewBounds() = 0;
    // The base picture parked while the program edits it.
    virtual void parkOriginal() = 0;
    // The stack of a new document (the photo layer and the paper layer).
    virtual void newProjectFromImage() = 0;
    virtual LayerManager* getLayerManager() = 0;
    virtual LayerCallback& getLayerCallback() = 0;
    virtual void resetUndo() = 0;
    // A change of the layers (an undo snapshot).
    virtual void layerChanged() = 0;
};

// Where the new-project wizard shows, and what it tells the user.
class NewProjectWizardOwner
{
public:
    virtual ~NewProjectWizardOwner() = default;

    // A plug-in run shows no wizard.
    virtual bool offersWizard() = 0;
    virtual SxNewProjectWizardCallback& getWizardCallback() = 0;
    // The component the wizard is shown in.
    virtual juce::Component& getWizardParent() = 0;
    virtual void openInfoPage() = 0;
    virtual void showNewProjectWizard() = 0;
    // The settings (null before the program has them).
    virtual juce::PropertySet* getSettings() = 0;
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;
};

// The other ways a document arrives or changes, which the flow hands back:
// projects, drops, the document's size and a plug-in run.
class DocumentSourcesOwner
{
public:
    virtual ~DocumentSourcesOwner() = default;

    virtual lumetra::app::ProjectSession& getProjectSession() = 0;
    virtual void resetWorkspace() = 0;
    // Whether the wizard's file opens as a project (a project file in the
    // standalone program).
    virtual bool opensAsProject (const juce::File& file) = 0;
    // True when the project opened (false: it was refused, and the user
    // told, or the user cancelled).
    virtual bool openProject (const juce::File& file) = 0;
    // Whether the stack holds a document (the photo layer and a preview).
    virtual bool hasDocument() = 0;
    // Whether a dropped file opens as a project (one of this program's
    // projects in the standalone program).
    virtual bool isDroppedProject (const juce::File& file) = 0;
    // Whether the host lets the document's size change; the size read-out
    // shows this size.
    virtual bool allowsDocumentSize() = 0;
    virtual void documentSizeShown (int width, int height) = 0;
    // Whether the run replays a recorded action; the run ends, telling the
    // host its request was damaged.
    virtual bool isReplay() = 0;
    virtual void endHandoffAsDamaged() = 0;
};

class NewDocumentFlow
{
public:
    // The window's side of a change (the layer controls, the rows, the
    // canvas, the renders) goes to `window`.
    NewDocumentFlow (NewDocumentFlowOwner& document, NewProjectWizardOwner& wizardPlace,
                     DocumentSourcesOwner& sources, lumetra::app::DocumentWindowSide& window);
    void setWindowSide (lumetra::app::DocumentWindowSide& side) { window = &side; }

    // How the wizard is made (the program installs the document panel's).
    static void setWizardFactory (SxNewProjectWizardFactory factory);

    // The wizard: shown once (never in a plug-in run), closed and deleted.
    void showWizard();
    void closeWizard();
    void wizardClosed() { wizard = nullptr; }
    bool isWizardShowing() const { return wizard != nullptr; }
    juce::Component* getWizard() const { return wizard.getComponent(); }
    // Tab on the wizard's page moves the focus between its width and height
    // boxes; false when there is no such page.
    bool moveFocusInWizard();

    // "New Project": asks about unsaved changes, clears the workspace when
    // the document had changes (or when asked to) and shows the wizard.
    void newProject (bool resetWhenFresh);
    // No document, no layers, no undo states; the next document is fresh.
    void resetWorkspace();
    // The wizard's request: a project file opens as a project; a photo that
    // cannot be read, a size outside 1 to sxMaxStoredImageSide or a picture
    // that cannot be made changes nothing and the user is told (false: the
    // start screen stays).
    bool newProjectRequested (const SxNewProjectSettings& request);
    // The start screen's picture box could not read the picture it was
    // given: the user is told why (the start screen stays).
    void photoNotOpened (const juce::File& file);

    // Dropped files (and the names of a command line, and a photo opened):
    // a project among them opens as one, in place of the document (the first
    // one: one document at a time), and the pictures come in on the document
    // it opened; with a document each picture becomes a new layer; without
    // one the first picture that opens starts a document and the others come
    // in on it. What does not open is told in one notice, after
    // `refusedBefore` (the reasons other files of the same lot did not open:
    // names the system does not find); when the project does not open (or
    // the user cancels its question) nothing more happens. The start screen
    // gives way only to a document that came in: a file that does not open
    // leaves it as it was.
    void openDropped (const juce::StringArray& files, const juce::StringArray& refusedBefore = {});
    // A photo starts a document drawn by the "Background" paper layer, named
    // after the photo; a photo that cannot be read changes nothing.
    void startFromPhoto (const juce::File& file);

    // The host's picture (the document's base picture as it arrived) becomes
    // the document's photo over a transparent white base; a replay rebuilds
    // the recorded stack over it, otherwise the "Background" paper layer
    // shows it in its own proportions.
    void startFromHostPicture();

    // "Reset Layers": a new project from the document's pictures with its
    // one randomised "Paper" sheet, which has no picture of its own: it shows
    // the document's photo, or in a document of a colour or a paper a colour
    // or a paper, as the add menu's sheets do. The undo history starts
    // afresh, with the document fresh.
    void resetLayers();

    // The first undo state of a new document, which keeps it fresh.
    void pushFirstSnapshot();

    // The document-size pop-over: sizes from 1 to sxMaxStoredImageSide a
    // side; others are refused with a message and change nothing.
    bool documentSizeApplied (int width, int height);
    bool canEditDocumentSize() const;
    void showDocumentSize (int width, int height);
    // The base picture's size, when there is one.
    void showBaseImageSize();
    juce::Point<int> getShownDocumentSize() const { return shownDocumentSize; }

    static void showStartupTips();

private:
    // "Photo Not Opened" with the reader's reason.
    void tellPhotoNotOpened (const juce::String& error);
    // The same for several, with what else came in.
    void tellPhotosNotOpened (const juce::StringArray& errors, lumetra::app::PhotoOpening::Others others);
    // The pictures of a drop, after what came in before them.
    void openDroppedPictures (const juce::StringArray& pictures, juce::StringArray refused,
                              lumetra::app::PhotoOpening::Others before);
    // A photo already read starts the document (false when its base picture
    // cannot be made).
    bool startFromReadPhoto (const juce::File& file, SxOpenedPicture& photo);

    void setUpBackgroundLayer (int mode, const juce::String& photoPath, SxPixel colour, const juce::String& paper);

    NewDocumentFlowOwner& document;
    NewProjectWizardOwner& place;
    DocumentSourcesOwner& sources;
    lumetra::app::DocumentWindowSide* window;
    juce::Component::SafePointer<juce::Component> wizard;
    juce::Point<int> shownDocumentSize;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NewDocumentFlow)
};
