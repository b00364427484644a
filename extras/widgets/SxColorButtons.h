#pragma once

// Colour widgets:
//   SxColorButton               a button filled with one colour that darkens
//                               or lightens while hovered or pressed, with an
//                               optional thin frame;
//   SxTransparencyColorButton   a checkerboard button: the choice of no colour;
//   SxTransparentColorPicker    a colour chip whose selector always offers the
//                               alpha slider and which reports every colour
//                               with its alpha.

#include "widgets/SxColorPicker.h"

class SxColorButton : public juce::Button,
                      public SxUpdateComponent
{
public:
    // A fully transparent frame colour turns the hover and press looks and
    // the idle frame off; opaque black gives a single black idle frame.
    SxColorButton (const juce::String& name, juce::Colour colour, juce::Colour frameColour, bool showFrame);

    void update() override {}

    // The fill of the pressed (or hovered) look for a colour.
    static juce::Colour pressedColour (juce::Colour colour);
    static juce::Colour hoveredColour (juce::Colour colour);

    juce::Colour colour;
    juce::Colour frameColour;
    bool showFrame;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

class SxTransparencyColorButton : public juce::Button,
                                  public SxUpdateComponent
{
public:
    explicit SxTransparencyColorButton (const juce::String& name);

    void update() override {}
    void setActive (bool shouldBeActive);

    bool active = true;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

class SxTransparentColorPicker : public SxColorPicker
{
public:
    SxTransparentColorPicker (const juce::String& name, juce::Colour colour, juce::Colour frameColour, bool unused,
                              bool dialogMode);

    juce::Colour frameColour;

protected:
    // A colour of alpha 0 shows as a checkerboard; an inactive picker is
    // dim grey.
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
