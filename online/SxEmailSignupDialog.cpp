/*
 * Shows a small dialog that asks for an email address and hands the entry to a replaceable submit
 * function. It is built just above the top edge of its parent and slides in; a click or key press
 * starts a single slide out. Once confirmed, it reads the address, drops its children and posts a
 * message, and that message submits the text and deletes the dialog.
 */
#include "online/SxEmailSignupDialog.h"

#include "online/SxNewsletter.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"

#include <mutex>

namespace
{
std::mutex submitterLock;
std::function<void (const juce::String&)> installedSubmitter;

void submit (const juce::String& address)
{
    std::function<void (const juce::String&)> submitter;
    {
        // The function is copied under the lock and called after the lock is released, so a slow
        // submitter blocks nobody and one that calls setSubmitter() does not deadlock.
        const std::lock_guard<std::mutex> guard (submitterLock);
        submitter = installedSubmitter;
    }

    if (submitter)
        submitter (address);
    else
        submitNewsletterEmail (address);
}
} // namespace

void SxEmailSignupDialog::setSubmitter (std::function<void (const juce::String&)> submitter)
{
    const std::lock_guard<std::mutex> guard (submitterLock);
    installedSubmitter = std::move (submitter);
}

SxEmailSignupDialog::SxEmailSignupDialog()
{
    setName ("EmailSignup");
    auto* host = SxAppHost::getInstance();

    if (host != nullptr)
        host->getHostComponent().addAndMakeVisible (this);

    // At 200 high and starting at -201, the dialog ends at -1, just out of sight above the parent.
    setBounds ("(parent.width / 2) - (width / 2), -201, left+300, top+200");
    // The layout below divides getWidth(), so a size is forced when the expression gave none, as
    // may happen without a parent.
    if (getWidth() == 0)
        setSize (300, 200);

    setTitle ({});
    buildFrame();

    labelField = new juce::TextEditor ("savePresetLabel");
    labelField->setMultiLine (true, true);
    labelField->setReadOnly (true);
    labelField->setCaretVisible (false);
    labelField->setScrollbarsShown (false);
    labelField->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    labelField->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    labelField->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    labelField->setFont (juce::Font (14.0f));
    labelField->setText ("Fill in email address to sign up for Quorlan Newsletters and new product announcements. "
                         "(You can opt-out at any time)");
    addAndMakeVisible (labelField);
    sxSetBounds (*labelField, "20, 35, left+245, top+55");

    emailField = new juce::TextEditor ("presetNameBox");
    emailField->setMultiLine (false);
    // Lets Return and Escape travel on from the text field to keyPressed() of the dialog.
    emailField->setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (emailField);
    sxSetBounds (*emailField, "parent.width / 2 - (width / 2), 100, left+150, top+25");

    okButton = new SxRoundRectangleButton ("savePresetDoneButton", "Ok", {}, 3.0f, SxPixel (255, 61, 176, 192),
                                           SxPixel (255, 81, 196, 212), SxPixel (255, 79, 195, 212),
                                           SxPixel (255, 79, 195, 212));
    addAndMakeVisible (okButton);
    okButton->setBounds (getWidth() / 2 + 5, emailField->getBottom() + 12, 71, 22);

    cancelButton = new SxRoundRectangleButton ("cancelPresetDoneButton", "Cancel", {}, 3.0f,
                                               SxPixel (255, 59, 59, 59), SxPixel (255, 79, 195, 212),
                                               SxPixel (255, 75, 75, 75), SxPixel (255, 75, 75, 75));
    addAndMakeVisible (cancelButton);
    // With a width of 300, Cancel covers 74 to 145 and Ok starts at 155, leaving a gap of 10
    // around the middle.
    cancelButton->setBounds (getWidth() / 2 - 76, emailField->getBottom() + 12, 71, 22);

    okButton->addListener (this);
    cancelButton->addListener (this);

    // Without a host there is no parent to slide over, so the dialog stays built but is not
    // animated.
    if (host == nullptr)
        return;

    slideIn (*host);

    if (emailField->isShowing())
        emailField->grabKeyboardFocus();
}

SxEmailSignupDialog::~SxEmailSignupDialog() = default;

bool SxEmailSignupDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && cancelButton != nullptr)
    {
        buttonClicked (cancelButton);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey && okButton != nullptr)
    {
        buttonClicked (okButton);
        return true;
    }

    return false;
}

void SxEmailSignupDialog::buttonClicked (juce::Button* button)
{
    // A second click or key press during the slide out stops here, so the closing runs once.
    if (! startClosing())
        return;

    sxSetPositioner (*this, nullptr);
    slideOut (button, false);
}

void SxEmailSignupDialog::confirmed()
{
    // The text must be read before deleteAllChildren(), which destroys the field. The pointers are
    // cleared after it because keyPressed() and the getters still use them until the dialog is
    // gone.
    const auto text = emailField != nullptr ? emailField->getText() : juce::String();
    deleteAllChildren();
    forgetFrame();
    labelField = nullptr;
    emailField = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    (new SxEmailDialogPassMessage (this, text))->post();
}

//==============================================================================
SxEmailDialogPassMessage::SxEmailDialogPassMessage (SxEmailSignupDialog* d, const juce::String& t)
    : dialog (d), text (t)
{
}

void SxEmailDialogPassMessage::messageCallback()
{
    if (auto* host = SxAppHost::getInstance())
        host->focusCanvas();

    submit (text);
    // Deleting here, from a posted message, keeps the dialog from being destroyed inside one of
    // its own methods. If it has already gone, the pointer is null and the delete does nothing,
    // while the text, held by the message, was still submitted.
    delete dialog.getComponent();
}
