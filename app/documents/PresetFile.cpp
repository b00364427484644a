/*
 * Saves and loads presets, and puts them onto a layer stack. Saving turns the stack into a
 * property set, joins it with a thumbnail in a memory block and writes that block to disk in one
 * go. Loading goes the other way: the file's bytes are told apart by their leading tag, parsed
 * into a set, checked for a consistent layer count and handed over as PresetContents. The memory
 * check and the applying step both work from those contents, so reading has to succeed first, and
 * the memory check belongs before the stack is changed.
 */
#include "app/documents/PresetFile.h"

#include "app/documents/DocumentDialogs.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/StoredFileBytes.h"
#include "core/support/SxAppServices.h"
#include "core/support/SxRenderMemory.h"
#include "core/properties/SxAtomicFile.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxMaskHelpers.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerManager.h"
#include "platform/SpecialFolders.h"

#include <limits>

namespace lumetra::app
{
namespace
{
// Four bytes of tag and two 32-bit integers, the thumbnail's offset and length; the settings start
// right after them.
constexpr size_t ver3HeaderSize = 12;
} // namespace

juce::File getPresetFolder()
{
    return getSxProductDataFolder().getChildFile ("EffectPresets");
}

juce::File getLayerPresetsFolder()
{
    return getSxProductDataFolder().getChildFile (layerPresetsFolderName);
}

juce::String presetExtension (PresetKind kind)
{
    return kind == PresetKind::layer ? ".prel" : ".pre";
}

PresetKind presetKindForDialog (const juce::String& dialogName)
{
    return dialogName == layerPresetDialogName ? PresetKind::layer : PresetKind::effect;
}

PresetKind presetKindForFile (const juce::File& file)
{
    // The folder counts as well as the extension, so a ".pre" file lying in the layer preset
    // folder is still read as a layer preset.
    if (file.getFileExtension().equalsIgnoreCase (".prel")
        || file.getParentDirectory().getFileName() == layerPresetsFolderName)
        return PresetKind::layer;

    return PresetKind::effect;
}

bool isUsablePresetName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}

juce::File findPresetToReplace (const juce::File& folder, const juce::String& name)
{
    for (auto kind : { PresetKind::effect, PresetKind::layer })
    {
        auto file = folder.getChildFile (name + presetExtension (kind));

        if (file.existsAsFile())
            return file;
    }

    return {};
}

PresetSaveDecision decidePresetSave (const juce::File& folder, const juce::String& name, DocumentDialogs& dialogs)
{
    // Checked before any path is built, because the name becomes part of a file name inside the
    // folder.
    if (! isUsablePresetName (name))
        return PresetSaveDecision::ignore;

    if (findPresetToReplace (folder, name) == juce::File())
        return PresetSaveDecision::write;

    return dialogs.askToReplacePreset (name) ? PresetSaveDecision::write : PresetSaveDecision::askNameAgain;
}

SxRef<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes* composite)
{
    constexpr int side = presetThumbnailSize;

    auto picture = sxMakeRef<SxImageRgbaBytes> (side, side);
    // Opaque black is what remains without a composite: it then hides the grey laid under it
    // below.
    picture->fill (SxPixel::makeWord (255, 0, 0, 0));

    if (composite != nullptr && ! composite->isNull() && composite->width > 0 && composite->height > 0)
    {
        // The rectangles span pixel indices, hence the minus one. A composite of 801 x 601 gives a
        // source of 800 by 600; covering the 399 square takes 532 by 399, so about 66 columns are
        // lost at each side.
        const SxFloatRect source (0.0f, 0.0f, (float) composite->width - 1.0f, (float) composite->height - 1.0f);
        SxFloatRect destination = source;
        enclosingRectWithAspect (destination, SxFloatRect (0.0f, 0.0f, side - 1.0f, side - 1.0f));
        picture->resampleFrom (*composite, source, destination, 3);
    }

    auto result = sxMakeRef<SxImageRgbaBytes> (side, side);
    // Grey goes underneath the finished picture, so it shows just where the composite left
    // transparency, and the JPEG gets opaque pixels.
    result->fill (SxPixel::makeWord (255, 127, 127, 127));
    result->compositeOver (*picture);
    return result;
}

bool createPresetFileData (const SxPropertySet& set, const SxImageRgbaBytes& thumbnail, juce::MemoryBlock& result)
{
    juce::MemoryOutputStream out (result, false);
    out.write ("VER3", 4);
    // Two placeholders keep the header at its full size; the real values are known only once the
    // settings and the JPEG have been written.
    out.writeInt (0);
    out.writeInt (0);
    set.writeToStream (out);

    // Counted from the start of the file, header included: settings of 1000 bytes put the
    // thumbnail at 1012.
    const auto thumbnailOffset = out.getPosition();

    juce::Image image;
    thumbnail.toJuceImage (image);

    if (! image.isValid() || ! SxJpegImageFormat().writeImageToStream (image, out))
        return false;

    const auto thumbnailLength = out.getPosition() - thumbnailOffset;
    out.flush();

    // The position is still at the end here, so this bounds the whole file, and with it both
    // values narrowed to int below. It must run before the position is moved back.
    if (out.getPosition() > std::numeric_limits<juce::int32>::max())
        return false;

    // Goes back to just behind the tag and overwrites the placeholders. The stream's data size
    // stays that of the whole file, although its position is now 12.
    out.setPosition (4);
    out.writeInt ((int) thumbnailOffset);
    out.writeInt ((int) thumbnailLength);
    out.flush();
    result.setSize (out.getDataSize());
    return true;
}

SxPropertySet makePresetSet (LayerManager& stack, PresetKind kind)
{
    SxPropertySet set;

    if (kind == PresetKind::layer)
        stack.writeLayerPreset (set);
    else
        stack.writeToPropertySet (set, LayerSaveOptions::text());

    return set;
}

DocumentFileStatus writePresetFile (const juce::File& folder, const juce::String& name, PresetKind kind,
                                    LayerManager& stack, const SxImageRgbaBytes* composite)
{
    if (! isUsablePresetName (name))
        return DocumentFileStatus::cannotWrite;

    // Settings, thumbnail and file bytes are all made in memory before the folder is touched, so a
    // failure up to there leaves the disk as it was.
    const auto set = makePresetSet (stack, kind);
    const auto thumbnail = makePresetThumbnail (composite);

    juce::MemoryBlock bytes;

    if (! createPresetFileData (set, *thumbnail, bytes))
        return DocumentFileStatus::cannotWrite;

    if (! folder.isDirectory() && ! folder.createDirectory())
        return DocumentFileStatus::cannotWrite;

    const auto target = folder.getChildFile (name + presetExtension (kind));

    if (! writeFileAtomically (target, bytes.getData(), bytes.getSize()))
        return DocumentFileStatus::cannotWrite;

    // One name is one kind of preset, and the new embedded thumbnail is the
    // one the browser shows.
    const auto otherKind = kind == PresetKind::layer ? PresetKind::effect : PresetKind::layer;
    folder.getChildFile (name + presetExtension (otherKind)).deleteFile();
    folder.getChildFile (name + ".jpg").deleteFile();
    return DocumentFileStatus::ok;
}

DocumentFileStatus readPresetFile (const juce::File& file, PresetContents& contents)
{
    juce::MemoryBlock bytes;
    juce::String reason;
    const auto status = loadStoredFile (file, bytes, &reason);

    if (status != DocumentFileStatus::ok)
    {
        contents = {};
        contents.problem = reason;
        return status;
    }

    return readPresetData (bytes.getData(), bytes.getSize(), presetKindForFile (file), contents);
}

DocumentFileStatus readPresetData (const void* data, size_t size, PresetKind kind, PresetContents& contents)
{
    // Clears what an earlier read left. The settings are parsed into a local set and moved in at
    // the very end, so a damaged file never leaves a half-read set behind.
    contents = {};
    contents.kind = kind;

    auto* bytes = static_cast<const char*> (data);
    SxPropertySet set;
    PresetForm form;

    if (hasTag (bytes, size, "VER3"))
    {
        size_t offset = 0, length = 0;

        // The order matters: the offset is filled in by the first call and used by the second. The
        // settings are the bytes between header and thumbnail, 1000 of them for an offset of 1012.
        // The subtraction is unsigned and relies on an offset of at least 12.
        if (! readThumbnailPlace (bytes, size, offset, length) || ! readStreamForm (bytes + ver3HeaderSize, offset - ver3HeaderSize, set))
        {
            contents.problem = "its settings or its thumbnail lie outside the file";
            return DocumentFileStatus::damaged;
        }

        form = PresetForm::ver3;
    }
    else if (hasTag (bytes, size, "VER2"))
    {
        // This form has no offsets and no thumbnail place, so everything after the tag is taken as
        // settings.
        if (! readStreamForm (bytes + 4, size - 4, set))
        {
            contents.problem = "its settings end before the count they announce";
            return DocumentFileStatus::damaged;
        }

        form = PresetForm::ver2;
    }
    else
    {
        // Without a known tag only an effect preset may still be XML; a layer preset ends here
        // with its own status and no problem text.
        if (kind == PresetKind::layer)
            return DocumentFileStatus::notAPreset;

        if (! readXmlForm (bytes, size, set))
        {
            contents.problem = "its settings are not whole XML";
            return DocumentFileStatus::damaged;
        }

        form = PresetForm::xml;
    }

    // Layers are numbered from 0 in a layer preset and from 1 in an effect preset.
    // presetMemoryProblem uses the same starts, and the two must agree.
    const int firstIndex = kind == PresetKind::layer ? 0 : 1;
    if (! hasConsistentLayerCount (set, firstIndex, &contents.problem))
        return DocumentFileStatus::damaged;

    contents.form = form;
    contents.unknownLayerClasses = unknownLayerClasses (set, firstIndex);
    contents.set = std::move (set);
    return DocumentFileStatus::ok;
}

juce::String presetMemoryProblem (const PresetContents& contents, const Document& document)
{
    // A layer preset adds its layers to the document's; an effect preset
    // replaces them.
    const bool layerPreset = contents.kind == PresetKind::layer;
    auto after = storedLayersMemory (contents.set, layerPreset ? 0 : 1, storedLayersPlace (document, LayerSaveOptions::text()));
    // With five layers held and two stored, a layer preset is weighed as seven layers, an effect
    // preset as two.
    if (layerPreset)
        after += heldLayersMemory (document);
    return documentChangeMemoryProblem (document, after);
}

PresetApplyResult applyPresetToStack (const PresetContents& contents, LayerManager& stack, LayerCallback* callback)
{
    // The cast is there because the contents are const; only the number of properties is read
    // through it. Leaving here keeps an empty effect preset from reaching the call that replaces
    // the stack's layers.
    if (const_cast<SxPropertySet&> (contents.set).getAllProperties().size() == 0)
        return PresetApplyResult::nothingToApply;

    if (contents.kind == PresetKind::layer)
        return stack.addLayersFromPreset (contents.set, callback) ? PresetApplyResult::applied
                                                                   : PresetApplyResult::tooManyLayers;

    stack.readFromPropertySet (contents.set, callback, LayerSaveOptions::text());
    return PresetApplyResult::applied;
}
} // namespace lumetra::app
