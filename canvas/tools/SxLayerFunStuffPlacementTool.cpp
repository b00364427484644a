/*
 * Edits placed items that are spread over several layers, by pointer and by arrow keys. The
 * working set is the items of the selected layers: a single item has its own handles and buttons,
 * while two or more share itemsFrame, which is dragged like an item and carries them along.
 * mouseDown stores the placements, mouseDrag changes the items live and mouseUp reports the result
 * to the client of each item's layer. Arrow keys run a sequence of their own, with its own stored
 * items, which a timer reports once the keys have rested.
 */
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"

#include "layers/paper/SxFunItem.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>
#include <cmath>

using namespace SxToolSupport;

namespace
{
// Puts two opposite corners in order, whichever way the pointer was dragged: (50, 10) and (20, 40)
// give left 20, top 10, right 50, bottom 40.
SxFloatRect normalised (SxFloatPoint a, SxFloatPoint b)
{
    return { std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x), std::max (a.y, b.y) };
}

// The comparison is exact, so even the smallest change of centre, scale or orientation counts as
// one in anyChangedSincePress.
bool sameGeometry (const SxTransform& a, const SxTransform& b)
{
    return a.center == b.center && a.scale == b.scale && a.orientation == b.orientation;
}
} // namespace

SxLayerFunStuffPlacementTool::SxLayerFunStuffPlacementTool (const juce::String& name, const juce::Image& normal,
                                                            const juce::Image& over, const juce::Image& down)
    : SxFunStuffPlacementTool (name, normal, over, down)
{
    activeIndex = 0;
    rubberBandEnabled = true;
    mode = modeNone;
    resetItemsFrame();
    // mouseDrag passes both frames to carryWithFrame as the state before and after a step, so they
    // start out equal.
    itemsFramePrevious = itemsFrame;
}

SxLayerFunStuffPlacementTool::~SxLayerFunStuffPlacementTool() = default;

//==============================================================================
// Items and the working set

std::vector<SxLayerFunStuffPlacementTool::Entry> SxLayerFunStuffPlacementTool::getEntries()
{
    // Gathered anew from the host at each call, by layer and then by the client's own order. The
    // searches run backwards through it, so later entries count as lying on top. Layers without a
    // client are left out, which is why resetSelection can use the client unchecked.
    std::vector<Entry> entries;
    if (layerHost == nullptr)
        return entries;
    for (const auto& layer : layerHost->getItemLayers())
        if (layer.client != nullptr)
            for (auto* item : layer.client->getItems (this))
                if (item != nullptr)
                    entries.push_back ({ item, layer });
    return entries;
}

// The result points into the caller's vector and must not outlive it, so callers keep the vector
// in a local variable. Null means that the item is no longer in any layer.
const SxLayerFunStuffPlacementTool::Entry* SxLayerFunStuffPlacementTool::findEntry (const std::vector<Entry>& entries,
                                                                                    const SxFunItem* item) const
{
    for (auto& e : entries)
        if (e.item == item)
            return &e;
    return nullptr;
}

std::vector<SxFunItem*> SxLayerFunStuffPlacementTool::getAllItems()
{
    std::vector<SxFunItem*> items;
    for (auto& e : getEntries())
        items.push_back (e.item);
    return items;
}

Layer* SxLayerFunStuffPlacementTool::getLayerOfItem (const SxFunItem* item)
{
    const auto entries = getEntries();
    auto* e = findEntry (entries, item);
    return e != nullptr ? e->layer.layer : nullptr;
}

SxFunStuffPlacementToolCallback* SxLayerFunStuffPlacementTool::findItemCallback (const SxFunItem* item)
{
    const auto entries = getEntries();
    auto* e = findEntry (entries, item);
    return e != nullptr ? e->layer.client : nullptr;
}

// Asks the host again at each call. The rubber band in mouseUp relies on that: it sees layers that
// were selected earlier in the same loop.
bool SxLayerFunStuffPlacementTool::isItemOfSelectedLayer (const SxFunItem* item)
{
    const auto entries = getEntries();
    auto* e = findEntry (entries, item);
    return e != nullptr && e->layer.selected;
}

std::vector<SxFunItem*> SxLayerFunStuffPlacementTool::getItemsOfSelectedLayers()
{
    std::vector<SxFunItem*> items;
    for (auto& e : getEntries())
        if (e.layer.selected)
            items.push_back (e.item);
    return items;
}

SxFloatRect SxLayerFunStuffPlacementTool::getItemsBounds (const std::vector<SxFunItem*>& items) const
{
    if (items.empty())
        return {};
    auto r = items.front()->getBoundingBox();
    for (size_t i = 1; i < items.size(); ++i)
        r.unionWith (items[i]->getBoundingBox());
    return r;
}

void SxLayerFunStuffPlacementTool::resetItemsFrame()
{
    itemsFrame = SxPlacement();
    itemsFrame.scale = { 1.0f, 1.0f };
    itemsFrame.update();
}

// A common frame is built for two or more items; with fewer it stays in its reset state. It starts
// upright each time, so after a group has been turned the new frame is the upright box around the
// turned items.
void SxLayerFunStuffPlacementTool::rebuildItemsFrame()
{
    resetItemsFrame();
    const auto set = getItemsOfSelectedLayers();
    if (set.size() < 2)
        return;
    const auto r = getItemsBounds (set);
    // The cast cuts the size down to whole units after 1 is added: bounds from 10 to 109.5 give
    // 100.5 and so a width of 100.
    itemsFrame.scale = { (float) (int) (r.right - r.left + 1.0f), (float) (int) (r.bottom - r.top + 1.0f) };
    itemsFrame.center = { (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f };
    itemsFrame.orientation = 0.0;
    itemsFrame.update();
}

// Differs from the base tool's layout in that the row stands d away from the side between corners
// 0 and 2, along the item's own vertical axis. With orientation 0 and d = 34 it lies 34 pixels
// below the middle of that side, and three buttons are at -34, 0 and 34 across.
SxFloatPoint SxLayerFunStuffPlacementTool::getItemButtonPosition (const SxFunItem& item, float d, int kind) const
{
    const auto c0 = toView (item.corners[0]), c2 = toView (item.corners[2]);
    const auto m = c0.midpointWith (c2);
    const float theta = (float) item.orientation;
    // Directions taken from the angle keep their unit length even if the side between the corners
    // has shrunk to nothing.
    const SxFloatPoint a (std::cos (theta), -std::sin (theta));
    const SxFloatPoint b (std::sin (theta), std::cos (theta));
    const auto base = m + b * d;
    const int n = 1 + (item.itemCloneButton ? 1 : 0) + (item.itemLockButton || item.itemEditButton ? 1 : 0);
    const float dd = n == 3 ? d : d / 2.0f;

    switch (kind)
    {
        case 0:
            if (n == 2 && isLargeEnoughForButtons (item))
                return item.itemCloneButton ? base - a * (d / 2.0f) : base + a * (d / 2.0f);
            return base;
        case 1: return base - a * dd;
        case 2: return base + a * dd;
        case 4: return toView (item.corners[1]).midpointWith (toView (item.corners[3]));
        default: return base;
    }
}

// Selection goes by layer, so picking one item brings in the other items of its layer as well. The
// frame is reset first because it belongs to the old working set; with a null item it stays that
// way.
void SxLayerFunStuffPlacementTool::selectLayerOfItem (SxFunItem* item, bool additive)
{
    resetItemsFrame();
    if (layerHost == nullptr)
        return;
    if (item == nullptr)
    {
        layerHost->selectLayerRow (nullptr, additive);
        return;
    }
    const auto entries = getEntries();
    auto* e = findEntry (entries, item);
    // A plain call for a layer that is already selected ends here. An additive one goes on to the
    // host, which takes the layer out again.
    if (e == nullptr || (e->layer.selected && ! additive))
        return;
    layerHost->selectLayerRow (e->layer.layer, additive);
    rebuildItemsFrame();
}

void SxLayerFunStuffPlacementTool::removeLayersOfSelection()
{
    if (layerHost == nullptr)
        return;
    // The layers are collected before the first one is deleted, since deleting changes what
    // getEntries returns. A layer with three items is entered once and so deleted once.
    std::vector<Layer*> layers;
    for (auto& e : getEntries())
        if (e.layer.selected && std::find (layers.begin(), layers.end(), e.layer.layer) == layers.end())
            layers.push_back (e.layer.layer);
    for (auto* layer : layers)
        layerHost->deleteLayerRow (layer);
}

void SxLayerFunStuffPlacementTool::resetSelection()
{
    for (auto& e : getEntries())
        if (e.layer.selected)
            e.layer.client->resetItem (e.item);
}

// Item i is compared with placement i. An item with no stored placement counts as changed.
bool SxLayerFunStuffPlacementTool::anyChangedSincePress (const std::vector<SxFunItem*>& items) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (i >= pressPlacements.size() || ! sameGeometry (*items[i], pressPlacements[i]))
            return true;
    return false;
}

// Each item goes to the client of its own layer, along with the placement it had at the press. The
// area passed on is that of the whole set, so it is the same for every client. An item without a
// stored placement sends its present one.
void SxLayerFunStuffPlacementTool::reportTransform (bool final)
{
    const auto entries = getEntries();
    std::vector<SxFunItem*> set;
    for (auto& e : entries)
        if (e.layer.selected)
            set.push_back (e.item);
    const auto r = getItemsBounds (set);
    for (size_t i = 0; i < set.size(); ++i)
        if (auto* e = findEntry (entries, set[i]); e != nullptr && e->layer.client != nullptr)
            e->layer.client->transformChanged (this, set[i], i < pressPlacements.size() ? pressPlacements[i] : sxPlacementOf (*set[i]),
                                               r, final);
    // Told once per gesture, after the clients have had their reports.
    if (final && renderHost != nullptr)
        renderHost->placementChanged();
}

// Works on the items stored when the key sequence began, not on the present selection. The report
// comes some time after the last key, so items may have gone by then; they are dropped together
// with their placements to keep the two lists in step.
void SxLayerFunStuffPlacementTool::reportNudge (bool final)
{
    const auto entries = getEntries();
    std::vector<SxFunItem*> still;
    std::vector<SxPlacement> before;
    for (size_t i = 0; i < keyNudgeItems.size(); ++i)
        if (findEntry (entries, keyNudgeItems[i]) != nullptr)
        {
            still.push_back (keyNudgeItems[i]);
            before.push_back (keyNudgePlacements[i]);
        }
    if (still.empty())
        return;
    const auto r = getItemsBounds (still);
    for (size_t i = 0; i < still.size(); ++i)
        if (auto* e = findEntry (entries, still[i]); e != nullptr && e->layer.client != nullptr)
            e->layer.client->transformChanged (this, still[i], before[i], r, final);
    if (final && renderHost != nullptr)
        renderHost->placementChanged();
}

void SxLayerFunStuffPlacementTool::layerChanged()
{
    repaintCanvas();
    // True for exactly one item in the working set; none or several give false.
    if (layerHost != nullptr)
        layerHost->workingSetChanged (getItemsOfSelectedLayers().size() == 1);
    rebuildItemsFrame();
}

void SxLayerFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    // Goes straight to SxTool, because the version in SxFunStuffPlacementTool would select the
    // first item when none is flagged. Here the selected layers decide what is being worked on.
    SxTool::setSelected (shouldBeSelected);
    // Put away and taken up again (an undo puts the tool away while it makes
    // the layers anew): no item is framed until the pointer moves onto one.
    layerHoverItem = nullptr;
    if (shouldBeSelected)
        rebuildItemsFrame();
}

void SxLayerFunStuffPlacementTool::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "resetToolButton")
    {
        resetSelection();
        return;
    }
    SxPlacementTool::buttonClicked (button);
}

//==============================================================================
// Hit test and press

bool SxLayerFunStuffPlacementTool::hitTest (SxFloatPoint p)
{
    // Any item under the point counts, selected or not. If nothing is hit, mouseDown starts a
    // rubber band instead.
    for (auto* item : getAllItems())
        if (item->contains (p))
            return true;

    const auto set = getItemsOfSelectedLayers();
    // Measures from pressView and not from p, so mouseDown has to set pressView before it calls
    // hitTest. That keeps the reach of a handle the same on screen at any zoom.
    const auto near = [this] (SxFloatPoint documentPoint) { return distance (toView (documentPoint), pressView) < hitRadius; };
    // The handles reach beyond the outline, so a press just outside a corner must count as a hit
    // too.
    if (set.size() >= 2)
    {
        for (auto& c : itemsFrame.corners)
            if (near (c))
                return true;
        return itemsFrame.contains (p);
    }
    if (set.size() == 1)
    {
        auto* item = set.front();
        for (auto& c : item->corners)
            if (near (c))
                return true;
        if (showEdgeHandles)
            for (int h = 4; h < 8; ++h)
                if (near (item->getHandlePosition (h)))
                    return true;
        return item->contains (p);
    }
    return false;
}

// With Ctrl, a selected item under the point comes first and its layer leaves the selection, even
// where another item lies above it. Otherwise the topmost visible, unlocked item is picked. mode
// is still modeNone then, as the caller left it, so the press that selects does not move anything.
void SxLayerFunStuffPlacementTool::itemSearch (bool ctrl, std::vector<Entry>& entries)
{
    if (ctrl)
        for (auto& e : entries)
            if (e.layer.selected && ! e.item->isCurrentlyLocked && e.layer.visible && e.item->contains (grabPoint))
            {
                selectLayerOfItem (e.item, true);
                mode = modeNone;
                return;
            }

    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        auto& e = entries[(size_t) i];
        if (! e.item->isCurrentlyLocked && e.layer.visible && e.item->contains (grabPoint))
        {
            selectLayerOfItem (e.item, ctrl);
            repaintCanvas();
            return;
        }
    }
    mode = modeNone;
    primaryItem = nullptr;
    selectLayerOfItem (nullptr, ctrl);
    repaintCanvas();
}

// Compares and stores in one go, so a second call with the same position returns false. The first
// call of all returns true, as there is nothing to compare with.
bool SxLayerFunStuffPlacementTool::pointerMovesFrom (SxFloatPoint viewPosition)
{
    const bool moves = ! pointerSeen || viewPosition.x != lastPointerView.x || viewPosition.y != lastPointerView.y;
    lastPointerView = viewPosition;
    pointerSeen = true;
    return moves;
}

// Press, drag and release store their position as well; a move event that repeats the spot of a
// release is then not taken for movement.
void SxLayerFunStuffPlacementTool::notePointer (const juce::MouseEvent& e) { pointerMovesFrom (viewPoint (e)); }

void SxLayerFunStuffPlacementTool::mouseDown (const juce::MouseEvent& e)
{
    // The hover frame is the pointer's while no button is down.
    notePointer (e);
    if (layerHoverItem != nullptr)
    {
        layerHoverItem = nullptr;
        repaintCanvas();
    }

    // The key sequence still has placements waiting to be reported, and a drag would mix its own
    // changes into them. With modeNone the drag and release that follow leave the items alone.
    if (keyNudging)
    {
        mode = modeNone;
        return;
    }

    axisLock = 0;
    const int count = pointerCount (*this);
    if (count == 2)
    {
        // Holds until all pointers are up, so lifting one finger of a pinch does not turn the
        // other into a drag.
        twoPointerGesture = true;
        SxTool::mouseDown (e);
        return;
    }
    if (count != 1 || twoPointerGesture)
        return;

    mode = modeNone;
    auto set = getItemsOfSelectedLayers();
    // Stored in the order of the working set. mouseDrag and mouseUp match items and placements by
    // index, so the set must not be reordered during the gesture.
    pressPlacements.clear();
    for (auto* item : set)
        pressPlacements.push_back (sxPlacementOf (*item));

    auto entries = getEntries();
    if (entries.empty())
        return;

    pressView = viewPoint (e);
    grabPoint = toDocument (pressView);
    const bool ctrl = e.mods.isCtrlDown();
    // grabPoint may become an offset further down. The plain press point is kept for bandAnchor,
    // from which a drag of several items measures its Shift lock.
    const auto pressPoint = grabPoint;

    if (! hitTest (grabPoint))
    {
        mode = modeRubberBand;
        // Both ends start at the press, so a release without a drag leaves a band of no size.
        bandAnchor = rubberCurrent = grabPoint;
        return;
    }

    bool search = false;
    const auto d = [this] (SxFloatPoint view) { return distance (view, pressView); };

    // A Ctrl press passes over handles and buttons and goes to the search, where it changes the
    // selection.
    if (set.size() == 1 && ! ctrl)
    {
        auto& item = *set.front();
        primaryItem = &item;
        item.update();
        itemAtPress = sxPlacementOf (item);

        float dc[4], de[4];
        for (int c = 0; c < 4; ++c)
            dc[c] = d (toView (item.corners[c]));
        // Edge midpoints 0-2, 1-3, 0-1, 2-3 (modes 20, 21, 23, 22).
        de[0] = d (toView (item.corners[0].midpointWith (item.corners[2])));
        de[1] = d (toView (item.corners[1].midpointWith (item.corners[3])));
        de[2] = d (toView (item.corners[0].midpointWith (item.corners[1])));
        de[3] = d (toView (item.corners[2].midpointWith (item.corners[3])));
        const float dClose = d (getItemButtonPosition (item, buttonDistance, 0));
        const float dKind1 = d (getItemButtonPosition (item, buttonDistance, 1));
        const float dClone = d (getItemButtonPosition (item, buttonDistance, 2));
        const float dReset = d (getItemButtonPosition (item, buttonDistance, 4));
        const bool large = isLargeEnoughForButtons (item);
        const bool freeForm = item.isFreeFormAspect;

        const bool cornerNear = std::any_of (dc, dc + 4, [] (float v) { return v < hitRadius; });
        // The edge handles can be grabbed only on an item whose aspect is free.
        const bool edgeNear = freeForm && std::any_of (de, de + 4, [] (float v) { return v < hitRadius; });
        const bool nearHandle = cornerNear || edgeNear;
        const bool buttonNear = dClose < hitRadius || dKind1 < hitRadius || dClone < hitRadius || dReset < hitRadius;
        const bool hit = nearHandle || item.contains (grabPoint) || buttonNear;

        if (! hit)
            search = true;
        else
        {
            float u = std::min ({ 5000.0f, dc[0], dc[1], dc[2], dc[3], dClose, de[0], de[1], de[2], de[3] });
            // On a small item the centre competes with the handles, so a press nearest to it falls
            // through to the move below.
            if (distance (toView (item.corners[0]), toView (item.corners[3])) < 50.0f)
                u = std::min (u, d (toView (item.center)));
            const bool uIsHandle = std::find (dc, dc + 4, u) != dc + 4 || std::find (de, de + 4, u) != de + 4;

            // Being near a handle is not enough: the nearest target of all must be one. u is a
            // plain copy of a candidate, so the exact search for it works.
            if (! item.isCurrentlyLocked && nearHandle && uIsHandle)
            {
                // The pointer's angle and distance from the centre at the press, and the item's
                // orientation then; turnAndScaleStep works from these during the drag.
                turnAngle = angleAbout (grabPoint, item.center);
                turnDistance = distance (grabPoint, item.center);
                turnOrientation = (float) item.orientation;
                // Modes 0 to 3 are the corner numbers. Corners are tried before edges, so where
                // both are in reach the item is turned and scaled, not stretched. The last branch
                // needs no test: nearHandle is true and the other seven handles have been ruled
                // out.
                if (dc[0] < hitRadius) mode = 0;
                else if (dc[2] < hitRadius) mode = 2;
                else if (dc[3] < hitRadius) mode = 3;
                else if (dc[1] < hitRadius) mode = 1;
                else if (de[0] < hitRadius) mode = modeEdge0;
                else if (de[1] < hitRadius) mode = modeEdge1;
                else if (de[2] < hitRadius) mode = modeEdge3;
                else mode = modeEdge2;
            }
            else if (item.itemCloseButton && dClose < hitRadius && u == dClose) mode = modeCloseButton;
            else if (dKind1 < hitRadius && item.itemEditButton && large) mode = modeEditButton;
            else if (dClone < hitRadius && item.itemCloneButton && large) mode = modeCloneButton;
            else if (dKind1 < hitRadius && item.itemLockButton && large) mode = modeLockButton;
            else if (dReset < hitRadius && item.isCurrentlyLocked) { mode = modeNone; search = true; }
            else if (dReset < hitRadius && item.itemResetButton) mode = modeResetButton;
            else if (item.isCurrentlyLocked) { mode = modeNone; search = true; }
            else if (item.contains (grabPoint))
            {
                mode = modeMove;
                // For a single item grabPoint now means the offset from its centre. For a group it
                // remains a point on the picture, and mouseDrag handles the two cases apart.
                grabPoint = grabPoint - item.center;
            }
            else { mode = modeNone; search = true; }
        }
    }
    else if (set.size() >= 2 && ! ctrl)
    {
        // The state from which the first drag step of a group is measured.
        itemsFramePrevious = itemsFrame;
        float dc[4];
        for (int c = 0; c < 4; ++c)
            dc[c] = d (toView (itemsFrame.corners[c]));
        const bool cornerNear = std::any_of (dc, dc + 4, [] (float v) { return v < hitRadius; });

        if (! cornerNear && ! itemsFrame.contains (grabPoint))
            search = true;
        else
        {
            float u = std::min ({ 5000.0f, dc[0], dc[1], dc[2], dc[3] });
            if (distance (toView (itemsFrame.corners[0]), toView (itemsFrame.corners[3])) < 50.0f)
                u = std::min (u, d (toView (itemsFrame.center)));
            if (cornerNear && std::find (dc, dc + 4, u) != dc + 4)
            {
                turnAngle = angleAbout (grabPoint, itemsFrame.center);
                turnDistance = distance (grabPoint, itemsFrame.center);
                turnOrientation = (float) itemsFrame.orientation;
                // Ending in a plain 1 is enough, because cornerNear says that one of the four is
                // in reach.
                mode = dc[0] < hitRadius ? 0 : dc[2] < hitRadius ? 2 : dc[3] < hitRadius ? 3 : 1;
            }
            else if (itemsFrame.contains (grabPoint))
                mode = modeMove;
            else
            {
                mode = modeNone;
                search = true;
            }
        }
    }
    else
        search = true;

    if (search)
        itemSearch (ctrl, entries);

    if (mode == modeNone && ctrl)
        repaintCanvas();

    // Moves, corners and edges change the geometry while dragging and so start the preview now.
    // Buttons change nothing before the release.
    const bool editMode = (mode >= 0 && mode <= 3) || mode == modeMove || (mode >= modeEdge0 && mode <= modeEdge3);
    if (primaryItem != nullptr && editMode)
        renderArea (getPictureBounds(), true);

    bandAnchor = pressPoint;
}

//==============================================================================
// Drag

void SxLayerFunStuffPlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    notePointer (e);
    const auto p = toDocument (viewPoint (e));
    const float z = getZoom();

    if (mode == modeRubberBand)
    {
        // Both the old and the new band are repainted, or a shrinking band would leave its outline
        // behind. The margin of 50 view pixels is turned into document units: 25 at zoom 2.
        const auto oldBand = grown (normalised (bandAnchor, rubberCurrent), 50.0f / z);
        const auto newBand = grown (normalised (bandAnchor, p), 50.0f / z);
        rubberCurrent = p;
        repaintArea (united (oldBand, newBand));
        return;
    }

    const int count = pointerCount (*this);
    if (count == 2)
    {
        SxTool::mouseDrag (e);
        return;
    }
    // Buttons are carried out on release, so dragging from one does nothing here.
    if (count != 1 || twoPointerGesture || mode == modeNone || mode >= modeEditButton)
        return;

    auto set = getItemsOfSelectedLayers();
    if (set.empty())
        return;

    primaryItem = set.front();
    const auto oldArea = getItemsBounds (set);
    const bool shift = e.mods.isShiftDown();

    if (mode == modeMove && set.size() == 1)
    {
        auto& item = *set.front();
        auto centre = p - grabPoint;
        const auto pressCentre = pressPlacements.empty() ? item.center : pressPlacements.front().center;
        if (shift)
        {
            const float dx = std::abs (centre.x - pressCentre.x), dy = std::abs (centre.y - pressCentre.y);
            // Until the pull reaches 10 units on one axis the item moves freely. A pull of 12
            // across and 4 down sets axisLock to 1, and the centre goes back to the height it had
            // at the press. The choice holds until the next press, even if Shift is let go and
            // pressed again.
            if (axisLock == 0 && (dx >= 10.0f || dy >= 10.0f))
                axisLock = dx > dy ? 1 : 2;
            if (axisLock == 1) centre.y = pressCentre.y;
            if (axisLock == 2) centre.x = pressCentre.x;
        }
        const auto size = canvas != nullptr ? canvas->getImageSize() : SxFloatPoint();
        // Keeps the centre of a single item inside the picture. A group moves without this limit.
        if (! (centre.x <= 0.0f || centre.x > size.x || centre.y <= 0.0f || centre.y > size.y))
            item.center = centre;
        item.update();
    }
    else if (mode == modeMove)
    {
        // A group moves by the step since the last event, which is why grabPoint advances to p at
        // the end. From (100, 100) to (104, 103) the step is (4, 3); without the advance it would
        // be added again next time.
        auto delta = p - grabPoint;
        if (shift)
        {
            const float dx = std::abs (p.x - bandAnchor.x), dy = std::abs (p.y - bandAnchor.y);
            if (axisLock == 0 && (dx >= 10.0f || dy >= 10.0f))
                axisLock = dx > dy ? 1 : 2;
            // Before the lock was chosen the items may have drifted along the blocked axis, so
            // each one is put back on the line it started from.
            for (size_t i = 0; i < set.size() && i < pressPlacements.size(); ++i)
            {
                if (axisLock == 1) set[i]->center.y = pressPlacements[i].center.y;
                if (axisLock == 2) set[i]->center.x = pressPlacements[i].center.x;
            }
            if (axisLock == 1) delta.y = 0.0f;
            if (axisLock == 2) delta.x = 0.0f;
        }
        for (auto* item : set)
        {
            item->center = item->center + delta;
            item->update();
        }
        // The common frame takes the same step, so its handles stay with the items.
        itemsFrame.center = itemsFrame.center + delta;
        itemsFrame.update();
        grabPoint = p;
    }
    else if (mode >= 0 && mode <= 3 && set.size() == 1)
    {
        // Shift turns without scaling.
        auto& item = *set.front();
        // The last two arguments allow turning and scaling. Turning is always on here and Shift
        // stops the scaling, the reverse of SxFunStuffPlacementTool.
        turnAndScaleStep (item, p, turnOrientation, turnAngle, turnDistance, z, true, ! shift);
        item.update();
    }
    else if (mode >= modeEdge0 && mode <= modeEdge3 && set.size() == 1)
    {
        // Turns an edge mode into a handle number. The last two cross over, since modeEdge2 is
        // side 2-3 and modeEdge3 is side 0-1; handles 4 to 7 thus stand for the sides 0-2, 1-3,
        // 0-1 and 2-3.
        static const int handles[] = { 4, 5, 7, 6 };
        set.front()->dragHandle (handles[mode - modeEdge0], p, shift, false, { 50.0f, 50.0f });
        set.front()->update();
    }
    else if (mode >= 0 && mode <= 3)
    {
        const auto frameOld = itemsFrame.getBoundingBox();
        const float t = turnAndScaleStep (itemsFrame, p, turnOrientation, turnAngle, turnDistance, z, true, ! shift);
        itemsFrame.update();
        // The frame has been turned and scaled as if it were an item, and the items now follow the
        // step from the previous frame to the new one. itemsFramePrevious must catch up
        // afterwards, or the next event would apply this step a second time.
        carryWithFrame (set, itemsFramePrevious, itemsFrame, t);
        renderArea (grown (united (frameOld, itemsFrame.getBoundingBox()), 95.0f / z), true);
        itemsFramePrevious = itemsFrame;
    }

    // A group or a free-form item gets a margin of 95 view pixels instead of 25, which at zoom 2
    // is 47.5 document units. front() can be used because an empty set has returned above.
    const bool wide = set.size() >= 2 || set.front()->isFreeFormAspect;
    renderArea (grown (united (getItemsBounds (set), oldArea), (wide ? 95.0f : 25.0f) / z), true);
}

//==============================================================================
// Release

void SxLayerFunStuffPlacementTool::mouseUp (const juce::MouseEvent& e)
{
    notePointer (e);
    auto set = getItemsOfSelectedLayers();
    if (layerHost != nullptr)
        layerHost->workingSetChanged (set.size() == 1);

    const int count = pointerCount (*this);
    // The mode is cleared at once, so each early return below leaves the tool idle; released
    // remembers what was going on.
    const int released = mode;
    mode = modeNone;

    if (released == modeRubberBand)
    {
        const bool ctrl = e.mods.isCtrlDown();
        // Cleared first, so the items under the band become the whole selection. With Ctrl they
        // join the one that is there.
        if (! ctrl)
            selectLayerOfItem (nullptr, false);
        const auto band = normalised (bandAnchor, rubberCurrent);
        // Each overlapped layer is added once: a layer with several items
        // under the band, or one already selected (Ctrl), is not toggled
        // back out.
        for (auto* item : getAllItems())
            if (item->intersectsRect (band) && ! isItemOfSelectedLayer (item))
                selectLayerOfItem (item, true);
        rebuildItemsFrame();
        repaintCanvas();
        renderArea (getPictureBounds(), false);
        return;
    }

    if (count == 1)
        SxTool::mouseUp (e);
    // The last finger of a pinch ends the gesture with no report.
    if (count == 0 && twoPointerGesture)
    {
        twoPointerGesture = false;
        return;
    }
    if (count != 0 || set.empty())
        return;

    primaryItem = set.front();
    const bool clicked = e.mouseWasClicked();

    if (released >= modeEditButton && released <= modeResetButton)
    {
        // Dragging off a button before letting go cancels it.
        if (! clicked)
            return;
        switch (released)
        {
            case modeCloseButton: removeLayersOfSelection(); break;
            case modeEditButton:
                // The editor takes one item, so with several in the working set nothing opens.
                if (set.size() == 1 && openItemEditor)
                    openItemEditor (*primaryItem, getDocument());
                break;
            case modeResetButton: resetSelection(); break;
            case modeLockButton:
                primaryItem->toggleLocked();
                repaintCanvas();
                break;
            default: break;
        }
        return;
    }

    const bool editMode = (released >= 0 && released <= 3) || released == modeMove
                          || (released >= modeEdge0 && released <= modeEdge3);
    if (! editMode)
        return;

    // A click that shifted the centre by less than 5 document units is handed to the item, and
    // nothing is reported.
    if (released == modeMove && set.size() == 1 && clicked
        && distance (primaryItem->center, itemAtPress.center) < 5.0f)
    {
        primaryItem->itemClicked();
        renderArea (getPictureBounds(), false);
        return;
    }
    // The first item can speak for the whole group, since all of its items move by the same steps.
    // A shift of up to 2 units ends the gesture without a report.
    if (released == modeMove && set.size() >= 2 && ! pressPlacements.empty()
        && distance (primaryItem->center, pressPlacements.front().center) <= 2.0f)
    {
        renderArea (getPictureBounds(), false);
        return;
    }

    // A gesture that changed nothing records nothing.
    if (anyChangedSincePress (set))
        reportTransform (true);
    renderArea (getPictureBounds(), false);
}

void SxLayerFunStuffPlacementTool::mouseMove (const juce::MouseEvent& e)
{
    pressView = viewPoint (e);
    const bool moved = pointerMovesFrom (pressView);
    const auto p = toDocument (pressView);
    const auto entries = getEntries();
    SxFunItem* found = nullptr;
    // Topmost first, and an unlocked visible item goes before any locked one, even if the locked
    // one lies above it.
    for (int i = (int) entries.size() - 1; i >= 0 && found == nullptr; --i)
        if (! entries[(size_t) i].item->isCurrentlyLocked && entries[(size_t) i].layer.visible
            && entries[(size_t) i].item->contains (p))
            found = entries[(size_t) i].item;
    for (int i = (int) entries.size() - 1; i >= 0 && found == nullptr; --i)
        if (entries[(size_t) i].item->isCurrentlyLocked && entries[(size_t) i].item->contains (p))
            found = entries[(size_t) i].item;

    // The framework repeats a resting pointer's move when a key goes down or
    // up, an overlay goes or the components change. The pointer has not
    // moved: no item comes under it by this, so none is framed now (an undo
    // that brings a sheet back under the pointer left at a drag's end frames
    // nothing); a framed item that is no longer under it loses its frame.
    if (! moved && found != layerHoverItem)
        found = nullptr;

    if (found != layerHoverItem)
    {
        const float g = 5.0f * getZoom();
        SxFloatRect area;
        // The framed item may have gone together with its layer, so its box is read only if it is
        // still among the entries.
        if (layerHoverItem != nullptr && findEntry (entries, layerHoverItem) != nullptr)
            area = grown (layerHoverItem->getBoundingBox(), g);
        if (found != nullptr)
            area = united (area, grown (found->getBoundingBox(), g));
        layerHoverItem = found;
        repaintArea (area);
    }
}

//==============================================================================
// Keys

bool SxLayerFunStuffPlacementTool::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (layerHost != nullptr)
            layerHost->removeSelectedLayers();
        // Unlike the arrows, the key is reported as not used, so JUCE goes on offering it to other
        // handlers.
        return false;
    }

    SxFloatPoint direction;
    if (! arrowDirection (key, direction))
        return false;

    // The arrows are taken even with nothing to move; but then no sequence
    // starts, so no undo state is recorded for it.
    if (! keyNudging && getItemsOfSelectedLayers().empty())
        return true;

    keyNudgeCount += 1;
    // The first 20 presses of a held key move by 1 unit, later ones by 5, so 22 of them cover 20 +
    // 10 = 30 units. keyStateChanged sets the count back when a key is released.
    const float step = keyNudgeCount <= 20 ? 1.0f : 5.0f;
    // The items and their placements are stored once, at the first key of a sequence. Later keys
    // add to the same sequence, so the whole run is reported as one change from where it began.
    if (! keyNudging)
    {
        keyNudgeItems = getItemsOfSelectedLayers();
        keyNudgePlacements.clear();
        for (auto* item : keyNudgeItems)
            keyNudgePlacements.push_back (sxPlacementOf (*item));
    }

    auto oldBox = getItemsBounds (keyNudgeItems);
    for (auto* item : keyNudgeItems)
    {
        item->center = item->center + direction * step;
        item->update();
    }
    auto newBox = getItemsBounds (keyNudgeItems);
    // Several items are framed together: the frame and its handles go with
    // them, as in a drag.
    if (keyNudgeItems.size() >= 2)
    {
        oldBox = united (oldBox, itemsFrame.getBoundingBox());
        itemsFrame.center = itemsFrame.center + direction * step;
        itemsFrame.update();
        newBox = united (newBox, itemsFrame.getBoundingBox());
    }
    const bool wide = keyNudgeItems.size() > 1 || (keyNudgeItems.size() == 1 && keyNudgeItems.front()->isFreeFormAspect);
    renderArea (grown (united (oldBox, newBox), (wide ? 95.0f : 25.0f) / getZoom()), true);
    // Another arrow key puts off the report: the countdown starts again from the next key release.
    clockTimer.stopTimer (nudgeTimerId);
    keyNudging = true;
    return true;
}

// Starts a countdown of one second instead of reporting at once, so that separate taps run
// together into one change. The step size begins again at 1, while the sequence itself goes on.
bool SxLayerFunStuffPlacementTool::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown && keyNudging)
    {
        keyNudgeCount = 0;
        clockTimer.startTimer (nudgeTimerId, 1000);
        return true;
    }
    return false;
}

void SxLayerFunStuffPlacementTool::toolTimerFired (int timerId)
{
    if (timerId != nudgeTimerId)
        return;
    // The timer would fire again each second, but one report per sequence is wanted.
    clockTimer.stopTimer (nudgeTimerId);
    reportNudge (true);
    // Cleared after the report, so that until then presses are refused and the stored placements
    // are not replaced.
    keyNudging = false;
}

//==============================================================================
// Overlay

void SxLayerFunStuffPlacementTool::drawLayerItem (juce::Graphics& g, const SxFunItem& item, bool selected,
                                                  bool edgeHandles, bool locked, float alpha)
{
    const SxFloatPoint c[4] = { toView (item.corners[0]), toView (item.corners[1]), toView (item.corners[2]),
                                toView (item.corners[3]) };
    const auto sides = [&] (juce::Colour colour, float width) { drawFrameSides (g, c, colour, width); };
    const juce::uint8 v = locked ? 140 : 200;
    if (selected)
    {
        // A wider translucent black line goes under the light one, which keeps the frame visible
        // on bright pictures.
        sides (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) (int) (alpha * 100.0f)), 3.0f);
        sides (juce::Colour (v, v, v, (juce::uint8) (int) (alpha * 255.0f)), 2.0f);
        const SxFloatPoint discs[5] = { c[0], c[1], c[2], c[3], toView (item.center) };
        // Rims first, then the white discs, so that overlapping handles do not cover each other's
        // faces with a rim.
        for (auto& d : discs)
            drawDisc (g, d, 12.0f, juce::Colour ((juce::uint8) 128, 128, 128));
        for (auto& d : discs)
            drawDisc (g, d, 10.0f, juce::Colours::white);
        if (edgeHandles)
        {
            // The item is const here, so a copy is marked as selected for drawEdgeHandles and the
            // item keeps its own flag.
            auto copy = sxPlacementOf (item);
            copy.isSelected = true;
            drawEdgeHandles (g, {}, copy);
        }
    }
    else
    {
        // alpha fades both lines, and the cast drops the fraction: 0.5 gives 22 for the dark line
        // and 127 for the light one.
        sides (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) (int) (alpha * 45.0f)), 3.0f);
        sides (juce::Colour (v, v, v, (juce::uint8) (int) (alpha * 255.0f)), 1.0f);
    }
}

void SxLayerFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    const auto entries = getEntries();

    for (auto& e : entries)
        if (! e.layer.selected && e.item == layerHoverItem && hoverFrameEnabled && pointerOver)
            drawLayerItem (g, *e.item, false, false, e.item->isCurrentlyLocked, 0.65f);

    const auto set = getItemsOfSelectedLayers();
    if (set.size() >= 2)
    {
        // The members of a group get faint frames without handles. Only the common frame shows
        // handles, as only its corners can be grabbed.
        for (auto* item : set)
            drawLayerItem (g, *item, false, false, item->isCurrentlyLocked, 0.5f);
        // drawLayerItem wants an item and itemsFrame is a bare placement, so a temporary item
        // borrows its geometry.
        SxFunItem frame;
        static_cast<SxTransform&> (frame) = itemsFrame;
        drawLayerItem (g, frame, true, false, false, 1.0f);
    }
    else
    {
        // The set holds one item at most in this branch, so the buttons are drawn for a lone item
        // and not for a group.
        for (auto* item : set)
        {
            item->update();
            drawLayerItem (g, *item, true, item->isFreeFormAspect, item->isCurrentlyLocked, 1.0f);
            const bool large = isLargeEnoughForButtons (*item);
            const auto draw = [&] (const char* name, int kind)
            {
                const auto picture = SxWidgetImages::get (name);
                if (! picture.isValid())
                    return;
                const auto at = getItemButtonPosition (*item, buttonDistance, kind);
                g.drawImage (picture, juce::Rectangle<float> (at.x - 11.0f, at.y - 11.0f, 23.0f, 23.0f));
            };
            if (item->itemCloseButton) draw ("butn_close", 0);
            if (item->itemCloneButton && large) draw ("butn_clone", 2);
            if (large)
            {
                if (item->itemLockButton) draw (item->isCurrentlyLocked ? "butn_lock" : "butn_unlock", 1);
                else if (item->itemEditButton) draw ("butn_edit", 1);
            }
            if (item->itemResetButton) draw ("butn_reset", 4);
        }
    }

    if (mode == modeRubberBand)
    {
        // The ends of the band are kept in document coordinates and converted at each paint, so it
        // stays in place on the picture when the view changes. Ordering them gives a drag up or to
        // the left a positive width and height.
        const auto r = normalised (toView (bandAnchor), toView (rubberCurrent));
        const juce::Rectangle<float> band (r.left, r.top, r.right - r.left, r.bottom - r.top);
        drawRubberBand (g, band);
    }
}
