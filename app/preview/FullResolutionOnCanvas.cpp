#include "app/preview/FullResolutionOnCanvas.h"

#include "app/ThreadedActivityWindow.h"
#include "app/preview/PreviewRenderer.h"
#include "canvas/GenericAppDocument.h"
#include "core/support/SxRenderMemory.h"
#include "layers/document/Document.h"
#include "layers/document/FullResolutionRender.h"

#include <new>

namespace lumetra::app
{
FullResolutionOnCanvas::Outcome FullResolutionOnCanvas::run()
{
    // The canvas shows a copy of its picture meanwhile: the render may let
    // go of the layers' preview pictures.
    SxRef<SxImageRgbaBytes> clone;
    if (canvas != nullptr)
    {
        canvas->toolDrawingSuppressed = true;
        canvas->repaint();
        if (auto* shown = canvas->getDocumentImage())
        {
            clone = shown->clone();
            canvas->setDocumentImage (clone.get());
        }
    }

    Outcome outcome;
    {
        // Prepared here, composed on the activity window's thread while this
        // thread waits in its modal loop, put back here. A picture the
        // memory could not hold, whether its allocation threw or gave
        // nothing, fails the render: the document is put back all the same.
        const auto failedAllocations = sxFailedPictureAllocations();
        bool threw = false;
        FullResolutionRender render (document);
        RenderHiResActivityThread window ("Rendering...", 10000);
        window.render = [&render, &threw, composePreview = composePreviewAfter]
        {
            try
            {
                render.run (composePreview);
            }
            catch (const std::bad_alloc&)
            {
                threw = true;
            }
        };
        window.setStatusText ("Saving...");
        previewRenderer.setFullResolutionRenderRunning (true);
        window.runThread (juce::Thread::Priority::normal);
        previewRenderer.setFullResolutionRenderRunning (false);

        render.finish();
        outcome.result = render.takeResult();
        outcome.composedPreview = render.takeComposedPreview();
        outcome.outOfMemory = threw || sxFailedPictureAllocations() != failedAllocations;
        if (outcome.outOfMemory)
            outcome.result.reset();
        try
        {
            if (outcome.composedPreview == nullptr)
                outcome.composedPreview = document.getLayerManager().renderComposite (previewRequest());
        }
        catch (const std::bad_alloc&)
        {
            outcome.outOfMemory = true;
        }
    }

    if (canvas != nullptr)
        canvas->toolDrawingSuppressed = false;
    showPreview (outcome.composedPreview.get());
    return outcome;
}
} // namespace lumetra::app
