// The framework's own X connection, which its windows live on: requests made
// here reach the server in order with the framework's (its size hints, moves
// and maps). The framework declares its X layer for code like this one when
// asked before its header is read, so this file is never compiled with the
// precompiled framework headers (platform/gui/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/gui/WindowManagerState.h"

#include <algorithm>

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
    hints->width = place.getWidth();
    hints->height = place.getHeight();
    hints->min_width = physical (minimumSize.x);
    hints->min_height = physical (minimumSize.y);
    hints->max_width = physical (maximumSize.x);
    hints->max_height = physical (maximumSize.y);
    juce::X11Symbols::getInstance()->xSetWMNormalHints (x.display, x.window, hints);
    juce::X11Symbols::getInstance()->xFree (hints);
}
} // namespace lumetra::platform
