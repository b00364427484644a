#pragma once

#include "core/geometry/SxPointList.h"
#include "extras/tools/SxBrushTool.h"

// The client of the brush line tool: paints each new segment of the line,
// draws its preview and takes the finished line.
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    virtual void lineSegmentAdded (SxTool* tool, SxFloatPoint newPoint, SxFloatPoint previousPoint, SxBrush& brush,
                                   bool erase) {}
    virtual void paintLineOverlay (SxTool* tool, juce::Graphics& g, GenericAppDocument& canvas,
                                   const SxFloatRect& imageArea) {}
    virtual void lineFinished (SxTool* tool, const SxPointList& points) {}

    // True: the tool has the changed area re-rendered.
    virtual bool shouldRenderLine() { return false; }
};

// Turns a drag into a line of evenly spaced document points for its client,
// which paints the segments; paints nothing itself. Keeps the brush tool's
// settings and outline cursor.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& down, bool erase);

    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;

    void pressAt (int x, int y) override;
    void dragTo (int x, int y) override;
    void releaseAt (int x, int y) override;

    SxBrushLineToolCallback* lineCallback = nullptr;
    SxPointList points;
    bool lineActive = false;
    bool lineMoved = false;

protected:
    SxBrushToolCallback* getClient() const override { return lineCallback; }
    // The line's points are re-rendered with a wider margin than the brush's dabs.
    int dabMargin() const override { return 3; }

    // The line, not the brush's stroke, follows the pointers; it ends only
    // on its own release.
    void onePointerUp (const juce::MouseEvent& e) override;
    void otherPointerDown() override;
    void otherPointerUp() override {}

private:
    void renderIfWanted (const SxFloatRect& rect);
};
