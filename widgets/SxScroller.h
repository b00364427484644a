#pragma once

// The toolkit's scrolling view: the user drags the content (touch style),
// a quick drag keeps gliding and slows down, and scrollTo glides to a
// position along an eased curve. Owners register the scroller as mouse
// listener of the viewed component and all its nested children, so rows
// scroll by dragging while still receiving their own events.

#include "widgets/SxCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A thin thumb-only scroll bar; no arrows, no track.
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isHighlighted, bool isDown) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    void playAlertSound() override;
};

class SxScroller : public juce::Viewport,
                   public juce::MultiTimer
{
public:
    enum TimerIds
    {
        glideTimer = 100,
        easedScrollTimer = 1000
    };

    explicit SxScroller (const juce::String& componentName);
    ~SxScroller() override;

    // Not owned; told whenever the visible area changes.
    SxScrollerCallback* scrollerCallback = nullptr;

    // Dragging and gliding move the view along x (true) or y (false).
    bool horizontal = true;

    // False: the scroller ignores the mouse entirely.
    bool dragScrollEnabled = true;

    // False: the arrow and page keys pass through the scroller to its
    // parents, as though it were not there (a list whose rows take the
    // keyboard focus, while the keys are the canvas's).
    bool scrollsWithKeys = true;

    // Starts an eased scroll to target (axes kept are left alone); false when
    // nothing would move.
    bool scrollTo (juce::Point<int> target, bool keepX, bool keepY);

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback (int timerID) override;

    bool isDragging() const { return dragging; }
    float getSpeed() const { return speed; }
    int getDirection() const { return direction; }

private:
    void glideTick();
    void easedScrollTick();

    SxScrollerLookAndFeel lookAndFeel;

    bool dragging = false;
    std::optional<juce::Point<int>> lastPosition;
    juce::int64 lastEventTime = 0;
    float lastDistance = 0.0f;
    float lastTimeStep = 0.0f;
    float speed = 0.0f;
    int direction = 1;

    float startX = 0.0f, changeX = 0.0f, startY = 0.0f, changeY = 0.0f;
    juce::int64 easeStartTime = 0;
    int easeElapsed = 0;
    int easeDuration = 400;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScroller)
};
