#pragma once

// What the preview renderer asks of the main window, answered from the
// document and the canvas without the main component: the preview and the
// preview request, the composed picture shown on the canvas (in a plug-in run
// with the host's picture laid over it outside the host's selection), and a
// render stopped by an edit asked for again through the window's preview
// requests (which may change the overlay).

#include "app/preview/PreviewRenderer.h"

class Document;
class GenericAppDocument;
class LayerManagerCallback;

namespace lumetra::app
{
class HandoffSession;
}

class MainComponentPreview final : public PreviewRendererOwner
{
public:
    // The window's document, the handle of the composite it shows, its
    // canvas (null until the window is built), its host kind and its
    // hand-off session; all outlive this.
    MainComponentPreview (Document& document, SxRef<SxImageRgbaBytes>& composedPreview, GenericAppDocument* const& canvas,
                          const int& hostKind, lumetra::app::HandoffSession& handoff);

    // Where a stopped render is asked for again (the window's preview
    // requests, made after the renderer; they outlive this); none: nowhere.
    void setRequests (LayerManagerCallback* previewRequests) noexcept { requests = previewRequests; }

    const SxImageRgbaBytes* getPreviewPicture() override;
    CompositeRequest previewRequest() override;
    void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) override;
    void previewRenderFinished() override;
    void renderStoppedByEditAgain() override;
    void previewRenderOutOfMemory() override;

private:
    LayerManagerCallback* requests = nullptr;
    Document& document;
    SxRef<SxImageRgbaBytes>& composedPreview;
    GenericAppDocument* const& canvas;
    const int& hostKind;
    lumetra::app::HandoffSession& handoff;
};
