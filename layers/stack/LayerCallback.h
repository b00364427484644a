#pragma once

#include "core/geometry/SxGeometry.h"

class SxImageRgbaBytes;
class SxTool;
class SxUndoImageCache;

// How a layer reaches the main component. Every layer of the document holds
// the main component as its callback; the stack reader hands it on.
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    // The working picture of the document (borrowed), or null without one.
    virtual SxImageRgbaBytes* getPreviewImage() = 0;

    // The full-size photo of the document (borrowed), or null.
    virtual SxImageRgbaBytes* getOriginalImage() = 0;

    virtual void repaintCanvas() = 0;

    // A layer finished a change: the main component records an undo state.
    virtual void layerChanged() = 0;

    // Makes a canvas tool the active one (null: none).
    virtual void setActiveTool (SxTool* tool) = 0;

    // Re-renders and repaints one document rectangle at once, with or
    // without the selected layer's editing overlay.
    virtual void renderRect (const SxFloatRect& documentRect, bool editingOverlay) = 0;

    // Where layers keep pictures out of undo snapshots (borrowed), or null:
    // without one, a snapshot holds the picture itself.
    virtual SxUndoImageCache* getUndoImageCache() { return nullptr; }

    // Whether the program runs for a host of that kind (1: any external
    // host). The main component answers; nothing else is ever a host.
    virtual bool isHost (int kind) { return kind == 0; }
};

// How the layer stack reaches the main component.
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    // A render of the region (null: the whole picture) is wanted.
    virtual void renderRequested (bool showOverlay, const SxFloatRect* region) = 0;
    virtual void autoRenderRequested (bool showOverlay, const SxFloatRect* region) = 0;

    // A layer was selected: the main component picks its default tool.
    virtual void activateDefaultTool() = 0;

    // The stack is about to add, remove, reorder or rebuild its layers;
    // called on the thread that changes it, before anything changes. The
    // main component stops a preview render still reading the layers.
    virtual void layersAboutToChange() {}
};
