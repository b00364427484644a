#pragma once

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// What the composite render hands every layer it renders. The pictures are
// borrowed and valid only while that composite runs: a layer's stored copy
// (Layer::getRenderParams) keeps the scale, flags and bounds of its last
// render, and its picture pointers must not be followed afterwards.
struct LayerRenderParams
{
    // Effect sizes are multiplied by it (the photo's larger side / 1024).
    float scale = 1.0f;

    // The picture composed from the layers below the one rendering.
    SxImageRgbaBytes* imageSoFar = nullptr;

    // The photo layer's result.
    SxImageRgbaBytes* baseImage = nullptr;

    // A mask of the photo's size, owned by the photo layer and cleared inside
    // `bounds` at the start of every composite; layers above may record their
    // coverage in it.
    SxImageAlphaByte* coverageMask = nullptr;

    // Full-resolution render: layers use full-size library pictures and free
    // their intermediate pictures.
    bool fullQuality = false;

    // The selected layer draws its editing overlay instead of its result.
    bool editingOverlay = false;

    // The document area to render (inclusive edges); kSxEmptyRect = all.
    SxFloatRect bounds = kSxEmptyRect;

    // The render's cancel check (borrowed like the pictures, and never in a
    // layer's stored copy; null: the render always runs to its end). Layers ask it before each heavy stage
    // and hand it to their banded loops; once it says yes, a layer stops
    // where it is and the composite throws the half-made result away (see
    // Layer::discardUnfinishedRender).
    const SxCancelCheck* cancel = nullptr;

    bool isCancelled() const { return cancel != nullptr && *cancel && (*cancel)(); }

    // The check for the banded loops: an empty check when there is none.
    const SxCancelCheck& cancelCheck() const
    {
        static const SxCancelCheck never;
        return cancel != nullptr ? *cancel : never;
    }
};

// The three-byte options record that the stack writers and readers pass to
// every layer. inMemory true: each layer's set is a nested child set (undo
// snapshots, the document-size change); false: its XML text (projects,
// presets, recorded settings). The other two bytes are always 0.
struct LayerSaveOptions
{
    bool inMemory = false;
    unsigned char reserved1 = 0;
    unsigned char reserved2 = 0;

    static LayerSaveOptions memory() { return { true, 0, 0 }; }
    static LayerSaveOptions text() { return { false, 0, 0 }; }
};
