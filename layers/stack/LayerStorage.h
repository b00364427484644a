#pragma once

// Shared pieces of the stored forms of layers and stacks.

#include "core/images/SxPixel.h"
#include "core/properties/SxPropertySet.h"

#include <juce_core/juce_core.h>

class Layer;
class LayerCallback;
class LayerManager;

// The pairs of a set for reading. (The framework offers them only through a
// non-const accessor; nothing here writes through it.)
inline const juce::StringPairArray& pairsOf (const juce::PropertySet& set)
{
    return const_cast<juce::PropertySet&> (set).getAllProperties();
}

// Whether two sets hold the same pairs, the same pictures under the same
// paths and the same child sets (compared the same way).
bool haveSameContent (const SxPropertySet& a, const SxPropertySet& b);

// A count read from a set, limited to 0 .. the number of pairs the set
// holds: every counted entry needs at least one key of its own, so a larger
// count can only come from a damaged or crafted set.
int readBoundedCount (const juce::PropertySet& set, const juce::String& key);

// A colour stored as four whole-number keys, key + ".red", ".green", ".blue"
// and ".alpha"; read back, each channel limited to 0 .. 255 (missing ones 0).
void setColourKeys (SxPropertySet& set, const juce::String& key, SxPixel c);
SxPixel readColourKeys (const SxPropertySet& set, const juce::String& key);

// Whether the text of `key` parses as XML (safely: bounded depth, no
// entities).
bool holdsXml (const juce::PropertySet& set, const juce::String& key);

// Stores a layer's saved set as XML text under `key` (projects, presets,
// sub-layers): a layer of an unknown class that is unchanged gives back the
// text it was read from, byte for byte; any other layer the XML form of
// `layerSet`.
void storeLayerSetAsText (const Layer& layer, const SxPropertySet& layerSet, juce::PropertySet& set,
                          const juce::String& key);

// After a layer was loaded from the XML text under `key`: a layer of an
// unknown class keeps that text to write it back.
void keepStoredText (Layer& layer, const juce::PropertySet& set, const juce::String& key);

// Writes "SubLayerCount<index>" and, for each sub-layer j,
// "SubLayerClassName<index>Sub<j>" and "SubLayerEffectDictionary<index>Sub<j>"
// (the XML text of its set). `index` may be empty.
void writeSubLayers (const Layer& layer, SxPropertySet& set, const juce::String& index);

// Re-creates the sub-layers those keys describe and appends them to the
// layer (which owns them). A class name no prototype knows gives an
// UnknownLayer that writes its stored set back; entries without a class
// name or without a dictionary are skipped.
void readSubLayers (Layer& layer, const SxPropertySet& set, const juce::String& index);
