#pragma once

// A stand-in window manager on the test's X server, for the tests of the
// program's own window: it frames the windows that are shown (a frame of
// its own size around the content, told through _NET_FRAME_EXTENTS, as
// window managers do), places them, and moves them on request, from a
// thread and a connection of its own, as a window manager runs beside the
// program. It draws nothing: the frame is an offset and a property.
//
// Placing follows the window-manager rules of X: a new window's frame goes
// where the window was asked to be, so that its content ends up a frame
// lower and to the right, and a framed window asked to move to x, y has its
// frame put there. Maximising follows the desktop's rules: a _NET_WM_STATE
// message to the root (as a pager or a title bar's double-click sends it)
// maximises a shown window or brings it back to where it stood before, and
// the window's _NET_WM_STATE says which it is.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace lumetra::test
{
class StandInWindowManager
{
public:
    struct Behaviour
    {
        // Whether the frame's size is told before the window is placed, or
        // only once it is placed, just before it is shown.
        bool extentsBeforePlacing = true;
        // Whether the window's size hints' minimum size holds when it is
        // shown and resized.
        bool honoursMinimumSize = true;
        // Where a new window's frame goes; later moves it takes as asked.
        enum class Placing
        {
            // Where the window asked to be.
            asked,
            // In the middle of the screen, wherever the window asked to be.
            centred,
            // Where the window's size hints ask (a user's or the program's
            // place), else in the middle of the screen; read a moment after
            // the window asked to be shown (see placesAfterMs).
            byTheHints,
        };
        Placing placing = Placing::asked;
        // Top, left, bottom, right.
        juce::BorderSize<int> frame { 20, 1, 5, 1 };
        // Whether the frame's size is told at all (a window manager that
        // tells none still frames the window).
        bool tellsFrame = true;
        // How long after a new window asked to be shown it is framed and
        // placed (at least 50 ms when it reads the size hints), and how long
        // a shown window's request to move or resize waits before it is
        // carried out, as a busy window manager gets round to them.
        int placesAfterMs = 0;
        int movesAfterMs = 0;
        // Whether it frames a new window as the window managers that give
        // each window a frame window of their own do: the window goes into
        // a frame made in the screen's corner, and the frame goes where the
        // window is to be only once the test lets it (letFramesGo); the
        // window is then shown, and told nothing when it stands where it
        // asked to be (the rules of X ask for no notice then). Requests to
        // move or size a window wait until it is shown. The program can
        // read its window's place in between, in the corner.
        bool framesInTheCornerFirst = false;
    };

    explicit StandInWindowManager (Behaviour behaviour);
    ~StandInWindowManager();

    // False when the display has another window manager (or none).
    bool isManaging() const { return managing; }

    // Whether it has framed and shown the window.
    bool hasShown (juce::ComponentPeer& peer) const;

    // Whether it holds the window in a frame in the screen's corner, and
    // lets every window held so go where it is to be, and be shown (see
    // Behaviour::framesInTheCornerFirst).
    bool holdsInTheCorner (juce::ComponentPeer& peer) const;
    void letFramesGo() { framesMayGo = true; }

    // Every place where it has put the window's content since it showed it
    // ("x y"), one for each move.
    juce::StringArray placesOf (juce::ComponentPeer& peer) const;

    // The window's content on the screen and its title, as the X server has
    // them (asked on a connection of the calling thread).
    juce::Rectangle<int> screenBoundsOf (juce::ComponentPeer& peer);
    juce::String titleOf (juce::ComponentPeer& peer);

    // Moves the window's content to x, y as a user drags its frame.
    void drag (juce::ComponentPeer& peer, juce::Point<int> contentPosition);

    // Sizes the window's content as a user drags a corner of its frame (held
    // to the window's minimum size when the manager honours it).
    void resize (juce::ComponentPeer& peer, juce::Point<int> contentSize);

    // Asks for the window to be maximised, or no longer, with the message
    // that a pager or a title bar's double-click sends to the root.
    void requestMaximised (juce::ComponentPeer& peer, bool maximised);

    // Whether the window's _NET_WM_STATE says that it is maximised.
    bool isMaximised (juce::ComponentPeer& peer);

    // Until the manager has answered every request that the program made
    // on its own connection before this call: a window's report of where it
    // stands may come from before the manager took its last request (the
    // window asked to go elsewhere, and the manager told where it had put
    // it meanwhile). Message thread.
    void answerEverythingAsked();

    // Tells the window where it stands, as a window manager does after it
    // placed a window (a synthetic ConfigureNotify). The framework reads the
    // events of its connection when the connection has news; events it took
    // in meanwhile wait for the next, which a busy desktop soon brings and a
    // test's display does not.
    void tellPlace (juce::ComponentPeer& peer);

private:
    struct Connection;

    void run();
    // The calling thread's connection for asking the server.
    Connection& asking();

    const Behaviour behaviour;
    std::unique_ptr<Connection> managed, asked;
    std::atomic<bool> stopping { false }, managing { false }, framesMayGo { false };
    // The last of the test's marks that the manager's thread has taken (it
    // takes them in order with the requests before them).
    std::atomic<long> marksTaken { 0 };
    long marksSent = 0;
    mutable std::mutex lock;
    std::set<unsigned long> shown, heldInTheCorner;
    std::map<unsigned long, juce::StringArray> places;
    std::thread thread;
};
} // namespace lumetra::test
