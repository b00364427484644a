#pragma once

// What the desktop's window manager knows of a top-level window and what it
// is asked, beyond what the framework tells and asks on X: whether it has
// shown the window, the frame it gives it now, whether it keeps it
// maximised, maximising it, and size hints that give the window's place
// together with its size limits (the framework writes one or the other,
// never both).
//
// Every call does nothing (or answers false) for a window without an X
// window of its own.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace lumetra::platform
{
// Whether the window is mapped: a window manager maps a new window only once
// it has framed and placed it.
bool isWindowMapped (juce::ComponentPeer& peer);

// The native frame that the window manager tells for the window now (top,
// left, bottom, right, in the framework's screen units), none when it tells
// none. (The framework's peer keeps the first frame it learnt, which a
// window first shown maximised learns without its borders.)
std::optional<juce::BorderSize<int>> windowFrameOf (juce::ComponentPeer& peer);

// Whether the window manager keeps the window maximised, across and down.
bool isWindowMaximised (juce::ComponentPeer& peer);

// Asks the window manager to maximise a shown window, or no longer, as a
// title bar's button or a pager asks it.
void requestWindowMaximised (juce::ComponentPeer& peer, bool maximised);

// The window's size hints while it is being placed: its place and size on
// the screen (the content's, in the framework's screen units) as the user's
// own choice, and the least and greatest size of its content. Under a window
// manager that never tells a frame (twm) the place is the content's own
// (static gravity): the content goes there, not the frame's corner.
void setWindowPlaceAndLimitHints (juce::ComponentPeer& peer, juce::Rectangle<int> content,
                                  juce::Point<int> minimumSize, juce::Point<int> maximumSize);

// From now on, under a window manager that tells no frame (twm), every place
// the framework asks for one of the program's windows is handed over as the
// content's own (static gravity), as setWindowPlaceAndLimitHints hands it
// over while the window is placed. The framework, knowing no frame, asks
// for its content's place whenever it moves or sizes a window, and again at
// the first paint after a window drew nothing for a few seconds (it makes
// its picture anew then); the window manager put its frame's corner there,
// and the window crept down by its title bar at such a paint: at a save,
// an open, an undo. Nothing without an X display; later calls do nothing.
// Message thread.
void handOverPlacesAsTheContents();

// From now on the framework counts a window of the program's as having the
// keyboard's input while the server's input is on the pointer's root
// (PointerRoot) and the pointer is over the window: the keys go there then.
// It took such a window for one without the input, and moved the keyboard
// focus off the component the user was typing into (a dialog's name box,
// under twm, which puts the input on the pointer's root as a dialog comes up
// under the pointer): the key that came meanwhile was lost, and the focus's
// return selected the name typed so far. Nothing without an X display;
// later calls do nothing. Message thread.
void countKeysUnderThePointerAsTheInput();

// Has the framework read the window's place on the screen anew, as it reads
// it when the window manager tells where a window stands (a notice of the
// window's place, sent to the window itself; nothing is asked of the window
// manager). A window manager that frames windows puts a new window into a
// frame that it makes in the screen's corner, and moves the frame to where
// the window asked to be only then; the framework reads its window's place
// when it learns of the new frame, and may find it in the corner. The
// window manager, having left the window where it asked to be, tells
// nothing more, and the framework then asks for that corner as its place
// at its next fresh picture of the window.
void rereadWindowPlace (juce::ComponentPeer& peer);

// Whether a picture the framework sent to one of the program's windows has
// not reached the screen yet. The framework hands its pictures to the
// server through shared memory and draws a window's next one only once the
// server says it has drawn the last; until then what the screen shows is
// the window's earlier picture. Message thread.
bool anyWindowPictureOnItsWay();

// Keeps a window of the program's own (a question, a notice, a dialog) where
// and as large as it was laid out, however busy the desktop. The framework
// reads its window's place and size from the server whenever the window
// manager tells of a change, also while the window manager is still framing
// a new window (the frame in the screen's corner, or a size asked for before
// the last one was applied); at its first picture of the window it then asks
// for what it read: a question went to the corner, or stayed too small to
// show its buttons. So the window's first picture is made as it is shown,
// before any such notice is read, and its place is read anew once the window
// manager has shown it. Lasts as long as the window. Message thread.
void keepWindowWhereItIsPut (juce::Component& window);

// Gives a shown window the keyboard's input now, as a window of the program's
// own that one of its dialogs held the input for. The framework asks for it
// at the time of the window's last input, which the dialog's taking of the
// input outdates: the server ignores that, and a window manager that moves
// the input only with the pointer (twm) leaves it with no window.
void giveWindowTheFocus (juce::ComponentPeer& peer);

// Lets the pointer's presses, releases and moves through the window to
// whatever lies under it, as if the window were not there (a tip that shows
// over the place the user clicks next). The framework only stops listening
// to a window's buttons, which on X sends them up to the desktop instead,
// lost to every window. False when the server cannot (no shape extension).
bool letPointerThrough (juce::ComponentPeer& peer);
} // namespace lumetra::platform
