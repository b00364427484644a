#pragma once

#include "core/geometry/SxPointList.h"

#include <juce_core/juce_core.h>

// The stored form of a point list inside a property set.

// Stores the points as base-64 text under `key`: the point count (32-bit
// little-endian), x and y of each point (32-bit little-endian floats), then
// the reference size when both its values are non-zero.
void savePointListToPropertySet (const SxPointList& list, juce::PropertySet& set, const juce::String& key);

// Appends the points stored under `key` to the list and takes the stored
// reference size when one follows them: the base-64 form above or the older
// nested set with "Count" and "Item=<i>ValueX" / "Item=<i>ValueY". The count
// is checked against the bytes (or keys) really there before anything is
// reserved, so a missing, empty or damaged value appends only what it holds.
void loadPointListFromPropertySet (SxPointList& list, const juce::PropertySet& set, const juce::String& key);
