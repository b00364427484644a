/*
 * Assembles the list rows from a few shared helpers. Each constructor fixes the row's own bounds,
 * then adds captions through addCaption and lists through setUp, so that every child is attached
 * before its bounds expression, which refers to the row as parent, is applied. Afterwards the rows
 * hold no selection of their own: the select methods hand the request to a list, and chip calls go
 * through the list's chip row when there is one.
 */
#include "extras/widgets/SxImageListRows.h"

#include "widgets/SxColorPicker.h"
#include "widgets/SxSimpleComponents.h"

namespace
{
// The row spans its parent's full width and is 60 pixels high; the other expressions here are
// resolved against the row itself.
const char* const rowBounds = "0, 0, left + parent.width, top + 60";

// Creates a caption, attaches it to the row and returns it, so that a caller can measure its text
// and place something after it.
SxLabel* addCaption (juce::Component& row, const juce::String& text, const juce::String& bounds, bool right)
{
    auto* label = new SxLabel ("SxLabelSliderLabel", text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    // The caption lets mouse clicks through, so it never blocks what lies under it.
    label->setInterceptsMouseClicks (false, false);
    label->setJustificationType (right ? juce::Justification::centredRight : juce::Justification::centredLeft);
    row.addAndMakeVisible (label);
    sxSetBounds (*label, bounds);
    return label;
}

// Works for both list classes and returns the list with its own type, so the caller can store it
// without a cast. The list is attached before its bounds are set, because they refer to the row's
// size.
template <class List>
List* setUp (juce::Component& row, List* list, const juce::String& name, const SxImageListSource& items,
             const juce::String& title, const juce::String& bounds)
{
    // An empty name leaves the list with whatever name its constructor gave it.
    if (name.isNotEmpty())
        list->setName (name);
    row.addAndMakeVisible (list);
    sxSetUpRowImageList (*list, items, title);
    list->setBounds (bounds);
    return list;
}

// The first caption at the row's left and the first list 20 pixels after its
// text.
GenericImageList* addFirstList (juce::Component& row, const juce::String& caption, const juce::String& name,
                                const SxImageListSource& items, const juce::String& title, bool fills, bool callOut,
                                const juce::String& bounds)
{
    // The label's box is 190 wide, but the list is placed by the measured text: a preferred width
    // of 80 puts the list at x 100 to 150. The number is written into the expression once, so a
    // later change of caption text does not move the list.
    auto* label = addCaption (row, caption, "2, (parent.height / 2) - 5, left + 190, top + 23", false);
    return setUp (row, new GenericImageList (fills, callOut, bounds, false), name, items, title,
                  juce::String::formatted ("%d + 20, 10, left + 50, top + 50", label->getPreferredWidth()));
}
} // namespace

//==============================================================================
SxLabelImageListWithColorPickerInImageList::SxLabelImageListWithColorPickerInImageList (
    const juce::String&, const juce::String& caption, const juce::String& chipCaption, SxPixel* target,
    const SxImageListSource& items, const juce::String& title, bool fills, bool callOut, const juce::String& bounds)
    : SxComponent (juce::String())
{
    setBounds (rowBounds);
    // The caption is right-aligned towards the list. In a row 400 wide it covers x 180 to 330 and
    // the list 345 to 395, leaving 15 pixels between them.
    addCaption (*this, caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23", true);
    imageList = setUp (*this, new SxColorPickerImageList (title, chipCaption, target, fills, callOut, bounds), {},
                       items, title, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxLabelImageListWithColorPickerInImageList::setPickerAlphaShown (bool shown)
{
    // Without a chip row the request is dropped and not remembered, so it has to be repeated once
    // a chip exists.
    if (auto* row = imageList->getChipRow())
        row->chip->setAlphaShown (shown);
}

void SxLabelImageListWithColorPickerInImageList::selectIndex (int index)
{
    // The constructor always creates the list, so it is used without a null check here and in
    // selectItemByName.
    imageList->selectIndex (index);
}

void SxLabelImageListWithColorPickerInImageList::selectItemByName (const juce::String& name)
{
    imageList->selectItemByName (name);
}

//==============================================================================
SxLabelDualImageList::SxLabelDualImageList (const juce::String& listName, const juce::String& caption1,
                                            const SxImageListSource& items1, const juce::String& title1,
                                            const juce::String& caption2, const SxImageListSource& items2,
                                            const juce::String& title2, bool fills, bool callOut,
                                            const juce::String& bounds)
    : SxComponent (juce::String())
{
    setBounds (rowBounds);
    imageList1 = addFirstList (*this, caption1, listName, items1, title1, fills, callOut, bounds);
    // In a row 400 wide this caption covers x 270 to 338 and the second list 349 to 399. The first
    // list's place depends on its caption's text, so a long first caption can reach into this
    // area.
    addCaption (*this, caption2, "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23", true);
    // The second list carries the first list's title as its name.
    imageList2 = setUp (*this, new GenericImageList (fills, callOut, bounds, false), title1, items2, title2,
                        "parent.width - 50 - 1, 10, left + 50, top + 50");
}

void SxLabelDualImageList::selectItemByName1 (const juce::String& name)
{
    imageList1->selectItemByName (name);
}

void SxLabelDualImageList::selectItemByName2 (const juce::String& name)
{
    imageList2->selectItemByName (name);
}

//==============================================================================
SxMobileLabelDualImageListColorPicker::SxMobileLabelDualImageListColorPicker (
    const juce::String& listName, const juce::String& caption1, const SxImageListSource& items1,
    const juce::String& title1, const juce::String& caption2, const SxImageListSource& items2,
    const juce::String& title2, const juce::String& chipCaption, SxPixel* target, bool fills, bool callOut,
    const juce::String& bounds)
    : SxComponent (juce::String())
{
    setBounds (rowBounds);
    imageList1 = addFirstList (*this, caption1, listName, items1, title1, fills, callOut, bounds);
    // The label is kept because its preferred width goes into the bounds passed to setUp below.
    auto* second = addCaption (*this, caption2, "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23",
                               true);

    // Unlike the plain dual row, the second list takes its own title as its name, and the same
    // title also goes to its constructor.
    imageList2 = setUp (*this, new SxColorPickerImageList (title2, chipCaption, target, fills, callOut, bounds), title2,
                        items2, title2,
                        juce::String::formatted ("(parent.width - 50 - 80) + %d + 20, 10, left + 50, top + 50",
                                                 second->getPreferredWidth()));
    // These are the bounds that stay in force, replacing those given to setUp: in a row 400 wide
    // the list covers x 345 to 395, whatever the caption's length.
    imageList2->setBounds ("parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxMobileLabelDualImageListColorPicker::selectItemByName1 (const juce::String& name)
{
    imageList1->selectItemByName (name);
}

void SxMobileLabelDualImageListColorPicker::selectItemByName2 (const juce::String& name)
{
    imageList2->selectItemByName (name);
}

void SxMobileLabelDualImageListColorPicker::update()
{
    // Only the chip is refreshed; neither list is touched.
    if (auto* row = imageList2->getChipRow())
        row->update();
}
