#pragma once

// Plain class names for the layer registry and saved documents. Saved files
// name classes by explicit strings; a platform type name of the form
// "class Ripify" is reduced to "Ripify" here, and a compiler's mangled
// run-time type name must never reach a file.

#include <juce_core/juce_core.h>

// The type name with every occurrence of "class " removed, in any letter case.
inline juce::String stripClassPrefix (const juce::String& typeName)
{
    return typeName.replace ("class ", juce::String(), true);
}
