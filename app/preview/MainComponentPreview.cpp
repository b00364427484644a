#include "app/preview/MainComponentPreview.h"

#include "app/GenericAppComponent.h"
#include "app/handoff/HandoffSession.h"
#include "layers/document/Document.h"
#include "widgets/SxActivityContainer.h"

MainComponentPreview::MainComponentPreview (GenericAppComponent& c, Document& d, SxRef<SxImageRgbaBytes>& composed,
                                            lumetra::app::HandoffSession& h)
    : component (c), document (d), composedPreview (composed), handoff (h)
{
}

const SxImageRgbaBytes* MainComponentPreview::getPreviewPicture() { return document.getPreview().get(); }

CompositeRequest MainComponentPreview::previewRequest() { return component.previewRequest(); }

void MainComponentPreview::previewRenderStarting (bool showOverlay)
{
    // A render always blocks input, visibly or not.
    component.busy = true;
    if (auto* canvas = component.getCanvas())
        canvas->repaint();
    component.showActivityIndicator ("Rendering...", true, showOverlay && component.shouldShowRenderOverlay());
    if (auto* overlay = component.getActivityOverlay(); overlay != nullptr && ! overlay->isCurrentlyModal (false))
        component.showOverlay (overlay, true);
}

void MainComponentPreview::previewRenderEnded()
{
    // Not busy before the overlay goes: hiding it enables the controls only
    // when the component is not busy.
    component.busy = false;
    if (component.getActivityOverlay() != nullptr)
        component.hideOverlay (component.getActivityOverlay());
    component.hideActivityIndicator();
}

void MainComponentPreview::showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region)
{
    composedPreview = SxRef<SxImageRgbaBytes>::retain (composed);
    // The host's selection: outside it the preview shows the host's picture
    // unchanged.
    auto* preview = document.getPreview().get();
    if (composed != nullptr && isHostMaskKind (component.hostKind) && preview != nullptr)
        handoff.maskPreview (*composed, *preview, region);

    if (region == nullptr)
        component.showImage (composed);
    else if (auto* canvas = component.getCanvas())
        canvas->refreshImageRegion (*region);
}

void MainComponentPreview::previewRenderFinished() { component.previewRenderFinished(); }

void MainComponentPreview::renderStoppedByEditAgain() { component.requestRender(); }
