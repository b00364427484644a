/*
 * Builds captioned rows for panels: a segment row bound to an int, and two kinds of picker opener,
 * one standing alone and one beside a slider. Constructors create the child controls and place
 * them mostly by bounds expressions, in which the last two values are the right and bottom edges.
 * Values flow both ways in the segment row: update() reads the bound int into the controls, and
 * segmentChanged() carries a click back, through the owner if there is one. The slider row takes
 * its picked item from a borrowed name each time it updates.
 */
#include "widgets/SxLabelRows.h"

#include "widgets/SxImageButton.h"

namespace
{
// Shared set-up for both picker rows. The panel is refreshed last, after the group, grid and flags
// have been set. The 50 x 50 size is provisional, since both callers then place the opener with an
// expression of that same size.
void configureList (GenericImageList& list, const juce::String& group, const juce::String& title, bool numbers,
                    bool frame)
{
    list.setPackGroup (group);
    list.columnCount = 3;
    list.cellSize = 65;
    list.showItemNumbers = numbers;
    list.showSelectionFrame = frame;
    list.hasOpener = true;
    list.title = title;
    list.setSize (50, 50);
    list.refreshPanel();
}
} // namespace

//==============================================================================
SxLabelSegmentController::SxLabelSegmentController (const juce::String& name, const juce::String& captionText,
                                                    int* boundTarget, bool isSideBySide, bool compact)
    : SxComponent (juce::String()), target (boundTarget), sideBySide (isSideBySide)
{
    setName (name);

    caption = new SxLabel ("SxLabelSegmentControllerLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setBounds (0, 0, 190, 20);
    addAndMakeVisible (caption);

    row = new SegmentController (true);
    row->setName ("presetSegmentController");
    addAndMakeVisible (row);
    const juce::String height = compact ? "22" : "27";
    // The right edge counts from the left one: in a parent 200 wide the row runs from 8 to 8 + 200
    // - 8 = 200.
    sxSetBounds (*row, "8, 20, left + parent.width - 8, top + " + height);
    // Clicks in the row arrive at segmentChanged() below.
    row->callback = this;

    if (sideBySide)
    {
        caption->setTopLeftPosition (0, 3);
        // The caption's width is measured once, after styling, and written into the expression as
        // a number, so a later caption text does not move the row. With w = 60 in a parent 200
        // wide, the row runs from 65 to 65 + 200 - 60 - 5 = 200.
        const int w = caption->getPreferredWidth();
        sxSetBounds (*row, juce::String::formatted ("%d + 5, 0, left + parent.width - %d - 5, top + ", w, w) + height);
    }
}

void SxLabelSegmentController::addSegments (const juce::String& title, int count)
{
    row->addSegments (title, count);
}

void SxLabelSegmentController::addSegmentTooltip (const juce::String& text)
{
    row->addTooltip (text);
}

void SxLabelSegmentController::setDefaultTooltip (const juce::String& text)
{
    row->defaultTooltip = text;
}

void SxLabelSegmentController::rebuildSegments()
{
    row->rebuild();
}

void SxLabelSegmentController::setSelectedIndex (int index)
{
    row->setSelectedIndex (index);
}

void SxLabelSegmentController::setSegmentFontHeight (int height)
{
    row->fontHeight = height;
}

void SxLabelSegmentController::clearSegments()
{
    row->clearSegments();
}

void SxLabelSegmentController::setSegmentsFromText (const juce::String& text)
{
    auto items = juce::StringArray::fromTokens (text, ",", {});

    // "Warm" alone becomes the two segments "Warm" and " ".
    while (items.size() < 2)
        items.add (" ");

    // The old segments must go first, because addSegments appends; the buttons appear with the
    // rebuild after the loop.
    row->clearSegments();
    for (auto& item : items)
        row->addSegments (item, 1);

    row->rebuild();
}

juce::String SxLabelSegmentController::getSegmentsText() const
{
    return row->getTitles().joinIntoString (",");
}

void SxLabelSegmentController::update()
{
    if (target == nullptr)
    {
        selectedIndex = 0;
        return;
    }

    // With three segments and a target of 7, selectedIndex becomes 7 while the row shows its last
    // segment. The target is left at 7 until a segment is chosen.
    selectedIndex = *target;
    row->setSelectedIndex (*target);
}

void SxLabelSegmentController::segmentChanged (int index, SegmentController*)
{
    // Set before the owner is called, so the owner can already read the new index from this
    // control, even when there is no target.
    selectedIndex = index;

    // The lambda looks up target when it runs, not when it is made, and it captures this, so the
    // controller must still exist at that moment.
    const auto write = [this, index]
    {
        if (target != nullptr)
            *target = index;
    };
    // With an owner, the bound value changes when the owner runs write; this method does not write
    // it itself.
    if (owner != nullptr)
        owner->applyControlChange (this, write);
    else
        write();
}

void SxLabelSegmentController::setSize (int newWidth, int newHeight)
{
    // The row's width follows the parent through its bounds expression, so it is read before and
    // after the resize. A change of height alone skips the rebuild.
    const int oldWidth = row->getWidth();
    SxComponent::setSize (newWidth, newHeight);

    if (row->getNumSegments() > 0 && row->getWidth() != oldWidth)
    {
        // The selection is saved before the buttons are made anew and then put back through
        // setSelectedIndex, which does not report a change to the owner.
        const int selected = row->getSelectedIndex();
        row->rebuild();
        row->setSelectedIndex (selected);
    }
}

//==============================================================================
SxLabelImageList::SxLabelImageList (const juce::String& listName, const juce::String& captionText,
                                    const juce::String& packGroup, const juce::String& pickerTitle,
                                    int fillsMainComponent, int useCallOut, const juce::String& panelBounds,
                                    bool showItemNumbers, bool showSelectionFrame)
    : SxComponent (juce::String())
{
    setBounds ("0, 0, left + parent.width, top + 60");

    caption = new juce::Label ("SxLabelSliderLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (caption);
    // In a row 300 wide and 60 high the caption spans 80 to 230 across and 25 to 48 down, which
    // leaves 15 px before the opener at 245.
    sxSetBounds (*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageList = new GenericImageList (fillsMainComponent != 0, useCallOut != 0, panelBounds, false);
    imageList->setName (listName);
    addAndMakeVisible (imageList);
    configureList (*imageList, packGroup, pickerTitle, showItemNumbers, showSelectionFrame);
    imageList->setBounds ("parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxLabelImageList::selectIndex (int index)
{
    // No null check is needed here: the constructor creates the list whatever the caption is,
    // unlike in SxLabelImageListSlider.
    imageList->selectIndex (index);
}

void SxLabelImageList::selectItemByName (const juce::String& name)
{
    imageList->selectItemByName (name);
}

//==============================================================================
SxLabelImageListSlider::SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                const juce::String& captionText, const juce::String& packGroup,
                                                const juce::String& listTitle, bool fillsMainComponent,
                                                bool useCallOut, const juce::String& panelBounds,
                                                bool showItemNumbers, bool showSelectionFrame, bool compact)
    : SxSlider (name, popupParent)
{
    // Leaves caption and imageList null and the slider where SxSlider put it, so users of
    // getImageList() and getCaption() must expect null.
    if (captionText.isEmpty())
        return;

    setBounds (compact ? "0, 3, left + parent.width, top + 50" : "0, 0, left + parent.width, top + 60");

    caption = new juce::Label ("SxLabelImageListSliderLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredLeft);
    if (compact)
        caption->setBounds (0, 10, 95, 23);
    else
        caption->setBounds (0, 5, 190, 23);
    addAndMakeVisible (caption);

    imageList = new GenericImageList (fillsMainComponent, useCallOut, panelBounds, false);
    imageList->setName (name);
    addAndMakeVisible (imageList);
    // Set before configureList, which refreshes the panel.
    imageList->itemCount = 0;
    configureList (*imageList, packGroup, listTitle, showItemNumbers, showSelectionFrame);
    imageList->setBounds (compact ? "parent.width - 50 - 1, 0, left + 50, top + 50"
                                  : "parent.width - 50 - 1, 10, left + 50, top + 50");

    // The two forms state the right edge differently: compact gives it from the parent's left
    // side, the other from the slider's own left. In a parent 300 wide the slider spans 100 to 240
    // or 5 to 245, both ending before the opener at 249.
    sxSetBounds (*slider, compact ? "100, 8, parent.width - 50 - 10, top + 34"
                                  : "5, 18, left + parent.width - 50 - 10, top + 34");
}

void SxLabelImageListSlider::selectItemByName (const juce::String& name)
{
    if (imageList != nullptr)
        imageList->selectItemByName (name);
}

void SxLabelImageListSlider::addSliderListener (juce::Slider::Listener* listener)
{
    SxSlider::addListener (listener);
}

void SxLabelImageListSlider::update()
{
    if (imageList != nullptr)
        imageList->update();

    SxSlider::update();

    // The name is applied last, to a list that has already been refreshed. It is passed as a copy,
    // so the argument holds its value even if the selection rewrites the model's text. The call is
    // virtual, so a subclass can choose the item its own way.
    if (selectedNameTarget != nullptr)
        selectItemByName (juce::String (*selectedNameTarget));
}
