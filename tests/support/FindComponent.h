#pragma once

// Finding a control by name anywhere below a component, for the tests that
// drive panels.
#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::test
{
// The first component below root (depth first, in child order) with the
// name; null when there is none.
inline juce::Component* findByName (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findByName (*child, name))
            return found;
    }
    return nullptr;
}
} // namespace lumetra::test
