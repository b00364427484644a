/*
 * Collects a freehand line as a list of document points while one pointer is down, and hands it to
 * the callback on release. Presses and drags with two pointers go to SxTool instead, and the
 * pinching flag keeps the tool from drawing until every pointer is up. While the drag lasts,
 * paintOverlay shows the line in view coordinates and extends stored outlines rather than stroking
 * the whole list again.
 */
#include "canvas/tools/SxPointListLineTool.h"

#include "canvas/tools/SxToolSupport.h"

#include <cmath>

using namespace SxToolSupport;

SxPointListLineTool::SxPointListLineTool (const juce::String& name, const juce::Image& normal,
                                          const juce::Image& over, const juce::Image& down, juce::uint8 id)
    : SxTool (name, normal, over, down), toolId (id)
{
    points.points.reserve (2);
}

void SxPointListLineTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    prepareTool();
}

SxFloatPoint SxPointListLineTool::toDocument (const juce::MouseEvent& e) const
{
    // Without a document the view point is returned unconverted.
    if (auto* doc = documentOf (*this))
        return doc->viewToImage (viewPoint (e));
    return viewPoint (e);
}

void SxPointListLineTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 1 && ! pinching)
    {
        drawing = true;
        // The outlines and strokedCount must be reset together: the count says how many points the
        // outlines already cover.
        outerOutline.clear();
        innerOutline.clear();
        strokedCount = 0;
        lastPoint = toDocument (e);
        points.clear();
        points.add (lastPoint);
        if (canvas != nullptr)
            canvas->getCanvasComponent().repaint();
    }
    else if (count == 2)
    {
        // Stays set when one of the two pointers lifts, so the remaining one can't carry on the
        // line.
        pinching = true;
        SxTool::mouseDown (e);
    }
}

void SxPointListLineTool::mouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 1 && ! pinching)
    {
        const auto p = toDocument (e);
        const auto l = lastPoint;
        const SxFloatRect box ((float) (int) std::min (l.x, p.x), (float) (int) std::min (l.y, p.y),
                               (float) (int) std::max (l.x, p.x), (float) (int) std::max (l.y, p.y));

        const float d = distance (l, p);
        // Shorter moves leave lastPoint alone, so slow movement adds up until it spans a whole
        // document unit.
        if (d >= 1.0f)
        {
            // Fills the move with points one unit apart. A move of 3.6 adds points at 1, 2 and 3;
            // lastPoint then becomes p itself, so the next move is measured from 3.6.
            const int n = (int) d;
            const SxFloatPoint u ((p.x - l.x) / d, (p.y - l.y) / d);
            for (int i = 1; i <= n; ++i)
                points.add (l + u * (float) i);
            lastPoint = p;
        }

        if (auto* doc = documentOf (*this))
        {
            auto v = doc->imageRectToView (box);
            if (v != kSxEmptyRect && ! (v.left == 0 && v.top == 0 && v.right == 0 && v.bottom == 0))
                v = { v.left - 10.0f, v.top - 10.0f, v.right + 10.0f, v.bottom + 10.0f };
            doc->repaint ((int) v.left, (int) v.top, (int) (v.right - v.left + 1.0f), (int) (v.bottom - v.top + 1.0f));
        }
    }
    else if (count == 2)
    {
        SxTool::mouseDrag (e);
    }
}

void SxPointListLineTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    // The last pointer of a pinch also arrives with a count of 0, but the flag is still set, so
    // nothing is reported.
    if (count == 0 && ! pinching)
    {
        drawing = false;
        const auto p = toDocument (e);
        // Added whatever its distance from the previous point, so the list ends exactly where the
        // pointer was released.
        points.add (p);
        lastPoint = p;

        auto copy = points;
        const auto resampled = copy.resampled (resampleSpacing);

        if (canvas != nullptr)
            canvas->getCanvasComponent().repaint();

        if (callback != nullptr)
        {
            // A click reports just the release point; a drag reports the resampled list.
            if (e.mouseWasClicked())
                callback->pointListClicked (p, toolId);
            else
                callback->pointListFinished (resampled, toolId);
        }
    }
    else if (count == 1)
    {
        SxTool::mouseUp (e);
    }

    // Cleared only after the test above has used it.
    if (count == 0)
        pinching = false;
    drawing = false;
}

void SxPointListLineTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    auto* doc = documentOf (*this);
    if (! drawing || pinching || doc == nullptr || doc->getDocumentImage() == nullptr || points.isEmpty())
        return;

    const juce::PathStrokeType outer (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType inner (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path rings;
    const auto addRing = [&] (SxFloatPoint docPoint)
    {
        const auto v = doc->imageToView (docPoint);
        rings.addEllipse (v.x - 5.0f, v.y - 5.0f, 10.0f, 10.0f);
    };
    addRing (points[0]);
    if (points.size() > 1)
        addRing (points[points.size() - 1]);

    g.setColour (juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
    g.strokePath (rings, outer);
    g.setColour (juce::Colours::white);
    g.strokePath (rings, inner);

    // Only the points added since the last paint are stroked; the earlier
    // pieces stay as ready outlines.
    if (strokedCount < points.size())
    {
        juce::Path piece;
        // Starts at the last point already stroked so the pieces join up. With 5 of 8 points
        // stroked, the piece runs from index 4 through 5, 6 and 7.
        const auto start = doc->imageToView (points[juce::jmax (0, strokedCount - 1)]);
        piece.startNewSubPath (start.x, start.y);
        for (int i = strokedCount; i < points.size(); ++i)
        {
            const auto v = doc->imageToView (points[i]);
            piece.lineTo (v.x, v.y);
        }
        strokedCount = points.size();

        juce::Path o, in;
        outer.createStrokedPath (o, piece, {}, 1.0f);
        inner.createStrokedPath (in, piece, {}, 1.0f);
        outerOutline.addPath (o);
        innerOutline.addPath (in);
    }

    // The grey outline is 3 wide and the white one 2, which leaves a grey rim of half a pixel on
    // each side.
    g.setColour (juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
    g.fillPath (outerOutline);
    g.setColour (juce::Colours::white);
    g.fillPath (innerOutline);
}
