#pragma once

#include <juce_core/juce_core.h>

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
    noPhoto,     // a project without its original photo (or a save without one)
    tooLargeToRender, // a project whose full-size render would not fit in the memory free
    cannotWrite  // the file could not be written; the previous file is intact
};

// A sentence for the user; empty for ok.
juce::String failureMessage (DocumentFileStatus status, const juce::File& file);

// Whether the stack set's counts match the entries that are really there:
// "LayerCount" and each counted layer's "SubLayerCount<i>" (when present)
// are plain non-negative integers, and a "ClassName<i>" key exists for every
// counted layer (i from `firstIndex`: 1 for a stack set, 0 for a layer
// preset) and a "SubLayerClassName<i>Sub<j>" key for every counted
// sub-layer, each with its settings ("EffectDictionary<i>",
// "SubLayerEffectDictionary<i>Sub<j>") as whole XML. A file failing this is
// refused whole: no layer of it is replaced by a default one.
bool hasConsistentLayerCount (const SxPropertySet& set, int firstIndex);

// A decimal number from a file's text without the framework's parser (whose
// exponent arithmetic overflows on long exponents): leading white space and
// a "+" are allowed, what follows the number is ignored. `fallback` when the
// text holds no finite number.
double parseStoredDouble (const juce::String& text, double fallback);
} // namespace lumetra::app
