#pragma once

// The memory a document asks of the process, as the estimate of
// core/support/SxRenderMemory.h counts it, and the one check every edit that
// adds or brings back pictures makes before it changes anything: adding
// layers by hand, duplicating them, a preset, dropped pictures, undo and
// redo; opening a project weighs its stored document the same way. The
// document held now is counted as the part of the process it may give back,
// so a change is judged by the document it makes, whatever the process held
// before.
//
// Every way a layer comes into a document prices it alike: by its kind, a
// torn sheet (paper, text, shape) by the share of the document its sheet
// covers, and the pictures it holds of its own. A layer held now is priced
// as it is, a stored one (an undo state's, a project's, a preset's) as it
// reads back into the document, so that a document the program held prices
// the same when an undo, a redo or its project brings it back.

#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerRenderParams.h"

#include <juce_core/juce_core.h>

#include <map>

class Document;
class Layer;
class LayerManager;
class SxPropertySet;
class SxUndoImageCache;

namespace lumetra::app
{
// Layers as the estimate counts them: how many, what they take by their
// kinds, and the bytes of the pictures they hold of their own.
struct LayersMemory
{
    int layers = 0;
    SxLayerMemoryCost costs;
    juce::int64 pictureBytes = 0;

    LayersMemory& operator+= (const LayersMemory& other) noexcept
    {
        layers += other.layers;
        costs += other.costs;
        pictureBytes += other.pictureBytes;
        return *this;
    }
};

// The bytes of the pictures a layer holds of its own beside its renders: a
// paper sheet's placed photo, an object's photo (an object's picture from
// the program's pack and a tape's strip, which it renders, count with their
// kinds). Pictures another layer of `counted` already holds count once
// (shared pictures).
juce::int64 layerOwnPictureBytes (const Layer& layer, juce::Array<const void*>& counted);

// What a layer of that stored class takes (SxLayerMemoryCost) where its
// place is not known: a torn sheet's (paper, text, shape) over the whole
// document, a tape strip's, an object's; any other class counts as a text,
// the kind that takes most.
SxLayerMemoryCost layerMemoryCost (const juce::String& className);

// What a layer of that class takes with a sheet of `sheetSize` on a preview
// of previewWidth x previewHeight: a torn sheet by the share of the preview
// the sheet covers; the other kinds as wherever they lie.
SxLayerMemoryCost layerMemoryCost (const juce::String& className, SxFloatPoint sheetSize, int previewWidth, int previewHeight);

// What the layer takes as it is: a sheet by the share of the preview its
// placement covers.
SxLayerMemoryCost layerMemoryCost (const Layer& layer, int previewWidth, int previewHeight);

// One layer of that class about to be made, whose place is not known yet
// (layerMemoryCost (className)), holding `pictureBytes` of its own.
LayersMemory newLayerMemory (const juce::String& className, juce::int64 pictureBytes = 0);

// The layers above the photo of the document, as they are.
LayersMemory heldLayersMemory (const Document& document);

// Where a stored stack's layers read back: the form they are stored in, the
// preview of the document they come into, the aspect of its photo (0 when
// it has none), the undo store's pictures (for the keys an undo state holds
// in their place), and the entries' settings already read from their text
// (a project's, by their keys), when there are.
struct StoredLayersPlace
{
    LayerSaveOptions form = LayerSaveOptions::text();
    int previewWidth = 0, previewHeight = 0;
    float photoAspect = 0.0f;
    const SxUndoImageCache* undoPictures = nullptr;
    const std::map<juce::String, SxPropertySet>* parsedSettings = nullptr;
};

// The layers of a stored stack (entries "ClassName<i>" and
// "EffectDictionary<i>" from `firstIndex` on, as many as its "LayerCount"),
// as they read back into the document `place` describes: each by its kind,
// a sheet by the share its stored placement covers there, and the pictures
// its settings hold or name in the undo store. The pictures of a text form
// are weighed by their headers, not unpacked.
LayersMemory storedLayersMemory (const SxPropertySet& stack, int firstIndex, const StoredLayersPlace& place);

// Where the layers of a stored stack read back into the document: its
// preview and photo, and its undo store's pictures for the in-memory form.
StoredLayersPlace storedLayersPlace (const Document& document, LayerSaveOptions form,
                                     const SxUndoImageCache* undoPictures = nullptr);

// The document as it is: its full-size picture, its preview, its layers
// above the photo by their kinds and the pictures they hold. An empty
// description (no size) without a document.
SxDocumentMemory describeDocumentMemory (const Document& document);

// Empty when the document, its layers above the photo replaced by `after`
// (the layers it keeps and the ones it makes), fits in the memory the
// process may give it (see documentMemoryProblem), or needs no more than the
// document as it is; otherwise why not, in the words of that function.
juce::String documentChangeMemoryProblem (const Document& document, const LayersMemory& after);

// Empty when the document as it is now, its layers grown since they were
// `before` (the state it was in before a placement gesture, priced as it
// reads back), needs no more than it did then or fits in the memory the
// process may give it; otherwise why not, in the words of
// documentMemoryProblem.
juce::String documentGrowthMemoryProblem (const Document& document, const LayersMemory& before);

// The same for layers added to the document as it is.
juce::String documentAdditionMemoryProblem (const Document& document, const LayersMemory& added);

// What a picture file dropped onto the document takes once it is a layer's
// placed photo, and while it is read: twice its pixels at four bytes each,
// as its header declares them (0 when the header cannot be read: the
// reader refuses such a file anyway).
juce::int64 droppedPictureBytes (const juce::File& file);
} // namespace lumetra::app
