// The open document and every way a document arrives: a photo, a project, a
// drop, the plug-in host's picture and a new project, each step defined
// here once; the window's side of each change goes to DocumentWindowSide.

#include "app/session/DocumentSession.h"

#include "app/ThreadedActivityWindow.h"
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectFile.h"
#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "app/window/UserAlerts.h"
#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

namespace lumetra::app
{
DocumentSession::DocumentSession (DocumentWindowSide& w, LayerCallback& canvasSide, const int& kind, HandoffSession& h)
    : window (&w), hostKind (kind), handoff (h), layerCallback (*this, canvasSide, kind)
{
}

DocumentSession::~DocumentSession() = default;

ProjectSession& DocumentSession::getProjects()
{
    if (projects == nullptr)
    {
        // Before the settings exist (a program that was never initialised)
        // the projects work on a settings object of their own.
        static juce::PropertySet noSettings;
        ProjectSessionHost& host = *this;
        projects = std::make_unique<ProjectSession> (settings != nullptr ? *settings : noSettings, host,
                                                     options.projectExtension);
    }
    return *projects;
}

void DocumentSession::setPictureInfo (const juce::File& file, const juce::NamedValueSet& newMetadata, float resX,
                                      float resY)
{
    pictureFile = file;
    metadata = newMetadata;
    resolutionX = resX;
    resolutionY = resY;
}

void DocumentSession::setPictures (SxRef<SxImageRgbaBytes> base, SxRef<SxImageRgbaBytes> preview)
{
    // A preview render in flight reads the photo layer's picture: it ends
    // before the pictures change under it.
    window->stopRenderBeforeEdit();

    document.setBaseImage (std::move (base));
    document.setPreview (std::move (preview));

    if (auto* photoLayer = document.getPhotoLayer())
        photoLayer->setPhoto (document.getPreview());
}

void DocumentSession::setDocumentPhoto (SxRef<SxImageRgbaBytes> photo)
{
    // The paper layers of a running preview render draw from the photo.
    window->stopRenderBeforeEdit();
    document.setPhoto (std::move (photo));
}

SxRef<SxImageRgbaBytes> DocumentSession::makePreview (const SxImageRgbaBytes& base) const
{
    const auto& box = options.previewBounds;
    return PhotoOpening::makePreview (base, (int) (box.right - box.left), (int) (box.bottom - box.top),
                                      options.highQualityPreview);
}

//==============================================================================
// Photos

bool DocumentSession::readPhoto (const juce::File& file, SxOpenedPicture& photo)
{
    return PhotoOpening (&showUserAlert).read (file, photo);
}

bool DocumentSession::openPhoto (const juce::File& file, bool fitCanvas)
{
    noteMemoryIfWithoutDocument();
    if (options.paperDocuments)
    {
        // With a document open the photo becomes a new layer and the
        // document keeps its name (the one a save proposes); without one it
        // starts a document named after it. A file that does not open
        // changes nothing.
        newDocuments.openDropped (juce::StringArray (file.getFullPathName()));
        return false;
    }

    if (options.asksBeforeOpeningPhoto && ! getProjects().confirmBeforeOpening (file.getFullPathName()))
        return false;

    window->dropLayerControls();
    const bool opened = startFromPhotoAsBase (file);
    window->syncLayerControls();
    return opened && fitCanvas;
}

bool DocumentSession::startFromPhotoAsBase (const juce::File& file)
{
    // The photo is read before anything of the current document goes; one
    // that cannot be read (or could not be rendered in the memory free)
    // changes nothing, and the user is told why.
    SxOpenedPicture photo;
    if (! PhotoOpening (&showUserAlert).readOrTell (file, photo))
        return false;

    if (settings != nullptr)
        settings->removeValue ("freshProjectUndoCount");
    setPictureInfo (file, photo.metadata, photo.resolutionX, photo.resolutionY);
    window->setWindowName (file.getFileName());

    setPictures (std::move (photo.picture), nullptr);
    parkOriginal();
    startFromPicture (false);
    return true;
}

void DocumentSession::startFromPicture (bool markFresh)
{
    const auto base = document.getBaseImage();
    if (base == nullptr)
        return;

    // The stack is rebuilt: no controls may outlive their layer.
    window->dropLayerControls();
    if (markFresh && settings != nullptr)
        settings->setValue ("freshProject", true);

    auto preview = makePreview (*base);
    const int previewWidth = preview->width, previewHeight = preview->height;

    window->putAwayTool();
    auto& stack = document.getLayerManager();
    stack.removeAllLayers (true, true);
    stack.appendLayer (std::make_unique<StaticImageLayer>());
    setPictures (base, std::move (preview));

    // A plug-in host's selection at the preview's size, scaled the same way
    // (only a plug-in run has one).
    handoff.scaleMaskToPreview (previewWidth, previewHeight);

    window->showPicture (document.getPreview().get(), true);
    window->stackStarted();
    recordUndo();

    window->syncLayerControls();
    window->layerRowsChanged();
    newDocuments.showBaseImageSize();
}

void DocumentSession::parkOriginal()
{
    if (const auto& base = document.getBaseImage())
        parkFullSizeOriginal (*base);
}

//==============================================================================
// Projects

bool DocumentSession::openProject (const juce::File& file)
{
    noteMemoryIfWithoutDocument();
    // However the project was asked for (the start screen's Open Project
    // included), the start screen gives way to it once it opens
    // (showProject); one that does not open leaves it up.
    const bool opened = getProjects().openProject (file);
    newDocuments.showBaseImageSize();
    return opened;
}

void DocumentSession::showProject (ProjectContents& contents, const juce::File& file)
{
    newDocuments.closeWizard();
    if (contents.originalImage == nullptr)
        return;

    window->dropLayerControls();
    window->putAwayTool();
    if (options.paperDocuments)
        setDocumentPhoto (contents.backgroundImage);

    // The layers read their stored places against the opened document (a
    // crease's lines are stored relative to the preview's size): its
    // pictures are in place before the stack is rebuilt.
    auto base = contents.originalImage;
    auto preview = makePreview (*base);
    setPictures (std::move (base), preview);
    rebuildStackFromProject (contents, document.getLayerManager(), &layerCallback, std::move (preview), colourHistory);
    setPictureInfo ({}, {}, (float) contents.resolutionX, (float) contents.resolutionY);

    window->setWindowName (file.getFileName());
    window->showPicture (document.getPreview().get(), true);

    // A freshly opened project is saved as it is.
    resetUndo();
    if (settings != nullptr)
    {
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("freshProject", true);
    }
    recordUndo();

    window->syncLayerControls();
    window->requestRender();
    window->layerRowsChanged();
    newDocuments.showBaseImageSize();
}

DocumentFileStatus DocumentSession::writeProject (const juce::File& file)
{
    if (document.getBaseImage() == nullptr)
        return DocumentFileStatus::noPhoto;

    ProjectFields fields;
    fields.originalImage = document.getBaseImage().get();
    fields.backgroundImage = options.paperDocuments ? document.getPhoto().get() : nullptr;
    fields.resolutionX = resolutionX;
    fields.resolutionY = resolutionY;
    fields.colourHistory = colourHistory;

    // Written on the activity window's thread while the message thread waits
    // in its modal loop: nothing edits the stack meanwhile.
    auto& stack = document.getLayerManager();
    auto status = DocumentFileStatus::cannotWrite;
    bool written = false;
    {
        SaveProjectActivityWindow activity;
        activity.writeProject = [&] {
            status = writeProjectFile (file, stack, fields);
            written = true;
        };
        activity.runThread();
    }
    if (! written)
        status = writeProjectFile (file, stack, fields);
    return status;
}

void DocumentSession::startNewProject()
{
    // The save that "New Project" started has finished: a new document.
    resetWorkspace();
    newProject (false);
}

void DocumentSession::reportFailure (const juce::File& file, DocumentFileStatus status)
{
    reportFailure (file, status, {});
}

void DocumentSession::reportFailure (const juce::File& file, DocumentFileStatus status, const juce::String& reason)
{
    const bool writing = status == DocumentFileStatus::cannotWrite;
    showUserAlert (writing ? "Project Not Saved" : "Project Not Opened", failureMessage (status, file, reason));
}

void DocumentSession::reportNotice (const juce::String& title, const juce::String& message)
{
    showUserAlert (title, message);
}

juce::int64 DocumentSession::heldDocumentEstimate()
{
    return hasDocument() ? describeDocumentMemory (document).needed() : 0;
}

void DocumentSession::saveSettings()
{
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings))
        file->saveIfNeeded();
}

//==============================================================================
// Drops, the host's picture, new projects

void DocumentSession::filesDropped (const juce::StringArray& files, const juce::StringArray& refusedBefore)
{
    noteMemoryIfWithoutDocument();
    if (options.paperDocuments)
    {
        newDocuments.openDropped (files, refusedBefore);
        return;
    }
    if (! refusedBefore.isEmpty())
        showUserAlert ("Photo Not Opened", PhotoOpening::notOpenedMessage (refusedBefore, false));
    if (! files.isEmpty())
        openPhoto (juce::File (files[0]), false);
}

void DocumentSession::hostPictureArrived (SxRef<SxImageRgbaBytes> picture)
{
    // The host's picture is the document's base picture as it arrived; its
    // selection came with the hand-off session.
    setPictureInfo ({}, {}, 72.0f, 72.0f);
    setPictures (std::move (picture), nullptr);

    if (options.paperDocuments)
    {
        newDocuments.closeWizard();
        newDocuments.startFromHostPicture();
        return;
    }

    if (handoff.isReplay())
    {
        // A replayed action: the recorded settings, applied without asking.
        if (! window->replayHostAction())
            endHandoffAsDamaged();
        return;
    }

    startFromPicture (false);
}

void DocumentSession::newProject (bool resetWhenFresh)
{
    noteMemoryIfWithoutDocument();
    if (options.paperDocuments)
        newDocuments.newProject (resetWhenFresh);
}

void DocumentSession::resetWorkspace()
{
    if (options.paperDocuments)
        newDocuments.resetWorkspace();
}

//==============================================================================
// Undo

void DocumentSession::recordUndo()
{
    if (options.recordsUndo && document.getPreview() != nullptr)
        undoHistory.record (document.getLayerManager(), settings);
}

void DocumentSession::resetUndo() { undoHistory.reset(); }

bool DocumentSession::canUndo() const
{
    return document.getPreview() != nullptr && undoHistory.getStore().getPosition() > 0;
}

bool DocumentSession::canRedo() const
{
    const auto& store = undoHistory.getStore();
    return document.getPreview() != nullptr && store.getPosition() < store.getTop();
}

void DocumentSession::rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options)
{
    window->putAwayTool();
    window->dropLayerControls();
    document.getLayerManager().readFromPropertySet (set, &layerCallback, options);
    window->layerRowsChanged();
    window->syncLayerControls();
}

//==============================================================================
// What the new-document flow asks

bool DocumentSession::offersWizard() { return ! isHostOfKind (hostKind, 1) && wizardPlace.parent != nullptr; }

void DocumentSession::openInfoPage()
{
    if (wizardPlace.openInfoPage)
        wizardPlace.openInfoPage();
}

bool DocumentSession::opensAsProject (const juce::File& file)
{
    return isProjectPath (file.getFullPathName(), options.projectExtension) && hostKind == hostStandalone;
}

void DocumentSession::showAlert (const juce::String& title, const juce::String& text) { showUserAlert (title, text); }

bool DocumentSession::allowsDocumentSize() { return hostKind != hostPhotoshop; }

bool DocumentSession::hasDocument()
{
    auto& stack = document.getLayerManager();
    return stack.getNumLayers() > 0 && dynamic_cast<StaticImageLayer*> (stack.getLayer (0)) != nullptr
           && document.getPreview() != nullptr;
}

void DocumentSession::noteMemoryIfWithoutDocument()
{
    // What the program holds without a document: what it takes beyond that
    // is its documents' (getMemoryForDocument).
    if (! hasDocument())
        noteMemoryWithoutDocument();
}

bool DocumentSession::isDroppedProject (const juce::File& file)
{
    return isProjectFileName (file.getFileName(), options.projectExtension) && hostKind == hostStandalone;
}

bool DocumentSession::isReplay() { return handoff.isReplay(); }

void DocumentSession::endHandoffAsDamaged() { HandoffSession::endProcess (HandoffStatus::damagedRequest); }

void DocumentSession::documentSizeShown (int width, int height)
{
    if (onDocumentSizeShown)
        onDocumentSizeShown (width, height);
}
} // namespace lumetra::app
