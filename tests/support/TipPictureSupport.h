#pragma once

// The start screen's tip pictures and the info tour's pages carry a dark
// caption bar across their top (the top 12 % of the picture inset by 6 % at
// the sides and 8 % at the top and bottom), with the tip's words in white.

#include <juce_graphics/juce_graphics.h>

namespace lumetra::test
{
// Near-white pixels in the caption bar of a tip picture shown over `area`
// of `shown`.
inline int whiteInTipCaptionBar (const juce::Image& shown, juce::Rectangle<int> area)
{
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    const int x0 = area.getX() + (int) (w * 0.06f), x1 = area.getX() + (int) (w * 0.94f);
    const int y0 = area.getY() + (int) (h * 0.08f), y1 = area.getY() + (int) (h * 0.08f + h * 0.84f * 0.12f);
    const juce::Image::BitmapData bits (shown, juce::Image::BitmapData::readOnly);
    int white = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (bits.getPixelColour (x, y).getBrightness() > 0.9f)
                ++white;
    return white;
}
} // namespace lumetra::test
