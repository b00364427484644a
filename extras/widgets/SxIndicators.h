#pragma once

// Small indicators and the update container:
//   SxUIComponent                  a container whose update reaches every
//                                  updatable component below it;
//   ScColorVerticalBar             a one-pixel coloured vertical line;
//   SxNotificationCircleComponent  a red badge with a white count;
//   SxCircleTabsComponent          a centred row of page dots, one marked.

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

class SxUIComponent : public SxComponent
{
public:
    explicit SxUIComponent (const juce::String& name);

    // Calls update on every updatable component below, in the order of
    // sxCollectDescendants.
    void update() override;
};

class ScColorVerticalBar : public SxComponent
{
public:
    ScColorVerticalBar();

    // Stores the colour; the next repaint shows it.
    virtual void setColour (SxPixel newColour) { colour = newColour; }
    void paint (juce::Graphics& g) override;

    SxPixel colour { 255, 255, 255, 255 };
};

class SxNotificationCircleComponent : public SxComponent
{
public:
    SxNotificationCircleComponent();

    // Stores the colour; the next repaint shows it.
    virtual void setColour (SxPixel newColour) { colour = newColour; }
    void paint (juce::Graphics& g) override;

    SxPixel colour { 255, 255, 255, 255 };
};

class SxCircleTabsComponent : public SxComponent
{
public:
    explicit SxCircleTabsComponent (int count);

    // Marks the dot at the index; an index outside the dots is ignored.
    virtual void selectTab (int index);
    // Builds the centred strip of dots (nothing while the width is 0); a
    // strip built before is deleted first.
    virtual void buildDots();
    // Replaces the dots by a new set of the given count.
    virtual void setTabCount (int count);

    int tabCount;
    SxComponent* dotHolder = nullptr;
    juce::Array<juce::ImageComponent*> dots;

private:
    void deleteStrip();
};
