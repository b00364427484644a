/*
 * Plays the source side of an X drag and drop on a connection of its own. The constructor opens
 * the display, makes the hidden source window and interns the atoms that later messages are built
 * from and compared with. dropFiles takes the drop's selection, announces the drag and then runs
 * one loop: the target's messages set flags, and the flags decide what is sent next, so the drop
 * goes out after an accepting status. Requests for the file list are answered in that same loop,
 * because the target fetches it while dropFiles is still waiting.
 */
#include "tests/e2e/support/XdndSource.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace lumetra::e2e
{
using namespace std::chrono_literals;

struct XdndSource::Connection
{
    Display* display = nullptr;
    ::Window window = 0;
    Atom aware = 0, selection = 0, enter = 0, position = 0, status = 0, leave = 0, drop = 0, finished = 0,
         actionCopy = 0, uriList = 0;

    ~Connection()
    {
        // A display that failed to open leaves the pointer null, and Xlib cannot close a null
        // display.
        if (display == nullptr)
            return;
        if (window != 0)
            XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    // Client messages of format 32 carry five C longs, even where a long has 64 bits. The flush
    // matters because Xlib buffers its requests and the wait in dropFiles is a plain poll, which
    // sends nothing.
    void send (::Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = to;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = l0;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent (display, to, False, NoEventMask, &event);
        XFlush (display);
    }

    // The XDND version the window takes drops with; 0 when it takes none.
    long versionOf (::Window target)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long version = 0;
        // Asks for a single 32-bit item, which Xlib hands back as an unsigned long. A missing
        // property or one of another type gives a count of 0, so the version stays 0.
        if (XGetWindowProperty (display, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data)
                == Success && data != nullptr && count == 1 && format == 32)
            version = (long) *reinterpret_cast<unsigned long*> (data);
        if (data != nullptr)
            XFree (data);
        return version;
    }

    // The file list, to whoever asks for it in the one form offered.
    void answer (const XSelectionRequestEvent& request, const std::string& list)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that the request is refused. It stays unless both selection and
        // form match, so a request for another form still gets its reply.
        reply.xselection.property = None;
        if (request.selection == selection && request.target == uriList)
        {
            // An older requestor may name no property; the target atom then serves as the
            // property's name.
            const auto property = request.property != None ? request.property : request.target;
            // The data must be in place before the notify goes out, since the requestor reads the
            // property as soon as it is told.
            XChangeProperty (display, request.requestor, property, uriList, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (list.data()), (int) list.size());
            reply.xselection.property = property;
        }
        XSendEvent (display, request.requestor, False, NoEventMask, &reply);
        XFlush (display);
    }
};

XdndSource::XdndSource (const juce::String& displayName) : x (std::make_unique<Connection>())
{
    x->display = XOpenDisplay (displayName.toRawUTF8());
    if (x->display == nullptr)
        return;
    auto* d = x->display;
    // A window of its own that is never shown: the drag's source, owner of
    // the drop's selection.
    x->window = XCreateSimpleWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, 0, 0);
    // False makes the server create an atom that no client has named yet, so these do not come
    // back as None for want of a drop target.
    x->aware = XInternAtom (d, "XdndAware", False);
    x->selection = XInternAtom (d, "XdndSelection", False);
    x->enter = XInternAtom (d, "XdndEnter", False);
    x->position = XInternAtom (d, "XdndPosition", False);
    x->status = XInternAtom (d, "XdndStatus", False);
    x->leave = XInternAtom (d, "XdndLeave", False);
    x->drop = XInternAtom (d, "XdndDrop", False);
    x->finished = XInternAtom (d, "XdndFinished", False);
    x->actionCopy = XInternAtom (d, "XdndActionCopy", False);
    x->uriList = XInternAtom (d, "text/uri-list", False);
}

// Defaulted here because the unique_ptr can delete a Connection only where that type is complete.
XdndSource::~XdndSource() = default;

bool XdndSource::isReady() const
{
    return x != nullptr && x->display != nullptr && x->window != 0;
}

bool XdndSource::dropFiles (unsigned long target, juce::Point<int> at, const juce::StringArray& paths,
                            std::chrono::milliseconds limit, juce::String& problem)
{
    if (! isReady())
    {
        problem = "the drag source has no connection to the display";
        return false;
    }
    auto& c = *x;
    // Speaks the lower of both versions: a target announcing 4 gets 4, one announcing 6 gets 5.
    const long version = std::min (c.versionOf (target), 5L);
    if (version < 3)
    {
        problem = "the window takes no drops (no XdndAware of version 3 or later)";
        return false;
    }

    std::string list;
    for (const auto& path : paths)
        list += juce::URL (juce::File (path)).toString (false).toStdString() + "\r\n";

    // Ownership comes before the enter message, because the target may ask for the list as soon as
    // it knows of the drag.
    XSetSelectionOwner (c.display, c.selection, c.window, CurrentTime);
    const auto source = (long) c.window;
    // The version sits in the top byte, so 5 becomes 0x05000000. The clear lowest bit says that
    // the types offered, here one, are all in the message itself.
    c.send (target, c.enter, source, version << 24, (long) c.uriList, None, None);
    // Both screen coordinates share one long: (300, 200) becomes 300 * 65536 + 200 = 19661000.
    c.send (target, c.position, source, 0, ((long) at.x << 16) | (long) at.y, CurrentTime, (long) c.actionCopy);

    bool answered = false, accepted = false, dropped = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    // The pointer holds still over the target: the source says its place
    // once, and after the drop nothing moves.
    while (std::chrono::steady_clock::now() < end)
    {
        // Empties the queue before polling, since events Xlib has already read no longer show on
        // the socket.
        while (XPending (c.display) > 0)
        {
            XEvent event;
            XNextEvent (c.display, &event);
            if (event.type == SelectionRequest)
                c.answer (event.xselectionrequest, list);
            else if (event.type == ClientMessage && event.xclient.message_type == c.status)
            {
                answered = true;
                accepted = (event.xclient.data.l[1] & 1) != 0;
            }
            else if (event.type == ClientMessage && event.xclient.message_type == c.finished)
            {
                // A finish that comes before the drop was sent does not count as success.
                if (dropped)
                    return true;
            }
        }

        if (answered && ! dropped)
        {
            if (! accepted)
            {
                c.send (target, c.leave, source, 0, 0, 0, 0);
                problem = "the window refused the drop";
                return false;
            }
            c.send (target, c.drop, source, 0, CurrentTime, 0, 0);
            dropped = true;
        }

        // Waits for the target's next message (or the end of the time).
        pollfd wait { ConnectionNumber (c.display), POLLIN, 0 };
        ::poll (&wait, 1, 20);
    }
    problem = ! answered ? "the window did not answer the drag" : "the window did not finish the drop";
    // After a drop the target already regards the drag as over, so a leave is sent only when none
    // went out.
    if (! dropped)
        c.send (target, c.leave, source, 0, 0, 0, 0);
    return false;
}
} // namespace lumetra::e2e
