#pragma once

// Where the program's pop-up menus open: inside the window of the component
// they belong to (the menu bar's menus, a font box's list), as a part of that
// window, not as a window of their own.
//
// On X the framework closes a menu that is a window of its own whenever the
// window under it hears from the window manager that it was moved or
// restacked (as when its title bar is dragged). The click that opens a menu
// also raises its window, and a window manager that restacks the window for
// it (openbox, after a menu or a tip had been over the window) tells the
// window so just after the menu opened: the menu closed at once, and the
// click on a menu title or a font box only highlighted it. A menu inside its
// window is not closed by that notice, and it has no window of its own that
// the window manager could put above or below another.
//
// The look-and-feels that draw menus return this from
// getParentComponentForMenuOptions.

#include <juce_gui_basics/juce_gui_basics.h>

// The component a menu with these options opens in: the parent the options
// name, else the window of the component the menu belongs to (the content of
// a framed window); none (a window of its own) for a menu that belongs to no
// shown component.
juce::Component* sxWindowForMenu (const juce::PopupMenu::Options& options);
