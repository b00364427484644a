#pragma once

// The main component's part for a layer stack run without the program: for
// tests, fuzz targets, benchmarks and the tools that render documents.

#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"

namespace lumetra::test
{
// Render requests, tool changes and repaints are ignored; the preview scale
// and the working and full-size pictures are what the owner sets (none at
// first).
struct QuietStackMain : LayerManagerCallback, LayerCallback
{
    explicit QuietStackMain (float previewScale = 1.0f) : scale (previewScale) {}

    void renderRequested (bool, const SxFloatRect*) override {}
    void autoRenderRequested (bool, const SxFloatRect*) override {}
    void activateDefaultTool() override {}
    SxImageRgbaBytes* getPreviewImage() override { return preview.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    void repaintCanvas() override {}
    void layerChanged() override {}
    void setActiveTool (SxTool*) override {}
    void renderRect (const SxFloatRect&, bool) override {}

    // A preview composite's request at the owner's scale.
    CompositeRequest previewRequest() const { return CompositeRequest().withScale (scale); }

    float scale;
    SxRef<SxImageRgbaBytes> preview;
    SxRef<SxImageRgbaBytes> original;
};
} // namespace lumetra::test
