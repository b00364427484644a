/*
 * Turns a knob's position on a circular pad into an angle and a distance, and back. The stored
 * state is the top-left corner of the knob; centre, angle and distance are derived from it and
 * from the component's current size. A mouse event first places the knob, then writes the owner's
 * floats, and only then refreshes the bubble, which reads the angle back from them. In the other
 * direction update reads the floats and moves the knob without writing anything back.
 */
#include "extras/widgets/SxOffsetControl.h"

#include "widgets/SxWidgetImages.h"

#include <cmath>

//==============================================================================
OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& o) : owner (o)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    // The 18 extra pixels are shared by both sides of the text; the 15-point font gives a height
    // of 15 * 1.6 = 24.
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    stopTimer();
    owner.deleteBubble(); // deletes this object: nothing may follow
}

//==============================================================================
SxOffsetControl::SxOffsetControl (const juce::String&)
    : knobImage (SxWidgetImages::get ("ui_slider_thumb_phone"))
{
}

SxOffsetControl::~SxOffsetControl()
{
    bubble.reset();
}

float SxOffsetControl::getKnobDiameter() const
{
    return (float) knobImage.getWidth() * 0.5f * knobScale;
}

float SxOffsetControl::getTrackRadius() const
{
    // Half a knob is kept free at each side so that the knob stays inside the pad: a width of 130
    // and a knob of 30 give a radius of 50. Only the width counts, so the pad is meant to be
    // square.
    return ((float) getWidth() - getKnobDiameter()) * 0.5f;
}

juce::Point<float> SxOffsetControl::getKnobCentre() const
{
    const float d = getKnobDiameter();
    return knobPosition + juce::Point<float> (d / 2.0f, d / 2.0f);
}

void SxOffsetControl::setKnobCentre (float x, float y)
{
    const float d = getKnobDiameter();
    knobPosition = { x - d / 2.0f, y - d / 2.0f };
    repaint();
}

float SxOffsetControl::getAngle() const
{
    const auto c = getKnobCentre();
    // Screen y grows downwards, which makes the angle from atan2 grow clockwise.
    return std::atan2 (c.y - (float) getHeight() * 0.5f, c.x - (float) getWidth() * 0.5f);
}

float SxOffsetControl::getDistance() const
{
    const auto c = getKnobCentre();
    return std::hypot ((float) getWidth() * 0.5f - c.x, (float) getHeight() * 0.5f - c.y) / getTrackRadius();
}

juce::String SxOffsetControl::degreeText (float angle)
{
    const double pi = juce::MathConstants<double>::pi;
    // Adding a quarter turn moves zero from the right to the top: angle 0 gives 90 and pi / 2
    // gives 180. Angles from atan2 can fall below -pi / 2, in the upper left quarter, and come out
    // negative here, hence the added 360.
    int n = (int) (((double) angle + pi / 2.0) / (2.0 * pi) * 360.0 + 0.5);
    if (n < 0)
        n += 360;
    return juce::String (n);
}

void SxOffsetControl::setFromValues (float angle, float distance)
{
    const float g = rimOnly ? 1.0f : distance;
    const float mx = (float) (getWidth() / 2), my = (float) (getHeight() / 2);

    float c = std::cos (angle), s = std::sin (angle);
    // The length is 1 apart from rounding, so the division only removes that small error.
    const float length = std::hypot (c, s);
    c /= length;
    s /= length;

    // With a radius of 50 and a distance of 0.5 the knob's centre lands 25 pixels from the middle.
    const float r = getTrackRadius();
    setKnobCentre (mx + c * r * g, my + s * r * g);
    refreshBubble();
}

void SxOffsetControl::update()
{
    // Both floats are needed to place the knob, even in rim-only mode, where the distance's value
    // is not used.
    if (angleTarget == nullptr || distanceTarget == nullptr)
        return;

    setFromValues (*angleTarget, *distanceTarget);
    repaint();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    const float d = getKnobDiameter();

    g.setOpacity (1.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
    // The ring is inset by half a knob, so it marks the path of the knob's centre at full
    // distance.
    g.drawEllipse (d / 2.0f, d / 2.0f, (float) getWidth() - d, (float) getHeight() - d, 2.0f);

    if (knobImage.isValid())
        g.drawImage (knobImage, (int) knobPosition.x, (int) knobPosition.y, (int) d, (int) d, 0, 0,
                     knobImage.getWidth(), knobImage.getHeight(), false);
}

void SxOffsetControl::placeKnobAt (juce::Point<int> mouse)
{
    const auto previous = knobPosition;
    const float d = getKnobDiameter();
    knobPosition = mouse.toFloat() - juce::Point<float> (d / 2.0f, d / 2.0f);

    const float mx = (float) getWidth() * 0.5f, my = (float) getHeight() * 0.5f;
    const auto centre = getKnobCentre();
    const float dx = centre.x - mx, dy = centre.y - my;
    const float b = std::hypot (dx, dy);
    const float r = getTrackRadius();

    if (rimOnly || b > r)
    {
        // On the middle itself there is no direction to project along: the
        // knob stays where it was.
        if (b == 0.0f)
        {
            knobPosition = previous;
            return;
        }

        // Dividing by b gives a unit direction, which is stretched to the rim. With r = 50, an
        // offset of (60, 80) has b = 100 and becomes (30, 40).
        setKnobCentre (mx + dx / b * r, my + dy / b * r);
    }
}

void SxOffsetControl::writeTargets()
{
    if (angleTarget != nullptr)
        *angleTarget = getAngle();
    if (distanceTarget != nullptr)
        *distanceTarget = getDistance();
}

void SxOffsetControl::refreshBubble()
{
    if (bubble == nullptr || ! rimOnly)
        return;

    bubble->text = degreeText (angleTarget != nullptr ? *angleTarget : getAngle());
    bubble->setPosition (this);
    bubble->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    placeKnobAt (e.getPosition());

    if (showBubble)
    {
        // The old bubble is deleted before a new one is made. The unique_ptr stays the owner; the
        // parent or the desktop only shows it.
        bubble.reset();
        bubble = std::make_unique<OffsetControlPopupDisplayComponent> (*this);

        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (bubble.get());
        else
            bubble->addToDesktop (0);

        bubble->setVisible (true);
    }

    writeTargets();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    placeKnobAt (e.getPosition());
    writeTargets();
    refreshBubble();
    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    // The final values are stored before the callback, so the owner can read them from its own
    // variables there.
    writeTargets();

    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);

    bubble.reset();
    repaint();
}
