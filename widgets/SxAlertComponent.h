#pragma once

// The program's own alerts: framed 600 x 200 panels that slide down from
// behind the main component's top edge, hold the rest of the interface in a
// modal overlay, slide back up when a button is pressed and report the
// outcome to their owner; and a short notice that fades in over a parent,
// holds and fades out.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

class SxImageButton;
class SxImageComponent;
class SxDialogPanelComponent;

// Draws a message as fitted text of at most 8 lines.
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent();

    juce::String text;

    void paint (juce::Graphics& g) override;
};

// The part both alerts share: the frame, the picture, the slide in and out.
class SxSlidingAlertBase : public SxComponent,
                           public juce::Button::Listener,
                           public SxClockMultiTimer,
                           public SxControlChangedCallback
{
public:
    SxSlidingAlertBase (const juce::String& name, SxControlChangedCallback* owner);
    ~SxSlidingAlertBase() override;

    SxControlChangedCallback* owner;

    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator& getAnimator() { return animator; }
    SxDialogPanelComponent* getFrame() const { return frame; }
    SxImageComponent* getPicture() const { return picture; }
    bool isClosing() const { return closing; }

protected:
    // Ends the construction: slides the alert in and shows the overlay.
    void slideIn();
    // True when a click may close the alert now (not while it slides), and
    // then starts the slide out.
    bool startClosing();
    // Re-applies the resting bounds so that the alert follows the main
    // component's width.
    void restInPlace();
    // Deletes the children (and the buttons' labels), then the alert.
    void deleteAlert();
    // After the slide out has begun: the owner hears of the alert (timer 2)
    // when it is out of sight, and the alert goes (timer 3) after that.
    void closeAfterSlide();
    // Runs the timers both alerts use: 1 rests the alert in place, 2 tells
    // the owner about the alert, 3 deletes it (nothing may touch the alert
    // after that). False for any other timer.
    bool runSharedTimer (int timerID);

    SxImageButton* makeButton (const juce::String& name, const juce::String& normalPicture,
                               const juce::String& labelName, const juce::String& labelText);

    juce::Array<SxImageButton*> buttons;

private:
    EaseComponentAnimator animator;
    SxDialogPanelComponent* frame = nullptr;
    SxImageComponent* picture = nullptr;
    bool closing = false;
};

class SxAlertComponent : public SxSlidingAlertBase
{
public:
    // Adds itself to the main component and shows itself; nobody keeps a
    // duty towards it.
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* owner);

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    juce::Label* getTitleLabel() const { return titleLabel; }
    SxAlertPaintComponent* getMessage() const { return message; }
    SxImageButton* getDoneButton() const { return doneButton; }

private:
    juce::Label* titleLabel = nullptr;
    SxAlertPaintComponent* message = nullptr;
    SxImageButton* doneButton = nullptr;
};

class SxPluginAlertComponent : public SxSlidingAlertBase
{
public:
    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* owner);

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    SxImageButton* applyButton = nullptr;
    SxImageButton* quitButton = nullptr;
    SxImageButton* cancelButton = nullptr;

    juce::Label* getTitleLabel() const { return titleLabel; }
    juce::Label* getMessageLabel() const { return messageLabel; }

private:
    juce::Label* titleLabel = nullptr;
    juce::Label* messageLabel = nullptr;
};

class SxAlertFadeMessage : public SxComponent,
                           public SxClockMultiTimer,
                           public SxControlChangedCallback
{
public:
    // Adds itself over parent (the main component when null), fades in over
    // fadeMs, holds 1500 ms, fades out over fadeMs and deletes itself. A
    // press on it deletes it at once.
    SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeMs, juce::Component* parent);
    ~SxAlertFadeMessage() override;

    void timerCallback (int timerID) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void controlChanged (juce::Component*) override {}

    EaseComponentAnimator& getAnimator() { return animator; }
    SxImageComponent* getPicture() const { return picture; }
    juce::Label* getLabel() const { return label; }

private:
    void deleteNotice();

    int fadeDuration;
    EaseComponentAnimator animator;
    SxImageComponent* picture = nullptr;
    juce::Label* label = nullptr;
};
