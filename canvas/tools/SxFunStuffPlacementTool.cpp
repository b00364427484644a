/*
 * Lets the pointer select, move, turn and scale placed items and work their buttons, on a list
 * that a client supplies through itemCallback. A press picks a mode, a drag changes the grabbed
 * item in place and sends interim reports, and the release runs a button's action or sends the
 * final report with the placement stored at the press. The list is fetched afresh for each event;
 * mouseUp and mouseMove look their stored item pointers up in it before using them. Handles and
 * buttons are hit in view pixels, item bodies in document coordinates.
 */
#include "canvas/tools/SxFunStuffPlacementTool.h"

#include "layers/paper/SxFunItem.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>
#include <cmath>

using namespace SxToolSupport;

std::function<void (SxFunItem&, GenericAppDocument*)> SxFunStuffPlacementTool::openItemEditor;

namespace
{
// Coincident points give the default point instead of a division by zero. From (0, 0) to (3, 4)
// the distance is 5 and the result (0.6, 0.8).
SxFloatPoint unitVector (SxFloatPoint from, SxFloatPoint to)
{
    const float d = distance (from, to);
    return d > 0.0f ? SxFloatPoint ((to.x - from.x) / d, (to.y - from.y) / d) : SxFloatPoint();
}
} // namespace

SxFunStuffPlacementTool::SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal,
                                                  const juce::Image& over, const juce::Image& down)
    : SxPlacementTool (name, normal, over, down)
{
}

SxFunStuffPlacementTool::~SxFunStuffPlacementTool() = default;

std::vector<SxFunItem*> SxFunStuffPlacementTool::getFunItems()
{
    if (itemCallback == nullptr)
        return {};
    return itemCallback->getItems (this);
}

void SxFunStuffPlacementTool::moveActiveItemTo (bool top)
{
    const auto items = getFunItems();
    // The index dates from the last selection or paint, so it is checked against the list as it is
    // now. A single item has nowhere to go.
    if (itemCallback == nullptr || activeIndex < 0 || activeIndex >= (int) items.size() || items.size() < 2)
        return;
    const int target = top ? (int) items.size() - 1 : 0;
    // The client owns the list; the active index follows the item only when
    // the client moved it.
    if (itemCallback->moveItem (items[(size_t) activeIndex], target))
        activeIndex = target;
}

void SxFunStuffPlacementTool::bringSelectedToFront() { moveActiveItemTo (true); }

void SxFunStuffPlacementTool::sendSelectedToBack() { moveActiveItemTo (false); }

// Compares pointers over the whole list, which sets the one flag and clears the others in the same
// pass. Null, or an item that is not listed, leaves nothing selected and activeIndex at -1, which
// makes the move to the front below do nothing.
void SxFunStuffPlacementTool::selectSingleItem (SxFunItem* item)
{
    const auto items = getFunItems();
    activeIndex = -1;
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i]->update();
        items[i]->isSelected = items[i] == item;
        if (items[i] == item)
            activeIndex = (int) i;
    }
    if (bringToFrontOnSelect)
        bringSelectedToFront();
    // Told after the reordering, and also when the selection became empty (item is null).
    if (itemCallback != nullptr)
        itemCallback->selectionChanged (this, item);
}

// The side between corners 0 and 2 is measured on screen, so the answer depends on the zoom: a
// side of 60 document units fails at zoom 1 and passes at zoom 2, where it is 120 pixels long.
bool SxFunStuffPlacementTool::isLargeEnoughForButtons (const SxFunItem& item) const
{
    return distance (toView (item.corners[0]), toView (item.corners[2])) >= buttonRoomNeeded;
}

// Lays the buttons out along the side from corner 0 to corner 2, so that the row turns with the
// item. With three places in use, close is in the middle and the others d away. With two, each
// stands half of d from the middle: 17 pixels for d = 34.
SxFloatPoint SxFunStuffPlacementTool::getFunButtonPosition (const SxFunItem& item, float d, int kind) const
{
    const auto c0 = toView (item.corners[0]), c2 = toView (item.corners[2]);
    const auto m = c0.midpointWith (c2);
    const auto u = unitVector (c0, c2);
    // Lock and edit share one place and count once. The close place is counted whether or not the
    // item shows that button.
    const int n = 1 + (item.itemCloneButton ? 1 : 0) + (item.itemLockButton || item.itemEditButton ? 1 : 0);
    const float dd = n == 3 ? d : d / 2.0f;

    switch (kind)
    {
        case 0:
            // The other button keeps its own end of the row (edit or lock towards corner 0, clone
            // towards corner 2), so close takes the opposite end. On a small item the other button
            // is not shown and close stays in the middle.
            if (n == 2 && isLargeEnoughForButtons (item))
                return item.itemCloneButton ? m - u * (d / 2.0f) : m + u * (d / 2.0f);
            return m;
        case 1: return m - u * dd;
        case 2: return m + u * dd;
        // Reset lies alone on the opposite side, between corners 1 and 3.
        case 4: return toView (item.corners[1]).midpointWith (toView (item.corners[3]));
        default: return m;
    }
}

// The handle lies on the item's own vertical axis, half its height on screen plus 25 view pixels
// from the centre. With orientation 0, scale.y 200 and zoom 1 it is 125 pixels straight below the
// centre.
SxFloatPoint SxFunStuffPlacementTool::rotationHandlePosition (const SxFunItem& item) const
{
    const auto c = toView (item.center);
    const float length = getZoom() * item.scale.y / 2.0f + 25.0f;
    return { c.x + (float) std::sin (item.orientation) * length, c.y + (float) std::cos (item.orientation) * length };
}

// Taking the tool up keeps a selection that is already there and merely announces it again; if no
// item is flagged, the first one in the list is selected.
void SxFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    SxPlacementTool::setSelected (shouldBeSelected);
    if (! shouldBeSelected)
        return;
    const auto items = getFunItems();
    if (items.empty())
        return;
    for (auto* item : items)
        if (item->isSelected)
        {
            if (itemCallback != nullptr)
                itemCallback->selectionChanged (this, item);
            return;
        }
    selectSingleItem (items.front());
}

//==============================================================================

void SxFunStuffPlacementTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);
    if (count == 2)
    {
        // Stays set until the last pointer is up, so the finger left over from a pinch can neither
        // grab nor drag an item.
        itemPinching = true;
        SxTool::mouseDown (e);
        return;
    }
    if (count != 1 || itemPinching)
        return;

    // Cleared before the check for an empty list, so that no mode of an earlier press reaches
    // mouseDrag.
    mode = itemNone;
    const auto items = getFunItems();
    if (items.empty())
        return;

    pressView = viewPoint (e);
    itemPressDoc = toDocument (pressView);
    // The selected item is offered the press before the others, even where another item lies above
    // it, because its handles and buttons may overlap its neighbours.
    grabbedItem = nullptr;
    for (auto* item : items)
        if (item->isSelected)
        {
            grabbedItem = item;
            break;
        }

    bool search = true;
    if (grabbedItem != nullptr)
    {
        auto& item = *grabbedItem;
        item.update();
        // The client gets this placement with each report as the state before the gesture, and
        // mouseUp measures from it to tell a click from a move.
        itemAtPress = sxPlacementOf (item);

        float dc[4];
        for (int c = 0; c < 4; ++c)
            dc[c] = distance (toView (item.corners[c]), pressView);
        const float dRot = distance (rotationHandlePosition (item), pressView);
        const float dClose = distance (getFunButtonPosition (item, buttonDistance, 0), pressView);
        const float dKind1 = distance (getFunButtonPosition (item, buttonDistance, 1), pressView);
        const float dClone = distance (getFunButtonPosition (item, buttonDistance, 2), pressView);
        const float dReset = distance (getFunButtonPosition (item, buttonDistance, 4), pressView);
        const bool large = isLargeEnoughForButtons (item);

        // u is the distance of the nearest competing target. Where hit circles overlap, a corner
        // or the close button takes the press only if it is the nearest one.
        float u = std::min ({ 5000.0f, dc[0], dc[1], dc[2], dc[3], dClose });
        // With a diagonal under 50 view pixels the corner circles crowd the middle. The centre
        // then competes too, so a press nearest to it moves the item instead of scaling it.
        if (distance (toView (item.corners[0]), toView (item.corners[3])) < 50.0f)
            u = std::min (u, distance (toView (item.center), pressView));
        if (! cornersRotateAndScale)
            u = std::min (u, dRot);

        const bool cornerNear = std::any_of (dc, dc + 4, [] (float d) { return d < hitRadius; });
        const bool handleNear = cornerNear || (! cornersRotateAndScale && dRot < hitRadius);
        // Comparing floats with == works because u is an unchanged copy of one of the candidates.
        const bool uIsHandle = u == dc[0] || u == dc[1] || u == dc[2] || u == dc[3] || (! cornersRotateAndScale && u == dRot);

        // The order of these branches settles overlaps: handles, then buttons, then the body. A
        // locked item gives up handles, reset and moving, but its lock button still answers, or it
        // could not be unlocked here.
        if (! item.isCurrentlyLocked && handleNear && uIsHandle)
        {
            mode = itemCorner;
            itemPressAngle = angleAbout (pressView, toView (item.center));
            itemLastDistance = distance (itemPressDoc, item.center);
            itemPressOrientation = (float) item.orientation;
            // The corners are tried in the order 0, 2, 3, 1 and the first within hitRadius is
            // taken. 4 stands for the rotation handle.
            handleIndex = dc[0] < hitRadius ? 0 : dc[2] < hitRadius ? 2 : dc[3] < hitRadius ? 3 : dc[1] < hitRadius ? 1 : 4;
            search = false;
        }
        else if (item.itemCloseButton && dClose < hitRadius && u == dClose) { mode = itemClose; search = false; }
        else if (dKind1 < hitRadius && item.itemEditButton && large) { mode = itemEdit; search = false; }
        else if (dClone < hitRadius && item.itemCloneButton && large) { mode = itemClone; search = false; }
        else if (dKind1 < hitRadius && item.itemLockButton && large) { mode = itemLock; search = false; }
        else if (dReset < hitRadius && ! item.isCurrentlyLocked && item.itemResetButton) { mode = itemReset; search = false; }
        else if (dReset < hitRadius && item.isCurrentlyLocked) { mode = itemNone; }
        else if (! item.isCurrentlyLocked && item.contains (itemPressDoc))
        {
            mode = itemMove;
            // From here on itemPressDoc is the offset from the centre to the press, so the item
            // does not jump to the pointer. A press at (120, 80) on a centre at (100, 100) stores
            // (20, -20); a pointer at (150, 80) then puts the centre at (130, 100).
            itemPressDoc = itemPressDoc - item.center;
            search = false;
        }
    }

    if (search)
    {
        // The mode stays itemNone after a search, so the press that selects an item does not drag
        // it as well; that takes another press.
        mode = itemNone;
        SxFunItem* found = nullptr;
        // Runs from the end of the list, where the topmost item is. A locked item is found by the
        // second loop only if no unlocked one lies under the point.
        for (int i = (int) items.size() - 1; i >= 0 && found == nullptr; --i)
            if (! items[(size_t) i]->isCurrentlyLocked && items[(size_t) i]->contains (itemPressDoc))
                found = items[(size_t) i];
        for (int i = (int) items.size() - 1; i >= 0 && found == nullptr; --i)
            if (items[(size_t) i]->contains (itemPressDoc))
                found = items[(size_t) i];
        grabbedItem = found;
        // A press on empty ground passes null and so clears the selection.
        selectSingleItem (found);
        repaintCanvas();
    }

    if (grabbedItem != nullptr && (mode == itemMove || mode == itemCorner) && (itemCallback == nullptr || itemCallback->canApplyTransform()))
        renderArea (getPictureBounds(), true);
}

void SxFunStuffPlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);
    if (count == 2)
    {
        SxTool::mouseDrag (e);
        return;
    }
    if (count != 1 || itemPinching || mode == itemNone || grabbedItem == nullptr || getFunItems().empty())
        return;
    // The button modes act on release; a drag does not concern them.
    if (mode != itemMove && mode != itemCorner)
        return;

    auto& item = *grabbedItem;
    const auto p = toDocument (viewPoint (e));
    const float z = getZoom();
    // Taken before the change, because the place the item leaves must be redrawn too.
    const auto oldBox = item.getBoundingBox();
    const bool shift = e.mods.isShiftDown();

    if (mode == itemMove)
    {
        const auto centre = p - itemPressDoc;
        const auto size = canvas != nullptr ? canvas->getImageSize() : SxFloatPoint();
        // A centre outside the picture is refused and the item keeps its last good one. For a
        // picture 800 wide, x = 0 is refused and x = 800 accepted.
        if (! (centre.x <= 0.0f || centre.x > size.x || centre.y <= 0.0f || centre.y > size.y))
            item.center = centre;
    }
    else if (cornersRotateAndScale)
    {
        // Shift scales without turning.
        turnAndScaleStep (item, p, itemPressOrientation, itemPressAngle, itemLastDistance, z, ! shift, true);
    }
    else if (handleIndex < 4)
        item.dragHandle (handleIndex, p, shift, false, { 15.0f, 15.0f });
    else
        item.orientation = itemPressOrientation - (itemPressAngle - angleAbout (p, item.center));

    item.update();
    // The margin is given in view pixels and divided by the zoom: 25 pixels at zoom 0.5 are 50
    // document units. It is wider when the rotation handle is in use, as that stands outside the
    // item.
    const auto area = grown (united (oldBox, item.getBoundingBox()), (cornersRotateAndScale ? 25.0f : 75.0f) / z);
    if (itemCallback != nullptr)
        itemCallback->transformChanged (this, &item, itemAtPress, area, false);
    // If the client cannot apply the transform now, the overlay follows the pointer without the
    // picture being rendered.
    if (itemCallback == nullptr || itemCallback->canApplyTransform())
        renderArea (area, true);
    else
        repaintArea (area);
}

void SxFunStuffPlacementTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);
    if (count == 1)
    {
        SxTool::mouseUp (e);
        return;
    }
    if (count != 0)
        return;
    if (itemPinching)
    {
        // The end of a pinch leaves the items alone: no button runs and no change is reported.
        itemPinching = false;
        mode = itemNone;
        return;
    }

    auto* item = grabbedItem;
    const auto items = getFunItems();
    if (item != nullptr && std::find (items.begin(), items.end(), item) == items.end())
        item = nullptr; // the client dropped it meanwhile

    // A button runs only if the press counts as a click, so dragging away from it cancels the
    // action.
    if (item != nullptr && e.mouseWasClicked() && mode != itemMove && mode != itemCorner && mode != itemNone)
    {
        switch (mode)
        {
            case itemClose:
                // The client may destroy the item here, so it is not touched again in this method.
                if (itemCallback != nullptr)
                    itemCallback->deleteItem (item);
                break;
            case itemEdit:
                if (openItemEditor)
                    openItemEditor (*item, getDocument());
                break;
            case itemReset:
                if (itemCallback != nullptr)
                    itemCallback->resetItem (item);
                break;
            case itemLock:
                item->toggleLocked();
                repaintCanvas();
                break;
            case itemClone: cloneItem (*item); break;
            default: break;
        }
    }
    else if (item != nullptr && (mode == itemMove || mode == itemCorner))
    {
        // A click that shifted the centre by less than 10 document units goes to the item itself,
        // with no final report. Other moves and corner drags end in one report marked final.
        if (mode == itemMove && distance (item->center, itemAtPress.center) < 10.0f && e.mouseWasClicked())
            item->itemClicked();
        else if (itemCallback != nullptr)
            itemCallback->transformChanged (this, item, itemAtPress, item->getBoundingBox(), true);
        renderArea (getPictureBounds(), false);
    }

    mode = itemNone;
}

// Until appendItem accepts the copy, the unique_ptr owns it and destroys it on any early return.
// The original loses its selection only after that, so a refused clone leaves the selection as it
// was.
void SxFunStuffPlacementTool::cloneItem (SxFunItem& original)
{
    if (itemCallback == nullptr)
        return;
    std::unique_ptr<SxFunItem> copy (original.createNewInstance());
    if (copy == nullptr)
        return;
    copy->copyFrom (original);
    copy->isSelected = true;
    copy->center = copy->center + SxFloatPoint (30.0f, 30.0f);
    copy->update();

    if (! itemCallback->appendItem (copy.get()))
        return;
    auto* added = copy.release();
    original.isSelected = false;
    grabbedItem = added;
    itemCallback->selectionChanged (this, added);
    // The placement before and after is the same: the client hears of a finished change in which
    // the new item did not move.
    itemCallback->transformChanged (this, added, *added, added->getBoundingBox(), true);
    renderArea (added->getBoundingBox(), false);
    if (renderHost != nullptr)
        renderHost->layerChanged();
    repaintCanvas();
}

// Looks for the item under the pointer with the same two passes as the search in mouseDown,
// topmost unlocked item first, so the frame foretells what that search would select.
void SxFunStuffPlacementTool::mouseMove (const juce::MouseEvent& e)
{
    pressView = viewPoint (e);
    const auto p = toDocument (pressView);
    const auto items = getFunItems();
    SxFunItem* found = nullptr;
    for (int i = (int) items.size() - 1; i >= 0 && found == nullptr; --i)
        if (! items[(size_t) i]->isCurrentlyLocked && items[(size_t) i]->contains (p))
            found = items[(size_t) i];
    for (int i = (int) items.size() - 1; i >= 0 && found == nullptr; --i)
        if (items[(size_t) i]->contains (p))
            found = items[(size_t) i];

    if (found != itemHoverItem)
    {
        const float g = 5.0f * getZoom();
        SxFloatRect area;
        // The framed item may have left the list since the last move, so its box is read only if
        // it is still there.
        if (itemHoverItem != nullptr && std::find (items.begin(), items.end(), itemHoverItem) != items.end())
            area = grown (itemHoverItem->getBoundingBox(), g);
        if (found != nullptr)
            area = united (area, grown (found->getBoundingBox(), g));
        itemHoverItem = found;
        repaintArea (area);
    }
}

void SxFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView)
{
    const auto items = getFunItems();
    if (items.empty())
        return;

    const auto outline = [&] (const SxFunItem& item, juce::Colour colour, float width)
    {
        const SxFloatPoint c[4] = { toView (item.corners[0]), toView (item.corners[1]), toView (item.corners[2]),
                                    toView (item.corners[3]) };
        drawFrameSides (g, c, colour, width);
    };

    for (auto* item : items)
    {
        if (item->isSelected)
            continue;
        const juce::uint8 grey = item->isCurrentlyLocked ? 150 : 255;
        if (itemAllFrames)
            outline (*item, juce::Colour (grey, grey, grey), 2.0f);
        else if (item == itemHoverItem && itemHoverFrame)
            outline (*item, juce::Colour (grey, grey, grey, (juce::uint8) 150), 1.1f);
    }

    // Worked out anew at each paint, with 0 as the fallback, so the index is in range for the
    // access below and for a later move to front or back.
    activeIndex = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isSelected)
            activeIndex = (int) i;

    auto& item = *items[(size_t) activeIndex];
    // Asked again because index 0 may be just the fallback.
    if (item.isSelected)
    {
        const juce::uint8 grey = item.isCurrentlyLocked ? 150 : 255;
        outline (item, juce::Colour (grey, grey, grey), 2.0f);
        if (! cornersRotateAndScale)
            drawRotationHandle (g, pictureInView, item);

        const bool large = isLargeEnoughForButtons (item);
        const auto draw = [&] (const char* name, int kind)
        {
            const auto picture = SxWidgetImages::get (name);
            if (! picture.isValid())
                return;
            const auto at = getFunButtonPosition (item, buttonDistance, kind);
            g.drawImage (picture, juce::Rectangle<float> (at.x - 11.5f, at.y - 11.5f, 23.0f, 23.0f));
        };
        if (item.itemCloseButton) draw ("butn_close", 0);
        if (item.itemCloneButton && large) draw ("butn_clone", 2);
        if (item.itemLockButton && large) draw (item.isCurrentlyLocked ? "butn_lock" : "butn_unlock", 1);
        else if (item.itemEditButton && large) draw ("butn_edit", 1);
        if (item.itemResetButton) draw ("butn_reset", 4);

        // All the rims are drawn before the smaller discs, so on a small item no rim covers a
        // neighbouring disc.
        const SxFloatPoint discs[5] = { toView (item.corners[0]), toView (item.corners[1]), toView (item.corners[2]),
                                        toView (item.corners[3]), toView (item.center) };
        for (auto& d : discs)
            drawDisc (g, d, 16.0f, juce::Colour ((juce::uint8) 128, 128, 128));
        for (auto& d : discs)
            drawDisc (g, d, 14.0f, juce::Colour (grey, grey, grey));
    }

    if (itemCallback != nullptr)
        itemCallback->paintToolExtras (this, g, getDocument());
}
