// The main window's saved state comes back with the size it was saved with,
// whenever the window's peer learns its native frame. Under an X window
// manager the peer learns it while the restore places the window; here a
// stand-in peer does the same, with a frame of 20, 1, 5 and 1 pixels (top,
// left, bottom, right) around the content.

#include "app/GenericApplication.h"

#include <gtest/gtest.h>

namespace
{
class StandInPeer final : public juce::ComponentPeer
{
public:
    StandInPeer (juce::Component& c, int flags, bool frameKnownAtOnce) : juce::ComponentPeer (c, flags)
    {
        if (frameKnownAtOnce)
            frame = OptionalBorderSize { juce::BorderSize<int> (20, 1, 5, 1) };
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool isNowFullScreen) override
    {
        bounds = newBounds;
        fullScreen = isNowFullScreen;
        // Placed: the window manager has framed the window.
        if (framedWhenPlaced)
            frame = OptionalBorderSize { juce::BorderSize<int> (20, 1, 5, 1) };
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool shouldBe) override { fullScreen = shouldBe; }
    bool isFullScreen() const override { return fullScreen; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return frame; }
    juce::BorderSize<int> getFrameSize() const override { return frame ? *frame : juce::BorderSize<int>(); }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    // Set once the window is built, as the window manager frames a window
    // only when it places it on the screen.
    bool framedWhenPlaced = false;

private:
    juce::Rectangle<int> bounds;
    bool fullScreen = false;
    OptionalBorderSize frame;
};

struct WindowWithStandInPeer final : juce::DocumentWindow
{
    explicit WindowWithStandInPeer (bool frameKnownAtOnce)
        : juce::DocumentWindow ("window", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false),
          frameAtOnce (frameKnownAtOnce)
    {
        setResizable (true, false);
        setResizeLimits (1024, 660, 15000, 15000);
        setUsingNativeTitleBar (true);
        setSize (1024, 665);
        addToDesktop();
        // Shown, so that the state it saves is its own.
        setVisible (true);
        if (auto* peer = dynamic_cast<StandInPeer*> (getPeer()))
            peer->framedWhenPlaced = true;
    }
    ~WindowWithStandInPeer() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int flags, void*) override { return new StandInPeer (*this, flags, frameAtOnce); }

    const bool frameAtOnce;
};

TEST (MainWindowState, ARestoredWindowHasTheSizeItWasSavedWith)
{
    struct Case
    {
        const char* label;
        bool frameKnownAtOnce;
        const char* state;
        int width, height;
    };
    const Case cases[] = {
        { "frame learnt while placed", false, "0 20 1400 800 frame 20 1 5 1", 1400, 800 },
        { "frame known before", true, "0 20 1400 800 frame 20 1 5 1", 1400, 800 },
        { "saved without a frame", false, "10 30 1598 945", 1598, 945 },
        // The framework's size limits hold the native frame too.
        { "smaller than the limits", false, "0 20 900 500 frame 20 1 5 1", 1022, 635 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        WindowWithStandInPeer window (c.frameKnownAtOnce);
        ASSERT_NE (dynamic_cast<StandInPeer*> (window.getPeer()), nullptr);
        EXPECT_TRUE (QuorMainWindow::restoreWindowState (window, c.state));
        EXPECT_EQ (window.getWidth(), c.width);
        EXPECT_EQ (window.getHeight(), c.height);

        // Saved and restored again, it keeps that size.
        WindowWithStandInPeer next (c.frameKnownAtOnce);
        const auto saved = window.getWindowStateAsString();
        EXPECT_TRUE (QuorMainWindow::restoreWindowState (next, saved)) << saved;
        EXPECT_EQ (next.getWidth(), c.width) << saved;
        EXPECT_EQ (next.getHeight(), c.height) << saved;
    }

    // A state that is no state changes nothing.
    WindowWithStandInPeer window (false);
    const auto before = window.getBounds();
    EXPECT_FALSE (QuorMainWindow::restoreWindowState (window, "12 13"));
    EXPECT_EQ (window.getBounds(), before);
}
} // namespace
