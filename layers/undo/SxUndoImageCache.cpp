#include "layers/undo/SxUndoImageCache.h"

#include "layers/stack/LayerStorage.h"

#include <algorithm>

SxUndoImageCache::SxUndoImageCache() = default;
SxUndoImageCache::~SxUndoImageCache() = default;

const char* SxUndoImageCache::keyPrefix() { return "undoImage:"; }

juce::String SxUndoImageCache::keyFor (const SxImageRgbaBytes* picture)
{
    if (picture == nullptr)
        return {};

    return juce::String (keyPrefix()) + picture->swapName;
}

juce::String SxUndoImageCache::store (SxImageRgbaBytes* picture)
{
    const auto key = keyFor (picture);

    if (key.isEmpty())
        return {};

    for (auto& e : entries)
        if (e.key == key)
            return key;

    entries.push_back ({ key, SxRef<SxImageRgbaBytes>::retain (picture) });
    return key;
}

SxRef<SxImageRgbaBytes> SxUndoImageCache::find (const juce::String& key) const
{
    for (auto& e : entries)
        if (e.key == key)
            return e.picture;

    return {};
}

namespace
{
void collectReferencedKeys (const SxPropertySet& set, juce::StringArray& keys)
{
    const auto& values = pairsOf (set).getAllValues();

    for (auto& v : values)
        if (v.startsWith (SxUndoImageCache::keyPrefix()))
            keys.addIfNotAlreadyThere (v);

    for (auto& child : set.getChildSetNames())
        collectReferencedKeys (set.getChildSet (child), keys);
}
} // namespace

void SxUndoImageCache::dropUnreferenced (const std::vector<const SxPropertySet*>& snapshots)
{
    juce::StringArray keys;

    for (auto* s : snapshots)
        if (s != nullptr)
            collectReferencedKeys (*s, keys);

    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&keys] (const Entry& e) { return ! keys.contains (e.key); }),
                   entries.end());
}
