// The framework's own X connection, which its windows live on: requests made
// here reach the server in order with the framework's (its size hints, moves
// and maps). The framework declares its X layer for code like this one when
// asked before its header is read, so this file is never compiled with the
// precompiled framework headers (platform/gui/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/gui/WindowManagerState.h"

#include <algorithm>
#include <dlfcn.h>
#include <utility>
#include <cstring>
#include <vector>

namespace lumetra::platform
{
namespace
{
struct XWindow
{
    ::Display* display = nullptr;
    ::Window window = 0;

    explicit operator bool() const { return display != nullptr && window != 0; }
};

XWindow xWindowOf (juce::ComponentPeer& peer)
{
    auto* handle = peer.getNativeHandle();
    if (handle == nullptr)
        return {};
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr)
        return {};
    return { system->getDisplay(), (::Window) reinterpret_cast<juce::pointer_sized_uint> (handle) };
}

::Atom atom (::Display* display, const char* name)
{
    return juce::X11Symbols::getInstance()->xInternAtom (display, name, False);
}

// Whether the window manager tells the frames it puts around windows: only
// one that says it supports _NET_FRAME_EXTENTS does.
bool tellsFrames (::Display* display)
{
    auto* symbols = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::GetXProperty property (display, symbols->xDefaultRootWindow (display),
                                                         atom (display, "_NET_SUPPORTED"), 0, 1024, false, XA_ATOM);
    if (! property.success || property.actualType != XA_ATOM || property.actualFormat != 32)
        return false;
    const auto frameExtents = atom (display, "_NET_FRAME_EXTENTS");
    for (unsigned long i = 0; i < property.numItems; ++i)
    {
        long item = 0;
        std::memcpy (&item, property.data + i * sizeof (long), sizeof (long));
        if ((::Atom) item == frameExtents)
            return true;
    }
    return false;
}

// The atoms of the window's _NET_WM_STATE.
std::vector<::Atom> windowStateOf (const XWindow& x)
{
    std::vector<::Atom> atoms;
    juce::XWindowSystemUtilities::GetXProperty property (x.display, x.window, atom (x.display, "_NET_WM_STATE"), 0, 64,
                                                         false, XA_ATOM);
    if (! property.success || property.actualType != XA_ATOM || property.actualFormat != 32)
        return atoms;
    // Items of format 32 come as longs.
    for (unsigned long i = 0; i < property.numItems; ++i)
    {
        long item = 0;
        std::memcpy (&item, property.data + i * sizeof (long), sizeof (long));
        atoms.push_back ((::Atom) item);
    }
    return atoms;
}
} // namespace

bool isWindowMapped (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (x.display, x.window, &attributes) != 0
           && attributes.map_state != IsUnmapped;
}

std::optional<juce::BorderSize<int>> windowFrameOf (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return std::nullopt;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::XWindowSystemUtilities::GetXProperty property (x.display, x.window, atom (x.display, "_NET_FRAME_EXTENTS"), 0, 4,
                                                         false, XA_CARDINAL);
    if (! property.success || property.actualType != XA_CARDINAL || property.actualFormat != 32 || property.numItems != 4)
        return std::nullopt;
    // Left, right, top, bottom, as longs.
    long sizes[4] = {};
    std::memcpy (sizes, property.data, sizeof (sizes));
    const auto factor = 1.0 / peer.getPlatformScaleFactor();
    return juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]).multipliedBy (factor);
}

bool isWindowMaximised (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto state = windowStateOf (x);
    const auto has = [&state] (::Atom a) { return std::find (state.begin(), state.end(), a) != state.end(); };
    return has (atom (x.display, "_NET_WM_STATE_MAXIMIZED_VERT")) && has (atom (x.display, "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

void requestWindowMaximised (juce::ComponentPeer& peer, bool maximised)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* symbols = juce::X11Symbols::getInstance();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = atom (x.display, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0; // add or remove
    event.xclient.data.l[1] = (long) atom (x.display, "_NET_WM_STATE_MAXIMIZED_VERT");
    event.xclient.data.l[2] = (long) atom (x.display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.xclient.data.l[3] = 1; // asked by the program itself
    symbols->xSendEvent (x.display, symbols->xDefaultRootWindow (x.display), False,
                         SubstructureRedirectMask | SubstructureNotifyMask, &event);
    symbols->xFlush (x.display);
}

void setWindowPlaceAndLimitHints (juce::ComponentPeer& peer, juce::Rectangle<int> content,
                                  juce::Point<int> minimumSize, juce::Point<int> maximumSize)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return;

    const auto factor = peer.getPlatformScaleFactor();
    const auto place = juce::Desktop::getInstance().getDisplays().logicalToPhysical (content);
    const auto known = peer.getFrameSizeIfPresent();
    const auto frame = (known ? *known : juce::BorderSize<int>()).multipliedBy (factor);
    const auto physical = [factor] (int size) { return std::max (1, (int) (factor * size)); };

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* hints = juce::X11Symbols::getInstance()->xAllocSizeHints();
    if (hints == nullptr)
        return;
    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    hints->x = place.getX() - frame.getLeft();
    hints->y = place.getY() - frame.getTop();
    if (! tellsFrames (x.display))
    {
        // A window manager that never tells a frame: the window stands at
        // its content's place (the framework, knowing no frame, moves it
        // there), and that place is the content's own, wherever the frame
        // goes. By default the window manager would put its frame's corner
        // there, the content a frame lower and further right at every start.
        hints->flags |= PWinGravity;
        hints->win_gravity = StaticGravity;
    }
    hints->width = place.getWidth();
    hints->height = place.getHeight();
    hints->min_width = physical (minimumSize.x);
    hints->min_height = physical (minimumSize.y);
    hints->max_width = physical (maximumSize.x);
    hints->max_height = physical (maximumSize.y);
    juce::X11Symbols::getInstance()->xSetWMNormalHints (x.display, x.window, hints);
    juce::X11Symbols::getInstance()->xFree (hints);
}

namespace
{
using SetNormalHints = juce::X11Symbols::XSetWMNormalHints;
SetNormalHints frameworksSetNormalHints = nullptr;

// The framework's writer of size hints, with the content's own place under a
// window manager that tells no frame. (Where it tells one the framework takes
// the frame off the place itself, and the frame's corner goes there.)
void setNormalHintsWithTheContentsPlace (::Display* display, ::Window window, XSizeHints* hints)
{
    if (hints != nullptr && ! tellsFrames (display))
    {
        hints->flags |= PWinGravity;
        hints->win_gravity = StaticGravity;
    }
    frameworksSetNormalHints (display, window, hints);
}
} // namespace

void handOverPlacesAsTheContents()
{
    auto* system = juce::XWindowSystem::getInstance();
    if (system == nullptr || system->getDisplay() == nullptr)
        return;
    // The framework calls its X functions through this table of its own.
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xSetWMNormalHints == setNormalHintsWithTheContentsPlace)
        return;
    frameworksSetNormalHints = symbols->xSetWMNormalHints;
    symbols->xSetWMNormalHints = setNormalHintsWithTheContentsPlace;
}

namespace
{
using GetInputFocus = juce::X11Symbols::XGetInputFocus;
GetInputFocus frameworksGetInputFocus = nullptr;

// Where the server's keys go: with the input on the pointer's root
// (PointerRoot), to the window under the pointer, which is then reported as
// the one with the input (the framework counted no window of its own as
// having it then).
void getInputFocusAsDelivered (::Display* display, ::Window* focus, int* revert)
{
    frameworksGetInputFocus (display, focus, revert);
    if (focus == nullptr || *focus != PointerRoot)
        return;
    auto* symbols = juce::X11Symbols::getInstance();
    ::Window under = symbols->xDefaultRootWindow (display);
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (! symbols->xQueryPointer (display, under, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
            break;
        under = child;
    }
    *focus = under;
}
} // namespace

void countKeysUnderThePointerAsTheInput()
{
    auto* system = juce::XWindowSystem::getInstance();
    if (system == nullptr || system->getDisplay() == nullptr)
        return;
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xGetInputFocus == getInputFocusAsDelivered)
        return;
    frameworksGetInputFocus = symbols->xGetInputFocus;
    symbols->xGetInputFocus = getInputFocusAsDelivered;
}

void rereadWindowPlace (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* symbols = juce::X11Symbols::getInstance();
    // The framework reads the place from the server whenever a window of its
    // own is told of one; it goes by nothing else in the notice. No window
    // above it: the notice says nothing of the window's stacking.
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = x.display;
    event.xconfigure.event = x.window;
    event.xconfigure.window = x.window;
    event.xconfigure.above = None;
    symbols->xSendEvent (x.display, x.window, False, StructureNotifyMask, &event);
    symbols->xFlush (x.display);
}

bool anyWindowPictureOnItsWay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || system->getDisplay() == nullptr)
        return false;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (system->getNumPaintsPendingForWindow ((::Window) peer->getNativeHandle()) > 0)
                return true;
    return false;
}

namespace
{
// Watches one window until it is deleted (it deletes itself then).
class WindowPlaceKeeper final : public juce::ComponentListener
{
public:
    explicit WindowPlaceKeeper (juce::Component& window) { window.addComponentListener (this); }

    // Told as the window is shown, before the framework asks the server to
    // show it: the place and size the first picture asks for are the ones
    // the window holds now.
    void componentVisibilityChanged (juce::Component& window) override
    {
        if (! window.isVisible())
            return;
        if (auto* peer = window.getPeer())
        {
            peer->repaint (window.getLocalBounds());
            peer->performAnyPendingRepaintsNow();
        }
    }

    // Told when the window manager has shown the window (and as it comes to
    // the front later).
    void componentBroughtToFront (juce::Component& window) override
    {
        if (auto* peer = window.getPeer())
            rereadWindowPlace (*peer);
    }

    void componentBeingDeleted (juce::Component& window) override
    {
        window.removeComponentListener (this);
        delete this;
    }
};
} // namespace

void keepWindowWhereItIsPut (juce::Component& window)
{
    new WindowPlaceKeeper (window);
}

void giveWindowTheFocus (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* symbols = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};
    if (symbols->xGetWindowAttributes (x.display, x.window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    symbols->xSetInputFocus (x.display, x.window, RevertToParent, CurrentTime);
    symbols->xFlush (x.display);
}

bool letPointerThrough (juce::ComponentPeer& peer)
{
    const auto x = xWindowOf (peer);
    if (! x)
        return false;

    // The shape extension's functions, from the library the framework loaded
    // for its own extensions (it keeps it loaded).
    using QueryExtension = Bool (*) (::Display*, int*, int*);
    using CombineRectangles = void (*) (::Display*, ::Window, int, int, int, XRectangle*, int, int, int);
    static const auto functions = []
    {
        std::pair<QueryExtension, CombineRectangles> found { nullptr, nullptr };
        if (auto* library = ::dlopen ("libXext.so.6", RTLD_NOW | RTLD_NOLOAD))
        {
            found = { reinterpret_cast<QueryExtension> (::dlsym (library, "XShapeQueryExtension")),
                      reinterpret_cast<CombineRectangles> (::dlsym (library, "XShapeCombineRectangles")) };
            ::dlclose (library);
        }
        return found;
    }();
    if (functions.first == nullptr || functions.second == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    int eventBase = 0, errorBase = 0;
    if (! functions.first (x.display, &eventBase, &errorBase))
        return false;
    // The window's input shape (ShapeInput, 2) set (ShapeSet, 0) to no
    // rectangle at all: no part of it takes the pointer.
    constexpr int shapeInput = 2, shapeSet = 0, unsorted = 0;
    functions.second (x.display, x.window, shapeInput, 0, 0, nullptr, 0, shapeSet, unsorted);
    juce::X11Symbols::getInstance()->xFlush (x.display);
    return true;
}
} // namespace lumetra::platform
