/*
 * Builds slider rows that place the slider inherited from SxSlider beside image lists and, in some
 * rows, a colour chip or a second slider. Constructors attach the children and lay them out with
 * expressions relative to the row. Three of the rows stop at once when their caption is empty, so
 * their other methods check the optional children before using them, while the inherited slider is
 * used directly. Values live in outside targets: update pulls them back into the controls, and
 * colour picks are written to the target first.
 */
#include "extras/widgets/SxImageListSliders.h"

#include "extras/widgets/SxRotarySliders.h"
#include "extras/widgets/SxSliderRows.h"

namespace
{
// Given to the plain lists as their panel bounds, so the panel covers its whole parent.
const char* const fullPanel = "0, 0, left + parent.width, top + parent.height";

// Creates a plain list with the call-out switched off; flag goes in the position that the image
// list rows use for their fills argument. The list joins the row before its bounds are set, since
// they refer to the row's width.
GenericImageList* addList (SxSlider& row, const SxImageListSource& items, const juce::String& title, bool flag,
                           const juce::String& bounds)
{
    auto* list = new GenericImageList (flag, false, fullPanel, false);
    row.addAndMakeVisible (list);
    sxSetUpRowImageList (*list, items, title);
    list->setBounds (bounds);
    return list;
}

// Ignores a missing slider or listener, so callers can pass an optional slider without checking
// it.
void addListenerTo (juce::Slider* slider, juce::Slider::Listener* owner)
{
    if (slider != nullptr && owner != nullptr)
        slider->addListener (owner);
}
} // namespace

//==============================================================================
SxColorChipImageListSlider::SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& caption, SxPixel* target,
                                                        const SxImageListSource& items, const juce::String& title,
                                                        bool flag)
    : SxSlider (name, popupParent), colourTarget (target)
{
    // The target pointer is kept and dereferenced later by colourPicked and update, so the pixel
    // must stay alive as long as the row can receive either call.
    setBounds ("0, 0, left + parent.width, top + 60");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption, 0, 10);
    // In a row 400 wide the slider covers x 5 to 283, the chip 295 to 339 and the list 345 to 395.
    // A change to one width means adjusting the constants in the other expressions.
    sxSetBounds (*slider, "5, 20, left + parent.width - 10 - 50 - 60 - 2, top + 34");

    // The row passes itself along with the chip's settings, and a picked colour comes back through
    // colourPicked. The same flag configures both chip and list.
    colourChip = sxAddRowColourChip (*this, name + "Color", flag, this, "parent.width - 50 - 55, 25, left + 44, top + 23");
    imageList = addList (*this, items, title, flag, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxColorChipImageListSlider::selectItemByName (const juce::String& text)
{
    imageList->selectItemByName (text);
}

void SxColorChipImageListSlider::addSliderListener (juce::Slider::Listener* owner)
{
    addListenerTo (slider, owner);
}

void SxColorChipImageListSlider::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    // The target is written before the callback runs, so a callback that reads it finds the new
    // colour.
    if (colourTarget != nullptr)
        *colourTarget = colour;

    // The callback receives the row's own chip, not the pointer passed in. It is told even when
    // there is no target.
    if (pickerCallback != nullptr)
        pickerCallback->colourPicked (colourChip, colour);

    juce::ignoreUnused (chip);
    // Runs last and reads the target again, so if the callback adjusted the target, the chip shows
    // the adjusted colour.
    update();
}

void SxColorChipImageListSlider::update()
{
    slider->refreshFromTargets();
    // Without a target the chip keeps its present colour and is only repainted.
    if (colourTarget != nullptr)
        colourChip->setPixelColour (*colourTarget);
    colourChip->repaint();
}

//==============================================================================
SxLabelDualImageListSlider::SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText,
                                                        const SxImageListSource& firstItems,
                                                        const juce::String& firstTitle,
                                                        const SxImageListSource& secondItems,
                                                        const juce::String& secondTitle, bool flag)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width, top + 60");
    caption = sxAddRowCaption (*this, "SxLabelSliderLabel", captionText, 0, 10);
    // In a row 400 wide the slider covers x 5 to 273, the first list 285 to 335 and the second 345
    // to 395.
    sxSetBounds (*slider, "5, 20, left + parent.width - 10 - 60 - 60 - 2, top + 34");

    imageList1 = addList (*this, firstItems, firstTitle, flag, "parent.width - 50 - 65, 10, left + 50, top + 50");
    imageList2 = addList (*this, secondItems, secondTitle, flag, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxLabelDualImageListSlider::selectItemByName (const juce::String& text)
{
    // The unnumbered select method addresses the first list, the one nearer the slider.
    imageList1->selectItemByName (text);
}

void SxLabelDualImageListSlider::selectSecondItemByName (const juce::String& text)
{
    imageList2->selectItemByName (text);
}

void SxLabelDualImageListSlider::addSliderListener (juce::Slider::Listener* owner)
{
    addListenerTo (slider, owner);
}

//==============================================================================
SxLabelMultiSelectionImageListSlider::SxLabelMultiSelectionImageListSlider (
    const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
    const SxImageListSource& items, const juce::String& title, bool fills, bool callOut, const juce::String& bounds,
    bool numbers, bool frame)
    : SxSlider (name, popupParent)
{
    // With an empty caption nothing more is built: the row gets no bounds here, and no caption or
    // list. The other methods therefore test imageList first.
    if (captionText.isEmpty())
        return;

    setBounds ("0, 0, left + parent.width, top + 60");
    caption = sxAddRowCaption (*this, "SxLabelImageListSliderLabel", captionText, 0, 5);

    imageList = new MultiSelectionImageList (name, fills, callOut, bounds);
    imageList->setName (name);
    addAndMakeVisible (imageList);
    // Both display options are set before the items are loaded into the list.
    imageList->showItemNumbers = numbers;
    imageList->showSelectionFrame = frame;
    sxSetUpRowImageList (*imageList, items, title);
    imageList->setBounds ("parent.width - 50 - 1, 10, left + 50, top + 50");

    // In a row 400 wide the slider covers x 5 to 345 and the list 349 to 399.
    sxSetBounds (*slider, "5, 18, left + parent.width - 50 - 10, top + 34");
}

void SxLabelMultiSelectionImageListSlider::selectItemByName (const juce::String& text)
{
    if (imageList != nullptr)
        imageList->selectItemByName (text);
}

void SxLabelMultiSelectionImageListSlider::addSliderListener (juce::Slider::Listener* owner)
{
    addListenerTo (slider, owner);
}

void SxLabelMultiSelectionImageListSlider::update()
{
    // The list exists only if the row had a caption, whereas the slider comes from the base class
    // and is refreshed in either case.
    if (imageList != nullptr)
        imageList->update();
    slider->refreshFromTargets();
}

//==============================================================================
SxLabelImageListSliderWithColorPickerInImageList::SxLabelImageListSliderWithColorPickerInImageList (
    const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
    const juce::String& chipCaption, SxPixel* target, const SxImageListSource& items, const juce::String& title,
    bool fills, bool callOut, const juce::String& bounds)
    : SxSlider (name, popupParent)
{
    // An empty caption ends construction here, before the list is created, which is why the
    // methods below check for it.
    if (captionText.isEmpty())
        return;

    // The row is 5 pixels narrower than its parent. In a parent 400 wide the row is 395, the
    // slider covers x 5 to 335 and the list 340 to 390.
    setBounds ("0, 0, left + parent.width-5, top + 60");
    caption = sxAddRowCaption (*this, "SxLabelImageListSliderWithColorPickerInImageListLabel", captionText, 0, 5);

    imageList = new SxColorPickerImageList (title, chipCaption, target, fills, callOut, bounds);
    // The constructor was given the title; the list's component name is then set to the row's
    // name.
    imageList->setName (name);
    addAndMakeVisible (imageList);
    sxSetUpRowImageList (*imageList, items, title);
    imageList->setBounds ("parent.width - 50 - 5, 10, left + 50, top + 50");

    sxSetBounds (*slider, "5, 18, left + parent.width - 50 - 15, top + 34");
}

void SxLabelImageListSliderWithColorPickerInImageList::selectSecondItemByName (const juce::String& text)
{
    // This row has a single list, and that is the one selected from despite the method's name.
    if (imageList != nullptr)
        imageList->selectItemByName (text);
}

void SxLabelImageListSliderWithColorPickerInImageList::addSliderListener (juce::Slider::Listener* owner)
{
    addListenerTo (slider, owner);
}

void SxLabelImageListSliderWithColorPickerInImageList::update()
{
    if (imageList != nullptr)
        imageList->update();
    slider->refreshFromTargets();
}

//==============================================================================
SxLabelImageListTwoSliders::SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText,
                                                        const juce::String& secondaryText,
                                                        const SxImageListSource& items, const juce::String& title,
                                                        bool flag)
    : SxSlider (name, popupParent)
{
    // An empty caption leaves the row without second slider, secondary label and list, so the
    // methods below must cope with their absence.
    if (captionText.isEmpty())
        return;

    setBounds ("0, 0, left + parent.width - 5, top + 60");
    caption = sxAddRowCaption (*this, "SxLabelImageListTwoSlidersLabel", captionText, 0, 5);
    secondaryLabel = sxAddRowCaption (*this, "SxLabelImageListTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds (*secondaryLabel, "(parent.width / 2) - 30 - 5, 5, left + 190, top + 23");

    secondSlider = sxAddExtraSlider (*this, name, popupParent);

    imageList = addList (*this, items, title, flag, "parent.width - 50 - 1, 7, left + 50, top + 50");
    imageList->setName (name);

    // The sliders share the space left of the list. In a row 400 wide the first covers x 5 to 174,
    // the second 174 to 348 and the list 349 to 399, while the secondary caption starts at 165.
    sxSetBounds (*slider, "5, 22, left + (parent.width / 2) - 26 - 5, top + 30");
    sxSetBounds (*secondSlider, "(parent.width / 2) - 26, 22, left + (parent.width/2) - 26, top + 30");
}

void SxLabelImageListTwoSliders::selectItemByName (const juce::String& text)
{
    if (imageList != nullptr)
        imageList->selectItemByName (text);
}

void SxLabelImageListTwoSliders::addSliderListener (juce::Slider::Listener* owner)
{
    // The same listener is registered with both sliders, so its callbacks must tell them apart by
    // the slider pointer they receive. A missing second slider is skipped by the helper.
    addListenerTo (slider, owner);
    addListenerTo (secondSlider, owner);
}

void SxLabelImageListTwoSliders::setSliderEnabled (bool enabled)
{
    // Only the sliders change state; the image list stays as it was.
    slider->setSliderEnabled (enabled);
    if (secondSlider != nullptr)
        secondSlider->setSliderEnabled (enabled);
}

void SxLabelImageListTwoSliders::setSecondFloatTarget (float* target)
{
    // Without a second slider the target is dropped, not stored for later.
    if (secondSlider != nullptr)
        secondSlider->setFloatTarget (target);
}

void SxLabelImageListTwoSliders::update()
{
    // Both sliders reread their targets, so call this after changing a target value from outside;
    // the list's selection is not refreshed.
    slider->refreshFromTargets();
    if (secondSlider != nullptr)
        secondSlider->refreshFromTargets();
}
