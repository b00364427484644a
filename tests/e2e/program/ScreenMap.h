#pragma once

// What the screen shows of the program, written as text for the programs
// that drive it from outside (the end-to-end tests): every window of the
// program on the desktop and every component showing in it, with its name,
// its accessibility role, title and text, where it is on the screen, and
// whether it is enabled and has the keyboard focus. A screen reader asks the
// same questions; nothing here changes what the program does.
//
// Only in the program the end-to-end tests build for themselves
// (tests/e2e/program/), and only when the environment names a file
// (LUMETRA_TEST_SCREEN_MAP): whenever "<file>.request" appears, the message
// thread writes the map into "<file>" (whole, by a rename) and removes the
// request. The request's text (a number) is the map's first line, so the
// asker knows the answer is to its own request.
//
// The program learns of a request from the file system (inotify on the
// map's folder, watched by the framework's event loop), not by looking for
// it now and then: a program that waits for the user sleeps until something
// arrives, as the program a user runs does, so that an event the loop
// leaves waiting shows in the tests too. The answer is written from a
// message posted when the request arrives, after what was posted before it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumetra::e2e
{
// The map of every component on the desktop as the message thread sees it
// now. Its form, a line each:
//   "request <text of the request>"
//   "focus <path of the component with the keyboard focus, or -" >"
//   "modal <number of modal components>"
//   "work <what of the program's own work is still to come, or -" >"
// then, depth first, one line a showing component, its fields apart by tabs:
//   path  name  role  title  text  x y w h  flags
// path: the indexes from the desktop down ("2.0.13"); x y w h: its bounds on
// the screen; flags: "e" enabled, "f" has the keyboard focus, "d" a window
// of its own on the desktop, "m" the modal component on top, "-" none.
// Tabs, returns and backslashes inside a field show as \t, \n and \\.
// The work line is GenericApplication::workStillToCome over the span a
// user's next step comes after (workHorizonMs).
juce::String describeScreen (const juce::String& requestText);

inline constexpr int workHorizonMs = 700;

// Answers the requests for the map in `file` while it lives.
class ScreenMapWriter final : private juce::AsyncUpdater
{
public:
    explicit ScreenMapWriter (const juce::File& file);
    ~ScreenMapWriter() override;

private:
    // The watched folder changed: a request may have come.
    void folderChanged();
    void handleAsyncUpdate() override;

    juce::File mapFile;
    int watch = -1;
};
} // namespace lumetra::e2e
