#include "app/documents/DocumentMemory.h"

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/properties/SxXmlReader.h"
#include "core/support/SxFileReading.h"
#include "layers/document/Document.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/paper/RipifyItems.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStorage.h"
#include "layers/undo/SxUndoImageCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumetra::app
{
namespace
{
// Whether a stored class is priced as a torn sheet by the share it covers:
// every class but the tape strip and the object (a class the estimate does
// not know counts as a text, the kind that takes most).
bool isSheetClass (const juce::String& className)
{
    return className != LayerClassNames::tape && className != LayerClassNames::object;
}

juce::int64 pictureBytes (const SxImageRgbaBytes* picture, juce::Array<const void*>& counted)
{
    if (picture == nullptr || picture->isNull() || counted.contains (picture))
        return 0;
    counted.add (picture);
    return (juce::int64) picture->width * (juce::int64) picture->height * (juce::int64) sizeof (SxPixel);
}
} // namespace

juce::int64 layerOwnPictureBytes (const Layer& layer, juce::Array<const void*>& counted)
{
    juce::int64 bytes = 0;
    if (auto* paper = dynamic_cast<const Ripify*> (&layer))
        bytes += pictureBytes (paper->getBackgroundImage(), counted);
    // An object's picture from the program's pack is part of its kind's
    // share; the user's own photo is the object's.
    if (auto* object = dynamic_cast<const RipObjectLayer*> (&layer); object != nullptr && object->objectFileName == RipObjectLayer::ownPhotoName())
        bytes += pictureBytes (object->getObjectImage(), counted);
    return bytes;
}

namespace
{
// The kind a stored class is priced as: a class the estimate does not know
// as a text, the kind that takes most.
const SxLayerKindMemory& kindMemory (const juce::String& className)
{
    if (className == LayerClassNames::tape)
        return sxTapeLayerMemory;
    if (className == LayerClassNames::object)
        return sxObjectLayerMemory;
    if (className == LayerClassNames::paper || className == LayerClassNames::shape)
        return sxSheetLayerMemory;
    return sxTextLayerMemory;
}
} // namespace

SxLayerMemoryCost layerMemoryCost (const juce::String& className)
{
    return kindMemory (className).anywhere();
}

SxLayerMemoryCost layerMemoryCost (const juce::String& className, SxFloatPoint sheetSize, int previewWidth, int previewHeight)
{
    if (! isSheetClass (className) || previewWidth <= 0 || previewHeight <= 0)
        return layerMemoryCost (className);
    const double share = std::abs ((double) sheetSize.x * (double) sheetSize.y) / ((double) previewWidth * (double) previewHeight);
    return kindMemory (className).covering (std::isfinite (share) ? share : 1.0);
}

SxLayerMemoryCost layerMemoryCost (const Layer& layer, int previewWidth, int previewHeight)
{
    const auto* sheet = dynamic_cast<const Ripify*> (&layer);
    if (sheet == nullptr)
        return layerMemoryCost (layer.getClassName());
    return layerMemoryCost (layer.getClassName(), sheet->getRipItem().scale, previewWidth, previewHeight);
}

LayersMemory newLayerMemory (const juce::String& className, juce::int64 pictureBytes)
{
    LayersMemory memory;
    memory.layers = 1;
    memory.costs = layerMemoryCost (className);
    memory.pictureBytes = juce::jmax<juce::int64> (0, pictureBytes);
    return memory;
}

LayersMemory heldLayersMemory (const Document& document)
{
    LayersMemory memory;
    const auto& preview = document.getPreview();
    const int previewWidth = preview != nullptr ? preview->width : 0, previewHeight = preview != nullptr ? preview->height : 0;
    const auto& stack = document.getLayerManager();
    juce::Array<const void*> counted;
    for (int i = 1; i < stack.getNumLayers(); ++i)
        if (auto* layer = stack.getLayer (i))
        {
            ++memory.layers;
            memory.costs += layerMemoryCost (*layer, previewWidth, previewHeight);
            memory.pictureBytes += layerOwnPictureBytes (*layer, counted);
        }
    return memory;
}

namespace
{
const juce::String imageDataPrefix ("propertyImage"), imageDataSuffix ("_data");

// The pairs of a layer's settings stored as XML text, its pictures left
// packed; false when the text does not read.
bool readStoredPairs (const juce::String& text, SxPropertySet& pairs)
{
    sxxml::ItemTexts items;
    juce::String why;
    if (! readXmlItemsSafely (text, 256, items, why))
        return false;
    for (int i = 0; i + 1 < items.texts.size(); i += 2)
        if (items.texts[i].isNotEmpty())
            pairs.setValue (items.texts[i], items.texts[i + 1]);
    return true;
}

// The bytes of the pictures a stored layer's settings hold or name: the
// pictures attached to them, the ones still packed in their text (by their
// headers), and the undo store's under the keys they hold (each key once).
juce::int64 storedPictureBytes (const SxPropertySet& settings, const SxUndoImageCache* undoPictures,
                                juce::StringArray& countedKeys)
{
    juce::int64 bytes = 0;
    for (const auto& picture : settings.getImages())
        if (picture != nullptr && ! picture->isNull())
            bytes += (juce::int64) picture->width * (juce::int64) picture->height * (juce::int64) sizeof (SxPixel);

    const auto& pairs = pairsOf (settings);
    const auto& keys = pairs.getAllKeys();
    const auto& values = pairs.getAllValues();
    const juce::String undoKeyPrefix (SxUndoImageCache::keyPrefix());
    for (int i = 0; i < keys.size(); ++i)
    {
        int width = 0, height = 0;
        if (keys[i].startsWith (imageDataPrefix) && keys[i].endsWith (imageDataSuffix)
            && sxReadPackedImageSize (values[i], width, height) && width > 0 && height > 0)
            bytes += (juce::int64) width * (juce::int64) height * (juce::int64) sizeof (SxPixel);
        else if (undoPictures != nullptr && values[i].startsWith (undoKeyPrefix) && ! countedKeys.contains (values[i]))
        {
            countedKeys.add (values[i]);
            bytes += undoPictures->pictureBytes (values[i]);
        }
    }
    return bytes;
}
} // namespace

LayersMemory storedLayersMemory (const SxPropertySet& stack, int firstIndex, const StoredLayersPlace& place)
{
    LayersMemory memory;
    const SxFloatPoint working ((float) place.previewWidth, (float) place.previewHeight);
    const int count = readBoundedCount (stack, "LayerCount");
    juce::StringArray countedKeys;
    for (int i = firstIndex; i < firstIndex + count; ++i)
    {
        const auto* className = findStoredValue (stack, "ClassName" + juce::String (i));
        // An entry without a class makes no layer.
        if (className == nullptr)
            continue;
        ++memory.layers;

        const auto key = "EffectDictionary" + juce::String (i);
        SxPropertySet read;
        const SxPropertySet* settings = nullptr;
        if (place.form.inMemory)
        {
            read = stack.getChildSet (key);
            settings = &read;
        }
        else if (place.parsedSettings != nullptr && place.parsedSettings->count (key) != 0)
            settings = &place.parsedSettings->at (key);
        else if (const auto* text = findStoredValue (stack, key); text != nullptr && readStoredPairs (*text, read))
            settings = &read;

        // Settings that do not read make a layer of its class's defaults:
        // counted wherever it may lie.
        if (settings == nullptr)
        {
            memory.costs += layerMemoryCost (*className);
            continue;
        }
        // A sheet without a size of its own (only a damaged or crafted
        // file stores none) is counted as covering the whole document.
        const auto sheet = isSheetClass (*className) ? storedSheetSize (*settings, place.form, working, place.photoAspect)
                                                     : SxFloatPoint();
        const auto covered = std::abs ((double) sheet.x * (double) sheet.y);
        memory.costs += covered > 0.0 && std::isfinite (covered)
                            ? layerMemoryCost (*className, sheet, place.previewWidth, place.previewHeight)
                            : layerMemoryCost (*className);
        memory.pictureBytes += storedPictureBytes (*settings, place.undoPictures, countedKeys);
    }
    return memory;
}

StoredLayersPlace storedLayersPlace (const Document& document, LayerSaveOptions form, const SxUndoImageCache* undoPictures)
{
    StoredLayersPlace place;
    place.form = form;
    if (const auto& preview = document.getPreview(); preview != nullptr && ! preview->isNull())
    {
        place.previewWidth = preview->width;
        place.previewHeight = preview->height;
    }
    // The photo the layers draw from (what the layers' callback gives them).
    const auto& photo = document.getPhoto() != nullptr ? document.getPhoto() : document.getBaseImage();
    if (photo != nullptr && photo->width > 0 && photo->height > 0)
        place.photoAspect = (float) photo->width / (float) photo->height;
    place.undoPictures = undoPictures;
    return place;
}

SxDocumentMemory describeDocumentMemory (const Document& document)
{
    SxDocumentMemory memory;
    // The full-size picture the document renders at: its base picture, or
    // its photo where it has no base of its own.
    const auto& base = document.getBaseImage() != nullptr ? document.getBaseImage() : document.getPhoto();
    if (base == nullptr || base->isNull())
        return memory;

    memory.width = base->width;
    memory.height = base->height;
    if (const auto& preview = document.getPreview(); preview != nullptr && ! preview->isNull())
    {
        memory.previewWidth = preview->width;
        memory.previewHeight = preview->height;
    }

    const auto layers = heldLayersMemory (document);
    memory.layers = layers.layers;
    memory.layerCostsGiven = true;
    memory.layerCosts = layers.costs;
    memory.layerPictureBytes = layers.pictureBytes;
    return memory;
}

namespace
{
// The document's memory with these layers in place of its own.
SxDocumentMemory withLayers (SxDocumentMemory memory, const LayersMemory& layers)
{
    memory.layers = juce::jmax (0, layers.layers);
    memory.layerCosts = layers.costs;
    memory.layerPictureBytes = juce::jmax<juce::int64> (0, layers.pictureBytes);
    return memory;
}
} // namespace

juce::String documentChangeMemoryProblem (const Document& document, const LayersMemory& after)
{
    const auto held = describeDocumentMemory (document);
    if (held.width <= 0 || held.height <= 0)
        return {};
    const auto changed = withLayers (held, after);
    // A document that needs no more than the one held takes nothing the
    // held one does not have (whatever grew it past the memory since).
    if (changed.needed() <= held.needed())
        return {};
    return documentMemoryProblem (changed, held.needed());
}

juce::String documentGrowthMemoryProblem (const Document& document, const LayersMemory& before)
{
    const auto now = describeDocumentMemory (document);
    if (now.width <= 0 || now.height <= 0)
        return {};
    const auto then = withLayers (now, before);
    if (now.needed() <= then.needed())
        return {};
    return documentMemoryProblem (now, then.needed());
}

juce::String documentAdditionMemoryProblem (const Document& document, const LayersMemory& added)
{
    auto after = heldLayersMemory (document);
    after += added;
    return documentChangeMemoryProblem (document, after);
}

juce::int64 droppedPictureBytes (const juce::File& file)
{
    // Only a regular file is opened, without waiting: a FIFO's open would
    // wait for a writer.
    SxRegularFileReader in (file, SxImageFormats::maxFileBytes);
    if (! in.isOpen())
        return 0;
    juce::MemoryBlock head ((size_t) juce::jmin<juce::int64> (in.getSize(), 64 * 1024), false);
    if (! in.read (head.getData(), head.getSize()))
        return 0;
    juce::int64 width = 0, height = 0;
    if (! sxProbePictureSize (head.getData(), head.getSize(), width, height) || width <= 0 || height <= 0)
        return 0;
    return width * height * (juce::int64) sizeof (SxPixel) * 2;
}
} // namespace lumetra::app
