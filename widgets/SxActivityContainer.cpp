/*
 * Builds and paints a busy card, made of a background picture, a title and a mark turned by its
 * own timer, along with a plain fill and two-tone frames for other widgets. The card's start,
 * stop, style and visibility calls act on the mark as separate states: hiding it or changing its
 * style leaves the timer running until stopIndicator or a destructor stops it.
 */
#include "widgets/SxActivityContainer.h"

#include "core/content/SxEmbeddedResources.h"

#include "widgets/SxImageButton.h"
#include "widgets/SxWidgetImages.h"

//==============================================================================
namespace
{
// The two busy marks come from their embedded bytes, outside the image
// caches. Without them (a program without its content) the mark paints
// nothing. Message thread only.
juce::Image decodeEmbedded (const char* name)
{
    const unsigned char* data = nullptr;
    int size = 0;
    if (! findEmbeddedData (name, data, size))
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Kept once decoded; asked again while the content is not there yet.
juce::Image spinnerPicture (bool turning)
{
    // An indicator copies the image handle when it is built, so one made before the content is
    // there stays blank while later ones get the picture.
    static juce::Image turningMark, stillMark;
    auto& mark = turning ? turningMark : stillMark;
    if (! mark.isValid())
        mark = decodeEmbedded (turning ? "activity-spinner" : "activity-spinner-still");
    return mark;
}
} // namespace

ActivityIndicator::ActivityIndicator()
    : turning (spinnerPicture (true)), still (spinnerPicture (false))
{
}

ActivityIndicator::~ActivityIndicator()
{
    stopTimer();
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    const auto& picture = style == 0 ? turning : still;

    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ActivityIndicator::timerCallback()
{
    // With another style a tick changes neither the angle nor the step, so a return to style 0
    // goes on from where the mark stood.
    if (style != 0)
        return;

    // A transform works in the parent's coordinates, hence getBounds and not getLocalBounds: with
    // bounds 65, 15, 100, 100 the mark turns about (115, 65).
    const auto centre = getBounds().toFloat().getCentre();
    setTransform (juce::AffineTransform::rotation ((float) step * juce::MathConstants<float>::pi / 8.0f,
                                                   centre.x, centre.y));
    // Steps 0 to 15 make one turn, 800 ms at 50 ms a tick; step 4 is a quarter turn.
    step = step >= 15 ? 0 : step + 1;
}

//==============================================================================
SxActivityContainer::SxActivityContainer()
    : SxComponent (juce::String())
{
    const auto card = SxWidgetImages::get ("activity-window2");
    setSize (card.getWidth() / 2, card.getHeight() / 2);

    background = new SxImageComponent (juce::String());
    background->setImage (card, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (background);
    sxSetBounds (*background, "0, 0, left + parent.width, top + parent.height");

    titleLabel = new juce::Label ("SxActivityContainerTitleLabel", juce::String());
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    titleLabel->setSize (300, 23);
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    // setCentreRelative reads the parent's size once, so the card must be sized and the label
    // added before it.
    titleLabel->setCentreRelative (0.5f, 0.8f);

    indicator = new ActivityIndicator();
    addAndMakeVisible (indicator);
    indicator->setBounds (65, 15, 100, 100);
}

SxActivityContainer::~SxActivityContainer()
{
    indicator->stopTimer();
}

bool SxActivityContainer::canModalEventBeSentToComponent (const juce::Component* target)
{
    // isCurrentlyModal (false) also finds a window that is modal further down the stack, as it is
    // once the card went modal on top of it. True lets the event through to the target.
    if (target != nullptr)
        if (auto* window = target->getTopLevelComponent(); window != getTopLevelComponent() && window->isCurrentlyModal (false))
            return true;
    return SxComponent::canModalEventBeSentToComponent (target);
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    titleLabel->setText (text, juce::sendNotification);
}

void SxActivityContainer::startIndicator()
{
    indicator->step = 0;
    indicator->startTimer (50);
}

void SxActivityContainer::stopIndicator()
{
    indicator->stopTimer();
}

void SxActivityContainer::setIndicatorStyle (int newStyle)
{
    // Stored in eight bits: 256 would wrap to 0 and turn the mark.
    indicator->style = (juce::uint8) newStyle;
    indicator->repaint();
}

void SxActivityContainer::showIndicator()
{
    indicator->setVisible (true);
}

void SxActivityContainer::hideIndicator()
{
    indicator->setVisible (false);
}

//==============================================================================
ColorComponent::ColorComponent()
    : SxComponent (juce::String())
{
}

void ColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

//==============================================================================
namespace
{
const juce::Colour turquoise (78, 191, 208);

void paintTwoFrames (juce::Graphics& g, int w, int h, int thickness)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, w, h, thickness);

    // The inner frame needs room inside the outer one: at thickness 2 a width or height of 4 or
    // less gets white alone. At 100 by 100 it is a 96 by 96 rectangle from (2, 2).
    if (w > 2 * thickness && h > 2 * thickness)
    {
        g.setColour (turquoise);
        g.drawRect (thickness, thickness, w - 2 * thickness, h - 2 * thickness, thickness);
    }
}
} // namespace

WhiteTurquoiseBorderComponent::WhiteTurquoiseBorderComponent()
    : SxComponent (juce::String())
{
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    paintTwoFrames (g, getWidth(), getHeight(), 1);
}

WhiteTurquoiseThickBorderComponent::WhiteTurquoiseThickBorderComponent()
    : SxComponent (juce::String())
{
}

void WhiteTurquoiseThickBorderComponent::paint (juce::Graphics& g)
{
    paintTwoFrames (g, getWidth(), getHeight(), 2);
}
