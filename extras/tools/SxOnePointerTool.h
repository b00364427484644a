#pragma once

#include "widgets/SxTool.h"

class GenericAppDocument;

// A tool that edits with one pointer and leaves two to the base's pinch: a
// press with one pointer down (and no pinch under way) goes to the tool's own
// press, its drags and its release; a second pointer starts the pinch, which
// lasts until every pointer is up. Also the view mapping these tools share.
class SxOnePointerTool : public SxTool
{
public:
    using SxTool::SxTool;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // From a second pointer's press until the last pointer is up.
    bool gestureActive = false;

protected:
    // The one pointer's press, drag and release.
    virtual void onePointerDown (const juce::MouseEvent& e) = 0;
    virtual void onePointerDrag (const juce::MouseEvent& e) = 0;
    virtual void onePointerUp (const juce::MouseEvent& e) = 0;

    // A press or a release that is not the one pointer's, before the pinch
    // hears of it.
    virtual void otherPointerDown() {}
    virtual void otherPointerUp() {}

    // The canvas, when it is the program's.
    GenericAppDocument* getDocument() const;
    // Document pixels to view pixels and back; unchanged off the program's canvas.
    SxFloatPoint toView (SxFloatPoint p) const;
    SxFloatPoint toDocument (SxFloatPoint p) const;
};
