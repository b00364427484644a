#pragma once

// The activity indicator of the main window: a titled container with its
// spinning (or still) mark, centred on the canvas. It is made the first time
// it is asked for, even when not shown yet, and deleted when hidden.

#include <juce_gui_basics/juce_gui_basics.h>

class SxActivityContainer;

class CanvasActivityIndicator
{
public:
    CanvasActivityIndicator() = default;
    // Hides it (also one that was made but never shown: it has no parent).
    ~CanvasActivityIndicator();

    // Makes the container when there is none. With show, it goes onto the
    // canvas (when there is one), centred, visible and titled, its mark
    // spinning when animate and still otherwise; without, nothing else.
    void show (juce::Component* canvas, const juce::String& title, bool animate, bool show);

    // Takes it off its parent, out of a modal state, and deletes it.
    void hide();

    // The container while there is one.
    SxActivityContainer* get() const noexcept { return container; }

private:
    SxActivityContainer* container = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CanvasActivityIndicator)
};
