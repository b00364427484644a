#pragma once

// Sliders bound to a variable of the model. A slider writes its value into
// the bound float (or byte) when the user lets go of it; the owner, registered
// as a juce::Slider::Listener, hears about it afterwards, asynchronously.
// Owners refresh the sliders with update() after the model changed under
// them, which never notifies anyone.
//
// Value text: a slider whose range spans less than 3 shows value x 100 as a
// whole number, any other the value; both rounded half to even.

#include "widgets/SxSimpleComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The one look of all sliders (and the colour selector).
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    void playAlertSound() override;
};

// A slider's text box: ignores the mouse wheel.
class SxSliderLabelComp : public juce::Label
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

// The bound slider.
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& componentName);
    ~SxSliderBase() override;

    void setFloatTarget (float* target) { floatTarget = target; }
    // Binds a byte and unbinds the float.
    void setByteTarget (juce::uint8* target)
    {
        byteTarget = target;
        floatTarget = nullptr;
    }
    float* getFloatTarget() const { return floatTarget; }
    juce::uint8* getByteTarget() const { return byteTarget; }

    // Sets the value from the bound float, then from the bound byte, without
    // notification.
    void refreshFromTargets();

    virtual void setSliderEnabled (bool enabled);

    // Replaces the slider's own look-and-feel (the shared one at first),
    // which setSliderEnabled applies again; borrowed: the caller keeps it
    // alive until the slider lets go of it (another call, or its deletion).
    void setOwnLookAndFeel (SxSliderLookAndFeel& newLookAndFeel);
    SxSliderLookAndFeel& getOwnLookAndFeel() const { return *lookAndFeel; }

    // The slider's listener (a layer's controls) writes the committed value
    // itself, once it has stopped whatever reads the bound variables: the
    // slider keeps the value until then (SxSlider::addListener asks the
    // listener whether it does).
    void letListenerWriteTargets() { listenerWrites = true; }
    // Writes the value committed last into the bound variables, once; true
    // when there was one to write.
    bool writeCommittedValue();

    void paint (juce::Graphics& g) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    SxSliderLookAndFeel* lookAndFeel;
    void writeTargets (double v);

    float* floatTarget = nullptr;
    juce::uint8* byteTarget = nullptr;
    bool listenerWrites = false;
    bool valueToWrite = false;
    double committedValue = 0.0;
};

// A bound slider as an Sx component. The control and its inner slider carry
// the same name; owners recognise the juce::Slider that notifies them.
class SxSlider : public SxComponent,
                 public juce::Slider::Listener
{
public:
    // popupParent: where the value pop-up shows while dragging (null: the
    // main component).
    SxSlider (const juce::String& componentName, juce::Component* popupParent);
    ~SxSlider() override;

    virtual void addListener (juce::Slider::Listener* listener);
    virtual void setSliderEnabled (bool enabled);

    void setFloatTarget (float* target) { slider->setFloatTarget (target); }

    void update() override;

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    SxSliderBase* slider;

protected:
    // The common set-up of an inner slider: range 0..1 by 0.01, value 0.5,
    // no text box, value pop-up, commit on release.
    static void configureSlider (SxSliderBase& s, juce::Component* popupParent);
};

// Caption over a slider.
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& componentName, juce::Component* popupParent, const juce::String& captionText,
                   bool compact);

    void setCompact (bool shouldBeCompact);

    SxLabel* caption;
    bool compact;
};

// Three captions over three sliders side by side.
class SxLabelThreeSliders : public SxSlider
{
public:
    SxLabelThreeSliders (const juce::String& componentName, juce::Component* popupParent,
                         const juce::String& firstCaption, const juce::String& secondCaption,
                         const juce::String& thirdCaption);

    void setSecondFloatTarget (float* target) { secondSlider->setFloatTarget (target); }
    void setThirdFloatTarget (float* target) { thirdSlider->setFloatTarget (target); }

    // Registers one listener on all three sliders.
    void addListenerToAll (juce::Slider::Listener* listener);

    void setSliderEnabled (bool enabled) override;
    void update() override;

    SxSliderBase* secondSlider;
    SxSliderBase* thirdSlider;
    juce::Label* firstCaption;
    juce::Label* secondCaption;
    juce::Label* thirdCaption;
};
