/*
 * Runs a name dialog from its slide-in to its deletion. The constructor parks it above the
 * parent's top edge, fills it and slides it in; a button or key then leads through startClosing()
 * to slideOut(). When the animator reports that the slide has ended, changeListenerCallback()
 * either deletes the dialog or calls confirmed(), which posts the name in a message. That message
 * calls the callback and deletes the dialog if it still exists. The closing flag is never reset,
 * so a dialog closes only once.
 */
#include "widgets/SxNamingDialog.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"

SxSlidingEntryDialog::~SxSlidingEntryDialog()
{
    // The animator is a member and is destroyed after this body, so it is unhooked and stopped
    // while the dialog can still be reached.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
}

void SxSlidingEntryDialog::slideIn (SxAppHost& host)
{
    // The positioner left by the bounds expression could put the dialog back at its parked place
    // when the parent changes, so it goes before the animation starts.
    sxSetPositioner (*this, nullptr);
    // From y -151 with height 150 the dialog moves down 126 to y -25, so its top 25 px stay behind
    // the edge and its bottom lands at 125.
    animator.animateComponent (this, getBounds().translated (0, getHeight() - 24), 1.0f, 450, false, 0.0, 0.0, 10);
    host.showOverlay (this, true);
}

bool SxSlidingEntryDialog::startClosing()
{
    // Clicks during the slide-in are dropped, not queued, and after the first accepted click every
    // later one is refused.
    if (closing || animator.isAnimating (this))
        return false;

    closing = true;
    return true;
}

void SxSlidingEntryDialog::slideOut (juce::Button* button, bool releaseFocus)
{
    // From y -25 this ends at y -222, with the bottom edge 72 px above the parent.
    animator.animateComponent (this, getBounds().translated (0, -getHeight() - 47), 1.0f, 400, false, 0.5, 0.5, 9);

    if (releaseFocus)
        juce::Component::unfocusAllComponents();

    // The button is noted before listening starts, because the callback ignores notices while none
    // is set.
    clickedButton = button;
    animator.addChangeListener (this);

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);
}

void SxSlidingEntryDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A late notice of the slide-in is no end of the closing slide.
    if (! closing || animator.isAnimating (this) || clickedButton == nullptr)
        return;

    // The name is read before the pointer is cleared; once cleared, a repeated notice stops at the
    // check above.
    const bool ok = clickedButton->getName() == "savePresetDoneButton";
    clickedButton = nullptr;
    animator.removeChangeListener (this);

    if (ok)
    {
        confirmed();
        return;
    }

    // Deleted from a message of its own: the animator that is calling here
    // belongs to the dialog.
    juce::Component::SafePointer<SxSlidingEntryDialog> self (this);
    // If something else deletes the dialog before this message runs, the safe pointer is null and
    // nothing is deleted twice.
    juce::MessageManager::callAsync ([self]
                                     {
                                         if (auto* dialog = self.getComponent())
                                             delete dialog;
                                     });
}

//==============================================================================
const char* const SxNamingDialog::allowedCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

SxNamingDialog::SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback_,
                                const juce::String& prompt)
    : callback (callback_)
{
    setName (name);
    auto* host = SxAppHost::getInstance();

    if (host != nullptr)
        host->getHostComponent().addAndMakeVisible (this);

    // The expression refers to the parent, so the dialog is added first. At y -151 and 150 px high
    // it starts fully hidden.
    setBounds ("(parent.width / 2) - (width / 2), -151, left+400, top+150");
    if (getWidth() == 0)
        setSize (400, 150); // not parented: the expression could not apply

    setTitle ({});
    // The frame is built before the controls so that they lie on top of it.
    buildFrame();

    promptLabel = new juce::Label ("savePresetLabel", prompt);
    promptLabel->setFont (juce::Font (12.0f, juce::Font::plain));
    promptLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    promptLabel->setSize (190, 23);
    promptLabel->setJustificationType (juce::Justification::centred);
    promptLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (promptLabel);
    promptLabel->setCentreRelative (0.5f, 0.3f);

    nameBox = new juce::TextEditor ("presetNameBox");
    nameBox->setMultiLine (false);
    nameBox->setPasswordCharacter (0);
    // Lets Return and Escape pass from the text box up to keyPressed() of the dialog.
    nameBox->setEscapeAndReturnKeysConsumed (false);
    nameBox->setInputRestrictions (maximumLength, allowedCharacters);
    addAndMakeVisible (nameBox);
    sxSetBounds (*nameBox, "parent.width / 2 - (width / 2), 60, left+150, top+25");

    const SxPixel cyanOutline (255, 79, 195, 212);
    okButton = new SxRoundRectangleButton ("savePresetDoneButton", "Ok", {}, 3.0f, cyanOutline, cyanOutline,
                                           SxPixel (255, 81, 196, 212), SxPixel (255, 61, 176, 192));
    addAndMakeVisible (okButton);
    // Uses the box's bottom edge, so the box must be placed first: with it at y 60 to 85 the
    // buttons sit at y 97. In a 400 px dialog Ok starts at x 205 and Cancel ends at 195.
    okButton->setBounds (getWidth() / 2 + 5, nameBox->getBottom() + 12, 71, 22);

    const SxPixel greyOutline (255, 75, 75, 75);
    cancelButton = new SxRoundRectangleButton ("cancelPresetDoneButton", "Cancel", {}, 3.0f, greyOutline,
                                               greyOutline, SxPixel (255, 79, 195, 212), SxPixel (255, 59, 59, 59));
    addAndMakeVisible (cancelButton);
    cancelButton->setBounds (getWidth() / 2 - 76, nameBox->getBottom() + 12, 71, 22);

    okButton->addListener (this);
    cancelButton->addListener (this);

    if (host == nullptr)
        return;

    slideIn (*host);
    // Typing works while the dialog is still sliding in, but a Return pressed then is ignored by
    // startClosing().
    nameBox->grabKeyboardFocus();
}

SxNamingDialog::~SxNamingDialog() = default;

bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (cancelButton != nullptr)
            buttonClicked (cancelButton);
        // The key counts as used even when the dialog refuses to close, so it does not travel on
        // to the parent.
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (okButton != nullptr)
            buttonClicked (okButton);
        return true;
    }

    return false;
}

void SxNamingDialog::buttonClicked (juce::Button* button)
{
    if (startClosing())
        slideOut (button, true);
}

void SxNamingDialog::confirmed()
{
    // The text is copied before the children are deleted. Both the frame's pointers and the ones
    // here are then cleared, so the getters return null instead of dangling until the posted
    // message deletes the dialog.
    const auto name = nameBox != nullptr ? nameBox->getText() : juce::String();
    deleteAllChildren();
    forgetFrame();
    promptLabel = nullptr;
    nameBox = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    (new SxNameDialogPassMessage (this, name))->post();
}

//==============================================================================
SxNameDialogPassMessage::SxNameDialogPassMessage (SxNamingDialog* d, const juce::String& n)
    : dialog (d), name (n)
{
}

void SxNameDialogPassMessage::messageCallback()
{
    auto* d = dialog.getComponent();

    if (d == nullptr)
        return;

    if (auto* host = SxAppHost::getInstance())
        host->focusCanvas();

    if (auto* cb = d->getCallback())
        cb->nameEntered (name, d);

    // The callback receives the dialog and may delete it, so the safe pointer is asked again
    // instead of using d.
    if (auto* stillThere = dialog.getComponent())
        delete stillThere;
}
