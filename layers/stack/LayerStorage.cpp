/*
 * Compares property sets and moves layers, colours and sub-layer lists in and out of them. Writing
 * goes from writeSubLayers through each sub-layer's own save into storeLayerSetAsText;
 * readSubLayers follows the same keys back and ends each entry with keepStoredText. That pair lets
 * an unchanged layer of an unknown class leave as the very text it came in with. Counts and colour
 * channels are limited on reading, because a stored set may be damaged.
 */
#include "layers/stack/LayerStorage.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxSafeText.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/UnknownLayer.h"

#include <cstring>

namespace
{
bool samePixels (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->width != b->width || a->height != b->height)
        return false;
    // Two pictures of one size that both lack pixels are equal, one with and one without are not;
    // memcmp is reached only with two real buffers.
    if (a->data == nullptr || b->data == nullptr)
        return a->data == b->data;
    // Widened to size_t before multiplying, so that the byte count of a very large picture does
    // not overflow an int.
    return std::memcmp (a->data, b->data, (size_t) a->width * (size_t) a->height * 4) == 0;
}

bool samePixels (const SxImageAlphaByte* a, const SxImageAlphaByte* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->width != b->width || a->height != b->height)
        return false;
    if (a->data == nullptr || b->data == nullptr)
        return a->data == b->data;
    return std::memcmp (a->data, b->data, (size_t) a->width * (size_t) a->height) == 0;
}

// Order counts: the same pairs stored in another order compare as different.
bool samePairs (const juce::StringPairArray& a, const juce::StringPairArray& b)
{
    if (a.size() != b.size())
        return false;

    auto& keysA = a.getAllKeys();
    auto& keysB = b.getAllKeys();
    auto& valuesA = a.getAllValues();
    auto& valuesB = b.getAllValues();

    for (int i = 0; i < a.size(); ++i)
        if (keysA[i] != keysB[i] || valuesA[i] != valuesB[i])
            return false;

    return true;
}
} // namespace

bool haveSameContent (const SxPropertySet& a, const SxPropertySet& b)
{
    if (! samePairs (pairsOf (a), pairsOf (b)))
        return false;

    // The name lists are compared before any picture, so that the loops below can index both sets
    // by the first one's counts.
    if (a.getImagePaths() != b.getImagePaths() || a.getAlphaImagePaths() != b.getAlphaImagePaths()
        || a.getChildSetNames() != b.getChildSetNames())
        return false;

    for (size_t i = 0; i < a.getImages().size(); ++i)
        if (! samePixels (a.getImages()[i].get(), b.getImages()[i].get()))
            return false;

    for (size_t i = 0; i < a.getAlphaImages().size(); ++i)
        if (! samePixels (a.getAlphaImages()[i].get(), b.getAlphaImages()[i].get()))
            return false;

    // Goes down through nested sets and ends at those that have no children.
    for (auto& childName : a.getChildSetNames())
        if (! haveSameContent (a.getChildSet (childName), b.getChildSet (childName)))
            return false;

    return true;
}

void setColourKeys (SxPropertySet& set, const juce::String& key, SxPixel c)
{
    setPropertyInt (set, key + ".red", c.r);
    setPropertyInt (set, key + ".green", c.g);
    setPropertyInt (set, key + ".blue", c.b);
    setPropertyInt (set, key + ".alpha", c.a);
}

SxPixel readColourKeys (const SxPropertySet& set, const juce::String& key)
{
    // Limited before the cast: a stored 300 becomes 255, where the cast alone would wrap it to 44.
    auto channel = [&] (const char* suffix) { return (uint8_t) juce::jlimit (0, 255, set.getIntValue (key + suffix, 0)); };
    return SxPixel (channel (".alpha"), channel (".red"), channel (".green"), channel (".blue"));
}

int readBoundedCount (const juce::PropertySet& set, const juce::String& key)
{
    // A set of 12 pairs that claims a million entries gives 12, and a negative count gives 0. The
    // limit can still exceed the real entries, so callers must cope with missing keys.
    const int stored = pairsOf (set).size();
    return juce::jlimit (0, stored, readStoredInt (set, key, 0));
}

bool holdsXml (const juce::PropertySet& set, const juce::String& key)
{
    auto* text = findStoredValue (set, key);
    return text != nullptr && parseXmlSafely (*text) != nullptr;
}

void storeLayerSetAsText (const Layer& layer, const SxPropertySet& layerSet, juce::PropertySet& set,
                          const juce::String& key)
{
    // Empty text means that none was kept or that the layer was changed; both fall through to the
    // XML form below.
    if (auto* unknown = dynamic_cast<const UnknownLayer*> (&layer))
        if (const auto text = unknown->getUnchangedStoredText(); text.isNotEmpty())
        {
            setPropertyString (set, key, text);
            return;
        }

    layerSet.storeAsXmlValue (set, key);
}

// Must follow the load: UnknownLayer::loadFromPropertySet empties its kept text when it reads the
// text form. Other classes and missing keys are left alone.
void keepStoredText (Layer& layer, const juce::PropertySet& set, const juce::String& key)
{
    if (auto* unknown = dynamic_cast<UnknownLayer*> (&layer))
        if (const auto* text = findStoredValue (set, key))
            unknown->keepStoredText (*text);
}

void writeSubLayers (const Layer& layer, SxPropertySet& set, const juce::String& index)
{
    const auto subLayers = layer.getSubLayers();
    setPropertyInt (set, "SubLayerCount" + index, (int) subLayers.size());

    for (size_t j = 0; j < subLayers.size(); ++j)
    {
        const auto* sub = subLayers[j];
        // With index "3", the first sub-layer's class name goes under "SubLayerClassName3Sub0".
        const juce::String suffix = index + "Sub" + juce::String ((int) j);

        setPropertyString (set, "SubLayerClassName" + suffix, sub->getClassName());

        // A fresh set for each sub-layer, so that no key of one ends up in the next.
        SxPropertySet subSet;
        sub->saveToPropertySet (subSet, LayerSaveOptions::text());
        storeLayerSetAsText (*sub, subSet, set, "SubLayerEffectDictionary" + suffix);
    }
}

void readSubLayers (Layer& layer, const SxPropertySet& set, const juce::String& index)
{
    const int count = readBoundedCount (set, "SubLayerCount" + index);

    for (int j = 0; j < count; ++j)
    {
        const juce::String suffix = index + "Sub" + juce::String (j);
        const auto* className = findStoredValue (set, "SubLayerClassName" + suffix);
        if (className == nullptr)
            continue; // nothing to keep

        // A class no prototype knows is kept as a stand-in, like an unknown
        // layer of the stack, so that the next save writes it back.
        auto sub = createLayerByClassName (*className);
        if (sub == nullptr)
            sub = std::make_unique<UnknownLayer> (*className);

        // Connected before loading, because a layer's load may need the callback: TapeEffect asks
        // it for the working picture's size.
        sub->setManager (layer.getManager());
        sub->setCallback (layer.getCallback());
        sub->setParent (&layer);

        SxPropertySet subSet;
        if (! readParsedXmlValue (set, "SubLayerEffectDictionary" + suffix, subSet))
            continue; // dropped: nothing to load it from

        sub->loadFromPropertySet (subSet, LayerSaveOptions::text());
        keepStoredText (*sub, set, "SubLayerEffectDictionary" + suffix);
        sub->setManager (layer.getManager());
        sub->setSelected (false);
        sub->setNeedsRender (true);
        // Joins the parent only once fully loaded, so a skipped entry leaves no half-made
        // sub-layer behind. The release hands ownership to the layer.
        layer.addSubLayer (sub.release());
    }
}
