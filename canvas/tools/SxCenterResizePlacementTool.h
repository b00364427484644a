#pragma once

// The placement tool for the picture inside a torn sheet: one item at a
// time; a corner drag turns it about its centre and resizes it about the
// centre, a drag inside moves it (its centre stays inside the picture), and
// arrow keys nudge it. With several items selected it behaves as the base.

#include "canvas/tools/SxPlacementTool.h"

class SxCenterResizePlacementTool : public SxPlacementTool
{
public:
    SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal = {},
                                 const juce::Image& over = {}, const juce::Image& down = {});

    // The final report after arrow keys comes this long after the last key
    // release.
    static constexpr int nudgeReportDelayMs = 1500;

    void setSelected (bool shouldBeSelected) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void drawEdgeHandles (juce::Graphics&, const SxFloatRect&, SxTransform&) override {}
    void drawRotationHandle (juce::Graphics&, const SxFloatRect&, SxTransform&) override {}

    int getCentreMode() const { return centreMode; }
    SxTransform* getCurrentItem() const { return currentItem; }
    bool isKeyNudging() const { return keyNudging; }

    // Every drag and nudge step is reported (final false).
    bool liveReports = false;
    // A move that would put the centre outside the picture is refused.
    bool keepCentreInPicture = true;

protected:
    void toolTimerFired (int timerId) override;

private:
    bool usesBase();
    bool itemStillHandedOut();

    SxTransform* currentItem = nullptr;
    SxPlacement itemLast;
    bool keyNudging = false;
    int keyNudgeCount = 0;
    int centreMode = 0;
    SxFloatPoint grabPoint;
    float turnDistance = 0.0f;
    float turnOrientation = 0.0f;
    float turnAngle = 0.0f;
    bool twoPointerGesture = false;
};
