// The layers edition of the main component: its start-up completion on a
// timer, the save pop-over's timers, and the share flow's hooks and items.
// Its projects, undo and pop-overs are in app/flows/LayersEditionFlow.cpp.

#include "app/GenericAppComponentLayers.h"

#include "app/share/ShareFlow.h"
#include "core/images/SxImageRgbaBytes.h"
#include "online/SxEmailSignupDialog.h"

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
