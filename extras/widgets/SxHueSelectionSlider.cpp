/*
 * Provides a slider row whose track shows the range of hues, together with the look that paints
 * it. The row owns the look and lends it to its inner slider in the constructor; the destructor
 * swaps in the shared look before the own one is destroyed. When the slider paints, the background
 * method fills the ramp and the thumb method draws two triangles over it, both measured from the
 * slider's thumb radius. The picture thumbs and the grey track are further drawing methods taking
 * the same kind of arguments.
 */
#include "extras/widgets/SxHueSelectionSlider.h"

#include "extras/widgets/SxExtrasSupport.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

SxHueSelectSliderLookAndFeel::SxHueSelectSliderLookAndFeel()
{
    setColour (0, juce::Colour (32, 32, 32));
    setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

// The line from (0, r) to (width, height - r) is slightly slanted unless the height is 2r: at 200
// x 48 with r = 10 it runs from (0, 10) to (200, 38).
juce::ColourGradient SxHueSelectSliderLookAndFeel::hueRamp (int width, int height, float r)
{
    juce::ColourGradient ramp;
    ramp.point1 = { 0.0f, r };
    ramp.point2 = { (float) width, (float) height - r };
    ramp.isRadial = false;

    // Starts at 0 because a JUCE gradient expects its first stop there. Steps of 0.02 put
    // neighbouring stops 7.2 degrees of hue apart.
    for (float p = 0.0f; p <= 1.0f; p = p + 0.02f)
        ramp.addColour ((double) p, juce::Colour::fromHSV (p, 1.0f, 1.0f, 1.0f));

    return ramp;
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float,
                                                               float, const juce::Slider::SliderStyle,
                                                               juce::Slider& slider)
{
    const float r = (float) getSliderThumbRadius (slider);
    g.setGradientFill (hueRamp (slider.getWidth(), slider.getHeight(), r));
    // Works from the slider's full bounds, not the rectangle passed in. At 200 x 48 with r = 10 it
    // fills 180 x 28 at (10, 10), while the ramp spans all 200 pixels, so its outer ends are not
    // shown.
    g.fillRect (slider.getLocalBounds().reduced ((int) r));
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int,
                                                          float sliderPos, float, float,
                                                          const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Half the width of each triangle and also its height.
    const float t = (float) getSliderThumbRadius (slider) - 2.0f;
    float left, top;

    if (style == juce::Slider::LinearHorizontal)
    {
        left = sliderPos - t;
        top = (float) y;
    }
    else if (style == juce::Slider::LinearVertical)
    {
        left = (float) x + (float) width / 2.0f;
        top = sliderPos;
    }
    else
    {
        return;
    }

    const float h = (float) slider.getHeight();
    juce::Path thumb;
    // One triangle points down from the top, the other up from the slider's bottom edge. For a
    // horizontal slider 48 high, with position 100, y = 0 and t = 8, both span x from 92 to 108
    // and their tips are at (100, 8) and (100, 40).
    thumb.addTriangle (left, top, left + t, top + t, left + 2.0f * t, top);
    thumb.addTriangle (left, h, left + t, h - t, left + 2.0f * t, h);

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.fillPath (thumb);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.strokePath (thumb, juce::PathStrokeType (1.2f));
}

namespace
{
// Returns false for styles other than the two linear ones and leaves centre untouched; the callers
// then draw nothing.
bool thumbCentre (int x, int y, int width, int height, float sliderPos, juce::Slider::SliderStyle style,
                  juce::Point<float>& centre)
{
    if (style == juce::Slider::LinearHorizontal)
        centre = { sliderPos, (float) y + (float) height / 2.0f };
    else if (style == juce::Slider::LinearVertical)
        centre = { (float) x + (float) width / 2.0f, sliderPos };
    else
        return false;
    return true;
}
} // namespace

void SxHueSelectSliderLookAndFeel::drawSmallImageThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float, float,
                                                        const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::Point<float> c;
    if (! thumbCentre (x, y, width, height, sliderPos, style, c))
        return;

    const auto picture = SxWidgetImages::get ("ui_slider_thumb_phone");
    // The picture is drawn at a third of its size. The side comes from its height and sets both
    // offsets, so centring relies on a square picture: 90 x 90 gives 30 x 30, starting 15 left of
    // and above the centre.
    const int side = picture.getHeight() / 3;
    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    g.drawImage (picture, (int) (c.x - (float) (side / 2)), (int) (c.y - (float) (side / 2)), picture.getWidth() / 3,
                 side, 0, 0, picture.getWidth(), picture.getHeight());
}

void SxHueSelectSliderLookAndFeel::drawHalfImageThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                       float sliderPos, float, float,
                                                       const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::Point<float> c;
    if (! thumbCentre (x, y, width, height, sliderPos, style, c))
        return;

    const auto picture = SxWidgetImages::get ("ui_slider-thumb");
    const float r = (float) getSliderThumbRadius (slider);
    // drawImage uses the context's current opacity, which an earlier translucent colour would
    // otherwise pass on to the thumb.
    g.setOpacity (1.0f);
    // The offset comes from the radius, not the picture: r = 10 starts it 12 left of and 14 above
    // the centre. Picture size and radius therefore have to match.
    g.drawImage (picture, (int) (c.x - (r - 2.0f) - 4.0f), (int) (c.y - (r - 2.0f) - 6.0f), picture.getWidth() / 2,
                 picture.getHeight() / 2, 0, 0, picture.getWidth(), picture.getHeight());
}

void SxHueSelectSliderLookAndFeel::drawGreyTrack (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float, float, const juce::Slider::SliderStyle,
                                                  juce::Slider& slider)
{
    const float rr = (float) getSliderThumbRadius (slider) - 2.0f;
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const auto over = [&track] (juce::uint8 grey) { return track.overlaidWith (juce::Colour (grey, grey, grey)); };
    const auto c1 = over (44), c2 = over (52), c3 = over (200), c4 = over (100);

    juce::Path last;
    if (slider.isHorizontal())
    {
        // Centres the bar on the track: y = 0, height 48 and rr = 8 give iy = 20.
        const float iy = (float) y + (float) height / 2.0f - rr / 2.0f;
        juce::Path whole;
        whole.addRoundedRectangle ((float) x - rr / 2.0f, iy, (float) width + rr, rr - 1.0f, 5.0f);
        juce::ColourGradient body (c1, 0.0f, iy, c2, 0.0f, iy + rr, false);
        g.setGradientFill (body);
        g.fillPath (whole);
        g.strokePath (whole, juce::PathStrokeType (0.5f));

        // The lighter part lies over the whole bar and ends near the thumb: x = 10, rr = 8 and
        // position 100 make it run from 6 to 102.
        last.addRoundedRectangle ((float) x - rr / 2.0f, iy, sliderPos - rr / 2.0f, rr - 1.0f, 5.0f);
        g.setGradientFill (juce::ColourGradient (c3, 0.0f, iy, c4, 0.0f, iy + rr, false));
        g.fillPath (last);
    }
    else
    {
        const float ix = (float) x + (float) width / 2.0f - rr / 2.0f;
        // A vertical slider gets one bar over its full length, independent of the position.
        last.addRoundedRectangle (ix, (float) y - rr / 2.0f, rr, (float) height + rr, 5.0f);
        g.setGradientFill (juce::ColourGradient (c1, ix, 0.0f, c2, ix + rr, 0.0f, false));
        g.fillPath (last);
    }

    // Outlines the path built last: the lighter part when horizontal, the whole bar when vertical.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
    g.strokePath (last, juce::PathStrokeType (0.5f));
}

//==============================================================================
SxHueSelectionSlider::SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                            const juce::String& caption)
    : SxSlider (name, popupParent), hueLookAndFeel (std::make_unique<SxHueSelectSliderLookAndFeel>())
{
    slider->setOwnLookAndFeel (*hueLookAndFeel);

    setBounds ("10, 0, left + parent.width, top + 67");
    sxAddRowCaption (*this, "SxHueSelectionSliderLabel", caption);
    // The slider starts at 19 while the caption is 23 high; the caption ignores clicks, so the
    // shared 4 pixels do not block the slider. A row 67 high leaves it 48.
    sxSetBounds (*slider, "0, 19, left + parent.width, top + parent.height - 19");
}

// hueLookAndFeel is destroyed right after this body, before the base class that holds the slider.
SxHueSelectionSlider::~SxHueSelectionSlider()
{
    // The slider lets go of the look before it goes.
    slider->setOwnLookAndFeel (getSharedSxSliderLookAndFeel());
}

void SxHueSelectionSlider::buttonClicked (juce::Button* button)
{
    // Passes the clicked button on unchanged; without a callback the click has no effect.
    if (changeCallback != nullptr)
        changeCallback->controlChanged (button);
}
