/*
 * Turns one-pointer presses, drags and releases into edits of the client's ellipse list, which is
 * changed in place through callback. A press settles editMode and keeps pressedEllipse and
 * moveOffset, a drag applies that mode to the selected ellipse, and a release compares the result
 * with pressedEllipse to decide whether the client is told. Handles are hit-tested in view pixels,
 * while centres, radii and the inside test use document pixels. An ellipse is prepared before its
 * edge points or contains are used.
 */
#include "extras/tools/SxEllipseTool.h"

#include "canvas/tools/SxToolSupport.h"

#include <cmath>

SxEllipseTool::SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                              const juce::Image& down)
    : SxOnePointerTool (name, normal, over, down)
{
}

SxEllipseMask* SxEllipseTool::lastSelected() const
{
    if (callback == nullptr)
        return nullptr;
    auto& list = callback->getEllipses();
    for (auto i = list.size(); i-- > 0;)
        if (list[i].selected)
            return &list[i];
    return nullptr;
}

void SxEllipseTool::handlesInView (const SxEllipseMask& e, SxFloatPoint (&handles)[5]) const
{
    for (int side = 0; side < 4; ++side)
        handles[side] = toView (e.getEdgeMidpoint (side));
    handles[4] = toView (e.centre);
}

void SxEllipseTool::addEllipse (SxEllipseMask& ellipse)
{
    if (callback == nullptr)
        return;
    auto& list = callback->getEllipses();
    // A full list refuses before anything is touched, so the current selection and the argument's
    // flag both stay as they were.
    if ((int) list.size() >= maxEllipses)
        return;

    for (auto& e : list)
        e.selected = false;
    ellipse.selected = true;
    list.push_back (ellipse);
    callback->ellipsesChanged();
}

void SxEllipseTool::deleteSelectedEllipses (bool force)
{
    if (callback == nullptr)
        return;
    auto& list = callback->getEllipses();
    if (list.empty() || (list.size() == 1 && ! force))
        return;

    std::vector<SxEllipseMask> kept;
    for (auto& e : list)
        if (! e.selected)
            kept.push_back (e);
    list = std::move (kept);
    // The first survivor takes over the selection: deleting the second of three leaves the first
    // and third, with the first selected.
    if (! list.empty())
        list.front().selected = true;
    callback->ellipsesChanged();
}

void SxEllipseTool::setSelected (bool shouldBeSelected)
{
    if (shouldBeSelected != isSelected())
        overlayHidden = false;
    SxTool::setSelected (shouldBeSelected);
}

void SxEllipseTool::pressAt (int x, int y)
{
    if (callback == nullptr)
        return;

    pressActive = true;
    auto& list = callback->getEllipses();
    pressPoint = SxFloatPoint ((float) x, (float) y);
    const auto pressed = toDocument (pressPoint);
    editMode = nothing;

    // Selected ellipses get first claim on the press, so a handle lying over another ellipse still
    // edits the selected one.
    for (auto& e : list)
    {
        if (! e.selected)
            continue;

        pressedEllipse = e;
        e.prepare();
        SxFloatPoint handles[5];
        handlesInView (e, handles);
        float distances[5];
        for (int i = 0; i < 5; ++i)
            distances[i] = std::hypot (handles[i].x - pressPoint.x, handles[i].y - pressPoint.y);

        bool nearHandle = false;
        // The reach is 30 view pixels at any zoom. With distances 12, 40, 55, 38 and 25, the top
        // and centre handles both qualify and the top wins.
        for (float d : distances)
            nearHandle = nearHandle || d < 30.0f;

        if (nearHandle)
        {
            // The nearest handle; ties go top, right, bottom, left, centre.
            float best = 5000.0f;
            for (float d : distances)
                best = std::min (best, d);
            static const int modes[] = { topHandle, rightHandle, bottomHandle, leftHandle, moving };
            for (int i = 0; i < 5; ++i)
                if (distances[i] == best)
                {
                    editMode = modes[i];
                    break;
                }
        }
        else
        {
            editMode = e.contains (pressed) ? moving : nothing;
        }

        // Keeps the grabbed spot under the pointer: with the centre at (100, 80) and a press at
        // (110, 85) the offset is (-10, -5), so a drag to (120, 95) puts the centre at (110, 90).
        moveOffset = SxFloatPoint (e.centre.x - pressed.x, e.centre.y - pressed.y);
        if (editMode != nothing)
            break;
    }

    // No selected ellipse took the press, so the first one in list order that contains the point
    // is selected. If another loses the selection, selectedAnother keeps the following drag from
    // changing any geometry.
    if (editMode == nothing && ! list.empty())
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            list[i].prepare();
            if (! list[i].contains (pressed))
                continue;

            for (size_t j = 0; j < list.size(); ++j)
                if (j != i && list[j].selected)
                {
                    list[j].selected = false;
                    editMode = selectedAnother;
                }
            list[i].selected = true;
            pressedEllipse = list[i];
            break;
        }
    }
}

void SxEllipseTool::dragTo (int x, int y, bool shiftHeld)
{
    if (! pressActive || callback == nullptr)
        return;

    if (auto* e = (editMode <= leftHandle || editMode == moving) ? lastSelected() : nullptr)
    {
        const auto view = SxFloatPoint ((float) x, (float) y);
        const auto c = toView (e->centre);
        const auto doc = toDocument (view);
        const float d = std::hypot (doc.x - e->centre.x, doc.y - e->centre.y);
        // With x passed before y, the angle is measured from straight down: a pointer below the
        // centre gives 0, one to its right gives half pi.
        const double turn = std::atan2 ((double) (view.x - c.x), (double) (view.y - c.y));

        if (editMode >= topHandle && editMode <= leftHandle)
        {
            // A handle takes the radius it sits on to the pointer's distance
            // (when above 20) and turns the ellipse to face the pointer;
            // shift scales the other radius along.
            const bool vertical = editMode == topHandle || editMode == bottomHandle;
            float& along = vertical ? e->radii.y : e->radii.x;
            float& across = vertical ? e->radii.x : e->radii.y;
            // For the right handle, a pointer straight right gives half pi - half pi = 0, and one
            // straight below gives half pi - 0, a quarter turn clockwise on screen. The angle is
            // not wrapped, so a left handle held straight left ends at 2 pi.
            double a = vertical ? -turn : juce::MathConstants<double>::halfPi - turn;
            if (editMode == bottomHandle || editMode == leftHandle)
                a += juce::MathConstants<double>::pi;
            const float before = along;
            if (d > 20.0f)
                along = d;
            // The old radius is a divisor and must be above zero. Growing it from 100 to 150 takes
            // another radius of 40 to 60.
            if (shiftHeld && before > 0.0f)
                across *= d / before;
            e->angle = a;
        }
        else
        {
            e->centre = SxFloatPoint (doc.x + moveOffset.x, doc.y + moveOffset.y);
        }
        e->prepare();
    }

    repaintDocument();
}

void SxEllipseTool::releaseAt (int x, int y)
{
    if (! pressActive || callback == nullptr)
        return;
    pressActive = false;

    // A click must end on exactly the pressed pixel. Only a click that hit nothing flips the
    // outlines; an edit or a drag over empty canvas shows them again.
    const bool clicked = SxFloatPoint ((float) x, (float) y) == pressPoint;
    overlayHidden = editMode == nothing && clicked ? ! overlayHidden : false;
    repaintDocument();

    if (editMode == nothing || editMode == selectedAnother)
        return;

    if (auto* e = lastSelected())
        if (e->centre.x != pressedEllipse.centre.x || e->centre.y != pressedEllipse.centre.y
            || e->radii.x != pressedEllipse.radii.x || e->radii.y != pressedEllipse.radii.y
            || e->angle != pressedEllipse.angle)
            callback->ellipsesChanged();
}

void SxEllipseTool::onePointerDown (const juce::MouseEvent& e) { pressAt (e.getPosition().x, e.getPosition().y); }

void SxEllipseTool::onePointerDrag (const juce::MouseEvent& e)
{
    dragTo (e.getPosition().x, e.getPosition().y, e.mods.isShiftDown());
}

void SxEllipseTool::onePointerUp (const juce::MouseEvent& e) { releaseAt (e.getPosition().x, e.getPosition().y); }

void SxEllipseTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    if (overlayHidden || callback == nullptr)
        return;

    // The flattened copy's edge midpoints give the sides of an upright rectangle, as addEllipse
    // needs, and the rotation follows in view space. Because both loops work on copies, painting
    // leaves the client's list unchanged.
    for (auto e : callback->getEllipses())
    {
        SxEllipseMask flat = e;
        flat.angle = 0.0;
        flat.prepare();
        const auto top = toView (flat.getEdgeMidpoint (0)), right = toView (flat.getEdgeMidpoint (1));
        const auto bottom = toView (flat.getEdgeMidpoint (2)), left = toView (flat.getEdgeMidpoint (3));
        const auto c = toView (e.centre);

        juce::Path outline;
        outline.addEllipse (left.x, top.y, right.x - left.x, bottom.y - top.y);
        outline.applyTransform (juce::AffineTransform::rotation ((float) e.angle, c.x, c.y));
        g.setColour (juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (3.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (2.0f));
    }

    for (auto e : callback->getEllipses())
    {
        if (! e.selected)
            continue;
        e.prepare();
        SxFloatPoint handles[5];
        handlesInView (e, handles);
        for (auto p : handles)
        {
            SxToolSupport::drawDisc (g, p, 16.0f, juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 128));
            SxToolSupport::drawDisc (g, p, 14.0f, juce::Colours::white);
        }
    }
}
