#pragma once

// One preview render at a time on a thread of its own. The thread composes the
// stack for its area and posts its completion message; the message runs the
// catch-up composite on the message thread.

#include "core/geometry/SxGeometry.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GenericAppComponent;
class LayerManager;

class RenderPreviewCompleteMessage : public juce::MessageManager::MessageBase
{
public:
    RenderPreviewCompleteMessage (GenericAppComponent* owner, int serial);
    void messageCallback() override;

private:
    // The completion finds nothing to do when the component has gone, nor
    // when its render was stopped and another one has taken its place.
    juce::Component::SafePointer<juce::Component> owner;
    int serial = 0;
};

class RenderThread : public juce::Thread
{
public:
    RenderThread (GenericAppComponent& owner, LayerManager& stack, const SxFloatRect& area);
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

    const SxFloatRect& getArea() const { return area; }
    int getSerial() const noexcept { return serial; }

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
    SxFloatRect area = kSxEmptyRect;
    int serial = 0;
    RenderPreviewCompleteMessage::Ptr completionMessage;
};
