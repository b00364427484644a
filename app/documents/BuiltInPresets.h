#pragma once

// The thirteen effect presets that come with the program. Each is a recipe
// of paper layers with fixed settings (a table in BuiltInPresets.cpp); the
// program writes them into the preset folder as "VER2" preset files, each
// with a ".jpg" thumbnail beside it that our own render makes of the recipe
// on a generated landscape photo. No window is involved: the main component
// calls setUpBuiltInPresets on start-up and when the user asks to rebuild
// the default presets.

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class LayerCallback;
class LayerManager;

namespace lumetra::app
{
inline constexpr int builtInPresetCount = 13;

// "Template 01" to "Template 10", "Template 11b", "Template 13", "Template 14".
juce::StringArray getBuiltInPresetNames();

// The 26 files in the order they are written: "<name>.jpg", then "<name>.pre",
// for each preset in turn.
juce::StringArray getBuiltInPresetFileNames();

// A photo-like landscape (sky, sun, hills, water, trees, grain), the same
// for the same size.
SxRef<SxImageRgbaBytes> makeBuiltInPresetPhoto (int width, int height);

// Puts preset `index`'s paper layers on top of a stack that holds only its
// photo layer, for a document of the callback's preview size, and selects
// the top one. `callback` is handed to every new layer.
void addBuiltInPresetLayers (int index, LayerManager& stack, LayerCallback& callback);

// The side of the square document the recipes are laid out and their
// thumbnails rendered in. Square: a preset applied to a document of any shape
// is fitted into it centred, and a square layout loses the least on either
// side. The program always uses this size; a smaller one makes the same
// presets on a smaller document, quicker to render.
inline constexpr int builtInPresetDocumentSize = 420;

// The bytes of preset `index`: its "VER2" preset file and its JPEG thumbnail.
struct BuiltInPresetFiles
{
    juce::MemoryBlock preset, thumbnail;
};

bool makeBuiltInPresetFiles (int index, BuiltInPresetFiles& files, int documentSize = builtInPresetDocumentSize);

// Writes all 26 files into `folder` (created when missing), each replaced in
// one step; other files in the folder are left alone. False when a file
// could not be written.
bool writeBuiltInPresets (const juce::File& folder, int documentSize = builtInPresetDocumentSize);

// The start-up rule: the files are written when the folder does not exist
// yet, or when `refresh` asks for it; otherwise nothing happens, even when
// the user deleted some of them. Returns whether it set about writing.
bool setUpBuiltInPresets (const juce::File& folder, bool refresh, int documentSize = builtInPresetDocumentSize);
} // namespace lumetra::app
