#pragma once

// A captioned slider with a colour chip beside it, bound to a colour of the
// model (a light's strength beside the light's colour).

#include "core/images/SxPixel.h"
#include "widgets/SxSlider.h"

class SxColorPicker;

class SxColorChipSelectionSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    // colourTarget: the model's colour (borrowed, may be null); dialogMode:
    // the chip opens the "Select Color" dialog instead of a call-out.
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                const juce::String& captionText, SxPixel* colourTarget, bool dialogMode,
                                bool compact);

    // The slider from its targets and the chip from the colour target.
    void update() override;

    // Stores the colour where the target points, tells the owner, then
    // refreshes.
    void colourPicked (SxColorPicker* picker, SxPixel colour) override;

    void setColourTarget (SxPixel* newTarget) { colourTarget = newTarget; }

    // Not owned; the creator assigns it.
    SxControlChangedCallback* owner = nullptr;

    SxColorPicker* getChip() const { return chip; }
    juce::Label* getCaption() const { return caption; }

private:
    SxColorPicker* chip = nullptr;
    juce::Label* caption = nullptr;
    SxPixel* colourTarget;
};
