#pragma once

#include "core/images/SxPixel.h"
#include "extras/bubble/SxBubbleLookAndFeel.h"
#include "layers/paper/SxFunItem.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class GenericAppDocument;
class SegmentController;
class SxCallOutBox;
class SxColorPicker;
class SxComponent;
class SxPanelComponent;
class SxThreeImageButton;
class SxToolRenderHost;

// A speech bubble: a placed bubble picture with a line of text written into
// its text area, in a chosen font, colour and alignment. A new bubble starts
// with a random exclamation and a random installed font.
//
// Its editor panel holds a text box, the font list, a colour chip, a button
// that inserts today's date and three alignment segments; every change there
// renders the bubble again.
class SxBubbleItem : public SxFunItem,
                     public juce::ComboBox::Listener,
                     public SxColorPickerCallback,
                     public juce::Button::Listener,
                     public SegmentControllerCallback,
                     public juce::TextEditor::Listener
{
public:
    SxBubbleItem();
    ~SxBubbleItem() override;

    // The placement, picture and name, then the alignment, text area and a
    // copy of the rendering; the copy keeps its own text, colour and font.
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* createNewInstance() const override;
    SxFloatPoint getEditorSize() const override;

    // 200 x the image scale factor high, as wide as the picture's aspect asks.
    SxFloatPoint getDefaultDisplaySize (float imageScaleFactor) const override;

    // The item keys, then "currentSelectedFont", "alignmentMode", "text",
    // "textColorRed", "textColorGreen", "textColorBlue", "textColorAlpha".
    void saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options = {}) const override;
    void loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options = {}) override;

    // Draws the text into a copy of the bubble picture, shrinking the font
    // height from 225 by steps of 0.95 until the text fits (8 at the least);
    // returns the height drawn at, or 0 when nothing was drawn.
    virtual int renderBubble();

    // Brings the editor's widgets in line with the item: the chip shows the
    // text colour, the font list the font, the text box the text in the
    // font at height 40.
    void updateEditorControls();

    //==============================================================================
    // The editor. The panel (the editor size, no title bar) is made on the
    // first call and kept until the item goes; its content is filled by
    // buildEditorContent.
    SxPanelComponent* getEditorPanel();
    virtual void buildEditorContent (SxComponent& content);

    // Selects the alignment segment of the current alignment.
    virtual void showAlignment();

    // Shows the panel in a call-out beside the item's box on the canvas, as
    // the main component's overlay, rendering the bubble first when it has
    // no rendering. Returns at once; the call-out closes through
    // closeEditor, Escape or a click outside.
    virtual void runEditorCallout();

    // Tells the change listener, refreshes the widgets and takes the panel
    // down.
    virtual void closeEditor();

    // After the call-out closed; nothing here.
    virtual void editorClosed() {}

    // The date button inserts today's date at the caret; a button named
    // "sxTavletFunCloseButton" closes the editor.
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void colourPicked (SxColorPicker* picker, SxPixel colour) override;
    void segmentChanged (int index, SegmentController* controller) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    // Today's local date as month-day-year ("3-7-2025" for 7 March 2025).
    static juce::String formatDate (const juce::Time& date);
    // Where today's date comes from: the system clock unless a test sets
    // another source; an empty function restores the system clock.
    static void setDateSource (std::function<juce::Time()> source);
    static juce::Time today();

    // Told after the text changed and when the editor closes (the item's
    // change notification); may be empty.
    std::function<void()> onChange;

    // Not owned: the canvas the item lies on, for the editor's call-out.
    GenericAppDocument* canvas = nullptr;

    // The editor's widgets: children of the panel's content, null until the
    // editor is built (fontBox is the item's own and is lent to the panel).
    juce::TextEditor* textEditor = nullptr;
    SxColorPicker* colourPicker = nullptr;
    SxThreeImageButton* dateButton = nullptr;
    SegmentController* alignmentControl = nullptr;
    SxCallOutBox* getCallOutBox() const { return callOut; }

    // The font at an index; the default font outside the list.
    juce::Font getFontAt (int index) const;

    static const char* const phrases[8];

    std::unique_ptr<SxImageRgbaBytes> renderedImage;
    int fontIndex = 0;
    int alignmentMode = 1;
    SxPixel textColour { 255, 0, 0, 0 };
    juce::String text;
    SxFloatRect textArea { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    std::unique_ptr<SxComboBox> fontBox;
    juce::Array<juce::Font> fonts;

    // Not owned: where the item's box is re-rendered after a rendering.
    SxToolRenderHost* renderHost = nullptr;

    // Made with the editor; the font list draws its entries with it.
    std::unique_ptr<SxBubbleLookAndFeel> lookAndFeel;

private:
    void notifyChanged();
    void releaseEditor();

    // Hears the call-out close.
    struct CallOutListener : SxControlChangedCallback
    {
        explicit CallOutListener (SxBubbleItem& i) : item (i) {}
        void controlChanged (juce::Component* component) override;
        SxBubbleItem& item;
    };

    CallOutListener callOutListener { *this };
    std::unique_ptr<SxPanelComponent> editorPanel;
    // The icons inside the date button and the alignment segments, whose
    // parents do not delete their children: released after the panel.
    juce::OwnedArray<juce::Component> icons;
    SxCallOutBox* callOut = nullptr;
};
