#pragma once

// Shared fixture of the extras' tests: the main-component stand-in (with an
// effect control column and a canvas), the hand-driven clock, stand-in
// interface pictures of the right sizes, and synthetic input through the
// host window's peer when there is a display.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"

#include <gtest/gtest.h>

namespace lumetra::test
{
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// The host with an effect control column on the right and a canvas.
struct ExtrasHost : RecordingHost
{
    ExtrasHost()
    {
        effectPanel = new juce::Component ("effectControlComponent");
        effectPanel->setComponentID ("effectControlComponent");
        addAndMakeVisible (effectPanel);
        effectPanel->setBounds (544, 60, 256, 500);

        canvas = new juce::Component ("canvas");
        addAndMakeVisible (canvas);
        canvas->setBounds (0, 60, 540, 500);
    }

    juce::Component* getCanvasComponent() override { return canvas; }

    juce::Component* effectPanel = nullptr;
    juce::Component* canvas = nullptr;
};

// Components made in a test without a display; the host is installed but not
// on the desktop.
class HeadlessExtrasTest : public ::testing::Test
{
protected:
    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Moves the clock on in 10 ms steps, running the toolkit's timers and
    // the given animator.
    void advance (int ms, EaseComponentAnimator* animator = nullptr)
    {
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance (10);
            if (animator != nullptr)
                animator->tick();
            SxClockMultiTimer::fireDueTimers();
        }
    }

    StandInPictures pictures;
    ManualClock clock;
    ExtrasHost host;
};

// The host on the desktop (skipped without a display), with synthetic input.
class WindowExtrasTest : public HeadlessExtrasTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";

        showHostWindow (host, lookAndFeel, 800, 600);
        pump();
        ASSERT_NE (host.getPeer(), nullptr);
    }

    void TearDown() override
    {
        if (! hasDisplay())
            return;

        exitModalComponents();
        host.removeFromDesktop();
        pump();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void mouse (juce::Point<int> p, bool down) { sendMouse (host, p, down); }

    void click (juce::Point<int> p)
    {
        mouse (p, false);
        mouse (p, true);
        mouse (p, false);
    }

    juce::Point<int> centreOf (juce::Component& c) { return host.getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    void clickOn (juce::Component& c)
    {
        pump (30);
        click (centreOf (c));
    }

    bool key (const juce::KeyPress& k) { return host.getPeer()->handleKeyPress (k); }
    bool type (juce::juce_wchar c) { return key (juce::KeyPress ((int) c, 0, c)); }

    CountingLookAndFeel lookAndFeel;
};

// A panel of the given size on the host, for rows that size to their parent.
inline SxComponent* rowParent (juce::Component& host, int width, int height)
{
    auto* panel = new SxComponent ("rowParent");
    host.addAndMakeVisible (panel);
    panel->setBounds (10, 10, width, height);
    return panel;
}
} // namespace lumetra::test
