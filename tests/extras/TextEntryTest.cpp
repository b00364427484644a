// The text edit dialog's slide, its Ok and Cancel, and the editable number's
// clamp, filter and reports.

#include "extras/widgets/SxTextEntry.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "widgets/SxImageButton.h"

using namespace lumetra::test;

namespace
{
// Collects the reported texts in order. The number of entries matters as much as their content,
// since the dialog may report only once.
struct TextOwner : SxNamingDialogCallback
{
    juce::StringArray texts;
    void nameEntered (juce::String text, SxNamingDialog*) override { texts.add (text); }
};

// Logs which of the two reports came, with both the typed text and the value. The two can differ,
// because the value is clamped and the text is not.
struct NumberOwner : EditableNumberCallback
{
    juce::StringArray log;
    void numberEntered (const juce::String& text, int value) override { log.add ("entered " + text + " " + juce::String (value)); }
    void numberEditEnded (const juce::String& text, int value) override { log.add ("ended " + text + " " + juce::String (value)); }
};

// Shared set-up for the dialog tests. The dialog deletes itself after closing, so the raw pointer
// goes stale. The SafePointer turns null at that moment, and tests ask it whether the dialog is
// gone.
class TextDialogTest : public WindowExtrasTest
{
protected:
    SxTextEditSimpleDialog* open (bool multiLine = true)
    {
        dialog = new SxTextEditSimpleDialog ("editText", &owner, "Hello", juce::Font (15.0f), multiLine);
        safe = dialog;
        // 460 carries the animation past the end of the slide in. Before that the dialog ignores
        // its buttons, so a test that clicks straight after building it would get no report.
        advance (460, &dialog->getAnimator());
        return dialog;
    }

    // The slide out, then the turn on which the dialog removes itself.
    void finishClosing()
    {
        // This still uses the raw pointer, so it must run while the dialog is alive, once for each
        // dialog opened. After the pump that follows, only the safe pointer may be looked at.
        advance (410, &dialog->getAnimator());
        pump (40);
    }

    TextOwner owner;
    SxTextEditSimpleDialog* dialog = nullptr;
    juce::Component::SafePointer<juce::Component> safe;
};
} // namespace

TEST_F (TextDialogTest, SlidesDownUntil24PixelsRemainAboveTheTop)
{
    open();
    EXPECT_EQ (dialog->getParentComponent(), &host);
    // The dialog rests with its top 25 pixels above the host's edge, so 175 of its 200 pixels
    // show.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -25, 400, 200));
    EXPECT_TRUE (dialog->isCurrentlyModal());
    auto* editor = dialog->getEditor();
    EXPECT_EQ (editor->getName(), "SxRipTextItemTextEditor");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (15, 50, 370, 86));
    EXPECT_EQ (editor->getText(), "Hello");
    // Ok spans 205 to 276 and Cancel 124 to 195. The pair is centred on x 200, the middle of the
    // 400-pixel dialog.
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 148, 71, 22));
    EXPECT_EQ (dialog->getCancelButton()->getBounds(), juce::Rectangle<int> (124, 148, 71, 22));
    EXPECT_EQ (dialog->getOkButton()->getName(), "SxTextEditSimpleDialogDoneButton");
    EXPECT_EQ (dialog->getCancelButton()->getName(), "cancelSxTextEditSimpleDialogDoneButton");

    // Return in the editor starts a new line there.
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    // The caret is moved behind "Hello" so the new line and the x are added after it.
    editor->moveCaretToEnd();
    key (juce::KeyPress (juce::KeyPress::returnKey));
    type ('x');
    EXPECT_EQ (editor->getText(), "Hello\nx");
    EXPECT_NE (safe.getComponent(), nullptr);
}

TEST_F (TextDialogTest, OkReportsTheTextExactlyOnceAndTheDialogRemovesItself)
{
    open();
    dialog->getEditor()->setText ("Two\nlines");
    clickOn (*dialog->getOkButton());
    clickOn (*dialog->getOkButton()); // during the slide-out: ignored
    // Calls the handler directly, past the mouse handling. The dialog itself has to refuse a
    // second Ok while it is closing, or the owner would get the text twice.
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_EQ (owner.texts, juce::StringArray ("Two\nlines"));

    finishClosing();
    EXPECT_EQ (safe.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // Closing must also give the host its controls back, and not merely remove the dialog.
    EXPECT_TRUE (host.controlsEnabled);
}

TEST_F (TextDialogTest, CancelAndEscapeReportNothing)
{
    open();
    clickOn (*dialog->getCancelButton());
    finishClosing();
    EXPECT_EQ (safe.getComponent(), nullptr);

    open();
    // The focus is taken from the editor so that the key reaches the dialog's own handler.
    dialog->grabKeyboardFocus();
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    finishClosing();
    EXPECT_EQ (safe.getComponent(), nullptr);
    EXPECT_TRUE (owner.texts.isEmpty());

    // Return reaching the dialog itself acts as Ok.
    open (false);
    dialog->grabKeyboardFocus();
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::returnKey)));
    // The report comes with the key press itself, before the slide out has run.
    EXPECT_EQ (owner.texts, juce::StringArray ("Hello"));
    finishClosing();
}

TEST_F (TextDialogTest, ClicksWhileSlidingInAreIgnored)
{
    // Built by hand, because open() would run the slide to its end. At 100 the click is dropped
    // without closing the dialog; after 100 + 400 = 500 the same click counts.
    dialog = new SxTextEditSimpleDialog ("editText", &owner, "Hello", juce::Font (15.0f), true);
    safe = dialog;
    advance (100, &dialog->getAnimator());
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_TRUE (owner.texts.isEmpty());
    advance (400, &dialog->getAnimator());
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_EQ (owner.texts.size(), 1);
    finishClosing();
}

//==============================================================================
TEST_F (HeadlessExtrasTest, TheEditableNumberClampsItsValueButShowsWhatWasTyped)
{
    const struct
    {
        const char* text;
        int minimum, maximum, value;
    } cases[] = { { "250", -100, 100, 100 }, { "-250", -100, 100, -100 }, { "42", -100, 100, 42 },
                  { "+7", -100, 100, 7 },    { "", -100, 100, 0 },        { "--", -100, 100, 0 },
                  { "5", 10, 20, 10 },       { "99", 10, 20, 20 } };

    for (const auto& c : cases)
    {
        EditableNumber number (c.text, nullptr);
        // With a maximum of 100 the range is given 100.9. Rounding would make that 101, and the
        // "250" entry would then return 101 and fail.
        number.setRange (c.minimum, c.maximum + 0.9); // truncated
        EXPECT_EQ (number.getValue(), c.value) << c.text;
        EXPECT_EQ (number.label->getText(), c.text);
    }
}

TEST_F (HeadlessExtrasTest, TheNumberEditorTakesFourCharactersOfDigitsAndSigns)
{
    EditableNumber number ("1", nullptr);
    auto* editor = number.editor;
    // Emptied first, because text already in the editor counts toward the four characters.
    editor->setText ({});
    editor->insertTextAtCaret ("12a3.4-56");
    EXPECT_EQ (editor->getText(), "1234"); // the other characters dropped, then four kept
    editor->insertTextAtCaret ("7");
    EXPECT_EQ (editor->getText(), "1234");
    editor->setText ({});
    editor->insertTextAtCaret ("-+x9");
    // The filter looks at single characters and not at their order, so signs may stand anywhere.
    // Making a number of such text is left to the reading of the value.
    EXPECT_EQ (editor->getText(), "-+9");
}

// Follows one number through three edits, closed by Return, by losing the focus and with no owner.
// Return is reported as "entered" and a lost focus as "ended".
TEST_F (HeadlessExtrasTest, ReturnOrLosingFocusClosesTheEditorAndReportsOnce)
{
    NumberOwner owner;
    auto* parent = rowParent (host, 60, 20);
    auto* number = new EditableNumber ("12", &owner);
    parent->addAndMakeVisible (number);
    number->setBounds (0, 0, 60, 20);
    EXPECT_FALSE (number->isEditing());
    EXPECT_EQ (number->background->getColour(), SxPixel (255, 65, 65, 65));
    EXPECT_FALSE (number->highlight->isVisible());

    number->mouseUp (makeMouseEvent (*number, { 5, 5 }, 0, { 5, 5 }));
    EXPECT_TRUE (number->isEditing());
    EXPECT_TRUE (number->highlight->isVisible());
    EXPECT_EQ (number->editor->getText(), "12");

    number->editor->setText ("300");
    number->textEditorReturnKeyPressed (*number->editor);
    // Closing the editor after Return can also take the focus away. The second call finds the
    // editor closed and must add no "ended" entry.
    number->textEditorFocusLost (*number->editor); // the editor is already closed
    // setRange() was not called, so the limit of 100 is the number's own default. The owner gets
    // the typed 300 as text and 100 as the value.
    EXPECT_EQ (owner.log, juce::StringArray ("entered 300 100"));
    EXPECT_EQ (number->label->getText(), "300");
    EXPECT_FALSE (number->isEditing());
    EXPECT_FALSE (number->highlight->isVisible());

    number->mouseUp (makeMouseEvent (*number, { 5, 5 }, 0, { 5, 5 }));
    // Reopening loads the label's text, so the user sees the 300 typed before and not the clamped
    // 100.
    EXPECT_EQ (number->editor->getText(), "300");
    number->editor->setText ("-3");
    number->textEditorFocusLost (*number->editor);
    EXPECT_EQ (owner.log, juce::StringArray ({ "entered 300 100", "ended -3 -3" }));

    number->callback = nullptr; // no owner: closes quietly
    number->mouseUp (makeMouseEvent (*number, { 5, 5 }, 0, { 5, 5 }));
    number->textEditorReturnKeyPressed (*number->editor);
    EXPECT_FALSE (number->isEditing());
}
