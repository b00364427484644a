#pragma once

// Text entry:
//   SxTextEditSimpleDialog  a 400 x 200 "Edit Text" panel that slides down
//                           from the main component's top edge, edits a
//                           (possibly multi-line) text, hands it to its owner
//                           on "Ok", slides back up and deletes itself;
//   EditableNumber          a number shown as a right-aligned label that
//                           turns into a four-character editor when clicked
//                           and tells its owner the text and the value,
//                           clamped to its range.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxSimpleComponents.h"

#include <memory>

class SxRoundRectangleButton;
class SxScrollerLookAndFeel;

class SxTextEditSimpleDialog : public SxDialogPanelComponent,
                               public juce::Button::Listener,
                               public juce::ChangeListener
{
public:
    // Adds itself to the main component and slides in; the creator keeps no
    // duty towards it. On "Ok" the callback (borrowed, may be null) receives
    // the text; the dialog argument of that call is null, as this dialog is
    // not a naming dialog.
    SxTextEditSimpleDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& text,
                            const juce::Font& font, bool multiLine);
    ~SxTextEditSimpleDialog() override;

    // Either button slides the dialog away; "Ok" also reports the text.
    void buttonClicked (juce::Button* button) override;
    // Escape acts as "Cancel", Return as "Ok".
    bool keyPressed (const juce::KeyPress& key) override;
    // The closing slide ended: the dialog removes itself.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    EaseComponentAnimator& getAnimator() { return animator; }
    juce::TextEditor* getEditor() const { return editor; }
    SxRoundRectangleButton* getOkButton() const { return okButton; }
    SxRoundRectangleButton* getCancelButton() const { return cancelButton; }

    SxNamingDialogCallback* callback;

private:
    EaseComponentAnimator animator;
    juce::TextEditor* editor = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    std::unique_ptr<SxScrollerLookAndFeel> editorLookAndFeel;
    bool closing = false;
    bool removing = false;
};

class EditableNumberCallback
{
public:
    virtual ~EditableNumberCallback() = default;
    // Return was pressed in the editor.
    virtual void numberEntered (const juce::String& text, int value) {}
    // The editor lost the keyboard focus.
    virtual void numberEditEnded (const juce::String& text, int value) {}
};

class EditableNumber : public SxComponent,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener
{
public:
    // callback: the owner (borrowed, may be null).
    EditableNumber (const juce::String& initialText, EditableNumberCallback* callback);

    // Both truncated to whole numbers.
    virtual void setRange (double minimum, double maximum);
    virtual void reserved() {}
    // The editor's text as a whole number, clamped to the range.
    virtual int getValue();

    bool isEditing() const { return editor->isVisible(); }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    // Opens the editor.
    void mouseUp (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button*) override {}
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    SxLabel* label = nullptr;
    juce::TextEditor* editor = nullptr;
    EditableNumberCallback* callback;
    SxColorComponent* background = nullptr;
    SxColorComponent* highlight = nullptr;
    juce::String initialText;
    int minimum = -100, maximum = 100;

private:
    void closeEditor (bool returnPressed);
};
