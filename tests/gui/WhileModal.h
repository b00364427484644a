#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs `step` on the message thread every 20 ms while the test waits in a
// modal loop (a file dialog's), until it returns true.
struct WhileModal : juce::Timer
{
    explicit WhileModal (std::function<bool()> s) : step (std::move (s)) { startTimer (20); }
    ~WhileModal() override { stopTimer(); }
    void timerCallback() override
    {
        if (step())
            stopTimer();
    }
    std::function<bool()> step;
};
