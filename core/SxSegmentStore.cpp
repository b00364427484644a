#include "core/SxSegment.h"

// Saving needs the property set; until it is part of the core library the
// segment is neither written nor read.
void SxSegment::saveToPropertySet (SxPropertySet&, const juce::String&) const {}
void SxSegment::loadFromPropertySet (SxPropertySet&, const juce::String&) {}
