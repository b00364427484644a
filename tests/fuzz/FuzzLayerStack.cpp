// The layer-stack readers: any stored stack (text form, in-memory form, layer
// preset, undo step) is read without harm, composes, and what was read
// writes back and reads again to the same set.
//
// First byte: bit 0 selects how the rest is read (0: the property-set stream
// form, 1: XML text of a set).
#include "core/properties/SxPropertySet.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxTiming.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/paper/Ripify.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/text/RipTextLayer.h"
#include "layers/masks/SxLightList.h"
#include "layers/masks/SxPointMask.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/tape/TapeEffect.h"
#include "tests/fuzz/FuzzStackSupport.h"
#include "rendering/lighting/SxShading.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// A layer type that reads what the real ones read beside the base keys: a
// light list and point masks.
class FuzzLayer : public Layer
{
public:
    FuzzLayer (const char* className, bool dependsOnBelow) : className (className)
    {
        rerenderWhenBelowChanges = dependsOnBelow;
    }

    Layer* createNewInstance() const override { return new FuzzLayer (className, rerenderWhenBelowChanges); }
    juce::String getClassName() const override { return className; }

    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override
    {
        Layer::saveToPropertySet (set, options);
        saveLightList (shading, set);
        setPropertyInt (set, "pointMaskCount", (int) masks.size());
        for (size_t i = 0; i < masks.size(); ++i)
            savePointListToPropertySet (masks[i], set, "pointMask" + juce::String ((int) i));
    }

    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override
    {
        Layer::loadFromPropertySet (set, options);
        loadLightList (shading, set);

        masks.clear();
        const int stored = const_cast<SxPropertySet&> (set).getAllProperties().size();
        const int count = juce::jlimit (0, stored, set.getIntValue ("pointMaskCount", 0));
        for (int i = 0; i < count; ++i)
        {
            SxPointMask mask;
            loadPointListFromPropertySet (mask, set, "pointMask" + juce::String (i));
            masks.push_back (std::move (mask));
        }
    }

    const char* className;
    SxShading shading;
    std::vector<SxPointMask> masks;
};

// The in-memory form of a set: its "EffectDictionary<i>" texts as child sets.
SxPropertySet toMemoryForm (const SxPropertySet& set)
{
    SxPropertySet memory (set);
    auto& pairs = const_cast<SxPropertySet&> (set).getAllProperties();
    for (int i = 0; i < pairs.size(); ++i)
    {
        const auto& key = pairs.getAllKeys()[i];
        if (key.startsWith ("EffectDictionary"))
            memory.addChildSet (createPropertySetFromXmlValue (set, key), key);
    }
    return memory;
}

void compose (fuzzstack::SmallDocument& document)
{
    const SxFloatRect region (1, 1, 3, 2);
    const auto request = document.main.previewRequest();
    document.manager.renderComposite (request.withRegion (region));
    document.manager.renderComposite (request.withOwnership (true));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    fuzzstack::prepareRealLayerRun();

    SxPropertySet input;
    if ((data[0] & 1) == 0)
    {
        juce::MemoryInputStream in (data + 1, size - 1, false);
        input.readFromStream (in);
    }
    else
    {
        juce::PropertySet holder;
        holder.setValue ("stack", makeStringFromUtf8 (reinterpret_cast<const char*> (data + 1), size - 1));
        input = createPropertySetFromXmlValue (holder, "stack");
    }

    // Text form, then the same again as an undo step in memory.
    fuzzstack::SmallDocument text;
    text.manager.readFromPropertySet (input, &text.main, LayerSaveOptions::text());
    compose (text);

    const auto memory = toMemoryForm (input);
    text.manager.readFromPropertySet (memory, &text.main, LayerSaveOptions::memory());
    compose (text);

    fuzzstack::SmallDocument fresh;
    fresh.manager.readFromPropertySet (memory, &fresh.main, LayerSaveOptions::memory());
    fresh.manager.addLayersFromPreset (input, &fresh.main);
    compose (fresh);

    // What was read writes back, reads again and writes the same set.
    SxPropertySet written;
    fresh.manager.writeToPropertySet (written, LayerSaveOptions::text());
    fuzzstack::SmallDocument again;
    again.manager.readFromPropertySet (written, &again.main, LayerSaveOptions::text());
    SxPropertySet rewritten;
    again.manager.writeToPropertySet (rewritten, LayerSaveOptions::text());

    if (written.getAllProperties() != rewritten.getAllProperties())
        std::abort();

    return 0;
}
