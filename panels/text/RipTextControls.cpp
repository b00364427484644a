/*
 * Adds the text item's editor to the paper layer's panel: text box, font list, spacing, alignment,
 * edge and colour. fillEditor builds the widgets in a container, and updateEditor copies the
 * item's state into them. In the other direction the listener methods write the user's input into
 * the item and set needsApply; typing asks for no render, while the other choices do.
 * releaseEditorControls cuts the links and clears the raw pointers, and it has to run before the
 * widgets are deleted. The font box belongs to this object and is moved out of the container
 * first.
 */
#include "panels/text/RipTextControls.h"

#include "canvas/tools/SxLightTool.h"
#include "core/text/SxFontFallback.h"
#include "core/text/SxTextShaper.h"
#include "panels/layers/ToolOptions.h"
#include "core/content/SxEmbeddedResources.h"
#include "layers/text/RipTextLayer.h"
#include "panels/paper/RipifyTools.h"
#include "panels/text/ShownTextEditor.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxComboBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"

// The text editor: it shows the text as it reads, and tells the controls
// when it takes the keyboard focus.
class RipTextControls::TextBox : public ShownTextEditor
{
public:
    TextBox (RipTextControls& c) : ShownTextEditor ("SxRipTextItemTextEditor"), controls (c) {}

    void focusGained (FocusChangeType cause) override
    {
        // The base finishes its own focus handling before the controls change the page's
        // scrolling.
        ShownTextEditor::focusGained (cause);
        controls.textEditorFocusGained();
    }

private:
    RipTextControls& controls;
};

namespace
{
const juce::Colour labelColour (250, 250, 250);

// The layer's font in the editor; letters it lacks come from the fonts the
// system falls back on, as on the canvas.
juce::Font editorFont (int position) { return withFontFallback (SxRipTextItem::fontAt (position).withHeight (32.0f)); }

// The container on the page, and the rows of sliders in it, with the edge
// row showing.
constexpr int containerHeight = 300;
// The 81 pixels are the 36 above the colour control plus its own 45. The rows end at 180 + 81 =
// 261, inside the container's 300. fitEditorHeight takes the edge row's share off both heights.
constexpr int sliderRowsTop = 180, sliderRowsHeight = 81;
} // namespace

//==============================================================================
RipTextControls::RipTextControls (RipTextLayer& layer, LayerControlsHost& h) : RipifyControls (layer, h), text (layer) {}

RipTextControls::~RipTextControls()
{
    // destroyControls releases the editor once more; that second pass finds null pointers and does
    // nothing further.
    releaseEditorControls();
    RipTextControls::destroyControls();
}

SxRipTextItem& RipTextControls::item() const { return text.getTextItem(); }

void RipTextControls::render() { text.requestRender(); }

void RipTextControls::createControls()
{
    // uiContainer is set in addExtraControls alone, so it is still null below if the base has not
    // called that, and no editor is built then.
    RipifyControls::createControls();

    if (uiContainer != nullptr)
        fillEditor (*uiContainer);
    updateControls();
    tellOfLettersWithoutAFont();
}

void RipTextControls::addExtraControls (SxMainTabComponent& page)
{
    uiContainer = new SxLayoutComponent (true, false);
    uiContainer->setName ("funStuffUIContainer");
    // fitEditorHeight later replaces the fourth comma-separated part, the height, so the
    // expression has to keep its four parts.
    uiContainer->setBounds ("0, 0, left + 227, top + " + juce::String (containerHeight));
    page.addItem (uiContainer, true);
}

void RipTextControls::destroyControls()
{
    // The font box first: the page deletes the container with everything
    // still in it.
    releaseEditorControls();
    RipifyControls::destroyControls();
    // The page has deleted the container by now. Null tells fitEditorHeight and
    // placementSelectionChanged that there is no panel to work on.
    uiContainer = nullptr;
}

int RipTextControls::updateControls()
{
    const int result = RipifyControls::updateControls();
    // Set after the base's refresh so that these values stand: the text may be stretched freely,
    // while the picture behind it keeps its aspect.
    item().isFreeFormAspect = true;
    text.getBackgroundItem().isFreeFormAspect = false;
    updateEditor();
    return result;
}

void RipTextControls::updateControlStates()
{
    RipifyControls::updateControlStates();
    updateEditor();
}

bool RipTextControls::canUseTool (SxTool*)
{
    auto* client = getToolClient();
    // Without a client there are no light settings to close, and the tool may be used. The paper
    // layer's own rule is not asked.
    return client == nullptr || ! ToolOptions::closeOpenLightSettings (client->getLightTool());
}

//==============================================================================
void RipTextControls::fillEditor (SxComponent& parent)
{
    // Cuts the links to an earlier editor before a new one is built. Clearing editorChildren
    // forgets the old widgets without deleting them, so a caller who wants them gone runs
    // deleteEditorChildren first, as placementSelectionChanged does. Clearing alignmentIcons does
    // delete the icons.
    releaseEditorControls();
    editorChildren.clear();
    alignmentIcons.clear();
    editorParent = &parent;
    // Stands in for a parent that has no width yet. At 227 the alignment control starts at 227 -
    // 126 = 101 and the text box is 217 wide.
    const int w = std::max (parent.getWidth(), 227);

    // The parent owns what is added to it.
    auto keep = [this, &parent] (auto part) {
        // Ownership passes to the parent here. editorChildren remembers the widget so that
        // deleteEditorChildren can remove it without deleting the container.
        auto* raw = part.release();
        parent.addAndMakeVisible (raw);
        editorChildren.push_back (raw);
        return raw;
    };

    auto label = [&] (const char* name, const char* caption, juce::Rectangle<int> bounds) {
        auto l = std::make_unique<SxLabel> (name, caption);
        l->setFont (juce::Font (12.0f));
        l->setColour (juce::Label::textColourId, labelColour);
        l->setBounds (bounds);
        keep (std::move (l));
    };

    label ("lineSpacingLabel", "Line Spacing", { 0, 0, 70, 17 });

    auto spacing = std::make_unique<SegmentController> (true);
    spacing->setName ("lineSpacingSegmentController");
    spacing->setBounds (2, 18, 90, 27);
    spacing->addSegments ("Single", 1);
    spacing->addSegments ("Double", 1);
    spacing->defaultTooltip = "Switch between single and doubled spacing between lines of text";
    spacing->rebuild();
    spacing->callback = this;
    lineSpacingControl = keep (std::move (spacing));

    label ("textAlignLabel", "Text Align", { 105, 0, 70, 17 });

    auto alignment = std::make_unique<SegmentController> (true);
    alignment->setName ("componentSegController");
    alignment->setBounds (w - 126, 18, 122, 27);
    // The titles are blank because the icons stand in their place. segmentChanged stores the
    // segment's index unchanged as alignmentMode, so the order left, center, right is part of the
    // layer's data.
    for (int i = 0; i < 3; ++i)
        alignment->addSegments (" ", 1);
    alignment->defaultTooltip = "Aligns the on-document text to the left, center or right (does not show change in the text editor)";
    alignment->rebuild();

    // The three segments show alignment icons instead of titles.
    struct Icon { const char* name; float centre; };
    for (auto icon : { Icon { "align_left", 0.15f }, Icon { "align_center", 0.49f }, Icon { "align_right", 0.81f } })
    {
        auto picture = getEmbeddedImageRegistry()->createColorImage (icon.name);
        // A missing picture costs the icon alone; its segment is still there.
        if (picture == nullptr || picture->isNull())
            continue;
        juce::Image image;
        picture->toJuceImage (image);
        auto* view = new juce::ImageComponent (juce::String (icon.name) + "Icon");
        view->setImage (image, juce::RectanglePlacement::centred);
        // Lets clicks through to the segment under the icon.
        view->setInterceptsMouseClicks (false, false);
        // The centre is a fraction of the control's width, and the icon is 16 x 16 around it. In
        // the 122 x 27 control the left icon gets x = 18 - 8 = 10 and y = 13 - 8 = 5, the middle
        // one x = 51 and the right one x = 90.
        view->setBounds ((int) ((float) alignment->getWidth() * icon.centre) - 8, alignment->getHeight() / 2 - 8, 16, 16);
        alignment->addAndMakeVisible (view);
        // The icons belong to alignmentIcons and are not in editorChildren, so they last until the
        // next fillEditor or the end of this object.
        alignmentIcons.push_back (std::unique_ptr<juce::Component> (view));
    }
    alignment->callback = this;
    alignmentControl = keep (std::move (alignment));

    auto editor = std::make_unique<TextBox> (*this);
    editor->setMultiLine (true, true);
    editor->setReturnKeyStartsNewLine (true);
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colours::grey);
    // The box shows the chosen typeface at the height of 32 that editorFont sets.
    editor->setFont (editorFont (item().currentSelectedFont));
    editor->setBounds (5, 53, w - 10, 86);
    editor->addListener (this);
    textEditor = keep (std::move (editor));

    auto apply = std::make_unique<SxThreeImageButton> ("ripTextItemApplyButton", "Apply Text", true);
    apply->setTooltip ("Updates the text on-document.");
    apply->setBounds (160, 147, 72, 26);
    // The text box keeps the keyboard focus through a click here: its focus
    // loss greys the button, which would take the click away from it.
    apply->setWantsKeyboardFocus (false);
    apply->setMouseClickGrabsKeyboardFocus (false);
    apply->addListener (this);
    applyButton = keep (std::move (apply));

    // The font box survives a rebuild of the editor, so the font list is filled in just once per
    // panel. Its listener is added again below because releaseEditorControls removes it.
    if (fontBox == nullptr)
    {
        fontBox = std::make_unique<SxComboBox> ("RipSubLayerTextFontComboBox", 250, true);
        const auto& fonts = SxRipTextItem::getFontList();
        // Ids start at 1 because JUCE keeps 0 for "nothing selected": the first font has id 1 and
        // the tenth id 10. comboBoxChanged stores the id unchanged in currentSelectedFont, which
        // then goes to fontAt in the same form.
        for (size_t i = 0; i < fonts.size(); ++i)
            fontBox->addItem (fonts[i].getTypefaceName(), (int) i + 1);
    }
    fontBox->setTooltip ("Browse through the font styles installed on your computer.");
    fontBox->setBounds (4, 147, 146, 26);
    fontBox->addListener (this);
    parent.addAndMakeVisible (fontBox.get());

    auto layout = std::make_unique<SxLayoutComponent> (true, false);
    layout->setName ("subSliderLayoutComp");
    layout->setBounds ("0, " + juce::String (sliderRowsTop) + ", left + parent.width - 3, top + "
                       + juce::String (sliderRowsHeight));
    layout->build (4, 0);
    sliderLayout = keep (std::move (layout));

    auto row = std::make_unique<SxComponent>();
    row->setName ("ripTextEdgeRow");
    row->setBounds ("0, 0, left + parent.width, top + 35");
    reverseRow = row.get();

    auto slider = std::make_unique<SxLabelSlider> ("ripSpacingSlider", nullptr, "Edge Area", true);
    slider->slider->setTooltip ("Increases the amount of paper around the text.");
    // The slider is bound to the item's field by address, so it needs no branch of its own in
    // itemControlChanged.
    slider->setFloatTarget (&item().ripSpacing);
    slider->addListener (this);
    row->addAndMakeVisible (slider.get());
    slider->setBounds ("0, 0, left + parent.width - 95, top + 35");
    edgeAreaSlider = slider.get();

    auto check = std::make_unique<SxCheckbox> ("ripReversedCheckBox", "Reverse Rip", this);
    check->getToggle().setTooltip ("Reverses the direction of the rip so it looks cut out.");
    row->addAndMakeVisible (check.get());
    check->setBounds ("parent.width - 87, 14, left + parent.width - 1, top + 20");
    reverseCheckbox = check.get();

    // The row holds both widgets now. Without these releases the unique_ptrs would delete them at
    // the end of this method and leave edgeAreaSlider and reverseCheckbox dangling.
    slider.release();
    check.release();
    sliderLayout->addItem (row.release(), true);

    // The chip edits this copy instead of the item's colour, so that itemControlChanged can
    // compare the two and see whether the colour changed. The opacity slider is bound to textAlpha
    // directly.
    pickedColour = item().textColor;
    auto colour = std::make_unique<SxColorChipSelectionSlider> ("colorPicker", nullptr, "Text Color", &pickedColour, false, true);
    colour->setFloatTarget (&item().textAlpha);
    colour->owner = this;
    colour->addListener (this);
    const juce::String colourTip ("Changes text color. Select the box to bring up the color picker. Use the slider to change the opacity.");
    colour->slider->setTooltip (colourTip);
    if (auto* chip = dynamic_cast<juce::SettableTooltipClient*> (colour->getChip()))
        chip->setTooltip (colourTip);
    colour->setBounds ("0, 36, left + parent.width - 3, top + 45");
    colorControl = colour.release();
    sliderLayout->addItem (colorControl, true);
    sliderLayout->layoutItems();

    // The callback captures this object, so releaseEditorControls has to clear it before the panel
    // goes.
    item().editorChanged = [this] { updateEditor(); };
    updateEditor();
}

void RipTextControls::updateEditor()
{
    auto& it = item();
    // Mode 3 is the style without an edge. The reverse choice is cleared in the item itself and
    // not just hidden, so it stays off when an edge style is chosen again.
    if (text.ripStyleMode == 3)
        it.ripReversed = false;

    if (lineSpacingControl != nullptr)
        lineSpacingControl->setSelectedIndex (it.textSpacingMode);

    // releaseEditorControls clears these pointers together with the others used below, so a
    // refresh that comes after a release ends here.
    if (alignmentControl == nullptr || edgeAreaSlider == nullptr || reverseCheckbox == nullptr)
        return;

    applyButton->setEnabled (it.needsApply);
    alignmentControl->setSelectedIndex (it.alignmentMode);
    // Typed text has already been stored in the item and is equal here, so the box and its caret
    // are left alone. The false argument keeps a text set from code from coming back as a change
    // by the user.
    if (textEditor->getText() != it.text)
        textEditor->setText (it.text, false);
    // With a notification this would reach comboBoxChanged, which begins an edit and requests a
    // render.
    if (fontBox != nullptr)
        fontBox->setSelectedId (it.currentSelectedFont, juce::dontSendNotification);
    textEditor->applyFontToAllText (editorFont (it.currentSelectedFont));

    edgeAreaSlider->update();
    reverseCheckbox->setChecked (it.ripReversed);
    // Copied before the update so that the chip shows the item's colour and the next comparison in
    // itemControlChanged starts from equal values.
    pickedColour = it.textColor;
    colorControl->update();

    colorControl->setVisible (! it.ripReversed);
    // Without an edge (style None) the edge area and the reverse choice go,
    // and their row with them: the colour moves up into its place and the
    // panel is shorter by it.
    const bool edgeRow = text.ripStyleMode != 3;
    edgeAreaSlider->setVisible (edgeRow);
    reverseCheckbox->setVisible (edgeRow);
    reverseRow->setVisible (edgeRow);
    sliderLayout->relayout (400, true);
    fitEditorHeight (edgeRow);
}

void RipTextControls::fitEditorHeight (bool edgeRowShown)
{
    // A hidden edge row frees its own height and one gap of the layout. With the row at 35 and a
    // gap g, the slider rows shrink from 81 to 46 - g and the container from 300 to 265 - g.
    const int rowSpace = edgeRowShown ? 0 : reverseRow->getHeight() + sliderLayout->getLayout()->gap;
    sxSetBounds (*sliderLayout, "0, " + juce::String (sliderRowsTop) + ", left + parent.width - 3, top + "
                                    + juce::String (sliderRowsHeight - rowSpace));

    // The container on the page (not the placement tool's editor) and the
    // page with it.
    if (uiContainer == nullptr || editorParent != uiContainer)
        return;
    const int height = containerHeight - rowSpace;
    // Splits the bounds at the commas so that the height alone is replaced and the other three
    // parts stay as they are. An unchanged height, or an expression of another form, ends here,
    // which also spares the page a new size on each refresh.
    auto parts = juce::StringArray::fromTokens (uiContainer->getBoundsExpression(), ",", {});
    if (uiContainer->getHeight() == height || parts.size() != 4)
        return;
    parts.set (3, " top + " + juce::String (height));
    uiContainer->setBounds (parts.joinIntoString (","));
    if (! getTabPages().empty())
        getTabPages().front()->updateSize();
}

void RipTextControls::releaseEditorControls()
{
    // The font box outlives the container, which deletes what is still in it. So it leaves the
    // layout's items and then, if it is still a child, the component itself; the second step also
    // serves a parent that is not a layout.
    if (editorParent != nullptr && fontBox != nullptr)
    {
        if (auto* layout = dynamic_cast<SxLayoutComponent*> (editorParent))
            layout->removeItem (fontBox.get());
        if (fontBox->getParentComponent() == editorParent)
            editorParent->removeChildComponent (fontBox.get());
        fontBox->removeListener (this);
    }
    // The text box still has to be alive here, which is why this method runs before any deletion
    // of the widgets.
    if (textEditor != nullptr)
        textEditor->removeListener (this);

    // The item belongs to the layer and may outlive this panel; a callback left behind would call
    // into a deleted object.
    item().editorChanged = nullptr;
    // From here on the pointers are just forgotten. The widgets stay in their parent until it, or
    // deleteEditorChildren, deletes them.
    editorParent = nullptr;
    textEditor = nullptr;
    colorControl = nullptr;
    lineSpacingControl = nullptr;
    alignmentControl = nullptr;
    edgeAreaSlider = nullptr;
    reverseCheckbox = nullptr;
    applyButton = nullptr;
    sliderLayout = nullptr;
    reverseRow = nullptr;
}

void RipTextControls::deleteEditorChildren()
{
    // Deletes the widgets that fillEditor registered; what sits inside the slider rows is not
    // listed and is left to its parent. Entries whose widget is already gone read as null and are
    // skipped.
    auto* layout = dynamic_cast<SxLayoutComponent*> (uiContainer);
    for (auto& child : editorChildren)
        if (auto* c = child.getComponent())
        {
            // Taken out first so that the layout keeps no pointer to a deleted widget.
            if (layout != nullptr)
                layout->removeItem (c);
            delete c;
        }
    editorChildren.clear();
}

void RipTextControls::placementSelectionChanged (bool selected, int selectedIndex)
{
    const auto items = text.getPlacementItems();
    if (uiContainer == nullptr || items.empty())
        return;

    // The order matters: the release still uses the text box and saves the font box, and the
    // deletion comes after it.
    releaseEditorControls();
    deleteEditorChildren();

    // The index is checked against the list before it is used. Just the text item brings the
    // editor back; with another item selected, or none, the container stays empty.
    if (selected && selectedIndex >= 0 && selectedIndex < (int) items.size() && items[(size_t) selectedIndex] == &item())
        fillEditor (*uiContainer);
}

//==============================================================================
void RipTextControls::tellOfLettersWithoutAFont()
{
    // Each letter once in a run of the program, once the text is applied
    // (a notice while the user types would take the keyboard from the
    // box): the text shows it as the font's missing-glyph box, and the user
    // learns why.
    static juce::Array<juce::juce_wchar> told;
    juce::String letters;
    // The text is shaped with the chosen font, and the characters reported as missing are
    // collected. Those told of earlier are left out, so a second call with the same text gives no
    // notice.
    for (auto c : shapeText (item().text, SxRipTextItem::fontAt (item().currentSelectedFont)).missing)
        if (! told.contains (c))
        {
            told.add (c);
            // Each letter is followed by its code in hexadecimal, padded to four digits: 0x3b1
            // becomes U+03B1, while 0x1f600 keeps its five digits as U+1F600.
            letters << (letters.isEmpty() ? "" : " ") << juce::String::charToString (c) << " (U+"
                    << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4) << ")";
        }
    if (letters.isNotEmpty())
        getHost().tellUser ("Letters Without a Font",
                       "No installed font has these letters, which show as boxes: " + letters + ".");
}

void RipTextControls::textEditorTextChanged (juce::TextEditor& editor)
{
    beginLayerEdit();
    item().text = editor.getText();
    if (applyButton != nullptr)
        applyButton->setEnabled (true);
    // Set before updateEditor, which enables the Apply button from this flag. No render is
    // requested while the user types.
    item().needsApply = true;
    updateEditor();
}

void RipTextControls::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    beginLayerEdit();
    item().text = editor.getText();
    // Return starts a new line in this box, so it counts as typing and does not apply the text.
    item().needsApply = true;
    updateEditor();
}

void RipTextControls::textEditorFocusLost (juce::TextEditor& editor)
{
    beginLayerEdit();
    item().text = editor.getText();
    item().needsApply = true;
    updateEditor();
    // Has to follow updateEditor, which has just enabled the button because needsApply is true.
    // The flag itself stays set.
    if (applyButton != nullptr)
        applyButton->setEnabled (false);
    // Undoes what textEditorFocusGained switched off.
    if (! getTabPages().empty())
        if (auto* scroller = getTabPages().front()->getScroller())
            scroller->dragScrollEnabled = true;
    tellOfLettersWithoutAFont();
}

void RipTextControls::textEditorFocusGained()
{
    // With drag scrolling off, a drag in the box can select text without moving the page.
    // textEditorFocusLost turns it on again.
    if (! getTabPages().empty())
        if (auto* scroller = getTabPages().front()->getScroller())
            scroller->dragScrollEnabled = false;
}

void RipTextControls::segmentChanged (int index, SegmentController* controller)
{
    beginLayerEdit();
    if (controller == nullptr)
        return;

    // The two rows are told apart by pointer, and the index is stored as it comes. Other
    // controllers belong to the paper panel, whose handler finishes the job, so the ending below
    // is skipped for them.
    if (controller == alignmentControl)
        item().alignmentMode = index;
    else if (controller == lineSpacingControl)
        item().textSpacingMode = index;
    else
    {
        RipifyControls::segmentChanged (index, controller);
        return;
    }

    item().needsApply = true;
    render();
    // Closes the edit opened at the top, so that one choice is complete in itself.
    endLayerEdit();
}

void RipTextControls::comboBoxChanged (juce::ComboBox* box)
{
    beginLayerEdit();
    if (box == nullptr || box != fontBox.get())
    {
        RipifyControls::comboBoxChanged (box);
        return;
    }

    item().currentSelectedFont = box->getSelectedId();
    if (textEditor != nullptr)
    {
        // The font is set here directly because this path does not go through updateEditor.
        textEditor->applyFontToAllText (editorFont (item().currentSelectedFont));
        // Ends typing in the box; if it had the focus, its focus-loss handler turns the page's
        // drag scrolling on again.
        textEditor->giveAwayKeyboardFocus();
    }
    item().needsApply = true;
    render();
    endLayerEdit();
}

void RipTextControls::buttonClicked (juce::Button* button)
{
    runLayerChange ([&]
                    {
                        if (button != nullptr && button == applyButton)
                        {
                            // Cleared before updateEditor so that the refresh greys the button.
                            // The text needs no copying, since the typing handlers have stored it
                            // already.
                            item().needsApply = false;
                            updateEditor();
                            render();
                            endLayerEdit();
                            tellOfLettersWithoutAFont();
                            // Leaves the lambda alone; runLayerChange still completes the change
                            // around it.
                            return;
                        }
                        RipifyControls::buttonClicked (button);
                        // The paper panel's buttons may change what the editor shows, such as the
                        // rip style, so it is refreshed after them.
                        updateEditor();
                    });
}

void RipTextControls::controlChanged (juce::Component* control)
{
    beginLayerEdit();
    RipifyControls::controlChanged (control);
}

bool RipTextControls::handleControl (juce::Component& control, bool& skipEnding)
{
    const auto name = control.getName();

    if (name == "imageStyleSegmentController")
    {
        text.imageStyleChanged();
        updateControls();
        updateControlStates();
        text.notifyLayerChanged();
        render();
        // The notification and the render were done above; the flag tells the caller to leave out
        // its own ending, and the return value that the control was handled.
        skipEnding = true;
        return true;
    }

    // These are the component names given in fillEditor and have to match them. For other names
    // the method returns false and leaves skipEnding untouched.
    if (name == "ripReversedCheckBox" || name == "ripSpacingSlider" || name == "colorPicker")
    {
        itemControlChanged (&control);
        skipEnding = true;
        return true;
    }
    return false;
}

void RipTextControls::itemControlChanged (juce::Component* control)
{
    auto& it = item();
    const auto name = control->getName();

    // The checkbox is bound to no field, so its state is copied by hand.
    if (name == "ripReversedCheckBox" && reverseCheckbox != nullptr)
    {
        it.ripReversed = reverseCheckbox->isChecked();
        it.needsApply = true;
        render();
    }

    // The colours are equal when just the opacity slider moved, and the branch is skipped. The
    // pick has to reach the item before updateEditor, which copies the item's colour back into
    // pickedColour and would undo it.
    if (name == "colorPicker" && pickedColour != it.textColor)
    {
        it.textColor = pickedColour;
        it.needsApply = true;
        updateEditor();
        render();
    }

    // updateEditor may still change the item, as mode 3 clears ripReversed, so a render is
    // requested after it as well.
    updateEditor();
    it.needsApply = true;
    render();
    text.notifyLayerChanged();
}

//==============================================================================
void registerTextControls()
{
    LayerControlsRegistry::add (LayerClassNames::text, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        // The cast checks the layer's real type; a layer that is not a text layer gets no panel.
        if (auto* text = dynamic_cast<RipTextLayer*> (&layer))
            return std::make_unique<RipTextControls> (*text, host);
        return nullptr;
    });
}
