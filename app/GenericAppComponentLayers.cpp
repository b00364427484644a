// The layers edition of the main component: its start-up completion on a
// timer, the open and save pop-overs, projects and undo snapshots through the
// document session, the quit question, the flows' timers, the share flow's
// hooks and items, and the window tooltips it replaces once the parts are
// built.

#include "app/GenericAppComponentLayers.h"

#include "app/flows/LayerControlsFlow.h"

#include "app/ThreadedActivityWindow.h"
#include "app/documents/DocumentDialogs.h"
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectFile.h"
#include "app/preview/PreviewRequests.h"
#include "app/share/ShareFlow.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/TopBarPopovers.h"
#include "app/window/UserAlerts.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "online/SxEmailSignupDialog.h"
#include "widgets/SxCallOutBox.h"

// What the share flow asks of the component.
struct GenericAppComponentLayers::ShareHooks final : ShareFlowOwner
{
    explicit ShareHooks (GenericAppComponentLayers& c) : component (c) {}

    juce::String getPictureName() override { return component.getObjects().session().getPictureFile().getFileNameWithoutExtension(); }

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
    : topBarPopovers (std::make_unique<TopBarPopovers> (*this)),
      shareHooks (std::make_unique<ShareHooks> (*this)),
      shareFlow (std::make_unique<ShareFlow> (*shareHooks, *this))
{
    owned.undo = &session.getUndoHistory().getStore();
    owned.share = shareFlow.get();
    // The share button opens the share flow's call-out.
    getObjects().window().provided.shareMenu = [this] (juce::Component* button)
    {
        if (hasShareMenu() && button != nullptr)
            shareFlow->showCallOut (*button);
    };

    // A preset load waits on the flows' timers; a render request drops it.
    previewRequests->setPresetLoadCancel ([&timers = flowTimers]
                                          {
                                              if (timers != nullptr)
                                                  timers->stopTimer (timerLoadPreset);
                                          });
}

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    // A list still open closes while the window's parts are whole.
    topBarPopovers.reset();
    flowTimers.reset();
}

//==============================================================================
// Share panel and send-to: the share flow's

void GenericAppComponentLayers::shareDialogClosed() { shareFlow->panelClosed(); }

juce::File GenericAppComponentLayers::getMakerProgramFolder() const
{
    return SxProShareSendToAppController::getDefaultProgramFolder();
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
    // share panel and send-to (the share flow, app/share/)
    shareFlow->createControllers (getMakerProgramFolder());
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

FlowTimers& GenericAppComponentLayers::getFlowTimers()
{
    if (flowTimers == nullptr)
        flowTimers = std::make_unique<FlowTimers> ([this] (int id) { timerCallback (id); });
    return *flowTimers;
}

namespace
{
// The top bar's tooltips (the window's).
void setUpWindowTooltips (MainWindowParts& ui)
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
} // namespace

void GenericAppComponentLayers::setUpTooltips()
{
    showNewProjectWizard();
    setUpWindowTooltips (ui);
}

//==============================================================================
// Pop-overs

bool GenericAppComponentLayers::offersProjectChoices() const
{
    return hasProjectCommands() && hostKind == hostStandalone;
}

void GenericAppComponentLayers::controlChanged (juce::Component* component)
{
    if (component != nullptr && offersProjectChoices())
    {
        const auto name = component->getName();
        if (name == "getPhotoButton")
        {
            topBarPopovers->showOpenChoices (*component, false);
            return;
        }
        // The share call-out takes the button's place where a product has it.
        if (name == "savePhotoButton" && ! hasShareMenu())
        {
            topBarPopovers->showSaveChoices (*component);
            return;
        }
    }
    GenericAppComponent::controlChanged (component);
}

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
        getFlowTimers().startTimer (index == 0 ? timerSaveOrApply : timerSaveProjectFromPopover, 100);
    }
}

//==============================================================================
// Projects

bool GenericAppComponentLayers::openChooser() { return session.getProjects().openChooser(); }

bool GenericAppComponentLayers::saveProject (bool openPendingAfterwards)
{
    return session.getProjects().saveProject (openPendingAfterwards);
}

//==============================================================================
// Quitting

bool GenericAppComponentLayers::quitRequested()
{
    // The plug-in's own quit question covers its case; a render-only run
    // has nothing to ask about.
    if (! isHost (1) && ! renderOnly && document.getPreview() != nullptr && session.getProjects().hasUnsavedChanges())
    {
        switch (lumetra::app::DocumentDialogs::get().askToSaveChanges())
        {
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::cancel: return false;
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::no: break;
            case lumetra::app::DocumentDialogs::SaveChangesAnswer::yes:
                if (! session.getProjects().saveProject (false))
                    return false;
                break;
        }
    }
    return GenericAppComponent::quitRequested();
}

//==============================================================================
// Undo

void GenericAppComponentLayers::layerChanged() { session.recordUndo(); }

namespace
{
// The previous or next snapshot becomes the stack; an empty set (nothing to
// undo or redo), no preview or no stack yet changes nothing.
void restoreUndoSnapshot (lumetra::app::DocumentSession& session, const LayerManager* stack, SxPropertySet snapshot)
{
    if (session.getDocument().getPreview() == nullptr || stack == nullptr || snapshot.getAllProperties().size() == 0)
        return;
    session.rebuildStackFrom (snapshot, LayerSaveOptions::memory());
}

// The stored state undo (-1) or redo (+1) would go to, or null.
const SxPropertySet* undoStateAt (const SxUndo& store, int step)
{
    const auto states = store.getSnapshots();
    const int index = store.getPosition() + step;
    if (store.getPosition() < 0 || index < 0 || index > store.getTop() || index >= (int) states.size())
        return nullptr;
    return states[(size_t) index];
}

// Whether the state the step goes to fits in the memory the document may
// have, its layers priced as they read back (a state the document held
// asks what it asked then); when not, the user is told, and the document and
// the undo store stay as they are.
bool undoStateFits (lumetra::app::DocumentSession& session, int step)
{
    auto& history = session.getUndoHistory();
    const auto* state = undoStateAt (history.getStore(), step);
    if (state == nullptr)
        return true;
    const auto& document = session.getDocument();
    const auto layers = lumetra::app::storedLayersMemory (
        *state, 1, lumetra::app::storedLayersPlace (document, LayerSaveOptions::memory(), &history.getImageCache()));
    const auto problem = lumetra::app::documentChangeMemoryProblem (document, layers);
    if (problem.isEmpty())
        return true;
    lumetra::app::showUserAlert (step < 0 ? "Not Undone" : "Not Redone",
                                 juce::String (step < 0 ? "The step was not undone: " : "The step was not redone: ") + problem + ".");
    return false;
}
} // namespace

void GenericAppComponentLayers::placementChanged()
{
    auto& history = session.getUndoHistory();
    const auto* before = undoStateAt (history.getStore(), 0);
    if (before == nullptr)
    {
        layerChanged();
        return;
    }
    const auto& document = session.getDocument();
    const auto layers = lumetra::app::storedLayersMemory (
        *before, 1, lumetra::app::storedLayersPlace (document, LayerSaveOptions::memory(), &history.getImageCache()));
    const auto problem = lumetra::app::documentGrowthMemoryProblem (document, layers);
    if (problem.isEmpty())
    {
        layerChanged();
        return;
    }
    // Put back once the tool has finished with the gesture's items (the
    // stack is made again from the state, the tool put away meanwhile).
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    juce::MessageManager::callAsync ([self, state = *before]
    {
        if (self != nullptr)
        {
            restoreUndoSnapshot (self->session, self->layerManager, state);
            self->requestRender();
        }
    });
    lumetra::app::showUserAlert ("Layer Not Enlarged", "The layer was not enlarged: " + problem + ".");
}

void GenericAppComponentLayers::undo()
{
    if (! undoStateFits (session, -1))
        return;
    const LayerControlsFlow::KeepPlace keep (getObjects().controls);
    restoreUndoSnapshot (session, layerManager, session.getUndoHistory().undo());
}

void GenericAppComponentLayers::redo()
{
    if (! undoStateFits (session, 1))
        return;
    const LayerControlsFlow::KeepPlace keep (getObjects().controls);
    restoreUndoSnapshot (session, layerManager, session.getUndoHistory().redo());
}

bool GenericAppComponentLayers::canUndo() const { return layerManager != nullptr && session.canUndo(); }

bool GenericAppComponentLayers::canRedo() const { return layerManager != nullptr && session.canRedo(); }

