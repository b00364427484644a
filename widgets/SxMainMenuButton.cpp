/*
 * Draws picture buttons whose frame comes from shared images and whose icon is a separate child on
 * top. The mouse handlers let the base button act first, then update the pressed flag, and only
 * then report to the host, so a host that asks isPressed() sees the new state. The derived button
 * adds a badge picture with a number label inside it, both driven by setCount().
 */
#include "widgets/SxMainMenuButton.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxWidgetImages.h"

SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& iconPicture,
                                    const juce::String& tooltip)
    : SxImageButton (name)
{
    // The button takes half the picture's pixel size, so a 64 by 60 picture would give a 32 by 30
    // button.
    const auto frame = SxWidgetImages::get ("butn_tool");
    setSize (frame.getWidth() / 2, frame.getHeight() / 2);
    setFramePictures (0.0f);
    setTooltip (tooltip);

    icon = std::make_unique<SxImageComponent> (juce::String());
    icon->setImage (iconPicture);
    // Without this the icon would catch the mouse itself and the button beneath it would miss
    // presses on its middle.
    icon->setInterceptsMouseClicks (false, false);
    icon->setSize (iconPicture.getWidth() / 2, iconPicture.getHeight() / 2);
    addAndMakeVisible (*icon);
    icon->setCentrePosition (getLocalBounds().getCentre());
}

SxMainMenuButton::~SxMainMenuButton() = default;

void SxMainMenuButton::setFramePictures (float normalOpacity)
{
    // Only the resting opacity varies: 0 hides the frame until the mouse is over it, 1 keeps it
    // visible. The hover and pressed pictures are always drawn in full.
    const auto frame = SxWidgetImages::get ("butn_tool");
    setImages (false, true, true, frame, normalOpacity, {}, frame, 1.0f, {}, SxWidgetImages::get ("butn_tool-down"),
               1.0f, {});
}

void SxMainMenuButton::setHighlighted (bool shouldBeHighlighted)
{
    highlighted = shouldBeHighlighted;
    setFramePictures (highlighted ? 1.0f : 0.0f);
}

void SxMainMenuButton::report()
{
    if (auto* host = SxAppHost::getInstance())
        host->controlChanged (this);
}

void SxMainMenuButton::mouseEnter (const juce::MouseEvent& e)
{
    SxImageButton::mouseEnter (e);
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);

    // Clearing the flag makes a second exit silent. Press, drag off and release give three
    // reports: the press, the leaving from mouseDrag(), and the release; the framework's own late
    // exit adds none.
    if (notifyOnPress && isEnabled() && pressed)
    {
        pressed = false;
        report();
    }
}

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    // Listener code run by the base handler may delete this button, so members are touched
    // afterwards only if the pointer is still set.
    juce::Component::SafePointer<SxMainMenuButton> self (this);
    SxImageButton::mouseDown (e);

    if (self != nullptr && notifyOnPress && isEnabled())
    {
        pressed = true;
        report();
    }
}

void SxMainMenuButton::mouseDrag (const juce::MouseEvent& e)
{
    SxImageButton::mouseDrag (e);

    // The framework keeps a pressed button under the mouse until the release
    // and only then tells it that the mouse left; leaving while held is
    // reported when it happens.
    if (pressed && ! reallyContains (e.getPosition(), true))
        mouseExit (e);
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<SxMainMenuButton> self (this);
    SxImageButton::mouseUp (e);

    if (self != nullptr && notifyOnPress && isEnabled())
    {
        // Released: leaving the button afterwards is no longer news.
        pressed = false;
        report();
    }
}

//==============================================================================
SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& iconPicture, const juce::String& tooltip)
    : SxMainMenuButton (name, iconPicture, tooltip)
{
    badge = std::make_unique<juce::ImageComponent> ();
    badge->setImage (SxWidgetImages::get ("Notify_Number_Circle"), juce::RectanglePlacement::stretchToFit);
    badge->setInterceptsMouseClicks (false, false);
    // Added hidden, which matches the initial count of 0; setCount() shows it.
    addChildComponent (*badge);
    // On a 40 by 40 button the badge spans x 23 to 39 and y 16 to 32, just right of the centre.
    sxSetBounds (*badge, "parent.width/2 + 3, parent.height/2 - 4, left + 16, top + 16");

    numberLabel = std::make_unique<juce::Label> ("numberLabel", "0");
    numberLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    numberLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    numberLabel->setMinimumHorizontalScale (0.65f);
    numberLabel->setJustificationType (juce::Justification::centred);
    numberLabel->setInterceptsMouseClicks (false, false);
    badge->addChildComponent (*numberLabel);
    sxSetBounds (*numberLabel, "0,0,left+parent.width, top+parent.height");
}

SxNotifyButton::~SxNotifyButton()
{
    // The label is a child of the badge, so it goes first, while its parent still exists.
    numberLabel.reset();
    badge.reset();
}

void SxNotifyButton::setCount (int newCount)
{
    // A count of 12 is kept and shown as 9; -3 becomes 0 and hides the badge.
    count = juce::jlimit (0, 9, newCount);
    numberLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    numberLabel->setVisible (count != 0);
    repaint();
}
