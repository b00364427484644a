#pragma once

// What the end-to-end tests of the window's small windows (menus, lists,
// tips) share: the program started on a photo and at rest with the pointer
// on its window, waiting for the program to rest while a dialog is up, the
// program's tip window, and pixel comparisons.

#include "tests/e2e/support/ProgramRun.h"

#include <thread>

namespace lumetra::e2e
{
// The processor time of a process in ticks of 10 ms; -1 once it is gone.
inline int processorTicks (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
    return fields.size() > 13 ? fields[11].getIntValue() + fields[12].getIntValue() : -1;
}

// Until the program's processor time stands still (a tick at most over
// three samples 50 ms apart) and it answers what the screen shows: what it
// was asked to draw is drawn. Unlike ProgramRun::waitUntilIdle, a dialog may
// be up.
inline bool settle (ProgramRun& run, std::chrono::milliseconds limit = 20s)
{
    int last = -1, still = 0;
    return waitUntil ([&]
    {
        const auto ticks = processorTicks (run.pid());
        still = last >= 0 && ticks - last <= 1 ? still + 1 : 0;
        if (still == 0)
            last = ticks;
        if (still < 3)
        {
            std::this_thread::sleep_for (50ms);
            return false;
        }
        return run.screen().has_value();
    }, limit);
}

// A user of their own with the program started on a photo, the main window
// shown and at rest, the pointer resting on the window.
struct ProgramOnAPhoto
{
    explicit ProgramOnAPhoto (WindowManagerKind windowManager, int photoWidth = 1200, int photoHeight = 900)
        : user (windowManager)
    {
        if (! user.isReady())
            return;
        const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), photoWidth, photoHeight);
        run = user.start ({ photo.getFullPathName() });
        if (auto shown = run->waitForMainWindow(); shown && run->waitUntilIdle())
        {
            window = *shown;
            user.screen().moveTo (window.content.getCentre());
            ready = settle (*run);
        }
    }

    // A click as a hand gives it: onto the place, the button pressed, held
    // until the program has taken the press, and let go. (A menu takes an
    // entry when the button goes up over it after it saw the button down.)
    void clickAndHold (juce::Point<int> at)
    {
        auto& screen = user.screen();
        screen.moveTo (at);
        screen.press();
        settle (*run);
        screen.release();
    }

    // The screen's pixels in an area.
    juce::Image grab (juce::Rectangle<int> area) { return user.screen().grab (area); }

    ProgramUser user;
    std::unique_ptr<ProgramRun> run;
    XWindow window;
    bool ready = false;
};

// The share of the pixels of two pictures of one size that differ by more
// than `tolerance` in a channel (1 when the sizes differ).
inline double differingShare (const juce::Image& a, const juce::Image& b, int tolerance = 8)
{
    const auto pixels = (double) juce::jmax (1, a.getWidth() * a.getHeight());
    return (double) countDifferentPixels (a, b, tolerance) / pixels;
}

// The program's viewable windows that the window manager leaves alone (its
// menus and tips), none when it shows none.
inline std::vector<XWindow> unmanagedWindowsOf (ProgramUser& user, ProgramRun& run)
{
    std::vector<XWindow> found;
    for (const auto& w : user.screen().windowsOf (run.pid()))
        if (w.viewable && w.overrideRedirect)
            found.push_back (w);
    return found;
}
} // namespace lumetra::e2e
