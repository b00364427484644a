#pragma once

// Small components that panels, dialogs and labelled controls are made of.

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

class SxSliderLookAndFeel;

// Paints through its callback (borrowed, given to the constructor).
class SxPaintComponent : public SxComponent
{
public:
    SxPaintComponent (const juce::String& componentName, SxPaintComponentCallback* callback);

    void paint (juce::Graphics& g) override;

private:
    SxPaintComponentCallback* paintCallback;
};

// A dark panel with 10 px rounded corners, an optional header strip, lower
// band and drop shadow.
class SxRoundedComponent : public SxComponent
{
public:
    // cornerSize is kept as a whole number; the drawing always uses 10 px.
    SxRoundedComponent (const juce::String& componentName, float cornerSize, bool showHeader,
                        bool topCornersOnly, bool showShadow, bool showBand);

    float strokeWidth = 3.0f;
    int bandHeight = 30;
    bool squareCorners = false;

    virtual void rebuildPaths();

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Path& getOutline() const { return outline; }
    const juce::Path& getHeaderPath() const { return header; }
    const juce::Path& getBandPath() const { return band; }
    const juce::Image& getShadowImage() const { return shadow; }
    int getCornerSize() const { return cornerSize; }

private:
    int cornerSize;
    bool showHeader, topCornersOnly, showShadow, showBand;
    juce::Path outline, header, band;
    juce::Image shadow;
};

// A modal overlay that closes itself on a close request: the owner adds it to
// the main component and places it. On construction it is shown as the main
// component's overlay; on closeRequested it hides the overlay, tells
// modelInputCallback and deletes itself with its children. Escape closes it
// as a click beside it does: while it is up, the keys come to it.
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent (const juce::String& componentName);

    void closeRequested() override;
    bool keyPressed (const juce::KeyPress& key) override;
};

// A label that knows the width of its text.
class SxLabel : public juce::Label
{
public:
    SxLabel (const juce::String& componentName, const juce::String& text);

    // The text's width in the label's font as one line, truncated, plus the
    // left border once.
    virtual int getPreferredWidth();
};

// A component filled with one colour (opaque white at first). setColour stores only: the caller repaints.
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();

    virtual void setColour (SxPixel newColour);
    SxPixel getColour() const { return colour; }

    void paint (juce::Graphics& g) override;

private:
    SxPixel colour { 255, 255, 255, 255 };
};

// A black 1-px outline inside a 1-px outline in the border colour.
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (juce::Colour borderColour);

    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour;
};

// The one slider look-and-feel, made on the first call and kept until the
// framework shuts down.
SxSliderLookAndFeel& getSharedSxSliderLookAndFeel();

// A bubble with attributed text pointing at a component, shown in the main
// component for displayMs and removed on a click. Nothing without a host.
void showBubbleMessage (juce::Component* component, const juce::AttributedString& text, float offsetX,
                        float offsetY, int displayMs);

// The toolkit's caption style: plain 12 px, text colour (250, 250, 250),
// clicks pass through.
void sxStyleCaption (juce::Label& label);
