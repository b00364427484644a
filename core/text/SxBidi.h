#pragma once

// The order in which a line of mixed left-to-right and right-to-left text
// shows: the Unicode bidirectional algorithm for plain text (no explicit
// embeddings, overrides or isolates: their controls count as ignorable), as
// a text editor or a label lays out Hebrew and Arabic with Latin words and
// numbers mixed in.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The bidirectional character types the algorithm uses (the embedding,
// override and isolate controls count as BN).
enum class SxBidiClass : uint8_t
{
    L,   // left-to-right letter
    R,   // right-to-left letter (Hebrew)
    AL,  // Arabic letter
    EN,  // European digit
    ES,  // European number separator (+ -)
    ET,  // European number terminator (# $ % and the like)
    AN,  // Arabic digit
    CS,  // common number separator (, . / :)
    NSM, // combining mark
    BN,  // ignorable control (joiners, the embedding controls)
    B,   // paragraph separator
    S,   // segment separator (tab)
    WS,  // white space
    ON   // other neutral
};

// The type of a character (Unicode's Bidi_Class; a code point that is not
// assigned takes the default of its block: right to left in the Hebrew and
// Arabic blocks, left to right elsewhere).
SxBidiClass bidiClassOf (juce::juce_wchar c) noexcept;

// Whether the text holds a letter that reads right to left (Hebrew, Arabic,
// the other right-to-left scripts, or a right-to-left mark).
bool hasRightToLeftLetters (const juce::String& text);

// The paragraph's direction by its first strong letter: 1 (right to left)
// when that is R or AL, 0 when it is L or there is none.
int paragraphLevelOf (const std::vector<SxBidiClass>& classes) noexcept;

// The embedding level of each character of one paragraph (no paragraph
// separator inside) with the given paragraph level: the weak types
// resolved, then pairs of brackets (a pair takes the direction of the text
// inside it, so that both its brackets show on the same side), then the
// other neutrals, then the implicit levels. Odd levels read right to left.
// `codes` are the characters (for the brackets; none: no pairs).
std::vector<uint8_t> resolveBidiLevels (const std::vector<SxBidiClass>& classes, int paragraphLevel,
                                        const std::vector<juce::juce_wchar>& codes = {});

// The order, left to right, in which the characters [first, last) of a
// paragraph show as one line: white space and separators at the line's end
// and before a tab take the paragraph's level, then every run at a level
// or higher is reversed, from the highest level down to the lowest odd
// one. Combining marks stay after the letter they belong to (a renderer
// that places a mark at the end of its letter draws it over that letter).
// Indices into the paragraph's characters.
std::vector<int> reorderBidiLine (const std::vector<SxBidiClass>& classes, const std::vector<uint8_t>& levels,
                                  int paragraphLevel, int first, int last);

// The character that shows in place of c in right-to-left text: the other
// half of a bracket pair and the like; c itself when it has none.
juce::juce_wchar bidiMirrorOf (juce::juce_wchar c) noexcept;
