#pragma once

// The global tool that moves the view: a one-finger drag pans the picture, a
// two-finger pinch zooms and pans together, and a double click toggles
// between the fitted view and a two-fold closer look at the clicked point.

#include "widgets/SxTool.h"

class SxPanTool : public SxTool
{
public:
    SxPanTool (const juce::String& name, const juce::Image& normal = {}, const juce::Image& over = {},
               const juce::Image& down = {});

    // A drag turns into a pan once it is this far from its press, view pixels.
    static constexpr int panThreshold = 8;

    void setDragPanEnabled (bool enabled) { dragPanEnabled = enabled; }

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    bool isDragging() const { return dragging; }
    bool isGestureActive() const { return gestureActive; }

private:
    float fit85() const;

    bool dragPanEnabled = true;
    int anchorX = 0, anchorY = 0;
    // A gesture is in progress: the anchor holds a position (any position,
    // the view's column 0 and row 0 included).
    bool gestureActive = false;
    bool dragging = false;
    float pinchDistance = 0.0f;
};
