#pragma once

// Arabic letters in the forms they take where they join their neighbours.
// The framework draws each character with its font's glyph for it, which
// for an Arabic letter is the letter standing alone; joined writing comes
// from the presentation forms (U+FB50..U+FDFF, U+FE70..U+FEFF) that the
// usual fonts carry: each letter's isolated, final, initial and medial
// form, and the lam-alef ligatures.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// A character as it is drawn, and the characters of the text it stands for.
struct SxShapedChar
{
    juce::juce_wchar code = 0;
    int source = 0; // the index in the text of its first character
    int length = 1; // 2 for a lam-alef ligature (the lam and its alef)
};

// The characters of the text in their own order, each Arabic letter in the
// form its neighbours give it (by the joining types of the letters: a
// letter joins one that can join it on that side; combining marks in
// between are passed over; a joiner, U+200D, joins, a non-joiner, U+200C,
// does not), a lam followed by an alef as their ligature. A form that
// `canDraw` refuses (no font has it) is not used: the letter stays as it is
// in the text (and a lam and its alef stay two letters). Every other
// character stays as it is.
std::vector<SxShapedChar> joinArabicLetters (const juce::String& text,
                                             const std::function<bool (juce::juce_wchar)>& canDraw);
