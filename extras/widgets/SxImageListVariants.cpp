/*
 * Extends the base picker's panel by letting GenericImageList build it first and then altering the
 * result. The colour variant moves the scroller down to make room for a chip row and keeps the
 * row's pointer as the sign that this has been done, so buildPanel can be called repeatedly and
 * destroyPanel must clear it. The multi-selection variant catches clicks on grid items before the
 * base sees them and keeps its result in selectedNames.
 */
#include "extras/widgets/SxImageListVariants.h"

#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxScroller.h"

//==============================================================================
SxColorPickerImageList::SxColorPickerImageList (const juce::String&, const juce::String& caption, SxPixel* target,
                                                bool fills, bool callOut, const juce::String& bounds)
    : GenericImageList (fills, callOut, bounds, false), colourTarget (target), chipCaption (caption)
{
}

void SxColorPickerImageList::requestClose()
{
    closePanel();
    startTimer (autoCloseNoticeTimer, 350);
}

void SxColorPickerImageList::buildPanel (bool)
{
    // 1.
    buildGridOnOpen = false;
    // The base has to run first: the scroller and the container tested below are taken from its
    // panel.
    GenericImageList::buildPanel (false);

    // 2-5.
    if (chipRow == nullptr && scroller != nullptr)
    {
        juce::Component* rowParent = nullptr;
        juce::String rowBounds;

        if (useCallOut && callOutContent != nullptr)
        {
            // A positioner left from the base layout is dropped so that it cannot move the
            // scroller back over the chip row. In a call-out 400 high the new bounds run from 62
            // to 62 + 400 - 76 = 386, which leaves 14 pixels below the grid.
            scroller->setPositioner (nullptr);
            sxSetBounds (*scroller, "0, 62, left + parent.width, top + parent.height - 76");
            rowParent = callOutContent;
            rowBounds = "10, 35, left + parent.width-25, top + 35";
        }
        else if (panelContainer != nullptr)
        {
            scroller->setPositioner (nullptr);
            sxSetBounds (*scroller, fillsMainComponent ? "2, 70, left + parent.width - 0, parent.height - 71"
                                                       : "2, 70, left + parent.width - 52, parent.height - 71");
            rowParent = panelContainer;
            rowBounds = fillsMainComponent ? "10, 35, left + parent.width-25, top + 35"
                                           : "10, 35, left + parent.width-25 - 50, top + 35";
        }

        if (rowParent != nullptr)
        {
            chipRow = new SxLabelColorPicker ("colorPicker", chipCaption, colourTarget, false, false);
            rowParent->addAndMakeVisible (chipRow);
            chipRow->setBounds (rowBounds);
        }
    }

    // 6.
    if (chipRow != nullptr)
        chipRow->update();
}

void SxColorPickerImageList::destroyPanel()
{
    // With the old pointer kept, the next buildPanel would skip the layout step and call update on
    // a row from the previous panel.
    chipRow = nullptr;
    GenericImageList::destroyPanel();
}

void SxColorPickerImageList::buttonClicked (juce::Button* button)
{
    // The name is copied before the base handles the click, so the button need not be touched
    // afterwards.
    const auto name = button != nullptr ? button->getName() : juce::String();

    if (name == "ImageButtonClosed" && chipRow != nullptr)
        chipRow->update();

    GenericImageList::buttonClicked (button);

    if (name == "ImageListCancel")
        triggerAsyncUpdate();
}

void SxColorPickerImageList::controlChanged (juce::Component* control)
{
    if (control != nullptr && control == getCallOut())
    {
        triggerAsyncUpdate();
        return;
    }

    GenericImageList::controlChanged (control);
}

//==============================================================================
MultiSelectionImageList::MultiSelectionImageList (const juce::String&, bool fills, bool callOut,
                                                  const juce::String& bounds)
    : GenericImageList (fills, callOut, bounds, false)
{
}

MultiSelectionImageList::~MultiSelectionImageList()
{
    selectedNames.clear();
}

void MultiSelectionImageList::buildPanel (bool)
{
    GenericImageList::buildPanel (false);
    deleteAutoCloseCheckbox();
}

void MultiSelectionImageList::buttonClicked (juce::Button* button)
{
    const int index = itemButtons.indexOf (dynamic_cast<SxImageButton*> (button));

    if (button == nullptr || index < 0)
    {
        GenericImageList::buttonClicked (button);
        return;
    }

    const auto name = itemNames[index];
    const int at = selectedNames.indexOf (name);

    // Clicking A, B, A leaves only B; a further click on A appends it, giving B, A. Two items
    // sharing a name also share one entry.
    if (at >= 0)
        selectedNames.remove (at);
    else
        selectedNames.add (name);
}
