#pragma once

// What the open document's layers ask of their owner, answered by the
// document session: the pictures from the document, a finished change as an
// undo snapshot, where snapshots keep their pictures, and the host kind. Only
// what shows on the canvas goes to the window: a repaint, a tool made the
// active one, a rectangle rendered at once.

#include "layers/stack/LayerCallback.h"

namespace lumetra::app
{
class DocumentSession;

class DocumentLayerCallback final : public LayerCallback
{
public:
    // The session, the window and the host kind outlive this.
    DocumentLayerCallback (DocumentSession& session, LayerCallback& window, const int& hostKind);

    // The preview; the photo in a paper document, else the base picture.
    SxImageRgbaBytes* getPreviewImage() override;
    SxImageRgbaBytes* getOriginalImage() override;
    // An undo snapshot of the stack (when the session keeps them).
    void layerChanged() override;
    // The undo history's picture cache when the session keeps snapshots.
    SxUndoImageCache* getUndoImageCache() override;
    bool isHost (int kind) override;

    // The window's.
    void repaintCanvas() override;
    void setActiveTool (SxTool* tool) override;
    void renderRect (const SxFloatRect& documentRect, bool editingOverlay) override;

private:
    DocumentSession& session;
    LayerCallback& window;
    const int& hostKind;
};
} // namespace lumetra::app
