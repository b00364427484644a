/*
 * Shows a call-out of share entries beside a button and keeps the panel, the call-out pointer and
 * the send-to controller behind it. createControllers comes first when found programs are to be
 * listed, because showCallOut asks the controller for them only while it fills an unbuilt panel.
 * The call-out pointer is the shared state: non-null means a box is up, and it is cleared before a
 * box is dismissed or its closing is reported. A close by the user arrives through the listener,
 * while one from this side goes through closeCallOut.
 */
#include "app/share/ShareFlow.h"

#include "app/ThreadedActivityWindow.h"
#include "app/window/WebPages.h"
#include "online/SxSystemNames.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxWidgetImages.h"

namespace
{
const char* const supportAddress = "support@quorlan.com";

constexpr int sharePanelWidth = 280;
constexpr int sharePanelHeight = 1640;
// The call-out is as tall as its content up to this limit: content of 300 gives 300, content of
// 620 gives 450.
constexpr int shareCallOutMaxHeight = 450;
} // namespace

// The call-out was dismissed (a click outside, Escape): it frees itself.
class ShareFlow::DismissListener : public SxControlChangedCallback
{
public:
    explicit DismissListener (ShareFlow& f) : flow (f) {}

    void controlChanged (juce::Component* box) override
    {
        // A box that is no longer the current one is ignored, so a late report cannot clear the
        // pointer to a newer box.
        if (box != nullptr && box == flow.callOut)
        {
            // Cleared before the callback, so a panelClosed call made from it detaches the panel
            // and does not dismiss the box again.
            flow.callOut = nullptr;
            flow.panelCallback.shareDialogClosed();
        }
    }

private:
    ShareFlow& flow;
};

ShareFlow::ShareFlow (ShareFlowOwner& flowOwner, SxProShareDialogCallback& callback)
    : owner (flowOwner), panelCallback (callback), dismissListener (std::make_unique<DismissListener> (*this))
{
}

ShareFlow::~ShareFlow()
{
    if (auto* box = std::exchange (callOut, nullptr))
    {
        // The listener is destroyed with this flow, so the box must not keep a pointer to it.
        box->closeListener = nullptr;
        // A dismissed box frees itself; deleting it here as well would free it twice.
        if (! box->isDismissed())
        {
            owner.hideModalOverlay (*box);
            delete box;
        }
    }

    if (shareController != nullptr)
        if (auto* parent = shareController->getParentComponent())
            parent->removeChildComponent (shareController.get());

    // The scan is stopped and joined before the owner it reports to goes.
    sendToAppController.reset();
    shareController.reset();
}

juce::String ShareFlow::socialPageUrl() { return lumetra::app::getMakerWebHost() + "/follow.html"; }
juce::String ShareFlow::newsletterPageUrl() { return lumetra::app::getMakerWebHost() + "/newsletter.html"; }

juce::String ShareFlow::supportMailUrl (const juce::String& productName)
{
    const auto subject = "Request For Service : " + productName + "  Platform : " + SxSystemNames::getOperatingSystemName()
                         + " " + SxProShareSendToAppController::getPlatformDetail();
    // Only the subject is escaped: an & in a product name becomes %26 and cannot end the subject
    // field early.
    return juce::String ("mailto:") + supportAddress + "?subject=" + juce::URL::addEscapeChars (subject, true) + "&Body= ";
}

void ShareFlow::createControllers (const juce::File& programFolder)
{
    // Later calls keep the first controller, and with it the first program folder.
    if (sendToAppController == nullptr)
    {
        sendToAppController = std::make_unique<SxProShareSendToAppController> (&owner, programFolder);

        // The picture is written behind the modal "Saving..." window.
        sendToAppController->setSaveJobRunner ([] (const std::function<void()>& job)
        {
            SaveFileActivityWindow window;
            window.writePicture = job;
            window.runThread (juce::Thread::Priority::normal);
        });
    }

    getPanel();
}

SxProShareController* ShareFlow::getPanel()
{
    if (shareController == nullptr)
    {
        shareController = std::make_unique<SxProShareController> (&panelCallback);
        shareController->setBounds (0, 0, sharePanelWidth, sharePanelHeight);
    }
    return shareController.get();
}

void ShareFlow::showCallOut (juce::Component& button)
{
    if (callOut != nullptr)
        return;

    auto* panel = getPanel();

    if (! panel->isBuilt())
    {
        // An earlier showing may have cut the panel to 450 or less, so it gets its full height
        // back before it is filled.
        panel->setSize (sharePanelWidth, sharePanelHeight);
        panel->prepareContent (&button);
        panel->addSectionHeader ("Save");
        panel->addShareButton ("Save", SxWidgetImages::get ("share_save"), 0);
        // Item 1 stays reserved when this entry is left out; the numbers after it do not shift.
        if (owner.offersSaveProject())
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
                    // The item number carries the list index: the third program found gets 102,
                    // which sendToProgram passes on unchanged.
                    panel->addShareButton (programs[i].getFileNameWithoutExtension(), icon, 100 + i);
                }
            }
        }
    }

    const int contentHeight = panel->getContent() != nullptr ? panel->getContent()->getHeight() : 0;
    panel->setSize (sharePanelWidth, juce::jmin (shareCallOutMaxHeight, contentHeight));

    auto& window = owner.getCallOutWindow();
    // The box is placed in the window's coordinates, so the button's bounds are converted from its
    // own.
    const auto target = window.getLocalArea (&button, button.getLocalBounds());
    callOut = new SxCallOutBox (*panel, target, &window, false);
    callOut->closeListener = dismissListener.get();
    owner.showModalOverlay (*callOut);
    if (panel->isShowing())
        panel->grabKeyboardFocus();
}

void ShareFlow::closeCallOut()
{
    // The pointer is emptied before dismissing, so a nested call returns at once.
    auto* box = std::exchange (callOut, nullptr);
    if (box == nullptr)
        return;

    // Closed on our side: no second report; it frees itself.
    box->closeListener = nullptr;
    box->dismiss();
}

void ShareFlow::panelClosed()
{
    if (shareController == nullptr)
        return;

    shareController->clearEntries();

    // No call-out means the box was already let go, so the panel only has to leave its parent.
    if (callOut == nullptr)
    {
        if (auto* parent = shareController->getParentComponent())
            parent->removeChildComponent (shareController.get());
    }
    else
    {
        closeCallOut();
    }
}

void ShareFlow::sendToProgram (int item)
{
    // Fixed entries such as 8 or 10 fall outside this range and are ignored here.
    if (item >= 100 && item <= 199 && sendToAppController != nullptr)
        sendToAppController->sendToApp (item);
}
