#pragma once

#include <juce_graphics/juce_graphics.h>

// The fitted-text layout in the extended form the bubble needs: lays the text
// out in the box word-wrapped, at most maxLines lines, each line after the
// first advancing by font height x lineSpacing, and returns how many glyphs
// did not fit (0 when the whole text fits). Text with a carriage return or
// line feed is laid out line by line as given and returns 0. The glyphs that
// fit are added to the arrangement either way.
int sxAddFittedTextCountingCuts (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                 float x, float y, float width, float height, juce::Justification justification,
                                 int maxLines, float minimumHorizontalScale, float lineSpacing, bool flag);
