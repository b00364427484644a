#pragma once

// The X events the client library already holds reach the program at once.
//
// The framework's event loop sleeps on the X connection's socket and reads
// the events when bytes arrive there. Events that arrive while the framework
// waits for the answer to a request of its own (it asks the server for a
// window's place, syncs after raising a window, unmaps or destroys one) are
// read off the socket with that answer and kept in the client library's
// queue; the socket is then empty, so the loop sleeps on until something
// else arrives, and those events wait with it. Among them are the server's
// notices that a place of a window must be drawn again: where a menu or a
// tip was before it closed, the part a tip's window gained when it grew. The
// place then kept what was there until the pointer next moved.
//
// Once watching, every request the program makes on the framework's
// connection is followed by a look at the library's queue; when events wait
// there, the framework is asked, from the message loop, to dispatch them as
// it does events that arrive on the socket.

namespace lumetra::platform
{
// Starts watching the framework's X connection (once; later calls do
// nothing). Nothing without an X display. Message thread.
void dispatchHeldXEventsPromptly();
} // namespace lumetra::platform
