#pragma once

#include <juce_core/juce_core.h>

// The order in which the system draws a letter that a font lacks: the
// fallback list fontconfig keeps for a font family, which desktop programs
// follow, so that a letter missing from one font comes from the same other
// font everywhere on the desktop.
namespace lumetra::platform
{
// The families after `family` in the system's fallback order (what
// `fc-match -s FAMILY` lists, each family once, in its order, without
// `family` itself). The generic names "sans-serif", "serif" and "monospace"
// give the desktop's order for them. Empty when fontconfig has no
// configuration or `family` is empty.
//
// Asked once for each family and kept for the life of the process (the
// fonts a running program sees do not change); safe to call from any
// thread.
juce::StringArray getFallbackFamilies (const juce::String& family);
} // namespace lumetra::platform

namespace lumetra::platform
{
// An installed font file and the face in it.
struct FontFile
{
    juce::String path;
    int index = 0;
};

// The file of the installed font of `family` whose style is `style` (as the
// font names it: "Bold", "Book"); when the family has no such style (or
// none is asked for), its regular face, else its first. Only fonts of
// outlines count. When no installed font has that family, the font the
// system would draw the family with. Asked once for each family and style
// and kept; safe to call from any thread.
FontFile findFontFile (const juce::String& family, const juce::String& style);
} // namespace lumetra::platform
