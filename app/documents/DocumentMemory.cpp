#include "app/documents/DocumentMemory.h"

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxFileReading.h"
#include "layers/document/Document.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStorage.h"
#include "layers/tape/TapeEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumetra::app
{
namespace
{
// What the `count` layers of the document that take most take: an upper
// bound of any `count` of them, whichever a change keeps.
SxLayerMemoryCost mostCostlyOf (const Document& document, int count)
{
    const auto& stack = document.getLayerManager();
    std::vector<SxLayerMemoryCost> costs;
    for (int i = 1; i < stack.getNumLayers(); ++i)
        if (auto* layer = stack.getLayer (i))
            costs.push_back (layerMemoryCost (*layer, document.getPreview() != nullptr ? document.getPreview()->width : 0,
                                              document.getPreview() != nullptr ? document.getPreview()->height : 0));
    std::sort (costs.begin(), costs.end(), [] (const SxLayerMemoryCost& a, const SxLayerMemoryCost& b)
    {
        return a.bytesPerPreviewPixel != b.bytesPerPreviewPixel ? a.bytesPerPreviewPixel > b.bytesPerPreviewPixel
                                                                : a.bytesPerPixel > b.bytesPerPixel;
    });
    SxLayerMemoryCost kept;
    for (int i = 0; i < count && i < (int) costs.size(); ++i)
        kept += costs[(size_t) i];
    return kept;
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
    if (auto* object = dynamic_cast<const RipObjectLayer*> (&layer))
        bytes += pictureBytes (object->getObjectImage(), counted);
    if (auto* tape = dynamic_cast<const TapeEffect*> (&layer))
        bytes += pictureBytes (tape->getTapeImage(), counted);
    return bytes;
}

SxLayerMemoryCost layerMemoryCost (const juce::String& className)
{
    if (className == LayerClassNames::tape)
        return sxTapeLayerMemory.anywhere();
    if (className == LayerClassNames::object)
        return sxObjectLayerMemory.anywhere();
    return sxSheetLayerMemory.anywhere();
}

SxLayerMemoryCost layerMemoryCost (const Layer& layer, int previewWidth, int previewHeight)
{
    const auto* sheet = dynamic_cast<const Ripify*> (&layer);
    if (sheet == nullptr || previewWidth <= 0 || previewHeight <= 0)
        return layerMemoryCost (layer.getClassName());
    const auto& scale = sheet->getRipItem().scale;
    const double share = std::abs ((double) scale.x * (double) scale.y) / ((double) previewWidth * (double) previewHeight);
    return sxSheetLayerMemory.covering (std::isfinite (share) ? share : 1.0);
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

    const auto& stack = document.getLayerManager();
    memory.layers = juce::jmax (0, stack.getNumLayers() - 1);
    memory.layerCostsGiven = true;
    juce::Array<const void*> counted;
    for (int i = 1; i < stack.getNumLayers(); ++i)
        if (auto* layer = stack.getLayer (i))
        {
            memory.layerCosts += layerMemoryCost (*layer, memory.previewWidth, memory.previewHeight);
            memory.layerPictureBytes += layerOwnPictureBytes (*layer, counted);
        }
    return memory;
}

juce::String documentChangeMemoryProblem (const Document& document, int layersAfter, juce::int64 addedPictureBytes)
{
    const auto held = describeDocumentMemory (document);
    if (held.width <= 0 || held.height <= 0)
        return {};
    auto after = held;
    after.layers = juce::jmax (0, layersAfter);
    if (after.layers > held.layers)
        after.layerCosts += sxSheetLayerMemory.anywhere().times (after.layers - held.layers);
    else if (after.layers < held.layers)
        after.layerCosts = mostCostlyOf (document, after.layers);
    after.layerPictureBytes += juce::jmax<juce::int64> (0, addedPictureBytes);
    return documentMemoryProblem (after, held.needed());
}

int storedLayerCount (const SxPropertySet& stack) { return readBoundedCount (stack, "LayerCount"); }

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
