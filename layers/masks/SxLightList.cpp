/*
 * Writes a shading's lights into a property set and rebuilds the list from one, tying each light
 * to its index through its key.
 */
#include "layers/masks/SxLightList.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

void saveLightList (const SxShading& shading, juce::PropertySet& set)
{
    setPropertyInt (set, "lightCount", shading.lights.size());

    // A null entry writes no key but keeps its index, so the lights after it stay under their own
    // numbers.
    for (int i = 0; i < shading.lights.size(); ++i)
        if (const auto* light = shading.lights.getUnchecked (i))
            light->saveToPropertySet (set, "light" + juce::String (i));
}

void loadLightList (SxShading& shading, const juce::PropertySet& set)
{
    const int count = readBoundedCount (set, "lightCount");

    shading.removeAllLights();

    for (int i = 0; i < count; ++i)
    {
        auto* light = new SxLight();
        const juce::String key = "light" + juce::String (i);

        // The light reads its set through the framework's parser: only text
        // that the guarded parser accepts reaches it.
        if (holdsXml (set, key))
            light->loadFromPropertySet (set, key);

        // Added even when nothing was read, so "light2" still lands at index 2 when "light1" is
        // missing.
        shading.addLight (light);
    }
}
