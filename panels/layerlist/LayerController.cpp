#include "panels/layerlist/LayerController.h"

#include "canvas/SxToolCallbacks.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>

namespace
{
constexpr int slideMs = 150;
constexpr int fadeDelayMs = 175;

juce::ImageButton* makeTitleButton (const juce::String& name, const juce::String& picture, bool keepProportions,
                                    const juce::String& tooltip)
{
    auto* button = new juce::ImageButton (name);
    const auto normal = SxWidgetImages::get (picture);
    const auto down = SxWidgetImages::get (picture + "_down");
    button->setImages (false, true, keepProportions, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
    button->setTooltip (tooltip);
    return button;
}
} // namespace

bool LayerControllerDelegate::confirmResetLayers (const juce::String& title, const juce::String& text)
{
    // Unattended runs (no display) never block on a question.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;

    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, text, nullptr, nullptr);
}

//==============================================================================
LayerController::LayerController()
{
    setColour (SxPixel (255, 65, 65, 65));
    setOpaque (true);
}

LayerController::~LayerController()
{
    stopAllTimers();
    animator.cancelAllAnimations (false);
    popover.reset();
    blockComponent.reset();

    // The rows go while the panel they point at is still whole.
    deleteAllChildren();
}

void LayerController::setDelegate (LayerControllerDelegate* newDelegate)
{
    delegate = newDelegate;
    maxLayerCount = delegate != nullptr ? delegate->getMaxLayerCount() : -1;
}

//==============================================================================
void LayerController::update()
{
    if (scroller == nullptr)
        buildUI();

    rebuildRows();
}

void LayerController::buildUI()
{
    if (scroller != nullptr)
        return;

    titleBar = new SxColorComponent();
    titleBar->setComponentID ("titleBar");
    titleBar->setColour (SxPixel (255, 65, 65, 65));
    addAndMakeVisible (titleBar);
    titleBar->setBounds ("0,0,parent.width,30");

    auto* caption = new SxLabel (juce::String(), "LAYERS");
    caption->setFont (juce::Font (15.0f, juce::Font::plain));
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (caption);
    sxSetBounds (*caption, "4, 1, 95, top + 30");

    // Built but never placed on the panel: there is no sub-layer type to offer.
    addSubLayerButtonHolder.reset (makeTitleButton ("addSubLayerButton", "tool_M_layer_fx", false, {}));
    addSubLayerButton = addSubLayerButtonHolder.get();
    sxSetBounds (*addSubLayerButton, "parent.width - 150, -6, left + 35, top + 44");
    addSubLayerButton->addListener (this);

    addButton = makeTitleButton ("addLayerButton", "tool_M_add", false,
                                 "Add a layer using one of the included layer styles");
    addAndMakeVisible (addButton);
    sxSetBounds (*addButton, "parent.width - 115, -6, left + 35, top + 44");
    addButton->addListener (this);

    removeButton = makeTitleButton ("removeLayerButton", "tool_M_delete", true, "Delete the selected layer");
    addAndMakeVisible (removeButton);
    sxSetBounds (*removeButton, "parent.width - 80, -6, left + 35, top + 44");
    removeButton->addListener (this);

    duplicateButton = makeTitleButton ("duplicateLayerButton", "tool_M_layer_duplicate", true,
                                       "Duplicate the chosen layer or reset layers to default");
    addAndMakeVisible (duplicateButton);
    sxSetBounds (*duplicateButton, "parent.width - 45, -6, left + 35, top + 44");
    duplicateButton->addListener (this);

    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setColour (SxPixel (255, 77, 77, 77));
    addAndMakeVisible (listBackground);
    listBackground->setBounds ("1, titleBar.bottom, parent.width-1, parent.height-1");

    container = new SxComponent ("layerContainer");
    container->setComponentID ("layerContainer");
    container->setSize (getWidth(), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    // A row keeps the keyboard focus after a click, but the arrow keys are
    // the canvas's: they nudge the selected layers, and the list stays where
    // it is (it scrolls by the wheel and by dragging).
    scroller->scrollsWithKeys = false;
    scroller->setViewedComponent (container, true);
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
    scroller->addMouseListener (this, true);
}

std::unique_ptr<LayerItem> LayerController::createLayerItem (Layer& layer)
{
    return std::make_unique<LayerItem> (layer);
}

LayerItem* LayerController::makeRow (Layer& layer, const juce::String& bounds)
{
    auto* row = createLayerItem (layer).release();
    row->panel = this;
    row->setBounds (bounds);
    container->addAndMakeVisible (row);
    row->buildUI();
    return row;
}

void LayerController::rebuildRows()
{
    if (container != nullptr)
        container->deleteAllChildren();

    rows.clear();

    if (manager == nullptr || scroller == nullptr)
        return;

    int y = 0;
    for (int k = manager->getNumLayers() - 1; k >= 1; --k)
    {
        auto* layer = manager->getLayer (k);
        auto* row = createLayerItem (*layer).release();
        row->panel = this;
        row->setName ("Layer" + juce::String (k - 1));
        row->setBounds ("0, " + juce::String (y) + ", left + parent.width, top + "
                        + juce::String (row->getExpandedHeight()));
        container->addAndMakeVisible (row);
        row->buildUI();
        row->update();
        rows.push_back (row);
        y += row->getExpandedHeight() + 1;
    }

    std::reverse (rows.begin(), rows.end());

    if (y < scroller->getHeight())
    {
        container->setBounds ("0, 0, left + parent.width, top + parent.height");
    }
    else
    {
        container->setPositioner (nullptr);
        container->setSize (getWidth(), y);
    }

    bool anySelected = false, allSelectedPinned = true;
    for (auto* row : rows)
    {
        if (row->getLayer().isSelected())
        {
            anySelected = true;
            allSelectedPinned = allSelectedPinned && row->getLayer().isPinned();
        }
    }
    enableDeleteButton (! (anySelected && allSelectedPinned));

    if (manager->getNumLayers() > 1)
        scrollToSelectedRow();
    else
        scroller->setViewPosition (0, 0);
}

void LayerController::resized()
{
    if (scroller == nullptr)
        return;

    // Our own resized runs before the children's kept expressions follow the
    // new size: bring the scroller up to date first.
    sxSetBounds (*scroller, sxGetBoundsExpression (*scroller));

    const int total = totalRowsHeight();

    if (total < scroller->getHeight())
    {
        container->setBounds ("0, 0, left + parent.width, top + parent.height");
    }
    else
    {
        container->setPositioner (nullptr);
        container->setSize (scroller->getWidth(), total);
    }
}

int LayerController::totalRowsHeight() const
{
    int total = 0;
    for (auto* row : rows)
        total += row->getExpandedHeight() + 1;
    return total;
}

int LayerController::indexOfRow (const LayerItem* row) const
{
    const auto found = std::find (rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : (int) (found - rows.begin());
}

juce::Button* LayerController::getButton (const juce::String& name) const
{
    if (addSubLayerButton != nullptr && addSubLayerButton->getName() == name)
        return addSubLayerButton;

    for (auto* b : { addButton, removeButton, duplicateButton })
        if (b != nullptr && b->getName() == name)
            return b;

    return nullptr;
}

bool LayerController::hasPreviewImage() const
{
    return layerCallback != nullptr && layerCallback->getPreviewImage() != nullptr;
}

void LayerController::recordUndoSnapshot()
{
    if (layerCallback != nullptr)
        layerCallback->layerChanged();
}

void LayerController::enableDeleteButton (bool enabled)
{
    if (removeButton != nullptr)
        removeButton->setEnabled (enabled);
}

void LayerController::updateAllRows()
{
    for (auto* row : rows)
        row->update();
}

void LayerController::tellLayerChangedDelegates()
{
    // A delegate may register or leave while it is told.
    const auto told = layerChangedDelegates;
    for (auto* d : told)
        d->layerChanged();
}

void LayerController::bringRowsToFront()
{
    for (int i = (int) rows.size() - 1; i >= 0; --i)
        rows[(size_t) i]->toFront (false);
}

bool LayerController::atLayerLimit() const
{
    return maxLayerCount >= 0 && (int) rows.size() >= maxLayerCount;
}

//==============================================================================
LayerItem* LayerController::addLayerRow (std::unique_ptr<Layer> layer, int position)
{
    if (layer == nullptr || manager == nullptr)
        return nullptr;

    if (scroller == nullptr)
        buildUI();

    auto* row = makeRow (*layer, "0, 1, left + parent.width, top + " + juce::String (LayerItem::rowHeight));
    row->setAlpha (0.0f);

    Layer* added = nullptr;
    bool aboveSelection = false;

    if (position == -1)
    {
        aboveSelection = manager->getSelectedLayer() != nullptr;
        added = manager->addLayerAfterSelection (std::move (layer));
    }
    else
    {
        added = manager->appendLayer (std::move (layer));
    }

    // The row goes where the layer went, so that row i stays stack
    // position i + 1.
    const int at = juce::jlimit (0, (int) rows.size(), manager->findLayer (added) - 1);

    if (aboveSelection && at > 0)
        row->setTopLeftPosition (0, rows[(size_t) at - 1]->getY());

    rows.insert (rows.begin() + at, row);

    bringRowsToFront();
    relayoutRows();
    selectRow (row, false, false);
    resized();

    tellLayerChangedDelegates();

    if (atLayerLimit() && addButton != nullptr)
        addButton->setEnabled (false);

    recordUndoSnapshot();
    return row;
}

LayerItem* LayerController::getSelectedRow()
{
    for (auto* row : rows)
    {
        for (auto* sub : row->getSubRows())
            if (sub->getLayer().isSelected())
                return sub;

        if (row->getLayer().isSelected())
            return row;
    }

    return nullptr;
}

void LayerController::selectRow (LayerItem* row, bool toggle, bool keepScroll)
{
    if (manager == nullptr)
        return;

    if (row == nullptr)
    {
        manager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->showLayerControls (nullptr);
        updateAllRows();
        return;
    }

    auto& layer = row->getLayer();

    if (! toggle)
    {
        const auto selected = manager->getSelectedLayers();
        if (selected.size() == 1 && selected.front() == &layer)
            return;

        manager->selectLayer (&layer, true);
        if (delegate != nullptr)
            delegate->showLayerControls (&layer);
        updateAllRows();
        enableDeleteButton (! layer.isPinned());
    }
    else
    {
        if (layer.isSelected())
            manager->deselectAllBut (&layer, false);
        else
            manager->selectLayer (&layer, false);

        const auto selected = manager->getSelectedLayers();
        if (delegate != nullptr)
            delegate->showLayerControls (selected.size() == 1 ? selected.front() : nullptr);
        updateAllRows();
    }

    tellLayerChangedDelegates();

    if (! keepScroll)
        scrollToSelectedRow();
}

void LayerController::selectLayer (Layer* layer, bool toggle)
{
    if (layer == nullptr)
    {
        selectRow (nullptr, false, false);
        return;
    }

    if (auto* row = findRowForLayer (layer))
        selectRow (row, toggle, false);
}

void LayerController::selectAllLayers()
{
    if (rows.empty() || manager == nullptr)
        return;

    for (auto* row : rows)
    {
        manager->selectLayer (&row->getLayer(), false);
        if (delegate != nullptr)
            delegate->showLayerControls (nullptr);
        row->update();
    }

    tellLayerChangedDelegates();
}

LayerItem* LayerController::findRowForLayer (Layer* layer) const
{
    if (layer == nullptr)
        return nullptr;

    for (auto* row : rows)
    {
        if (&row->getLayer() == layer)
            return row;

        for (auto* sub : row->getSubRows())
            if (&sub->getLayer() == layer)
                return sub;
    }

    return nullptr;
}

void LayerController::deleteRowComponent (LayerItem* row)
{
    const int index = indexOfRow (row);
    if (index >= 0)
        rows.erase (rows.begin() + index);

    animator.cancelAnimation (row, false);
    delete row;
}

void LayerController::removeRow (LayerItem* row)
{
    if (row == nullptr || manager == nullptr)
        return;

    if (auto* sub = dynamic_cast<SubLayerItem*> (row))
    {
        auto& owner = sub->ownerRow;
        const auto& subs = owner.getSubRows();
        const auto found = std::find (subs.begin(), subs.end(), sub);

        // A sub-row that no row lists is left alone.
        if (found == subs.end() || indexOfRow (&owner) < 0)
            return;

        const int s = (int) (found - subs.begin());
        owner.detachSubRow (sub);

        const auto& left = owner.getSubRows();
        if (left.empty())
            selectRow (&owner, false, false);
        else
            selectRow (left[(size_t) juce::jmin (s, (int) left.size() - 1)], false, false);

        auto& subLayer = sub->getLayer();
        delete sub;
        owner.getLayer().removeSubLayer (&subLayer); // freed here
        manager->invalidateFrom (&owner.getLayer(), true);
    }
    else
    {
        const int i = indexOfRow (row);
        if (i < 0)
            return;

        auto* layer = &row->getLayer();
        if (delegate != nullptr)
            delegate->destroyLayerControls (*layer);

        deleteRowComponent (row);
        manager->deleteLayer (layer);

        if (! rows.empty())
            selectRow (rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, juce::jmax (i - 1, 0))], false, false);
        else
            selectRow (nullptr, false, false);

        manager->notifyRenderRequested();
    }

    update();
    tellLayerChangedDelegates();
}

void LayerController::removeRowAt (int index)
{
    if (index >= 0 && index < (int) rows.size())
        removeRow (rows[(size_t) index]);
}

void LayerController::removeRowForLayer (Layer* layer)
{
    if (auto* row = findRowForLayer (layer))
        removeRow (row);
}

void LayerController::relayoutRows()
{
    int y = 0;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows[(size_t) i];
        row->layoutSubRows();
        row->setPositioner (nullptr);
        animator.animateComponent (row, { 0, y, row->getWidth(), row->getExpandedHeight() }, row->getAlpha(), slideMs,
                                   false, 0.5, 0.5, 0);
        y += row->getExpandedHeight() + 1;
    }

    startTimer (fadeInTimer, fadeDelayMs);
}

void LayerController::scrollToSelectedRow()
{
    if (scroller == nullptr)
        return;

    int centre = 0, h = 0;
    for (auto* row : rows)
    {
        if (row->getLayer().isSelected())
        {
            centre = row->getY() + row->getHeight() / 2;
            h = row->getHeight();
            break;
        }
    }

    const auto visible = scroller->getViewArea();
    if (centre < visible.getY() || centre > visible.getBottom())
        scroller->setViewPosition (0, centre + h / 2 - getHeight() / 2);
}

void LayerController::updateAddButton()
{
    if (maxLayerCount < 0 || addButton == nullptr || duplicateButton == nullptr || removeButton == nullptr)
        return;

    addButton->setEnabled ((int) rows.size() < maxLayerCount);
}

int LayerController::findNearestRowIndex (LayerItem* row) const
{
    int answer = indexOfRow (row);
    if (row == nullptr)
        return answer;

    int best = 10000;
    int b = 0;
    const int centre = row->getY() + row->getHeight() / 2;

    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        const int expanded = rows[(size_t) i]->getExpandedHeight();
        const int slotCentre = expanded / 2 + 1 + b;
        b += expanded + 1;

        const int distance = std::abs (slotCentre - centre);
        if (distance < best)
        {
            best = distance;
            answer = i;
        }
    }

    return answer;
}

void LayerController::addLayerChangedDelegate (LayerChangedDelegate* d)
{
    if (d == nullptr)
        return;

    removeLayerChangedDelegate (d);
    layerChangedDelegates.push_back (d);
}

void LayerController::removeLayerChangedDelegate (LayerChangedDelegate* d)
{
    layerChangedDelegates.erase (std::remove (layerChangedDelegates.begin(), layerChangedDelegates.end(), d),
                                 layerChangedDelegates.end());
}

//==============================================================================
void LayerController::timerCallback (int timerID)
{
    stopTimer (timerID);

    switch (timerID)
    {
        case armDragTimer:
            armed = true;
            break;

        case fadeInTimer:
            for (auto* row : rows)
                animator.fadeIn (row, slideMs);
            break;

        case draggingFlagTimer:
            draggingRows = true;
            break;

        case dropRenderTimer:
            if (manager != nullptr)
            {
                if (lowestMoved == 0)
                {
                    manager->invalidateAll();
                    manager->notifyRenderRequested();
                }
                else if (auto* layer = manager->getLayer (lowestMoved + 1))
                {
                    manager->invalidateFrom (layer, true);
                }
            }
            recordUndoSnapshot();
            break;

        default:
            break;
    }
}
