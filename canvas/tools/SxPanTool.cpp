/*
 * Turns pointer events into moves and zooms of the canvas. A press stores an anchor, each drag
 * step shifts the view by the distance from that anchor and then moves the anchor on, and the
 * release clears this state. The number of active pointers decides between pan and pinch, and the
 * release may also refit the view.
 */
#include "canvas/tools/SxPanTool.h"

#include "canvas/tools/SxToolSupport.h"

#include <cmath>

using namespace SxToolSupport;

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

// The zoom at which the picture takes up at most 85 percent of the view on both axes. A 2000 x
// 1000 picture in a 1000 x 800 view gives the smaller of 0.425 and 0.68, so 0.425.
float SxPanTool::fit85() const
{
    if (canvas == nullptr)
        return 1.0f;
    const auto size = canvas->getImageSize();
    const auto& view = canvas->getCanvasComponent();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 1.0f;
    return juce::jmin ((float) view.getWidth() * 0.85f / size.x, (float) view.getHeight() * 0.85f / size.y);
}

void SxPanTool::mouseDown (const juce::MouseEvent& e)
{
    anchorX = anchorY = 0;
    gestureActive = false;
    if (canvas == nullptr)
        return;

    const auto pointers = canvas->getActivePointers();

    if (pointers.size() == 2)
    {
        const auto& a = pointers.front();
        const auto& b = pointers.back();
        anchorX = (a.x + b.x) / 2;
        anchorY = (a.y + b.y) / 2;
        pinchDistance = a.mouseDownPosition.getDistanceFrom (b.mouseDownPosition);
        gestureActive = true;
    }
    else if (pointers.size() == 1 && dragPanEnabled)
    {
        anchorX = e.x;
        anchorY = e.y;
        gestureActive = true;
    }
}

void SxPanTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! gestureActive || canvas == nullptr)
        return;

    const auto pointers = canvas->getActivePointers();

    // Once the threshold is passed, dragging keeps the pan going even when the pointer comes back
    // close to its press.
    if (dragPanEnabled && (e.getDistanceFromDragStart() > panThreshold || dragging) && pointers.size() == 1)
    {
        dragging = true;
        SxFloatPoint delta ((float) (e.x - anchorX), (float) (e.y - anchorY));
        canvas->panBy (delta);
        anchorX = e.x;
        anchorY = e.y;
        return;
    }

    // Both fingers send drag events; taking only source 0 keeps a step from being applied twice.
    // The distance must be above 0 because it divides below.
    if (pointers.size() == 2 && e.source.getIndex() == 0 && pinchDistance > 0.0f)
    {
        const auto& a = pointers.front();
        const auto& b = pointers.back();
        const float d = a.position.getDistanceFrom (b.position);
        const float z = juce::jlimit (0.125f, 3.0f, d / pinchDistance * canvas->getZoom());
        pinchDistance = d;
        // The nearest step: the step above would climb while the fingers
        // rest.
        canvas->setZoomToNearestStep (z);
        const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        SxFloatPoint delta ((float) (mx - anchorX), (float) (my - anchorY));
        canvas->panBy (delta);
        anchorX = mx;
        anchorY = my;
    }
}

void SxPanTool::mouseUp (const juce::MouseEvent& e)
{
    if (canvas != nullptr)
    {
        const float z = canvas->getZoom();
        const float fit = fit85();
        auto* doc = documentOf (*this);

        if (e.getNumberOfClicks() >= 2)
        {
            if (doc != nullptr)
            {
                // Zooms less than 0.1 away from the fit count as fitted: with a fit of 0.5, a
                // double click at 0.45 zooms to 1.0, and one at 0.7 refits.
                if (z >= fit + 0.1f || z <= fit - 0.1f)
                    doc->fitToWindow (true);
                else
                    doc->animateZoomTo (fit * 2.0f, { (float) e.x, (float) e.y }, true);
            }
        }
        else if (gestureActive && canvas->getActivePointers().size() == 1 && fit >= z)
        {
            if (doc != nullptr)
                doc->fitToWindow (true);
        }
    }

    pinchDistance = 0.0f;
    dragging = false;
    anchorX = anchorY = 0;
    gestureActive = false;
}
