#pragma once

// A small document for the project and preset tests: the photo and two stub
// layers of the stored class names, registered as prototypes.

#include "app/documents/ProjectFile.h"
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace docfiles
{
using layertest::StubLayer;

// The recent colours as the colour history stores them in a project.
class TestColourHistory : public lumetra::app::ProjectColourHistory
{
public:
    void saveToPropertySet (SxPropertySet& set) const override
    {
        setPropertyInt (set, "totalColors", (int) colours.size());

        for (size_t i = 0; i < colours.size(); ++i)
        {
            const juce::String index ((int) i);
            setPropertyInt (set, "ColorRed" + index, colours[i].r);
            setPropertyInt (set, "ColorGreen" + index, colours[i].g);
            setPropertyInt (set, "ColorBlue" + index, colours[i].b);
            setPropertyInt (set, "ColorAlpha" + index, colours[i].a);
        }
    }

    void loadFromPropertySet (const SxPropertySet& set) override
    {
        colours.clear();
        const int count = juce::jlimit (0, 64, set.getIntValue ("totalColors", 0));

        for (int i = 0; i < count; ++i)
        {
            const juce::String index (i);
            colours.emplace_back ((uint8_t) set.getIntValue ("ColorAlpha" + index), (uint8_t) set.getIntValue ("ColorRed" + index),
                                  (uint8_t) set.getIntValue ("ColorGreen" + index), (uint8_t) set.getIntValue ("ColorBlue" + index));
        }
    }

    std::vector<SxPixel> colours;
};

// The photo, a paper layer "Sheet – ü" (value 7) and a tape layer (value 3,
// selected).
struct TwoLayerDocument
{
    TwoLayerDocument() : stack (layertest::layersOf ("PT"), 40, 30)
    {
        layertest::registerStubPrototypes();
        stack.stubs[0]->name = juce::String::fromUTF8 ("Sheet \xe2\x80\x93 \xc3\xbc");
        stack.stubs[0]->value = 7;
        stack.stubs[1]->value = 3;
        stack.manager.selectLayer (stack.stubs[1], true);
    }

    layertest::Stack stack;
};

inline std::vector<StubLayer*> stubsOf (const LayerManager& manager)
{
    std::vector<StubLayer*> result;
    for (int i = 1; i < manager.getNumLayers(); ++i)
    {
        // The registry keeps the first prototype of a name for the whole
        // process: when another test in this process registered the real
        // layer first, say so instead of handing back null.
        auto* stub = dynamic_cast<StubLayer*> (manager.getLayer (i));
        EXPECT_NE (stub, nullptr) << "layer " << i << " is not a stub: a real layer type holds its name in this process";
        if (stub != nullptr)
            result.push_back (stub);
    }
    return result;
}

inline juce::int32 int32At (const juce::MemoryBlock& bytes, size_t position)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + position);
}

// The keys of a stream form starting at `position`, walked byte by byte;
// `end` receives the position after the last value.
inline juce::StringArray streamKeys (const juce::MemoryBlock& bytes, size_t position, size_t& end)
{
    juce::StringArray keys;
    auto* data = static_cast<const char*> (bytes.getData());
    const int count = int32At (bytes, position);
    position += 4;

    for (int i = 0; i < count * 2; ++i)
    {
        const auto length = std::strlen (data + position);
        if ((i & 1) == 0)
            keys.add (juce::String::fromUTF8 (data + position, (int) length));
        position += length + 1;
    }

    end = position;
    return keys;
}

inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace docfiles
