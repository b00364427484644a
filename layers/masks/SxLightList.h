#pragma once

#include <juce_core/juce_core.h>

class SxShading;

// A layer's light list in the layer's own set: "lightCount", then each
// light's nested set as XML text under "light0", "light1" ...

void saveLightList (const SxShading& shading, juce::PropertySet& set);

// Frees the lights of the list and reads the stored ones in their place. A
// light whose key is missing or not valid XML is a default light; the count
// is limited by what the set can hold.
void loadLightList (SxShading& shading, const juce::PropertySet& set);
