#pragma once

// The share panel and the sending of the picture to the maker's other
// programs: both controllers are made once (the program scan starts then);
// the share call-out is filled when it first opens and emptied when it
// closes; a chosen program gets the full-resolution picture, written behind
// the "Saving..." activity window.
//
// The flow knows its owner only through ShareFlowOwner (the picture, the
// activity indicator, the window's modal layer) and the panel's callback
// (the items chosen, the panel closed).

#include "online/SxProShareController.h"
#include "online/SxProShareSendToAppController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SxCallOutBox;

class ShareFlowOwner : public SxSendToAppHost
{
public:
    // The window the call-out points from; a button of it anchors it.
    virtual juce::Component& getCallOutWindow() = 0;
    // The window's modal layer: the call-out is shown and hidden through it.
    virtual void showModalOverlay (juce::Component& overlay) = 0;
    virtual void hideModalOverlay (juce::Component& overlay) = 0;
    // Whether the "Save Project" row is offered.
    virtual bool offersSaveProject() = 0;
};

class ShareFlow
{
public:
    // The panel reports to `panelCallback`; its dismissal through a click
    // outside or Escape reports there as shareDialogClosed too.
    ShareFlow (ShareFlowOwner& owner, SxProShareDialogCallback& panelCallback);
    // Closes the call-out and joins the program scan before the owner goes.
    ~ShareFlow();

    // The send-to controller (its scan of `programFolder` starts now) with
    // the picture written behind the "Saving..." window, then the panel.
    void createControllers (const juce::File& programFolder);
    // The panel, made on first use at 280 x 1640.
    SxProShareController* getPanel();

    // Fills the panel the first time and opens it in a call-out at the
    // button; nothing when it is open already or without a button.
    void showCallOut (juce::Component& button);
    // Empties the panel and closes the call-out (or takes the panel off
    // whatever holds it).
    void panelClosed();
    // A chosen program (item 100 + its index) gets the picture.
    void sendToProgram (int item);

    SxProShareController* getShareController() const { return shareController.get(); }
    SxProShareSendToAppController* getSendToAppController() const { return sendToAppController.get(); }
    SxCallOutBox* getCallOut() const { return callOut; }

    // The pages and the mail the panel's items open.
    static juce::String socialPageUrl();
    static juce::String newsletterPageUrl();
    static juce::String supportMailUrl (const juce::String& productName);

private:
    class DismissListener;
    void closeCallOut();

    ShareFlowOwner& owner;
    SxProShareDialogCallback& panelCallback;
    std::unique_ptr<DismissListener> dismissListener;
    std::unique_ptr<SxProShareController> shareController;
    SxCallOutBox* callOut = nullptr;
    std::unique_ptr<SxProShareSendToAppController> sendToAppController;

    JUCE_DECLARE_NON_COPYABLE (ShareFlow)
};
