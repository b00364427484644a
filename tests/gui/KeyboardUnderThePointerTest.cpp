// A window of the program keeps the keyboard while the server's input is on
// the pointer's root (PointerRoot) and the pointer is over the window: the
// keys go there then. twm hands the input there on its way to a dialog that
// came up under the pointer, and the component typed into (the dialog's name
// box) lost the focus meanwhile: a key went nowhere, and the focus's return
// selected the name typed so far, which the next key replaced.

#include "platform/gui/WindowManagerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
namespace
{
constexpr int xKeyPressEvent = KeyPress;
}
// The X event names clash with the framework's classes.
#undef KeyPress

#include <functional>

namespace
{
bool pumpUntil (const std::function<bool()>& done, int limitMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

struct Connection
{
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    ::Display* display;
};

TEST (KeyboardUnderThePointer, TheFocusStaysInTheWindowWhileTheInputIsOnThePointersRootOverIt)
{
    Connection x;
    if (x.display == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no X display";

    lumetra::platform::countKeysUnderThePointerAsTheInput();

    juce::Component window;
    juce::TextEditor box;
    window.setBounds (200, 200, 300, 160);
    box.setBounds (10, 10, 200, 24);
    window.addAndMakeVisible (box);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto xWindow = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    const auto root = DefaultRootWindow (x.display);
    ASSERT_TRUE (pumpUntil ([&]
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (x.display, xWindow, &attributes) != 0 && attributes.map_state == IsViewable;
    }));

    // A key as the server delivers it to the window.
    const auto sendKey = [&] (KeySym symbol)
    {
        XEvent key {};
        key.xkey.type = xKeyPressEvent;
        key.xkey.display = x.display;
        key.xkey.window = xWindow;
        key.xkey.root = root;
        key.xkey.same_screen = True;
        key.xkey.time = CurrentTime;
        key.xkey.keycode = XKeysymToKeycode (x.display, symbol);
        XSendEvent (x.display, xWindow, False, KeyPressMask, &key);
        XSync (x.display, False);
    };

    // The pointer over the window, the input in it, the box typed into (the
    // key taken tells that the window heard of its input before it).
    XWarpPointer (x.display, None, root, 0, 0, 0, 0, 350, 280);
    XSetInputFocus (x.display, xWindow, RevertToPointerRoot, CurrentTime);
    XSync (x.display, False);
    ASSERT_TRUE (pumpUntil ([&] { return peer->isFocused(); }));
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (false));
    sendKey (XK_a);
    ASSERT_TRUE (pumpUntil ([&] { return box.getText() == "a"; })) << "the box holds '" << box.getText() << "'";

    // The input to the pointer's root, then a key: the box takes it too, and
    // keeps the focus.
    XSetInputFocus (x.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    sendKey (XK_x);
    EXPECT_TRUE (pumpUntil ([&] { return box.getText() == "ax"; })) << "the box holds '" << box.getText() << "'";
    EXPECT_TRUE (peer->isFocused());
    EXPECT_TRUE (box.hasKeyboardFocus (false));

    // The pointer off the window: the keys go elsewhere.
    XWarpPointer (x.display, None, root, 0, 0, 0, 0, 50, 50);
    XSync (x.display, False);
    EXPECT_FALSE (peer->isFocused());

    XSetInputFocus (x.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync (x.display, False);
    window.removeFromDesktop();
}
} // namespace
