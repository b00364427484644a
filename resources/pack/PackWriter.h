#pragma once

#include <juce_core/juce_core.h>

namespace lumetra::resources
{
// What a pack holds: groups of named items in order. A group with option text
// and no items stores the text itself as its catalog value.
struct PackItemSource
{
    juce::String name;          // stored name, e.g. "sketch01.jpg"
    juce::MemoryBlock data;
};

struct PackGroupSource
{
    juce::String name;
    std::vector<PackItemSource> items;
    juce::String optionText;
};

// Writes a pack of format version 0 (items stored plain): the catalog offset,
// the items back to back, then the catalog length and its property-set stream.
// Writes a temporary file beside the target and renames it over the target.
// Fails (and leaves the target alone) when the pack would reach 2 GiB, since
// positions and sizes are stored as 32-bit values.
bool writePack (const juce::File& target, const std::vector<PackGroupSource>& groups, juce::String& error);

// The catalog value of a group: the one-line XML text of its property set
// ("Count", then "Name", "Location" and "Size" of each item).
juce::String makeGroupCatalogValue (const juce::StringArray& names, const juce::Array<int64_t>& positions,
                                    const juce::Array<int64_t>& sizes);

// The stream form of a list of pairs: a 32-bit pair count, then each key and
// value as zero-terminated UTF-8.
void writePairsStream (juce::OutputStream& out, const juce::StringArray& keys, const juce::StringArray& values);

// Reads a folder of items: every sub-folder is a group, every file in it an
// item stored under its file name. Groups and items are taken in name order,
// unless the folder holds "order.txt" (one name a line) which then gives the
// order of what it lists. A file "<group>_optionData.txt" at the top becomes
// an option group of that name.
bool readPackFolder (const juce::File& folder, std::vector<PackGroupSource>& groups, juce::String& error);
} // namespace lumetra::resources
