/*
 * Selects, moves, turns, resizes and nudges the items a client hands out, and draws their frames
 * and handles. A press stores in mode which part was hit and takes snapshots, drags change the
 * live items according to mode, and the release compares them with the snapshots and reports the
 * finished change. One selected item is worked on directly; with two or more the work goes through
 * groupFrame, whose changes are carried over to the items. Geometry is kept in document
 * coordinates, while distances to handles and buttons are measured in view pixels. Two-pointer
 * gestures go to the base class.
 */
#include "canvas/tools/SxPlacementTool.h"

#include "widgets/SxWidgetImages.h"

#include <algorithm>
#include <cmath>

using namespace SxToolSupport;

// Copies a transform's geometry into a value of its own, to serve as a snapshot. The cast assigns
// the SxTransform part only, so the selection flag is copied separately; a source that is no
// SxPlacement leaves the flag at its default.
SxPlacement sxPlacementOf (const SxTransform& t)
{
    SxPlacement p;
    static_cast<SxTransform&> (p) = t;
    if (auto* placement = dynamic_cast<const SxPlacement*> (&t))
        p.isSelected = placement->isSelected;
    return p;
}

namespace
{
// Coinciding points give a zero vector instead of a division by zero, and getButtonPosition then
// simply loses that offset.
SxFloatPoint unit (SxFloatPoint from, SxFloatPoint to)
{
    const float d = distance (from, to);
    if (d <= 0.0f)
        return {};
    return { (to.x - from.x) / d, (to.y - from.y) / d };
}

// Compares exactly, with no tolerance: mouseUp uses it to tell whether a gesture changed anything,
// and an untouched item still holds the very values of its snapshot.
bool sameGeometry (const SxTransform& a, const SxTransform& b)
{
    return a.center == b.center && a.scale == b.scale && a.orientation == b.orientation;
}

juce::Image buttonPicture (const char* name)
{
    return SxWidgetImages::get (name);
}
} // namespace

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down)
    : SxTool (name, normal, over, down), clockTimer ([this] (int id) { toolTimerFired (id); })
{
}

// The timer's callback holds a bare pointer to this tool, so it must not fire once the tool is
// gone. A nudge still waiting for its final report loses it.
SxPlacementTool::~SxPlacementTool()
{
    clockTimer.stopAllTimers();
}

// The flag lives in SxPlacement. A null item or another kind of SxTransform counts as unselected,
// and setItemSelected leaves it alone.
bool SxPlacementTool::isItemSelected (const SxTransform* item)
{
    auto* p = dynamic_cast<const SxPlacement*> (item);
    return p != nullptr && p->isSelected;
}

void SxPlacementTool::setItemSelected (SxTransform* item, bool selected)
{
    if (auto* p = dynamic_cast<SxPlacement*> (item))
        p->isSelected = selected;
}

// The list is fetched from the client on each call and not kept, so indices and pointers stored
// between events can go stale. That is why mouseDrag looks activeIndex up again.
std::vector<SxTransform*> SxPlacementTool::getItems()
{
    if (callback == nullptr)
        return {};
    return callback->getPlacementItems (this);
}

int SxPlacementTool::indexOf (SxTransform* item)
{
    const auto items = getItems();
    const auto it = std::find (items.begin(), items.end(), item);
    return it == items.end() ? -1 : (int) (it - items.begin());
}

// Without a document, view and document coordinates are taken as the same, here and in toView, so
// the two stay inverse to each other.
SxFloatPoint SxPlacementTool::toDocument (SxFloatPoint view) const
{
    if (auto* doc = getDocument())
        return doc->viewToImage (view);
    return view;
}

SxFloatPoint SxPlacementTool::toView (SxFloatPoint document) const
{
    if (auto* doc = getDocument())
        return doc->imageToView (document);
    return document;
}

void SxPlacementTool::repaintCanvas()
{
    if (canvas != nullptr)
        canvas->getCanvasComponent().repaint();
}

void SxPlacementTool::repaintArea (const SxFloatRect& area)
{
    if (auto* doc = getDocument())
        repaintDocumentArea (*doc, area);
}

// Does nothing without a host or for an empty area. The flag is true for the steps of a running
// drag or nudge and false once the change is finished.
void SxPlacementTool::renderArea (const SxFloatRect& area, bool editingOverlay)
{
    if (renderHost != nullptr && ! area.isEmpty())
        renderHost->renderRect (area, editingOverlay);
}

// Asked on each drag step: if the client refuses, the step repaints without calling renderArea.
// The release renders without asking.
bool SxPlacementTool::canApply()
{
    return callback == nullptr || callback->canApplyTransform (this);
}

SxFloatRect SxPlacementTool::getPictureBounds() const
{
    if (auto* doc = getDocument())
        return doc->getImageBounds();
    if (canvas != nullptr)
    {
        // Edges are inclusive, so a picture 100 wide ends at 99. buildGroupFrame counts the same
        // way and adds 1 to get a size from two edges.
        const auto size = canvas->getImageSize();
        return { 0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f };
    }
    return {};
}

//==============================================================================
// Frames and selection

void SxPlacementTool::buildGroupFrame (bool oneLess)
{
    // With nothing selected the union stays kSxEmptyRect and the method returns with the old frame
    // in place, which is why selectItem resets the frame first.
    SxFloatRect r = kSxEmptyRect;
    for (auto* item : getSelectedItems())
        r.unionWith (item->getBoundingBox());

    if (r == kSxEmptyRect)
        return;

    // A union from 10 to 109 gives a size of 109 - 10 + 1 = 100, cut to a whole number. The centre
    // is (109 + 10) / 2 = 59.5, or 59 with oneLess. Orientation goes back to 0, so a turned group
    // gets an upright frame when it is rebuilt.
    groupFrame.scale = { (float) (int) (r.right - r.left + 1.0f), (float) (int) (r.bottom - r.top + 1.0f) };
    const float d = oneLess ? 1.0f : 0.0f;
    groupFrame.center = { (r.right - d + r.left) / 2.0f, (r.bottom - d + r.top) / 2.0f };
    groupFrame.orientation = 0.0;
    groupFrame.update();
}

void SxPlacementTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // groupFrame is a stored result and doesn't follow items that change while another tool is in
    // use, so taking up this tool builds it again.
    if (shouldBeSelected)
        buildGroupFrame (false);
}

void SxPlacementTool::rebuildSelectionFrame()
{
    buildGroupFrame (false);
    renderArea (getPictureBounds(), false);
}

std::vector<SxTransform*> SxPlacementTool::getSelectedItems()
{
    std::vector<SxTransform*> selected;
    for (auto* item : getItems())
        if (isItemSelected (item))
            selected.push_back (item);
    return selected;
}

SxFloatRect SxPlacementTool::getSelectionBounds (std::vector<SxTransform*> items)
{
    if (items.empty())
        return {};
    auto r = items.front()->getBoundingBox();
    for (size_t i = 1; i < items.size(); ++i)
        r.unionWith (items[i]->getBoundingBox());
    return r;
}

void SxPlacementTool::selectItem (SxTransform* item, bool additive)
{
    // Start from a 1 x 1 frame, since buildGroupFrame would keep the old one when an additive
    // click has just deselected the last item.
    groupFrame = SxPlacement();
    groupFrame.scale = { 1.0f, 1.0f };
    groupFrame.update();

    const auto items = getItems();

    if (item != nullptr)
    {
        if (! additive)
            for (auto* each : items)
                setItemSelected (each, false);

        // Additive toggles the item; otherwise it ends up as the only one selected. activeIndex
        // points at it even if the toggle switched it off. The client is told last, when flags and
        // frame are up to date.
        setItemSelected (item, additive ? ! isItemSelected (item) : true);
        activeIndex = indexOf (item);
        buildGroupFrame (false);
        if (callback != nullptr)
            callback->selectionChanged (this, item);
    }
    else
    {
        // Clearing doesn't touch activeIndex; pressSingle and searchItemsWithCtrl set it to -1
        // themselves.
        for (auto* each : items)
            setItemSelected (each, false);
        if (callback != nullptr)
            callback->selectionChanged (this, nullptr);
    }
}

SxFloatPoint SxPlacementTool::getButtonPosition (const SxTransform& item, int kind) const
{
    // Corners 0 and 2 share the edge that carries the buttons; u runs along it and v points from
    // corner 2 to corner 3, across the item. Offsets are view pixels, so the spacing doesn't
    // depend on the zoom. With corners 0, 2 and 3 at (0, 0), (100, 0) and (100, 80), the midpoint
    // is (50, 0), edit sits at (26, 0), clone at (50, 24) and close at (74, 0).
    const auto c0 = toView (item.corners[0]), c2 = toView (item.corners[2]), c3 = toView (item.corners[3]);
    const auto m = c0.midpointWith (c2);
    const auto u = unit (c0, c2), v = unit (c2, c3);

    switch (kind)
    {
        case 0:
        {
            // When close is the only button shown, it moves off the edge, away from the item: (50,
            // -24) for the corners above.
            const int shown = (showEditButton ? 1 : 0) + (showCloseButton ? 1 : 0) + (showCloneButton ? 1 : 0);
            return shown == 1 ? m - v * 24.0f : m + u * 24.0f;
        }
        case 1: return m - u * 24.0f;
        case 2: return m + v * 24.0f;
        default: return m;
    }
}

bool SxPlacementTool::hitTest (SxFloatPoint p)
{
    // Lets mouseDown choose between a grab and a rubber band. p is a document point, but handles
    // and buttons are compared with pressView, so that field has to be set before the call.
    const auto items = getItems();
    for (auto* item : items)
        if (item->contains (p))
            return true;

    const auto selected = getSelectedItems();
    const auto near = [this] (SxFloatPoint documentPoint)
    { return distance (toView (documentPoint), pressView) < hitRadius; };

    if (selected.size() >= 2)
    {
        if (distance (getButtonPosition (groupFrame, 0), pressView) < hitRadius)
            return true;
        for (auto& c : groupFrame.corners)
            if (near (c))
                return true;
        if (groupFrameAsItem)
            for (int h = 4; h < 8; ++h)
                if (near (groupFrame.getHandlePosition (h)))
                    return true;
        // The whole frame counts, gaps between the items included, so a press there doesn't start
        // a rubber band.
        return groupFrame.contains (p);
    }

    if (selected.size() == 1)
    {
        auto* item = selected.front();
        for (auto& c : item->corners)
            if (near (c))
                return true;
        if (showEdgeHandles)
            for (int h = 4; h < 8; ++h)
                if (near (item->getHandlePosition (h)))
                    return true;
        const bool shown[3] = { showCloseButton, showEditButton, showCloneButton };
        for (int kind = 0; kind < 3; ++kind)
            if (shown[kind] && distance (getButtonPosition (*item, kind), pressView) < hitRadius)
                return true;
        return item->contains (p);
    }

    return false;
}

//==============================================================================
// Press

void SxPlacementTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);
    mode = modeNone;

    if (count == 2)
    {
        // When one of the two pointers lifts, pinching keeps the other from dragging an item.
        // mouseUp clears it once no pointer is left.
        pinching = true;
        SxTool::mouseDown (e);
        return;
    }

    if (count != 1 || pinching)
        return;

    pressView = viewPoint (e);
    pressDoc = toDocument (pressView);

    if (rubberBandEnabled && ! hitTest (pressDoc))
    {
        mode = modeRubberBand;
        rubberAnchor = rubberCurrent = pressDoc;
        return;
    }

    auto items = getItems();
    const bool ctrl = e.mods.isCtrlDown();
    const auto selectedCount = getSelectedItems().size();
    // With one item or none selected a plain press goes to pressSingle, with several to
    // pressMultiple. Ctrl toggles the item under the pointer if something is selected already.
    // Without multi-select each press is treated as single.
    const bool single = ! multiSelectEnabled || (! ctrl && selectedCount <= 1) || (ctrl && selectedCount == 0);

    if (single)
        pressSingle (e, items);
    else if (ctrl)
        searchItemsWithCtrl (items, true);
    else
        pressMultiple (e, items);

    rubberAnchor = pressDoc;
    // Taken after the press has settled the selection, because dragGroup pairs these snapshots
    // with the selected items by index.
    pressSnapshots.clear();
    for (auto* item : getSelectedItems())
        pressSnapshots.push_back (sxPlacementOf (*item));
}

void SxPlacementTool::pressSingle (const juce::MouseEvent&, std::vector<SxTransform*>& items)
{
    // Runs from the end of the list, so among overlapping selected items the last one wins, and
    // stops at the first hit. The snapshot is renewed for each item tried, so after a hit it
    // belongs to the item that was hit.
    for (int i = (int) items.size() - 1; i >= 0 && mode == modeNone; --i)
    {
        auto* item = items[(size_t) i];
        if (! isItemSelected (item))
            continue;

        item->update();
        itemAtPress = itemPrevious = sxPlacementOf (*item);

        const auto d = [this] (SxFloatPoint view) { return distance (view, pressView); };
        const auto dc = [&] (int corner) { return d (toView (item->corners[corner])); };
        const auto dm = [&] (int a, int b) { return d (toView (item->corners[a]).midpointWith (toView (item->corners[b]))); };
        const float dClose = d (getButtonPosition (*item, 0));
        const auto centreView = toView (item->center);

        // The first test that fits wins, so the order sets the priority. With the centre first, an
        // item so small that its handles crowd together can still be moved. The close button beats
        // the corners only within half the hit radius; out to the full radius, corners and edges
        // go first.
        if (d (centreView) < hitRadius) mode = modeMove;
        else if (showCloseButton && dClose < hitRadius / 2.0f) mode = modeCloseButton;
        else if (dc (0) < hitRadius) mode = 0;
        else if (dc (2) < hitRadius) mode = 2;
        else if (dc (3) < hitRadius) mode = 3;
        else if (dc (1) < hitRadius) mode = 1;
        else if (showEdgeHandles && dm (0, 2) < hitRadius) mode = modeEdge0;
        else if (showEdgeHandles && dm (1, 3) < hitRadius) mode = modeEdge1;
        else if (showEdgeHandles && dm (0, 1) < hitRadius) mode = modeEdge3;
        else if (showEdgeHandles && dm (2, 3) < hitRadius) mode = modeEdge2;
        else if (showCloseButton && dClose < hitRadius) mode = modeCloseButton;
        else if (showEditButton && d (getButtonPosition (*item, 1)) < hitRadius) mode = modeEditButton;
        else if (showCloneButton && d (getButtonPosition (*item, 2)) < hitRadius) mode = modeCloneButton;
        else if (item->contains (pressDoc)) mode = modeMove;

        pressAspect = item->scale.y != 0.0f ? item->scale.x / item->scale.y : 1.0f;
        pressOrientation = (float) item->orientation;
        pressAngle = angleAbout (pressView, centreView);
        // Keeps the centre's offset from the grabbed point, so the item doesn't jump to the
        // pointer. With the centre at (100, 100) and a press at (110, 95) the offset is (-10, 5),
        // and a drag to (150, 120) puts the centre at (140, 125).
        grabOffset = item->center - pressDoc;
        lastDistance = distance (pressDoc, item->center);

        if (mode != modeNone)
            activeIndex = i;
    }

    if (mode == modeNone)
    {
        // No selected item was hit. An item found here is only selected: mode stays modeNone, so
        // dragging on in the same gesture doesn't move it.
        for (int i = (int) items.size() - 1; i >= 0; --i)
            if (items[(size_t) i]->contains (pressDoc))
            {
                selectItem (items[(size_t) i], false);
                itemAtPress = itemPrevious = sxPlacementOf (*items[(size_t) i]);
                repaintCanvas();
                return;
            }

        if (toggleSelectionOnEmptyClick)
        {
            // Clicks on empty space switch the selection off and on again; -2 means no index is
            // remembered yet. With item 2 active, the first click remembers 2 and deselects. The
            // next selects item 2 again, or item 0 if the list has shrunk to two.
            if (rememberedIndex == -2)
                rememberedIndex = activeIndex;

            if (activeIndex >= 0)
            {
                rememberedIndex = activeIndex;
                activeIndex = -1;
                selectItem (nullptr, false);
            }
            else if (! items.empty())
            {
                const int index = rememberedIndex >= 0 && rememberedIndex < (int) items.size() ? rememberedIndex : 0;
                selectItem (items[(size_t) index], false);
            }
            repaintCanvas();
        }
    }
}

void SxPlacementTool::searchItemsWithCtrl (std::vector<SxTransform*>& items, bool ctrl)
{
    // Ctrl first looks for a selected item under the pointer and toggles it off, even if an
    // unselected one comes later in the list. With Ctrl held, the second pass therefore meets only
    // unselected items and adds the last one that contains the point.
    if (ctrl)
        for (auto* item : items)
            if (isItemSelected (item) && item->contains (pressDoc))
            {
                selectItem (item, true);
                repaintCanvas();
                return;
            }

    for (int i = (int) items.size() - 1; i >= 0; --i)
        if (items[(size_t) i]->contains (pressDoc))
        {
            selectItem (items[(size_t) i], ctrl);
            repaintCanvas();
            return;
        }

    if (! ctrl && toggleSelectionOnEmptyClick)
    {
        selectItem (nullptr, false);
        activeIndex = -1;
    }
    repaintCanvas();
}

void SxPlacementTool::pressMultiple (const juce::MouseEvent& e, std::vector<SxTransform*>& items)
{
    groupFrame.update();
    // groupAtPress stays fixed until the release, which compares with it; groupPrevious moves
    // along with each drag step.
    groupAtPress = groupPrevious = groupFrame;

    const auto d = [this] (SxFloatPoint documentPoint) { return distance (toView (documentPoint), pressView); };
    float dc[4];
    for (int c = 0; c < 4; ++c)
        dc[c] = d (groupFrame.corners[c]);
    const float dClose = distance (getButtonPosition (groupFrame, 0), pressView);
    // The edges pair with modeEdge0, modeEdge1, modeEdge3 and modeEdge2, in that order, as in
    // pressSingle.
    const float de[4] = { d (groupFrame.corners[0].midpointWith (groupFrame.corners[2])),
                          d (groupFrame.corners[1].midpointWith (groupFrame.corners[3])),
                          d (groupFrame.corners[0].midpointWith (groupFrame.corners[1])),
                          d (groupFrame.corners[2].midpointWith (groupFrame.corners[3])) };

    const bool anyCorner = std::any_of (dc, dc + 4, [] (float v) { return v < hitRadius; });
    const bool anyEdge = std::any_of (de, de + 4, [] (float v) { return v < hitRadius; });

    // A press clear of the frame and its handles gives up the group: the item under the pointer
    // becomes the only one selected. If there is none, toggleSelectionOnEmptyClick decides whether
    // everything is deselected.
    if (! anyCorner && ! anyEdge && dClose >= hitRadius && ! groupFrame.contains (pressDoc))
    {
        searchItemsWithCtrl (items, false);
        return;
    }

    // u is the distance to the nearest corner. If the opposite corners 0 and 3 are less than 50
    // view pixels apart, the centre competes too. In the middle of a 40 pixel diagonal these
    // corners are 20 away and the centre 0, so u is 0 and the press isn't taken as a corner, which
    // leaves a small group movable.
    float u = std::min ({ 5000.0f, dc[0], dc[2], dc[1], dc[3] });
    if (distance (toView (groupFrame.corners[0]), toView (groupFrame.corners[3])) < 50.0f)
        u = std::min (u, d (groupFrame.center));

    // Exact comparison works because std::min hands back one of its arguments unchanged.
    const bool uIsCorner = u == dc[0] || u == dc[1] || u == dc[2] || u == dc[3];

    if (dClose < 7.0f)
        mode = modeCloseButton;
    else if (anyCorner && uIsCorner)
    {
        pressAngle = angleAbout (pressDoc, groupFrame.center);
        lastDistance = distance (pressDoc, groupFrame.center);
        pressOrientation = (float) groupFrame.orientation;
        mode = dc[0] < hitRadius ? 0 : dc[2] < hitRadius ? 2 : dc[3] < hitRadius ? 3 : 1;
    }
    else if (showEdgeHandles && groupFrameAsItem && anyEdge)
        mode = de[0] < hitRadius ? modeEdge0 : de[1] < hitRadius ? modeEdge1 : de[2] < hitRadius ? modeEdge3 : modeEdge2;
    else if (dClose < hitRadius)
        mode = modeCloseButton;
    else if (groupFrame.contains (pressDoc))
        mode = modeMove;
    else
    {
        // Reached, for instance, by a press just outside an edge while edge handles are off: close
        // enough to pass the first test, yet grabbing nothing. It then selects like a press
        // elsewhere.
        mode = modeNone;
        searchItemsWithCtrl (items, false);
    }
    juce::ignoreUnused (e);
}

//==============================================================================
// Drag

void SxPlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2 || pinching)
    {
        if (count == 2)
            SxTool::mouseDrag (e);
        return;
    }

    if (count != 1)
        return;

    const auto p = toDocument (viewPoint (e));
    const float z = getZoom();

    if (mode == modeRubberBand)
    {
        // Both bands are grown by 50 view pixels, 25 document pixels at zoom 2, and repainted
        // together, so the old outline disappears as the new one is drawn. The old band has to be
        // worked out before rubberCurrent moves on.
        auto oldBand = grown (SxFloatRect (std::min (rubberAnchor.x, rubberCurrent.x), std::min (rubberAnchor.y, rubberCurrent.y),
                                           std::max (rubberAnchor.x, rubberCurrent.x), std::max (rubberAnchor.y, rubberCurrent.y)),
                              50.0f / z);
        auto newBand = grown (SxFloatRect (std::min (rubberAnchor.x, p.x), std::min (rubberAnchor.y, p.y),
                                           std::max (rubberAnchor.x, p.x), std::max (rubberAnchor.y, p.y)),
                              50.0f / z);
        rubberCurrent = p;
        repaintArea (united (oldBand, newBand));
        return;
    }

    auto selected = getSelectedItems();

    if (selected.size() == 1)
    {
        if (activeIndex == -1)
            return;
        activeIndex = indexOf (selected.back());
        if (mode == modeNone || mode == modeSelected)
        {
            repaintCanvas();
            return;
        }
        dragSingle (*selected.back(), p, e.mods.isShiftDown());
    }
    else if (selected.size() >= 2)
    {
        // Button modes do nothing during a drag; they act on release.
        if (mode == modeNone || mode == modeSelected || mode >= modeEditButton)
        {
            repaintCanvas();
            return;
        }
        dragGroup (selected, p, e.mods.isShiftDown());
    }
}

void SxPlacementTool::dragSingle (SxTransform& item, SxFloatPoint p, bool shift)
{
    const float z = getZoom();
    const auto oldBox = item.getBoundingBox();

    if (mode >= 0 && mode <= 3)
    {
        // Shift turns without scaling.
        turnAndScaleStep (item, p, pressOrientation, pressAngle, lastDistance, z, true, ! shift);
    }
    else if (mode == modeRotate)
    {
        item.orientation = pressOrientation - (pressAngle - angleAbout (p, item.center));
    }
    else if (mode == modeMove)
    {
        item.center = p + grabOffset;
    }
    else if (mode >= modeEdge0 && mode <= modeEdge3)
    {
        // Turns an edge mode into a handle number, with the last two swapped: modeEdge2, between
        // corners 2 and 3, uses handle 7, and modeEdge3, between corners 0 and 1, uses handle 6.
        // Indexing by the difference needs the four modes to have consecutive values.
        static const int handles[] = { 4, 5, 7, 6 };
        const auto minimum = callback != nullptr ? callback->getMinimumItemSize() : SxFloatPoint (50.0f, 50.0f);
        item.dragHandle (handles[mode - modeEdge0], p, shift, false, minimum);
    }

    if (mode >= modeEditButton)
        return;

    item.update();
    // The margin takes in handles and buttons, which stick out of the item's box. The old box is
    // included so that the place the item left is redrawn too.
    const auto area = grown (united (item.getBoundingBox(), oldBox), 50.0f / z);
    // Each step is reported against the one before it, with false for a change still under way;
    // mouseUp reports the whole gesture against itemAtPress, with true. itemPrevious may move on
    // only after this call.
    if (callback != nullptr)
        callback->transformChanged (this, &item, itemPrevious, false);
    itemPrevious = sxPlacementOf (item);
    if (canApply())
        renderArea (area, true);
    repaintArea (area);
}

void SxPlacementTool::dragGroup (std::vector<SxTransform*>& selected, SxFloatPoint p, bool shift)
{
    const float z = getZoom();
    auto oldArea = groupFrame.getBoundingBox();
    for (auto* item : selected)
        oldArea = united (oldArea, item->getBoundingBox());

    if (mode >= 0 && mode <= 3)
    {
        // The frame is turned and scaled first, then the items are carried from groupPrevious to
        // the new frame. This works step by step, so groupPrevious has to be brought up to date at
        // the end of each drag step.
        const float t = turnAndScaleStep (groupFrame, p, pressOrientation, pressAngle, lastDistance, z, true, ! shift);
        groupFrame.update();
        carryWithFrame (selected, groupPrevious, groupFrame, t);
    }
    else if (mode == modeMove)
    {
        // Here pressDoc holds the position of the previous step, not of the press. Going from (10,
        // 10) to (15, 12) adds (5, 2) to the items and the frame; if pressDoc weren't advanced,
        // the next step would add that again.
        const auto delta = p - pressDoc;
        for (auto* item : selected)
        {
            item->center = item->center + delta;
            item->update();
        }
        groupFrame.center = groupFrame.center + delta;
        groupFrame.update();
        pressDoc = p;
    }
    else if (mode >= modeEdge0 && mode <= modeEdge3)
    {
        static const int handles[] = { 4, 5, 7, 6 };
        const auto minimum = callback != nullptr ? callback->getMinimumItemSize() : SxFloatPoint (50.0f, 50.0f);
        groupFrame.dragHandle (handles[mode - modeEdge0], p, shift, false, minimum);
        groupFrame.update();
        // Each step starts over from the items as they were at the press and maps them from
        // groupAtPress to the current frame, so rounding doesn't pile up over a long drag. The
        // cast assigns geometry only and leaves the selection flag alone.
        for (size_t i = 0; i < selected.size() && i < pressSnapshots.size(); ++i)
        {
            auto snapshot = pressSnapshots[i];
            snapshot.update();
            static_cast<SxTransform&> (*selected[i]) = snapshot;
            selected[i]->remapCorners (groupFrame, groupAtPress);
            selected[i]->update();
        }
    }

    auto area = united (groupFrame.getBoundingBox(), oldArea);
    for (auto* item : selected)
        area = united (area, item->getBoundingBox());
    area = grown (area, 95.0f / z);

    // Group steps are not reported to the client; it hears of the change from mouseUp.
    if (canApply())
        renderArea (area, true);
    else
        repaintArea (area);
    groupPrevious = groupFrame;
}

//==============================================================================
// Release

void SxPlacementTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    // Releases that belong to a pinch don't finish an item gesture. With no pointer left, pinching
    // ends and the next press can grab items again.
    if (count > 0 || pinching)
    {
        if (count == 1)
            SxTool::mouseUp (e);
        if (count == 0)
            pinching = false;
        return;
    }

    // Cleared before the client is called, so a client that looks at the tool or repaints it
    // meanwhile finds no gesture under way.
    const int releasedMode = mode;
    mode = modeNone;

    if (releasedMode == modeNone || releasedMode == modeSelected)
    {
        repaintCanvas();
        return;
    }

    auto items = getItems();

    if (releasedMode == modeRubberBand)
    {
        const SxFloatRect band (std::min (rubberAnchor.x, rubberCurrent.x), std::min (rubberAnchor.y, rubberCurrent.y),
                                std::max (rubberAnchor.x, rubberCurrent.x), std::max (rubberAnchor.y, rubberCurrent.y));
        const bool ctrl = e.mods.isCtrlDown();
        // Without Ctrl the band replaces the selection, with Ctrl it adds to it. A press released
        // without moving leaves a band of no extent, so without Ctrl it deselects the items it
        // misses.
        for (auto* item : items)
        {
            if (item->intersectsRect (band))
                setItemSelected (item, true);
            else if (! ctrl)
                setItemSelected (item, false);
        }
        buildGroupFrame (false);
        const auto selected = getSelectedItems();
        // An item is passed only when exactly one is selected. Null means none or several, so the
        // client has to look at the selection to tell them apart.
        if (callback != nullptr)
            callback->selectionChanged (this, selected.size() == 1 ? selected.front() : nullptr);
        repaintCanvas();
        return;
    }

    auto selected = getSelectedItems();

    if (selected.size() <= 1)
    {
        if (selected.empty())
        {
            repaintCanvas();
            return;
        }

        auto* item = selected.back();
        activeIndex = indexOf (item);

        // The item isn't touched after the call, since the client may remove it in answer to the
        // button.
        if (releasedMode >= modeEditButton && releasedMode <= modeCloneButton)
        {
            if (callback != nullptr)
            {
                if (releasedMode == modeEditButton) callback->handleButton100 (this, item);
                else if (releasedMode == modeCloseButton) callback->handleButton101 (this, item);
                else callback->handleButton102 (this, item);
            }
            return;
        }

        repaintCanvas();
        if (! sameGeometry (*item, itemAtPress) && callback != nullptr)
            callback->transformChanged (this, item, itemAtPress, true);
        renderArea (item->getBoundingBox(), false);
        pressView = {};
        return;
    }

    repaintCanvas();
    if (releasedMode == modeCloseButton)
    {
        // Null stands for the whole selection here, while the single case names its item. Edit and
        // clone have no effect on a group.
        if (callback != nullptr)
            callback->handleButton101 (this, nullptr);
        return;
    }
    if (releasedMode == modeEditButton || releasedMode == modeCloneButton)
        return;

    // The item reported is the tool's own groupFrame, which isn't in the client's list, so a
    // client that looks the item up there has to expect this. The selected items themselves were
    // already changed during the drag.
    if (! sameGeometry (groupFrame, groupAtPress) && callback != nullptr)
        callback->transformChanged (this, &groupFrame, sxPlacementOf (groupAtPress), true);
    renderArea (groupFrame.getBoundingBox(), false);
    pressView = {};
}

//==============================================================================
// Hover

void SxPlacementTool::mouseMove (const juce::MouseEvent& e)
{
    const auto p = toDocument (viewPoint (e));
    const auto items = getItems();
    SxTransform* found = nullptr;
    for (int i = (int) items.size() - 1; i >= 0 && found == nullptr; --i)
        if (items[(size_t) i]->contains (p))
            found = items[(size_t) i];

    // Repaints only when the hovered item changes. The old pointer may belong to an item removed
    // since, so it is followed only if the fresh list still contains it.
    if (found != hoverItem)
    {
        SxFloatRect area = kSxEmptyRect;
        const float g = 5.0f * getZoom();
        if (hoverItem != nullptr && std::find (items.begin(), items.end(), hoverItem) != items.end())
            area = united (area == kSxEmptyRect ? SxFloatRect() : area, grown (hoverItem->getBoundingBox(), g));
        if (found != nullptr)
            area = united (area == kSxEmptyRect ? SxFloatRect() : area, grown (found->getBoundingBox(), g));
        hoverItem = found;
        if (area != kSxEmptyRect)
            repaintArea (area);
    }
}

//==============================================================================
// Keys

bool SxPlacementTool::keyPressed (const juce::KeyPress& key)
{
    // Only an arrow step returns true; deleting and selecting all return false even though they
    // act.
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (callback != nullptr)
            callback->deleteSelectedItems (this);
        return false;
    }

    if (multiSelectEnabled && key.getModifiers().isCtrlDown() && (code == 'A' || code == 'a'))
    {
        const auto items = getItems();
        if (items.empty())
            return false;
        for (auto* item : items)
            setItemSelected (item, true);
        hoverItem = items.front();
        // oneLess puts the frame's centre half a document pixel further left and up than a rubber
        // band around the same items would.
        buildGroupFrame (true);
        if (callback != nullptr)
            callback->selectionChanged (this, nullptr);
        repaintCanvas();
        return false;
    }

    SxFloatPoint direction;
    if (! arrowDirection (key, direction))
        return false;

    const auto selected = getSelectedItems();
    if (selected.empty())
        return false;

    nudgeCount += 1;
    // The count starts over when a key is released, so a held key speeds up: 22 repeats move the
    // items by 20 x 1 + 2 x 5 = 30 times direction.
    const float step = nudgeCount <= 20 ? 1.0f : 5.0f;

    // Items and snapshots are taken at the first step only. The steps until the timer fires form
    // one run, measured from this start and applied to these items.
    if (! nudging)
    {
        nudgeItems = selected;
        nudgeSnapshots.clear();
        for (auto* item : nudgeItems)
            nudgeSnapshots.push_back (sxPlacementOf (*item));
    }

    const auto oldBounds = getSelectionBounds (nudgeItems);
    for (auto* item : nudgeItems)
    {
        item->center = item->center + direction * step;
        item->update();
    }
    const auto area = grown (united (oldBounds, getSelectionBounds (nudgeItems)), 95.0f / getZoom());

    if (callback != nullptr && ! nudgeItems.empty())
        callback->transformChanged (this, nudgeItems.front(), nudgeSnapshots.front(), false);
    renderArea (area, true);
    // Cancels the wait begun by a key release, so another arrow press within the second carries on
    // the same run.
    clockTimer.stopTimer (nudgeTimerId);
    nudging = true;
    return true;
}

bool SxPlacementTool::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown && nudging)
    {
        // The run isn't closed at once. Only after a second without another arrow step does
        // toolTimerFired report it, so several quick taps count as one change.
        nudgeCount = 0;
        clockTimer.startTimer (nudgeTimerId, 1000);
        return true;
    }
    return false;
}

void SxPlacementTool::toolTimerFired (int timerId)
{
    if (timerId != nudgeTimerId)
        return;

    // JUCE timers repeat until stopped, and the run must be closed only once.
    clockTimer.stopTimer (nudgeTimerId);

    // The client may have dropped items meanwhile: only items it still
    // hands out are reported.
    const auto items = getItems();
    std::vector<SxTransform*> still;
    for (auto* item : nudgeItems)
        if (std::find (items.begin(), items.end(), item) != items.end())
            still.push_back (item);

    // Reports the whole run against the state before its first step. That snapshot belongs to the
    // first nudged item, so if this item is gone nothing is reported, though the area of the
    // remaining ones is still rendered.
    if (! still.empty() && still.front() == nudgeItems.front() && callback != nullptr)
        callback->transformChanged (this, nudgeItems.front(), nudgeSnapshots.front(), true);
    renderArea (getSelectionBounds (still), false);
    nudging = false;
}

//==============================================================================
// Overlay

void SxPlacementTool::paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView)
{
    // Without items nothing is drawn at all, the client's extras included.
    const auto items = getItems();
    if (items.empty())
        return;

    const auto selected = getSelectedItems();

    if (selected.size() >= 2)
    {
        if (drawSelectedInGroup)
            for (auto* item : selected)
                drawItemFrame (g, pictureInView, *item, false, 0.65f);

        if (groupFrameAsItem)
        {
            // drawItemFrame skips whatever isn't selected, so the frame has to carry the flag
            // itself.
            groupFrame.isSelected = true;
            drawItemFrame (g, pictureInView, groupFrame, true, 1.0f);
        }
        else
        {
            const SxFloatPoint c[4] = { toView (groupFrame.corners[0]), toView (groupFrame.corners[1]),
                                        toView (groupFrame.corners[2]), toView (groupFrame.corners[3]) };
            drawFrameSides (g, c, juce::Colour ((juce::uint8) 40, 40, 40, (juce::uint8) 100), 3.0f);
            drawFrameSides (g, c, juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 225), 1.0f);
            const SxFloatPoint discs[5] = { c[0], c[1], c[2], c[3], toView (groupFrame.center) };
            // All grey discs come before the white ones, so where handles overlap no grey rim cuts
            // across a neighbour's white face.
            for (auto& d : discs)
                drawDisc (g, d, 12.0f, juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
            for (auto& d : discs)
                drawDisc (g, d, 10.0f, juce::Colours::white);
        }
        drawButtons (g, pictureInView, groupFrame);
    }
    else
    {
        for (auto* item : selected)
        {
            drawItemFrame (g, pictureInView, *item, true, 1.0f);
            drawButtons (g, pictureInView, *item);
        }
    }

    if (showHoverFrame && hoverItem != nullptr && ! isItemSelected (hoverItem)
        && std::find (items.begin(), items.end(), hoverItem) != items.end())
    {
        const auto c0 = toView (hoverItem->corners[0]), c1 = toView (hoverItem->corners[1]),
                   c2 = toView (hoverItem->corners[2]), c3 = toView (hoverItem->corners[3]);
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 150));
        juce::Path outline;
        // Going round the outline takes the corners in the order 0, 2, 3, 1; in order of their
        // numbers the path would cross itself.
        outline.startNewSubPath (c0.x, c0.y);
        outline.lineTo (c2.x, c2.y);
        outline.lineTo (c3.x, c3.y);
        outline.lineTo (c1.x, c1.y);
        outline.closeSubPath();
        g.strokePath (outline, juce::PathStrokeType (1.1f));
    }

    if (mode == modeRubberBand)
    {
        // The band may have been pulled in any direction: from (80, 60) to (20, 90) in the view it
        // becomes x 20, y 60, width 60, height 30.
        const auto a = toView (rubberAnchor), b = toView (rubberCurrent);
        const juce::Rectangle<float> band (std::min (a.x, b.x), std::min (a.y, b.y), std::abs (a.x - b.x), std::abs (a.y - b.y));
        drawRubberBand (g, band);
    }

    if (callback != nullptr)
        callback->paintToolExtras (this, g, getDocument());
}

void SxPlacementTool::drawItemFrame (juce::Graphics& g, const SxFloatRect& pictureInView, SxTransform& item,
                                     bool withHandles, float alpha)
{
    if (! isItemSelected (&item))
        return;

    const SxFloatPoint c[4] = { toView (item.corners[0]), toView (item.corners[1]), toView (item.corners[2]),
                                toView (item.corners[3]) };
    // alpha scales both lines: the 0.65 used for items inside a group gives the white one an alpha
    // of 165 out of 255.
    drawFrameSides (g, c, juce::Colours::black.withAlpha ((juce::uint8) (int) (alpha * 100.0f)), 3.0f);
    drawFrameSides (g, c, juce::Colours::white.withAlpha ((juce::uint8) (int) (alpha * 255.0f)), 2.0f);

    if (withHandles)
    {
        const SxFloatPoint discs[5] = { c[0], c[1], c[2], c[3], toView (item.center) };
        for (auto& d : discs)
            drawDisc (g, d, 12.0f, juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
        for (auto& d : discs)
            drawDisc (g, d, 10.0f, juce::Colours::white);
        drawEdgeHandles (g, pictureInView, item);
    }
}

void SxPlacementTool::drawEdgeHandles (juce::Graphics& g, const SxFloatRect&, SxTransform& item)
{
    if (! showEdgeHandles)
        return;
    SxFloatPoint mids[4];
    for (int h = 4; h < 8; ++h)
        mids[h - 4] = toView (item.getHandlePosition (h));
    for (auto& d : mids)
        drawDisc (g, d, 12.0f, juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
    for (auto& d : mids)
        drawDisc (g, d, 10.0f, juce::Colours::white);
}

void SxPlacementTool::drawRotationHandle (juce::Graphics& g, const SxFloatRect&, SxTransform& item)
{
    const auto centre = toView (item.center);
    const float length = getZoom() * item.scale.y / 2.0f + 25.0f;
    const SxFloatPoint handle (centre.x + (float) std::sin (item.orientation) * length,
                               centre.y + (float) std::cos (item.orientation) * length);
    g.setColour (juce::Colours::white);
    g.drawLine (centre.x, centre.y, handle.x, handle.y, 2.0f);
    drawDisc (g, handle, 12.0f, juce::Colour ((juce::uint8) 128, 128, 128, (juce::uint8) 255));
    drawDisc (g, handle, 10.0f, juce::Colours::white);
}

void SxPlacementTool::drawButtons (juce::Graphics& g, const SxFloatRect&, SxTransform& item)
{
    // Edit and clone appear for a single item only, in step with mouseUp, which ignores them for a
    // group.
    const bool one = getSelectedItems().size() == 1;
    const auto draw = [&] (const char* name, int kind)
    {
        const auto picture = buttonPicture (name);
        if (! picture.isValid())
            return;
        const auto at = getButtonPosition (item, kind);
        // JUCE draws images with the current opacity, which earlier drawing may have left below 1.
        g.setOpacity (1.0f);
        g.drawImage (picture, juce::Rectangle<float> (at.x - 11.0f, at.y - 11.0f, 23.0f, 23.0f));
    };
    if (showCloseButton) draw ("butn_close", 0);
    if (one && showEditButton) draw ("butn_edit", 1);
    if (one && showCloneButton) draw ("butn_clone", 2);
}
