// The window's activity on its own: a preview render's start and end as the
// busy state, the "Rendering..." indicator on the canvas and the window's
// modal overlay, against a stand-in window that records what it is asked.

#include "app/window/WindowActivity.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"

#include <gtest/gtest.h>

namespace
{
// The window's overlay layer: records each overlay call with whether the
// activity was busy at that moment, then does what the toolkit does.
struct RecordingWindow : SxAppHost
{
    juce::Component& getHostComponent() override { return host; }
    juce::PropertiesFile* getSettingsFile() override { return nullptr; }
    bool isBusy() const override { return activity != nullptr && activity->isBusy(); }

    void showOverlay (juce::Component* overlay, bool soundAllowed) override
    {
        calls.add (juce::String ("show") + (isBusy() ? " busy" : " idle") + (soundAllowed ? " sound" : ""));
        shown = overlay;
        SxAppHost::showOverlay (overlay, soundAllowed);
    }

    void hideOverlay (juce::Component* overlay) override
    {
        calls.add (juce::String ("hide") + (isBusy() ? " busy" : " idle") + (overlay == shown ? "" : " other"));
        SxAppHost::hideOverlay (overlay);
    }

    void setOverlayControlsEnabled (bool enabled) override { calls.add (enabled ? "controls on" : "controls off"); }

    juce::Component host;
    juce::StringArray calls;
    juce::Component* shown = nullptr;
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
    bool rendersShowOverlay = true;
    WindowActivity activity { window, [this] { return rendersShowOverlay; } };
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
    EXPECT_EQ (window.shown, indicator);

    activity.renderEnded();
    EXPECT_FALSE (activity.isBusy());
    EXPECT_EQ (activity.getIndicator(), nullptr);
    EXPECT_EQ (canvas.getNumChildComponents(), 0);
    // Busy goes before the overlay does, so that the controls come back.
    EXPECT_EQ (window.calls.joinIntoString (", "), "show busy sound, controls off, hide idle, controls on");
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
        rendersShowOverlay = c.shownByTheWindow;

        activity.renderStarting (c.asked);
        ASSERT_NE (activity.getIndicator(), nullptr) << "made, though not shown";
        EXPECT_EQ (activity.getIndicator()->getParentComponent(), nullptr);
        EXPECT_TRUE (activity.getIndicator()->isCurrentlyModal (false)) << "input is blocked all the same";
        EXPECT_TRUE (activity.isBusy());

        activity.renderEnded();
        EXPECT_EQ (activity.getIndicator(), nullptr);
        EXPECT_EQ (window.calls.joinIntoString (", "), "show busy sound, controls off, hide idle, controls on");
    }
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
