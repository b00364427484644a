// The window's activity on its own: a preview render's start and end as the
// busy state, the "Rendering..." indicator on the canvas and the window's
// modal overlay, against a stand-in window that records what it is asked.

#include "app/window/WindowActivity.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"

#include <gtest/gtest.h>

namespace
{
// The window's side of a render's overlay: its sound flag and its controls,
// each switch recorded with whether the activity was busy at that moment.
struct RecordingWindow
{
    void setControlsEnabled (bool enabled)
    {
        calls.add (juce::String (enabled ? "controls on" : "controls off")
                   + (activity != nullptr && activity->isBusy() ? " busy" : " idle"));
    }

    bool beepOnOutsideClick = false;
    juce::StringArray calls;
    const WindowActivity* activity = nullptr;
};

struct WindowActivityTest : ::testing::Test
{
    void SetUp() override
    {
        canvas.setSize (400, 300);
        window.activity = &activity;
        activity.setCanvas (&canvas);
    }

    // The canvas outlives the activity, whose indicator may sit on it.
    juce::Component canvas;
    RecordingWindow window;
    WindowActivity activity { window.beepOnOutsideClick, [this] (bool on) { window.setControlsEnabled (on); } };
};
} // namespace

TEST_F (WindowActivityTest, ARenderBlocksInputWithItsOverlayAndGivesItBackWhenItEnds)
{
    activity.renderStarting (true);
    EXPECT_TRUE (activity.isBusy());
    auto* indicator = activity.getIndicator();
    ASSERT_NE (indicator, nullptr);
    EXPECT_EQ (indicator->getParentComponent(), &canvas);
    EXPECT_TRUE (indicator->isVisible());
    EXPECT_EQ (indicator->getTitleLabel().getText(), "Rendering...");
    EXPECT_TRUE (indicator->isCurrentlyModal (false));
    EXPECT_TRUE (window.beepOnOutsideClick) << "a click outside the overlay sounds";

    activity.renderEnded();
    EXPECT_FALSE (activity.isBusy());
    EXPECT_EQ (activity.getIndicator(), nullptr);
    EXPECT_EQ (canvas.getNumChildComponents(), 0);
    EXPECT_TRUE (window.beepOnOutsideClick);
    // Busy goes before the overlay does, so that the controls come back.
    EXPECT_EQ (window.calls.joinIntoString (", "), "controls off busy, controls on idle");
}

TEST_F (WindowActivityTest, AQuietRenderStillBlocksInputWithAnOverlayNobodySees)
{
    struct Case
    {
        const char* label;
        bool asked, shownByTheWindow;
    };
    const Case cases[] = {
        { "the render asks for no overlay", false, true },
        { "the window shows no render overlays", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        window.calls.clear();
        activity.setShowsRenderOverlay (c.shownByTheWindow);

        activity.renderStarting (c.asked);
        ASSERT_NE (activity.getIndicator(), nullptr) << "made, though not shown";
        EXPECT_EQ (activity.getIndicator()->getParentComponent(), nullptr);
        EXPECT_TRUE (activity.getIndicator()->isCurrentlyModal (false)) << "input is blocked all the same";
        EXPECT_TRUE (activity.isBusy());

        activity.renderEnded();
        EXPECT_EQ (activity.getIndicator(), nullptr);
        EXPECT_EQ (window.calls.joinIntoString (", "), "controls off busy, controls on idle");
    }
}

// A dialog still modal when the render ends keeps the controls off, and a
// click outside it stays silent.
TEST_F (WindowActivityTest, TheControlsStayOffWhileAnotherOverlayIsStillModal)
{
    activity.renderStarting (true);
    juce::Component dialog;
    SxAppHost::enterOverlay (&dialog, true, window.beepOnOutsideClick);

    activity.renderEnded();
    EXPECT_FALSE (activity.isBusy());
    EXPECT_FALSE (window.beepOnOutsideClick);
    EXPECT_EQ (window.calls.joinIntoString (", "), "controls off busy");

    EXPECT_TRUE (SxAppHost::leaveOverlay (&dialog, window.beepOnOutsideClick));
    EXPECT_TRUE (window.beepOnOutsideClick);
}

// A notice in a window of its own, up before a render starts behind it (a
// project opened and what did not open is told), keeps its input: the
// overlay blocks the window it covers. Before, the render took the notice's
// OK click, and the notice stayed up.
TEST_F (WindowActivityTest, ANoticeUpBeforeARenderKeepsItsClicks)
{
    juce::Component notice, inTheWindow;
    juce::TextButton ok ("OK");
    notice.addAndMakeVisible (ok);
    canvas.addAndMakeVisible (inTheWindow);
    notice.enterModalState (false);

    for (const bool shown : { true, false })
    {
        SCOPED_TRACE (shown ? "the overlay shown" : "the overlay nobody sees");
        activity.renderStarting (shown);
        ASSERT_TRUE (activity.getIndicator()->isCurrentlyModal (true)) << "the overlay came over the notice";
        EXPECT_FALSE (ok.isCurrentlyBlockedByAnotherModalComponent()) << "the notice's button takes its click";
        EXPECT_TRUE (inTheWindow.isCurrentlyBlockedByAnotherModalComponent()) << "the window stays blocked";
        EXPECT_TRUE (canvas.isCurrentlyBlockedByAnotherModalComponent());
        activity.renderEnded();
    }
    notice.exitModalState (0);
}

TEST_F (WindowActivityTest, OtherWorkShowsTheIndicatorWithoutTheOverlayOrTheBusyState)
{
    activity.showIndicator ("Loading Preset", true, true);
    ASSERT_NE (activity.getIndicator(), nullptr);
    EXPECT_EQ (activity.getIndicator()->getTitleLabel().getText(), "Loading Preset");
    EXPECT_FALSE (activity.isBusy());
    EXPECT_TRUE (window.calls.isEmpty());

    activity.hideIndicator();
    EXPECT_EQ (activity.getIndicator(), nullptr);
    EXPECT_EQ (canvas.getNumChildComponents(), 0);
}
