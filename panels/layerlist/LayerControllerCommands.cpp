// The commands of the layers panel: the title-bar buttons and their two
// pop-over menus (the layer styles; "Duplicate Layer", "Reset Layers",
// "Save Layer Preset"). None of them acts while the main component has no
// preview picture.

#include "panels/layerlist/LayerController.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"

namespace
{
constexpr const char* addMenuName = "addLayerButtonComboBox";
constexpr const char* duplicateMenuName = "duplicateLayerPopoverBox";
constexpr const char* duplicateEntry = "Duplicate Layer";
constexpr const char* resetEntry = "Reset Layers";
constexpr const char* savePresetEntry = "Save Layer Preset";
} // namespace

void LayerController::controlChanged (juce::Component* control)
{
    if (control == nullptr || ! hasPreviewImage() || manager == nullptr)
        return;

    const auto name = control->getName();

    // The sub-layer chooser ("addSubLayerButton" and its
    // "gSubLayerEffectRegistry" entries) has nothing to offer: no sub-layer
    // type can be added by hand, and its button is never placed.
    if (name == "addLayerButton")
        showAddMenu();
    else if (name == "removeLayerButton")
        deleteSelectedLayers();
    else if (name == "duplicateLayerButton")
        showDuplicateMenu();
}

void LayerController::showAddMenu()
{
    popover = std::make_unique<SxPopoverComboBox> (addMenuName, 125, 500, true);
    popover->callback = this;

    if (delegate != nullptr)
        delegate->listLayerPrototypes (*popover);

    popover->showList (addButton);
}

void LayerController::showDuplicateMenu()
{
    bool freeToCopy = false;
    for (auto* layer : manager->getSelectedLayers())
        freeToCopy = freeToCopy || ! layer->isPinned();

    popover = std::make_unique<SxPopoverComboBox> (duplicateMenuName, 150, 150, false);
    popover->callback = this;

    popover->addEntry (duplicateEntry);
    if (! freeToCopy || atLayerLimit())
        popover->setEntryEnabled (duplicateEntry, false);

    popover->addEntry (resetEntry);

    popover->addEntry (savePresetEntry);
    if (! freeToCopy)
        popover->setEntryEnabled (savePresetEntry, false);

    popover->showList (duplicateButton);
}

void LayerController::deleteSelectedLayers()
{
    std::vector<LayerItem*> collected;
    bool subRowRemoved = false;

    for (auto* row : rows)
    {
        for (auto* sub : row->getSubRows())
        {
            if (sub->getLayer().isSelected())
            {
                removeRow (sub);
                subRowRemoved = true;
                break;
            }
        }

        if (subRowRemoved)
            break;

        if (row->getLayer().isSelected())
            collected.push_back (row);
    }

    if (! subRowRemoved)
    {
        if (collected.size() >= 2)
        {
            for (auto* row : collected)
            {
                auto* layer = &row->getLayer();
                if (delegate != nullptr)
                    delegate->destroyLayerControls (*layer);
                deleteRowComponent (row);
                manager->deleteLayer (layer);
            }

            selectRow (rows.empty() ? nullptr : rows.back(), false, false);
            manager->notifyRenderRequested();
            update();
            tellLayerChangedDelegates();
        }
        else if (collected.size() == 1)
        {
            removeRow (collected.front());
        }
    }

    resized();

    if (maxLayerCount >= 0 && (int) rows.size() < maxLayerCount && addButton != nullptr)
        addButton->setEnabled (true);

    // Also when nothing was deleted.
    recordUndoSnapshot();
}

void LayerController::popoverItemChosen (SxPopoverComboBox* box, int index)
{
    if (box == nullptr || ! hasPreviewImage() || manager == nullptr)
        return;

    const auto name = box->getName();

    if (name == addMenuName)
    {
        if (delegate != nullptr)
            delegate->addLayerFromPrototypeIndex (box, index);
    }
    else if (name == duplicateMenuName)
    {
        if (index == 0)
            duplicateSelectedLayers();
        else if (index == 1)
            resetLayers();
        else if (index == 2 && delegate != nullptr)
            delegate->showSaveLayersPresetDialog();
    }
}

std::unique_ptr<Layer> LayerController::makeCopy (Layer& source) const
{
    std::unique_ptr<Layer> copy (source.createNewInstance());
    if (copy == nullptr)
        return nullptr;

    copy->copyFrom (source);
    copy->name = source.getDisplayName() + " copy";
    copy->setCallback (source.getCallback());
    return copy;
}

void LayerController::duplicateSelectedLayers()
{
    auto finish = [this] {
        if (atLayerLimit() && addButton != nullptr)
            addButton->setEnabled (false);

        recordUndoSnapshot();

        if (auto* host = SxAppHost::getInstance())
            host->focusCanvas();
    };

    if (manager->getSelectedLayers().size() < 2)
    {
        auto* target = getSelectedRow();
        if (target == nullptr || target->getLayer().isPinned() || atLayerLimit())
            return;

        int sourceIndex = -1;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i]->getLayer().isSelected())
            {
                sourceIndex = (int) i;
                break;
            }
        }

        // The copy must fit in the memory the document may have; when it
        // does not, the user is told and nothing changes.
        if (sourceIndex >= 0 && delegate != nullptr
            && ! delegate->copiesFitInMemory ({ &rows[(size_t) sourceIndex]->getLayer() }))
            return;

        if (sourceIndex >= 0)
        {
            auto copy = makeCopy (rows[(size_t) sourceIndex]->getLayer());
            if (copy == nullptr)
                return;

            auto* added = manager->insertLayerAt (std::move (copy), sourceIndex + 1);
            auto* row = makeRow (*added, "0, 1, left + parent.width, top + " + juce::String (LayerItem::rowHeight));
            row->setAlpha (0.0f);
            rows.insert (rows.begin() + sourceIndex + 1, row);

            bringRowsToFront();
            relayoutRows();
            selectRow (row, false, false);
            resized();
            added->requestRender();
        }

        finish();
        return;
    }

    std::vector<Layer*> sources;
    for (auto* row : rows)
        if (row->getLayer().isSelected() && ! row->getLayer().isPinned())
            sources.push_back (&row->getLayer());

    if (sources.empty() || (delegate != nullptr && ! delegate->copiesFitInMemory (sources)))
        return;

    for (auto* layer : sources)
        manager->deselectAllBut (layer, false);

    for (auto* layer : sources)
        if (auto copy = makeCopy (*layer))
            addLayerRow (std::move (copy), -1);

    manager->invalidateAbove (sources.front(), true);
    relayoutRows();
    resized();
    finish();
}

void LayerController::resetLayers()
{
    if (delegate == nullptr)
        return;

    if (delegate->confirmResetLayers (resetLayersTitle, resetLayersText))
        delegate->newProjectFromImage (true);
}
