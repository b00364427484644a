/*
 * Extends the plain slider row with colour controls: a white and a black button, a second slider
 * with one colour chip, or two chips. Chip picks arrive in colourPicked, which stores the colour
 * in the owner's variable, forwards the pick to pickerCallback and then calls update to show the
 * stored values again. The colour variables are borrowed pointers and may be null. Button clicks
 * go straight to changeCallback and store nothing.
 */
#include "extras/widgets/SxColorSliderRows.h"

#include "extras/widgets/SxExtrasSupport.h"
#include "extras/widgets/SxRotarySliders.h"
#include "extras/widgets/SxSliderRows.h"

namespace
{
// Without a target the chip keeps the colour it has and is just repainted.
void showTarget (SxColorPicker* chip, const SxPixel* target)
{
    if (target != nullptr)
        chip->setPixelColour (*target);
    chip->repaint();
}
} // namespace

//==============================================================================
SxBlackAndWhiteButtonSlider::SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent,
                                                          const juce::String& caption)
    : SxSlider (name, popupParent)
{
    // With no caption the row remains a bare SxSlider: its bounds are not set here and neither
    // button is created.
    if (caption.isEmpty())
        return;

    setBounds ("0, 0, left + parent.width, top + 44");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption);
    // "left + ..." gives the right edge, not a width. In a row 300 wide the slider spans x 5 to
    // 201, the white button 206 to 250 and the black one 255 to 299.
    sxSetBounds (*slider, "5, 10, left + parent.width - 104, top + 34");

    whiteButton = new SxColorButton (name + "white", juce::Colours::white, juce::Colours::black, true);
    addAndMakeVisible (whiteButton);
    sxSetBounds (*whiteButton, "parent.width - 94, 12, left + 44, top + 23");
    whiteButton->addListener (this);

    blackButton = new SxColorButton (name + "black", juce::Colours::black, juce::Colours::white, true);
    addAndMakeVisible (blackButton);
    sxSetBounds (*blackButton, "parent.width - 45, 12, left + 44, top + 23");
    blackButton->addListener (this);
}

void SxBlackAndWhiteButtonSlider::buttonClicked (juce::Button* button)
{
    // Handing over the button itself lets the owner tell white from black.
    if (changeCallback != nullptr)
        changeCallback->controlChanged (button);
}

//==============================================================================
SxColorChipDualSelectionSlider::SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                                const juce::String& captionText,
                                                                const juce::String& secondaryText, SxPixel* target,
                                                                bool dialogMode)
    : SxSlider (name, popupParent), colourTarget (target)
{
    setBounds ("0, 0, left + parent.width, top + 44");
    caption = sxAddRowCaption (*this, "SxLabelSliderLabel", captionText);
    secondaryLabel = sxAddRowCaption (*this, "SxLabelTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds (*secondaryLabel, "((parent.width - 5 - 45) / 2), 0, left + 190, top + 23");

    // Both sliders get the same name, so they have to be told apart by pointer.
    secondSlider = sxAddExtraSlider (*this, name, popupParent);
    sxSetBounds (*slider, "5, 10, left + ((parent.width - 5 - 45) / 2) - 5, top + 34");
    // Half the width left of the chip is (300 - 50) / 2 = 125 in a row 300 wide: the first slider
    // spans 5 to 125, the second 130 to 245, and the chip 250 to 294. Changing the 45 or the 5
    // means changing it in all of these strings.
    sxSetBounds (*secondSlider, "((parent.width - 5 - 45) / 2) + 5, 10, left + ((parent.width - 5 - 45) / 2) - 10, top + 34");

    colourChip = sxAddRowColourChip (*this, name + "Color", dialogMode, this,
                                     "parent.width - 5 - 45, 16, left + 44, top + 23");
}

// Stores first, so pickerCallback already finds the new colour in the variable. Unlike the chip
// rows, this does not compare with the old colour, so an unchanged pick is forwarded too.
void SxColorChipDualSelectionSlider::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    if (colourTarget != nullptr)
        *colourTarget = colour;

    if (pickerCallback != nullptr)
        pickerCallback->colourPicked (chip, colour);

    update();
}

void SxColorChipDualSelectionSlider::update()
{
    slider->refreshFromTargets();
    secondSlider->refreshFromTargets();
    showTarget (colourChip, colourTarget);
}

// Registers one listener on both sliders; its callbacks must check which slider they were given. A
// null owner is ignored.
void SxColorChipDualSelectionSlider::addSliderListener (juce::Slider::Listener* owner)
{
    if (owner == nullptr)
        return;
    slider->addListener (owner);
    secondSlider->addListener (owner);
}

// The colour chip is left as it is, so a colour can still be picked while the sliders are off.
void SxColorChipDualSelectionSlider::setSliderEnabled (bool enabled)
{
    slider->setSliderEnabled (enabled);
    secondSlider->setSliderEnabled (enabled);
}

//==============================================================================
SxTwoColorChipSelectionSlider::SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                              const juce::String& caption, SxPixel* first,
                                                              SxPixel* second, bool dialogMode)
    : SxSlider (name, popupParent), firstTarget (first), secondTarget (second)
{
    setBounds ("0, 0, left + parent.width - 5, top + 44");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption);
    // For a row 300 wide this gives the slider x 5 to 190, the first chip 197 to 241 and the
    // second 251 to 295.
    sxSetBounds (*slider, "5, 10, left + parent.width - 5 - 110, top + 34");

    firstChip = sxAddRowColourChip (*this, name + "Color", dialogMode, this,
                                    "parent.width - 5 - 98, 12, left + 44, top + 23");
    secondChip = sxAddRowColourChip (*this, name + "Color2", dialogMode, this,
                                     "parent.width - 5 - 44, 12, left + 44, top + 23");
}

void SxTwoColorChipSelectionSlider::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    // A pick on a chip whose variable is null matches neither branch and is not stored, but it is
    // still forwarded.
    if (chip == firstChip && firstTarget != nullptr)
        *firstTarget = colour;
    else if (chip == secondChip && secondTarget != nullptr)
        *secondTarget = colour;

    // The chip goes along unchanged, so the receiver can compare it with firstChip and secondChip.
    if (pickerCallback != nullptr)
        pickerCallback->colourPicked (chip, colour);

    update();
}

// Both chips are refreshed whichever one was picked, which also covers two targets pointing to the
// same colour.
void SxTwoColorChipSelectionSlider::update()
{
    slider->refreshFromTargets();
    showTarget (firstChip, firstTarget);
    showTarget (secondChip, secondTarget);
}
