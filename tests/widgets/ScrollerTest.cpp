/*
 * Drives a scroller with made-up mouse events and direct timer calls, and checks where the view
 * ends up. A press records the start, a drag past a threshold moves the view against the pointer
 * and measures speed, and a release either starts a glide or leaves the view at rest. Programmatic
 * scrolling runs on a separate timer along an eased curve. The fixture shows 200 x 200 of a 1000 x
 * 1000 content, so view positions run from 0 to 800.
 */
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

using lumetra::test::makeMouseEvent;
using lumetra::test::ManualClock;

namespace
{
class ScrollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content.setSize (1000, 1000);
        // The false leaves content with the fixture. It is declared before scroller and so
        // outlives it.
        scroller.setViewedComponent (&content, false);
        scroller.setSize (200, 200);
    }

    void press (juce::Point<float> p, juce::int64 t)
    {
        // Kept so that later drag and release events report the same press position, from which
        // the total distance is measured.
        down = p;
        scroller.mouseDown (makeMouseEvent (scroller, p, t, down));
    }
    void drag (juce::Point<float> p, juce::int64 t) { scroller.mouseDrag (makeMouseEvent (scroller, p, t, down)); }
    void release (juce::Point<float> p, juce::int64 t)
    {
        scroller.mouseUp (makeMouseEvent (scroller, p, t, down, juce::ModifierKeys()));
    }

    juce::Component content;
    SxScroller scroller { "scroller" };
    juce::Point<float> down;
};

struct ThresholdCase
{
    const char* name;
    bool horizontal;
    float move; // pointer movement along the main axis
    int expectedView;
};

class ScrollerThreshold : public ScrollerTest,
                          public ::testing::WithParamInterface<ThresholdCase>
{
};

TEST_P (ScrollerThreshold, OnlyMovesPastEightPixels)
{
    const auto& c = GetParam();
    scroller.horizontal = c.horizontal;
    scroller.setViewPosition (100, 100);

    const juce::Point<float> start (100.0f, 100.0f);
    const auto end = c.horizontal ? start.translated (c.move, 0.0f) : start.translated (0.0f, c.move);
    press (start, 1000);
    drag (end, 1010);

    const auto view = scroller.getViewPosition();
    EXPECT_EQ (c.horizontal ? view.x : view.y, c.expectedView);
    EXPECT_EQ (c.horizontal ? view.y : view.x, 100);
    EXPECT_EQ (scroller.isDragging(), c.expectedView != 100);
}

// Eight pixels do not move the view; the ninth moves it by all nine, so 100 becomes 109 or 91. In
// downFar, 100 - 150 would be -50 and is clamped to 0.
const ThresholdCase thresholdCases[] = {
    { "leftEight", true, -8.0f, 100 },  { "leftNine", true, -9.0f, 109 },  { "rightEight", true, 8.0f, 100 },
    { "rightNine", true, 9.0f, 91 },    { "upEight", false, -8.0f, 100 },  { "upNine", false, -9.0f, 109 },
    { "downNine", false, 9.0f, 91 },    { "downFar", false, 150.0f, 0 },
};

INSTANTIATE_TEST_SUITE_P (Drags, ScrollerThreshold, ::testing::ValuesIn (thresholdCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScrollerTest, JumpCoversEverythingMovedSinceThePress)
{
    press ({ 100, 100 }, 1000);
    drag ({ 95, 100 }, 1005);
    EXPECT_EQ (scroller.getViewPositionX(), 0);
    drag ({ 85, 100 }, 1010);
    // The 5 pixels of the first drag were held back, not lost: once past the threshold, the view
    // jumps by the full 15.
    EXPECT_EQ (scroller.getViewPositionX(), 15);
    drag ({ 80, 100 }, 1015);
    EXPECT_EQ (scroller.getViewPositionX(), 20);
}

TEST_F (ScrollerTest, SameTimeStampCountsAsOneMillisecond)
{
    press ({ 100, 100 }, 1000);
    drag ({ 88, 100 }, 1000);
    // No time has passed since the press, so the 12 pixels are divided by 1 ms. The next drag goes
    // 2 pixels back in 4 ms: speed 0.5, with the change of side kept in the direction and not in
    // the sign of the speed.
    EXPECT_FLOAT_EQ (scroller.getSpeed(), 12.0f);
    EXPECT_EQ (scroller.getDirection(), 1);
    drag ({ 90, 100 }, 1004);
    EXPECT_FLOAT_EQ (scroller.getSpeed(), 0.5f);
    EXPECT_EQ (scroller.getDirection(), -1);
}

TEST_F (ScrollerTest, QuickReleaseGlidesAndSlowsDown)
{
    scroller.setViewPosition (0, 0);
    press ({ 100, 100 }, 1000);
    drag ({ 90, 100 }, 1010); // 10 px in 10 ms: 1 px/ms
    EXPECT_EQ (scroller.getViewPositionX(), 10);
    release ({ 90, 100 }, 1010);
    ASSERT_TRUE (scroller.isTimerRunning (SxScroller::glideTimer));

    scroller.timerCallback (SxScroller::glideTimer);
    // The speed is first reduced from 1 to 0.93, and the view then moves by 30 times that, 27.9
    // pixels.
    EXPECT_NEAR (scroller.getSpeed(), 0.93f, 1e-6f);
    EXPECT_EQ (scroller.getViewPositionX(), 37); // 10 + 27.9 truncated

    int ticks = 1;
    float previous = scroller.getSpeed();

    while (scroller.isTimerRunning (SxScroller::glideTimer) && ticks < 1000)
    {
        scroller.timerCallback (SxScroller::glideTimer);
        ++ticks;

        // Below 0.07 the speed falls by a fixed 0.005 per tick instead of by 7 percent, so it
        // reaches zero in a finite number of ticks. The final step to zero may be smaller and is
        // not compared.
        if (previous < 0.07f && scroller.getSpeed() > 0.0f)
        {
            EXPECT_NEAR (previous - scroller.getSpeed(), 0.005f, 1e-6f);
        }

        previous = scroller.getSpeed();
    }

    EXPECT_EQ (scroller.getSpeed(), 0.0f);
    EXPECT_LT (ticks, 1000);
}

TEST_F (ScrollerTest, SlowReleaseDoesNotGlide)
{
    press ({ 100, 100 }, 1000);
    // Long enough to count as a drag, so it is the low speed, 14 / 200 = 0.07 px/ms, that prevents
    // the glide.
    drag ({ 86, 100 }, 1200); // 14 px in 200 ms
    release ({ 86, 100 }, 1200);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));
}

TEST_F (ScrollerTest, PressStopsAGlide)
{
    press ({ 100, 100 }, 1000);
    drag ({ 80, 100 }, 1010);
    release ({ 80, 100 }, 1010);
    ASSERT_TRUE (scroller.isTimerRunning (SxScroller::glideTimer));
    press ({ 50, 50 }, 2000);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));
}

TEST_F (ScrollerTest, DisabledScrollerIgnoresTheMouse)
{
    scroller.dragScrollEnabled = false;
    bool selfBefore = false, childrenBefore = false;
    scroller.getInterceptsMouseClicks (selfBefore, childrenBefore);
    press ({ 100, 100 }, 1000);
    drag ({ 50, 100 }, 1010);
    release ({ 50, 100 }, 1010);
    EXPECT_EQ (scroller.getViewPositionX(), 0);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));
    bool self = false, children = false;
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_EQ (self, selfBefore);
    EXPECT_EQ (children, childrenBefore);
}

TEST_F (ScrollerTest, DragFromAChildStopsClicksUntilTheRelease)
{
    juce::Component row;
    content.addAndMakeVisible (row);
    row.setBounds (0, 0, 1000, 50);

    const juce::Point<float> start (100.0f, 10.0f);
    scroller.mouseDown (makeMouseEvent (row, start, 1000, start));
    // The events come from the row, as when a finger lands on a child. During the drag the
    // scroller and its children take no clicks, so the row is not clicked by accident.
    scroller.mouseDrag (makeMouseEvent (row, { 60.0f, 10.0f }, 1010, start));
    bool self = false, children = false;
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    scroller.mouseUp (makeMouseEvent (row, { 60.0f, 10.0f }, 1010, start, juce::ModifierKeys()));
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    // 40 pixels in 10 ms is fast enough for a glide, which is stopped so that no timer is left
    // running.
    scroller.stopTimer (SxScroller::glideTimer);
}

TEST_F (ScrollerTest, ScrollToGlidesAlongSineOutForFourHundredMilliseconds)
{
    ManualClock clock;
    scroller.setViewPosition (100, 0);
    ASSERT_TRUE (scroller.scrollTo ({ 500, 0 }, false, true));
    ASSERT_TRUE (scroller.isTimerRunning (SxScroller::easedScrollTimer));

    scroller.timerCallback (SxScroller::easedScrollTimer); // takes the start time
    EXPECT_EQ (scroller.getViewPositionX(), 100);

    clock.advance (200);
    scroller.timerCallback (SxScroller::easedScrollTimer);
    EXPECT_EQ (scroller.getViewPositionX(), 382); // 100 + 400 sin(pi/4), truncated
    EXPECT_TRUE (scroller.isTimerRunning (SxScroller::easedScrollTimer));

    // 450 ms is past the end of the 400 ms curve; the view stops exactly at the target and the
    // timer ends.
    clock.advance (250);
    scroller.timerCallback (SxScroller::easedScrollTimer);
    EXPECT_EQ (scroller.getViewPositionX(), 500);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::easedScrollTimer));
}

TEST_F (ScrollerTest, ScrollToWhereTheViewIsDoesNothing)
{
    scroller.setViewPosition (800, 0);
    EXPECT_FALSE (scroller.scrollTo ({ 800, 0 }, false, true));
    EXPECT_FALSE (scroller.scrollTo ({ 5000, 0 }, false, true)); // clamped to 800
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::easedScrollTimer));
    // A target that differs from the current view returns true and starts the timer, which is
    // stopped again here.
    EXPECT_TRUE (scroller.scrollTo ({ 0, 0 }, false, true));
    scroller.stopTimer (SxScroller::easedScrollTimer);
}

TEST_F (ScrollerTest, TellsItsCallbackAboutNewVisibleAreas)
{
    struct Recorder : SxScrollerCallback
    {
        juce::Array<juce::Rectangle<int>> areas;
        void scrollerMoved (SxScroller*, const juce::Rectangle<int>& area) override { areas.add (area); }
    } recorder;

    scroller.scrollerCallback = &recorder;
    scroller.setViewPosition (40, 0);
    ASSERT_FALSE (recorder.areas.isEmpty());
    EXPECT_EQ (recorder.areas.getLast().getX(), 40);
    // scroller outlives the local recorder, so the pointer has to be cleared before the test ends.
    scroller.scrollerCallback = nullptr;
    scroller.setViewPosition (60, 0); // no callback, no crash
}

TEST (SxScrollerLookAndFeel, ThinThumbOnlyBars)
{
    SxScrollerLookAndFeel lf;
    juce::ScrollBar vertical (true), horizontal (false);
    vertical.setSize (10, 200);
    horizontal.setSize (200, 6);

    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 0);
    // Sizes follow the bar's thickness, which is the width of a vertical bar and the height of a
    // horizontal one. The button is 2 more (10 gives 12, 6 gives 8), and the smallest thumb is
    // twice as long (20 and 12).
    EXPECT_EQ (lf.getScrollbarButtonSize (vertical), 12);
    EXPECT_EQ (lf.getScrollbarButtonSize (horizontal), 8);
    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (vertical), 20);
    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (horizontal), 12);
}
} // namespace
