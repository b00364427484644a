#include "app/session/HandOverQueue.h"

namespace lumetra::app
{
namespace
{
// How often a waiting command line looks whether the user has answered.
constexpr int retryMs = 50;
} // namespace

HandOverQueue::HandOverQueue (Opener opener, WaitsForUser waits) : open (std::move (opener)), waitsForUser (std::move (waits))
{
    if (! waitsForUser)
        waitsForUser = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
}

HandOverQueue::~HandOverQueue()
{
    stopTimer();
}

void HandOverQueue::handOver (const juce::String& commandLine)
{
    waiting.add (commandLine);
    openWhatWaits();
}

void HandOverQueue::openWhatWaits()
{
    // An opening may run a modal loop of its own (the unsaved-changes
    // question), inside which this timer fires again.
    if (opening)
        return;

    while (! waiting.isEmpty() && ! waitsForUser())
    {
        const auto line = waiting[0];
        waiting.remove (0);
        const juce::ScopedValueSetter<bool> guard (opening, true);
        if (open)
            open (line);
    }

    if (waiting.isEmpty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (retryMs);
}
} // namespace lumetra::app
