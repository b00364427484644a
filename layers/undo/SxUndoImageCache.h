#pragma once

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <vector>

// Pictures kept out of undo snapshots. A layer's in-memory stored form
// writes only the key of its picture; a copy of the picture waits here until
// the snapshot is read back.
//
// The cache is a list of keys and picture copies. The layers key their
// pictures by identity (keyFor: the picture's process-wide unique swap
// name), never by a file path: two different pictures read from the same
// path, or a picture without a path, keep their own entries.
//
// Every entry is the cache's own copy, and a reader gets a new copy of it,
// so nothing a layer does to its picture reaches the snapshots. A copy the
// cache handed out is remembered under its entry: storing it again (the
// snapshot after an undo) adds nothing and gives the entry's key, so an undo
// neither grows the cache nor makes an unchanged layer look changed.
// Entries that no snapshot refers to any more are let go (dropUnreferenced).
//
// Message thread only, like the undo store.
class SxUndoImageCache
{
public:
    SxUndoImageCache();
    ~SxUndoImageCache();

    // Every key keyFor gives begins with this text.
    static const char* keyPrefix();

    // The identity key of the picture, or an empty string for null.
    static juce::String keyFor (const SxImageRgbaBytes* picture);

    // Appends a copy of the picture under the key unless the key is already
    // present (the entry there stays unchanged) or the picture is a copy
    // this cache handed out (its entry's key is returned). Returns the key
    // the picture can be found under, or an empty string when nothing could
    // be kept (null or empty picture, empty key, no memory for the copy):
    // the caller must then keep the picture itself.
    juce::String storeUndoImage (const SxImageRgbaBytes* picture, const juce::String& key);

    // A new copy of the entry under the key, or null.
    SxRef<SxImageRgbaBytes> findUndoImage (const juce::String& key);

    // The bytes of the pixels of the entry under the key (what a reader's
    // copy of it takes), 0 when there is none.
    juce::int64 pictureBytes (const juce::String& key) const;

    // storeUndoImage under the picture's identity key.
    juce::String store (const SxImageRgbaBytes* picture) { return storeUndoImage (picture, keyFor (picture)); }
    SxRef<SxImageRgbaBytes> find (const juce::String& key) { return findUndoImage (key); }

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
        // Identity keys of the copies handed out from this entry.
        juce::StringArray handedOut;
    };
    std::vector<Entry> entries;
};
