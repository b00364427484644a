// The layers edition's share panel and the sending of the picture to the
// maker's other programs: both controllers are made when start-up completes
// (the program scan starts then); the share call-out is filled when it opens
// (only where the product has a share menu) and emptied when it closes; a
// chosen item runs its action; a send writes the full-resolution picture
// behind the "Saving..." activity window and starts the chosen program.

#include "app/GenericAppComponent.h"

#include "app/ThreadedActivityWindow.h"
#include "app/window/WebPages.h"
#include "core/images/SxImageRgbaBytes.h"
#include "online/SxEmailSignupDialog.h"
#include "online/SxSystemNames.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// The maker's addresses that the share items open.
juce::String getSocialPageUrl() { return lumetra::app::getMakerWebHost() + "/follow.html"; }
juce::String getNewsletterPageUrl() { return lumetra::app::getMakerWebHost() + "/newsletter.html"; }
const char* const supportAddress = "support@quorlan.com";

constexpr int sharePanelWidth = 280;
constexpr int sharePanelHeight = 1640;
constexpr int shareCallOutMaxHeight = 450;
} // namespace

// What the send-to controller needs of this component, and the listener of
// the share call-out's dismissal.
class GenericAppComponentLayers::SendToAppHost : public SxSendToAppHost,
                                                 public SxControlChangedCallback
{
public:
    explicit SendToAppHost (GenericAppComponentLayers& c) : owner (c) {}

    juce::String getPictureName() override { return owner.getCurrentImageFile().getFileNameWithoutExtension(); }

    juce::Image renderFullResolution() override
    {
        auto render = SxRef<SxImageRgbaBytes>::adopt (owner.renderFullResolution());
        owner.fullResolutionResult = nullptr;

        juce::Image picture;
        if (render != nullptr)
            render->toJuceImage (picture);
        return picture;
    }

    void showActivityIndicator (const juce::String& text) override { owner.showActivityIndicator (text, true, true); }
    void hideActivityIndicator() override { owner.hideActivityIndicator(); }

    // The call-out was dismissed (a click outside, Escape): it frees itself.
    void controlChanged (juce::Component* box) override
    {
        if (box != nullptr && box == owner.shareCallOut)
        {
            owner.shareCallOut = nullptr;
            owner.shareDialogClosed();
        }
    }

private:
    GenericAppComponentLayers& owner;
};

GenericAppComponentLayers::ShareRelease::~ShareRelease() { owner.releaseShareControllers(); }

void GenericAppComponentLayers::releaseShareControllers()
{
    if (auto* box = std::exchange (shareCallOut, nullptr))
    {
        box->closeListener = nullptr;
        if (! box->isDismissed())
        {
            hideOverlay (box);
            delete box;
        }
    }

    if (shareController != nullptr)
        if (auto* parent = shareController->getParentComponent())
            parent->removeChildComponent (shareController.get());

    // The scan is stopped and joined before the host it reports to goes.
    sendToAppController.reset();
    sendToAppHost.reset();
    shareController.reset();
}

juce::File GenericAppComponentLayers::getMakerProgramFolder() const
{
    return SxProShareSendToAppController::getDefaultProgramFolder();
}

void GenericAppComponentLayers::createShareControllers()
{
    if (sendToAppController == nullptr)
    {
        sendToAppHost = std::make_unique<SendToAppHost> (*this);
        sendToAppController = std::make_unique<SxProShareSendToAppController> (sendToAppHost.get(),
                                                                               getMakerProgramFolder());

        // The picture is written behind the modal "Saving..." window.
        sendToAppController->setSaveJobRunner ([] (const std::function<void()>& job)
        {
            SaveFileActivityWindow window;
            window.writePicture = job;
            window.runThread (juce::Thread::Priority::normal);
        });
    }

    showShareDialog();
}

SxProShareController* GenericAppComponentLayers::showShareDialog()
{
    if (shareController == nullptr)
    {
        shareController = std::make_unique<SxProShareController> (this);
        shareController->setBounds (0, 0, sharePanelWidth, sharePanelHeight);
    }
    return shareController.get();
}

void GenericAppComponentLayers::showShareMenu (juce::Component* button)
{
    if (! hasShareMenu() || button == nullptr || shareCallOut != nullptr)
        return;

    auto* panel = showShareDialog();

    if (! panel->isBuilt())
    {
        panel->setSize (sharePanelWidth, sharePanelHeight);
        panel->prepareContent (button);
        panel->addSectionHeader ("Save");
        panel->addShareButton ("Save", SxWidgetImages::get ("share_save"), 0);
        if (hasProjectCommands())
            panel->addShareButton ("Save Project", SxWidgetImages::get ("share_save"), 1);
        panel->addShareButton ("Save Preset", SxWidgetImages::get ("share_preset"), 2);

        panel->addSectionHeader ("Social");
        panel->addShareButton ("Follow Us", SxWidgetImages::get ("share_fb"), 8);
        panel->addShareButton ("Newsletter Signup", SxWidgetImages::get ("share_newsletter"), 9);
        panel->addShareButton ("Email Support", SxWidgetImages::get ("share_mail"), 10);

        // The scan has ended by now (the lists wait for it).
        if (sendToAppController != nullptr)
        {
            const auto programs = sendToAppController->getFoundApps();
            if (! programs.isEmpty())
            {
                panel->addSectionHeader ("Send To...");
                for (int i = 0; i < programs.size(); ++i)
                {
                    auto icon = sendToAppController->getAppIcon (programs[i].getFullPathName());
                    if (! icon.isValid())
                        icon = SxWidgetImages::get ("share_unknown_app_icon");
                    panel->addShareButton (programs[i].getFileNameWithoutExtension(), icon, 100 + i);
                }
            }
        }
    }

    const int contentHeight = panel->getContent() != nullptr ? panel->getContent()->getHeight() : 0;
    panel->setSize (sharePanelWidth, juce::jmin (shareCallOutMaxHeight, contentHeight));

    auto& window = getMainWindow();
    const auto target = window.getLocalArea (button, button->getLocalBounds());
    shareCallOut = new SxCallOutBox (*panel, target, &window, false);
    shareCallOut->closeListener = static_cast<SendToAppHost*> (sendToAppHost.get());
    showOverlay (shareCallOut, false);
    if (panel->isShowing())
        panel->grabKeyboardFocus();
}

void GenericAppComponentLayers::closeShareCallOut()
{
    auto* box = std::exchange (shareCallOut, nullptr);
    if (box == nullptr)
        return;

    // Closed on our side: no second report; it frees itself.
    box->closeListener = nullptr;
    box->dismiss();
}

void GenericAppComponentLayers::shareDialogClosed()
{
    if (shareController == nullptr)
        return;

    shareController->clearEntries();

    if (shareCallOut == nullptr)
    {
        if (auto* parent = shareController->getParentComponent())
            parent->removeChildComponent (shareController.get());
    }
    else
    {
        closeShareCallOut();
    }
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
        case 8: openAdvertisementUrl (getSocialPageUrl()); return;
        case 9: openAdvertisementUrl (getNewsletterPageUrl()); return;
        case 10:
        {
            const auto subject = "Request For Service : " + getProductName() + "  Platform : "
                                 + SxSystemNames::getOperatingSystemName() + " "
                                 + SxProShareSendToAppController::getPlatformDetail();
            openAdvertisementUrl (juce::String ("mailto:") + supportAddress + "?subject="
                                  + juce::URL::addEscapeChars (subject, true) + "&Body= ");
            return;
        }
        case 11: new SxEmailSignupDialog(); return; // shows itself and deletes itself when closed
        default: break;
    }

    if (item >= 100 && item <= 199 && sendToAppController != nullptr)
        sendToAppController->sendToApp (item);
}
