#pragma once

// What the layers' tools share in the tool strip: the three pictures of a
// tool's button, and the small reset button of a tool's options.

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageButton;
class SxLightTool;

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

// The rule of every layer's tools while a light's settings are open: the
// first click on a tool only closes them. True when they were open (the tool
// is then not taken).
bool closeOpenLightSettings (SxLightTool* light);
} // namespace ToolOptions
