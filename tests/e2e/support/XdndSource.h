#pragma once

// Files dragged from another program and dropped on the program's window, as
// a file manager drops them: a client of the test's own on the test's X
// server that speaks the X drag-and-drop protocol (XDND) as a drag source,
// offering the files as "text/uri-list". The pointer is the test's to move
// (Desktop::moveTo); this client sends what a source sends.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <memory>

namespace lumetra::e2e
{
class XdndSource
{
public:
    // A connection of its own to the display (":N").
    explicit XdndSource (const juce::String& displayName);
    ~XdndSource();

    XdndSource (const XdndSource&) = delete;
    XdndSource& operator= (const XdndSource&) = delete;

    bool isReady() const;

    // Drags the files over `target` (a top-level window that says it takes
    // drops, XdndAware) to `at` on the screen and drops them there: enter,
    // position, the target's answer, the drop, the file list handed over
    // whenever the target asks for it, and the target's end of the drop.
    // False, with the reason in `problem`, when the target does not take
    // drops, refuses this one or does not finish it within `limit`.
    bool dropFiles (unsigned long target, juce::Point<int> at, const juce::StringArray& paths,
                    std::chrono::milliseconds limit, juce::String& problem);

private:
    struct Connection;
    std::unique_ptr<Connection> x;
};
} // namespace lumetra::e2e
