#pragma once

// Slider rows with more sliders, labels or a button:
//   SxNegativeToOneLabelSlider  a centred slider from -1 to 1 with a zero mark
//                               and a second label;
//   SxLabelTwoSliders           two half-width sliders under two captions;
//   SxLabelSliderButton         caption, slider and a push button on one line;
//   SxRGBSlider                 red, green and blue strength sliders side by
//                               side, full or compact; their value pop-ups
//                               always show in the main component.

#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"

class SxNegativeToOneLabelSlider : public SxSlider
{
public:
    SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                                const juce::String& secondText);
};

class SxLabelTwoSliders : public SxSlider
{
public:
    SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                       const juce::String& secondaryCaption);

    void addSliderListener (juce::Slider::Listener* owner);
    void setSliderEnabled (bool enabled) override;
    void setSecondFloatTarget (float* target) { secondSlider->setFloatTarget (target); }
    void update() override;

    SxSliderBase* secondSlider = nullptr;
    juce::Label* caption = nullptr;
    juce::Label* secondaryLabel = nullptr;
};

class SxLabelSliderButton : public SxSlider,
                            public juce::Button::Listener
{
public:
    SxLabelSliderButton (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                         const juce::String& buttonText);

    // Tells changeCallback the button (nothing while it is null).
    void buttonClicked (juce::Button* button) override;

    SxLabel* caption = nullptr;
    SxRoundRectangleButton* button = nullptr;
    SxControlChangedCallback* changeCallback = nullptr;
};

class SxRGBSlider : public SxSlider
{
public:
    // The caption is not shown; the popup parent is not used.
    SxRGBSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption, bool compact);

    void addSliderListener (juce::Slider::Listener* owner);
    void setRedFloatTarget (float* target) { slider->setFloatTarget (target); }
    void setGreenFloatTarget (float* target) { greenSlider->setFloatTarget (target); }
    void setBlueFloatTarget (float* target) { blueSlider->setFloatTarget (target); }
    void update() override;

    SxSliderBase* blueSlider = nullptr;
    SxSliderBase* greenSlider = nullptr;
};

// An extra slider of a row: named after the row, added, sized to the row,
// 0 to 1 by 0.01 at 0.5, no text box, its value pop-up in popupParent,
// committing on release.
SxSliderBase* sxAddExtraSlider (juce::Component& row, const juce::String& name, juce::Component* popupParent);
