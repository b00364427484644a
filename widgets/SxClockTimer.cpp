/*
 * Registers each timer object in one list that a single shared framework timer polls every 5 ms.
 * startTimer stores a due time on SxClock and creates or wakes the poller; fireDueTimers then
 * repeatedly picks the earliest due entry across the objects and calls its timerCallback. The
 * list, the poller pointer and the firing flag are shared without a lock, so everything belongs on
 * one thread.
 */
#include "widgets/SxClockTimer.h"

#include "widgets/SxClock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace
{
std::vector<SxClockMultiTimer*>& instances()
{
    static std::vector<SxClockMultiTimer*> all;
    return all;
}

// Looks for due timers while any timer object exists. Goes with the last
// timer object, or when the framework shuts down, whichever comes first.
struct Poller : juce::Timer,
                juce::DeletedAtShutdown
{
    ~Poller() override;
    void timerCallback() override { SxClockMultiTimer::fireDueTimers(); }
};

Poller* currentPoller = nullptr;

Poller::~Poller()
{
    stopTimer();
    // Clearing the pointer lets a later startTimer create a new poller and keeps the last timer
    // object from deleting this one twice.
    if (currentPoller == this)
        currentPoller = nullptr;
}

bool firing = false;
} // namespace

SxClockMultiTimer::SxClockMultiTimer()
{
    instances().push_back (this);
}

SxClockMultiTimer::~SxClockMultiTimer()
{
    auto& all = instances();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());

    if (all.empty())
        delete currentPoller;
}

void SxClockMultiTimer::startTimer (int timerID, int intervalMs)
{
    // An interval of 0 would never move the due time past now, and one run would fire the timer in
    // each of its rounds.
    const int interval = juce::jmax (1, intervalMs);
    timers[timerID] = { SxClock::now() + interval, interval };

    if (currentPoller == nullptr)
        currentPoller = new Poller();

    if (! currentPoller->isTimerRunning())
        currentPoller->startTimer (5);
}

void SxClockMultiTimer::stopTimer (int timerID)
{
    timers.erase (timerID);
}

void SxClockMultiTimer::stopAllTimers()
{
    timers.clear();
}

bool SxClockMultiTimer::isTimerRunning (int timerID) const
{
    return timers.count (timerID) != 0;
}

int SxClockMultiTimer::getTimerInterval (int timerID) const
{
    auto it = timers.find (timerID);
    return it != timers.end() ? it->second.interval : 0;
}

std::optional<juce::int64> SxClockMultiTimer::timeUntilNextDue()
{
    std::optional<juce::int64> earliest;
    for (const auto* t : instances())
        for (const auto& entry : t->timers)
            if (! earliest || entry.second.due < *earliest)
                earliest = entry.second.due;
    if (! earliest)
        return {};
    return juce::jmax ((juce::int64) 0, *earliest - SxClock::now());
}

void SxClockMultiTimer::fireDueTimers()
{
    // A callback that runs a message loop can bring the poller back here; the run already under
    // way carries on instead.
    if (firing)
        return;

    firing = true;
    // The time is read once per run. A timer due at 100 with interval 10 fires three times when
    // now is 125, for 100, 110 and 120, and is then due at 130.
    const auto now = SxClock::now();

    // A bounded number of rounds: a timer due many times over fires for each
    // interval that passed, but a run never spins without end.
    for (int round = 0; round < 10000; ++round)
    {
        SxClockMultiTimer* owner = nullptr;
        int id = 0;
        juce::int64 earliest = now + 1;

        // Each round searches afresh, because the last callback may have deleted objects or
        // changed their timers.
        for (auto* t : instances())
            for (auto& [timerID, running] : t->timers)
                if (running.due < earliest)
                {
                    earliest = running.due;
                    owner = t;
                    id = timerID;
                }

        if (owner == nullptr)
            break;

        auto& running = owner->timers[id];
        // The due time moves on before the call, since afterwards the entry may be gone; a stop or
        // restart made by the callback therefore stands.
        running.due += running.interval;
        owner->timerCallback (id); // may delete owner
    }

    firing = false;

    bool anyRunning = false;
    for (auto* t : instances())
        anyRunning = anyRunning || ! t->timers.empty();

    if (! anyRunning && currentPoller != nullptr)
        currentPoller->stopTimer();
}
