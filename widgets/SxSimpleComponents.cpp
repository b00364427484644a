/*
 * Supplies the small components and helpers that dialogs and panels are built from: painted boxes,
 * a self-closing overlay, a measuring label and the shared slider look. The rounded panel splits
 * its work: a resize builds the paths and the shadow image, and painting draws what is stored. The
 * overlay and the message bubble reach the application through SxAppHost; without a host the
 * overlay falls back to juce's modal state and no bubble appears. The overlay ends with delete
 * this, so it must be created with new and its pointer dropped once it has closed.
 */
#include "widgets/SxSimpleComponents.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxSlider.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>

//==============================================================================
SxPaintComponent::SxPaintComponent (const juce::String& componentName, SxPaintComponentCallback* callback)
    : SxComponent (componentName), paintCallback (callback)
{
}

void SxPaintComponent::paint (juce::Graphics& g)
{
    if (paintCallback != nullptr)
        paintCallback->paintComponent (this, g);
}

//==============================================================================
SxRoundedComponent::SxRoundedComponent (const juce::String& componentName, float corner, bool header_,
                                        bool topOnly, bool shadow_, bool band_)
    : SxComponent (componentName),
      cornerSize ((int) corner),
      showHeader (header_),
      topCornersOnly (topOnly),
      showShadow (shadow_),
      showBand (band_)
{
}

void SxRoundedComponent::resized()
{
    rebuildPaths();
}

// The public fields squareCorners and bandHeight take effect here, so changing one needs another
// call, while strokeWidth is read in paint and needs only a repaint. The repaint request may come
// first because juce serves it later from the message loop, when the new paths are complete.
void SxRoundedComponent::rebuildPaths()
{
    repaint();
    outline.clear();
    header.clear();
    band.clear();

    auto bounds = getLocalBounds().toFloat();
    juce::Rectangle<float> body;

    // The 30 px margin holds the shadow's 25 px blur; the 2 px margin holds the outer half of the
    // 3 px stroke. A 200 x 100 component gets a body of 140 x 40 at (30, 30) with a shadow and 196
    // x 96 at (2, 2) without one. The jmax calls keep small components from producing negative
    // sizes.
    if (showShadow)
        body = { bounds.getX() + 30.0f, bounds.getY() + 30.0f, juce::jmax (0.0f, bounds.getWidth() - 60.0f),
                 juce::jmax (0.0f, bounds.getHeight() - 60.0f) };
    else
        body = { bounds.getX() + 2.0f, bounds.getY() + 2.0f, juce::jmax (0.0f, bounds.getWidth() - 4.0f),
                 juce::jmax (0.0f, bounds.getHeight() - 4.0f) };

    // An empty body has no outline at all (a degenerate outline would still
    // stroke as a line).
    if (! body.isEmpty())
    {
        // squareCorners wins over topCornersOnly when both are set.
        if (squareCorners)
            outline.addRectangle (body);
        else if (topCornersOnly)
            outline.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(), 10.0f, 10.0f,
                                         true, true, false, false);
        else
            outline.addRoundedRectangle (body, 10.0f);

        header.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), 25.0f, 10.0f, 10.0f, true, true,
                                    false, false);
    }

    // Measured from the component, not from the body: at 200 x 100 with bandHeight 30 it spans x
    // 25 to 175 and y 40 to 70, which is the bottom edge of a shadowed body. Its sides reach past
    // that body, so paint clips it to the outline.
    band.addRectangle (25.0f, (float) (getHeight() - 30 - bandHeight), (float) (getWidth() - 50), (float) bandHeight);

    // Needs the finished outline, so it comes last. Blurring is costly; the image is rendered once
    // and paint stretches it to the current size.
    if (showShadow && getWidth() > 0 && getHeight() > 0 && shadow.isNull())
    {
        shadow = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (shadow);
        juce::DropShadow (juce::Colours::black, 25, {}).drawForPath (g, outline);
    }
}

// Painted back to front: shadow, body, band, header, and the stroke last so that no fill covers
// it.
void SxRoundedComponent::paint (juce::Graphics& g)
{
    if (showShadow && shadow.isValid())
        g.drawImage (shadow, 0, 0, getWidth(), getHeight(), 0, 0, shadow.getWidth(), shadow.getHeight(), false);

    g.setColour (juce::Colour (53, 53, 53));
    g.fillPath (outline);

    if (showBand)
    {
        g.reduceClipRegion (outline);
        g.setColour (juce::Colour (61, 61, 61));
        g.fillPath (band);
        g.reduceClipRegion (getLocalBounds());
    }

    if (showHeader)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (header);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.strokePath (outline, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
SxInputCloseComponent::SxInputCloseComponent (const juce::String& componentName)
    : SxComponent (componentName)
{
    // The host keeps a pointer to an object still under construction. In the fallback the last
    // argument, false, stops juce from deleting the component on dismissal, since closeRequested
    // does that itself.
    if (auto* host = SxAppHost::getInstance())
        host->showOverlay (this, false);
    else
        enterModalState (false, nullptr, false);
}

// The order matters: the overlay is taken down first, then the callback receives a pointer that is
// still valid, and deletion comes last. The callback must not delete the component or keep the
// pointer.
void SxInputCloseComponent::closeRequested()
{
    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);
    else
        exitModalState (1);

    if (modelInputCallback != nullptr)
        modelInputCallback->notify (this);

    delete this;
}

bool SxInputCloseComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;
    // After this call no member may be touched; returning a constant is still fine.
    closeRequested(); // deletes this
    return true;
}

//==============================================================================
SxLabel::SxLabel (const juce::String& componentName, const juce::String& text)
    : juce::Label ({}, {})
{
    setName (componentName);
    setText (text, juce::dontSendNotification);
}

// A text 57.8 px wide with a left border of 5 gives 57 + 5 = 62.
int SxLabel::getPreferredWidth()
{
    return (int) getFont().getStringWidthFloat (getText()) + getBorderSize().getLeft();
}

//==============================================================================
SxColorComponent::SxColorComponent()
    : SxComponent (juce::String())
{
}

void SxColorComponent::setColour (SxPixel newColour)
{
    colour = newColour;
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colour.r, colour.g, colour.b, colour.a));
}

//==============================================================================
SxBorderComponent::SxBorderComponent (juce::Colour borderColour)
    : SxComponent (juce::String()), colour (borderColour)
{
}

void SxBorderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (colour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

//==============================================================================
namespace
{
// The shared look lives until the framework shuts down, after every window and
// slider is gone.
struct SharedSliderLook : juce::DeletedAtShutdown
{
    SxSliderLookAndFeel look;

    // Clears the pointer so that it never refers to the deleted look.
    ~SharedSliderLook() override { instance = nullptr; }

    static inline SharedSliderLook* instance = nullptr;
};
} // namespace

SxSliderLookAndFeel& getSharedSxSliderLookAndFeel()
{
    if (SharedSliderLook::instance == nullptr)
        SharedSliderLook::instance = new SharedSliderLook();

    return SharedSliderLook::instance->look;
}

void showBubbleMessage (juce::Component* component, const juce::AttributedString& text, float offsetX,
                        float offsetY, int displayMs)
{
    auto* host = SxAppHost::getInstance();

    if (component == nullptr || host == nullptr)
        return;

    auto& main = host->getHostComponent();
    auto* bubble = new juce::BubbleMessageComponent (150);

    if (auto* lf = host->getMainWindowLookAndFeel())
        bubble->setLookAndFeel (lf);

    // Added hidden, because showAt positions the bubble and makes it visible. Its last argument,
    // true, makes the bubble delete itself after use, which is why the raw pointer is not kept.
    main.addChildComponent (bubble);

    juce::AttributedString white (text);
    white.setColour (juce::Colours::white);

    // The target's bounds are converted to the main component's coordinates, then shifted without
    // changing their size. The sum is truncated: x 100 with an offset of -2.5 becomes 97.
    auto area = main.getLocalArea (component, component->getLocalBounds());
    area.setPosition ((int) ((float) area.getX() + offsetX), (int) ((float) area.getY() + offsetY));

    bubble->showAt (area, white, displayMs, true, true);
}

void sxStyleCaption (juce::Label& label)
{
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    // Captions may overlap the control they describe, so the mouse has to reach what lies beneath.
    label.setInterceptsMouseClicks (false, false);
}
