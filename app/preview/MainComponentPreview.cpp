/*
 * Answers the preview renderer's calls with the window's own state. A render starts from the
 * request built here, and its composite comes back to be kept in the window's handle, masked in a
 * plug-in run and put on the canvas, in that order.
 */
#include "app/preview/MainComponentPreview.h"

#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "app/window/UserAlerts.h"
#include "canvas/GenericAppDocument.h"
#include "core/support/SxRenderMemory.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerCallback.h"

// Canvas and host kind are bound as references to the window's variables, so a canvas made after
// this object is seen at the next call; a temporary passed here would dangle.
MainComponentPreview::MainComponentPreview (Document& d, SxRef<SxImageRgbaBytes>& composed,
                                            GenericAppDocument* const& shownOn, const int& kind,
                                            lumetra::app::HandoffSession& h)
    : document (d), composedPreview (composed), canvas (shownOn), hostKind (kind), handoff (h)
{
}

const SxImageRgbaBytes* MainComponentPreview::getPreviewPicture() { return document.getPreview().get(); }

CompositeRequest MainComponentPreview::previewRequest()
{
    // Without a photo the effects keep their own sizes.
    if (document.getBaseImage() == nullptr)
        return CompositeRequest().withScale (1.0f);
    return document.previewRequest();
}

void MainComponentPreview::showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region)
{
    // Kept even without a canvas; a null composite empties the handle.
    composedPreview = SxRef<SxImageRgbaBytes>::retain (composed);
    // The host's selection: outside it the preview shows the host's picture
    // unchanged.
    auto* preview = document.getPreview().get();
    // Masking comes before the canvas is told, so the unmasked composite is not what it is given
    // to draw.
    if (composed != nullptr && isHostMaskKind (hostKind) && preview != nullptr)
        handoff.maskPreview (*composed, *preview, region);

    if (canvas == nullptr)
        return;
    // A region refresh passes only the rectangle, so it relies on the canvas already holding the
    // composite.
    if (region == nullptr)
        canvas->setDocumentImage (composed);
    else
        canvas->refreshImageRegion (*region);
}

void MainComponentPreview::previewRenderFinished() {}

void MainComponentPreview::renderStoppedByEditAgain()
{
    // The null region asks for the whole preview, whatever area the stopped render covered.
    if (requests != nullptr)
        requests->renderRequested (true, nullptr);
}

void MainComponentPreview::previewRenderOutOfMemory()
{
    const auto problem = renderOutOfMemoryProblem();
    // Only the first letter is raised, so "too large" would open the alert as "Too large".
    lumetra::app::showUserAlert ("Preview Not Rendered", problem.substring (0, 1).toUpperCase() + problem.substring (1)
                                                             + ". The preview shows the document as it was last rendered.");
}
