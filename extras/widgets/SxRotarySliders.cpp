/*
 * Assembles slider rows from a caption, the inherited slider, an offset pad and colour chips, laid
 * out by relative bounds strings. The row keeps plain pointers to these children and to the
 * owner's colours. A picked colour travels from the chip to the row, which stores it through the
 * target pointer, forwards it to pickerCallback and then refreshes all its controls from the
 * targets. The pad works separately: it writes to its own float targets, which the owner sets on
 * offsetControl.
 */
#include "extras/widgets/SxRotarySliders.h"

#include "extras/widgets/SxExtrasSupport.h"

SxColorPicker* sxAddRowColourChip (juce::Component& row, const juce::String& name, bool dialogMode,
                                   SxColorPickerCallback* callback, const juce::String& bounds)
{
    auto* chip = new SxColorPicker (name, juce::Colours::white, juce::Colours::white, false, dialogMode);
    row.addAndMakeVisible (chip);
    chip->callback = callback;
    // The components are given alpha first: 255 is full opacity, followed by red 135, green 206
    // and blue 250. This colour stays until an update finds a target.
    chip->setPixelColour (SxPixel (255, 135, 206, 250));
    sxSetBounds (*chip, bounds);
    return chip;
}

namespace
{
void showTarget (SxColorPicker* chip, const SxPixel* target)
{
    if (chip == nullptr)
        return;
    // Without a target the chip keeps the colour it already shows and is only repainted.
    if (target != nullptr)
        chip->setPixelColour (*target);
    chip->repaint();
}

SxOffsetControl* addPad (SxSlider& row, const juce::String& name, juce::Component* popupParent)
{
    auto* pad = new SxOffsetControl (name + "Blue");
    row.addAndMakeVisible (pad);
    // This size is provisional; both callers set the final bounds right after addPad returns.
    pad->setSize (row.getWidth(), row.getHeight());
    pad->showBubble = true;
    // With a null parent the pad puts its bubble on the desktop instead.
    pad->bubbleParent = popupParent;
    return pad;
}
} // namespace

//==============================================================================
SxLabelRoundSlider::SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent,
                                        const juce::String& caption)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width - 5, top + 37");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption);

    slider->setSize (getWidth(), getHeight());
    configureSlider (*slider, popupParent);
    slider->setSliderStyle (juce::Slider::Rotary);
    sxSetBounds (*slider, "5, 0, left + parent.width - 5, top + 40");
}

//==============================================================================
SxLabelSliderColorPickerRoundSlider::SxLabelSliderColorPickerRoundSlider (const juce::String& name,
                                                                          juce::Component* popupParent,
                                                                          const juce::String& caption,
                                                                          SxPixel* target, bool dialogMode)
    : SxSlider (name, popupParent), colourTarget (target)
{
    setBounds ("0, 0, left + parent.width - 5, top + 51");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption);

    offsetControl = addPad (*this, name, popupParent);
    // Pad and chip are placed from the right edge and the slider takes the rest. In a row 320 wide
    // the slider spans 5 to 210, the pad 211 to 265 and the chip 270 to 314, so a change to one
    // width has to be carried into the other strings.
    sxSetBounds (*offsetControl, "parent.width - 54 - 55, 0, left + 54, top + 54");

    sxSetBounds (*slider, "5, 21, left + parent.width - 10 - 50 - 55, top + 20");
    colourChip = sxAddRowColourChip (*this, name + "Color", dialogMode, this,
                                     "parent.width - 50, 17, left + 44, top + 23");
}

void SxLabelSliderColorPickerRoundSlider::update()
{
    SxSlider::update();
    showTarget (colourChip, colourTarget);
    // The pad moves only once both its angle and its distance target are set.
    offsetControl->update();
}

void SxLabelSliderColorPickerRoundSlider::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    // Storing comes first so that the callback already finds the new colour in the owner's
    // variable. The update comes last and therefore also shows anything the callback changed.
    // Without a target the colour is still forwarded.
    if (colourTarget != nullptr)
        *colourTarget = colour;

    if (pickerCallback != nullptr)
        pickerCallback->colourPicked (chip, colour);

    update();
}

//==============================================================================
SxLabelSliderDualColorPickerRoundSlider::SxLabelSliderDualColorPickerRoundSlider (
    const juce::String& name, juce::Component* popupParent, const juce::String& caption, SxPixel* first,
    SxPixel* second, bool dialogMode)
    : SxSlider (name, popupParent), firstTarget (first), secondTarget (second)
{
    setBounds ("0, 0, left + parent.width - 5, top + 51");
    sxAddRowCaption (*this, "SxLabelSliderLabel", caption);

    sxSetBounds (*slider, "5, 21, left + parent.width - 163, top + 20");
    // The bounds strings below refer to neighbours by component ID, so each ID must match the name
    // used there. In a row 400 wide the slider ends at 5 + 400 - 163 = 242, the pad spans 247 to
    // 301, the first chip 306 to 350 and the second 355 to 399.
    slider->setComponentID ("slider");

    offsetControl = addPad (*this, name, popupParent);
    offsetControl->setComponentID ("rotarySlider");
    sxSetBounds (*offsetControl, "slider.right + 5, 0, left + 54, top + 54");

    firstChip = sxAddRowColourChip (*this, name + "Color", dialogMode, this,
                                    "rotarySlider.right + 5, 17, left + 44, top + 23");
    firstChip->setComponentID ("colorPicker");
    secondChip = sxAddRowColourChip (*this, name + "Color2", dialogMode, this,
                                     "colorPicker.right + 5, 17, left + 44, top + 23");
}

void SxLabelSliderDualColorPickerRoundSlider::update()
{
    SxSlider::update();
    showTarget (firstChip, firstTarget);
    showTarget (secondChip, secondTarget);
    offsetControl->update();
}

void SxLabelSliderDualColorPickerRoundSlider::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    const auto name = chip != nullptr ? chip->getName() : juce::String();

    // The longer text must be tested first, since "color2" also contains "color". The chip's name
    // begins with the row's name, so a row name must not itself contain "color2", or both chips
    // would write the second colour.
    if (name.containsIgnoreCase ("color2"))
    {
        if (secondTarget != nullptr)
            *secondTarget = colour;
    }
    else if (name.containsIgnoreCase ("color"))
    {
        if (firstTarget != nullptr)
            *firstTarget = colour;
    }

    // The callback is told even when nothing was stored, as with a null chip or an unset target.
    if (pickerCallback != nullptr)
        pickerCallback->colourPicked (chip, colour);

    update();
}
