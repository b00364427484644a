/*
 * Draws the toolkit's sliders and carries values between a juce::Slider and the model variable
 * bound to it. A user's change arrives in valueChanged, which writes the target at once or, if a
 * listener has taken over the writing, holds the value until writeCommittedValue. The other way,
 * refreshFromTargets loads the slider silently. SxSlider wraps one such slider as a child
 * component, and its subclasses add captions and further sliders. Targets are plain pointers, so a
 * bound variable must outlive its binding.
 */
#include "widgets/SxSlider.h"

#include "widgets/SxAlertSound.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxWidgetImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>

//==============================================================================
SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        // The factors multiply: an enabled slider without focus keeps 0.9 of its saturation, a
        // disabled one 0.5 x 0.9 = 0.45 and half its alpha.
        auto base = slider.findColour (juce::Slider::thumbColourId)
                        .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                        .withMultipliedSaturation (slider.hasKeyboardFocus (false) ? 1.3f : 0.9f)
                        .withMultipliedAlpha (slider.isEnabled() ? 1.0f : 0.5f);

        // The pressed state is tested first because isMouseOverOrDragging is also true while the
        // button is down.
        if (slider.isMouseButtonDown())
            base = base.contrasting (0.2f);
        else if (slider.isMouseOverOrDragging())
            base = base.contrasting (0.1f);

        g.setColour (base);
        g.fillRect ((float) x, (float) y, sliderPos - (float) x, (float) height);
        // A bar shows its value by its filled length alone, so it gets neither a separate track
        // nor a thumb.
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float,
                                                      const juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The line is sized from the thumb: a radius of 9 gives t = 7 and u = 3.5. Along the slider, u
    // lets the line run on past the ends of the value range, where the thumb is centred on an end
    // position.
    const float radius = (float) getSliderThumbRadius (slider);
    const float t = radius - 2.0f;
    const float u = t / 2.0f;

    const bool enabled = slider.isEnabled();
    const juce::Colour track = enabled ? juce::Colour (168, 173, 176) : juce::Colour (115, 120, 122);
    const juce::Colour fill = enabled ? juce::Colour (79, 195, 212) : juce::Colour (28, 112, 131);

    if (slider.isHorizontal())
    {
        // Places the 2 px line directly above the vertical centre: for y 0 and height 20 it covers
        // 8 to 10.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;

        // The fill colour is laid over the whole length first; the track colour then covers the
        // part to the right of the thumb, beginning u after sliderPos.
        g.setColour (fill);
        g.fillRoundedRectangle ((float) x - u, iy, (float) width + t, 2.0f, 1.0f);

        g.setColour (track);
        g.fillRoundedRectangle (sliderPos + u, iy, (float) width - (sliderPos - (float) x - u), 2.0f, 1.0f);
    }
    else
    {
        // The bar is t wide and centred: with width 20, x 0 and t = 7 it spans 6.5 to 13.5.
        g.setColour (fill);
        g.fillRoundedRectangle ((float) x + (float) width * 0.5f - u, (float) y - u, t, (float) height + t, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float,
                                                 const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the two single-value styles get a thumb; other linear styles that reach this point show
    // just the line.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;

    const auto image = SxWidgetImages::get ("ui_slider_thumb_phone");

    // Without the image the slider still works and simply shows no thumb.
    if (! image.isValid())
        return;

    // The image is drawn at half its pixel size. A 40 x 40 image becomes 20 x 20 with u = 10, so
    // at sliderPos 50 its left edge lies at 40. Since u comes from the height and is used on both
    // axes, the thumb is centred horizontally only if the image is square.
    const int halfHeight = image.getHeight() / 2;
    const float u = (float) halfHeight * 0.5f;
    const int drawWidth = image.getWidth() / 2;

    float left, top;

    if (style == juce::Slider::LinearHorizontal)
    {
        const float cy = (float) y + (float) height * 0.5f;
        left = sliderPos - u;
        top = cy - u;
    }
    else
    {
        left = (float) x + (float) width * 0.5f - u;
        top = sliderPos - u;
    }

    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    g.drawImage (image, juce::Rectangle<float> (left, top, (float) drawWidth, (float) halfHeight),
                 juce::RectanglePlacement::stretchToFit);
}

// The calling slider takes ownership of the returned label. The TextEditor colours are set on the
// label because juce hands a label's explicit colours on to the editor it opens for typing.
juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new SxSliderLabelComp();
    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar
                  || slider.getSliderStyle() == juce::Slider::LinearBarVertical;

    label->setFont (juce::Font (11.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // In the bar styles the text box lies on top of the bar, so its background is transparent and,
    // while editing, only 0.7 opaque to let the bar show through.
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

// Allows all four sides, leaving the bubble to choose one by the room around the slider.
int SxSliderLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above | juce::BubbleComponent::below | juce::BubbleComponent::left
         | juce::BubbleComponent::right;
}

void SxSliderLookAndFeel::playAlertSound()
{
    sxPlayAlertSound();
}

//==============================================================================
SxSliderBase::SxSliderBase (const juce::String& componentName)
    : juce::Slider (componentName), lookAndFeel (&getSharedSxSliderLookAndFeel())
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (lookAndFeel);
    // With the wheel disabled juce passes wheel events on to the parent, so scrolling a panel does
    // not change the slider under the mouse.
    setScrollWheelEnabled (false);
    setWantsKeyboardFocus (false);
}

SxSliderBase::~SxSliderBase()
{
    // Detaches the look before the base class is destroyed, so the slider no longer counts as one
    // of its users.
    setLookAndFeel (nullptr);
}

void SxSliderBase::refreshFromTargets()
{
    if (floatTarget != nullptr)
        setValue ((double) *floatTarget, juce::dontSendNotification);

    if (byteTarget != nullptr)
        setValue ((double) *byteTarget, juce::dontSendNotification);
}

void SxSliderBase::setSliderEnabled (bool enabled)
{
    setLookAndFeel (lookAndFeel);
    setEnabled (enabled);
}

void SxSliderBase::setOwnLookAndFeel (SxSliderLookAndFeel& newLookAndFeel)
{
    lookAndFeel = &newLookAndFeel;
    setLookAndFeel (lookAndFeel);
}

void SxSliderBase::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
}

// juce calls this before it informs the listeners, so without deferred writing they find the
// target already updated. With change notification limited to release, it does not run for each
// step of a drag.
void SxSliderBase::valueChanged()
{
    committedValue = getValue();
    if (listenerWrites)
    {
        // Several changes before the write leave just the latest value. A refreshFromTargets in
        // between puts the old value back on display, but the one held here is still written.
        valueToWrite = true;
        return;
    }
    writeTargets (committedValue);
}

// The flag is cleared before writing, so a second call without a new change returns false and
// leaves the targets alone.
bool SxSliderBase::writeCommittedValue()
{
    if (! valueToWrite)
        return false;
    valueToWrite = false;
    writeTargets (committedValue);
    return true;
}

void SxSliderBase::writeTargets (double v)
{
    if (floatTarget != nullptr)
        *floatTarget = (float) v;

    // The fraction is cut off, not rounded: 200.9 is stored as 200. The slider's range must stay
    // within 0 to 255, since a larger value would wrap, 256 becoming 0.
    if (byteTarget != nullptr)
        *byteTarget = (juce::uint8) (int) v;
}

// Rounding matters for percentages: 0.29 x 100 comes out just below 29 in floating point, and a
// plain cast would show 28. A range of exactly 3 already counts as unscaled.
juce::String SxSliderBase::getTextFromValue (double value)
{
    const double range = getMaximum() - getMinimum();
    const double shown = range < 3.0 ? value * 100.0 : value;

    // The default rounding mode rounds halves to the even neighbour.
    return juce::String ((juce::int64) std::nearbyint (shown)) + getTextValueSuffix();
}

// The inverse of getTextFromValue, using the same limit of 3 so that typed text and shown text
// agree. With the suffix "%" and range 0 to 1, " +45%" loses its leading space, the suffix and the
// plus sign, and 45 becomes 0.45. Text without a leading number gives 0. The result is not limited
// to the range here.
double SxSliderBase::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();

    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    double value = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();

    if (getMaximum() - getMinimum() < 3.0)
        value /= 100.0;

    return value;
}

//==============================================================================
void SxSlider::configureSlider (SxSliderBase& s, juce::Component* popupParent)
{
    // The range is set before the value because setValue fits the value to the range and step in
    // force at that moment.
    s.setRange (0.0, 1.0, 0.01);
    s.setScrollWheelEnabled (false);
    s.setValue (0.5, juce::dontSendNotification);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The pop-up appears on dragging but not on hovering. With a null parent juce opens it as a
    // window on the desktop.
    s.setPopupDisplayEnabled (true, false, popupParent);
    s.setChangeNotificationOnlyOnRelease (true);
}

SxSlider::SxSlider (const juce::String& componentName, juce::Component* popupParent)
    : SxComponent (componentName)
{
    slider = new SxSliderBase (componentName);
    addAndMakeVisible (slider);
    sxSetBounds (*slider, "0, 0, left + parent.width - 5, top + 20");

    // Without a host the parent stays null.
    if (popupParent == nullptr)
        if (auto* host = SxAppHost::getInstance())
            popupParent = &host->getHostComponent();

    configureSlider (*slider, popupParent);
    slider->addListener (this);
}

// Captions and extra sliders made by subclasses are children too and are freed here, so subclasses
// must not delete them.
SxSlider::~SxSlider()
{
    // Children first, while this listener is still whole.
    deleteAllChildren();
}

void SxSlider::addListener (juce::Slider::Listener* listener)
{
    if (listener == nullptr)
        return;
    slider->addListener (listener);
    // A listener that is also an SxControlChangedCallback can claim the writing of the bound
    // variables. The switch affects the inner slider for good, including its other listeners: from
    // then on the targets change only through writeCommittedValue.
    if (auto* owner = dynamic_cast<SxControlChangedCallback*> (listener); owner != nullptr && owner->writesBoundSliders())
        slider->letListenerWriteTargets();
}

void SxSlider::setSliderEnabled (bool enabled)
{
    slider->setSliderEnabled (enabled);
}

void SxSlider::update()
{
    slider->refreshFromTargets();
}

//==============================================================================
SxLabelSlider::SxLabelSlider (const juce::String& componentName, juce::Component* popupParent,
                              const juce::String& captionText, bool isCompact)
    : SxSlider (componentName, popupParent), compact (isCompact)
{
    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (caption);
    // Comes last because the layout measures the caption, which must already have its text and its
    // 12 px font.
    setCompact (isCompact);
}

void SxLabelSlider::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;

    if (compact)
    {
        setBounds ("0, 0, left + parent.width, top + 34");
        caption->setBounds (0, 5, 190, 23);
        // The slider starts where the caption's text ends: a preferred width of 60 puts its left
        // edge at 60. The width is fixed into the expression now, so after a change of text or
        // font setCompact must run again. The caption itself stays 190 wide and lies over the
        // slider, which still gets the mouse because captions let clicks through.
        sxSetBounds (*slider, juce::String (caption->getPreferredWidth()) + ", 2, left + parent.width - left, top + 34");
    }
    else
    {
        setBounds ("0, 0, left + parent.width, top + 44");
        caption->setBounds (0, 0, 190, 23);
        sxSetBounds (*slider, "5, 10, left + parent.width - 5, top + 34");
    }
}

//==============================================================================
SxLabelThreeSliders::SxLabelThreeSliders (const juce::String& componentName, juce::Component* popupParent,
                                          const juce::String& first, const juce::String& second,
                                          const juce::String& third)
    : SxSlider (componentName, popupParent)
{
    setBounds ("0, 0, left + parent.width, top + 44");

    secondSlider = new SxSliderBase (componentName);
    thirdSlider = new SxSliderBase (componentName);
    configureSlider (*secondSlider, popupParent);
    configureSlider (*thirdSlider, popupParent);
    addAndMakeVisible (secondSlider);
    addAndMakeVisible (thirdSlider);

    // The caption expressions below look up their sliders by these IDs, so the IDs must be set and
    // the sliders added to this component first.
    slider->setComponentID ("firstSlider");
    secondSlider->setComponentID ("secondSlider");
    thirdSlider->setComponentID ("thirdSlider");

    // Replaces the placement made by the base constructor. In a parent 300 wide the three sliders
    // span 5 to 105, 105 to 200 and 200 to 300.
    sxSetBounds (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    sxSetBounds (*secondSlider, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    sxSetBounds (*thirdSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    auto makeCaption = [this] (const juce::String& name, const juce::String& text, const juce::String& expression)
    {
        auto* label = new juce::Label (name, text);
        sxStyleCaption (*label);
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (label);
        sxSetBounds (*label, expression);
        return label;
    };

    // Each caption begins 5 px left of its slider, at 0, 100 and 195 in a parent 300 wide, and
    // follows it when the parent is resized. At 190 px the captions can overlap their neighbours,
    // so long texts may collide.
    firstCaption = makeCaption ("buttonLabel", first, "firstSlider.left-5, 0, left + 190, top + 23");
    secondCaption = makeCaption ("secondaryButtonLabel", second, "secondSlider.left-5, 0, left + 190, top + 23");
    thirdCaption = makeCaption ("thirdButtonLabel", third, "thirdSlider.left-5, 0, left + 190, top + 23");
}

void SxLabelThreeSliders::addListenerToAll (juce::Slider::Listener* listener)
{
    if (listener == nullptr)
        return;

    slider->addListener (listener);
    secondSlider->addListener (listener);
    thirdSlider->addListener (listener);
}

// Overridden, like update, so that code holding a plain SxSlider reaches all three sliders.
void SxLabelThreeSliders::setSliderEnabled (bool enabled)
{
    slider->setSliderEnabled (enabled);
    secondSlider->setSliderEnabled (enabled);
    thirdSlider->setSliderEnabled (enabled);
}

void SxLabelThreeSliders::update()
{
    slider->refreshFromTargets();
    secondSlider->refreshFromTargets();
    thirdSlider->refreshFromTargets();
}
