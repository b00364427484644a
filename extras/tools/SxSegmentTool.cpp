/*
 * Lets one pointer edit the client's segment list in place, with selectedIndex naming the segment
 * that shows handles. pressAt hit-tests and chooses editMode, dragTo changes geometry by that mode
 * without telling the client, and releaseAt sends the notification. Segments are stored in
 * document pixels, while the close button and repaint rectangles are worked out in view pixels.
 * hasSelection is checked before selectedIndex is used to reach an existing segment.
 */
#include "extras/tools/SxSegmentTool.h"

#include "canvas/SxToolCallbacks.h"
#include "canvas/tools/SxToolSupport.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>

SxSegmentTool::SxSegmentTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                              const juce::Image& down, SxSegmentToolCallback* client)
    : SxOnePointerTool (name, normal, over, down), callback (client)
{
}

float SxSegmentTool::getZoomFactor() const
{
    const float zoom = canvas != nullptr ? canvas->getZoom() : 1.0f;
    return zoom > 0.0f ? zoom : 1.0f;
}

bool SxSegmentTool::hasSelection() const
{
    return callback != nullptr && selectedIndex >= 0 && selectedIndex < (int) callback->getSegments().size();
}

// A midpoint at (100, 100) gives x 89 to 110 and y 61 to 82. paintOverlay draws the picture from
// the same top left corner, so the two have to change together.
juce::Rectangle<float> SxSegmentTool::closeButtonArea (SxFloatPoint m)
{
    return juce::Rectangle<float>::leftTopRightBottom (m.x - 11.0f, m.y - 39.0f, m.x + 10.0f, m.y - 18.0f);
}

void SxSegmentTool::setSelectedSegment (int index)
{
    selectedIndex = index;
    if (callback != nullptr)
        callback->segmentSelected (index);
}

void SxSegmentTool::notifySegmentsChanged()
{
    if (callback != nullptr)
        callback->segmentsChanged (selectedIndex);
}

void SxSegmentTool::addSegment (SxFloatPoint from, SxFloatPoint to)
{
    if (callback == nullptr)
        return;
    auto& list = callback->getSegments();
    list.emplace_back (from, to);
    list.back().computeDirection();
    selectedIndex = (int) list.size() - 1;
    notifySegmentsChanged();
    repaintDocument();
}

// Leaves selectedIndex as it was, which may now be past the end or on the following segment, so a
// caller must set it again after a true result.
bool SxSegmentTool::removeSelected()
{
    if (! hasSelection())
        return false;
    auto& list = callback->getSegments();
    list.erase (list.begin() + selectedIndex);
    return true;
}

void SxSegmentTool::deleteSelectedSegment()
{
    // With nothing selected there is nothing to report.
    if (! removeSelected())
        return;
    selectedIndex = (int) callback->getSegments().size() - 1;
    notifySegmentsChanged();
    repaintDocument();
}

void SxSegmentTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    if (shouldBeSelected && callback != nullptr)
    {
        const int count = (int) callback->getSegments().size();
        if (selectedIndex < 0 || selectedIndex >= count)
            selectedIndex = count - 1;
        editingLocked = false;
    }
}

bool SxSegmentTool::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::deleteKey && key.getKeyCode() != juce::KeyPress::backspaceKey)
        return false;
    if (! removeSelected())
        return false;

    // The new index is set first because notifySegmentsChanged passes selectedIndex to the client;
    // it is -1 once the list is empty.
    setSelectedSegment ((int) callback->getSegments().size() - 1);
    notifySegmentsChanged();
    repaintDocument();
    // Handled: the key must not go on to delete anything else.
    return true;
}

// Rounds outward to whole pixels, then adds a margin of 27. Ends at (100.4, 50.2) and (20.7, 80.9)
// give x 20 to 101 and y 50 to 81, widened to -7 to 128 and 23 to 108.
juce::Rectangle<float> SxSegmentTool::viewArea (SxFloatPoint a, SxFloatPoint b) const
{
    const auto va = toView (a), vb = toView (b);
    const float left = std::floor (std::min (va.x, vb.x)), top = std::floor (std::min (va.y, vb.y));
    const float right = std::ceil (std::max (va.x, vb.x)), bottom = std::ceil (std::max (va.y, vb.y));
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom).expanded (22.0f + 5.0f);
}

void SxSegmentTool::pressAt (int x, int y)
{
    // Reset before the lock test, because a click on a locked tool has to reach releaseAt as
    // nothing in order to unlock it.
    editMode = nothing;
    dragStarted = false;
    pressPoint = lastPoint = toDocument (SxFloatPoint ((float) x, (float) y));
    if (editingLocked || callback == nullptr)
        return;

    auto& list = callback->getSegments();
    // This is 25 view pixels expressed in document pixels: 12.5 at zoom 2, 50 at zoom 0.5.
    const float r = 25.0f / getZoomFactor();

    if (hasSelection())
    {
        pressedSegment = list[(size_t) selectedIndex];
        const auto& s = pressedSegment;
        const SxFloatPoint mid ((s.mPt1.x + s.mPt2.x) * 0.5f, (s.mPt1.y + s.mPt2.y) * 0.5f);
        auto dist = [this] (SxFloatPoint a) { return std::hypot (a.x - pressPoint.x, a.y - pressPoint.y); };

        // The button is tested before the handles, with 3 extra view pixels on each side, so it
        // wins where it covers an end of a steep segment.
        if (closeButtonArea (toView (mid)).expanded (3.0f).contains ((float) x, (float) y))
        {
            editMode = closeButton;
            return;
        }

        if (dist (s.mPt1) < r)
            editMode = firstEnd;
        else if (dist (s.mPt2) < r)
            editMode = secondEnd;
        else if (dist (mid) < r)
            editMode = movingSegment;
        else
        {
            pressedSegment.computeDirection();
            editMode = pressedSegment.distanceToPoint (pressPoint) < 25.0f ? movingSegment : nothing;
        }
    }

    if (editMode == nothing)
    {
        // The first segment in list order within reach is chosen, even if a later one is closer.
        // With selectedAnother set, dragTo leaves its geometry alone.
        for (size_t i = 0; i < list.size(); ++i)
        {
            list[i].computeDirection();
            if (list[i].distanceToPoint (pressPoint) < r)
            {
                setSelectedSegment ((int) i);
                editMode = selectedAnother;
                break;
            }
        }
    }

    repaintDocument();
}

void SxSegmentTool::dragTo (int x, int y)
{
    if (editMode == closeButton || callback == nullptr)
        return;

    dragStarted = true;
    const auto c = toDocument (SxFloatPoint ((float) x, (float) y));
    auto& list = callback->getSegments();

    // Taken before the edit, so the union below also repaints the old position. When a new segment
    // is drawn, this covers the formerly selected one, whose handles must vanish.
    auto area = hasSelection() ? viewArea (list[(size_t) selectedIndex].mPt1, list[(size_t) selectedIndex].mPt2)
                               : viewArea (pressPoint, c);

    if (editMode != nothing && ! hasSelection())
        return;
    if (editingLocked)
        return;

    // Travel of more than 10 document pixels separates drawing from a click. The segment starts at
    // the press, and switching to secondEnd lets the rest of the drag pull its far end and makes
    // releaseAt report it.
    if (editMode == nothing && std::hypot (c.x - pressPoint.x, c.y - pressPoint.y) > 10.0f)
    {
        list.emplace_back (pressPoint, c);
        list.back().computeDirection();
        selectedIndex = (int) list.size() - 1;
        editMode = secondEnd;
    }
    else if (editMode == firstEnd || editMode == secondEnd || editMode == movingSegment)
    {
        auto& s = list[(size_t) selectedIndex];
        if (editMode == firstEnd)
            s.mPt1 = c;
        else if (editMode == secondEnd)
            s.mPt2 = c;
        else
        {
            // Moves by the step since the last drag event: after a press at x 10, events at 13 and
            // 18 shift both ends by 3 and then 5, so lastPoint must be updated each time.
            const float dx = c.x - lastPoint.x, dy = c.y - lastPoint.y;
            s.mPt1 = SxFloatPoint (s.mPt1.x + dx, s.mPt1.y + dy);
            s.mPt2 = SxFloatPoint (s.mPt2.x + dx, s.mPt2.y + dy);
        }
        s.computeDirection();
    }

    if (hasSelection())
    {
        area = area.getUnion (viewArea (list[(size_t) selectedIndex].mPt1, list[(size_t) selectedIndex].mPt2));
        lastPoint = c;
        if (canvas != nullptr)
            canvas->getCanvasComponent().repaint ((int) area.getX(), (int) area.getY(), (int) area.getWidth() + 1,
                                                  (int) area.getHeight() + 1);
    }
}

void SxSegmentTool::releaseAt (int x, int y)
{
    const auto d = toDocument (SxFloatPoint ((float) x, (float) y));

    // Also reached after a drag too short to have drawn a segment, since dragTo leaves this mode
    // only past its 10 pixel limit.
    if (editMode == nothing)
    {
        editingLocked = ! editingLocked;
        repaintDocument();
        return;
    }

    if (callback != nullptr)
    {
        if (editMode == firstEnd || editMode == secondEnd)
            notifySegmentsChanged();
        else if (editMode == movingSegment)
        {
            // A move counts from 5 document pixels between press and release: an offset of (3, 4)
            // measures 5 and is reported, (3, 3) measures about 4.2 and is not.
            if (std::hypot (d.x - pressPoint.x, d.y - pressPoint.y) >= 5.0f)
                notifySegmentsChanged();
        }
        else if (editMode == closeButton)
        {
            if (removeSelected())
            {
                setSelectedSegment ((int) callback->getSegments().size() - 1);
                notifySegmentsChanged();
            }
        }
    }

    // As released differs from nothing, a drag that arrives before the next press cannot start a
    // new segment.
    editMode = released;
    dragStarted = false;
    repaintDocument();
}

void SxSegmentTool::onePointerDown (const juce::MouseEvent& e) { pressAt (e.getPosition().x, e.getPosition().y); }

void SxSegmentTool::onePointerDrag (const juce::MouseEvent& e) { dragTo (e.getPosition().x, e.getPosition().y); }

void SxSegmentTool::onePointerUp (const juce::MouseEvent& e) { releaseAt (e.getPosition().x, e.getPosition().y); }

void SxSegmentTool::otherPointerDown() { repaintDocument(); }

void SxSegmentTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    if (callback == nullptr)
        return;
    if (renderHost != nullptr && renderHost->isRenderingFullSize() && ! showDuringFullRender)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto& list = callback->getSegments();
    const juce::Colour dark ((juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 40);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto p1 = toView (list[i].mPt1), p2 = toView (list[i].mPt2);
        g.setColour (dark.withAlpha ((juce::uint8) 100));
        g.drawLine (p1.x, p1.y, p2.x, p2.y, 3.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 155));
        g.drawLine (p1.x, p1.y, p2.x, p2.y, 1.0f);

        if ((int) i != selectedIndex)
            continue;

        const SxFloatPoint mid ((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f);
        for (auto p : { mid, p1, p2 })
        {
            SxToolSupport::drawDisc (g, p, 10.0f, juce::Colours::white.withAlpha ((juce::uint8) 230));
            g.setColour (dark.withAlpha ((juce::uint8) 75));
            g.drawEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f, 2.0f);
        }

        // The first drag event hides the button, except after a press on the button itself, where
        // dragTo returns before setting dragStarted.
        if (! dragStarted)
        {
            const auto picture = SxWidgetImages::get ("butn_close");
            if (picture.isValid())
                g.drawImage (picture, juce::Rectangle<float> (mid.x - 11.0f, mid.y - 39.0f, 22.0f, 22.0f));
        }
    }
}
