/*
 * Paints a plain colour button, a checkerboard button and a colour chip that can show
 * transparency. The colour button changes its own fill when hovered or pressed, while the other
 * two paint their normal look first and lay a translucent shade over it. Frames come last, so that
 * neither fill nor shade covers them.
 */
#include "extras/widgets/SxColorButtons.h"

namespace
{
// Lowers each channel by step if it is larger than step, then lifts a result under 90 by 90, so
// light colours darken and dark ones lighten. With step 40, 200 becomes 160, 100 goes through 60
// to 150, and 30 becomes 120. A lifted value stays below 180, so the cast to 8 bits cannot
// overflow.
juce::Colour shifted (juce::Colour c, int step)
{
    const auto channel = [step] (int v)
    {
        const int c1 = v > step ? v - step : v;
        return (juce::uint8) (c1 >= 90 ? c1 : c1 + 90);
    };

    // A fully transparent colour gets alpha 40 here, otherwise its hover and press looks would be
    // invisible.
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()),
                         (juce::uint8) (c.getAlpha() == 0 ? 40 : c.getAlpha()));
}

void drawDoubleFrame (juce::Graphics& g, int w, int h)
{
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, w, h, 1);
}

void drawStateShade (juce::Graphics& g, int w, int h, bool over, bool down)
{
    // Pressed is tested first because a button is usually hovered while it is held down.
    if (down)
    {
        g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
        g.fillRect (0, 0, w, h);
    }
    else if (over)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (0, 0, w, h);
    }
}
} // namespace

//==============================================================================
SxColorButton::SxColorButton (const juce::String& name, juce::Colour c, juce::Colour frame, bool frameShown)
    : juce::Button (name), colour (c), frameColour (frame), showFrame (frameShown)
{
    repaint();
}

// White turns into 165 per channel here and into 215 when hovered; black gives 90 in both.
juce::Colour SxColorButton::pressedColour (juce::Colour c)
{
    return shifted (c, 90);
}

juce::Colour SxColorButton::hoveredColour (juce::Colour c)
{
    return shifted (c, 40);
}

void SxColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    const bool frameless = frameColour.getAlpha() == 0;

    if (isButtonDown || isMouseOver)
    {
        if (frameless)
            return;

        g.setColour (isButtonDown ? pressedColour (colour) : hoveredColour (colour));
        g.fillRect (0, 0, w, h);

        if (showFrame)
            drawDoubleFrame (g, w, h);
        return;
    }

    g.setColour (colour);
    g.fillRect (0, 0, w, h);

    if (! showFrame || frameless)
        return;

    // The comparison includes alpha, so a half-transparent black takes the other branch. There the
    // frame is black and white whatever frameColour holds.
    if (frameColour == juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        drawDoubleFrame (g, w, h);
    }
}

//==============================================================================
SxTransparencyColorButton::SxTransparencyColorButton (const juce::String& name) : juce::Button (name)
{
    repaint();
}

void SxTransparencyColorButton::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    repaint();
}

void SxTransparencyColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    // Half-size cells give a board of two by two: a 40 x 24 button has cells of 20 x 12. Below 2
    // pixels in either direction a cell would round to 0, so the board is skipped.
    const int cw = (int) ((float) w * 0.5f), ch = (int) ((float) h * 0.5f);

    if (cw > 0 && ch > 0)
        g.fillCheckerBoard (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), (float) cw, (float) ch,
                            juce::Colours::white, juce::Colours::black);

    drawStateShade (g, w, h, isMouseOver, isButtonDown);
    drawDoubleFrame (g, w, h);
}

//==============================================================================
SxTransparentColorPicker::SxTransparentColorPicker (const juce::String& name, juce::Colour c, juce::Colour frame,
                                                    bool unused, bool dialogMode)
    : SxColorPicker (name, c, frame, unused, dialogMode), frameColour (frame)
{
    // The alpha slider is always offered, and every report carries the alpha.
    setAlphaShown (true);
    repaint();
}

void SxTransparentColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    const auto c = getColour();

    if (c.getAlpha() != 0)
    {
        // Alpha is tested before pickerEnabled, so a disabled picker whose colour has alpha 0
        // still shows the checkerboard, not the grey.
        g.setColour (pickerEnabled ? c : juce::Colour (105, 105, 105));
        g.fillRect (0, 0, w, h);
    }
    else
    {
        // Starting at -1 shifts the 2-pixel pattern by one pixel; the area still ends at w and h.
        g.fillCheckerBoard (juce::Rectangle<float> (-1.0f, -1.0f, (float) w + 1.0f, (float) h + 1.0f), 2.0f, 2.0f,
                            juce::Colours::white, juce::Colours::black);
    }

    drawStateShade (g, w, h, isMouseOver, isButtonDown);

    // Just the outer ring takes frameColour; the black ring inside it keeps the chip's edge
    // visible against a similar colour.
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, w - 2, h - 2, 1);
    g.setColour (frameColour);
    g.drawRect (0, 0, w, h, 1);
}
