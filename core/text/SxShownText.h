#pragma once

// Text in the order and the forms in which it shows: Arabic letters joined
// (core/text/SxArabicJoining.h), each line in its reading order by the
// bidirectional algorithm (core/text/SxBidi.h), the brackets of
// right-to-left text mirrored and the controls that draw nothing left out.
// The framework lays text out left to right, one character after another;
// what it is given here it draws as a reader of the text expects to see it.

#include "core/text/SxBidi.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A character as it is drawn: its code (a joined form, a mirrored bracket),
// the characters of the paragraph it stands for, its embedding level (odd:
// right to left) and its own bidirectional type.
struct SxShownChar
{
    juce::juce_wchar code = 0;
    int source = 0;
    int length = 1;
    uint8_t level = 0;
    SxBidiClass type = SxBidiClass::L;
};

// One paragraph made ready to show.
struct SxShownParagraph
{
    std::vector<SxShownChar> chars; // in the text's order
    int level = 0;                  // the paragraph's: 1 when its first strong letter reads right to left
};

// The paragraph (text without line breaks) as the font draws it: Arabic
// letters in their joined forms where the font (or its fallback) has them,
// the levels resolved, brackets at odd levels mirrored, and the ignorable
// controls (joiners, direction marks, embedding controls), which draw
// nothing, left out. `source` counts from the paragraph's start.
SxShownParagraph shapeParagraph (const juce::String& paragraph, const juce::Font& font);

// The order, left to right, in which the characters [first, last) of the
// paragraph show as one line (indices into its chars), white space at the
// line's end last: it takes no room at the line's end in either direction,
// as the framework's layout leaves white space at a line's end out of its
// width.
std::vector<int> shownOrder (const SxShownParagraph& paragraph, int first, int last);

// The text as the framework is to draw it left to right: each of its lines
// in the order it shows, Arabic letters joined and brackets of right-to-left
// text mirrored, the line breaks kept. With a width, a paragraph longer than
// that is first broken into lines as GlyphArrangement::addJustifiedText
// breaks lines (after the last white space that lets the line fit, or
// before the letter that does not) with the font's widths, and each line
// ordered on its own (a line break the text did not have becomes "\n").
// Text without a right-to-left letter comes back as it is: the framework's
// own layout shows it as it reads.
juce::String textAsShown (const juce::String& text, const juce::Font& font, float wrapWidth = 0.0f);
