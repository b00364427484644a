/*
 * Plays the window manager of an X display from a background thread, taking over other programs'
 * requests to show, move, size and maximise their windows. The constructor claims the root's
 * redirection and starts the thread; run() then owns that connection until the destructor stops
 * and joins it. Callers ask and send through a second connection made on first use, so their
 * requests reach the manager as any client's would. What the thread has done comes back through
 * the shown and held windows and the lists of places, read and written under one lock. Requests
 * are handled later than they are sent, so answerEverythingAsked() comes between a request and a
 * check of its result.
 */
#include "StandInWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <poll.h>
#include <set>
#include <vector>

namespace lumetra::test
{
// Owns one connection to the server and closes it when destroyed. The manager's thread and its
// callers each have their own, so neither reads events or replies meant for the other.
struct StandInWindowManager::Connection
{
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // Null when no server could be reached; the users of a connection check this before any Xlib
    // call.
    Display* display;
};

namespace
{
// The message by which the test marks how far the manager has come.
const char* const markName = "LUMETRA_TEST_MANAGER_MARK";

// The error of asking for the root's redirection while another client holds it.
bool redirectionRefused = false;

// Stands in for the process-wide Xlib error handler while the redirection is asked for. Xlib's
// default handler would end the process on the refusal; here it becomes a flag, and Xlib ignores
// the returned value.
int noteRefusal (Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        redirectionRefused = true;
    return 0;
}

// The size held to the window's minimum size hint, when it has one.
void holdToMinimumSize (Display* display, Window window, int& width, int& height)
{
    // The minimum fields count only when PMinSize is set in the flags. Each side is held on its
    // own: with a minimum of 400 x 300, a size of 200 x 500 becomes 400 x 500.
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (display, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0)
    {
        width = std::max (width, hints.min_width);
        height = std::max (height, hints.min_height);
    }
}

// The window's content on the screen; empty when it is gone.
juce::Rectangle<int> contentOnScreen (Display* display, Window window)
{
    // XGetGeometry gives a position relative to the parent, which is a frame window once the
    // content has been put into one. XTranslateCoordinates therefore replaces x and y with the
    // place of the content's own corner on the root.
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (display == nullptr || XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child) == 0)
        return {};
    return { x, y, (int) width, (int) height };
}

// Sends the window a made-up ConfigureNotify with its place on the root. The server's own event
// gives the place relative to the parent, and none comes when a request changes nothing, so a
// program in a frame could not learn from it where it stands. A window that is gone is told
// nothing.
void tellPlaceOf (Display* display, Window window)
{
    const auto bounds = contentOnScreen (display, window);
    if (bounds.isEmpty())
        return;

    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.send_event = True;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = bounds.getX();
    event.xconfigure.y = bounds.getY();
    event.xconfigure.width = bounds.getWidth();
    event.xconfigure.height = bounds.getHeight();
    XSendEvent (display, window, False, StructureNotifyMask, &event);
    // Sent off at once, as the caller may not touch this connection again for a while.
    XFlush (display);
}

// The atoms of the window's _NET_WM_STATE.
std::vector<Atom> windowStateOf (Display* display, Window window)
{
    std::vector<Atom> state;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 atoms. A window without the property leaves the type at None, so the list
    // stays empty.
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                            &type, &format, &count, &left, &data) == Success && data != nullptr)
    {
        // Xlib hands over items of format 32 as longs, even where a long has 64 bits, so the data
        // can be read as an array of Atom.
        if (type == XA_ATOM && format == 32)
            state.assign (reinterpret_cast<const Atom*> (data), reinterpret_cast<const Atom*> (data) + count);
        XFree (data);
    }
    return state;
}

bool saysMaximised (Display* display, Window window)
{
    const auto state = windowStateOf (display, window);
    const auto has = [&] (const char* name)
    { return std::find (state.begin(), state.end(), XInternAtom (display, name, False)) != state.end(); };
    // A window stretched in one direction alone does not count as maximised.
    return has ("_NET_WM_STATE_MAXIMIZED_VERT") && has ("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Changes the two maximised atoms and keeps the window's other states. Both are taken out before
// they are added, so a window that had only the vertical one ends with one of each and no
// duplicate.
void setMaximisedState (Display* display, Window window, bool maximised)
{
    const Atom both[] = { XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                          XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False) };
    auto state = windowStateOf (display, window);
    state.erase (std::remove_if (state.begin(), state.end(), [&] (Atom a) { return a == both[0] || a == both[1]; }),
                 state.end());
    if (maximised)
        state.insert (state.end(), std::begin (both), std::end (both));
    XChangeProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (state.data()), (int) state.size());
}

// Publishes the frame's widths on the window, where the program can read how far its content lies
// inside the frame. The array is of longs because Xlib expects that for format 32, whatever the
// size of a long.
void tellFrame (Display* display, Window window, const juce::BorderSize<int>& frame)
{
    // Left, right, top, bottom.
    const long extents[4] = { frame.getLeft(), frame.getRight(), frame.getTop(), frame.getBottom() };
    XChangeProperty (display, window, XInternAtom (display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                     PropModeReplace, reinterpret_cast<const unsigned char*> (extents), 4);
}
} // namespace

// Leaves managing false and starts no thread when there is no display or another manager holds the
// root. The thread starts last, since from then on the managed connection belongs to it.
StandInWindowManager::StandInWindowManager (Behaviour b) : behaviour (b), managed (std::make_unique<Connection>())
{
    auto* display = managed->display;
    if (display == nullptr)
        return;

    // Only one client may redirect the root's windows: the window manager.
    redirectionRefused = false;
    auto* previous = XSetErrorHandler (noteRefusal);
    XSelectInput (display, DefaultRootWindow (display), SubstructureRedirectMask | SubstructureNotifyMask);
    // Errors arrive later than the request that caused them. This round trip brings a refusal in
    // while noteRefusal is still installed; without it the error would go to the previous handler
    // and the flag would be read too early.
    XSync (display, False);
    XSetErrorHandler (previous);
    if (redirectionRefused)
        return;

    managing = true;
    thread = std::thread ([this] { run(); });
}

// The loop looks at the flag once a pass and waits about 5 ms at most between passes. Joining
// here, before the members go, keeps the connection open for as long as the thread uses it.
StandInWindowManager::~StandInWindowManager()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
}

// Each pass takes all waiting events, lets go of held frames when allowed, shows the windows whose
// time has come, then waits briefly for more. A window goes one of two ways: into "framed", where
// the frame is just an offset added to its place on the root, or into "frameWindows", where it
// sits inside a real parent window.
void StandInWindowManager::run()
{
    auto* display = managed->display;
    const auto& frame = behaviour.frame;
    using Placing = Behaviour::Placing;
    using Clock = std::chrono::steady_clock;

    // Windows framed and shown, and windows that asked to be shown and when
    // they are looked at.
    std::set<Window> framed;
    // The time is when the window is due to be placed and shown, not when it asked.
    std::map<Window, Clock::time_point> toShow;
    // The maximised windows, and where each stood before.
    std::map<Window, juce::Rectangle<int>> normal;
    // The windows in frame windows of the manager's own: the frame, where
    // the window's content is to stand (or stands once shown), and the
    // requests to move or size it that wait until it is shown.
    struct FrameWindow
    {
        Window frame = 0;
        // In root coordinates and without the frame; the frame's own corner is this less the left
        // and top widths.
        juce::Rectangle<int> content;
        bool shown = false;
        std::vector<XConfigureRequestEvent> waiting;
    };
    std::map<Window, FrameWindow> frameWindows;
    const auto wmState = XInternAtom (display, "_NET_WM_STATE", False);
    const auto markAtom = XInternAtom (display, markName, False);
    const Atom maximisedAtoms[] = { XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                                    XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False) };

    // The whole screen less the frame.
    const auto maximisedContent = [display, &frame]
    {
        // On a 1920 x 1080 screen with a frame of 4 left, right and bottom and 24 on top, the
        // content stands at 4, 24 and measures 1912 x 1052.
        auto* screen = DefaultScreenOfDisplay (display);
        return frame.subtractedFrom (juce::Rectangle<int> (WidthOfScreen (screen), HeightOfScreen (screen)));
    };

    // Fails when the window is already gone. The position is relative to the parent, so it is a
    // place on the screen only while the window is still directly on the root.
    const auto geometry = [display] (Window window, int& x, int& y, int& width, int& height)
    {
        Window root = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry (display, window, &root, &x, &y, &w, &h, &border, &depth) == 0)
            return false;
        width = (int) w;
        height = (int) h;
        return true;
    };

    // Adds to the window's history of places, leaving out a repeat of the last one: A, A, B, A is
    // kept as A, B, A. It takes the lock itself, so it must not be called with the lock held.
    const auto notePlace = [this] (Window window, int x, int y)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& list = places[window];
        const auto place = juce::String (x) + " " + juce::String (y);
        if (list.isEmpty() || list[list.size() - 1] != place)
            list.add (place);
    };

    const auto show = [&] (Window window)
    {
        int x = 0, y = 0, w = 0, h = 0;
        if (! geometry (window, x, y, w, h))
            return;
        // Before the placing, because centring depends on the final size.
        if (behaviour.honoursMinimumSize)
            holdToMinimumSize (display, window, w, h);

        // The frame where the window asked to be, or in the middle.
        bool centre = behaviour.placing == Placing::centred;
        if (behaviour.placing == Placing::byTheHints)
        {
            // The hints are read when the window is due, so those set after the map request still
            // count. A position given by the user or by the program keeps the window where it
            // asked to be.
            XSizeHints hints {};
            long supplied = 0;
            centre = XGetWMNormalHints (display, window, &hints, &supplied) == 0
                     || (hints.flags & (USPosition | PPosition)) == 0;
        }
        if (centre)
        {
            auto* screen = DefaultScreenOfDisplay (display);
            // x and y are the corner of the frame, not of the content: for a window 800 wide with
            // 4 on either side, on a screen 1920 wide, x is (1920 - 800 - 8) / 2 = 556 and the
            // content starts at 560.
            x = (WidthOfScreen (screen) - w - frame.getLeftAndRight()) / 2;
            y = (HeightOfScreen (screen) - h - frame.getTopAndBottom()) / 2;
        }

        const juce::Rectangle<int> content (x + frame.getLeft(), y + frame.getTop(), w, h);

        const bool tellsFrame = behaviour.tellsFrame;
        if (tellsFrame && behaviour.extentsBeforePlacing)
            tellFrame (display, window, frame);
        // The manager's own requests are not redirected, so they take effect directly and do not
        // come back as events.
        XMoveResizeWindow (display, window, content.getX(), content.getY(), (unsigned int) content.getWidth(),
                           (unsigned int) content.getHeight());
        tellPlaceOf (display, window);
        if (tellsFrame && ! behaviour.extentsBeforePlacing)
        {
            // Once the program has seen its window placed.
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            tellFrame (display, window, frame);
        }
        // Mapped after the move, so the window is never seen at its old place. Once in "framed",
        // its later requests are read as places for the frame.
        XMapWindow (display, window);
        framed.insert (window);
        notePlace (window, content.getX(), content.getY());
        XSync (display, False);
        // Noted last, after the server has carried everything out: once hasShown() says yes, the
        // window is mapped and its place is in the list.
        const std::lock_guard<std::mutex> guard (lock);
        shown.insert (window);
    };

    // Puts a new window into a frame window made in the screen's corner.
    const auto frameInTheCorner = [&] (Window window)
    {
        int x = 0, y = 0, w = 0, h = 0;
        if (! geometry (window, x, y, w, h))
            return;
        // The entry is made only after the geometry was read, so a window that vanished in between
        // leaves none behind.
        auto& framing = frameWindows[window];
        // The frame goes where the window asked to be.
        framing.content = { x + frame.getLeft(), y + frame.getTop(), w, h };
        framing.frame = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                             (unsigned int) (w + frame.getLeftAndRight()),
                                             (unsigned int) (h + frame.getTopAndBottom()), 0, 0, 0);
        // Redirection works through a window's parent. Without this selection on the frame, the
        // window's requests would bypass the manager once it has moved in, and its unmapping or
        // destruction would go unnoticed.
        XSelectInput (display, framing.frame, SubstructureRedirectMask | SubstructureNotifyMask);
        // The frame is not mapped yet, so the window stays invisible until letGo().
        XReparentWindow (display, window, framing.frame, frame.getLeft(), frame.getTop());
        if (behaviour.tellsFrame)
            tellFrame (display, window, frame);
        XSync (display, False);
        const std::lock_guard<std::mutex> guard (lock);
        heldInTheCorner.insert (window);
    };

    // Moves or sizes a window in a frame window of the manager's own: x, y
    // is where the frame goes.
    const auto configureInFrame = [&] (const XConfigureRequestEvent& request)
    {
        // What the request does not name in its mask comes from the content noted so far, so a
        // request for a width alone keeps place and height.
        auto& framing = frameWindows[request.window];
        auto content = framing.content;
        if ((request.value_mask & CWX) != 0)
            content.setX (request.x + frame.getLeft());
        if ((request.value_mask & CWY) != 0)
            content.setY (request.y + frame.getTop());
        int width = (request.value_mask & CWWidth) != 0 ? request.width : content.getWidth();
        int height = (request.value_mask & CWHeight) != 0 ? request.height : content.getHeight();
        if (behaviour.honoursMinimumSize)
            holdToMinimumSize (display, request.window, width, height);
        content.setSize (width, height);
        framing.content = content;
        // The frame moves and the window keeps its offset inside it. As the window has then not
        // moved relative to its parent, its new place has to be told separately below.
        XMoveResizeWindow (display, framing.frame, content.getX() - frame.getLeft(), content.getY() - frame.getTop(),
                           (unsigned int) (width + frame.getLeftAndRight()),
                           (unsigned int) (height + frame.getTopAndBottom()));
        XResizeWindow (display, request.window, (unsigned int) width, (unsigned int) height);
        notePlace (request.window, content.getX(), content.getY());
        tellPlaceOf (display, request.window);
    };

    // The frame where the window is to be, then the window shown in it; the
    // requests that waited are carried out after.
    const auto letGo = [&] (Window window)
    {
        auto& framing = frameWindows[window];
        XMoveWindow (display, framing.frame, framing.content.getX() - frame.getLeft(),
                     framing.content.getY() - frame.getTop());
        // A window in an unmapped parent is not visible, so content and frame appear together with
        // the second call, already at the right place.
        XMapWindow (display, window);
        XMapWindow (display, framing.frame);
        framing.shown = true;
        notePlace (window, framing.content.getX(), framing.content.getY());
        XSync (display, False);
        {
            const std::lock_guard<std::mutex> guard (lock);
            heldInTheCorner.erase (window);
            shown.insert (window);
        }
        // Carried out in the order they came, each starting from the content the one before left.
        // A window asked to move and then to grow thus ends with both changes.
        const auto waiting = std::move (framing.waiting);
        framing.waiting.clear();
        for (const auto& request : waiting)
            configureInFrame (request);
    };

    // Maximises a shown window, or brings it back to where it stood before,
    // as the desktop's rules say: the state first, then the window's place.
    const auto maximise = [&] (Window window, bool shouldBe)
    {
        // Does nothing when the window is already as asked. A second maximising would otherwise
        // note the maximised bounds as the place to go back to. Windows inside frame windows are
        // not in "framed" and are left alone.
        if (framed.count (window) == 0 || (normal.count (window) != 0) == shouldBe)
            return;
        juce::Rectangle<int> content;
        if (shouldBe)
        {
            normal[window] = contentOnScreen (display, window);
            content = maximisedContent();
        }
        else
        {
            content = normal[window];
            normal.erase (window);
        }
        setMaximisedState (display, window, shouldBe);
        XMoveResizeWindow (display, window, content.getX(), content.getY(), (unsigned int) content.getWidth(),
                           (unsigned int) content.getHeight());
        notePlace (window, content.getX(), content.getY());
        tellPlaceOf (display, window);
    };

    while (! stopping)
    {
        // All waiting events are taken before any window is shown, so a move or size asked for
        // right after the map request is already in the geometry that show() reads.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == MapRequest && behaviour.framesInTheCornerFirst)
            {
                const auto window = event.xmaprequest.window;
                const auto found = frameWindows.find (window);
                // A second request while the window is still held needs no answer, as letGo() maps
                // it anyway.
                if (found == frameWindows.end())
                    frameInTheCorner (window);
                else if (found->second.shown)
                    XMapWindow (display, window);
            }
            else if (event.type == ConfigureRequest && frameWindows.count (event.xconfigurerequest.window) != 0)
            {
                auto& framing = frameWindows[event.xconfigurerequest.window];
                if (framing.shown)
                    configureInFrame (event.xconfigurerequest);
                else
                    framing.waiting.push_back (event.xconfigurerequest);
            }
            else if ((event.type == UnmapNotify && frameWindows.count (event.xunmap.window) != 0)
                     || (event.type == DestroyNotify && frameWindows.count (event.xdestroywindow.window) != 0))
            {
                // The window withdrawn: back onto the root where it stood,
                // and its frame gone.
                const auto window = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
                // A copy, because the entry is erased on the next line while its frame and place
                // are still needed.
                const auto framing = frameWindows[window];
                frameWindows.erase (window);
                // Must come before the frame is destroyed, since destroying a window destroys its
                // children too. A window already destroyed has nothing to move back.
                if (event.type == UnmapNotify)
                    XReparentWindow (display, window, DefaultRootWindow (display), framing.content.getX(),
                                     framing.content.getY());
                XDestroyWindow (display, framing.frame);
                const std::lock_guard<std::mutex> guard (lock);
                heldInTheCorner.erase (window);
                shown.erase (window);
                // An unmapped window keeps its history and may add to it when shown again. A
                // destroyed one loses it, as the server may give its id to a new window.
                if (event.type == DestroyNotify)
                    places.erase (window);
            }
            else if (event.type == MapRequest)
            {
                // A window may ask twice before it is shown; a framed one is
                // shown where it stands.
                const auto window = event.xmaprequest.window;
                // The longer of the two waits counts: with placing by the hints, 20 ms becomes 50
                // and 200 stays 200.
                const auto delay = std::max (behaviour.placesAfterMs, behaviour.placing == Placing::byTheHints ? 50 : 0);
                if (framed.count (window) != 0)
                    XMapWindow (display, window);
                else if (toShow.count (window) == 0)
                    toShow[window] = Clock::now() + std::chrono::milliseconds (delay);
            }
            else if (event.type == ConfigureRequest)
            {
                const auto& request = event.xconfigurerequest;
                // The request's mask goes to the server unchanged, so fields filled here but not
                // asked for have no effect. A window not yet shown gets just what it asks for,
                // with no frame added.
                XWindowChanges changes {};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;

                const bool isFramed = framed.count (request.window) != 0;
                // This sleep is on the manager's only thread, so all other windows' requests wait
                // as well.
                if (isFramed && behaviour.movesAfterMs > 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (behaviour.movesAfterMs));
                if (isFramed)
                {
                    // x, y is where the frame goes.
                    changes.x += frame.getLeft();
                    changes.y += frame.getTop();
                    if (behaviour.honoursMinimumSize)
                        holdToMinimumSize (display, request.window, changes.width, changes.height);
                }
                XConfigureWindow (display, request.window, (unsigned int) request.value_mask, &changes);
                if (isFramed)
                {
                    if ((request.value_mask & (CWX | CWY)) != 0)
                        notePlace (request.window, changes.x, changes.y);
                    tellPlaceOf (display, request.window);
                }
            }
            else if (event.type == ClientMessage && event.xclient.message_type == markAtom)
            {
                // Events come in order, so the requests that reached the manager before this mark
                // have been taken. A window still waiting for its time in "toShow" may not be
                // visible yet.
                marksTaken = event.xclient.data.l[0];
            }
            else if (event.type == ClientMessage && event.xclient.message_type == wmState && event.xclient.format == 32)
            {
                // Remove, add or toggle; maximised means both ways.
                const auto& message = event.xclient;
                const auto names = [&] (Atom a) { return a == maximisedAtoms[0] || a == maximisedAtoms[1]; };
                // One message can name two states and either may be a maximised one. Messages
                // about other states are passed over, and the loop goes on to the next event.
                if (! names ((Atom) message.data.l[1]) && ! names ((Atom) message.data.l[2]))
                    continue;
                const auto action = message.data.l[0];
                const bool isMaximised = normal.count (message.window) != 0;
                // 2 toggles, 1 adds and 0 removes: a toggle on a maximised window brings it back,
                // while an add on it changes nothing.
                maximise (message.window, action == 2 ? ! isMaximised : action == 1);
            }
            else if (event.type == UnmapNotify || event.type == DestroyNotify)
            {
                const auto window = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
                // Forgotten here, a window that asks to be shown again is placed anew like a fresh
                // one.
                framed.erase (window);
                toShow.erase (window);
                normal.erase (window);
                if (event.type == DestroyNotify)
                {
                    const std::lock_guard<std::mutex> guard (lock);
                    shown.erase (window);
                    places.erase (window);
                }
            }
        }

        // letGo() changes entries but neither adds nor removes any, so the map can be walked
        // meanwhile.
        if (framesMayGo)
            for (auto& [window, framing] : frameWindows)
                if (! framing.shown)
                    letGo (window);

        for (auto next = toShow.begin(); next != toShow.end();)
        {
            if (next->second > Clock::now())
            {
                ++next;
                continue;
            }
            const auto window = next->first;
            // Erasing gives the next entry, so the walk goes on after the current one is gone; the
            // window's id was copied first.
            next = toShow.erase (next);
            show (window);
        }
        XSync (display, False);

        // XSync may already have read new events into Xlib's own queue, where poll cannot see
        // them. The 5 ms limit makes sure they are taken soon, and that due windows and the flags
        // set by other threads are noticed without any event.
        pollfd ready { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&ready, 1, 5);
    }
}

// Opens the callers' connection on first use and keeps it. No lock guards this, so the methods
// that use it belong on one thread. The display inside may be null.
StandInWindowManager::Connection& StandInWindowManager::asking()
{
    if (asked == nullptr)
        asked = std::make_unique<Connection>();
    return *asked;
}

bool StandInWindowManager::hasShown (juce::ComponentPeer& peer) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return shown.count ((unsigned long) (Window) peer.getNativeHandle()) != 0;
}

bool StandInWindowManager::holdsInTheCorner (juce::ComponentPeer& peer) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return heldInTheCorner.count ((unsigned long) (Window) peer.getNativeHandle()) != 0;
}

// A copy, oldest place first and each as "x y", so it stays valid while the thread adds more.
// Empty for a window that was never placed.
juce::StringArray StandInWindowManager::placesOf (juce::ComponentPeer& peer) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = places.find ((unsigned long) (Window) peer.getNativeHandle());
    return found != places.end() ? found->second : juce::StringArray();
}

void StandInWindowManager::answerEverythingAsked()
{
    auto* display = asking().display;
    if (display == nullptr || ! managing)
        return;
    // The server answers the question where the pointer is, asked on the
    // program's own connection, only once it has taken every request the
    // program made before; those it handed to the manager reach it before
    // the mark sent after that.
    juce::Desktop::getMousePosition();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow (display);
    event.xclient.message_type = XInternAtom (display, markName, False);
    event.xclient.format = 32;
    // Marks are numbered, and the wait below ends when the manager has reached this one or a later
    // one, so an older mark still under way cannot end it early.
    event.xclient.data.l[0] = ++marksSent;
    // With this mask the server delivers the event to the one client that redirects the root,
    // which is the manager.
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask, &event);
    XSync (display, False);
    // Gives up after 10000 sleeps of 1 ms, about ten seconds or a little more, so a stuck manager
    // does not hang the caller.
    for (int waited = 0; marksTaken < marksSent && waited < 10000; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void StandInWindowManager::tellPlace (juce::ComponentPeer& peer)
{
    if (auto* display = asking().display)
        tellPlaceOf (display, (Window) peer.getNativeHandle());
}

void StandInWindowManager::drag (juce::ComponentPeer& peer, juce::Point<int> contentPosition)
{
    auto* display = asking().display;
    if (display == nullptr)
        return;
    // Asked of the manager (its own connection is busy on its thread): the
    // frame goes to x, y less the frame, and the content to x, y.
    const auto window = (Window) peer.getNativeHandle();
    // The manager adds the frame back for a shown window: content wanted at 300, 200 with 4 on the
    // left and 24 on top is asked for as 296, 176.
    XMoveWindow (display, window, contentPosition.x - behaviour.frame.getLeft(),
                 contentPosition.y - behaviour.frame.getTop());
    // Returns when the server has the request, which can be before the manager has carried it out.
    XSync (display, False);
}

void StandInWindowManager::resize (juce::ComponentPeer& peer, juce::Point<int> contentSize)
{
    auto* display = asking().display;
    if (display == nullptr)
        return;
    // The size is that of the content, with no frame added; the manager may still raise it to the
    // window's minimum.
    XResizeWindow (display, (Window) peer.getNativeHandle(), (unsigned int) contentSize.x, (unsigned int) contentSize.y);
    XSync (display, False);
}

void StandInWindowManager::requestMaximised (juce::ComponentPeer& peer, bool maximised)
{
    auto* display = asking().display;
    if (display == nullptr)
        return;
    // Sent to the root but naming the window, as desktop programs ask for a change of state. run()
    // takes it up and calls maximise(), which ignores a window that is not shown yet.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) peer.getNativeHandle();
    event.xclient.message_type = XInternAtom (display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0;
    event.xclient.data.l[1] = (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    event.xclient.data.l[2] = (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    event.xclient.data.l[3] = 2; // from a pager or the user
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (display, False);
}

bool StandInWindowManager::isMaximised (juce::ComponentPeer& peer)
{
    auto* display = asking().display;
    // Read from the window's property, not from the manager's records. The manager sets the
    // property before it moves the window, so the new bounds may follow slightly later.
    return display != nullptr && saysMaximised (display, (Window) peer.getNativeHandle());
}

juce::Rectangle<int> StandInWindowManager::screenBoundsOf (juce::ComponentPeer& peer)
{
    return contentOnScreen (asking().display, (Window) peer.getNativeHandle());
}

juce::String StandInWindowManager::titleOf (juce::ComponentPeer& peer)
{
    auto* display = asking().display;
    XTextProperty name {};
    if (display == nullptr || XGetWMName (display, (Window) peer.getNativeHandle(), &name) == 0 || name.value == nullptr)
        return {};
    // The text is copied into the string before Xlib's buffer is freed; nitems is its length in
    // bytes.
    const auto title = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
    XFree (name.value);
    return title;
}
} // namespace lumetra::test
