/*
 * Runs two text inputs, each of which must finish only once per edit. The dialog builds itself,
 * slides in and goes under the overlay in its constructor; buttons and keys both lead to
 * buttonClicked(), which starts the closing slide, and the animator's change message then leads to
 * deletion. The number field stays in place and swaps its label for an editor: mouseUp() opens it,
 * and Return or a loss of focus ends in closeEditor(). The flags closing and removing, and the
 * editor's visibility, stop a second pass.
 */
#include "extras/widgets/SxTextEntry.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

//==============================================================================
SxTextEditSimpleDialog::SxTextEditSimpleDialog (const juce::String& name, SxNamingDialogCallback* owner,
                                                const juce::String& text, const juce::Font& font, bool multiLine)
    : callback (owner)
{
    // 1-2.
    setName (name);
    setWantsKeyboardFocus (true);
    auto* host = SxAppHost::getInstance();
    if (host != nullptr)
        host->getHostComponent().addAndMakeVisible (this);

    setBounds ("(parent.width / 2) - (width / 2), -201, left+400, top+200");
    // Without a parent the expression has nothing to refer to, yet the layout below reads the
    // dialog's size.
    if (getParentComponent() == nullptr)
        setSize (400, 200);
    setTitle ({});
    buildFrame();

    // 3.
    auto* prompt = new juce::Label ("savePresetLabel", "Edit Text");
    prompt->setFont (juce::Font (12.0f));
    prompt->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    prompt->setSize (190, 23);
    prompt->setJustificationType (juce::Justification::centred);
    prompt->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (prompt);
    prompt->setCentreRelative (0.5f, 0.212f);

    // 4.
    editor = new juce::TextEditor ("SxRipTextItemTextEditor");
    addAndMakeVisible (editor);
    sxSetBounds (*editor, "parent.width / 2 - (370 / 2), 50, left+370, top+86");
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setMultiLine (multiLine, true);
    editor->setText (text, false);
    editor->setReturnKeyStartsNewLine (true);
    editor->setTooltip ("Type text here.");
    // setFont() governs text entered later and applyFontToAllText() the text already set, so both
    // are needed.
    editor->setFont (font);
    editor->applyFontToAllText (font);
    editor->setCaretPosition (editor->getTotalNumChars());
    editorLookAndFeel = std::make_unique<SxScrollerLookAndFeel>();
    editor->setLookAndFeel (editorLookAndFeel.get());
    // The text set above took the colour of the look it was set under: give
    // it the editor's own text colour.
    editor->applyColourToAllText (editor->findColour (juce::TextEditor::textColourId));
    editor->setScrollBarThickness (10);

    // 5-6.
    const int buttonY = editor->getBottom() + 12;
    okButton = new SxRoundRectangleButton ("SxTextEditSimpleDialogDoneButton", "Ok", {}, 3.0f, SxPixel (255, 79, 195, 212),
                                           SxPixel (255, 79, 195, 212), SxPixel (255, 81, 196, 212),
                                           SxPixel (255, 61, 176, 192));
    addAndMakeVisible (okButton);
    // The editor ends at 50 + 86 = 136, so the buttons start at 148. In the width of 400, Ok spans
    // 205 to 276 and Cancel 124 to 195.
    okButton->setBounds (getWidth() / 2 + 5, buttonY, 71, 22);
    okButton->addListener (this);

    cancelButton = new SxRoundRectangleButton ("cancelSxTextEditSimpleDialogDoneButton", "Cancel", {}, 3.0f,
                                               SxPixel (255, 75, 75, 75), SxPixel (255, 75, 75, 75),
                                               SxPixel (255, 79, 195, 212), SxPixel (255, 59, 59, 59));
    addAndMakeVisible (cancelButton);
    cancelButton->setBounds (getWidth() / 2 - 76, buttonY, 71, 22);
    cancelButton->addListener (this);

    // 7. The animator drives the position from now on.
    setPositioner (nullptr);
    // From the top at -201 the target is -201 + 200 - 24 = -25: the upper 25 pixels stay above the
    // parent's edge and 175 are in view.
    animator.animateComponent (this, { getX(), getY() + getHeight() - 24, getWidth(), getHeight() }, 1.0f, 450, false,
                               0.0, 0.0, 10);

    // 8.
    if (host != nullptr)
        host->showOverlay (this, true);

    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

SxTextEditSimpleDialog::~SxTextEditSimpleDialog()
{
    // Taken off first, so that a change announced by the cancelling cannot call into a dialog
    // being destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    if (isCurrentlyModal())
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (this);

    // The editor does not own its look. It lets go of it here, while editorLookAndFeel still
    // exists; members are destroyed only after this body.
    if (editor != nullptr)
        editor->setLookAndFeel (nullptr);
    deleteAllChildren();
}

void SxTextEditSimpleDialog::buttonClicked (juce::Button* button)
{
    // 1. Not while sliding, and once only.
    if (closing || animator.isAnimating (this))
        return;

    closing = true;

    // 2.
    setPositioner (nullptr);
    // From -25 the target is -25 - 200 - 47 = -272, so the bottom edge ends at -72, out of view.
    animator.animateComponent (this, { getX(), getY() - getHeight() - 47, getWidth(), getHeight() }, 1.0f, 400, false,
                               0.5, 0.5, 9);
    animator.addChangeListener (this);

    // 3.
    if (button != nullptr && button->getName() == "SxTextEditSimpleDialogDoneButton")
    {
        // The owner gets the text as the slide starts, not when it ends, so the dialog still
        // exists during the call.
        juce::Component::unfocusAllComponents();
        if (callback != nullptr)
            callback->nameEntered (editor->getText(), nullptr);
    }
    else if (button == cancelButton)
    {
        juce::Component::unfocusAllComponents();
    }
}

bool SxTextEditSimpleDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Passes the same guard as a click: during a slide the key does nothing, but still counts
        // as handled.
        buttonClicked (cancelButton);
        return true;
    }

    // Arrives here only if the focused component leaves the key unused. The editor takes Return as
    // text input, so typing there does not confirm the dialog.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        buttonClicked (okButton);
        return true;
    }

    return false;
}

void SxTextEditSimpleDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also announces the start of the slide: wait for its end.
    if (! closing || removing || animator.isAnimating (this))
        return;

    removing = true;

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);

    // Deleted once the animator has finished telling its listeners.
    juce::Component::SafePointer<SxTextEditSimpleDialog> self (this);
    juce::MessageManager::callAsync ([self]
    {
        // self turns null if the dialog is deleted before this message runs, which prevents a
        // second delete.
        if (auto* dialog = self.getComponent())
            delete dialog;
    });
}

//==============================================================================
namespace
{
const char* const fullBounds = "0, 0, left + parent.width, top + parent.height";
}

EditableNumber::EditableNumber (const juce::String& text, EditableNumberCallback* owner)
    : SxComponent (juce::String()), callback (owner), initialText (text)
{
    // 2.
    background = new SxColorComponent();
    background->setColour (SxPixel (255, 65, 65, 65));
    addAndMakeVisible (background);
    background->setBounds (fullBounds);

    highlight = new SxColorComponent();
    highlight->setColour (SxPixel (255, 255, 255, 255));
    addAndMakeVisible (highlight);
    highlight->setBounds (fullBounds);
    highlight->setVisible (false);

    // 3.
    label = new SxLabel ({}, {});
    label->setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
    sxSetBounds (*label, fullBounds);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centredRight);
    label->setColour (juce::Label::textColourId, juce::Colour (255, 255, 255));
    // The label covers the whole component and would keep the clicks to itself; listening to it
    // lets mouseUp() open the editor.
    label->addMouseListener (this, true);

    // 4.
    editor = new juce::TextEditor ("EditableNumberTextEditor");
    addChildComponent (editor);
    sxSetBounds (*editor, fullBounds);
    editor->setMultiLine (false, true);
    editor->addListener (this);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setText (text, true);
    auto font = editor->getFont();
    font.setHeight (12.0f);
    editor->setFont (font);
    editor->applyFontToAllText (font);
    editor->setSelectAllWhenFocused (true);
    // The editor owns the filter, as the final true says. The sign counts towards the four
    // characters, so -100 just fits.
    editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (4, "0123456789+-"), true);
    editor->setVisible (false);
}

void EditableNumber::setRange (double newMinimum, double newMaximum)
{
    // The casts cut towards zero: -1.5 becomes -1 and 2.9 becomes 2. The minimum must not exceed
    // the maximum. Text already shown is not adjusted; the limits apply at the next getValue().
    minimum = (int) newMinimum;
    maximum = (int) newMaximum;
}

int EditableNumber::getValue()
{
    // An empty field reads as 0 before clamping. With the default range, 250 gives 100 and -250
    // gives -100. The editor is the source, so a label text set from outside counts only once
    // mouseUp() has copied it over.
    const int x = editor->getText().getIntValue();
    if (x < minimum)
        return minimum;
    if (x > maximum)
        return maximum;
    return x;
}

void EditableNumber::mouseUp (const juce::MouseEvent&)
{
    highlight->setVisible (true);
    editor->setText (label->getText(), true);
    editor->setVisible (true);
    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

void EditableNumber::closeEditor (bool returnPressed)
{
    // Hiding the editor takes its focus away: that loss is this close.
    if (! editor->isVisible())
        return;

    label->setText (editor->getText(), juce::dontSendNotification);
    // Must come before the callback: the focus loss it causes returns at the check above, so the
    // owner is told once. The label keeps the text as typed while the value is clamped: typing 250
    // reports "250" and 100 with the default range.
    editor->setVisible (false);

    if (callback != nullptr)
    {
        if (returnPressed)
            callback->numberEntered (editor->getText(), getValue());
        else
            callback->numberEditEnded (editor->getText(), getValue());
    }

    highlight->setVisible (false);
}

void EditableNumber::textEditorReturnKeyPressed (juce::TextEditor&)
{
    closeEditor (true);
}

void EditableNumber::textEditorFocusLost (juce::TextEditor&)
{
    closeEditor (false);
}
