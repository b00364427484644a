#pragma once

// What the preview renderer asks of the main window, answered from the
// document and the canvas without the main component: the preview and the
// preview request, the composed picture shown on the canvas (in a plug-in run
// with the host's picture laid over it outside the host's selection). Only a
// render stopped by an edit is asked for again through the component, whose
// request may change the overlay.

#include "app/preview/PreviewRenderer.h"

class Document;
class GenericAppComponent;
class GenericAppDocument;

namespace lumetra::app
{
class HandoffSession;
}

class MainComponentPreview final : public PreviewRendererOwner
{
public:
    // The component's document, the handle of the composite it shows, its
    // canvas (null until the window is built), its host kind and its
    // hand-off session; the component outlives this.
    MainComponentPreview (GenericAppComponent& component, Document& document, SxRef<SxImageRgbaBytes>& composedPreview,
                          GenericAppDocument* const& canvas, const int& hostKind, lumetra::app::HandoffSession& handoff);

    const SxImageRgbaBytes* getPreviewPicture() override;
    CompositeRequest previewRequest() override;
    void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) override;
    void previewRenderFinished() override;
    void renderStoppedByEditAgain() override;

private:
    GenericAppComponent& component;
    Document& document;
    SxRef<SxImageRgbaBytes>& composedPreview;
    GenericAppDocument* const& canvas;
    const int& hostKind;
    lumetra::app::HandoffSession& handoff;
};
