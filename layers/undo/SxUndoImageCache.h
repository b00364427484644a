#pragma once

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <vector>

// Pictures kept out of undo snapshots. A layer's in-memory stored form
// writes only the key of its picture; the picture itself waits here until
// the snapshot is read back.
//
// Keys come from the picture's identity (its process-wide unique swap
// name), never from a file path: two different pictures read from the same
// path, or a picture without a path, keep their own entries. The cache shares
// the pictures (they are never changed in place) and lets go of entries
// that no snapshot refers to any more (dropUnreferenced).
//
// Message thread only, like the undo store.
class SxUndoImageCache
{
public:
    SxUndoImageCache();
    ~SxUndoImageCache();

    // Every key begins with this text.
    static const char* keyPrefix();

    // The key of the picture, or an empty string for null.
    static juce::String keyFor (const SxImageRgbaBytes* picture);

    // Stores the picture under its key unless the key is present; returns
    // the key (empty for null).
    juce::String store (SxImageRgbaBytes* picture);

    // The picture stored under the key (retained for the caller), or null.
    SxRef<SxImageRgbaBytes> find (const juce::String& key) const;

    // Keeps only the entries whose key appears as a value anywhere in the
    // sets (their child sets included).
    void dropUnreferenced (const std::vector<const SxPropertySet*>& snapshots);

    int size() const noexcept { return (int) entries.size(); }
    void clear() { entries.clear(); }

private:
    struct Entry
    {
        juce::String key;
        SxRef<SxImageRgbaBytes> picture;
    };
    std::vector<Entry> entries;
};
