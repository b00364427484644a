/*
 * Turns presses, drags and arrow keys into changes of one placed item, and hands pointer events to
 * the base class while two or more items are selected in multi-select mode. A press picks the item
 * and sets centreMode (0 nothing, 1 move, 2 turn and resize), drags change the item step by step,
 * and the release sends one final report. Two-pointer gestures go to SxTool and block
 * single-pointer work until the last pointer is up. Arrow keys change the item at once, but their
 * final report waits for a timer started on key release.
 */
#include "canvas/tools/SxCenterResizePlacementTool.h"

#include <algorithm>
#include <cmath>

using namespace SxToolSupport;

SxCenterResizePlacementTool::SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal,
                                                          const juce::Image& over, const juce::Image& down)
    : SxPlacementTool (name, normal, over, down)
{
}

bool SxCenterResizePlacementTool::usesBase()
{
    return multiSelectEnabled && getSelectedItems().size() >= 2;
}

// Compares addresses without dereferencing currentItem, so a pointer to an item that has left the
// list does no harm here. Such a pointer is cleared, and callers must not use it after a false
// result.
bool SxCenterResizePlacementTool::itemStillHandedOut()
{
    if (currentItem == nullptr)
        return false;
    const auto items = getItems();
    if (std::find (items.begin(), items.end(), currentItem) != items.end())
        return true;
    currentItem = nullptr;
    return false;
}

void SxCenterResizePlacementTool::setSelected (bool shouldBeSelected)
{
    const auto items = getItems();
    currentItem = items.empty() ? nullptr : items.front();
    if (currentItem != nullptr)
        selectItem (currentItem, false);
    SxPlacementTool::setSelected (shouldBeSelected);
}

void SxCenterResizePlacementTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2)
    {
        twoPointerGesture = true;
        SxTool::mouseDown (e);
        return;
    }
    // The finger left over from a pinch must not start a move; mouseUp() lifts this block when no
    // pointer remains.
    if (count != 1 || twoPointerGesture)
        return;

    if (usesBase())
    {
        SxPlacementTool::mouseDown (e);
        return;
    }

    centreMode = 0;
    // A press during the wait after arrow keys sends their final report now,
    // so the nudges keep their own undo step.
    if (keyNudging)
        toolTimerFired (nudgeTimerId);
    keyNudging = false;

    const auto items = getItems();
    if (items.empty())
        return;

    pressView = viewPoint (e);
    grabPoint = toDocument (pressView);
    bool hit = false;

    for (auto* item : items)
    {
        if (! isItemSelected (item))
            continue;

        item->update();
        currentItem = item;
        // itemAtPress is the "before" state of the final report, itemLast that of the next live
        // one. A pending nudge report must go out before this overwrites them.
        itemAtPress = itemLast = sxPlacementOf (*item);

        // Corners are tested before the inside, so a press just within a corner resizes instead of
        // moving. The distance is taken in view units, which keeps the catch area equally large on
        // screen at any zoom.
        bool nearCorner = false;
        for (auto& c : item->corners)
            nearCorner = nearCorner || distance (toView (c), pressView) < hitRadius;

        if (nearCorner)
        {
            centreMode = 2;
            turnAngle = angleAbout (grabPoint, item->center);
            turnDistance = distance (grabPoint, item->center);
            turnOrientation = (float) item->orientation;
            hit = true;
            break;
        }
        if (item->contains (grabPoint))
        {
            centreMode = 1;
            // From here grabPoint is an offset from the centre. With the centre at (100, 80) and a
            // press at (110, 85) it is (10, 5), so a drag to (130, 95) puts the centre at (120,
            // 90).
            grabPoint = grabPoint - item->center;
            hit = true;
            break;
        }
    }

    if (! hit)
    {
        // Searched from the end, so the later of two overlapping items wins. centreMode stays 0:
        // this press only selects, and moving the item takes another press.
        for (int i = (int) items.size() - 1; i >= 0; --i)
            if (items[(size_t) i]->contains (grabPoint))
            {
                selectItem (items[(size_t) i], false);
                currentItem = items[(size_t) i];
                itemAtPress = itemLast = sxPlacementOf (*currentItem);
                repaintCanvas();
                break;
            }
    }

    // Also runs when nothing was hit, for the item kept from earlier.
    if (currentItem != nullptr && itemStillHandedOut())
    {
        currentItem->update();
        itemAtPress = itemLast = sxPlacementOf (*currentItem);
    }
}

void SxCenterResizePlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2)
    {
        SxTool::mouseDrag (e);
        return;
    }
    if (count != 1 || twoPointerGesture)
        return;

    if (usesBase())
    {
        SxPlacementTool::mouseDrag (e);
        return;
    }

    if (centreMode == 0 || ! itemStillHandedOut())
        return;

    auto& item = *currentItem;
    const auto p = toDocument (viewPoint (e));
    const float z = getZoom();
    const auto oldBox = item.getBoundingBox();

    if (centreMode == 1)
    {
        const auto centre = p - grabPoint;
        const auto size = canvas != nullptr ? canvas->getImageSize() : SxFloatPoint();
        // For a picture 400 wide, x = 0 is refused and x = 400 accepted. A refused step leaves the
        // centre where it was; it is not clamped to the edge.
        const bool outside = centre.x <= 0.0f || centre.x > size.x || centre.y <= 0.0f || centre.y > size.y;
        if (! (keepCentreInPicture && outside))
            item.center = centre;
    }
    else
    {
        // Shift resizes without turning.
        turnAndScaleStep (item, p, turnOrientation, turnAngle, turnDistance, z, ! e.mods.isShiftDown(), true);
    }

    item.update();
    if (liveReports && callback != nullptr)
        callback->transformChanged (this, &item, itemLast, false);
    // Updated even without a live report, so the next step starts from this one.
    itemLast = sxPlacementOf (item);

    // Both boxes are needed, or the old position would stay on screen. The margin is 25 view
    // pixels, which is 12.5 document units at zoom 2.
    const auto area = grown (united (oldBox, item.getBoundingBox()), 25.0f / z);
    if (canApply())
        renderArea (area, true);
    else
        repaintArea (area);
}

void SxCenterResizePlacementTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 1)
        SxTool::mouseUp (e);
    if (count == 0 && twoPointerGesture)
    {
        twoPointerGesture = false;
        return;
    }
    if (count != 0)
        return;

    if (usesBase())
    {
        SxPlacementTool::mouseUp (e);
        return;
    }

    if ((centreMode == 1 || centreMode == 2) && itemStillHandedOut())
    {
        // Carries the placement from the press, so one report spans the whole drag. A press
        // released without a drag is reported too.
        if (callback != nullptr)
            callback->transformChanged (this, currentItem, itemAtPress, true);
        renderArea (getPictureBounds(), false);
        repaintCanvas();
    }
    centreMode = 0;
}

bool SxCenterResizePlacementTool::keyPressed (const juce::KeyPress& key)
{
    if (getItems().empty() || ! itemStillHandedOut())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (callback != nullptr)
            callback->deleteSelectedItems (this);
        return false;
    }

    SxFloatPoint direction;
    if (! arrowDirection (key, direction))
        return false;

    auto& item = *currentItem;
    keyNudgeCount += 1;
    // The first 20 nudges use step 1, later ones 5: 22 repeats of a held key add up to 20 x 1 + 2
    // x 5 = 30 steps. Releasing a key starts the count again.
    const float step = keyNudgeCount <= 20 ? 1.0f : 5.0f;

    // Taken at the first nudge of a run only, so the final report covers the whole run.
    if (! keyNudging)
        itemAtPress = itemLast = sxPlacementOf (item);

    const float z = getZoom();
    const auto oldBox = grown (item.getBoundingBox(), 25.0f / z);
    item.center = item.center + direction * step;
    item.update();
    const auto area = united (oldBox, grown (item.getBoundingBox(), 25.0f / z));

    if (liveReports && callback != nullptr)
    {
        callback->transformChanged (this, &item, itemLast, false);
        itemLast = sxPlacementOf (item);
    }

    if (canApply())
        renderArea (area, true);
    else
        repaintArea (area);

    // A new nudge cancels the waiting report, so presses that follow within the delay join the
    // same run.
    clockTimer.stopTimer (nudgeTimerId);
    keyNudging = true;
    return true;
}

bool SxCenterResizePlacementTool::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown && keyNudging)
    {
        keyNudgeCount = 0;
        clockTimer.startTimer (nudgeTimerId, nudgeReportDelayMs);
        return true;
    }
    return false;
}

void SxCenterResizePlacementTool::toolTimerFired (int timerId)
{
    if (timerId != nudgeTimerId)
    {
        SxPlacementTool::toolTimerFired (timerId);
        return;
    }

    clockTimer.stopTimer (nudgeTimerId);
    // The item may have left the list during the wait; the run then ends without a report.
    if (itemStillHandedOut())
    {
        if (callback != nullptr)
            callback->transformChanged (this, currentItem, itemAtPress, true);
        itemLast = sxPlacementOf (*currentItem);
    }
    keyNudging = false;
}
