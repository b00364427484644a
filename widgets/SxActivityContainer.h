#pragma once

// The dark card with a title and a busy mark shown while work runs, and the
// small painted components that framed panels and thumbnail lists reuse.

#include "widgets/SxComponent.h"

class SxImageComponent;

// The busy mark: a ring of ticks that turns in sixteen steps (style 0) or
// stands still (any other style).
class ActivityIndicator : public juce::Component,
                          public juce::Timer
{
public:
    ActivityIndicator();
    ~ActivityIndicator() override;

    juce::uint8 style = 0;
    int step = 0;

    void paint (juce::Graphics& g) override;

    // One 50 ms step of the timer (tests call it directly): with style 0 the
    // mark turns to step x pi/8 about its centre and the step advances.
    void timerCallback() override;

    const juce::Image& getTurningPicture() const { return turning; }
    const juce::Image& getStillPicture() const { return still; }

private:
    juce::Image turning, still;
};

class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();
    ~SxActivityContainer() override;

    void setTitle (const juce::String& text);
    void startIndicator();
    void stopIndicator();
    void setIndicatorStyle (int newStyle);
    void showIndicator();
    void hideIndicator();

    juce::Label& getTitleLabel() { return *titleLabel; }
    ActivityIndicator& getIndicator() { return *indicator; }

    // Modal, the card blocks the window it lies on, not a window of its own
    // that was modal before it (a notice, a question or a dialog the user is
    // answering, over the window): that one keeps its clicks and keys.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    SxImageComponent* background = nullptr;
    juce::Label* titleLabel = nullptr;
    ActivityIndicator* indicator = nullptr;
};

// A plain fill in colour (transparent black at first; owners write it).
class ColorComponent : public SxComponent
{
public:
    ColorComponent();

    juce::Colour colour { juce::Colours::transparentBlack };

    void paint (juce::Graphics& g) override;
};

// The selection frame around a chosen thumbnail: white outside, turquoise
// (78, 191, 208) inside; 1 px and 2 px thick.
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseBorderComponent();
    void paint (juce::Graphics& g) override;
};

class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseThickBorderComponent();
    void paint (juce::Graphics& g) override;
};
