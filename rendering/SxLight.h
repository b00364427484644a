#pragma once

// One light of a layer: its direction over the picture, its colour and
// strength, and the settings of the drop shadow it casts. A layer keeps its
// lights in the light list of its SxShading, which owns them.

#include "core/SxPixel.h"

#include <juce_core/juce_core.h>

#include <array>

class SxPropertySet;

class SxLight
{
public:
    // The defaults: a directional light from azimuth -0.375, elevation 0.5,
    // white at alpha 127.
    SxLight();

    // The defaults with the given azimuth and elevation and light colour.
    SxLight (float lightAzimuth, float lightElevation, SxPixel colour);

    virtual ~SxLight();

    // Writes the light's settings into a new set and stores its XML form
    // under the key in the parent.
    virtual void saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const;

    // Reads the settings back from the XML form under the key; a missing key
    // or text that does not parse changes nothing. Recomputes `direction`.
    virtual void loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key);

    // The unit vector towards the light from azimuth, elevation and the two
    // elevation modifiers, computed in double precision.
    std::array<float, 3> getDirectionVector() const;

    // Fills `direction` from getDirectionVector.
    void updateDirection();

    bool isDirectional() const noexcept { return lightType == 0; }

    int lightType = 0;           // 0 directional; any other value a point light
    float azimuth = -0.375f;     // fraction of a full turn
    float elevation = 0.5f;      // 0 at the horizon .. 1 overhead
    SxPixel lightColor { 127, 255, 255, 255 };
    float lightStrength = 0.5f;
    SxPixel shadowColor { 255, 0, 0, 0 };
    float shadowStrength = 0.6f;
    float shadowHeight = 10.0f;
    float shadowRadius = 10.0f;
    float featherDistance = 0.375f;
    float direction[3] = { 0.0f, 0.0f, 0.0f };     // x, y, z
    float preparedColor[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // intensity, red, green, blue
    bool selected = false;
    float elevationLowerModifier = 0.0f; // vertical angle (fraction of pi/2) of elevation 0
    float elevationUpperModifier = 1.0f; // vertical angle (fraction of pi/2) of elevation 1
};
