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
    explicit RenderPreviewCompleteMessage (GenericAppComponent* owner);
    void messageCallback() override;

private:
    // The completion finds nothing to do when the component has gone.
    juce::Component::SafePointer<juce::Component> owner;
};

class RenderThread : public juce::Thread
{
public:
    RenderThread (GenericAppComponent& owner, LayerManager& stack, const SxFloatRect& area);
    ~RenderThread() override;

    void run() override;

    // A query that the row-band renderer can poll: true once the thread has
    // been asked to stop.
    std::function<bool()> getCancelQuery() { return [this] { return threadShouldExit(); }; }

    // Asks the render to stop and waits for it, as long as it takes.
    void cancelAndWait();

    const SxFloatRect& getArea() const { return area; }

private:
    LayerManager& stack;
    SxFloatRect area = kSxEmptyRect;
    RenderPreviewCompleteMessage::Ptr completionMessage;
};
