#pragma once

#include "core/images/SxEllipseMask.h"
#include "widgets/SxTool.h"

#include <vector>

class GenericAppDocument;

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
class SxEllipseTool : public SxTool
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

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    bool overlayHidden = false;
    int maxEllipses = 4;
    int editMode = nothing;
    bool gestureActive = false;
    bool pressActive = false;
    SxEllipseMask pressedEllipse { SxFloatPoint(), SxFloatPoint (1.0f, 1.0f), 0.0, 0.0f };
    SxFloatPoint moveOffset;
    SxEllipseToolCallback* callback = nullptr;
    SxFloatPoint pressPoint;

private:
    GenericAppDocument* getDocument() const;
    SxFloatPoint toView (SxFloatPoint p) const;
    SxFloatPoint toDocument (SxFloatPoint p) const;
    SxEllipseMask* lastSelected() const;
    void repaintCanvas();
};
