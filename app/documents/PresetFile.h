#pragma once

// Effect presets (".pre": the whole stack above the photo) and layer presets
// (".prel": the layers selected when it was saved), without any user
// interface. The main component calls:
//
//   getPresetFolder()                        where both kinds are written
//   presetKindForDialog (dialogName)         the kind a naming dialog saves
//   decidePresetSave (folder, name, dialogs) when a name was typed
//   writePresetFile (folder, name, kind,     on the save job's thread; the
//                    stack, composite)       composite is the preview-size
//                                            picture the stack composes
//   readPresetFile (file, contents)          when a preset is chosen; then
//   applyPresetToStack (contents, ...)       only after a successful read
//
// The preset browser reads a preset's preview itself
// (panels/presets/PresetPreviews.h).
//
// Written form ("VER3", little-endian):
//   0   "VER3"
//   4   int32 offset of the JPEG thumbnail from the start of the file
//   8   int32 length of the JPEG thumbnail
//   12  the preset's property set in the stream form
//   then the 400 x 400 JPEG, to the end of the file
// Also read: "VER2" followed at once by the stream form (the shipped
// presets), and, for effect presets only, a whole file of the set's XML form.

#include "app/documents/DocumentFileStatus.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class LayerCallback;
class Document;
class LayerManager;

namespace lumetra::app
{
class DocumentDialogs;

enum class PresetKind
{
    effect, // ".pre"
    layer   // ".prel"
};

enum class PresetForm
{
    ver3,
    ver2,
    xml
};

inline constexpr int presetThumbnailSize = 400;
inline constexpr const char* layerPresetsFolderName = "Layer_Presets";
inline constexpr const char* layerPresetDialogName = "PresetLayersSaveDialog";

// "EffectPresets" in the product's folder of the roaming application-data
// folder, and "Layer_Presets" beside it. Neither is created here.
juce::File getPresetFolder();
juce::File getLayerPresetsFolder();

// ".pre" or ".prel".
juce::String presetExtension (PresetKind kind);

// The naming dialog "PresetLayersSaveDialog" saves layer presets, any other
// an effect preset.
PresetKind presetKindForDialog (const juce::String& dialogName);

// A file found on disk: a layer preset when its extension is ".prel" in any
// letter case or its folder is named exactly "Layer_Presets".
PresetKind presetKindForFile (const juce::File& file);

// Whether a typed name can name a preset file inside the folder: not empty,
// no path separators, not "." or "..".
bool isUsablePresetName (const juce::String& name);

// The preset of either kind that saving `name` would replace: <name>.pre
// when it exists, else <name>.prel, else a default-constructed File.
juce::File findPresetToReplace (const juce::File& folder, const juce::String& name);

enum class PresetSaveDecision
{
    ignore,       // no usable name: nothing happens
    askNameAgain, // the user kept the existing preset: reopen the naming dialog
    write         // run writePresetFile
};

// A name typed into the naming dialog: when a preset of either kind already
// has that name, the user is asked before it is replaced.
PresetSaveDecision decidePresetSave (const juce::File& folder, const juce::String& name, DocumentDialogs& dialogs);

// The 400 x 400 opaque thumbnail of a composed picture: the picture covers
// the square (aspect kept, centred, area-averaged; the overflow is cut off)
// and its transparent parts show grey 127 over the black background.
// Without a picture, the black square.
SxRef<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes* composite);

// The whole content of a "VER3" preset file: the set's stream form and the
// thumbnail as JPEG. False when the JPEG cannot be made or the file would
// outgrow its 32-bit offsets.
bool createPresetFileData (const SxPropertySet& set, const SxImageRgbaBytes& thumbnail, juce::MemoryBlock& result);

// The set a preset of that kind stores: the stack set in its text form
// (effect) or the selected layers (layer).
SxPropertySet makePresetSet (LayerManager& stack, PresetKind kind);

// Writes <folder><name>.pre or .prel ("VER3", thumbnail from `composite`),
// creating the folder when missing. The file is replaced in one step
// through a temporary file; only after that succeeded are the other kind's
// file of that name and the sidecar <name>.jpg deleted. On failure nothing
// on disk changed.
DocumentFileStatus writePresetFile (const juce::File& folder, const juce::String& name, PresetKind kind,
                                    LayerManager& stack, const SxImageRgbaBytes* composite);

struct PresetContents
{
    PresetKind kind = PresetKind::effect;
    PresetForm form = PresetForm::ver3;
    SxPropertySet set;

    // After a failure: what the reader found (the rest is empty).
    juce::String problem;

    // After a read: the stored layer classes no prototype knows (their
    // layers are kept as stand-ins; the user is told).
    juce::StringArray unknownLayerClasses;
};

// Reads a preset of the file's kind (presetKindForFile). On any failure the
// contents are left empty.
DocumentFileStatus readPresetFile (const juce::File& file, PresetContents& contents);

// The same from bytes, of the given kind.
DocumentFileStatus readPresetData (const void* data, size_t size, PresetKind kind, PresetContents& contents);

// Empty when the document, with the layers it would have once the preset is
// applied (an effect preset's in place of the stack's, a layer preset's on
// top), fits in the memory the document may have (the layers it replaces
// given back); otherwise why not, with the figures. Asked before the preset
// is applied; empty without a document.
juce::String presetMemoryProblem (const PresetContents& contents, const Document& document);

enum class PresetApplyResult
{
    applied,
    nothingToApply, // the preset holds no pairs: the stack is untouched
    tooManyLayers   // the layer preset would pass the stack's layer limit
};

// An effect preset replaces every layer above the photo, a layer preset
// appends its layers on top; the photo is never touched.
PresetApplyResult applyPresetToStack (const PresetContents& contents, LayerManager& stack, LayerCallback* callback);
} // namespace lumetra::app
