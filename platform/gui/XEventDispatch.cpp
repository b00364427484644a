// On the framework's own X connection, as platform/gui/WindowManagerState.cpp:
// the framework declares its X layer for code like this one when asked before
// its header is read, so this file is never compiled with the precompiled
// framework headers (platform/gui/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>
// The framework's entry for running the callback of one of its event loop's
// descriptors, as its loop runs it when bytes arrive there.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "platform/gui/XEventDispatch.h"

#include <atomic>
#include <dlfcn.h>

namespace lumetra::platform
{
namespace
{
using AfterFunction = int (*) (::Display*);
using SetAfterFunction = AfterFunction (*) (::Display*, AfterFunction);

::Display* watched = nullptr;
AfterFunction previousAfterFunction = nullptr;
std::atomic<bool> dispatchAsked { false };

void dispatchHeldEvents()
{
    dispatchAsked = false;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (watched == nullptr || system == nullptr || system->getDisplay() != watched)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    int held = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        held = symbols->xEventsQueued (watched, QueuedAlready);
    }
    // The framework's own handler of its connection's socket: it takes
    // every event the library holds or can read, in order.
    if (held > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (symbols->xConnectionNumber (watched));
}

// Called by the client library after each request on the connection (after
// the library let go of the connection); only looks at the queue's length.
int afterRequest (::Display* display)
{
    if (QLength (display) > 0 && ! dispatchAsked.exchange (true))
        juce::MessageManager::callAsync (dispatchHeldEvents);
    return previousAfterFunction != nullptr ? previousAfterFunction (display) : 0;
}
} // namespace

void dispatchHeldXEventsPromptly()
{
    if (watched != nullptr)
        return;
    auto* system = juce::XWindowSystem::getInstance();
    if (system == nullptr || system->getDisplay() == nullptr)
        return;

    // The framework loads the client library by this name and keeps it; the
    // after function is set through that same library.
    auto* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    const auto setAfterFunction = reinterpret_cast<SetAfterFunction> (::dlsym (library, "XSetAfterFunction"));
    ::dlclose (library);
    if (setAfterFunction == nullptr)
        return;

    watched = system->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    previousAfterFunction = setAfterFunction (watched, afterRequest);
}
} // namespace lumetra::platform
