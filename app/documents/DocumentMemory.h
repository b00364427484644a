#pragma once

// The memory a document asks of the process, as the estimate of
// core/support/SxRenderMemory.h counts it, and the one check every edit that
// adds or brings back pictures makes before it changes anything: adding
// layers by hand, duplicating them, a preset, dropped pictures, undo and
// redo. The document held now is counted as the part of the process it may
// give back, so a change is judged by the document it makes, whatever the
// process held before.

#include "core/support/SxRenderMemory.h"

#include <juce_core/juce_core.h>

class Document;
class Layer;
class LayerManager;
class SxPropertySet;

namespace lumetra::app
{
// The bytes of the pictures a layer holds of its own beside its renders: a
// paper sheet's placed photo, an object's picture, a tape's strip. Pictures
// another layer of `counted` already holds count once (shared pictures).
juce::int64 layerOwnPictureBytes (const Layer& layer, juce::Array<const void*>& counted);

// What a layer of that stored class takes (SxLayerMemoryCost) where its
// place is not known: a torn sheet's (paper, text, shape) over the whole
// document, a tape strip's, an object's; any other class counts as a sheet,
// the kind that takes most.
SxLayerMemoryCost layerMemoryCost (const juce::String& className);

// What the layer takes as it is: a sheet by the share of the preview its
// placement covers.
SxLayerMemoryCost layerMemoryCost (const Layer& layer, int previewWidth, int previewHeight);

// The document as it is: its full-size picture, its preview, its layers
// above the photo by their kinds and the pictures they hold. An empty
// description (no size) without a document.
SxDocumentMemory describeDocumentMemory (const Document& document);

// Empty when the document, changed as described, fits in the memory the
// process may give it (see documentMemoryProblem); otherwise why not, in the
// words of that function. `layersAfter` is the count of layers above the
// photo the change leaves (the layers it adds count as sheets, the kind
// that takes most, and the ones it removes as the least of those held),
// `addedPictureBytes` what the layers it adds hold of their own (a dropped
// photo).
juce::String documentChangeMemoryProblem (const Document& document, int layersAfter, juce::int64 addedPictureBytes = 0);

// The layers above the photo a stored stack (an undo state) holds.
int storedLayerCount (const SxPropertySet& stack);

// What a picture file dropped onto the document takes once it is a layer's
// placed photo, and while it is read: twice its pixels at four bytes each,
// as its header declares them (0 when the header cannot be read: the
// reader refuses such a file anyway).
juce::int64 droppedPictureBytes (const juce::File& file);
} // namespace lumetra::app
