/*
 * Keeps a speech bubble's text, font, colour and alignment, paints that text into a copy of the
 * bubble's picture, and runs the editor that changes them. The editor's controls report to the
 * callbacks near the end, which store the new value and call renderBubble; updateEditorControls
 * and showAlignment carry values the other way, from the item to the controls. The editor panel is
 * built on first request and kept after closing, until releaseEditor takes it apart. The font list
 * belongs to the item rather than to the panel, so the order of that teardown matters.
 */
#include "extras/bubble/SxBubbleItem.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolCallbacks.h"
#include "extras/bubble/SxFittedText.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// Holds the one function that setDateSource writes and today reads; being static, it serves the
// whole program, not a single item.
std::function<juce::Time()>& dateSource()
{
    // Starts empty, which today takes to mean the system clock.
    static std::function<juce::Time()> source;
    return source;
}

// The argument is a set of characters, not a sequence: a lone "\n" goes too, and no space takes
// its place, so "Hi\nyou" becomes "Hiyou".
juce::String withoutLineBreaks (const juce::String& s)
{
    return s.removeCharacters ("\r\n");
}

// A picture of the program's interface, stretched into its bounds, that lets
// clicks through to what lies below.
SxImageComponent* pictureComponent (const juce::String& name, const juce::String& picture)
{
    auto* component = new SxImageComponent (name);
    component->setImage (SxWidgetImages::get (picture), juce::RectanglePlacement::stretchToFit);
    // The first false covers the picture, the second its children. Without this the calendar
    // picture would take the clicks meant for the date button under it.
    component->setInterceptsMouseClicks (false, false);
    return component;
}

juce::Label* captionLabel (const juce::String& name, const juce::String& text)
{
    auto* label = new SxLabel (name, text);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    return label;
}
} // namespace

// The constructor draws an index from 0 to 7, so its range must change with the length of this
// list.
const char* const SxBubbleItem::phrases[8] = { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" };

SxBubbleItem::SxBubbleItem() : fonts (SxBubbleLookAndFeel::installedFonts())
{

    auto& random = juce::Random::getSystemRandom();
    // The product is cut to a whole number inside the list. With no fonts the index is 0, and
    // getFontAt then answers with a default font.
    fontIndex = fonts.isEmpty() ? 0 : (int) (random.nextFloat() * (float) (fonts.size() - 1));

    fontBox = std::make_unique<SxComboBox> ("textFontComboBox", 250, true);
    // Ids are the index plus one, because a JUCE combo box keeps id 0 for "nothing selected".
    // comboBoxChanged takes the one off again.
    for (int i = 0; i < fonts.size(); ++i)
        fontBox->addItem (fonts.getReference (i).getTypefaceName(), i + 1);
    fontBox->setSelectedId (fontIndex + 1, juce::dontSendNotification);

    // A draw of 0.99 gives 7.92, cut to 7; the limit keeps the index inside the list whatever the
    // rounding.
    text = phrases[juce::jlimit (0, 7, (int) (random.nextFloat() * 8.0f))];
}

SxBubbleItem::~SxBubbleItem()
{
    releaseEditor();
}

// Takes the editor apart from the outside in: the call-out that shows the panel, the font list,
// the panel, and last the look-and-feel that its controls draw with. The item's values stay, and
// getEditorPanel can build a new editor afterwards.
void SxBubbleItem::releaseEditor()
{
    // A box still open is taken off the host and deleted here. One already dismissed frees itself,
    // so it is merely cut off from the listener inside this item.
    if (callOut != nullptr && ! callOut->isDismissed())
    {
        // Cleared first, so that taking the box down cannot call back into the item halfway
        // through the teardown.
        callOut->closeListener = nullptr;
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (callOut);
        delete callOut;
    }
    else if (callOut != nullptr)
    {
        callOut->closeListener = nullptr;
    }
    callOut = nullptr;

    // The font list is the item's own: out of the panel before the panel
    // deletes its children, and off the look-and-feel before that goes.
    if (fontBox != nullptr)
    {
        fontBox->removeListener (this);
        if (auto* parent = fontBox->getParentComponent())
            parent->removeChildComponent (fontBox.get());
        // Points the list back at the look-and-feel it supplies itself; otherwise it would keep a
        // pointer to the one reset at the end of this method.
        fontBox->setLookAndFeel (&fontBox->getComboLookAndFeel());
    }

    if (textEditor != nullptr)
        textEditor->removeListener (this);

    editorPanel.reset();
    icons.clear();
    // These pointed at controls inside the panel. Null is what updateEditorControls and
    // showAlignment test for to know that there is no editor.
    textEditor = nullptr;
    colourPicker = nullptr;
    dateButton = nullptr;
    alignmentControl = nullptr;
    lookAndFeel.reset();
}

// Accepts any index: a loaded one is not checked against the list, and an empty selection gives
// -1. Both end in a default font.
juce::Font SxBubbleItem::getFontAt (int index) const
{
    return index >= 0 && index < fonts.size() ? fonts[index] : juce::Font();
}

// An item of another kind passes on just what the base class copies.
void SxBubbleItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);
    if (auto* bubble = dynamic_cast<const SxBubbleItem*> (&other))
    {
        alignmentMode = bubble->alignmentMode;
        textArea = bubble->textArea;
        // A deep copy, so that either item can render again or be deleted without touching the
        // other's picture.
        renderedImage = bubble->renderedImage != nullptr ? std::make_unique<SxImageRgbaBytes> (*bubble->renderedImage)
                                                         : nullptr;
        showAlignment(); // an editor already built shows the copied alignment
    }
}

SxFunItem* SxBubbleItem::createNewInstance() const { return new SxBubbleItem(); }

SxFloatPoint SxBubbleItem::getEditorSize() const { return { 340.0f, 330.0f }; }

// The height is 200 times the scale and the width follows the picture's proportions: a 300 by 150
// picture at scale 1 shows at 400 by 200. Without a usable picture the result is a square, which
// also avoids dividing by zero.
SxFloatPoint SxBubbleItem::getDefaultDisplaySize (float imageScaleFactor) const
{
    const float height = 200.0f * imageScaleFactor;
    auto* picture = getItemImage();
    if (picture == nullptr || picture->height <= 0)
        return { height, height };
    return { height * (float) picture->width / (float) picture->height, height };
}

void SxBubbleItem::saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options) const
{
    SxFunItem::saveToPropertySet (set, documentSize, options);
    // The font is stored as its place in `fonts`, not by its name.
    setPropertyInt (set, "currentSelectedFont", fontIndex);
    setPropertyInt (set, "alignmentMode", alignmentMode);
    setPropertyString (set, "text", text);
    setPropertyInt (set, "textColorRed", textColour.r);
    setPropertyInt (set, "textColorGreen", textColour.g);
    setPropertyInt (set, "textColorBlue", textColour.b);
    setPropertyInt (set, "textColorAlpha", textColour.a);
}

void SxBubbleItem::loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options)
{
    SxFunItem::loadFromPropertySet (set, documentSize, options);
    fontIndex = set.getIntValue ("currentSelectedFont", 0);
    alignmentMode = set.getIntValue ("alignmentMode", 0);
    // A set without this key leaves the present text as it is, where the numbers fall back to 0.
    text = set.getValue ("text", text);
    // Limited before it is narrowed to a byte: 300 becomes 255, where a bare cast would wrap it to
    // 44.
    auto byte = [&set] (const char* key) { return (uint8_t) juce::jlimit (0, 255, set.getIntValue (key, 0)); };
    // SxPixel takes alpha first, unlike the order in which saveToPropertySet writes the parts.
    textColour = SxPixel (byte ("textColorAlpha"), byte ("textColorRed"), byte ("textColorGreen"), byte ("textColorBlue"));
    updateEditorControls();
}

// Pushes the item's values into whichever controls exist, so it can be called before the editor is
// built. Alignment is left to showAlignment.
void SxBubbleItem::updateEditorControls()
{
    if (colourPicker != nullptr)
    {
        colourPicker->setPixelColour (textColour);
        colourPicker->repaint();
    }

    if (fontBox != nullptr)
        fontBox->setSelectedId (fontIndex + 1, juce::dontSendNotification);

    if (textEditor != nullptr)
    {
        // This also runs after each edit, and setting equal text again could disturb the caret.
        // The texts differ when a line break was typed, since `text` has it removed; the editor
        // then gets the text without it. The false keeps setText from reporting a change.
        if (textEditor->getText() != text)
            textEditor->setText (text, false);
        // The editor shows its text at a fixed 40, whatever height renderBubble finds for the
        // bubble.
        textEditor->applyFontToAllText (getFontAt (fontIndex).withHeight (40.0f));
    }
}

//==============================================================================
SxPanelComponent* SxBubbleItem::getEditorPanel()
{
    // Built once and then reused; the item keeps ownership of the panel it returns.
    if (editorPanel == nullptr)
    {
        const auto size = getEditorSize();
        editorPanel = std::make_unique<SxPanelComponent> (! editorHasTitle, false);
        editorPanel->setName ("SxBubbleItemEditor");
        editorPanel->setSize ((int) size.x, (int) size.y);
        if (editorHasTitle)
            editorPanel->setTitle ("");
        editorPanel->buildFrame();

        auto* content = new SxComponent ("");
        editorPanel->addAndMakeVisible (content);
        // With a title, the 340 by 330 panel leaves 320 by 286 for the content, the width that the
        // fixed positions in buildEditorContent are laid out for.
        if (editorHasTitle)
            content->setBounds (10, 30, editorPanel->getWidth() - 20, editorPanel->getHeight() - 30 - 14);
        else
            content->setBounds (editorPanel->getLocalBounds());

        buildEditorContent (*content);
        editorReady = true;
    }
    return editorPanel.get();
}

void SxBubbleItem::buildEditorContent (SxComponent& content)
{
    auto* editor = new juce::TextEditor ("SxBubbleItemTextEditor");
    editor->setMultiLine (true, true);
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    // Filled before the listener is added, so building the editor does not count as an edit.
    editor->setText (text, false);
    editor->applyFontToAllText (getFontAt (fontIndex).withHeight (40.0f));
    editor->addListener (this);
    content.addAndMakeVisible (editor);
    editor->setBounds (8, 10, 304, 176);
    textEditor = editor;

    auto* bar = pictureComponent ({}, "ui_butn-bar");
    content.addAndMakeVisible (bar);
    bar->setBounds (0, 194, 320, 44);

    auto* fontLabel = captionLabel ("textFontLabel", "Text Font : ");
    content.addAndMakeVisible (fontLabel);
    fontLabel->setBounds (5, 245, 72, 17);

    // The font list draws its entries in their own typefaces. The item keeps
    // the font it has: opening the editor changes nothing of the bubble.
    lookAndFeel = std::make_unique<SxBubbleLookAndFeel>();
    lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (48, 48, 48));
    lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (119, 119, 119));
    lookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    lookAndFeel->setColour (juce::ComboBox::buttonColourId, juce::Colour (70, 70, 70));
    lookAndFeel->setColour (juce::ComboBox::outlineColourId, juce::Colour (90, 90, 90));
    if (fontBox != nullptr)
    {
        fontBox->setLookAndFeel (lookAndFeel.get());
        content.addAndMakeVisible (fontBox.get());
        fontBox->setBounds (74, 240, 240, 26);
        // The list outlives the panel it sits in; removing the item first keeps it registered
        // once.
        fontBox->removeListener (this);
        fontBox->addListener (this);
    }

    auto* colourLabel = captionLabel ("SxLabelColorPickerLabel", "Text Color : ");
    content.addAndMakeVisible (colourLabel);
    colourLabel->setBounds (5, 205, 80, 17);

    auto* chip = new SxColorPicker ("SxBubbleItemColorPicker", juce::Colours::white, juce::Colours::white, false, false);
    chip->callback = this;
    // Lasts until updateEditorControls, at the end of this build, puts the item's own colour in
    // its place.
    chip->setPixelColour (SxPixel (255, 135, 206, 250));
    content.addAndMakeVisible (chip);
    chip->setBounds (74, 201, 26, 25);
    colourPicker = chip;

    auto* date = new SxThreeImageButton ("SxBubbleItemDateButton", "", false);
    date->addListener (this);
    content.addAndMakeVisible (date);
    date->setBounds (134, 201, 59, 25);
    auto* calendar = icons.add (pictureComponent ({}, "butn_calender"));
    date->addAndMakeVisible (calendar);
    // Centres the 25 by 20 picture in the 59 by 25 button, at (17, 2).
    calendar->setBounds ((date->getWidth() - 25) / 2, (date->getHeight() - 20) / 2, 25, 20);
    dateButton = date;

    auto* segments = new SegmentController (true);
    segments->setName ("componentSegController");
    content.addAndMakeVisible (segments);
    segments->setBounds (223, 200, 95, 27);
    segments->addSegments (" ", 3);
    segments->rebuild();
    segments->callback = this;
    // The order matches alignmentMode as renderBubble reads it: 0 left, 1 centre, 2 right.
    const char* const alignmentIcons[] = { "align_left", "align_center", "align_right" };
    const float centres[] = { 0.16f, 0.48f, 0.82f };
    for (int i = 0; i < 3; ++i)
    {
        auto* icon = icons.add (pictureComponent ({}, alignmentIcons[i]));
        segments->addAndMakeVisible (icon);
        // Centres are fractions of the control, less half of the 16 pixel icon. At 95 by 27 the
        // icons start at x = 7, 37 and 69, with y = 6.
        icon->setBounds ((int) (centres[i] * (float) segments->getWidth()) - 8,
                         (int) (0.52f * (float) segments->getHeight()) - 8, 16, 16);
    }
    alignmentControl = segments;

    updateEditorControls();
}

void SxBubbleItem::showAlignment()
{
    if (alignmentControl != nullptr)
        alignmentControl->setSelectedIndex (alignmentMode);
}

// Shows the editor in a call-out beside the bubble. The panel must exist before showAlignment,
// which does nothing without the control.
void SxBubbleItem::runEditorCallout()
{
    auto* panel = getEditorPanel();
    showAlignment();

    // Comes before the early return, so the bubble gets its picture even when there is no canvas
    // or host to show the editor on.
    if (renderedImage == nullptr)
        renderBubble();

    auto* host = SxAppHost::getInstance();
    // One call-out at a time: a second request while one is up changes nothing.
    if (callOut != nullptr || canvas == nullptr || host == nullptr)
        return;

    const auto box = canvas->imageRectToView (getBoundingBox());
    // The edges count as inclusive: from 10 to 109 is 99 + 1, a width of 100.
    const juce::Rectangle<int> target ((int) box.left, (int) box.top, (int) (box.right - box.left) + 1,
                                       (int) (box.bottom - box.top) + 1);
    callOut = new SxCallOutBox (*panel, target, canvas, false);
    callOut->closeListener = &callOutListener;
    callOut->setName ("SxBubbleItemCalloutBox");
    host->showOverlay (callOut, true);
}

void SxBubbleItem::CallOutListener::controlChanged (juce::Component* component)
{
    if (component != nullptr && component == item.callOut)
    {
        // Cleared before editorClosed runs, so that code called from there finds the editor closed
        // and may open it again.
        item.callOut = nullptr; // the dismissed box frees itself
        item.editorClosed();
    }
}

// Reports the change, then closes. An open box is dismissed and its listener leads to
// editorClosed; with no box up, editorClosed is called directly.
void SxBubbleItem::closeEditor()
{
    notifyChanged();
    updateEditorControls();

    if (callOut != nullptr)
        callOut->dismiss();
    else
        editorClosed();

    // The panel is detached but not deleted, so the next opening finds it ready built.
    if (editorPanel != nullptr)
        if (auto* parent = editorPanel->getParentComponent())
            parent->removeChildComponent (editorPanel.get());
}

void SxBubbleItem::notifyChanged()
{
    if (onChange)
        onChange();
}

//==============================================================================
juce::String SxBubbleItem::formatDate (const juce::Time& date)
{
    // JUCE counts months from 0, so March, its month 2, prints as 3. Neither month nor day is
    // padded with zeros.
    return juce::String::formatted ("%d-%d-%d", date.getMonth() + 1, date.getDayOfMonth(), date.getYear());
}

// Applies to all bubbles at once; an empty function brings the system clock back.
void SxBubbleItem::setDateSource (std::function<juce::Time()> source)
{
    dateSource() = std::move (source);
}

juce::Time SxBubbleItem::today()
{
    return dateSource() ? dateSource()() : juce::Time::getCurrentTime();
}

// The date button is known by its pointer, the close button by its name, as this class holds no
// pointer to it.
void SxBubbleItem::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == dateButton)
    {
        if (textEditor != nullptr)
        {
            // Replaces any selected text. The editor reports the insertion to its listener, so
            // `text` and the picture follow through textEditorTextChanged.
            textEditor->insertTextAtCaret (formatDate (today()));
            textEditor->repaint();
        }
    }
    else if (button->getName() == "sxTavletFunCloseButton")
    {
        closeEditor();
    }
}

// The text must be stored first: the render draws `text`, and updateEditorControls compares the
// editor with it.
void SxBubbleItem::textEditorTextChanged (juce::TextEditor& editor)
{
    text = withoutLineBreaks (editor.getText());
    renderBubble();
    notifyChanged();
    updateEditorControls();
}

void SxBubbleItem::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || box != fontBox.get())
        return;

    // With nothing selected the id is 0 and the index -1, which getFontAt answers with a default
    // font.
    fontIndex = box->getSelectedId() - 1;
    if (textEditor != nullptr)
        textEditor->applyFontToAllText (getFontAt (fontIndex).withHeight (40.0f));
    renderBubble();
}

void SxBubbleItem::colourPicked (SxColorPicker*, SxPixel colour)
{
    // An unchanged colour stops here. That spares a render, and ends the exchange should the
    // picker report a colour that updateEditorControls has just given it.
    if (colour.a == textColour.a && colour.r == textColour.r && colour.g == textColour.g && colour.b == textColour.b)
        return;

    textColour = colour;
    updateEditorControls();
    renderBubble();
}

void SxBubbleItem::segmentChanged (int index, SegmentController* controller)
{
    if (controller != nullptr && controller == alignmentControl)
        alignmentMode = index;
    renderBubble();
}

// Paints the text at the largest height tried that fits the text area. Returns that height, or 0
// when no text was laid out, either for want of a picture or because the area is empty.
int SxBubbleItem::renderBubble()
{
    // Dropped first, so a return without a picture leaves null, and runEditorCallout will try
    // again.
    renderedImage.reset();
    auto* picture = getItemImage();
    if (picture == nullptr || picture->isNull())
        return 0;

    // Inclusive edges again, cut to whole pixels: 10 to 109.5 gives 100.5, then 100.
    const float w = (float) (int) (textArea.right - textArea.left + 1.0f);
    const float h = (float) (int) (textArea.bottom - textArea.top + 1.0f);

    juce::Image image;
    // Text goes onto a copy, so each render starts from the bubble's own picture and not on top of
    // earlier text.
    SxImageRgbaBytes copy (*picture);
    copy.toJuceImage (image);

    int drawnHeight = 0;
    // An empty text area gets no text.
    if (w > 0.0f && h > 0.0f)
    {
        juce::Graphics g (image);
        g.setOpacity (1.0f);
        // A juce::Colour made from three parts is opaque; the alpha of textColour plays no part
        // here.
        g.setColour (juce::Colour (textColour.r, textColour.g, textColour.b));

        // Any value other than 0 and 2 centres the text, which also covers a loaded number outside
        // the range.
        const auto justification = alignmentMode == 0   ? juce::Justification::topLeft
                                   : alignmentMode == 2 ? juce::Justification::topRight
                                                        : juce::Justification::centredTop;
        auto font = getFontAt (fontIndex);
        // Each try is 5% smaller, cut to a whole number: 225, 213, 202 and so on. The cut takes
        // off at least 1 each time, so the loop reaches 8 and ends.
        for (int height = 225;; height = (int) (0.95f * (float) height))
        {
            // New for each try, so glyphs of a height that did not fit are not drawn with the
            // final ones.
            juce::GlyphArrangement glyphs;
            font.setHeight ((float) height);
            // Leaves a margin of 5% on every side: an area 200 wide has its text start 10 in and
            // run 180 across.
            const int cut = sxAddFittedTextCountingCuts (glyphs, font, text, textArea.left + 0.05f * w,
                                                         textArea.top + 0.05f * h, 0.9f * w, 0.9f * h,
                                                         justification, 8, 1.0f, 0.85f, false);
            // Text that had to be cut is tried smaller. At 8 it is drawn as it stands, cut or not.
            if (cut > 0 && height > 8)
                continue;
            glyphs.draw (g);
            drawnHeight = height;
            break;
        }
    }

    renderedImage = std::make_unique<SxImageRgbaBytes> (image);

    // Comes after the new picture is stored, so a redraw of the bubble's box can find it.
    if (renderHost != nullptr)
        renderHost->renderRect (getBoundingBox(), false);
    return drawnHeight;
}
