#pragma once

// A captioned slider whose track shows the hue circle as a rainbow and whose
// thumb is a pair of triangles above and below the track; the value (0 to 1)
// selects a hue. SxHueSelectSliderLookAndFeel draws it.

#include "widgets/SxSlider.h"

#include <memory>

class SxHueSelectSliderLookAndFeel : public SxSliderLookAndFeel
{
public:
    SxHueSelectSliderLookAndFeel();

    // The rainbow, 10 pixels inside the slider on every side.
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    // Two triangles, pointing down from the top edge and up from the bottom.
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 10; }

    // Further painters installed in no slot.
    void drawSmallImageThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&);
    void drawHalfImageThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                             float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&);
    void drawGreyTrack (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                        float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&);

    // The ramp of a slider w x h: from (0, r) to (w, h - r), a fully
    // saturated, bright colour of hue p at every stop p = 0, 0.02, ... (summed
    // in floats) up to 1.
    static juce::ColourGradient hueRamp (int width, int height, float thumbRadius);
};

class SxHueSelectionSlider : public SxSlider,
                             public juce::Button::Listener,
                             public SxControlChangedCallback
{
public:
    SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption);
    ~SxHueSelectionSlider() override;

    void paint (juce::Graphics&) override {}
    // Tells changeCallback about a button the owner attached.
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component*) override {}

    SxHueSelectSliderLookAndFeel& getHueLookAndFeel() { return *hueLookAndFeel; }

    SxControlChangedCallback* changeCallback = nullptr;

private:
    std::unique_ptr<SxHueSelectSliderLookAndFeel> hueLookAndFeel;
};
