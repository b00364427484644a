#pragma once

// The names of the program's compiled-in content, table by table: the
// wizard, interface, paper-texture and text-editor pictures,
// the five hashed binary resources and the paper textures' scales, with the
// size and file format each picture is made in. The core library keeps no
// list of its own: the start-up hands it these (lumetra::resources::initialise).
// Nothing here needs the content's bytes, so the content generator uses it too.

#include "core/content/SxEmbeddedResources.h"

#include <juce_core/juce_core.h>

namespace SxEmbeddedTables
{
enum { wizardCount = 22, interfaceCount = 657, paperTextureCount = 18, funItemEditorCount = 19,
       binaryResourceCount = 5, paperTextureScaleCount = 18 };

// The names of each table, in table order. Names and order are fixed.
const char* const* wizardNames();
const char* const* interfaceNames();
const char* const* paperTextureNames();
const char* const* funItemEditorNames();

// The five hashed binary resources: names and their hashes (hashResourceName).
const char* const* binaryResourceNames();
const int* binaryResourceHashes();

// Texture name and percentage text, in table order.
const char* const* paperTextureScaleNames();
const char* const* paperTextureScaleValues();

// Width and height that each named picture is made at: the pictures of the
// tables above by name. False for a name of no table.
bool getPictureSize (const juce::String& name, int& width, int& height);

// "png", "jpg" or "txt": the file format each entry of the tables holds.
juce::String getEntryFormat (const juce::String& name);

// All the tables as the core library's start-up takes them.
SxEmbeddedNames getNames();
} // namespace SxEmbeddedTables
