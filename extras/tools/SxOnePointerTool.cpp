/*
 * Routes pointer events by how many pointers the canvas reports: a lone one goes to the onePointer
 * methods, two go to the base tool. gestureActive keeps a finger left over from a pinch from
 * editing.
 */
#include "extras/tools/SxOnePointerTool.h"

#include "canvas/GenericAppDocument.h"

void SxOnePointerTool::mouseDown (const juce::MouseEvent& e)
{
    const auto pointers = canvas != nullptr ? canvas->getActivePointers().size() : 1;
    if (pointers == 1 && ! gestureActive)
    {
        onePointerDown (e);
        return;
    }

    otherPointerDown();
    if (pointers == 2)
    {
        gestureActive = true;
        SxTool::mouseDown (e);
    }
}

void SxOnePointerTool::mouseDrag (const juce::MouseEvent& e)
{
    const auto pointers = canvas != nullptr ? canvas->getActivePointers().size() : 1;
    if (pointers == 1 && ! gestureActive)
        onePointerDrag (e);
    else if (pointers == 2)
        SxTool::mouseDrag (e);
}

void SxOnePointerTool::mouseUp (const juce::MouseEvent& e)
{
    // The fallback is 0 here but 1 for a press, as a released pointer no longer counts.
    const auto pointers = canvas != nullptr ? canvas->getActivePointers().size() : 0;
    if (pointers == 0 && ! gestureActive)
        onePointerUp (e);
    else
    {
        otherPointerUp();
        if (pointers == 1)
            SxTool::mouseUp (e);
    }

    // Cleared after the dispatch, so the pinch's last release still goes to otherPointerUp and not
    // to onePointerUp.
    if (pointers == 0)
        gestureActive = false;
}

GenericAppDocument* SxOnePointerTool::getDocument() const { return dynamic_cast<GenericAppDocument*> (canvas); }

SxFloatPoint SxOnePointerTool::toView (SxFloatPoint p) const
{
    auto* document = getDocument();
    return document != nullptr ? document->imageToView (p) : p;
}

SxFloatPoint SxOnePointerTool::toDocument (SxFloatPoint p) const
{
    auto* document = getDocument();
    return document != nullptr ? document->viewToImage (p) : p;
}
