#include "app/preview/MainComponentPreview.h"

#include "app/GenericAppComponent.h"
#include "app/handoff/HandoffSession.h"
#include "layers/document/Document.h"

MainComponentPreview::MainComponentPreview (GenericAppComponent& c, Document& d, SxRef<SxImageRgbaBytes>& composed,
                                            lumetra::app::HandoffSession& h)
    : component (c), document (d), composedPreview (composed), handoff (h)
{
}

const SxImageRgbaBytes* MainComponentPreview::getPreviewPicture() { return document.getPreview().get(); }

CompositeRequest MainComponentPreview::previewRequest() { return component.previewRequest(); }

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
