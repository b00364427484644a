/*
 * Composes the layer stack over one area on a worker thread, then hands control back to the
 * component through a posted message.
 */
#include "app/RenderThread.h"

#include "app/GenericAppComponent.h"
#include "layers/stack/LayerManager.h"

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (GenericAppComponent* component) : owner (component) {}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (auto* component = dynamic_cast<GenericAppComponent*> (owner.getComponent()))
        component->renderThreadFinished();
}

RenderThread::RenderThread (GenericAppComponent& owner, LayerManager& layerStack, const SxFloatRect& renderArea)
    : juce::Thread ("Rendering..."),
      stack (layerStack),
      area (renderArea),
      completionMessage (new RenderPreviewCompleteMessage (&owner))
{
}

RenderThread::~RenderThread()
{
    // The thread is joined before the members go, since run() uses the area and the completion
    // message.
    cancelAndWait();
}

void RenderThread::run()
{
    stack.renderComposite (&area, false, false);
    completionMessage->post();
}

void RenderThread::cancelAndWait()
{
    signalThreadShouldExit();
    // -1 waits without a limit.
    waitForThreadToExit (-1);
}
