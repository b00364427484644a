#pragma once

#include "core/images/SxSmartPtr.h"
#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// One group of the resource pack's catalog.
struct SxPackGroup
{
    int itemCount = 0;
    juce::String groupName;
    juce::StringArray itemNames;   // as stored: may hold a folder part and an extension
    juce::Array<int> itemSizes;
    juce::Array<int> itemPositions;
    juce::String optionText;       // for groups whose catalog value is not XML
};

// The pack file: "Lumetra.bin" in the folder of the running program, unless a
// file was set with setResourcePackFile.
juce::File getResourcePackFile();

// Points the reader at another pack file (an invalid file restores the
// default) and empties the group list, so that the next use reads the new
// file's catalog.
void setResourcePackFile (const juce::File& file);

// Empties the group list (start-up; the next use reads the catalog).
void resetPackGroupList();

// Reads the catalog into the group list, replacing what it held. A missing or
// damaged pack leaves the list empty.
void loadPackCatalog();

// The format version the catalog gave ("binaryFileVersion"; 0 when absent).
// Items of a pack whose version is not 0 are stored scrambled and are not
// handed out.
int getPackFormatVersion();

// A copy of the group list.
std::vector<SxPackGroup> getPackGroups();

int getPackGroupItemCount (const juce::String& group);

// Item names in catalog order: as stored when `fullNames` is true, else their
// short names (after the last backslash, before the last dot).
juce::StringArray getPackGroupItemNames (const juce::String& group, bool fullNames);

// The short name of a stored item name.
juce::String getPackItemShortName (const juce::String& storedName);

// On success sets `data` to a new array (freed by the caller with delete[])
// and `size` to its length; leaves both untouched when the item is not found
// or cannot be read in full.
void readPackItem (const juce::String& group, const juce::String& item, unsigned char*& data, int& size);

// The item's bytes into `block`; the block is untouched when it is missing.
void readPackItemToMemoryBlock (const juce::String& group, const juce::String& item, juce::MemoryBlock& block);

// The item decoded as a picture; the null image when missing or undecodable.
juce::Image loadPackImage (const juce::String& group, const juce::String& item);

// New images owned by the caller, or null.
SxRef<SxImageRgbaBytes> loadPackColorImage (const juce::String& group, const juce::String& item);
SxRef<SxImageAlphaByte> loadPackGrayImage (const juce::String& group, const juce::String& item);

// Images kept by caches of the pack's own, shared with the caller, or null.
SxRef<SxImageRgbaBytes> getCachedPackColorImage (const juce::String& group, const juce::String& item);
SxRef<SxImageAlphaByte> getCachedPackGrayImage (const juce::String& group, const juce::String& item);

// The token after `key` in the option text of group + "_optionData"; empty
// when absent.
juce::String getPackOptionValue (const juce::String& group, const juce::String& key);
