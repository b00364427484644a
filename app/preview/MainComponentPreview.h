#pragma once

// What the preview renderer asks of the main component: its preview and
// preview request, the busy state and the "Rendering..." overlay while a
// render runs, the composed picture shown on the canvas (in a plug-in run
// with the host's picture laid over it outside the host's selection), and
// the component's hooks after a render.

#include "app/preview/PreviewRenderer.h"

class GenericAppComponent;

class MainComponentPreview final : public PreviewRendererOwner
{
public:
    // The component outlives this.
    explicit MainComponentPreview (GenericAppComponent& component);

    const SxImageRgbaBytes* getPreviewPicture() override;
    CompositeRequest previewRequest() override;
    void previewRenderStarting (bool showOverlay) override;
    void previewRenderEnded() override;
    void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) override;
    void previewRenderFinished() override;
    void renderStoppedByEditAgain() override;

private:
    GenericAppComponent& component;
};
