/*
 * Builds compound slider rows on top of SxSlider, whose own slider serves as the first one in each
 * row. The constructors add the other sliders, captions or button and place them with expressions
 * relative to the row, in which the third and fourth terms are right and bottom edges. Extra
 * sliders come from sxAddExtraSlider(), so they start with the same range, value and pop-up
 * behaviour. Each slider has its own listeners and target, which is why calls for a whole row are
 * repeated for every slider in it.
 */
#include "extras/widgets/SxSliderRows.h"

#include "extras/widgets/SxExtrasSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxWidgetImages.h"

SxSliderBase* sxAddExtraSlider (juce::Component& row, const juce::String& name, juce::Component* popupParent)
{
    auto* s = new SxSliderBase (name);
    row.addAndMakeVisible (s);
    s->setSize (row.getWidth(), row.getHeight());
    s->setRange (0.0, 1.0, 0.01);
    // Set after the range, because JUCE fits a new value into the range in force at that moment.
    s->setValue (0.5, juce::dontSendNotification);
    s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    s->setPopupDisplayEnabled (true, false, popupParent);
    s->setChangeNotificationOnlyOnRelease (true);
    return s;
}

namespace
{
// A free function, so SxRGBSlider can call it in its initialiser list, before the row is
// constructed. Without a host it gives null.
juce::Component* mainComponent()
{
    if (auto* host = SxAppHost::getInstance())
        return &host->getHostComponent();
    return nullptr;
}
} // namespace

//==============================================================================
SxNegativeToOneLabelSlider::SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& caption, const juce::String& secondText)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width - 5, top + 44");
    sxAddRowCaption (*this, "SxNegativeToOneLabelSliderLabel", caption);
    auto* second = sxAddRowCaption (*this, "SxNegativeToOneLabelSliderLabel2", secondText);
    sxSetBounds (*second, "parent.width - 53, 0, left + 190, top + 23");

    slider->setRange (-1.0, 1.0, 0.01);
    slider->setValue (0.0, juce::dontSendNotification);
    sxSetBounds (*slider, "5, 10, left + parent.width - 5, top + 34");
    slider->setComponentID ("sliderControlComponent");

    auto* zero = new SxImageComponent ({});
    zero->setImage (SxWidgetImages::get ("breaker-bar"), juce::RectanglePlacement::stretchToFit);
    zero->setSize (2, 20);
    addAndMakeVisible (zero);
    // The slider starts 5 pixels in, so its middle lies right of the row's middle. In a row 300
    // wide it spans 5 to 300 with its centre at 152.5, and the mark lands at 150 - 1 + 3 = 152,
    // covering 152 to 154. The expression reads the mark's own width, so setSize() comes first.
    sxSetBounds (*zero, "(parent.width / 2) - (width / 2) + 3, 26, left + 2, top + 18");
    zero->toBehind (slider);
}

//==============================================================================
SxLabelTwoSliders::SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent,
                                      const juce::String& captionText, const juce::String& secondaryText)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width, top + 44");
    caption = sxAddRowCaption (*this, "SxLabelTwoSlidersLabel", captionText);
    secondaryLabel = sxAddRowCaption (*this, "SxLabelTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds (*secondaryLabel, "(parent.width / 2) - 5, 0, left + 190, top + 23");

    secondSlider = sxAddExtraSlider (*this, name, popupParent);
    sxSetBounds (*slider, "5, 10, left + (parent.width / 2) - 5, top + 34");
    // In a row 300 wide the first slider spans 5 to 150 and the second 150 to 300: they meet in
    // the middle without overlapping.
    sxSetBounds (*secondSlider, "(parent.width / 2), 10, left + (parent.width / 2), top + 34");
}

void SxLabelTwoSliders::addSliderListener (juce::Slider::Listener* owner)
{
    // JUCE listener lists do not take null. A listener hears both sliders and can tell them apart
    // by comparing with secondSlider.
    if (owner == nullptr)
        return;
    slider->addListener (owner);
    secondSlider->addListener (owner);
}

void SxLabelTwoSliders::setSliderEnabled (bool enabled)
{
    slider->setSliderEnabled (enabled);
    secondSlider->setSliderEnabled (enabled);
}

void SxLabelTwoSliders::update()
{
    slider->refreshFromTargets();
    secondSlider->refreshFromTargets();
}

//==============================================================================
SxLabelSliderButton::SxLabelSliderButton (const juce::String& name, juce::Component* popupParent,
                                          const juce::String& captionText, const juce::String& buttonText)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width, top + 23");

    caption = new SxLabel ("SxLabelSliderButton", captionText);
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setInterceptsMouseClicks (false, false);
    caption->setSize (80, 23);
    caption->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (caption);

    // The caption's width is read once and written in as a number, so the caption must have its
    // size by now. In a row 300 wide the slider spans 80 to 240 and the button 245 to 295.
    sxSetBounds (*slider, juce::String (caption->getWidth()) + ", 2, parent.width - 60, top + 23");

    button = new SxRoundRectangleButton (name + "Button", buttonText, {}, 3.0f, SxPixel (255, 69, 69, 69),
                                         SxPixel (255, 129, 129, 129), SxPixel (255, 79, 195, 212),
                                         SxPixel (255, 59, 59, 59));
    addAndMakeVisible (button);
    sxSetBounds (*button, "parent.width - 55, 2, left + 50, top + 21");
    button->addListener (this);
}

void SxLabelSliderButton::buttonClicked (juce::Button* clicked)
{
    if (changeCallback != nullptr)
        changeCallback->controlChanged (clicked);
}

//==============================================================================
SxRGBSlider::SxRGBSlider (const juce::String& name, juce::Component*, const juce::String&, bool compact)
    : SxSlider (name, mainComponent())
{
    auto* main = mainComponent();
    blueSlider = sxAddExtraSlider (*this, name + "Blue", main);
    greenSlider = sxAddExtraSlider (*this, name + "Green", main);
    slider->setPopupDisplayEnabled (true, false, main);

    slider->setTooltip ("Red Filter Strength.");
    greenSlider->setTooltip ("Green Filter Strength.");
    blueSlider->setTooltip ("Blue Filter Strength.");

    // The layout expressions below find the sliders by these IDs, so they must be set first and
    // stay in step with those strings.
    slider->setComponentID ("SxRGBSliderRedSlider");
    greenSlider->setComponentID ("SxRGBSliderGreenSlider");
    blueSlider->setComponentID ("SxRGBSliderBlueSlider");

    const char* texts[3] = { "Red", "Green", "Blue" };
    const char* shortTexts[3] = { "R", "G", "B" };
    const char* names[3] = { "SxRGBSliderRedLabel", "SxRGBSliderGreenLabel", "SxRGBSliderBlueLabel" };
    juce::Label* labels[3] {};

    // Index 0 is red, 1 green and 2 blue in all the arrays; the placement below relies on that
    // order.
    for (int i = 0; i < 3; ++i)
    {
        labels[i] = sxAddRowCaption (*this, names[i], compact ? shortTexts[i] : texts[i]);
        labels[i]->setJustificationType (juce::Justification::centred);
        if (compact)
            labels[i]->setSize (23, 23);
    }

    if (! compact)
    {
        // In a row 300 wide, red spans 5 to 105, green 105 to 200 and blue 200 to 300.
        sxSetBounds (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
        sxSetBounds (*greenSlider,
                     "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
        sxSetBounds (*blueSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
        // Half the slider's width plus its left edge is its centre; taking off 95, half the
        // label's 190, centres the caption on it. Red at 5 to 105 gives 50 + 5 - 95 = -40, so its
        // label spans -40 to 150 around 55.
        sxSetBounds (*labels[0], "(SxRGBSliderRedSlider.width / 2) + SxRGBSliderRedSlider.left - 95, 0, left + 190, top + 23");
        sxSetBounds (*labels[1],
                     "(SxRGBSliderGreenSlider.width / 2) + SxRGBSliderGreenSlider.left - 95, 0, left + 190, top + 23");
        sxSetBounds (*labels[2],
                     "(SxRGBSliderBlueSlider.width / 2) + SxRGBSliderBlueSlider.left - 95, 0, left + 190, top + 23");
    }
    else
    {
        // Green and blue each hang on the right edge of the slider before. In a row 300 wide the
        // three span 15 to 90, 120 to 195 and 225 to 300, and each letter starts 15 pixels left of
        // its slider.
        sxSetBounds (*slider, "15, 0, left + (parent.width / 3 - 25), top + 34");
        sxSetBounds (*greenSlider, "SxRGBSliderRedSlider.right + 30, 0, left + (parent.width / 3) - 25, top +\t34");
        sxSetBounds (*blueSlider, "SxRGBSliderGreenSlider.right + 30, 0, left + (parent.width / 3) - 25, top + 34");
        sxSetBounds (*labels[0], "SxRGBSliderRedSlider.left - 15, 5, left + 20, top + 23");
        sxSetBounds (*labels[1], "SxRGBSliderGreenSlider.left - 15, 5, left + 20, top + 23");
        sxSetBounds (*labels[2], "SxRGBSliderBlueSlider.left - 15, 5, left + 20, top + 23");
    }
}

void SxRGBSlider::addSliderListener (juce::Slider::Listener* owner)
{
    if (owner == nullptr)
        return;
    slider->addListener (owner);
    blueSlider->addListener (owner);
    greenSlider->addListener (owner);
}

void SxRGBSlider::update()
{
    slider->refreshFromTargets();
    greenSlider->refreshFromTargets();
    blueSlider->refreshFromTargets();
}
