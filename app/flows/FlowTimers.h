#pragma once

// One-shot timers of the main component's document flows, measured on the
// toolkit's clock (SxClock) so that tests move time themselves. A timer
// stops before its action runs.

#include "widgets/SxClockTimer.h"

#include <functional>

class FlowTimers final : public SxClockMultiTimer
{
public:
    explicit FlowTimers (std::function<void (int)> action) : fire (std::move (action)) {}
    ~FlowTimers() override { stopAllTimers(); }

    void timerCallback (int timerId) override
    {
        stopTimer (timerId);
        if (fire)
            fire (timerId);
    }

private:
    std::function<void (int)> fire;
};
