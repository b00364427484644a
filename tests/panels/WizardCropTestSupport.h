#pragma once

// Shared pieces of the start-screen and crop-panel tests: the widget test
// window (a main-component stand-in with a settings file, hand-driven clock
// and stand-in pictures) made large enough for the start screen, a canvas
// stand-in, and synthetic pictures.

#include "core/images/SxImageRgbaBytes.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"

namespace lumetra::test
{
class PanelWindowTest : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        // Real window input needs an X server (xvfb-run).
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        WidgetWindowTest::SetUp();
        host.setSize (1200, 800);
        canvas.setName ("GenericAppDocument");
        host.addAndMakeVisible (canvas);
        canvas.setBounds (host.getLocalBounds());
        pump();
    }

    void TearDown() override
    {
        host.removeChildComponent (&canvas);
        WidgetWindowTest::TearDown();
    }

    // Moves the clock and runs what became due (timers, animations).
    void advance (EaseComponentAnimator* animator, int ms)
    {
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance (10);
            SxClockMultiTimer::fireDueTimers();
            if (animator != nullptr)
                animator->tick();
        }
    }

    juce::Component canvas;
};

// A picture whose pixel (x, y) is opaque with red = x, green = y (mod 256)
// and blue 128.
inline SxRef<SxImageRgbaBytes> makeCoordinatePicture (int w, int h)
{
    auto picture = sxMakeRef<SxImageRgbaBytes> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->getRow (y)[x] = SxPixel (255, (uint8_t) (x & 0xff), (uint8_t) (y & 0xff), 128);
    return picture;
}
} // namespace lumetra::test
