#pragma once

#include <juce_core/juce_core.h>

#include <map>

class SxPropertySet;

namespace lumetra::app
{
// How reading or writing a project or preset ended. Every failure leaves the
// open document as it was; the caller tells the user with failureMessage().
enum class DocumentFileStatus
{
    ok,
    cannotOpen,  // the file is missing or cannot be read
    damaged,     // the file does not hold what its own fields announce
    notAPreset,  // a layer preset that is neither "VER3" nor "VER2"
    notAProject, // a file offered as a project that is something else (a picture)
    noPhoto,     // a project without its original photo (or a save without one)
    tooLargeToRender, // a project whose photo is past the size limit, or whose full-size render would not fit in the memory free
    cannotWrite  // the file could not be written; the previous file is intact
};

// A sentence for the user; empty for ok. With a reason (what the reader
// found: "layer 3 has no settings", "not a regular file (a FIFO)", the
// memory figures ...) the sentence says it.
juce::String failureMessage (DocumentFileStatus status, const juce::File& file, const juce::String& reason = {});

// Limits on what a stored document may hold, far beyond any real one; a
// file past them is refused with the limit in the reason.
inline constexpr int maxStoredLayers = 4096;
inline constexpr int maxStoredPathsPerLayer = 1 << 20;
inline constexpr juce::int64 maxStoredPointsPerPath = juce::int64 (1) << 24;

// Whether the stack set's counts match the entries that are really there:
// "LayerCount" and each counted layer's "SubLayerCount<i>" (when present)
// are plain non-negative integers, and a "ClassName<i>" key exists for every
// counted layer (i from `firstIndex`: 1 for a stack set, 0 for a layer
// preset) and a "SubLayerClassName<i>Sub<j>" key for every counted
// sub-layer, each with its settings ("EffectDictionary<i>",
// "SubLayerEffectDictionary<i>Sub<j>") as whole XML. A file failing this is
// refused whole: no layer of it is replaced by a default one.
// Also refused: more layers, paths in a layer or points in a path than the
// limits above. `reason`, when given, receives why a set was refused;
// `parsedSettings`, when given, each layer's settings as read for the check,
// by their keys, for LayerManager::readFromPropertySet to take instead of
// reading them again.
bool hasConsistentLayerCount (const SxPropertySet& set, int firstIndex, juce::String* reason = nullptr,
                              std::map<juce::String, SxPropertySet>* parsedSettings = nullptr);

// The stored class names of the set's layers and sub-layers that no
// registered prototype knows (each once); they are kept as stand-ins.
juce::StringArray unknownLayerClasses (const SxPropertySet& set, int firstIndex);

// How many of the set's layers and sub-layers are of such classes.
int countUnknownStoredLayers (const SxPropertySet& set, int firstIndex);

// The sentence that tells the user how many layers of `file` are kept but
// cannot be shown; empty for none.
juce::String unknownLayersNotice (const juce::File& file, int count, const juce::StringArray& classNames);

// A decimal number from a file's text without the framework's parser (whose
// exponent arithmetic overflows on long exponents): leading white space and
// a "+" are allowed, what follows the number is ignored. `fallback` when the
// text holds no finite number.
double parseStoredDouble (const juce::String& text, double fallback);
} // namespace lumetra::app
