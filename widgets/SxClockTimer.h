#pragma once

// Numbered timers measured on the toolkit's clock (SxClock), for the
// toolkit's one-shot steps (alerts, fade notices). A shared framework timer
// looks for due timers every few milliseconds; tests move the clock and call
// fireDueTimers, so nothing waits for real time.

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

class SxClockMultiTimer
{
public:
    SxClockMultiTimer();
    virtual ~SxClockMultiTimer();

    // Starts (or restarts) timer id to fire every intervalMs from now, until
    // it is stopped.
    void startTimer (int timerID, int intervalMs);
    void stopTimer (int timerID);
    void stopAllTimers();
    bool isTimerRunning (int timerID) const;
    int getTimerInterval (int timerID) const;

    // Called on the message thread; may delete this object.
    virtual void timerCallback (int timerID) = 0;

    // Fires every timer that is due on SxClock, earliest first, until none
    // is due. Runs on the message thread.
    static void fireDueTimers();

    // How long until the earliest running timer of any object is due on
    // SxClock (0 when one is due now); none when no timer runs.
    static std::optional<juce::int64> timeUntilNextDue();

private:
    struct Running
    {
        juce::int64 due;
        int interval;
    };

    std::map<int, Running> timers;

    JUCE_DECLARE_NON_COPYABLE (SxClockMultiTimer)
};
