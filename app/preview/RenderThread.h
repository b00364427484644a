#pragma once

// One preview render on a thread of its own. The thread composes the stack as
// its request says, keeps the picture and posts its completion message; its
// preview renderer takes the picture over on the message thread
// (takeFinishedPicture) and shows it.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerManager.h"

#include <juce_events/juce_events.h>

#include <functional>

class PreviewRenderer;

class RenderPreviewCompleteMessage : public juce::MessageManager::MessageBase
{
public:
    RenderPreviewCompleteMessage (PreviewRenderer& owner, int serial);
    void messageCallback() override;

private:
    // The completion finds nothing to do when the renderer has gone, nor
    // when its render was stopped and another one has taken its place.
    juce::WeakReference<PreviewRenderer> owner;
    int serial = 0;
};

class RenderThread : public juce::Thread
{
public:
    // The request's region is the area rendered; its cancel check is the
    // thread's own (getCancelQuery).
    RenderThread (PreviewRenderer& owner, LayerManager& stack, const CompositeRequest& request);
    ~RenderThread() override;

    void run() override;

    // A query that the row-band renderer can poll: true once the thread has
    // been asked to stop. The composite asks it between layers and stages,
    // and its bands between steps of rows, possibly several at once.
    std::function<bool()> getCancelQuery()
    {
        return [this]
        {
            if (cancelQueryForTests)
                cancelQueryForTests (*this);
            return threadShouldExit();
        };
    }

    // Asks the render to stop and waits for it, as long as it takes.
    void cancelAndWait();

    // The area rendered; kSxEmptyRect when the request named none (the
    // whole picture).
    SxFloatRect getArea() const { return request.region.value_or (kSxEmptyRect); }
    int getSerial() const noexcept { return serial; }

    // The picture the finished render composed (null when it was stopped or
    // there was nothing to compose), handed to the caller. Call it on the
    // message thread once the thread has ended (cancelAndWait): the picture
    // is the top layer's too, and only one thread at a time may hold it.
    SxRef<SxImageRgbaBytes> takeFinishedPicture() { return std::move (finishedPicture); }

    // Whether the render ended because an allocation failed: the document
    // is too large to render in the memory available. Read it on the
    // message thread once the thread has ended.
    bool ranOutOfMemory() const noexcept { return outOfMemory; }

    // Tests only: run on the render thread before it reads the stack (a
    // render that is stopped meanwhile then reads nothing). Set it while no
    // render runs.
    static std::function<void (RenderThread&)> beforeComposeForTests;

    // Tests only: run each time the render asks whether to stop, on the
    // thread that asks, before the answer is read. Set it while no render
    // runs.
    static std::function<void (RenderThread&)> cancelQueryForTests;

private:
    LayerManager& stack;
    CompositeRequest request;
    SxRef<SxImageRgbaBytes> finishedPicture;
    int serial = 0;
    bool outOfMemory = false;
    RenderPreviewCompleteMessage::Ptr completionMessage;
};
