/*
 * Adds a caption and a colour chip to the inherited slider and binds the chip to a colour of the
 * model. A pick reaches colourPicked, which stores it, through the owner if there is one, and then
 * calls update to show slider and chip from their targets again.
 */
#include "widgets/SxColorChipSelectionSlider.h"

#include "widgets/SxColorPicker.h"

SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, SxPixel* target,
                                                        bool dialogMode, bool compact)
    : SxSlider (name, popupParent), colourTarget (target)
{
    setBounds ("0, 0, left + parent.width, top + 44");

    caption = new juce::Label ("SxLabelSliderLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setBounds (0, compact ? 5 : 0, 190, 23);
    addAndMakeVisible (caption);

    sxSetBounds (*slider, compact ? "60, 0, parent.width - 5 - 55, top + 34"
                                  : "5, 10, left + parent.width - 5 - 50, top + 34");

    chip = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, false, dialogMode);
    chip->callback = this;
    addAndMakeVisible (chip);
    sxSetBounds (*chip, compact ? "parent.width - 1 - 44, 6, left + 44, top + 23"
                                : "parent.width - 1 - 44, 16, left + 44, top + 23");
    // Channels are given alpha first. This colour stays on the chip until update reads a target,
    // and for good when there is none.
    chip->setPixelColour (SxPixel (255, 135, 206, 250));
}

void SxColorChipSelectionSlider::update()
{
    SxSlider::update();

    if (colourTarget != nullptr)
        chip->setPixelColour (*colourTarget);

    chip->repaint();
}

void SxColorChipSelectionSlider::colourPicked (SxColorPicker*, SxPixel colour)
{
    const auto write = [this, colour]
    {
        // The null test sits inside the write, so the owner hears of a pick even when no target is
        // bound.
        if (colourTarget != nullptr)
            *colourTarget = colour;
    };
    if (owner != nullptr)
        owner->applyControlChange (this, write);
    else
        write();

    update();
}
