/*
 * Draws simple markers and passes updates down a component tree. The bar and the badge paint
 * straight from their stored colour, while the page dots are image components inside a holder that
 * is rebuilt whenever the count changes. The holder pointer, the dot array and the tab count must
 * change together: the array only borrows the dots, which go when the holder is deleted. Dots
 * exist only after buildDots has run with a non-zero width, so selectTab has no effect before
 * that.
 */
#include "extras/widgets/SxIndicators.h"

#include "extras/widgets/SxFrameworkAdditions.h"
#include "widgets/SxWidgetImages.h"

#include <utility>

namespace
{
juce::Colour colourOf (SxPixel p)
{
    return juce::Colour::fromFloatRGBA ((float) p.r / 255.0f, (float) p.g / 255.0f, (float) p.b / 255.0f,
                                        (float) p.a / 255.0f);
}
} // namespace

//==============================================================================
SxUIComponent::SxUIComponent (const juce::String& name) : SxComponent (name)
{
    setName (name);
}

void SxUIComponent::update()
{
    // Descendants that are not an SxUpdateComponent fail the cast and are passed over.
    for (auto* component : sxCollectDescendants (*this))
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (component))
            updatable->update();
}

//==============================================================================
ScColorVerticalBar::ScColorVerticalBar() = default;

void ScColorVerticalBar::paint (juce::Graphics& g)
{
    g.setColour (colourOf (colour));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 1.0f, (float) getHeight()));
}

//==============================================================================
SxNotificationCircleComponent::SxNotificationCircleComponent() = default;

void SxNotificationCircleComponent::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    // The stored colour fills the whole rectangle first, so it remains visible only in the corners
    // outside the red ellipse.
    g.fillAll (colourOf (colour));
    g.setColour (juce::Colour (255, 0, 0));
    g.fillEllipse (0.0f, 0.0f, w, h);

    juce::GlyphArrangement glyphs;
    sxAddTextFittedByShrinking (glyphs, juce::Font (26.0f), "13+", 0.9f * w, 0.9f * h);
    // The text was fitted into 90% of each side, so a shift of 5% centres that area: at a width of
    // 40 it is 36 wide with 2 pixels on either side. A count of -1 moves all glyphs.
    glyphs.moveRangeOfGlyphs (0, -1, 0.05f * w, 0.05f * h);
    g.setColour (juce::Colour (255, 255, 255));
    glyphs.draw (g);
}

//==============================================================================
SxCircleTabsComponent::SxCircleTabsComponent (int count) : tabCount (count)
{
}

void SxCircleTabsComponent::deleteStrip()
{
    // The array is emptied before the holder goes, so it never keeps pointers to deleted dots.
    dots.clear();
    if (dotHolder != nullptr)
        delete std::exchange (dotHolder, nullptr); // deletes its dots
}

void SxCircleTabsComponent::buildDots()
{
    if (getWidth() == 0)
        return;

    deleteStrip();

    const auto marked = SxWidgetImages::get ("swipe_dot_active");
    const auto normal = SxWidgetImages::get ("swipe_dot_normal");
    const int aw = marked.getWidth(), ah = marked.getHeight(), nh = normal.getHeight();
    // Each dot takes half its picture's width plus a gap of 5. With a 20-pixel picture and 3 tabs
    // the strip is 3 * (10 + 5) = 45 wide, including the gap after the last dot.
    const int stripWidth = tabCount * (aw / 2 + 5);
    const int stripHeight = nh / 2 + 3;

    dotHolder = new SxComponent ("circleTabHolderComponent");
    addAndMakeVisible (dotHolder);
    dotHolder->setBounds (juce::String::formatted ("(parent.width / 2) - %d, (parent.height / 2) - %d, left + %d, top + %d",
                                                   stripWidth / 2, stripHeight / 2, stripWidth, stripHeight));

    int x = 0;
    for (int i = 0; i < tabCount; ++i)
    {
        auto* dot = new juce::ImageComponent();
        dotHolder->addAndMakeVisible (dot);
        // A new strip starts with dot 0 marked; an earlier selection is not carried over.
        dot->setImage (i == 0 ? marked : normal, juce::RectanglePlacement::stretchToFit);
        dot->setBounds (x, 0, aw / 2, ah / 2);
        x += dot->getWidth() + 5;
        dots.add (dot);
    }
}

void SxCircleTabsComponent::selectTab (int index)
{
    if (! juce::isPositiveAndBelow (index, dots.size()))
        return;

    const auto normal = SxWidgetImages::get ("swipe_dot_normal");
    for (auto* dot : dots)
        dot->setImage (normal, juce::RectanglePlacement::stretchToFit);

    dots[index]->setImage (SxWidgetImages::get ("swipe_dot_active"), juce::RectanglePlacement::stretchToFit);
}

void SxCircleTabsComponent::setTabCount (int count)
{
    // The strip must go before deleteAllChildren: the holder is a child too, and deleting it there
    // first would leave dotHolder pointing at freed memory. Any other child of this component is
    // deleted as well. At width 0 the new count is stored, but dots appear only with a later
    // buildDots.
    deleteStrip();
    tabCount = count;
    deleteAllChildren();
    buildDots();
}
