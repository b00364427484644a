// Reordering layers by dragging rows. A quick drag scrolls the list; a drag
// that starts after the button was held still for 400 ms (or in the grip
// strip) moves rows: the dragged row alone, or every selected row as one
// block when the dragged row is selected. The stack follows the row order at
// every step; the render and the undo snapshot wait until 160 ms after the
// release.

#include "panels/layerlist/LayerController.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>

namespace
{
constexpr int dragSlideMs = 150;
constexpr int armDelayMs = 400;
// Ten ms longer than dragSlideMs, so slides started by the last drag event have run out when the
// timer fires.
constexpr int dropRenderDelayMs = 160;

bool gripContains (juce::Point<int> p)
{
    // Edges included.
    const auto strip = LayerController::getGripStrip();
    return (float) p.x >= strip.getX() && (float) p.x <= strip.getRight() && (float) p.y >= strip.getY()
           && (float) p.y <= strip.getBottom();
}

// The row a mouse event belongs to: through a name item to its row, else
// the event component's parent or the component itself when it is a row.
LayerItem* findEventRow (juce::Component* component)
{
    if (component == nullptr)
        return nullptr;

    auto* parent = component->getParentComponent();

    // The parent is tried first, since a click can land on the label inside a name item. Anything
    // nested deeper, such as an open text editor in the label, gives null and so starts no row
    // drag.
    if (auto* item = dynamic_cast<LayerCenterItem*> (parent))
        return item->ownerRow;
    if (auto* item = dynamic_cast<LayerCenterItem*> (component))
        return item->ownerRow;
    if (auto* row = dynamic_cast<LayerItem*> (parent))
        return row;
    return dynamic_cast<LayerItem*> (component);
}
} // namespace

// Records the press and starts the hold timer; nothing moves yet. A press on a pinned layer's row,
// or outside the rows, clears draggedRow, which makes mouseDrag return early.
void LayerController::mouseDown (const juce::MouseEvent& e)
{
    if (auto* shadow = dragShadow.getComponent())
        delete shadow;

    if (! hasPreviewImage() || container == nullptr)
        return;

    // noMovedRow stands for "nothing moved": the drag steps lower the value with jmin, and
    // dropDraggedRows starts the render timer only if it ended up below.
    lowestMoved = noMovedRow;

    auto* row = findEventRow (e.eventComponent);

    hasPressPoint = false;
    draggingRows = false;

    if (row != nullptr && ! row->getLayer().isPinned())
    {
        row->dragging = false;
        armed = false;
        draggedRow = row;
        pressPoint = e.getEventRelativeTo (container).getPosition();
        lastY = pressPoint.y;
        hasPressPoint = true;
        startTimer (armDragTimer, armDelayMs);
        scroller->mouseDown (e);
    }
    else
    {
        draggedRow = nullptr;
    }
}

// Works in stages: no effect within 8 px of the press, scrolling while not armed, row moving once
// armed. After the first moving step, draggingRows lets later events skip both the grip test and
// the distance test.
void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasPreviewImage() || container == nullptr)
        return;

    const auto p = e.getEventRelativeTo (container).getPosition();

    bool gripJustNow = false;
    if (! draggingRows && ! armed)
    {
        armed = gripContains (p);
        gripJustNow = armed;
    }

    auto* dragged = draggedRow.getComponent();
    if (dragged == nullptr || ! hasPressPoint)
        return;

    if (! (p.getDistanceFrom (pressPoint) > 8 || draggingRows || gripJustNow))
        return;

    // Each accepted movement restarts the hold timer, so the 400 ms count from the last movement,
    // not from the press.
    startTimer (armDragTimer, armDelayMs);

    if (! armed)
    {
        dragged->dragging = true;
        scroller->mouseDrag (e);
        return;
    }

    // A drag that began on a sub-row moves nothing.
    if (indexOfRow (dragged) < 0)
        return;

    // Filled from the last index down, which is from the top of the panel to the bottom: front()
    // is the highest moving row and back() the lowest.
    std::vector<LayerItem*> moving;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows[(size_t) i];

        if (row == dragged && ! row->getLayer().isSelected())
        {
            // Assigning replaces any selected rows already collected from above, so an unselected
            // row is dragged alone.
            moving = { dragged };
            dragged->dragging = true;
            break;
        }

        if (row->getLayer().isSelected())
        {
            row->dragging = true;
            moving.push_back (row);
        }
    }

    if (dragShadow == nullptr)
    {
        auto* shadow = new SxComponent();
        shadow->setSize (dragged->getWidth(), dragged->getHeight() + 15);
        shadow->setInterceptsMouseClicks (false, false);
        container->addAndMakeVisible (shadow);

        auto* picture = new SxImageComponent (juce::String());
        picture->setImage (SxWidgetImages::get ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
        picture->setComponentID ("topBarShadow");
        shadow->addAndMakeVisible (picture);
        sxSetBounds (*picture, "0, parent.height - 15, left + parent.width, top + 15");
        dragShadow = shadow;
    }

    draggingRows = true;
    // Movement since the last step, not since the press, because moveDragged adds it to the
    // current position: lastY 100 and p.y 112 give 12.
    const int dy = p.y - lastY;

    // The moving rows follow the mouse, not an earlier slide.
    for (auto* row : moving)
        animator.cancelAnimation (row, false);

    auto moveDragged = [this, dragged, dy] {
        // The positioner goes first, so that a layout expression from an earlier placement can't
        // pull the row back.
        dragged->setPositioner (nullptr);
        dragged->setTopLeftPosition (dragged->getX(), dragged->getY() + dy);
        if (auto* shadow = dragShadow.getComponent())
        {
            shadow->toFront (false);
            dragged->toFront (false);
            shadow->setTopLeftPosition (dragged->getPosition());
        }
    };

    int target = 0;
    int compared = 0;

    if (moving.size() == 1)
    {
        target = findNearestRowIndex (dragged);
        compared = indexOfRow (dragged);
        moveDragged();
    }
    else
    {
        if (blockComponent == nullptr)
        {
            const int count = (int) moving.size();
            blockComponent = std::make_unique<SxComponent> ("layerDragComponent");
            blockComponent->setBounds ("0, 0, left + parent.width, top + "
                                       + juce::String (moving.front()->getHeight() * count + count));
            blockComponent->setInterceptsMouseClicks (false, false);
        }

        for (auto* row : moving)
            row->toFront (false);

        moveDragged();
        target = findNearestRowIndex (moving.back());
        compared = indexOfRow (moving.back());
    }

    // Both ends of the move count: going from index 4 to 2 changes slots 2 to 4, and going from 2
    // to 4 changes the same slots, so the minimum is 2 either way.
    if (compared != target)
        lowestMoved = juce::jmin (lowestMoved, compared, target);

    lastY = p.y;
    moveSelectedRowTo (target, moving, dragged);

    const auto inScroller = e.getEventRelativeTo (scroller).getPosition();
    // While the list autoscrolls, JUCE repeats the drag event every 50 ms, so scrolling goes on
    // and the rows keep following when the mouse rests near the edge.
    if (scroller->autoScroll (inScroller.x, inScroller.y, 15, 30))
        juce::Desktop::getInstance().beginDragAutoRepeat (50);
}

void LayerController::moveSelectedRowTo (int targetSlot, const std::vector<LayerItem*>& moving, LayerItem* dragged)
{
    if (moving.empty() || dragged == nullptr || manager == nullptr)
        return;

    auto slide = [this] (LayerItem* row, int y) {
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getExpandedHeight() }, 1.0f, dragSlideMs, false,
                                   0.5, 0.5, 0);
    };

    if (moving.size() == 1)
    {
        auto* row = moving.front();
        const int index = indexOfRow (row);
        if (index < 0 || targetSlot == index || targetSlot < 0 || targetSlot >= (int) rows.size())
            return;

        // The target is the final index, so the row is erased first. With A B C D, moving A from 0
        // to 2 gives B C D and then B C A D. The stack repeats the same two steps.
        rows.erase (rows.begin() + index);
        rows.insert (rows.begin() + targetSlot, row);

        if (auto owned = manager->removeLayer (&row->getLayer()))
        {
            if (targetSlot == (int) rows.size() - 1)
                manager->appendLayer (std::move (owned));
            else
                manager->insertLayerAt (std::move (owned), targetSlot);
        }

        // The dragged row is not slid, as the mouse positions it, but its height plus 1 still
        // counts, which opens a gap at its new slot. With 40 px rows the tops are 0, 41, 82.
        int y = 0;
        for (int i = (int) rows.size() - 1; i >= 0; --i)
        {
            auto* other = rows[(size_t) i];
            if (other != row)
                slide (other, y);
            y += other->getExpandedHeight() + 1;
        }
        return;
    }

    // The other selected rows are placed by expressions that name draggingLayer, so that ID must
    // belong to one row only and is cleared everywhere first.
    for (auto* row : rows)
        row->setComponentID ({});
    dragged->setComponentID ("draggingLayer");

    arrangeDraggedBlock (moving, dragged);

    const int a = (int) collectSelectedRowsAbove().size();
    // The highest selected row gets the largest offset. With two rows above and steps of 41, they
    // sit 82 and 41 px above the dragged row; rows below it sit at 41, 82 and so on.
    int offsetAbove = a * (dragged->getExpandedHeight() + 1);
    int offsetBelow = 0;
    bool pastDragged = false;
    int y = 0;

    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows[(size_t) i];
        const int step = row->getExpandedHeight() + 1;

        if (row == dragged)
        {
            pastDragged = true;
        }
        else if (! row->getLayer().isSelected())
        {
            slide (row, y);
        }
        else if (! pastDragged)
        {
            animator.cancelAnimation (row, false);
            row->setBounds ("0, draggingLayer.top - " + juce::String (offsetAbove) + ", left + "
                            + juce::String (row->getWidth()) + ", top + " + juce::String (row->getHeight()));
            offsetAbove -= step;
        }
        else
        {
            offsetBelow += step;
            animator.cancelAnimation (row, false);
            row->setBounds ("0, draggingLayer.top + " + juce::String (offsetBelow) + ", left + "
                            + juce::String (row->getWidth()) + ", top + " + juce::String (row->getHeight()));
        }

        y += step;
    }
}

// Walks from the top of the panel and stops at draggedRow, so the result is topmost first. With no
// dragged row set, it returns every selected row.
std::vector<LayerItem*> LayerController::collectSelectedRowsAbove() const
{
    std::vector<LayerItem*> above;
    auto* dragged = draggedRow.getComponent();

    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows[(size_t) i];
        if (row == dragged)
            break;
        if (row->getLayer().isSelected())
            above.push_back (row);
    }

    return above;
}

std::vector<LayerItem*> LayerController::collectSelectedRowsBelow (LayerItem* dragged) const
{
    std::vector<LayerItem*> below;
    const int index = indexOfRow (dragged);

    for (int i = index - 1; i >= 0; --i)
        if (rows[(size_t) i]->getLayer().isSelected())
            below.push_back (rows[(size_t) i]);

    return below;
}

// Keeps the relative order within the selected and the unselected rows, and only chooses how many
// unselected rows go above the block. A scattered selection becomes one contiguous block here.
void LayerController::arrangeDraggedBlock (const std::vector<LayerItem*>& moving, LayerItem* dragged)
{
    if (dragged == nullptr)
        return;

    std::vector<LayerItem*> selectedTopFirst, othersTopFirst;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows[(size_t) i];
        (row->getLayer().isSelected() ? selectedTopFirst : othersTopFirst).push_back (row);
    }

    const int h = juce::jmax (1, dragged->getExpandedHeight());
    const auto above = collectSelectedRowsAbove();
    const int a = (int) above.size();
    const int blockTop = a == 0 ? dragged->getY() : dragged->getY() - a * above.front()->getExpandedHeight();

    // Rounds the block's top to whole rows. With h 40, one selected row above and the dragged row
    // at y 130, blockTop is 90 and (90 + 20) / 40 = 2.75 gives k = 2. A top above the list gives
    // 0.
    int k = (int) ((float) (blockTop + h / 2) / (float) h);
    if (k < 1)
        k = 0;

    const int firstOthers = juce::jmin (k, (int) othersTopFirst.size());
    std::vector<LayerItem*> topFirst (othersTopFirst.begin(), othersTopFirst.begin() + firstOthers);
    topFirst.insert (topFirst.end(), selectedTopFirst.begin(), selectedTopFirst.end());
    topFirst.insert (topFirst.end(), othersTopFirst.begin() + firstOthers, othersTopFirst.end());

    const auto before = rows;
    rows.assign (topFirst.rbegin(), topFirst.rend());

    // Rows that slid past the block moved too: the render (and the undo
    // snapshot) after the drop must cover them, not only the block's lowest
    // row.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i] != before[i])
        {
            lowestMoved = juce::jmin (lowestMoved, (int) i);
            break;
        }
    }

    applyRowOrderToStack();
}

void LayerController::applyRowOrderToStack()
{
    if (manager == nullptr)
        return;

    // Taken out top first; put back in row order, bottom first.
    auto taken = manager->removeAllLayers (false, false);

    for (auto* row : rows)
    {
        // Moving a layer out leaves its entry null, so it can't match again and the last loop
        // picks up only what no row claimed.
        for (auto& layer : taken)
        {
            if (layer != nullptr && layer.get() == &row->getLayer())
            {
                manager->appendLayer (std::move (layer));
                break;
            }
        }
    }

    // A layer without a row (none in practice) is kept, in its old order,
    // rather than lost.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        if (*it != nullptr)
            manager->appendLayer (std::move (*it));
}

void LayerController::dropDraggedRows (const juce::MouseEvent& e)
{
    blockComponent.reset();
    if (auto* shadow = dragShadow.getComponent())
        delete shadow;

    if (scroller == nullptr || ! hasPreviewImage())
        return;

    auto* subRowUnderMouse = e.eventComponent != nullptr
                                 ? dynamic_cast<SubLayerItem*> (e.eventComponent->getParentComponent())
                                 : nullptr;

    // Cleared before the release is passed on at the end, because SubLayerItem::mouseUp ignores it
    // while dragging is set.
    for (auto* row : rows)
    {
        row->dragging = false;
        for (auto* sub : row->getSubRows())
            sub->dragging = false;
    }

    scroller->mouseUp (e);

    auto* dragged = draggedRow.getComponent();

    if (draggingRows && dragged != nullptr && manager != nullptr)
    {
        applyRowOrderToStack();

        // A block may have gone below the pinned layer. The layer returns to the bottom and its
        // row to index 0, so stack and rows agree; index 1 is then the lowest slot above it.
        auto* pinnedLayer = manager->findPinnedLayer();
        if (pinnedLayer != nullptr && pinnedLayer != manager->getFirstUserLayer())
        {
            manager->movePinnedLayerToBottom();
            lowestMoved = 1;

            if (auto* pinnedRow = findRowForLayer (pinnedLayer))
            {
                const int index = indexOfRow (pinnedRow);
                if (index > 0)
                {
                    rows.erase (rows.begin() + index);
                    rows.insert (rows.begin(), pinnedRow);
                }
            }
        }

        if (lowestMoved < noMovedRow)
            startTimer (dropRenderTimer, dropRenderDelayMs);

        if (auto* sub = dynamic_cast<SubLayerItem*> (dragged))
            sub->ownerRow.layoutSubRows();
        else
            relayoutRows();
    }

    // A sub-row's background image takes the click itself, so the release has to be passed on to
    // the row for it to select.
    if (dynamic_cast<juce::ImageComponent*> (e.eventComponent) != nullptr && subRowUnderMouse != nullptr)
        subRowUnderMouse->mouseUp (e);
}
