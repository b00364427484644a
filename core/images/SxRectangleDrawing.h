#pragma once

#include "core/geometry/SxGeometry.h"

#include <juce_graphics/juce_graphics.h>

// Fills a rectangle with inclusive edges and outlines it through the
// framework. With a corner radius the rounded shape is inset by half the
// outline so that the whole stroke stays inside the rectangle.
inline void sxDrawRectangleShape (juce::Graphics& g, const SxFloatRect& rect, juce::Colour fill, juce::Colour outline,
                                  float cornerRadius, float outlineThickness)
{
    const juce::Rectangle<float> area (rect.left, rect.top, rect.right - rect.left + 1.0f, rect.bottom - rect.top + 1.0f);

    if (cornerRadius > 0.0f)
    {
        const auto inset = area.reduced (outlineThickness / 2.0f);
        g.setColour (fill);
        g.fillRoundedRectangle (inset, cornerRadius);
        g.setColour (outline);
        g.drawRoundedRectangle (inset, cornerRadius, outlineThickness);
    }
    else
    {
        g.setColour (fill);
        g.fillRect (area);
        g.setColour (outline);
        g.drawRect (area, outlineThickness);
    }
}
