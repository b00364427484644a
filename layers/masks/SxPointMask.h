#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPointList.h"

#include <juce_core/juce_core.h>

// One hand-drawn closed polygon of a layer, in document pixels, with the
// size of the document it was drawn on and the mode it was drawn in.
// Layers fill subtracting masks with 0 into their working mask and the
// others with 255.
struct SxPointMask
{
    SxPointList points;
    SxFloatPoint documentSize;   // width, height
    bool subtract = false;       // stored by the layers as "subMask%dBool"

    // Rescales every point from the old document size to the new one (modes
    // of SxFloatPoint::rescale) and records the new size.
    void transformPoints (SxFloatPoint newSize, SxFloatPoint oldSize, int mode);
};

// Stores the points as base-64 text under `key`: the point count (32-bit
// little-endian), x and y of each point (32-bit little-endian floats), then
// the document size when both its values are non-zero. The flag is not part
// of it.
void savePointListToPropertySet (const SxPointMask& mask, juce::PropertySet& set, const juce::String& key);

// Appends the points stored under `key` to the mask: the base-64 form above
// (with the document size when it follows) or the older nested set with
// "Count" and "Item=<i>ValueX" / "Item=<i>ValueY". A missing, empty or
// damaged value appends nothing beyond the points the bytes really hold.
void loadPointListFromPropertySet (SxPointMask& mask, const juce::PropertySet& set, const juce::String& key);
