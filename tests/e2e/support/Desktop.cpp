#include "tests/e2e/support/Desktop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace lumetra::e2e
{
namespace
{
// Starts a program with the environment given (on top of this process's)
// and, when `descriptor3` is not negative, that descriptor as its 3. It runs
// in a process group of its own and ends with the test's process, however
// that ends (a test killed for its time leaves no server behind).
pid_t spawn (const std::vector<std::string>& arguments, const std::vector<std::string>& setVariables,
             int descriptor3 = -1, const char* logPath = nullptr)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool replaced = false;
        for (const auto& set : setVariables)
            if (entry.compare (0, set.find ('=') + 1, set, 0, set.find ('=') + 1) == 0)
                replaced = true;
        if (! replaced)
            env.push_back (entry);
    }
    for (const auto& set : setVariables)
        env.push_back (set);

    std::vector<char*> argv, envp;
    auto args = arguments;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a child of a threaded process.
    const int input = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open (logPath != nullptr ? logPath : "/dev/null", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit (127);
        ::setpgid (0, 0);
        ::dup2 (input, 0);
        ::dup2 (output, 1);
        ::dup2 (output, 2);
        if (descriptor3 == 3)
            ::fcntl (3, F_SETFD, 0);
        else if (descriptor3 >= 0)
            ::dup2 (descriptor3, 3); // the copy is not closed at the exec
        ::execvpe (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }
    ::close (input);
    ::close (output);
    return pid;
}

// Whether the child still runs; one that ended is collected and its id
// forgotten (set to -1), so that no signal ever reaches a process that took
// the id over.
bool processRuns (pid_t& pid)
{
    if (pid <= 0)
        return false;
    if (waitpid (pid, nullptr, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

void endProcess (pid_t& pid)
{
    if (! processRuns (pid))
        return;
    // Until it is collected the id and its group stay the child's.
    ::kill (-pid, SIGTERM);
    ::kill (pid, SIGTERM);
    const bool ended = waitUntil ([&pid] { return ! processRuns (pid); }, 5s);
    if (! ended)
    {
        ::kill (-pid, SIGKILL);
        ::kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
    pid = -1;
}

// twm's own defaults, less the question where to put each new window
// (which a user answers with a click): new windows go where they ask.
const char* twmSettings = R"(NoGrabServer
DecorateTransients
RandomPlacement
UsePPosition "on"
TitleFont "fixed"
MenuFont "fixed"
IconFont "fixed"
ResizeFont "fixed"
IconManagerFont "fixed"
BorderWidth 2
)";

int errorsSeen = 0;
int countError (Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}
} // namespace

const char* nameOf (WindowManagerKind kind)
{
    switch (kind)
    {
        case WindowManagerKind::openbox: return "openbox";
        case WindowManagerKind::twm: return "twm";
        case WindowManagerKind::fluxbox: return "fluxbox";
        case WindowManagerKind::icewm: return "icewm";
        case WindowManagerKind::none: break;
    }
    return "none";
}

bool isInstalled (WindowManagerKind kind)
{
    if (kind == WindowManagerKind::none)
        return true;
    const auto* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", ""))
        if (folder.isNotEmpty() && ::access ((folder + "/" + nameOf (kind)).toRawUTF8(), X_OK) == 0)
            return true;
    return false;
}

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    auto pause = 1ms;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for (pause);
        pause = std::min<std::chrono::milliseconds> (pause * 2, 20ms);
    }
}

struct Desktop::Connection
{
    Display* display = nullptr;
    ::Window root = 0;
    Atom pid = 0, netName = 0, utf8 = 0, protocols = 0, deleteWindow = 0;

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

Desktop::Desktop (Options o) : options (std::move (o))
{
    if (! startServer())
        return;

    x = std::make_unique<Connection>();
    x->display = XOpenDisplay (display.toRawUTF8());
    if (x->display == nullptr)
    {
        ADD_FAILURE() << "Could not connect to the test's X server " << display;
        return;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (x->display, &eventBase, &errorBase, &major, &minor))
    {
        ADD_FAILURE() << "The test's X server has no XTest";
        return;
    }
    x->root = DefaultRootWindow (x->display);
    x->pid = XInternAtom (x->display, "_NET_WM_PID", False);
    x->netName = XInternAtom (x->display, "_NET_WM_NAME", False);
    x->utf8 = XInternAtom (x->display, "UTF8_STRING", False);
    x->protocols = XInternAtom (x->display, "WM_PROTOCOLS", False);
    x->deleteWindow = XInternAtom (x->display, "WM_DELETE_WINDOW", False);

    if (options.windowManager != WindowManagerKind::none && ! startWindowManager())
        return;

    // The pointer starts in the corner, off anything the program shows.
    moveTo ({ options.screenSize.x - 1, options.screenSize.y - 1 });
    ready = true;
}

Desktop::~Desktop()
{
    x.reset();
    endProcess (managerProcess);
    endProcess (serverProcess);
    if (managerFiles != juce::File())
        managerFiles.deleteRecursively();
}

bool Desktop::startServer()
{
    // Display numbers well away from :0, which the framework opens when
    // DISPLAY is unset, so that no test elsewhere finds this server; a
    // number in use ends the server at once and the next one is tried.
    juce::Random random;
    const int first = 300 + random.nextInt (600);
    for (int number = first; number < first + 100; ++number)
    {
        int pipe[2];
        if (::pipe2 (pipe, O_CLOEXEC) != 0)
            break;
        const auto size = juce::String (options.screenSize.x) + "x" + juce::String (options.screenSize.y) + "x24";
        serverProcess = spawn ({ "Xvfb", ":" + std::to_string (number), "-displayfd", "3", "-screen", "0",
                                 size.toStdString(), "-nolisten", "tcp", "-nocursor" }, {}, pipe[1]);
        ::close (pipe[1]);
        if (serverProcess <= 0)
        {
            ::close (pipe[0]);
            ADD_FAILURE() << "Could not start Xvfb";
            return false;
        }

        // The server writes its number once it takes connections; it ends
        // (and the pipe closes) when the number is taken.
        std::string said;
        pollfd wait { pipe[0], POLLIN, 0 };
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (said.find ('\n') == std::string::npos && std::chrono::steady_clock::now() < end)
        {
            if (::poll (&wait, 1, 100) <= 0)
                continue;
            char buffer[32];
            const auto got = ::read (pipe[0], buffer, sizeof (buffer));
            if (got <= 0)
                break;
            said.append (buffer, (size_t) got);
        }
        ::close (pipe[0]);
        if (said.find ('\n') != std::string::npos)
        {
            display = ":" + juce::String (said).trim();
            return true;
        }
        endProcess (serverProcess);
    }
    ADD_FAILURE() << "No X server could start for the test";
    return false;
}

bool Desktop::isManaged()
{
    // A window manager holds the root's substructure redirection; the events
    // all clients asked for on the root say whether one does (asking for it
    // ourselves would take it from a window manager just starting).
    XWindowAttributes attributes;
    return XGetWindowAttributes (x->display, x->root, &attributes) != 0
           && (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

bool Desktop::startWindowManager()
{
    managerFiles = juce::File::createTempFile ("e2e-wm");
    managerFiles.createDirectory();
    const auto home = options.home != juce::File() ? options.home : managerFiles;
    const auto log = managerFiles.getChildFile ("log").getFullPathName().toStdString();
    std::vector<std::string> env { "DISPLAY=" + display.toStdString(), "HOME=" + home.getFullPathName().toStdString() };

    if (options.windowManager == WindowManagerKind::openbox)
    {
        managerProcess = spawn ({ "openbox", "--sm-disable" }, env, -1, log.c_str());
    }
    else if (options.windowManager == WindowManagerKind::fluxbox)
    {
        // With the settings it writes into the user's home at its first
        // start, but for the wallpaper: its style's one is set through
        // fbsetbg and ImageMagick's display, and when that fails (as it did
        // on a loaded machine) fbsetbg puts up a message window, which takes
        // the keyboard from the program under test. Its overlay leaves the
        // screen's background alone.
        const auto overlay = home.getChildFile (".fluxbox").getChildFile ("overlay");
        if (! overlay.existsAsFile())
        {
            overlay.getParentDirectory().createDirectory();
            overlay.replaceWithText ("background: none\n");
        }
        managerProcess = spawn ({ "fluxbox" }, env, -1, log.c_str());
    }
    else if (options.windowManager == WindowManagerKind::icewm)
    {
        managerProcess = spawn ({ "icewm" }, env, -1, log.c_str());
    }
    else
    {
        const auto settings = managerFiles.getChildFile ("twmrc");
        settings.replaceWithText (twmSettings);
        managerProcess = spawn ({ "twm", "-f", settings.getFullPathName().toStdString() }, env, -1, log.c_str());
    }

    if (managerProcess <= 0)
    {
        ADD_FAILURE() << "Could not start " << nameOf (options.windowManager);
        return false;
    }
    const bool managed = waitUntil ([this] { return isManaged() || ! processRuns (managerProcess); }, 30s);
    if (! managed || ! processRuns (managerProcess))
    {
        ADD_FAILURE() << nameOf (options.windowManager) << " did not take the display:\n"
                      << juce::File (juce::String (log)).loadFileAsString();
        return false;
    }

    // openbox, fluxbox and icewm say that they are ready by the check window
    // they put on the root.
    if (options.windowManager != WindowManagerKind::twm)
    {
        const auto check = XInternAtom (x->display, "_NET_SUPPORTING_WM_CHECK", False);
        const bool said = waitUntil ([&]
        {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty (x->display, x->root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                                   &count, &after, &data) == Success && count == 1;
            if (data != nullptr)
                XFree (data);
            return found;
        }, 10s);
        if (! said)
        {
            ADD_FAILURE() << nameOf (options.windowManager) << " never said that it was ready:\n"
                          << juce::File (juce::String (log)).loadFileAsString();
            return false;
        }
    }
    return true;
}

namespace
{
std::optional<unsigned long> cardinal (Display* display, ::Window window, Atom property)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                            &data) == Success && data != nullptr && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*> (data);
    if (data != nullptr)
        XFree (data);
    return value;
}

juce::String titleOf (Display* display, ::Window window, Atom netName, Atom utf8)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    juce::String title;
    if (XGetWindowProperty (display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success && data != nullptr && count > 0)
        title = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
    if (data != nullptr)
        XFree (data);
    if (title.isEmpty())
    {
        // WM_NAME, in whatever encoding the program wrote it (the framework
        // writes UTF-8 there).
        data = nullptr;
        if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                                &after, &data) == Success && data != nullptr && count > 0 && format == 8)
            title = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
        if (data != nullptr)
            XFree (data);
    }
    return title;
}

// Every window below `window` (itself included) that `takes`, not looking
// further below one that `endsTheWalk`.
void collectWhere (Display* display, ::Window window, const std::function<bool (::Window)>& takes,
                   const std::function<bool (::Window)>& endsTheWalk, std::vector<::Window>& found)
{
    if (takes (window))
    {
        found.push_back (window);
        if (endsTheWalk (window))
            return;
    }
    ::Window root, parent;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (! XQueryTree (display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        collectWhere (display, children[i], takes, endsTheWalk, found);
    if (children != nullptr)
        XFree (children);
}
} // namespace

std::optional<XWindow> Desktop::window (unsigned long id)
{
    if (x == nullptr)
        return {};
    errorsSeen = 0;
    auto* previous = XSetErrorHandler (countError);
    XWindowAttributes attributes;
    const bool known = XGetWindowAttributes (x->display, id, &attributes) != 0;
    std::optional<XWindow> result;
    if (known)
    {
        XWindow w;
        w.id = id;
        w.viewable = attributes.map_state == IsViewable;
        w.overrideRedirect = attributes.override_redirect;
        int sx = 0, sy = 0;
        ::Window child;
        XTranslateCoordinates (x->display, id, x->root, 0, 0, &sx, &sy, &child);
        w.content = { sx, sy, attributes.width, attributes.height };
        w.title = titleOf (x->display, id, x->netName, x->utf8);
        w.process = (pid_t) cardinal (x->display, id, x->pid).value_or (0);
        result = w;
    }
    XSync (x->display, False);
    XSetErrorHandler (previous);
    if (errorsSeen > 0)
        return {};
    return result;
}

std::vector<unsigned long> Desktop::windowsWhere (const std::function<bool (unsigned long)>& takes, bool notBelowATakenOne)
{
    std::vector<::Window> found;
    errorsSeen = 0;
    auto* previous = XSetErrorHandler (countError);
    // Windows that go meanwhile make errors, which the handler counts.
    collectWhere (x->display, x->root, takes, [&] (::Window) { return notBelowATakenOne; }, found);
    XSync (x->display, False);
    XSetErrorHandler (previous);
    return { found.begin(), found.end() };
}

std::vector<XWindow> Desktop::windowsOf (pid_t process)
{
    std::vector<XWindow> windows;
    if (x == nullptr)
        return windows;

    // A program's window holds no windows of the program's own to look for.
    for (auto id : windowsWhere ([&] (::Window w)
                                 {
                                     const auto pid = cardinal (x->display, w, x->pid);
                                     return pid && (pid_t) *pid == process;
                                 },
                                 true))
        if (auto w = window (id))
            windows.push_back (*w);
    std::stable_sort (windows.begin(), windows.end(), [] (const XWindow& a, const XWindow& b)
    {
        return a.viewable && ! b.viewable;
    });
    return windows;
}

std::optional<XWindow> Desktop::viewableWindowOf (pid_t process, const juce::String& title)
{
    for (const auto& w : windowsOf (process))
        if (w.viewable && ! w.overrideRedirect && (title.isEmpty() || w.title == title))
            return w;
    return {};
}


std::vector<XWindow> Desktop::windowsTitled (const juce::String& title)
{
    std::vector<XWindow> windows;
    if (x == nullptr)
        return windows;

    for (auto id : windowsWhere ([&] (::Window w) { return titleOf (x->display, w, x->netName, x->utf8) == title; }, false))
        if (auto w = window (id); w && w->viewable && ! w->overrideRedirect)
            windows.push_back (*w);
    return windows;
}

unsigned long Desktop::openOtherWindow (juce::Rectangle<int> place, const juce::String& title)
{
    if (x == nullptr)
        return 0;
    const auto screenNumber = DefaultScreen (x->display);
    const auto window = XCreateSimpleWindow (x->display, x->root, place.getX(), place.getY(), (unsigned) place.getWidth(),
                                             (unsigned) place.getHeight(), 0, BlackPixel (x->display, screenNumber),
                                             WhitePixel (x->display, screenNumber));
    XStoreName (x->display, window, title.toRawUTF8());
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = place.getX();
    hints.y = place.getY();
    hints.width = place.getWidth();
    hints.height = place.getHeight();
    XSetWMNormalHints (x->display, window, &hints);
    XWMHints wmHints {};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints (x->display, window, &wmHints);
    XMapWindow (x->display, window);
    XSync (x->display, False);
    if (! waitUntil ([&] { const auto shown = this->window ((unsigned long) window); return shown && shown->viewable; }, 10s))
    {
        ADD_FAILURE() << "The window manager did not show the other program's window";
        return 0;
    }
    return (unsigned long) window;
}

bool Desktop::closeWindow (unsigned long id)
{
    if (x == nullptr)
        return false;

    // A window manager asks only a window that says it takes the request.
    errorsSeen = 0;
    auto* previous = XSetErrorHandler (countError);
    Atom* taken = nullptr;
    int count = 0;
    bool takesIt = false;
    if (XGetWMProtocols (x->display, id, &taken, &count) != 0)
        for (int i = 0; i < count; ++i)
            takesIt = takesIt || taken[i] == x->deleteWindow;
    if (taken != nullptr)
        XFree (taken);
    if (takesIt)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = x->protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) x->deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (x->display, id, False, NoEventMask, &event);
    }
    XSync (x->display, False);
    XSetErrorHandler (previous);
    if (! takesIt || errorsSeen > 0)
    {
        ADD_FAILURE() << "The window " << id << (takesIt ? " went before it could be closed" : " does not take WM_DELETE_WINDOW");
        return false;
    }
    return true;
}

unsigned long Desktop::inputFocus()
{
    if (x == nullptr)
        return 0;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (x->display, &focus, &revert);
    return focus;
}

juce::Image Desktop::grab (juce::Rectangle<int> area)
{
    area = area.getIntersection (screen());
    juce::Image picture (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
    if (x == nullptr || area.isEmpty())
        return picture;

    XSync (x->display, False);
    auto* image = XGetImage (x->display, x->root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;

    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
    for (int yy = 0; yy < area.getHeight(); ++yy)
        for (int xx = 0; xx < area.getWidth(); ++xx)
        {
            const auto value = XGetPixel (image, xx, yy);
            pixels.setPixelColour (xx, yy, juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                                                         (juce::uint8) ((value >> 8) & 0xff),
                                                         (juce::uint8) (value & 0xff)));
        }
    XDestroyImage (image);
    return picture;
}

void Desktop::sync()
{
    if (x != nullptr)
        XSync (x->display, False);
}

void Desktop::moveTo (juce::Point<int> position)
{
    if (x == nullptr)
        return;
    XTestFakeMotionEvent (x->display, -1, position.x, position.y, CurrentTime);
    sync();
}

void Desktop::press (int button)
{
    if (x == nullptr)
        return;
    XTestFakeButtonEvent (x->display, (unsigned) button, True, CurrentTime);
    sync();
    std::this_thread::sleep_for (8ms);
}

void Desktop::release (int button)
{
    if (x == nullptr)
        return;
    XTestFakeButtonEvent (x->display, (unsigned) button, False, CurrentTime);
    sync();
    std::this_thread::sleep_for (8ms);
}

bool Desktop::keyboardIsWithinWindowAt (juce::Point<int> position)
{
    // The top-level window at the position (a window manager's frame, or a
    // window of the program's own that no window manager frames).
    ::Window root = 0, child = 0;
    int rx, ry, wx, wy;
    unsigned int mask;
    if (! XQueryPointer (x->display, x->root, &root, &child, &rx, &ry, &wx, &wy, &mask) || child == 0)
        return true;
    XWindowAttributes attributes;
    if (! XGetWindowAttributes (x->display, child, &attributes) || attributes.override_redirect)
        return true; // menus and tips take no keyboard

    for (::Window w = inputFocus(); w != 0 && w != PointerRoot && w != x->root;)
    {
        if (w == child)
            return true;
        ::Window r = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (! XQueryTree (x->display, w, &r, &parent, &children, &count))
            break;
        if (children != nullptr)
            XFree (children);
        w = parent;
    }
    return false;
}

bool Desktop::click (juce::Point<int> position, int button)
{
    moveTo (position);
    press (button);
    // A click as a hand makes it: the button is down for a moment, and a
    // window manager that gives the keyboard to a window clicked (taking the
    // press itself first, then letting the window have it) has done so
    // before the button comes up. The wheel's buttons give no keyboard.
    std::this_thread::sleep_for (30ms);
    const bool keyboardThere = button > 3 || waitUntil ([&] { return keyboardIsWithinWindowAt (position); }, 3s);
    release (button);
    if (! keyboardThere)
        ADD_FAILURE() << "A click at " << position.toString() << " did not give the window there the keyboard";
    return keyboardThere;
}

void Desktop::clickFrameButton (juce::Point<int> position)
{
    moveTo (position);
    press();
    std::this_thread::sleep_for (30ms);
    release();
}

bool Desktop::doubleClick (juce::Point<int> position)
{
    if (! click (position))
        return false;
    press();
    release();
    return true;
}

void Desktop::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    press();
    steps = juce::jmax (1, steps);
    for (int i = 1; i <= steps; ++i)
    {
        moveTo (from + (to - from) * i / steps);
        // A user's hand takes time between the moves; the program sees each.
        std::this_thread::sleep_for (8ms);
    }
    release();
}

unsigned int Desktop::keycodeFor (unsigned long keysym, bool& needsShift)
{
    needsShift = false;
    const auto code = XKeysymToKeycode (x->display, (KeySym) keysym);
    if (code == 0)
        return 0;
    if (XkbKeycodeToKeysym (x->display, code, 0, 0) != (KeySym) keysym
        && XkbKeycodeToKeysym (x->display, code, 0, 1) == (KeySym) keysym)
        needsShift = true;
    return code;
}

void Desktop::sendKey (unsigned int keycode, bool down)
{
    XTestFakeKeyEvent (x->display, keycode, down ? True : False, CurrentTime);
    sync();
    // Keys come at a fast typist's pace, not all in one moment: the
    // framework reads the modifiers' state from the keyboard as it takes
    // each key, which keys sent faster than it takes them would run ahead of.
    std::this_thread::sleep_for (8ms);
}

void Desktop::key (const juce::String& combination)
{
    if (x == nullptr)
        return;
    auto parts = juce::StringArray::fromTokens (combination, "+", {});
    const auto name = parts[parts.size() - 1];
    parts.remove (parts.size() - 1);

    std::vector<unsigned int> held;
    for (const auto& modifier : parts)
    {
        const auto lower = modifier.toLowerCase();
        const char* keyName = lower == "ctrl" ? "Control_L" : lower == "shift" ? "Shift_L" : lower == "alt" ? "Alt_L" : nullptr;
        if (keyName == nullptr)
        {
            ADD_FAILURE() << "Unknown modifier " << modifier << " in " << combination;
            return;
        }
        const auto code = XKeysymToKeycode (x->display, XStringToKeysym (keyName));
        sendKey (code, true);
        held.push_back (code);
    }

    auto keysym = XStringToKeysym (name.toRawUTF8());
    if (keysym == NoSymbol && name.length() == 1)
        keysym = (KeySym) name[0];
    bool shift = false;
    const auto code = keysym == NoSymbol ? 0u : keycodeFor (keysym, shift);
    if (code == 0)
        ADD_FAILURE() << "No key for " << name;
    else
    {
        sendKey (code, true);
        sendKey (code, false);
    }

    for (auto it = held.rbegin(); it != held.rend(); ++it)
        sendKey (*it, false);
}

void Desktop::type (const juce::String& text)
{
    if (x == nullptr)
        return;
    const auto shiftCode = XKeysymToKeycode (x->display, XStringToKeysym ("Shift_L"));
    for (auto c : text)
    {
        const KeySym keysym = c == ' ' ? XK_space : c == '\n' ? XK_Return : (KeySym) c;
        bool shift = false;
        const auto code = keycodeFor (keysym, shift);
        if (code == 0)
        {
            ADD_FAILURE() << "No key types " << juce::String::charToString (c);
            continue;
        }
        if (shift)
            sendKey (shiftCode, true);
        sendKey (code, true);
        sendKey (code, false);
        if (shift)
            sendKey (shiftCode, false);
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    int different = 0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int yy = 0; yy < a.getHeight(); ++yy)
        for (int xx = 0; xx < a.getWidth(); ++xx)
        {
            const auto ca = pa.getPixelColour (xx, yy), cb = pb.getPixelColour (xx, yy);
            if (std::abs (ca.getRed() - cb.getRed()) > tolerance || std::abs (ca.getGreen() - cb.getGreen()) > tolerance
                || std::abs (ca.getBlue() - cb.getBlue()) > tolerance || std::abs (ca.getAlpha() - cb.getAlpha()) > tolerance)
                ++different;
        }
    return different;
}
} // namespace lumetra::e2e
