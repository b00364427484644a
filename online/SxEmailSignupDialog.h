#pragma once

// The newsletter sign-up dialog: slides down from the top edge of the main
// window; Ok (or Return) sends the address, Cancel (or Escape) closes it.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxNamingDialog.h"
#include "widgets/SxPanelComponent.h"

#include <functional>

class SxEmailSignupDialog : public SxSlidingEntryDialog
{
public:
    // Builds, shows and slides in the dialog over the main component.
    SxEmailSignupDialog();
    ~SxEmailSignupDialog() override;

    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::TextEditor* getEmailField() const { return emailField; }
    juce::Button* getOkButton() const { return okButton; }
    juce::Button* getCancelButton() const { return cancelButton; }

    // How the entered address is sent; by default submitNewsletterEmail.
    static void setSubmitter (std::function<void (const juce::String&)> submitter);

private:
    void confirmed() override;

    juce::TextEditor* labelField = nullptr;
    juce::TextEditor* emailField = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
};

// Carries the entered address to the message thread, where it is sent and
// the dialog is deleted.
class SxEmailDialogPassMessage : public juce::CallbackMessage
{
public:
    SxEmailDialogPassMessage (SxEmailSignupDialog* dialog, const juce::String& text);
    void messageCallback() override;

private:
    juce::Component::SafePointer<SxEmailSignupDialog> dialog;
    juce::String text;
};
