#pragma once

// One light of a layer: its direction over the picture, its colour and
// strength, and the settings of the drop shadow it casts. A layer keeps its
// lights in the light list of its SxShading (an SxLightList), which owns them.

#include "core/images/SxPixel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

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

// The lights of a shading, owned: each light belongs to exactly one list and
// goes with it. Read like an array of light pointers (index, size, range-for
// over SxLight*); lights enter through add and leave through clear.
class SxLightList
{
public:
    SxLightList() = default;
    SxLightList (SxLightList&&) noexcept = default;
    SxLightList& operator= (SxLightList&&) noexcept = default;
    SxLightList (const SxLightList&) = delete;
    SxLightList& operator= (const SxLightList&) = delete;

    int size() const noexcept { return (int) lights.size(); }
    bool isEmpty() const noexcept { return lights.empty(); }

    // The light at the index, or null outside the list.
    SxLight* operator[] (int index) const noexcept
    {
        return index >= 0 && index < size() ? lights[(size_t) index].get() : nullptr;
    }
    SxLight* getUnchecked (int index) const noexcept { return lights[(size_t) index].get(); }
    SxLight* getFirst() const noexcept { return (*this)[0]; }

    bool contains (const SxLight* light) const noexcept
    {
        for (auto& l : lights)
            if (l.get() == light)
                return true;
        return false;
    }

    // Appends a light and takes it over; null is ignored.
    void add (std::unique_ptr<SxLight> light)
    {
        if (light != nullptr)
            lights.push_back (std::move (light));
    }

    // Destroys every light.
    void clear() noexcept { lights.clear(); }

    // Takes the light out of the list and hands it back (null when the list
    // does not hold it).
    std::unique_ptr<SxLight> remove (const SxLight* light)
    {
        for (auto it = lights.begin(); it != lights.end(); ++it)
            if (it->get() == light)
            {
                auto taken = std::move (*it);
                lights.erase (it);
                return taken;
            }
        return nullptr;
    }

    class Iterator
    {
    public:
        using Inner = std::vector<std::unique_ptr<SxLight>>::const_iterator;
        explicit Iterator (Inner i) : inner (i) {}
        SxLight* operator*() const noexcept { return inner->get(); }
        Iterator& operator++() noexcept { ++inner; return *this; }
        bool operator!= (const Iterator& other) const noexcept { return inner != other.inner; }
        bool operator== (const Iterator& other) const noexcept { return inner == other.inner; }

    private:
        Inner inner;
    };

    Iterator begin() const noexcept { return Iterator (lights.begin()); }
    Iterator end() const noexcept { return Iterator (lights.end()); }

private:
    std::vector<std::unique_ptr<SxLight>> lights;
};
