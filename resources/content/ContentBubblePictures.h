#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures of the speech-bubble and placed-item editors: alignment icons,
// the date, clear-text and keyboard buttons, the textured and top-bar button
// faces, the close badge, the rotate handle, the text tools and the text
// editor's bar, panel and background. Drawn in the interface's charcoal and
// light-grey look; every picture depends only on its name and size.
namespace lumetra::content
{
// True for a name of the editor pictures' table.
bool isBubbleEditorPicture (const juce::String& name);

// The picture of that name at that size; "text-bar" and "text-editor_bkgnd"
// are opaque (no alpha channel), the others have transparent surroundings.
juce::Image makeBubbleEditorPicture (const juce::String& name, int width, int height);
} // namespace lumetra::content
