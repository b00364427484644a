#pragma once

// The text-entry dialog that asks for a name (of a preset to save). It slides
// down from behind the main component's top edge, holds the rest of the
// interface in a modal overlay, and hands the name back through a posted
// message once it has slid away again.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

class SxAppHost;
class SxRoundRectangleButton;

// A dialog that slides down from behind the main component's top edge and
// slides away again when one of its buttons is clicked. Once it is out of
// sight, the Ok button ("savePresetDoneButton") hands on what was entered
// through confirmed(); any other button has the dialog deleted.
class SxSlidingEntryDialog : public SxDialogPanelComponent,
                             public juce::Button::Listener,
                             public juce::ChangeListener
{
public:
    ~SxSlidingEntryDialog() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    EaseComponentAnimator& getAnimator() { return animator; }

protected:
    // Slides the dialog in, holding the rest of the interface in the overlay.
    void slideIn (SxAppHost& host);
    // True, and the dialog closing from now on, when a click may close it
    // (not while it slides or once it is closing).
    bool startClosing();
    // Slides the dialog out for the clicked button, giving the keyboard focus
    // up if asked, and lets the controls go.
    void slideOut (juce::Button* button, bool releaseFocus);
    // The Ok button was clicked and the dialog has slid away: hand on what
    // was entered and see to the dialog's deletion.
    virtual void confirmed() = 0;

    EaseComponentAnimator animator;

private:
    juce::Button* clickedButton = nullptr;
    bool closing = false;
};

class SxNamingDialog : public SxSlidingEntryDialog
{
public:
    // The dialog adds itself to the main component and shows itself; the
    // creator keeps no duty towards it. Without a main component it stays
    // unparented and inert.
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);
    ~SxNamingDialog() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    SxNamingDialogCallback* getCallback() const { return callback; }

    // Null once the children are gone.
    juce::TextEditor* getNameBox() const { return nameBox; }
    juce::Label* getPromptLabel() const { return promptLabel; }
    juce::Button* getOkButton() const { return okButton; }
    juce::Button* getCancelButton() const { return cancelButton; }

    // The characters a name may hold, and its length.
    static const char* const allowedCharacters;
    static constexpr int maximumLength = 20;

private:
    void confirmed() override;

    SxNamingDialogCallback* callback;
    juce::Label* promptLabel = nullptr;
    juce::TextEditor* nameBox = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
};

// Hands the typed name to the dialog's callback on the message thread, then
// deletes the dialog.
class SxNameDialogPassMessage : public juce::CallbackMessage
{
public:
    SxNameDialogPassMessage (SxNamingDialog* dialog, const juce::String& name);

    void messageCallback() override;

private:
    juce::Component::SafePointer<SxNamingDialog> dialog;
    juce::String name;
};
