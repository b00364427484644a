/*
 * Lays a caption over an image button that covers the whole component and takes the clicks, while
 * the checked state lives in a flag of its own. A click arrives at buttonClicked, which flips the
 * state through setChecked and then tells the owner. Code that calls setChecked directly changes
 * only the flag and the pictures.
 */
#include "widgets/SxCheckbox.h"

#include "widgets/SxImageButton.h"
#include "widgets/SxWidgetImages.h"

SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& captionText, SxControlChangedCallback* owner_)
    : SxComponent (name),
      owner (owner_),
      uncheckedPicture (SxWidgetImages::get ("check_box_square_inactive")),
      checkedPicture (SxWidgetImages::get ("check_box_square_active"))
{
    setBounds (0, 0, 190, 31);

    toggle = new SxCheckboxImageButton (name);
    addAndMakeVisible (toggle);
    sxSetBounds (*toggle, "0,0, parent.width, parent.height");
    setChecked (false);
    toggle->addListener (this);

    const juce::Font font (11.0f, juce::Font::plain);
    caption = new juce::Label ("SxPanelComponentTitleLabel", captionText);
    caption->setColour (juce::Label::textColourId, juce::Colour (240, 240, 240));
    caption->setFont (font);
    addAndMakeVisible (caption);
    // The caption starts just right of a square as wide as the component is high. At height 31
    // with the 11 point font its top is 14.5 - (31 - 5) / 2 = 1.5.
    sxSetBounds (*caption, "parent.height +1, (parent.height/2-1) - (parent.height - "
                               + juce::String ((int) (font.getHeight() / 2)) + ")/2 , parent.width - "
                               + juce::String (uncheckedPicture.getWidth()) + ", parent.height");
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);

    toggle->toFront (false);
    setInterceptsMouseClicks (true, true);
}

void SxCheckbox::setChecked (bool shouldBeChecked)
{
    checked = shouldBeChecked;
    const auto& shown = checked ? checkedPicture : uncheckedPicture;
    // The opposite picture goes in as the pressed image, so holding the button previews the state
    // a click leads to.
    const auto& other = checked ? uncheckedPicture : checkedPicture;
    toggle->setImages (false, true, true, shown, 1.0f, {}, shown, 1.0f, {}, other, 1.0f, {});
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    setChecked (! isChecked());

    if (owner != nullptr)
        owner->controlChanged (this);
}

void SxCheckbox::sizeToCaption()
{
    const int h = getHeight();
    caption->setFont (juce::Font (juce::jmin (0.6f * (float) h, 15.0f), juce::Font::plain));
    const int textWidth = (int) caption->getFont().getStringWidthFloat (caption->getText());
    // At height 20 the font is 12 and the width is the text plus 28; at height 31 the font is
    // capped at 15 and the text gets 32.
    setSize (textWidth + (h < 24 ? h + 8 : 32), h);
}
