/*
 * Checks the easing curves as plain functions and then the animator that moves components along
 * them. Time is a manual clock: a test starts an animation, advances the clock and calls tick
 * itself, so positions at a given millisecond are exact and nothing sleeps. The last argument of
 * the animate calls is the curve's number from the table below, and a task ends on the first tick
 * at or past its duration, or earlier when nothing is left to change.
 */
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"

#include <gtest/gtest.h>

using lumetra::test::ManualClock;

namespace
{
// The type is the number given to easeValue, and the name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores. The middle is 10 + 100 times the
// curve at one half: quadIn has 0.5 * 0.5 = 0.25 and gives 35. The back and elastic curves leave
// the range of 10 to 110 on purpose.
struct CurveCase
{
    int type;
    const char* name;
    float middle; // start 10, change 100, duration 400, at t = 200
};

// Middle values worked out by hand from the curve formulas.
const CurveCase curveCases[] = {
    { 0, "sineIn", 39.28932f },      { 1, "sineOut", 80.71068f },     { 2, "sineInOut", 60.0f },
    { 3, "quadIn", 35.0f },          { 4, "quadOut", 85.0f },         { 5, "quadInOut", 60.0f },
    { 6, "circIn", 23.39746f },      { 7, "circOut", 96.60254f },     { 8, "circInOut", 60.0f },
    { 9, "backIn", 1.23025f },       { 10, "backOut", 118.76975f },   { 11, "backInOut", 60.0f },
    { 12, "elasticIn", 8.4375f },    { 13, "elasticOut", 111.5625f }, { 14, "elasticInOut", 60.0f },
    { 15, "bounceIn", 33.4375f },    { 16, "bounceOut", 86.5625f },   { 17, "bounceInOut", 60.0f },
};

class EasingCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (EasingCurve, StartsAtStartPassesMiddleEndsAtEnd)
{
    const auto& c = GetParam();
    EXPECT_NEAR (easeValue (c.type, 0.0f, 10.0f, 100.0f, 400.0f), 10.0f, 1e-3f);
    EXPECT_NEAR (easeValue (c.type, 200.0f, 10.0f, 100.0f, 400.0f), c.middle, 2e-3f);
    EXPECT_NEAR (easeValue (c.type, 400.0f, 10.0f, 100.0f, 400.0f), 110.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (AllCurves, EasingCurve, ::testing::ValuesIn (curveCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EasingCurve, UnknownTypesGiveZeroNotTheStart)
{
    // Valid types run from 0 to 17. Anything else gives 0 rather than the start value of 10, which
    // the animator test with curve 18 builds on.
    for (int type : { -1, 18, 19, 1000 })
        EXPECT_EQ (easeValue (type, 100.0f, 10.0f, 100.0f, 400.0f), 0.0f) << type;
}

//==============================================================================
class AnimatorTest : public ::testing::Test
{
protected:
    // The animations start from these bounds, so the expected positions below are counted from x
    // 10, y 20 and a size of 100 by 50.
    void SetUp() override
    {
        parent.setBounds (0, 0, 500, 500);
        parent.addAndMakeVisible (child);
        child.setBounds (10, 20, 100, 50);
    }

    // One timer step after advancing the clock.
    void tickAfter (int ms)
    {
        clock.advance (ms);
        animator.tick();
    }

    // Declared before the animator, the clock and the components are built first and outlive it.
    ManualClock clock;
    juce::Component parent, child;
    EaseComponentAnimator animator;
};

TEST_F (AnimatorTest, ShortDurationsFinishOnTheFirstTick)
{
    for (int duration : { 0, 1 })
    {
        // Puts the child back for the second round, which would otherwise start at its
        // destination.
        child.setBounds (10, 20, 100, 50);
        animator.animateComponent (&child, { 200, 100, 40, 30 }, 1.0f, duration, false, 1.0, 1.0, 4);
        // Even a duration of 0 moves nothing at once: the task waits for a tick, and the timer
        // stops when the last task is done.
        EXPECT_TRUE (animator.isAnimating (&child));
        tickAfter (10);
        EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (200, 100, 40, 30)) << duration;
        EXPECT_FALSE (animator.isAnimating (&child));
        EXPECT_FALSE (animator.isTicking());
    }
}

TEST_F (AnimatorTest, MovesAlongTheCurveAndLandsExactly)
{
    // Quadratic in over 100 ms from x 10 to x 110: at 50 ms a quarter of the way.
    animator.animateComponent (&child, { 110, 20, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3);
    tickAfter (50);
    EXPECT_EQ (child.getX(), 35);
    EXPECT_EQ (child.getWidth(), 100);
    tickAfter (50);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (110, 20, 100, 50));
    EXPECT_FALSE (animator.isAnimating (&child));
}

TEST_F (AnimatorTest, UnknownCurveCollapsesTheComponentUntilTheLastTick)
{
    // Curve 18 does not exist, so each coordinate comes out as 0 instead of a point between start
    // and destination. The last tick, at 110 ms, sets the destination without asking the curve.
    animator.animateComponent (&child, { 200, 100, 40, 30 }, 1.0f, 100, false, 1.0, 1.0, 18);
    tickAfter (30);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    tickAfter (80);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (200, 100, 40, 30));
}

TEST_F (AnimatorTest, BackOutOvershootsThenSettlesOnTheDestination)
{
    animator.animateComponent (&child, { 110, 20, 100, 50 }, 1.0f, 400, false, 1.0, 1.0, 10);
    int furthest = 0;

    // These 39 steps end at 390 ms, just short of the 400. Halfway, at 200 ms, the curve table
    // already puts x near 118.8, past the destination of 110; the step of 20 after the loop
    // reaches 410 ms and ends the task.
    for (int i = 0; i < 39; ++i)
    {
        tickAfter (10);
        furthest = juce::jmax (furthest, child.getX());
    }

    EXPECT_GT (furthest, 110);
    tickAfter (20);
    EXPECT_EQ (child.getX(), 110);
    EXPECT_FALSE (animator.isAnimating (&child));
}

TEST_F (AnimatorTest, AlphaFollowsTheCurveAndKeepsTheTaskAlive)
{
    // The bounds are already the destination, so the alpha alone keeps the task going. Halfway the
    // curve is at 0.25, and 1 - 0.25 = 0.75; the tolerance is there because JUCE stores a
    // component's alpha in 8 bits.
    animator.animateComponent (&child, child.getBounds(), 0.0f, 100, false, 1.0, 1.0, 3);
    tickAfter (50);
    EXPECT_NEAR (child.getAlpha(), 0.75f, 0.01f);
    EXPECT_TRUE (animator.isAnimating (&child));
    tickAfter (60);
    EXPECT_EQ (child.getAlpha(), 0.0f);
    EXPECT_FALSE (animator.isAnimating (&child));
}

TEST_F (AnimatorTest, NothingToChangeFinishesOnTheFirstTick)
{
    // Neither bounds nor alpha differ from the destination, so the task ends after 10 ms and does
    // not run out its 1000.
    animator.animateComponent (&child, child.getBounds(), 1.0f, 1000, false, 1.0, 1.0, 3);
    tickAfter (10);
    EXPECT_FALSE (animator.isAnimating (&child));
}

TEST_F (AnimatorTest, AnimatingDropsTheBoundsExpression)
{
    sxSetBounds (child, "0, 0, left + parent.width, top + 20");
    EXPECT_EQ (child.getWidth(), 500);
    animator.animateComponent (&child, { 0, 0, 100, 20 }, 1.0f, 0, false, 1.0, 1.0, 0);
    tickAfter (10);
    // Had the expression survived the animation, this resize would stretch the child to 300.
    parent.setSize (300, 300);
    EXPECT_EQ (child.getWidth(), 100);

    // Only the old expression was dropped; a new one takes hold again at once.
    sxSetBounds (child, "0, 0, left + parent.width, top + 20");
    EXPECT_EQ (child.getWidth(), 300);
}

TEST_F (AnimatorTest, RestartingKeepsOneTaskPerComponent)
{
    int changes = 0;

    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& c) : n (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (changes);

    animator.addChangeListener (&counter);
    animator.animateComponent (&child, { 100, 20, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3);
    animator.animateComponent (&child, { 300, 20, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3);
    // Change messages are delivered later and merged, so the two starts arrive as one call.
    // Dispatching by hand delivers them without a message loop.
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (animator.getComponentDestination (&child), juce::Rectangle<int> (300, 20, 100, 50));

    // Cancelling with true jumps to the destination of the second start. With no task left, the
    // destination reported is simply where the component is.
    animator.cancelAnimation (&child, true);
    animator.dispatchPendingMessages();
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (child.getX(), 300);
    EXPECT_EQ (animator.getComponentDestination (&child), child.getBounds());
    // The animator belongs to the fixture and outlives the local counter, so the counter must be
    // taken off its list.
    animator.removeChangeListener (&counter);
}

TEST_F (AnimatorTest, CancelAllWithoutMovingLeavesComponentsWhereTheyAre)
{
    animator.animateComponent (&child, { 300, 20, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3);
    tickAfter (50);
    const auto midway = child.getBounds();
    animator.cancelAllAnimations (false);
    EXPECT_EQ (child.getBounds(), midway);
    EXPECT_FALSE (animator.isAnimatingAnything());
}

TEST_F (AnimatorTest, DeletedComponentEndsItsTaskOnTheNextTick)
{
    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    animator.animateComponent (doomed, { 300, 20, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3);
    // The task still refers to the component here; the next tick has to notice that it is gone and
    // drop the task without touching it.
    delete doomed;
    tickAfter (10);
    EXPECT_FALSE (animator.isAnimatingAnything());
}

TEST_F (AnimatorTest, FadesThatChangeNothingOnlySetVisibility)
{
    // Not showing (no window): fadeOut only hides.
    animator.fadeOut (&child, 300);
    EXPECT_FALSE (child.isVisible());
    EXPECT_FALSE (animator.isAnimating (&child));

    child.setVisible (true);
    child.setAlpha (1.0f);
    // Already visible and fully opaque, so there is nothing to fade and no task starts.
    animator.fadeIn (&child, 300);
    EXPECT_FALSE (animator.isAnimating (&child));

    child.setAlpha (0.5f);
    // A partly transparent component starts again from 0, not from its 0.5, and reaches 1 once the
    // 300 ms are over.
    animator.fadeIn (&child, 300);
    EXPECT_EQ (child.getAlpha(), 0.0f);
    EXPECT_TRUE (animator.isAnimating (&child));
    tickAfter (310);
    EXPECT_EQ (child.getAlpha(), 1.0f);

    animator.fadeOut (nullptr, 10);
    animator.fadeIn (nullptr, 10);
    animator.animateComponent (nullptr, {}, 1.0f, 10, false, 1.0, 1.0, 0);
    EXPECT_FALSE (animator.isAnimatingAnything());
}

TEST_F (AnimatorTest, LinkedTaskKeepsTheBottomOnTheLinkedTop)
{
    juce::Component below;
    parent.addAndMakeVisible (below);
    below.setBounds (0, 300, 100, 10);

    // It is a separate animator, so the test advances the clock and ticks it directly: tickAfter
    // would drive the fixture's own. The linked component is declared first and outlives it.
    EaseComponentAnimatorLinkedBottomToTopComponent linkedAnimator;
    linkedAnimator.animateLinked (&child, { 10, 100, 100, 50 }, 1.0f, 100, false, 1.0, 1.0, 3, &below);
    clock.advance (50);
    linkedAnimator.tick();
    EXPECT_EQ (child.getBottom(), 300);

    // Moving the linked component during the run changes the end result: top stays at the
    // requested 100, but the bottom follows to 250, so the height is 150 instead of the requested
    // 50.
    below.setTopLeftPosition (0, 250);
    clock.advance (60);
    linkedAnimator.tick();
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (10, 100, 100, 150));
    EXPECT_EQ (linkedAnimator.getLastLinkedComponent(), &below);
}
} // namespace
