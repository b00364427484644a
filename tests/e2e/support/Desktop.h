#pragma once

// A desktop of the test's own for the program a user runs: an X server
// (Xvfb) that only this test uses, a real window manager on it (openbox,
// fluxbox, icewm, or twm, which tells no frame extents, or none), and a connection of the
// test's own through which it looks at the screen the way a user does (the
// windows and where they are, their titles, the pixels) and gives the input
// a user gives (XTest: the pointer, its buttons, the keys).
//
// Everything that waits here waits for a condition, polling it, with a time
// limit that fails the test when it runs out; nothing sleeps a fixed time.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace lumetra::e2e
{
using namespace std::chrono_literals;

enum class WindowManagerKind
{
    openbox, // frames windows and tells their frame (_NET_FRAME_EXTENTS)
    twm,     // frames windows and tells nothing of the frame; focus follows the pointer
    fluxbox, // frames windows and tells their frame; Alt+F10 maximises a window, or no longer
    icewm,   // frames windows and tells their frame
    none
};

const char* nameOf (WindowManagerKind kind);

// Whether the window manager's program is installed: found on this process's
// PATH, where a desktop starts it from (always true for none). A test that
// needs one that is not there is skipped, naming it.
bool isInstalled (WindowManagerKind kind);

// Polls `condition` until it holds or `limit` runs out; false then. Polls
// often at first, then every 20 ms.
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit);

// One top-level window as the X server has it.
struct XWindow
{
    unsigned long id = 0;
    // The window's content on the screen (what the program draws into).
    juce::Rectangle<int> content;
    bool viewable = false;
    juce::String title;
    // Whether the program made it a window the window manager leaves alone
    // (menus, tips, pop-overs).
    bool overrideRedirect = false;
    // The process that says it owns the window (its _NET_WM_PID), 0 when
    // none says so.
    pid_t process = 0;
};

class Desktop
{
public:
    struct Options
    {
        WindowManagerKind windowManager = WindowManagerKind::openbox;
        juce::Point<int> screenSize { 1600, 1000 };
        // Where the window manager keeps its own files (its home).
        juce::File home;
    };

    explicit Desktop (Options options);
    ~Desktop();

    Desktop (const Desktop&) = delete;
    Desktop& operator= (const Desktop&) = delete;

    // Whether the server runs and the window manager manages it; a test
    // should stop when not (the failure is recorded).
    bool isReady() const { return ready; }
    // ":N", for the DISPLAY of the programs started on it.
    juce::String displayName() const { return display; }
    WindowManagerKind windowManager() const { return options.windowManager; }
    juce::Rectangle<int> screen() const { return { 0, 0, options.screenSize.x, options.screenSize.y }; }

    // The top-level windows of a process (by the _NET_WM_PID it sets), the
    // ones on the screen first.
    std::vector<XWindow> windowsOf (pid_t process);
    // The one of them with the title, if any is viewable.
    std::optional<XWindow> viewableWindowOf (pid_t process, const juce::String& title = {});
    std::optional<XWindow> window (unsigned long id);
    // The viewable windows of any process with this title that a window
    // manager manages (a message another process shows for the program).
    std::vector<XWindow> windowsTitled (const juce::String& title);

    // Asks the window to close as a window manager does when its user closes
    // it (the close button of its frame, Alt+F4): WM_DELETE_WINDOW sent to
    // it. False (and a failure) when the window does not take that request
    // (a window manager would then end its program).
    bool closeWindow (unsigned long id);

    // A window of another program of the user's (a terminal, say), shown at
    // the place with the title; its id once the window manager shows it, 0
    // (and a failure) when it does not. It goes with the desktop.
    unsigned long openOtherWindow (juce::Rectangle<int> place, const juce::String& title);

    // The window that has the keyboard's input now (0 for none).
    unsigned long inputFocus();

    // The screen's pixels in the area (opaque, the screen's own colours).
    juce::Image grab (juce::Rectangle<int> area);
    juce::Image grabScreen() { return grab (screen()); }

    // Input, as a user gives it. Positions are on the screen.
    void moveTo (juce::Point<int> position);
    void press (int button = 1);
    void release (int button = 1);
    // A click, or a turn of the wheel (buttons 4 and 5). False (and a
    // failure) when the window clicked never got the keyboard, as a window
    // manager gives it to a window clicked.
    bool click (juce::Point<int> position, int button = 1);
    // A click on a button of a window's frame (its close button): the
    // window manager acts on it, and the keyboard goes where the programs
    // put it (a program whose notice is up gives it back to the notice).
    void clickFrameButton (juce::Point<int> position);
    bool doubleClick (juce::Point<int> position);
    // Presses at `from`, moves in steps to `to` and lets go there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);
    // A key with its modifiers, as "ctrl+s", "ctrl+shift+z", "Return",
    // "Tab", "Escape", "shift+Tab", "Delete" (X key names after the
    // modifiers, which are ctrl, shift and alt).
    void key (const juce::String& combination);
    // Types the text key by key (printable ASCII).
    void type (const juce::String& text);
    // Waits until the server has taken in all input sent so far.
    void sync();

private:
    bool startServer();
    bool startWindowManager();
    bool isManaged();
    bool keyboardIsWithinWindowAt (juce::Point<int> position);
    unsigned int keycodeFor (unsigned long keysym, bool& needsShift);
    void sendKey (unsigned int keycode, bool down);
    // The windows below the root that `takes`, looked for through the whole
    // tree (or not below one taken); windows that go meanwhile are passed over.
    std::vector<unsigned long> windowsWhere (const std::function<bool (unsigned long)>& takes, bool notBelowATakenOne);

    Options options;
    juce::String display;
    pid_t serverProcess = -1, managerProcess = -1;
    struct Connection;
    std::unique_ptr<Connection> x;
    juce::File managerFiles;
    bool ready = false;
};

// Writes the picture as PNG (for a failure's evidence).
bool writePng (const juce::Image& image, const juce::File& file);

// How many pixels differ between two pictures of one size by more than
// `tolerance` in any channel; every pixel when the sizes differ.
int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0);
} // namespace lumetra::e2e
