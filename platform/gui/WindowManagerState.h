#pragma once

// What the desktop's window manager knows of a top-level window and what it
// is asked, beyond what the framework tells and asks on X: whether it has
// shown the window, and size hints that give the window's place together
// with its size limits (the framework writes one or the other, never both).
//
// Every call does nothing (or answers false) for a window without an X
// window of its own.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::platform
{
// Whether the window is mapped: a window manager maps a new window only once
// it has framed and placed it.
bool isWindowMapped (juce::ComponentPeer& peer);

// The window's size hints while it is being placed: its place and size on
// the screen (the content's, in the framework's screen units) as the user's
// own choice, and the least and greatest size of its content.
void setWindowPlaceAndLimitHints (juce::ComponentPeer& peer, juce::Rectangle<int> content,
                                  juce::Point<int> minimumSize, juce::Point<int> maximumSize);
} // namespace lumetra::platform
