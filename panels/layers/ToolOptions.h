#pragma once

// What the layers' tools share in the tool strip: the three pictures of a
// tool's button, and the small reset button of a tool's options.

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageButton;

namespace ToolOptions
{
// The normal, over and down pictures of a tool's button, from the embedded
// picture of that name and its "_over" and "_down" variants.
struct Pictures
{
    juce::Image normal, over, down;
};
Pictures pictures (const juce::String& name);

// A reset button with the reset pictures at the start of a tool's options
// ("0, 3, left + 24, top + 24"), reporting to the listener.
SxImageButton* addResetButton (juce::Component& options, const juce::String& name, const juce::String& tooltip,
                               juce::Button::Listener* listener);
} // namespace ToolOptions
