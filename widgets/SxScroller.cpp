/*
 * Turns drag events and two timers into view positions, and paints the scroll bar thumb. While the
 * user drags, each event measures speed in pixels per millisecond and a direction; on release
 * those values feed the glide timer, which wears the speed down to zero. scrollTo instead records
 * a start and a change per axis, and the eased timer plays them back against SxClock. The two
 * movements share the view position, so a press stops both and scrollTo stops a running glide.
 */
#include "widgets/SxScroller.h"

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxAlertSound.h"
#include "widgets/SxClock.h"

#include <cmath>

//==============================================================================
void SxScrollerLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return (bar.isVertical() ? bar.getWidth() : bar.getHeight()) + 2;
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    // A viewport that sets no thickness of its own gets bars that take up no room.
    return 0;
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // Twice the bar's thickness, so a bar 10 pixels wide never has a thumb shorter than 20.
    return juce::jmin (bar.getWidth(), bar.getHeight()) * 2;
}

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                           int height, bool isScrollbarVertical, int thumbStartPosition,
                                           int thumbSize, bool, bool)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    const int smallerSide = juce::jmin (width, height);
    // The thumb is inset by 2 pixels on each side in bars at least 16 thick, and by 1 in thinner
    // ones: a 16 pixel bar gets a thumb 12 thick.
    const float inset = (float) ((smallerSide >= 16 ? 1 : 0) + 1);

    juce::Rectangle<float> thumb;

    if (isScrollbarVertical)
        thumb = juce::Rectangle<float> ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize);
    else
        thumb = juce::Rectangle<float> ((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);

    thumb = thumb.reduced (inset);

    // A thumb no larger than twice the inset has nothing left to draw.
    if (thumb.isEmpty())
        return;

    const float thickness = isScrollbarVertical ? thumb.getWidth() : thumb.getHeight();
    juce::Path thumbPath;
    // A radius of half the thickness makes both ends semicircles.
    thumbPath.addRoundedRectangle (thumb, thickness * 0.5f);

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumbPath);

    {
        juce::Graphics::ScopedSaveState save (g);
        const auto full = juce::Rectangle<int> (x, y, width, height);

        if (isScrollbarVertical)
        {
            // Only the far half of the bar is shaded; the gradient starts 60% across the thumb and
            // fades to nothing at its edge. The saved state drops this clip again before the
            // outline is stroked.
            g.reduceClipRegion (full.withTrimmedLeft (width / 2));
            const float from = thumb.getX() + thumb.getWidth() * 0.6f;
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 16), from, 0.0f,
                                                     juce::Colours::transparentBlack, thumb.getRight(), 0.0f, false));
        }
        else
        {
            g.reduceClipRegion (full.withTrimmedTop (height / 2));
            const float from = thumb.getY() + thumb.getHeight() * 0.6f;
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 16), 0.0f, from,
                                                     juce::Colours::transparentBlack, 0.0f, thumb.getBottom(), false));
        }

        g.fillPath (thumbPath);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
    g.strokePath (thumbPath, juce::PathStrokeType (0.4f));
}

void SxScrollerLookAndFeel::playAlertSound()
{
    sxPlayAlertSound();
}

//==============================================================================
SxScroller::SxScroller (const juce::String& componentName)
{
    setName (componentName);
    setLookAndFeel (&lookAndFeel);
    // The framework's own drag scrolling would fight ours.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
}

SxScroller::~SxScroller()
{
    stopTimer (glideTimer);
    stopTimer (easedScrollTimer);

    // The children of the viewed component are deleted here, so they must be heap objects that
    // nothing else deletes afterwards.
    if (auto* content = getViewedComponent())
        content->deleteAllChildren();

    // The look and feel is a member and is destroyed before the Viewport base and its scroll bars,
    // so it has to be detached first.
    setLookAndFeel (nullptr);
}

bool SxScroller::keyPressed (const juce::KeyPress& key)
{
    return scrollsWithKeys && juce::Viewport::keyPressed (key);
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (scrollerCallback != nullptr)
        scrollerCallback->scrollerMoved (this, newVisibleArea);
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled)
        return;

    stopTimer (glideTimer);
    stopTimer (easedScrollTimer);
    setViewPosition (getViewPosition());

    dragging = false;
    // Positions are taken relative to the scroller, because the component that received the event
    // may be a row that moves with the content.
    lastPosition = e.getEventRelativeTo (this).getPosition();
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled || ! lastPosition.has_value())
        return;

    // Decided afresh by each drag event. mouseUp leaves the flag alone, so isDragging() still
    // tells after release whether the gesture scrolled.
    dragging = false;

    const auto p = e.getEventRelativeTo (this).getPosition();
    const int dx = lastPosition->x - p.x;
    const int dy = lastPosition->y - p.y;
    const int mainDifference = horizontal ? dx : dy;

    // Moving the pointer right or down gives a negative difference, which takes the view back
    // towards 0.
    direction = mainDifference < 0 ? -1 : 1;

    const auto eventTime = e.eventTime.toMilliseconds();
    lastTimeStep = (float) (eventTime - lastEventTime);
    lastEventTime = eventTime;
    lastDistance = (float) mainDifference;

    // Two events can carry the same millisecond; a step of 1 avoids dividing by zero.
    if (lastTimeStep == 0.0f)
        lastTimeStep = 1.0f;

    // Unsigned pixels per millisecond: 12 pixels in 16 ms give 0.75.
    speed = std::abs (lastDistance / lastTimeStep);

    const auto view = getViewPosition();

    if (horizontal)
    {
        // Movement within 8 pixels of the press counts as a click. lastPosition stays put until
        // then, so the first scroll catches up: pressed at 100, the pointer at 95 does nothing,
        // and at 90 the view moves by 10.
        if (std::abs (e.getDistanceFromDragStartX()) > 8)
        {
            setViewPosition (view.x + dx, view.y);
            lastPosition->x = p.x;
            dragging = true;
        }
    }
    else if (std::abs (e.getDistanceFromDragStartY()) > 8)
    {
        setViewPosition (view.x, view.y + dy);
        lastPosition->y = p.y;
        dragging = true;
    }

    // Once a drag that began on a child scrolls, the scroller and its children stop taking part in
    // hit tests; mouseUp turns them on again.
    if (e.eventComponent != this && dragging)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled)
        return;

    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);

    if (dragging)
    {
        lastPosition = e.getEventRelativeTo (this).getPosition();

        if (speed > 0.07f)
            startTimer (glideTimer, 30);
    }
}

void SxScroller::timerCallback (int timerID)
{
    if (timerID == glideTimer)
        glideTick();
    else if (timerID == easedScrollTimer)
        easedScrollTick();
}

void SxScroller::glideTick()
{
    stopTimer (glideTimer);

    // Each tick takes off 7% of the speed, but at least 0.005, so the speed really reaches zero
    // and the glide ends instead of shrinking for ever.
    const float decrement = juce::jmax (speed * 0.07f, 0.005f);
    speed = juce::jmax (0.0f, speed - decrement);

    // Distance for one 30 ms tick: a speed of 1.0 drops to 0.93 and moves the view 27.9 pixels,
    // from 100 to 127 after truncation.
    float step = speed * 30.0f;

    if (direction == -1)
        step = -step;

    const auto view = getViewPosition();

    if (horizontal)
        setViewPosition ((int) ((float) view.x + step), view.y);
    else
        setViewPosition (view.x, (int) ((float) view.y + step));

    if (speed > 0.0f)
        startTimer (glideTimer, 30);
}

bool SxScroller::scrollTo (juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer (glideTimer);

    const auto view = getViewPosition();

    if (! keepX)
    {
        startX = (float) view.x;
        changeX = (float) target.x - startX;
    }

    if (! keepY)
    {
        startY = (float) view.y;
        changeY = (float) target.y - startY;
    }

    int maxX = 0, maxY = 0;

    if (auto* content = getViewedComponent())
    {
        maxX = juce::jmax (0, content->getWidth() - getMaximumVisibleWidth());
        maxY = juce::jmax (0, content->getHeight() - getMaximumVisibleHeight());
    }

    // Both ends are clamped before comparing, so asking for 400 when the view already sits at its
    // limit of 300 counts as no movement.
    const juce::Point<int> from (juce::jlimit (0, maxX, view.x), juce::jlimit (0, maxY, view.y));
    const juce::Point<int> to (juce::jlimit (0, maxX, (int) ((float) view.x + changeX)),
                               juce::jlimit (0, maxY, (int) ((float) view.y + changeY)));

    if (from == to)
        return false;

    easeDuration = 400;
    // Zero means not started: the first tick stores the time, so a delay before it does not eat
    // into the 400 ms.
    easeStartTime = 0;
    easeElapsed = 0;
    startTimer (easedScrollTimer, 30);
    return true;
}

void SxScroller::easedScrollTick()
{
    // The timer repeats by itself; stopping it and starting it again below makes each interval
    // begin after the work is done.
    stopTimer (easedScrollTimer);

    const auto now = SxClock::now();

    if (easeStartTime == 0)
        easeStartTime = now;

    // Capped at the duration, so a late tick at 420 ms is treated as 400 and becomes the last one.
    easeElapsed = (int) juce::jmin ((juce::int64) easeDuration, now - easeStartTime);

    auto view = getViewPosition();
    const float t = (float) easeElapsed, d = (float) easeDuration;

    view.x = changeX != 0.0f ? (int) easeValue (1, t, startX, changeX, d) : (int) startX;
    view.y = changeY != 0.0f ? (int) easeValue (1, t, startY, changeY, d) : (int) startY;

    setViewPosition (view);
    repaint();

    if (easeElapsed < easeDuration)
        startTimer (easedScrollTimer, 30);
}
