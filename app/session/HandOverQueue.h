#pragma once

// What a second start hands over waits for the user. While a box of the
// program is up (a notice, a question, a file dialog, a menu, the busy
// overlay) nothing handed over is opened: the box stays true, and nothing
// changes the document under it. Once nothing waits for the user any more,
// each command line opens in the order it came.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace lumetra::app
{
class HandOverQueue : private juce::Timer
{
public:
    // Opens one handed-over command line.
    using Opener = std::function<void (const juce::String& commandLine)>;
    // Whether something on screen waits for the user; by default, whether
    // a modal component is up.
    using WaitsForUser = std::function<bool()>;

    explicit HandOverQueue (Opener opener, WaitsForUser waitsForUser = {});
    ~HandOverQueue() override;

    // A second start's command line: opened now when nothing waits for the
    // user, otherwise once nothing does.
    void handOver (const juce::String& commandLine);

    // Opens what waits, as long as nothing waits for the user (the queue's
    // own timer calls it while lines wait).
    void openWhatWaits();

    int getNumWaiting() const { return waiting.size(); }

private:
    void timerCallback() override { openWhatWaits(); }

    Opener open;
    WaitsForUser waitsForUser;
    juce::StringArray waiting;
    bool opening = false;
};
} // namespace lumetra::app
