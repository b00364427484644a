#include "app/preview/RenderThread.h"

#include "app/preview/PreviewRenderer.h"
#include "layers/stack/LayerManager.h"
#include "rendering/SxRowBands.h"

#include <atomic>
#include <new>

std::function<void (RenderThread&)> RenderThread::beforeComposeForTests;
std::function<void (RenderThread&)> RenderThread::cancelQueryForTests;

namespace
{
// Tells the renders apart: a stopped render's completion message may still
// arrive after the next render has started.
std::atomic<int> nextRenderSerial { 1 };
} // namespace

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (PreviewRenderer& renderer, int renderSerial)
    : owner (&renderer), serial (renderSerial)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (auto* renderer = owner.get())
        if (auto* thread = renderer->getRenderThread(); thread != nullptr && thread->getSerial() == serial)
            renderer->renderThreadFinished();
}

RenderThread::RenderThread (PreviewRenderer& owner, LayerManager& layerStack, const CompositeRequest& renderRequest)
    : juce::Thread ("Rendering..."),
      stack (layerStack),
      request (renderRequest),
      serial (nextRenderSerial++),
      completionMessage (new RenderPreviewCompleteMessage (owner, serial))
{
}

RenderThread::~RenderThread()
{
    cancelAndWait();
}

void RenderThread::run()
{
    // A render the memory cannot hold ends as a stopped one does, with no
    // picture: the stack puts its layers back and marks them for the next
    // render, and the completion tells the renderer why.
    try
    {
        if (beforeComposeForTests)
            beforeComposeForTests (*this);

        // A render stopped before it began reads nothing; whoever stopped it
        // has asked for the render again.
        if (threadShouldExit())
            return;

        // The composite asks the check between layers and between steps of
        // rows, so a stop request ends the render within a few steps. A
        // stopped composite leaves nothing to show: its layers are put back
        // and marked for the next render. The completion is posted all the
        // same: whoever stopped the render and let it go
        // (stopRenderBeforeEdit) has asked for it again and the message finds
        // nothing to do; whoever only waited for it finds no picture and
        // composes what was stopped.
        const SxCancelCheck cancel = getCancelQuery();
        auto picture = stack.renderComposite (request.withCancel (&cancel));
        if (! threadShouldExit())
            finishedPicture = std::move (picture);
        else
            picture.reset(); // released here, while no other thread may hold it
    }
    catch (const std::bad_alloc&)
    {
        finishedPicture.reset();
        outOfMemory = true;
    }
    completionMessage->post();
}

void RenderThread::cancelAndWait()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}
