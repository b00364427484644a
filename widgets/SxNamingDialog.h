#pragma once

// The text-entry dialog that asks for a name (of a preset to save). It slides
// down from behind the main component's top edge, holds the rest of the
// interface in a modal overlay, and hands the name back through a posted
// message once it has slid away again.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

class SxRoundRectangleButton;

class SxNamingDialog : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ChangeListener
{
public:
    // The dialog adds itself to the main component and shows itself; the
    // creator keeps no duty towards it. Without a main component it stays
    // unparented and inert.
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);
    ~SxNamingDialog() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    SxNamingDialogCallback* getCallback() const { return callback; }
    EaseComponentAnimator& getAnimator() { return animator; }

    // Null once the children are gone.
    juce::TextEditor* getNameBox() const { return nameBox; }
    juce::Label* getPromptLabel() const { return promptLabel; }
    juce::Button* getOkButton() const { return okButton; }
    juce::Button* getCancelButton() const { return cancelButton; }

    // The characters a name may hold, and its length.
    static const char* const allowedCharacters;
    static constexpr int maximumLength = 20;

private:
    SxNamingDialogCallback* callback;
    EaseComponentAnimator animator;
    juce::Label* promptLabel = nullptr;
    juce::TextEditor* nameBox = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* closingButton = nullptr;
    bool closing = false;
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
