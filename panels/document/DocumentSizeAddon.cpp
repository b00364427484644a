/*
 * Shows a width and height as a label and lets the user type new ones in a call-out box. Releasing
 * the mouse on the label asks the owner for permission and opens the box; its button reads the
 * editors, closes the box and passes a size within range to the owner. The stored size changes
 * only when setDocumentSize is called, which also rebuilds the label. The label, box and content
 * live in the component tree, so the readout and the box are held through pointers that turn null
 * when they are deleted.
 */
#include "panels/document/DocumentSizeAddon.h"

#include "core/files/SxPictureFiles.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>
#include <cstdint>

// Defined here rather than in the header, which so needs no include of the picture file code.
const int DocumentSizeAddon::maxSide = sxMaxPictureSide;

namespace
{
const juce::Colour textColour (250, 250, 250);

SxImageComponent* addDivider (SxComponent& container, const juce::String& bounds)
{
    auto* divider = new SxImageComponent (juce::String());
    divider->setImage (SxWidgetImages::get ("icon_vert_divider"), juce::RectanglePlacement::stretchToFit);
    container.addAndMakeVisible (divider);
    sxSetBounds (*divider, bounds);
    return divider;
}

void addCaption (SxComponent& content, const juce::String& text, const juce::String& bounds)
{
    auto* caption = new SxLabel (juce::String(), text);
    caption->setColour (juce::Label::textColourId, textColour);
    caption->setFont (juce::Font (12.0f));
    caption->setJustificationType (juce::Justification::centredLeft);
    content.addAndMakeVisible (caption);
    sxSetBounds (*caption, bounds);
}

// An editor without its text yet (fillEditor gives it).
juce::TextEditor* addEditor (SxComponent& content, const juce::String& name, const juce::String& bounds,
                             juce::TextEditor::InputFilter* filter, bool ownsFilter)
{
    // The editor belongs to the content component, whose deleteAllChildren frees it. ownsFilter
    // tells whether it also deletes the filter, which two editors may share.
    auto* editor = new juce::TextEditor (name);
    editor->setMultiLine (false, true);
    editor->setBorder (juce::BorderSize<int> (0));
    editor->setInputFilter (filter, ownsFilter);
    editor->setSelectAllWhenFocused (true);
    content.addAndMakeVisible (editor);
    sxSetBounds (*editor, bounds);
    return editor;
}

// The editor's text, in the colour of the look it shows with now: an editor
// gives text the colour its look has when the text is set, and keeps it.
void fillEditor (juce::TextEditor& editor, const juce::String& text)
{
    // The font goes on after the text, so that it covers the characters just set.
    editor.setText (text, true);
    editor.applyFontToAllText (juce::Font (12.0f));
}
} // namespace

DocumentSizeAddon::DocumentSizeAddon (DocumentSizeAddonCallback& o)
    : owner (o)
{
}

DocumentSizeAddon::~DocumentSizeAddon()
{
    // A box that was not dismissed is ours to take down; a dismissed one
    // frees itself.
    if (auto* open = dynamic_cast<SxCallOutBox*> (box.getComponent()); open != nullptr && ! open->isDismissed())
    {
        // The overlay is taken down before the box is deleted, through the host if there is one,
        // otherwise by ending the modal state directly.
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (open);
        else if (open->isCurrentlyModal())
            open->exitModalState (0);
        delete open;
    }

    // The content goes only after an open box is gone, because the box was built around a
    // reference to it.
    popoverContent.reset();

    // The readout sits in a parent that may outlive this object, while its label reports to a
    // listener stored in here, so it must not stay behind. If the parent has already deleted it,
    // the pointer is null.
    if (auto* readout = container.getComponent())
        delete readout;
}

SxCallOutBox* DocumentSizeAddon::getCallOutBox() const
{
    return dynamic_cast<SxCallOutBox*> (box.getComponent());
}

juce::String DocumentSizeAddon::formatSize (float value)
{
    // Whole numbers print without a decimal point, 3000.0 as "3000". The limit keeps the cast
    // within the integer's range; fractions, infinities and NaN take the general conversion below.
    if (std::isfinite (value) && value == std::floor (value) && std::abs (value) < 1.0e9f)
        return juce::String ((juce::int64) value);

    return juce::String (value);
}

int DocumentSizeAddon::readSizeText (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;

    // Only one sign is accepted, and the number ends at the first character that is not a digit:
    // "12+3" gives 12, while "+-5" and an empty text give 0.
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // The editors take four characters at most; anything longer is capped
    // rather than overflowing.
    juce::int64 value = 0;
    while (p.isDigit())
    {
        // The cap fits an int, and ten times the cap plus a digit still fits the 64-bit value, so
        // no step can overflow.
        value = juce::jmin ((juce::int64) 1000000000, value * 10 + (*p - '0'));
        ++p;
    }

    return (int) (negative ? -value : value);
}

juce::String DocumentSizeAddon::rangeAlertText()
{
    return "The width and height must each be from 1 to " + juce::String (maxSide) + " pixels.";
}

//==============================================================================
void DocumentSizeAddon::buildReadout (juce::Component* newParent)
{
    // The parent may come before or after the first size: without one, setDocumentSize only stores
    // the numbers, and they appear once the readout is built.
    parent = newParent;
    rebuildReadout();
}

void DocumentSizeAddon::setDocumentSize (float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    rebuildReadout();
}

void DocumentSizeAddon::rebuildReadout()
{
    auto* holder = parent.getComponent();
    if (holder == nullptr)
        return;

    auto* readout = container.getComponent();

    if (readout == nullptr)
    {
        readout = new SxComponent ("DocumentSizeAddonContainer");
        container = readout;
        sxAddAndMakeVisible (*holder, readout);
        // A provisional width, replaced at the end once the label's text has been measured.
        readout->setBounds ("parent.width - 200, 0, left + 200, top + parent.height");
    }
    else
    {
        // The container is reused and only its children are replaced. This deletes the old label,
        // so the new one needs its mouse listener again.
        readout->deleteAllChildren();
    }

    addDivider (*readout, "0, 4, left + 2, top + 23");

    auto* text = new SxLabel (juce::String(), "Doc Size: " + formatSize (width) + " x " + formatSize (height));
    text->setColour (juce::Label::textColourId, textColour);
    text->setFont (juce::Font (15.0f));
    text->setJustificationType (juce::Justification::centredLeft);
    readout->addAndMakeVisible (text);
    sxSetBounds (*text, "5, 3, left + 150, top + 22");
    text->addMouseListener (&readoutListener, true);
    label = text;

    // Measured after the font is set, since the width depends on it.
    const int w = text->getPreferredWidth();
    addDivider (*readout, juce::String::formatted ("%d, 4, left + 2, top + 23", w + 12));

    // The 5 is the label's left offset, and 14 reaches the far edge of the second divider. For a
    // text 120 wide the divider covers 132 to 134 and the span is 139, so the readout starts 159
    // left of the parent's right edge and ends 20 before it.
    const int span = 5 + w + 14;
    readout->setBounds (juce::String::formatted ("parent.width - %d - 20, 0, left + %d, top + parent.height", span, span));
}

void DocumentSizeAddon::showSizePopover()
{
    if (! owner.canEditDocumentSize (this))
        return;

    // One box at a time.
    if (auto* open = getCallOutBox(); open != nullptr && ! open->isDismissed())
        return;

    // The content outlives each box and gets fresh children at every opening. That deletes the
    // previous editors, so both editor pointers must be assigned again below before anything uses
    // them.
    if (popoverContent == nullptr)
    {
        popoverContent = std::make_unique<SxComponent> ("DocumentSizeAddonPopOverComp");
        popoverContent->setBounds ("0, 0, left + 230, top + 80");
    }
    else
    {
        popoverContent->deleteAllChildren();
    }

    auto& content = *popoverContent;
    // Both editors share this filter, and exactly one may own it: the width editor is given true
    // and the height editor false, since two owners would delete it twice.
    auto* filter = new juce::TextEditor::LengthAndCharacterRestriction (4, "0123456789+-");

    addCaption (content, "Width : ", "5, 5, left + 150, top + 22");
    widthEditor = addEditor (content, "DocumentSizeAddonWidthTextEditor", "55, 5, left + 50, top + 23", filter, true);
    addCaption (content, "Height : ", "115, 5, left + 150, top + 22");
    heightEditor = addEditor (content, "DocumentSizeAddonHeightTextEditor", "168, 5, left + 50, top + 23", filter,
                              false);
    auto fillEditors = [this]
    {
        fillEditor (*widthEditor, formatSize (width));
        fillEditor (*heightEditor, formatSize (height));
    };

    auto* apply = new SxThreeImageButton ("applyButton", "Apply", false);
    content.addAndMakeVisible (apply);
    // In the 230 by 80 content this puts the button from 128 to 220 across and 47 to 70 down, 10
    // from the right and bottom edges.
    sxSetBounds (*apply, "parent.width - 102, parent.height - 23 - 10, left + 92, top + 23");
    apply->addListener (&applyListener);

    auto* host = SxAppHost::getInstance();
    auto* readout = container.getComponent();
    // Without a host there is no window to show a box in; the content is still built and filled,
    // so the editors can be read and applied.
    if (host == nullptr)
    {
        fillEditors();
        return;
    }

    auto& window = host->getMainWindow();
    // The box points at the readout, so its area is converted to the window's coordinates; without
    // a readout the target is an empty rectangle.
    const auto target = readout != nullptr ? window.getLocalArea (readout, readout->getLocalBounds())
                                           : juce::Rectangle<int>();

    auto* opened = new SxCallOutBox (content, target, &window, false);
    box = opened;
    // Filled once the box is in the window, in the window's look (dark
    // numbers in white boxes): filled before, the numbers took the default
    // look's white and did not show until a click selected them.
    fillEditors();
    host->showOverlay (opened, false);

    // A component can take the keyboard focus only while it is showing. Focusing selects the whole
    // text, so typing replaces the old width at once.
    if (widthEditor->isShowing())
        widthEditor->grabKeyboardFocus();
}

void DocumentSizeAddon::applyClicked()
{
    if (widthEditor == nullptr || heightEditor == nullptr)
        return;

    // Both numbers are copied out before the box is asked to close, so nothing below depends on
    // the editors any more.
    const int newWidth = readSizeText (widthEditor->getText());
    const int newHeight = readSizeText (heightEditor->getText());

    // The box dismisses itself (and frees itself later).
    if (auto* open = getCallOutBox())
        open->closeRequested();

    // This also catches input without a usable number: an empty editor reads as 0 and "-5" as -5,
    // both below 1. The box has been asked to close by then, so another try means opening it
    // again.
    if (newWidth < 1 || newHeight < 1 || newWidth > maxSide || newHeight > maxSide)
    {
        // Nothing is re-sized; the user learns why.
        if (SxAppHost::getInstance() != nullptr)
            new SxAlertComponent ("DocumentSizeAddonRangeAlert", rangeAlertTitle, rangeAlertText(), nullptr);
        return;
    }

    // Comes last because the owner may answer at once with setDocumentSize, which rebuilds the
    // readout. Until it does, the old size stays stored and shown.
    owner.documentSizeApplied (this, { (float) newWidth, (float) newHeight });
}
