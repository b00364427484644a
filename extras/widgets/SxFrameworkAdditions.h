#pragma once

// Two operations the framework lacks, used by the small indicators:
// - fitting a text into a box by shrinking the font height, laid out into a
//   glyph arrangement;
// - the walk over every component below a component, in a fixed order.

#include <juce_gui_basics/juce_gui_basics.h>

// Lays the text out into the arrangement, centred in a box of width w and
// height h with its top at 0, at the largest trial height that fits: trial
// heights start at 3550 and shrink by 5 % (truncated to whole pixels) until
// the text's box is narrower than 0.95 w and lower than 0.95 h, or until the
// next height would be 7 pixels or less. Consecutive lines are 0.65 x the font
// height apart. Returns the height used, or 0 when nothing was laid out.
int sxAddTextFittedByShrinking (juce::GlyphArrangement& glyphs, juce::Font font, const juce::String& text, float w,
                                float h);

// Every component below the given one, at any depth: first its direct
// children from the last added to the first, then, for each direct child from
// the last to the first, the components below that child collected the same
// way.
juce::Array<juce::Component*> sxCollectDescendants (juce::Component& component);
