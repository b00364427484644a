#pragma once

#include "core/geometry/SxSegment.h"
#include "extras/tools/SxOnePointerTool.h"

#include <vector>

class SxToolRenderHost;

// The client of the segment tool: owns the list the tool edits in place.
class SxSegmentToolCallback
{
public:
    virtual ~SxSegmentToolCallback() = default;
    virtual std::vector<SxSegment>& getSegments() = 0;
    virtual void segmentsChanged (int selectedIndex) {}
    virtual void segmentSelected (int index) {}
};

// Edits a client's list of line segments: drag either end or the whole
// selected segment, draw a new one on empty canvas, click near another to
// select it, delete the selected one with its close button or the Delete
// and Backspace keys. A click on empty canvas locks editing until the next.
class SxSegmentTool : public SxOnePointerTool
{
public:
    enum EditMode
    {
        firstEnd = 0,
        secondEnd = 1,
        movingSegment = 2,
        closeButton = 3,
        nothing = 10,
        selectedAnother = 12,
        released = -1
    };

    SxSegmentTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                   const juce::Image& down, SxSegmentToolCallback* client);

    virtual void setSelectedSegment (int index);
    virtual void notifySegmentsChanged();
    virtual void addSegment (SxFloatPoint from, SxFloatPoint to);
    virtual void deleteSelectedSegment();

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool) override { return false; }

    void pressAt (int x, int y);
    void dragTo (int x, int y);
    void releaseAt (int x, int y);

    // The close button's rectangle for a segment midpoint in view pixels.
    static juce::Rectangle<float> closeButtonArea (SxFloatPoint viewMidpoint);

    int selectedIndex = 0;
    SxSegment pressedSegment;
    bool showDuringFullRender = false;
    SxSegmentToolCallback* callback = nullptr;
    bool editingLocked = false;
    int editMode = nothing;
    SxFloatPoint lastPoint;
    SxFloatPoint pressPoint;
    bool dragStarted = false;

    // Not owned: tells whether a full-resolution render is under way.
    SxToolRenderHost* renderHost = nullptr;

protected:
    void onePointerDown (const juce::MouseEvent& e) override;
    void onePointerDrag (const juce::MouseEvent& e) override;
    void onePointerUp (const juce::MouseEvent& e) override;
    // Every other press repaints: the overlay follows the pinch.
    void otherPointerDown() override;

private:
    float getZoomFactor() const;
    bool hasSelection() const;
    bool removeSelected();
    juce::Rectangle<float> viewArea (SxFloatPoint a, SxFloatPoint b) const;
};
