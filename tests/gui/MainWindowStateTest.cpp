// The main window's saved state comes back with the size it was saved with,
// whenever the window's peer learns its native frame. Under an X window
// manager the peer learns it while the restore places the window; here a
// stand-in peer does the same, with a frame of 20, 1, 5 and 1 pixels (top,
// left, bottom, right) around the content. Then the program's own window,
// started and closed several times in a row under a stand-in window manager
// with the same frame: a window nobody moved opens where and as it closed,
// one the user moved where it was put, one closed maximised maximised; and
// under a manager that tells no frame, the window is kept all the same.

#include "ProgramWindowStarts.h"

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
        bool maximised;
    };
    const Case cases[] = {
        { "frame learnt while placed", false, "0 20 1400 800 frame 20 1 5 1", 1400, 800, false },
        { "frame known before", true, "0 20 1400 800 frame 20 1 5 1", 1400, 800, false },
        { "saved without a frame", false, "10 30 1598 945", 1598, 945, false },
        // The framework's size limits hold the native frame too.
        { "smaller than the limits", false, "0 20 900 500 frame 20 1 5 1", 1022, 635, false },
        // Closed maximised: the size it had before, and maximised once shown.
        { "closed maximised", false, "fs 300 200 1100 700 frame 20 1 5 1", 1100, 700, true },
        { "closed maximised, frame known before", true, "fs 300 200 1100 700 frame 20 1 5 1", 1100, 700, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        WindowWithStandInPeer window (c.frameKnownAtOnce);
        ASSERT_NE (dynamic_cast<StandInPeer*> (window.getPeer()), nullptr);
        const auto restored = QuorMainWindow::restoreWindowState (window, c.state);
        ASSERT_TRUE (restored.has_value());
        EXPECT_EQ (window.getWidth(), c.width);
        EXPECT_EQ (window.getHeight(), c.height);
        EXPECT_EQ (restored->maximised, c.maximised);
        EXPECT_FALSE (window.isFullScreen()) << "the window manager maximises the window, not the framework";

        // Saved and restored again, it keeps that size.
        WindowWithStandInPeer next (c.frameKnownAtOnce);
        const auto saved = window.getWindowStateAsString();
        EXPECT_TRUE (QuorMainWindow::restoreWindowState (next, saved).has_value()) << saved;
        EXPECT_EQ (next.getWidth(), c.width) << saved;
        EXPECT_EQ (next.getHeight(), c.height) << saved;
    }

    // A state that is no state changes nothing.
    WindowWithStandInPeer window (false);
    const auto before = window.getBounds();
    EXPECT_FALSE (QuorMainWindow::restoreWindowState (window, "12 13").has_value());
    EXPECT_FALSE (QuorMainWindow::restoreWindowState (window, "fs 12 13").has_value());
    EXPECT_EQ (window.getBounds(), before);
}

// A stored place that leaves too little of the window on the screen (kept
// from a larger screen, or from a display no longer there) comes back with
// the whole window, frame and all, on the screen, moved no further than it
// must; a window larger than the screen as large as the screen, its title bar
// in the top left corner. One on the screen stays where it was.
TEST (MainWindowState, AStoredPlaceMostlyOffTheScreenComesBackWhollyOnIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    const juce::BorderSize<int> frame (20, 1, 5, 1);
    const auto at = [] (juce::Rectangle<int> r)
    {
        return r.toString() + " frame 20 1 5 1";
    };
    struct Case
    {
        const char* label;
        juce::Rectangle<int> stored;
        // Where the whole window (content and frame) comes back.
        juce::Rectangle<int> framed;
    };
    const auto size = juce::Point<int> (1100, 750);
    const auto framedSize = frame.addedTo (juce::Rectangle<int> (size.x, size.y)).withZeroOrigin();
    const Case cases[] = {
        { "on the screen", { 300, 200, size.x, size.y }, frame.addedTo (juce::Rectangle<int> (300, 200, size.x, size.y)) },
        { "mostly off to the bottom right", { area.getRight() - 350, area.getBottom() - 323, size.x, size.y },
          framedSize.withPosition (area.getBottomRight() - framedSize.getBottomRight()) },
        { "mostly off to the top left", { area.getX() - 800, area.getY() - 600, size.x, size.y },
          framedSize.withPosition (area.getPosition()) },
        { "far off, beyond any display", { area.getRight() + 4000, area.getY() + 100, size.x, size.y },
          framedSize.withPosition (area.getRight() - framedSize.getWidth(), area.getY() + 80) },
        { "larger than the screen", { area.getX() + 200, area.getY() + 200, area.getWidth() + 500, area.getHeight() + 400 },
          area },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        WindowWithStandInPeer window (true);
        const auto restored = QuorMainWindow::restoreWindowState (window, at (c.stored));
        ASSERT_TRUE (restored.has_value());
        EXPECT_EQ (frame.addedTo (restored->place), c.framed);
        EXPECT_EQ (window.getWidth(), c.framed.getWidth() - frame.getLeftAndRight());
        EXPECT_EQ (window.getHeight(), c.framed.getHeight() - frame.getTopAndBottom());
    }
}

TEST (MainWindowState, AnUntouchedWindowOpensWhereAndAsItClosedAtEveryStart)
{
    using Manager = lumetra::test::StandInWindowManager;
    struct Case
    {
        const char* label;
        // The state a start before these left; none for a fresh profile.
        const char* storedBefore;
        Manager::Behaviour windowManager;
    };
    using Placing = Manager::Behaviour::Placing;
    // A busy manager: it frames and places a new window a moment after it
    // asked to be shown, and moves a shown window half a second after it
    // asked, while the window takes in what it told before.
    Manager::Behaviour busyCentring { true, true, Placing::centred };
    busyCentring.placesAfterMs = 150;
    busyCentring.movesAfterMs = 500;
    const Case cases[] = {
        { "a fresh profile, the frame told before the window is placed", nullptr, { true, false, Placing::asked } },
        { "a fresh profile, the frame told once the window is placed", nullptr, { false, true, Placing::asked } },
        // Closed at its smallest height with the frame counted in, under a
        // manager that reads where to put a window from its size hints.
        { "stored at its smallest height", "445 245 1024 635 frame 20 1 5 1", { true, false, Placing::byTheHints } },
        // Asked back from the middle of the screen once framed.
        { "stored, under a manager that centres new windows", "445 245 1100 700 frame 20 1 5 1", { true, true, Placing::centred } },
        { "stored, under a busy manager that centres new windows", "445 245 1100 700 frame 20 1 5 1", busyCentring },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Manager windowManager (c.windowManager);
        ASSERT_TRUE (windowManager.isManaging());
        lumetra::test::ProgramWindowStarts starts;
        if (c.storedBefore != nullptr)
            starts.store ("windowSavedState", c.storedBefore);

        // The content's bounds on the screen ("x y width height") and the
        // stored state, after each start.
        juce::String firstBounds, firstState;
        for (int run = 1; run <= 3; ++run)
        {
            SCOPED_TRACE ("start " + juce::String (run));
            auto& window = starts.start (windowManager);
            ASSERT_NE (window.getPeer(), nullptr);
            const auto onScreen = windowManager.screenBoundsOf (*window.getPeer()).toString();
            const auto state = starts.stored ("windowSavedState");
            EXPECT_EQ (window.getScreenBounds().toString(), onScreen) << "the window does not know where it stands";
            // Shown where it stands, unless the manager put it elsewhere.
            const auto places = windowManager.placesOf (*window.getPeer());
            EXPECT_EQ (places.size(), c.windowManager.placing == Placing::centred ? 2 : 1) << places.joinIntoString (", ");
            if (run == 1)
            {
                firstBounds = onScreen;
                firstState = state;
            }
            EXPECT_EQ (onScreen, firstBounds);
            EXPECT_EQ (state, firstState);
            starts.close();
        }

        if (c.storedBefore != nullptr)
        {
            // Where the stored state says, with the size it says.
            EXPECT_EQ (firstBounds, juce::String (c.storedBefore).upToFirstOccurrenceOf (" frame", false, false));
            EXPECT_EQ (firstState, c.storedBefore);
        }
        else
        {
            // Within the window's own limits (which hold the frame) from the
            // first start on.
            const auto size = juce::StringArray::fromTokens (firstBounds, false);
            EXPECT_GE (size[2].getIntValue() + 2, 1024);
            EXPECT_GE (size[3].getIntValue() + 25, 660);
        }
    }
}

TEST (MainWindowState, AWindowTheUserMovedOpensWhereItWasPut)
{
    lumetra::test::StandInWindowManager windowManager ({});
    ASSERT_TRUE (windowManager.isManaging());
    lumetra::test::ProgramWindowStarts starts;

    auto& window = starts.start (windowManager);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto size = juce::String (window.getWidth()) + " " + juce::String (window.getHeight());
    windowManager.drag (*window.getPeer(), { 300, 200 });
    starts.settle (windowManager);
    EXPECT_EQ (starts.stored ("windowSavedState"), "300 200 " + size + " frame 20 1 5 1");

    auto& again = starts.start (windowManager);
    EXPECT_EQ (windowManager.screenBoundsOf (*again.getPeer()).toString(), "300 200 " + size);

    // Moved and closed at once, before the window took the place as its own:
    // it opens there all the same.
    windowManager.drag (*again.getPeer(), { 340, 230 });
    for (int i = 0; i < 100 && again.getScreenBounds().getPosition() != juce::Point<int> (340, 230); ++i)
    {
        starts.pump (10);
        windowManager.tellPlace (*again.getPeer());
    }
    ASSERT_EQ (again.getScreenBounds().getPosition(), juce::Point<int> (340, 230));
    starts.close();
    EXPECT_EQ (starts.stored ("windowSavedState"), "340 230 " + size + " frame 20 1 5 1");
}

// A window manager that frames windows but tells no frame (twm): the window
// is still kept where and as large as the user leaves it, with no frame
// counted, and its size limits reach the window manager.
TEST (MainWindowState, UnderAManagerThatTellsNoFrameTheStateIsKeptAndTheLimitsHold)
{
    lumetra::test::StandInWindowManager::Behaviour noFrameTold;
    noFrameTold.tellsFrame = false;
    lumetra::test::StandInWindowManager windowManager (noFrameTold);
    ASSERT_TRUE (windowManager.isManaging());
    lumetra::test::ProgramWindowStarts starts;

    auto& window = starts.start (windowManager);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto shown = windowManager.screenBoundsOf (*peer);
    EXPECT_EQ (starts.stored ("windowSavedState"), shown.toString()) << "kept once shown";

    windowManager.drag (*peer, { 300, 200 });
    starts.settle (windowManager);
    EXPECT_EQ (starts.stored ("windowSavedState"), "300 200 " + juce::String (shown.getWidth()) + " " + juce::String (shown.getHeight()));

    windowManager.resize (*peer, { 1200, 700 });
    starts.settle (windowManager);
    EXPECT_EQ (starts.stored ("windowSavedState"), "300 200 1200 700");

    // Smaller than the window's limits: the window manager holds it to them.
    windowManager.resize (*peer, { 700, 400 });
    starts.settle (windowManager);
    EXPECT_EQ (windowManager.screenBoundsOf (*peer).toString(), "300 200 1024 660");
    EXPECT_EQ (starts.stored ("windowSavedState"), "300 200 1024 660");

    starts.close();
    EXPECT_EQ (starts.stored ("windowSavedState"), "300 200 1024 660");
    auto& again = starts.start (windowManager);
    ASSERT_NE (again.getPeer(), nullptr);
    // As large as it closed (where the frame goes is the manager's).
    EXPECT_EQ (windowManager.screenBoundsOf (*again.getPeer()).getWidth(), 1024);
    EXPECT_EQ (windowManager.screenBoundsOf (*again.getPeer()).getHeight(), 660);
}

// Maximised as a pager or a title bar's double-click asks the window
// manager, closed so, and started again: maximised, and no longer maximised,
// the size and place it had before.
TEST (MainWindowState, AWindowClosedMaximisedOpensMaximisedAndComesBackToItsPlace)
{
    lumetra::test::StandInWindowManager windowManager ({});
    ASSERT_TRUE (windowManager.isManaging());
    lumetra::test::ProgramWindowStarts starts;
    const juce::String normal = "300 200 1100 700";
    starts.store ("windowSavedState", normal + " frame 20 1 5 1");
    // The screen (1600 x 1000) less the frame.
    const juce::String filled = "1 20 1598 975";

    const auto maximise = [&] (QuorMainWindow& window, bool maximised)
    {
        windowManager.requestMaximised (*window.getPeer(), maximised);
        for (int i = 0; i < 100 && windowManager.isMaximised (*window.getPeer()) != maximised; ++i)
            starts.pump (20);
        starts.settle (windowManager);
    };

    auto& window = starts.start (windowManager);
    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_EQ (windowManager.screenBoundsOf (*window.getPeer()).toString(), normal);
    maximise (window, true);
    ASSERT_EQ (windowManager.screenBoundsOf (*window.getPeer()).toString(), filled);
    EXPECT_EQ (starts.stored ("windowSavedState"), "fs " + normal + " frame 20 1 5 1");
    starts.close();

    auto& again = starts.start (windowManager);
    ASSERT_NE (again.getPeer(), nullptr);
    EXPECT_TRUE (windowManager.isMaximised (*again.getPeer()));
    EXPECT_EQ (windowManager.screenBoundsOf (*again.getPeer()).toString(), filled);
    EXPECT_EQ (again.getScreenBounds().toString(), filled);
    EXPECT_EQ (starts.stored ("windowSavedState"), "fs " + normal + " frame 20 1 5 1");

    maximise (again, false);
    EXPECT_FALSE (windowManager.isMaximised (*again.getPeer()));
    EXPECT_EQ (windowManager.screenBoundsOf (*again.getPeer()).toString(), normal);
    EXPECT_EQ (starts.stored ("windowSavedState"), normal + " frame 20 1 5 1");
}
} // namespace
