#pragma once

// The pictures of the preset browser, drawn here at the sizes its layout
// expects (each made once, on first use, on the message thread).

#include <juce_graphics/juce_graphics.h>

namespace PresetPictures
{
// Tab tiles, 214 x 56: normal (also hover) and pressed, for every tab but
// the last and for the last one; two sets, with and without a category row.
juce::Image tab (bool last, bool pressed, bool withCategories);

// Category tiles, 178 x 60.
juce::Image categoryTile (bool last, bool pressed);

// The strip behind the tab row, 214 x 56.
juce::Image strip (bool withCategories);

// Tab-row arrows, 60 x 60.
juce::Image scrollArrow (bool right, bool pressed);

// The panel's buttons, 88 x 88: save ("add"), delete ("remove"), randomize.
enum class Button
{
    add,
    remove,
    randomize
};
juce::Image button (Button which, bool pressed);

// The hide arrow (82 x 60) and the show arrow (82 x 60).
juce::Image hideArrow (bool withCategories);
juce::Image showArrow();

// Thumbnail parts: the 220 x 220 drop shadow, and the 46 x 46 delete icon
// (a grey disc with a white cross), hearts and layer badge (two overlapping
// blue squares).
juce::Image tileShadow();
juce::Image deleteIcon();
juce::Image heart (bool filled);
juce::Image layerBadge();
} // namespace PresetPictures
