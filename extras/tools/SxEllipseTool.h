#pragma once

#include "core/images/SxEllipseMask.h"
#include "extras/tools/SxOnePointerTool.h"

#include <vector>

// The client of the ellipse tool: owns the list the tool edits in place.
class SxEllipseToolCallback
{
public:
    virtual ~SxEllipseToolCallback() = default;
    virtual void ellipsesChanged() {}
    virtual std::vector<SxEllipseMask>& getEllipses() = 0;
};

// Shows and edits a client's short list of rotated ellipses: outlines every
// ellipse, five handles on the selected one; a press selects, moves, resizes
// or turns; a click into empty canvas hides or shows the outlines.
class SxEllipseTool : public SxOnePointerTool
{
public:
    enum EditMode
    {
        topHandle = 0,
        rightHandle = 1,
        bottomHandle = 2,
        leftHandle = 3,
        moving = 5,
        nothing = 10,
        selectedAnother = 12
    };

    SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    // Appends a selected copy (the argument is marked selected too) unless the
    // list is full.
    void addEllipse (SxEllipseMask& ellipse);

    // Removes the selected ellipses; the only ellipse goes only with force.
    void deleteSelectedEllipses (bool force);

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;

    void pressAt (int x, int y);
    void dragTo (int x, int y, bool shiftHeld);
    void releaseAt (int x, int y);

    bool overlayHidden = false;
    int maxEllipses = 4;
    int editMode = nothing;
    bool pressActive = false;
    SxEllipseMask pressedEllipse { SxFloatPoint(), SxFloatPoint (1.0f, 1.0f), 0.0, 0.0f };
    SxFloatPoint moveOffset;
    SxEllipseToolCallback* callback = nullptr;
    SxFloatPoint pressPoint;

protected:
    void onePointerDown (const juce::MouseEvent& e) override;
    void onePointerDrag (const juce::MouseEvent& e) override;
    void onePointerUp (const juce::MouseEvent& e) override;

private:
    SxEllipseMask* lastSelected() const;
    // The prepared ellipse's handles in view pixels: the top, right, bottom
    // and left edge midpoints, then the centre.
    void handlesInView (const SxEllipseMask& e, SxFloatPoint (&handles)[5]) const;
};
