// The main component's renders: the preview renders are its PreviewRenderer's
// (app/preview/), the full-resolution render runs on the canvas through
// FullResolutionOnCanvas (app/preview/); the busy state is its window's
// activity (app/window/WindowActivity.h); the component keeps the controls
// and the picture it shows.

#include "app/GenericAppComponent.h"

#include "app/preview/FullResolutionOnCanvas.h"
#include "app/preview/PreviewRenderer.h"
#include "app/preview/PreviewRequests.h"
#include "app/window/UserAlerts.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerManager.h"

//==============================================================================
// Rendering

void GenericAppComponent::requestRender() { renderRequested (true, nullptr); }

void GenericAppComponent::autoRenderRequested (bool showOverlay, const SxFloatRect* region)
{
    if (settings != nullptr && readStoredBool (*settings, "manualRedraw", false) && allowsManualRedraw())
        return;
    renderRequested (showOverlay, region);
}

float GenericAppComponent::getPreviewScale()
{
    if (document.getBaseImage() == nullptr || layerManager == nullptr)
        return 1.0f;
    return document.getPreviewScale();
}

CompositeRequest GenericAppComponent::previewRequest()
{
    return CompositeRequest().withScale (getPreviewScale());
}

void GenericAppComponent::renderRequested (bool showOverlay, const SxFloatRect* region)
{
    previewRequests->renderRequested (showOverlay, region);
}

void GenericAppComponent::toolInputArriving() { previewRenderer->stopRenderBeforeEdit(); }

void GenericAppComponent::showRenderedPreview (SxRef<SxImageRgbaBytes> finished)
{
    previewRenderer->showRenderedPreview (std::move (finished));
}

void GenericAppComponent::renderRect (const SxFloatRect& region, bool editingOverlay)
{
    previewRenderer->renderRect (region, editingOverlay);
}

SxRef<SxImageRgbaBytes> GenericAppComponent::renderFullResolution()
{
    // Nothing to render without a photo and its preview.
    if (layerManager == nullptr || document.getBaseImage() == nullptr || document.getPreview() == nullptr
        || document.getPhotoLayer() == nullptr)
        return nullptr;

    // A preview render still reading the stack is stopped first: the full
    // render changes the photo layer's picture and the layers' geometry.
    previewRenderer->stopRunningRender();

    activity.setBusy (true);
    lumetra::app::FullResolutionOnCanvas onCanvas { document, *previewRenderer, canvas };
    onCanvas.composePreviewAfter = restorePreviewAfterFullRender();
    onCanvas.previewRequest = [this] { return previewRequest(); };
    onCanvas.showPreview = [this] (SxImageRgbaBytes* picture) { showImage (picture); };
    auto outcome = onCanvas.run();
    composedPreview = std::move (outcome.composedPreview);
    if (outcome.outOfMemory)
    {
        const auto problem = renderOutOfMemoryProblem();
        lumetra::app::showUserAlert ("Picture Not Rendered", problem.substring (0, 1).toUpperCase() + problem.substring (1) + ".");
    }

    activity.setBusy (false);
    // The activity window's overlay went while the render was still busy,
    // which left the controls disabled; they come back unless another
    // overlay is up.
    if (! SxAppHost::isAnyOverlayUp())
        setOverlayControlsEnabled (true);
    return std::move (outcome.result);
}
