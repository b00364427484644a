#pragma once

// A circular pad on which a knob is dragged to choose a direction and a
// distance at once (the offset of a shadow, say). The knob moves freely inside
// the circle or, in rim-only mode, only along it, so that the pad chooses a
// pure direction. The pad writes the angle (radians, 0 pointing right,
// clockwise on screen) and the distance (0 in the middle, 1 on the rim) into
// two floats of its owner, tells the owner when a drag ends, and can show the
// direction in degrees in a bubble beside it while the knob is dragged.

#include "widgets/SxComponent.h"

#include <memory>

class SxOffsetControl;

// The degree bubble of an offset pad.
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent,
                                           public juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
    // Deletes the owner's bubble (this one). The pad never starts the timer.
    void timerCallback() override;

    SxOffsetControl& owner;
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;
};

class SxOffsetControl : public SxComponent,
                        public juce::SettableTooltipClient
{
public:
    // The name is not applied: the component's name stays empty.
    explicit SxOffsetControl (const juce::String& name);
    ~SxOffsetControl() override;

    void setDistanceTarget (float* target) { distanceTarget = target; }
    void setAngleTarget (float* target) { angleTarget = target; }

    juce::Point<float> getKnobCentre() const;
    // Moves the knob so that its centre is (x, y), then repaints.
    void setKnobCentre (float x, float y);
    // The knob's width as drawn: half the picture's, times knobScale.
    float getKnobDiameter() const;
    // The radius of the circle the knob centre runs on when on the rim.
    float getTrackRadius() const;

    float getAngle() const;
    float getDistance() const;

    // Places the knob for an angle and a distance (the distance is ignored in
    // rim-only mode).
    void setFromValues (float angle, float distance);

    // The pad from the owner's two variables (nothing while either is unset).
    void update() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The bubble's text for an angle: 0 straight up, 90 right, 180 down,
    // 270 left.
    static juce::String degreeText (float angle);

    OffsetControlPopupDisplayComponent* getBubble() const { return bubble.get(); }
    // Deletes the open bubble, if any.
    void deleteBubble() { bubble.reset(); }

    juce::Point<float> knobPosition;
    juce::Image knobImage;
    float knobScale = 1.0f;
    float* distanceTarget = nullptr;
    float* angleTarget = nullptr;
    bool rimOnly = false;
    SxControlChangedCallback* changeCallback = nullptr;
    bool showBubble = false;
    juce::Component* bubbleParent = nullptr;

private:
    void placeKnobAt (juce::Point<int> mouse);
    void writeTargets();
    void refreshBubble();

    std::unique_ptr<OffsetControlPopupDisplayComponent> bubble;
};
