/*
 * Turns a light's azimuth and elevation, stored as fractions of a turn and of an elevation range,
 * into a unit direction, and saves or restores the light as one XML value inside a parent property
 * set. The direction is a cached result: the constructors and loading refresh it, and it is not
 * saved. Saving and loading have to agree on the key names, including the colour suffixes.
 */
#include "rendering/lighting/SxLight.h"

#include <cmath>

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"

SxLight::SxLight()
{
    updateDirection();
}

SxLight::SxLight (float lightAzimuth, float lightElevation, SxPixel colour)
    : azimuth (lightAzimuth), elevation (lightElevation), lightColor (colour)
{
    updateDirection();
}

SxLight::~SxLight() = default;

std::array<float, 3> SxLight::getDirectionVector() const
{
    const double pi = juce::MathConstants<double>::pi;
    const double lower = elevationLowerModifier;
    const double upper = elevationUpperModifier;
    // Elevation runs from the lower to the upper modifier, both in quarter turns. With 0.2 and
    // 0.8, elevation 0 gives 18 degrees, 0.5 gives 45 and 1 gives 72. Azimuth is in whole turns,
    // so 0.25 is 90 degrees.
    const double e = ((upper - lower) * (double) elevation + lower) * pi / 2.0;
    const double a = (double) azimuth * 2.0 * pi;
    double x = std::cos (a) * std::cos (e);
    double y = std::sin (a) * std::cos (e);
    double z = std::sin (e);
    const double length = std::sqrt (x * x + y * y + z * z);
    // Angles that are infinite or not numbers make the length NaN; the light then points straight
    // along z instead of spreading NaN into the shading.
    if (length > 0.0 && std::isfinite (length))
    {
        x /= length;
        y /= length;
        z /= length;
    }
    else
    {
        x = 0.0;
        y = 0.0;
        z = 1.0;
    }
    return { (float) x, (float) y, (float) z };
}

// Has to run after any change to the azimuth, the elevation or either modifier, otherwise
// direction keeps describing the old angles.
void SxLight::updateDirection()
{
    const auto v = getDirectionVector();
    direction[0] = v[0];
    direction[1] = v[1];
    direction[2] = v[2];
}

namespace
{
// Colour channels are stored as numbers; reading truncates them into a byte
// without clamping, as the stored files expect.
uint8_t channelFrom (const SxPropertySet& set, const juce::String& key)
{
    const double v = set.getDoubleValue (key, 0.0);
    // The limit keeps the value within int's range, where the cast is defined. The byte then
    // wraps: 300 reads as 44 and -1 as 255.
    if (! std::isfinite (v) || std::fabs (v) > 2.0e9)
        return 0;
    return (uint8_t) (int) v;
}

float floatFrom (const SxPropertySet& set, const juce::String& key, double fallback = 0.0)
{
    return (float) set.getDoubleValue (key, fallback);
}

void putColour (SxPropertySet& set, const juce::String& prefix, SxPixel c)
{
    setPropertyFloat (set, prefix + ".red", (float) c.r);
    setPropertyFloat (set, prefix + ".green", (float) c.g);
    setPropertyFloat (set, prefix + ".blue", (float) c.b);
    setPropertyFloat (set, prefix + ".alpha", (float) c.a);
}

SxPixel colourFrom (const SxPropertySet& set, const juce::String& prefix)
{
    SxPixel c;
    c.r = channelFrom (set, prefix + ".red");
    c.g = channelFrom (set, prefix + ".green");
    c.b = channelFrom (set, prefix + ".blue");
    c.a = channelFrom (set, prefix + ".alpha");
    return c;
}
} // namespace

void SxLight::saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const
{
    // The light fills a set of its own, so its keys cannot clash with others in the parent, which
    // receives a single value under key.
    SxPropertySet set;
    setPropertyInt (set, "lightType", lightType);
    setPropertyFloat (set, "lightDirection.azimuth", azimuth);
    setPropertyFloat (set, "lightDirection.elevation", elevation);
    putColour (set, "lightColor", lightColor);
    setPropertyFloat (set, "lightStrength", lightStrength);
    putColour (set, "shadowColor", shadowColor);
    setPropertyFloat (set, "shadowStrength", shadowStrength);
    setPropertyFloat (set, "shadowHeight", shadowHeight);
    setPropertyFloat (set, "shadowRadius", shadowRadius);
    setPropertyFloat (set, "featherDistance", featherDistance);
    setPropertyInt (set, "selected", selected ? 1 : 0);
    setPropertyFloat (set, "lightElevationLowerModifier", elevationLowerModifier);
    setPropertyFloat (set, "lightElevationUpperModifier", elevationUpperModifier);

    set.storeAsXmlValue (parent, key);
}

// A missing or unparsable value leaves the light untouched. Once the XML parses, every saved field
// is overwritten, and a key absent from it resets its field to the default given here.
void SxLight::loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key)
{
    const auto* text = findStoredValue (parent, key);
    const auto xml = text != nullptr ? parseXmlSafely (*text) : nullptr;
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.restoreFromXml (*xml);

    lightType = set.getIntValue ("lightType", 0);
    azimuth = floatFrom (set, "lightDirection.azimuth");
    elevation = floatFrom (set, "lightDirection.elevation");
    lightColor = colourFrom (set, "lightColor");
    lightStrength = floatFrom (set, "lightStrength");
    shadowColor = colourFrom (set, "shadowColor");
    shadowStrength = floatFrom (set, "shadowStrength");
    shadowHeight = floatFrom (set, "shadowHeight");
    shadowRadius = floatFrom (set, "shadowRadius");
    featherDistance = floatFrom (set, "featherDistance");
    selected = set.getIntValue ("selected", 0) != 0;
    elevationLowerModifier = floatFrom (set, "lightElevationLowerModifier");
    // The default is 1 because with both modifiers at 0 every elevation would collapse to the
    // horizon.
    elevationUpperModifier = floatFrom (set, "lightElevationUpperModifier", 1.0);
    // Comes last, since it reads the angles and modifiers loaded above.
    updateDirection();
}
