#pragma once

// What the preview renderer asks of the main component: its preview and
// preview request, the composed picture shown on the canvas (in a plug-in run
// with the host's picture laid over it outside the host's selection), and
// the component's hooks after a render. The component hands it, at its
// construction, the parts of itself these answers work on; everything else
// goes through the component's public operations.

#include "app/preview/PreviewRenderer.h"

class Document;
class GenericAppComponent;

namespace lumetra::app
{
class HandoffSession;
}

class MainComponentPreview final : public PreviewRendererOwner
{
public:
    // The component's document, the handle of the composite it shows and
    // its hand-off session; the component outlives this.
    MainComponentPreview (GenericAppComponent& component, Document& document,
                          SxRef<SxImageRgbaBytes>& composedPreview, lumetra::app::HandoffSession& handoff);

    const SxImageRgbaBytes* getPreviewPicture() override;
    CompositeRequest previewRequest() override;
    void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) override;
    void previewRenderFinished() override;
    void renderStoppedByEditAgain() override;

private:
    GenericAppComponent& component;
    Document& document;
    SxRef<SxImageRgbaBytes>& composedPreview;
    lumetra::app::HandoffSession& handoff;
};
