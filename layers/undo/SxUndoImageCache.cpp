/*
 * Holds picture copies under text keys, so that undo snapshots need to carry only the key. Storing
 * and finding both go through copyOf, and each copy given out leaves its identity key with its
 * entry, which is how a later store recognises it. Dropping entries relies on the key prefix to
 * find the references inside the snapshots.
 */
#include "layers/undo/SxUndoImageCache.h"

#include "layers/stack/LayerStorage.h"

#include <algorithm>
#include <new>

SxUndoImageCache::SxUndoImageCache() = default;
SxUndoImageCache::~SxUndoImageCache() = default;

const char* SxUndoImageCache::keyPrefix() { return "undoImage:"; }

juce::String SxUndoImageCache::keyFor (const SxImageRgbaBytes* picture)
{
    if (picture == nullptr)
        return {};

    return juce::String (keyPrefix()) + picture->swapName;
}

namespace
{
// A copy of the picture, or null when its pixels could not be copied.
SxRef<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes& picture)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return {};

    SxRef<SxImageRgbaBytes> copy;
    try
    {
        copy = picture.clone();
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }

    // A clone that came back without pixels or in another size counts as a failure, so the caller
    // keeps its own picture.
    if (copy == nullptr || copy->data == nullptr || copy->width != picture.width || copy->height != picture.height)
        return {};

    return copy;
}
} // namespace

juce::String SxUndoImageCache::storeUndoImage (const SxImageRgbaBytes* picture, const juce::String& key)
{
    if (picture == nullptr || key.isEmpty())
        return {};

    for (auto& e : entries)
        if (e.key == key)
            return key;

    // If a picture stored under A was handed out as a copy with identity B, storing that copy
    // gives A again and the snapshot's value does not change.
    const auto identity = keyFor (picture);
    for (auto& e : entries)
        if (e.handedOut.contains (identity))
            return e.key;

    auto copy = copyOf (*picture);
    if (copy == nullptr)
        return {};

    entries.push_back ({ key, std::move (copy), {} });
    return key;
}

juce::int64 SxUndoImageCache::pictureBytes (const juce::String& key) const
{
    if (key.isEmpty())
        return 0;

    for (const auto& e : entries)
        if (e.key == key && e.picture != nullptr)
            return (juce::int64) e.picture->width * (juce::int64) e.picture->height * (juce::int64) sizeof (SxPixel);

    return 0;
}

SxRef<SxImageRgbaBytes> SxUndoImageCache::findUndoImage (const juce::String& key)
{
    if (key.isEmpty())
        return {};

    for (auto& e : entries)
        if (e.key == key)
        {
            auto copy = copyOf (*e.picture);
            // Only a copy that was really made is recorded; the next store looks for this
            // identity.
            if (copy != nullptr)
                e.handedOut.add (keyFor (copy.get()));
            return copy;
        }

    return {};
}

namespace
{
void collectReferencedKeys (const SxPropertySet& set, juce::StringArray& keys)
{
    // Values are tested by their prefix alone, whatever name they are stored under.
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

    // The handed-out identities go with their entry, so storing such a copy later makes a new
    // entry.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&keys] (const Entry& e) { return ! keys.contains (e.key); }),
                   entries.end());
}
