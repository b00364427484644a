/*
 * Divides the layers' requests between two owners: pictures, undo and the host kind are answered
 * from the session, while canvas work is passed unchanged to the window. Nothing is cached, so an
 * answer follows the current document and options.
 */
#include "app/session/DocumentLayerCallback.h"

#include "app/handoff/HostDetection.h"
#include "app/session/DocumentSession.h"

namespace lumetra::app
{
// Only stores references: the session passes itself from its own initialiser list and may not be
// fully built yet.
DocumentLayerCallback::DocumentLayerCallback (DocumentSession& s, LayerCallback& w, const int& kind)
    : session (s), window (w), hostKind (kind)
{
}

SxImageRgbaBytes* DocumentLayerCallback::getPreviewImage() { return session.getDocument().getPreview().get(); }

SxImageRgbaBytes* DocumentLayerCallback::getOriginalImage()
{
    auto& document = session.getDocument();
    return (session.getOptions().paperDocuments ? document.getPhoto() : document.getBaseImage()).get();
}

// Records nothing when the session keeps no undo or the document has no preview.
void DocumentLayerCallback::layerChanged() { session.recordUndo(); }

SxUndoImageCache* DocumentLayerCallback::getUndoImageCache()
{
    return session.getOptions().recordsUndo ? &session.getUndoHistory().getImageCache() : nullptr;
}

bool DocumentLayerCallback::isHost (int kind) { return isHostOfKind (hostKind, kind); }

void DocumentLayerCallback::repaintCanvas() { window.repaintCanvas(); }
void DocumentLayerCallback::setActiveTool (SxTool* tool) { window.setActiveTool (tool); }
void DocumentLayerCallback::renderRect (const SxFloatRect& documentRect, bool editingOverlay)
{
    window.renderRect (documentRect, editingOverlay);
}
} // namespace lumetra::app
