#pragma once

// Slider rows with a colour choice:
//   SxBlackAndWhiteButtonSlider     a slider and a white and a black swatch;
//   SxColorChipDualSelectionSlider  two half-width sliders and one colour chip;
//   SxTwoColorChipSelectionSlider   one slider and two colour chips.
// The chips write the owner's colours; the owner's colourPicked hears the
// reporting chip (its picker argument is an SxColorPicker).

#include "extras/widgets/SxColorButtons.h"
#include "widgets/SxSlider.h"

class SxBlackAndWhiteButtonSlider : public SxSlider,
                                    public juce::Button::Listener
{
public:
    // With an empty caption the row is the bare slider.
    SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption);

    // Tells changeCallback the clicked swatch (named row name + "white" or
    // + "black").
    void buttonClicked (juce::Button* button) override;

    SxColorButton* whiteButton = nullptr;
    SxColorButton* blackButton = nullptr;
    SxControlChangedCallback* changeCallback = nullptr;
};

class SxColorChipDualSelectionSlider : public SxSlider,
                                       public SxColorPickerCallback
{
public:
    SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                    const juce::String& caption, const juce::String& secondaryCaption,
                                    SxPixel* colourTarget, bool dialogMode);

    void colourPicked (SxColorPicker* chip, SxPixel colour) override;
    void update() override;
    void addSliderListener (juce::Slider::Listener* owner);
    void setSliderEnabled (bool enabled) override;
    void setSecondFloatTarget (float* target) { secondSlider->setFloatTarget (target); }
    void setColorTarget (SxPixel* target) { colourTarget = target; }

    SxColorPicker* colourChip = nullptr;
    SxColorPickerCallback* pickerCallback = nullptr;
    SxPixel* colourTarget;
    SxSliderBase* secondSlider = nullptr;
    juce::Label* caption = nullptr;
    juce::Label* secondaryLabel = nullptr;
};

class SxTwoColorChipSelectionSlider : public SxSlider,
                                      public SxColorPickerCallback
{
public:
    SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                   const juce::String& caption, SxPixel* firstTarget, SxPixel* secondTarget,
                                   bool dialogMode);

    // The first chip writes the first colour, the second the second; any
    // other reporter writes nothing.
    void colourPicked (SxColorPicker* chip, SxPixel colour) override;
    void update() override;
    void setFirstColorTarget (SxPixel* target) { firstTarget = target; }
    void setSecondColorTarget (SxPixel* target) { secondTarget = target; }

    SxColorPicker* firstChip = nullptr;
    SxColorPicker* secondChip = nullptr;
    SxColorPickerCallback* pickerCallback = nullptr;
    SxPixel* firstTarget;
    SxPixel* secondTarget;
};
