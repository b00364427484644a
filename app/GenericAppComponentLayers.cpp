// The layers edition of the main component: its start-up completion on a
// timer, the open and save pop-overs, projects through the project session
// (the unsaved-changes question, save in place or through the dialog, the
// file to open afterwards), the question before a photo replaces the
// document, undo snapshots, the flows' timers, the share flow's hooks and
// items, and the window tooltips it replaces once the parts are built.

#include "app/GenericAppComponentLayers.h"

#include "app/ThreadedActivityWindow.h"
#include "app/documents/DocumentDialogs.h"
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectFile.h"
#include "app/share/ShareFlow.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "online/SxEmailSignupDialog.h"
#include "widgets/SxCallOutBox.h"

// What the share flow asks of the component.
struct GenericAppComponentLayers::ShareHooks final : ShareFlowOwner
{
    explicit ShareHooks (GenericAppComponentLayers& c) : component (c) {}

    juce::String getPictureName() override { return component.getCurrentImageFile().getFileNameWithoutExtension(); }

    juce::Image renderFullResolution() override
    {
        const auto render = component.renderFullResolution();

        juce::Image picture;
        if (render != nullptr)
            render->toJuceImage (picture);
        return picture;
    }

    void showActivityIndicator (const juce::String& text) override { component.showActivityIndicator (text, true, true); }
    void hideActivityIndicator() override { component.hideActivityIndicator(); }
    juce::Component& getCallOutWindow() override { return component.getMainWindow(); }
    void showModalOverlay (juce::Component& overlay) override { component.showOverlay (&overlay, false); }
    void hideModalOverlay (juce::Component& overlay) override { component.hideOverlay (&overlay); }
    bool offersSaveProject() override { return component.hasProjectCommands(); }

    GenericAppComponentLayers& component;
};

GenericAppComponentLayers::GenericAppComponentLayers()
    : shareHooks (std::make_unique<ShareHooks> (*this)),
      shareFlow (std::make_unique<ShareFlow> (*shareHooks, *this))
{
}

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    flowTimers.reset();
    projectSession.reset();
}

//==============================================================================
// Share panel and send-to: the share flow's

void GenericAppComponentLayers::createShareControllers() { shareFlow->createControllers (getMakerProgramFolder()); }
SxProShareController* GenericAppComponentLayers::showShareDialog() { return shareFlow->getPanel(); }
SxProShareController* GenericAppComponentLayers::getShareController() const { return shareFlow->getShareController(); }
SxProShareSendToAppController* GenericAppComponentLayers::getSendToAppController() const { return shareFlow->getSendToAppController(); }
SxCallOutBox* GenericAppComponentLayers::getShareCallOut() const { return shareFlow->getCallOut(); }
void GenericAppComponentLayers::shareDialogClosed() { shareFlow->panelClosed(); }

juce::File GenericAppComponentLayers::getMakerProgramFolder() const
{
    return SxProShareSendToAppController::getDefaultProgramFolder();
}

void GenericAppComponentLayers::showShareMenu (juce::Component* button)
{
    if (hasShareMenu() && button != nullptr)
        shareFlow->showCallOut (*button);
}

void GenericAppComponentLayers::shareItemChosen (int item)
{
    shareDialogClosed();

    switch (item)
    {
        case 0: saveOrApply(); return;
        case 1: saveProject (false); return;
        case 2: showSavePresetDialog(); return;
        case 3: shareExtraItem(); return;
        case 4: openInfoPage(); return;
        case 5: openProductsPage(); return;
        case 8: openAdvertisementUrl (ShareFlow::socialPageUrl()); return;
        case 9: openAdvertisementUrl (ShareFlow::newsletterPageUrl()); return;
        case 10: openAdvertisementUrl (ShareFlow::supportMailUrl (getProductName())); return;
        case 11: new SxEmailSignupDialog(); return; // shows itself and deletes itself when closed
        default: break;
    }

    shareFlow->sendToProgram (item);
}

void GenericAppComponentLayers::initialiseComplete()
{
    startTimer (timerInitialiseComplete, 100);
    createShareControllers(); // share panel and send-to (the share flow, app/share/)
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    if (timerId == timerInitialiseComplete)
    {
        stopTimer (timerId);
        GenericAppComponent::initialiseComplete();
        return;
    }
    // ---- document flows: the save pop-over's choices ----
    if (timerId == timerSaveOrApply || timerId == timerSaveProjectFromPopover)
    {
        stopTimer (timerId);
        if (timerId == timerSaveOrApply)
            saveOrApply();
        else
            saveProject (false);
        return;
    }
    // ---- end document flows ----
    GenericAppComponent::timerCallback (timerId);
}

//==============================================================================
// Timers

void GenericAppComponentLayers::startFlowTimer (int timerId, int milliseconds)
{
    if (flowTimers == nullptr)
        flowTimers = std::make_unique<FlowTimers> ([this] (int id) { timerCallback (id); });
    flowTimers->startTimer (timerId, milliseconds);
}

bool GenericAppComponentLayers::isFlowTimerRunning (int timerId) const
{
    return flowTimers != nullptr && flowTimers->isTimerRunning (timerId);
}

void GenericAppComponentLayers::setUpTooltips()
{
    showNewProjectWizard();
    setUpWindowTooltips();
}

//==============================================================================
// Pop-overs

void GenericAppComponentLayers::popoverItemSelected (SxPopoverComboBox* box, int index)
{
    if (box != nullptr)
        comboItemChosen (box->getName(), index);
}

void GenericAppComponentLayers::comboItemChosen (const juce::String& boxName, int index)
{
    if (boxName == "openProjectImageComboBox")
    {
        if (index == 0)
            getPhoto();
        else
            openChooser();
    }
    else if (boxName == "saveProjectImageComboBox")
    {
        startFlowTimer (index == 0 ? timerSaveOrApply : timerSaveProjectFromPopover, 100);
    }
}

//==============================================================================
// Projects

lumetra::app::ProjectSession& GenericAppComponentLayers::getProjectSession()
{
    if (projectSession == nullptr)
    {
        // Before the settings exist (a component that was never initialised)
        // the session works on a settings object of its own.
        static juce::PropertySet noSettings;
        juce::PropertySet& store = settings != nullptr ? static_cast<juce::PropertySet&> (*settings) : noSettings;
        projectSession = std::make_unique<lumetra::app::ProjectSession> (store, *this, getProjectFileExtension());
    }
    return *projectSession;
}

bool GenericAppComponentLayers::openChooser() { return getProjectSession().openChooser(); }

void GenericAppComponentLayers::openProject (const juce::File& file) { getProjectSession().openProject (file); }

bool GenericAppComponentLayers::saveProject (bool openPendingAfterwards)
{
    return getProjectSession().saveProject (openPendingAfterwards);
}

lumetra::app::DocumentFileStatus GenericAppComponentLayers::writeProject (const juce::File& file)
{
    if (layerManager == nullptr || document.getBaseImage() == nullptr)
        return lumetra::app::DocumentFileStatus::noPhoto;

    lumetra::app::ProjectFields fields;
    fields.originalImage = document.getBaseImage().get();
    fields.backgroundImage = getProjectBackgroundImage();
    fields.resolutionX = resolutionX;
    fields.resolutionY = resolutionY;
    fields.colourHistory = getProjectColourHistory();

    // Written on the activity window's thread while the message thread waits
    // in its modal loop: nothing edits the stack meanwhile.
    auto status = lumetra::app::DocumentFileStatus::cannotWrite;
    bool written = false;
    {
        SaveProjectActivityWindow window;
        window.writeProject = [&] {
            status = lumetra::app::writeProjectFile (file, *layerManager, fields);
            written = true;
        };
        window.runThread();
    }
    if (! written)
        status = lumetra::app::writeProjectFile (file, *layerManager, fields);
    return status;
}

void GenericAppComponentLayers::showProject (lumetra::app::ProjectContents& contents, const juce::File& file)
{
    if (layerManager == nullptr || contents.originalImage == nullptr)
        return;

    dropAllLayerControls();
    setActiveTool (nullptr);
    readProjectFields (contents);

    auto original = contents.originalImage;
    const auto box = getPreviewBounds();
    auto preview = lumetra::app::PhotoOpening::makePreview (*original, (int) (box.right - box.left),
                                                            (int) (box.bottom - box.top), isHighQualityPreview());

    lumetra::app::rebuildStackFromProject (contents, *layerManager, this, preview, getProjectColourHistory());
    setPictures (std::move (original), std::move (preview));

    currentImageFile = juce::File();
    imageMetadata.clear();
    resolutionX = (float) contents.resolutionX;
    resolutionY = (float) contents.resolutionY;

    effects.setCallback (this);

    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());

    showImage (document.getPreview().get());
    if (canvas != nullptr)
        canvas->fitToWindow (false);
    previewPicturesBuilt();

    // A freshly opened project is saved as it is.
    resetUndo();
    if (settings != nullptr)
    {
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("freshProject", true);
    }
    layerChanged();

    showSelectedLayerControls();
    requestRender();
}

void GenericAppComponentLayers::openPhoto (const juce::File& file)
{
    // After the save the document is saved: the question does not come again.
    openImage (file, true);
}

void GenericAppComponentLayers::startNewProject()
{
    // The save that "New Project" started has finished: a new document.
    resetWorkspace();
    newProject (false);
}

void GenericAppComponentLayers::reportFailure (const juce::File& file, lumetra::app::DocumentFileStatus status)
{
    reportFailure (file, status, {});
}

void GenericAppComponentLayers::reportFailure (const juce::File& file, lumetra::app::DocumentFileStatus status,
                                               const juce::String& reason)
{
    const bool writing = status == lumetra::app::DocumentFileStatus::cannotWrite;
    showAlert (writing ? "Project Not Saved" : "Project Not Opened", lumetra::app::failureMessage (status, file, reason));
}

void GenericAppComponentLayers::reportNotice (const juce::String& title, const juce::String& message)
{
    showAlert (title, message);
}

void GenericAppComponentLayers::saveSettings()
{
    if (settings != nullptr)
        settings->saveIfNeeded();
}

void GenericAppComponentLayers::pictureSaved() { getProjectSession().markSaved(); }

//==============================================================================
// Quitting

bool GenericAppComponentLayers::quitRequested()
{
    // The plug-in's own quit question covers its case; a render-only run
    // has nothing to ask about.
    if (! isHost (1) && ! renderOnly && document.getPreview() != nullptr && getProjectSession().hasUnsavedChanges())
    {
        switch (lumetra::app::DocumentDialogs::get().askToSaveChanges())
        {
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::cancel: return false;
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::no: break;
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::yes:
                if (! getProjectSession().saveProject (false))
                    return false;
                break;
        }
    }
    return GenericAppComponent::quitRequested();
}

//==============================================================================
// Photos

void GenericAppComponentLayers::openImage (const juce::File& file, bool fitCanvas)
{
    if (asksBeforeOpeningPhoto() && ! getProjectSession().confirmBeforeOpening (file.getFullPathName()))
        return;
    openPhotoWithoutAsking (file, fitCanvas);
}

void GenericAppComponentLayers::openPhotoWithoutAsking (const juce::File& file, bool fitCanvas)
{
    dropAllLayerControls();
    GenericAppComponent::openImage (file, fitCanvas);
    showSelectedLayerControls();
}

//==============================================================================
// Undo

void GenericAppComponentLayers::layerChanged()
{
    if (document.getPreview() != nullptr && layerManager != nullptr)
        undoHistory.record (*layerManager, settings);
}

void GenericAppComponentLayers::resetUndo() { undoHistory.reset(); }

void GenericAppComponentLayers::undo() { restoreUndoSnapshot (undoHistory.undo()); }

void GenericAppComponentLayers::redo() { restoreUndoSnapshot (undoHistory.redo()); }

bool GenericAppComponentLayers::canUndo() const
{
    const auto& store = undoHistory.getStore();
    return document.getPreview() != nullptr && layerManager != nullptr && store.getPosition() > 0;
}

bool GenericAppComponentLayers::canRedo() const
{
    const auto& store = undoHistory.getStore();
    return document.getPreview() != nullptr && layerManager != nullptr && store.getPosition() < store.getTop();
}

void GenericAppComponentLayers::restoreUndoSnapshot (SxPropertySet snapshot)
{
    // An empty set: nothing to undo or redo.
    if (document.getPreview() == nullptr || layerManager == nullptr || snapshot.getAllProperties().size() == 0)
        return;

    rebuildStackFrom (snapshot, LayerSaveOptions::memory());
}

void GenericAppComponentLayers::rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options)
{
    setActiveTool (nullptr);
    dropAllLayerControls();
    layerManager->readFromPropertySet (set, this, options);
    layerRowsChanged();
    showSelectedLayerControls();
}

void GenericAppComponentLayers::setUpWindowTooltips()
{
    struct Replacement
    {
        const char* name;
        const char* tooltip;
    };
    static const Replacement replacements[] = {
        { "getPhotoButton", "Load a photo or project from your hard drive" },
        { "savePhotoButton", "Save your image or project to your hard drive" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "panTool", "Move your image within the app (spacebar)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };

    juce::Array<juce::SettableTooltipClient*> clients;
    for (auto* c : { (juce::Component*) ui.getPhotoButton, (juce::Component*) ui.savePhotoButton,
                     (juce::Component*) ui.cropButton, (juce::Component*) ui.zoomInButton,
                     (juce::Component*) ui.panTool.get(), (juce::Component*) ui.zoomOutButton,
                     (juce::Component*) ui.redoButton, (juce::Component*) ui.originalButton,
                     (juce::Component*) ui.infoButton, (juce::Component*) ui.productsButton,
                     (juce::Component*) ui.leftArrowButton })
    {
        if (c == nullptr)
            continue;
        for (auto& r : replacements)
            if (c->getName() == r.name)
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
                    client->setTooltip (r.tooltip);
    }
}
