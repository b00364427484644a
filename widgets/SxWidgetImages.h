#pragma once

// Named interface pictures ("ui_slider_thumb_phone"...) for the widgets.
// The program's picture registry installs the lookup; until it does, and for
// a name it does not know, the result is a null image and the widgets draw
// without the picture.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace SxWidgetImages
{
using Lookup = std::function<juce::Image (const juce::String& name)>;

void setLookup (Lookup lookup);
juce::Image get (const juce::String& name);
} // namespace SxWidgetImages
