#include "app/preview/PreviewRenderer.h"

#include "app/preview/RenderThread.h"

#include <juce_events/juce_events.h>

#include <new>

namespace
{
SxFloatRect wholePicture (const SxImageRgbaBytes& preview)
{
    return { 0.0f, 0.0f, (float) preview.width - 1.0f, (float) preview.height - 1.0f };
}
} // namespace

PreviewRenderer::PreviewRenderer (PreviewRendererOwner& rendererOwner, PreviewRenderActivity& renderActivity)
    : owner (rendererOwner), activity (renderActivity)
{
}

PreviewRenderer::~PreviewRenderer() { abandonRunningRender(); }

void PreviewRenderer::requestRender (bool showOverlay, const SxFloatRect* region)
{
    const auto* preview = owner.getPreviewPicture();
    if (preview == nullptr || layers == nullptr)
        return;

    const auto whole = wholePicture (*preview);
    SxFloatRect area = region != nullptr ? *region : whole;
    area.clipTo (whole);

    // One render at a time; a request meanwhile is dropped, and the running
    // render's catch-up composite shows what it changed. The full-resolution
    // render puts the preview back itself.
    if (thread != nullptr || fullResolutionRenderRunning)
        return;

    activity.renderStarting (showOverlay);

    thread = std::make_unique<RenderThread> (*this, *layers, owner.previewRequest().withRegion (area));
    thread->startThread();
}

void PreviewRenderer::stopRunningRender()
{
    if (thread == nullptr)
        return;
    thread->cancelAndWait();
    thread.reset();
    activity.renderEnded();
}

void PreviewRenderer::abandonRunningRender()
{
    if (thread != nullptr)
        thread->cancelAndWait();
    thread.reset();
}

void PreviewRenderer::stopRenderBeforeEdit()
{
    // Other threads (the full-resolution job) change the stack only while no
    // preview render runs.
    if (! juce::MessageManager::existsAndIsCurrentThread() || thread == nullptr)
        return;

    stopRunningRender();
    ++rendersStoppedByEdits;

    // The edit usually asks for its own render; if it does not, the stopped
    // one is asked for again here. A render that finishes meanwhile catches
    // up on everything with its composite.
    stoppedRenderToRedo = true;
    juce::MessageManager::callAsync ([safe = juce::WeakReference<PreviewRenderer> (this)]
                                     {
                                         if (auto* self = safe.get();
                                             self != nullptr && self->stoppedRenderToRedo && ! self->isRenderRunning())
                                         {
                                             self->stoppedRenderToRedo = false;
                                             self->owner.renderStoppedByEditAgain();
                                         }
                                     });
}

bool PreviewRenderer::coversWholePreview (const SxFloatRect& area)
{
    const auto* preview = owner.getPreviewPicture();
    return preview != nullptr && area == wholePicture (*preview);
}

void PreviewRenderer::renderThreadFinished()
{
    if (thread == nullptr)
        return;

    stoppedRenderToRedo = false;

    // The thread posted its completion as its last step; once it has ended,
    // its picture is the message thread's.
    thread->cancelAndWait();
    auto finished = thread->takeFinishedPicture();
    const bool outOfMemory = thread->ranOutOfMemory();

    // A render of part of the picture leaves the rest of each layer's picture
    // as an earlier composite made it: the whole picture is composed from
    // what the layers keep before it is shown. A render that ran out of
    // memory is not composed again here: the canvas keeps what it showed.
    if (! coversWholePreview (thread->getArea()))
        finished.reset();
    if (! outOfMemory)
        showRenderedPreview (std::move (finished));

    // The render is over before its overlay goes, so that hiding the overlay
    // enables the controls again.
    activity.renderEnded();

    thread.reset();

    if (outOfMemory)
        owner.previewRenderOutOfMemory();
    owner.previewRenderFinished();
}

void PreviewRenderer::showRenderedPreview (SxRef<SxImageRgbaBytes> finished)
{
    if (layers == nullptr)
        return;

    // The finished picture is what the stack composes now unless something
    // changed while the render ran (a request meanwhile was dropped) or it
    // was stopped: then the stack is composed here, rendering what changed.
    try
    {
        SxImageRgbaBytes* composed = nullptr;
        if (finished != nullptr && layers->getComposedPicture() == finished.get())
            composed = finished.get();
        else
            composed = layers->renderComposite (owner.previewRequest()).get();

        owner.showComposedPreview (composed, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        owner.previewRenderOutOfMemory();
    }
}

void PreviewRenderer::renderRect (const SxFloatRect& region, bool editingOverlay)
{
    if (thread != nullptr || fullResolutionRenderRunning || layers == nullptr)
        return;

    try
    {
        auto* composed = layers->renderComposite (owner.previewRequest().withRegion (region).withEditingOverlay (editingOverlay)).get();
        owner.showComposedPreview (composed, &region);
    }
    catch (const std::bad_alloc&)
    {
        owner.previewRenderOutOfMemory();
    }
}
