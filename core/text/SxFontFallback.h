#pragma once

// Fonts that draw the letters they lack from other installed fonts. The
// framework draws every character with the one font it is given: a letter
// that font has no glyph for comes out as the font's stand-in (a box, or
// nothing). A font made here draws such a letter with the first font in the
// system's fallback order for its family that has it, as the desktop's own
// programs do: Chinese from a CJK font, Hebrew and Arabic from a font that
// has them, whatever font was chosen.

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The font (same family, style, height, horizontal scale and kerning) that
// draws each letter its own typeface lacks with the first font of the
// system's fallback order for its family (platform/FontFallback.h) that
// has it; the font's own stand-in when none has it. Letters the font has
// are drawn and spaced exactly as the font itself draws them. White space
// and control characters keep the font's own spacing.
//
// The fonts it draws from are the framework's fonts of those families (the
// ones it found in the font folders). Made once per family and style and
// kept; safe to use from any thread.
juce::Font withFontFallback (const juce::Font& font);

// Whether the font, or one of its family's fallback order, has a glyph of
// its own for the character.
bool fontCanDraw (const juce::Font& font, juce::juce_wchar c);

// Whether the framework's typeface has a glyph of its own for the
// character: neither its stand-in for a letter it lacks (no font has a
// letter at U+FFFF) nor an empty outline.
bool typefaceHasGlyph (juce::Typeface& typeface, juce::juce_wchar c);

// For tests: the families a family falls back on, in place of the system's
// order (an empty function: the system's order again). Fonts made before
// keep the order they were made with.
void setFontFallbackOrderForTesting (std::function<juce::StringArray (const juce::String& family)> order);
