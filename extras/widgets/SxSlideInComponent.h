#pragma once

// A framed side panel that slides in from the right over the main
// component's effect control panel with a title, the caller's content and a
// close button; the rest of the window waits behind a modal overlay while it
// is open. Closed, it slides out again and deletes itself a second later.
// The steps run on numbered timers of the toolkit's clock:
// 50 slide in (100 ms after show), 51 re-anchor (350 ms later),
// 200 delete (1000 ms after the close).

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

class SxPanelComponent;
class SxThreeImageButton;

class SxSlideInComponent : public SxComponent,
                           public juce::Button::Listener,
                           public SxClockMultiTimer
{
public:
    enum TimerIds
    {
        slideInTimer = 50,
        reanchorTimer = 51,
        deleteTimer = 200
    };

    // callback: told when the panel closes (borrowed, may be null).
    SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* callback);
    ~SxSlideInComponent() override;

    // Builds the panel with the title, the content (owned from now on; may be
    // null) and a close button with the caption, and starts sliding it in.
    virtual void show (const juce::String& title, juce::Component* content, const juce::String& closeCaption);
    // Tells slideInClosed, slides the panel out and deletes it a second later.
    virtual void close();
    // Tells slideInCloseRequested, then closes without slideInClosed.
    void closeRequested() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    EaseComponentAnimator& getAnimator() { return animator; }
    SxPanelComponent* getPanel() const { return panel; }
    SxComponent* getInsideComponent() const { return insideComponent; }
    SxThreeImageButton* getCloseButton() const { return closeButton; }
    bool isClosing() const { return closing; }

    SxSlideInComponentCallback* callback;

private:
    void slideOut();

    EaseComponentAnimator animator;
    SxPanelComponent* panel = nullptr;
    SxComponent* insideComponent = nullptr;
    SxThreeImageButton* closeButton = nullptr;
    bool closing = false;
};

// The same panel, except that while it is the overlay, mouse events still
// reach the main component's canvas.
class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    using SxSlideInComponent::SxSlideInComponent;

protected:
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
};
