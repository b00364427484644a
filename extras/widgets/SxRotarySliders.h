#pragma once

// Captioned slider rows whose extra control is rotary: a caption over one
// rotary slider, and a linear slider with a round offset pad and one or two
// colour chips bound to the owner's colours.
//
// The owner's colourPicked hears the reporting chip: the callback's picker
// argument is an SxColorPicker, which the row itself is not.

#include "extras/widgets/SxOffsetControl.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxSlider.h"

class SxLabelRoundSlider : public SxSlider
{
public:
    // popupParent: where the value pop-up shows (no parent when null).
    SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption);
};

class SxLabelSliderColorPickerRoundSlider : public SxSlider,
                                            public SxColorPickerCallback
{
public:
    SxLabelSliderColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                         const juce::String& caption, SxPixel* colourTarget, bool dialogMode);

    void setColorTarget (SxPixel* target) { colourTarget = target; }

    // The slider, the chip from its colour and the pad from its variables.
    void update() override;
    // Stores the colour, tells pickerCallback, then updates.
    void colourPicked (SxColorPicker* chip, SxPixel colour) override;

    SxOffsetControl* offsetControl = nullptr;
    SxColorPicker* colourChip = nullptr;
    SxPixel* colourTarget;
    SxColorPickerCallback* pickerCallback = nullptr;
};

class SxLabelSliderDualColorPickerRoundSlider : public SxSlider,
                                                public SxColorPickerCallback
{
public:
    SxLabelSliderDualColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                             const juce::String& caption, SxPixel* firstTarget,
                                             SxPixel* secondTarget, bool dialogMode);

    void setFirstColorTarget (SxPixel* target) { firstTarget = target; }
    void setSecondColorTarget (SxPixel* target) { secondTarget = target; }

    void update() override;
    // A chip whose name holds "color2" (any case) writes the second colour,
    // else one whose name holds "color" the first.
    void colourPicked (SxColorPicker* chip, SxPixel colour) override;

    SxOffsetControl* offsetControl = nullptr;
    SxColorPicker* firstChip = nullptr;
    SxColorPicker* secondChip = nullptr;
    SxPixel* firstTarget;
    SxPixel* secondTarget;
    SxColorPickerCallback* pickerCallback = nullptr;
};

// A colour chip of the slider rows: white, white frame, showing light sky
// blue at first, reporting to the row.
SxColorPicker* sxAddRowColourChip (juce::Component& row, const juce::String& name, bool dialogMode,
                                   SxColorPickerCallback* callback, const juce::String& bounds);
