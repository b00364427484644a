#pragma once

// Where the golden hand-off files of the plug-in's cases are kept.

#include "tests/support/TestSupport.h"
#include "tools/pluginhost/GoldenCases.h"

namespace lumetra::test
{
// tests/data/handoff/<case name><extension>
inline juce::File handoffGolden (const lumetra::pluginhost::GoldenCase& c, const char* extension)
{
    return testDataFolder().getChildFile ("handoff").getChildFile (c.name() + extension);
}
} // namespace lumetra::test
