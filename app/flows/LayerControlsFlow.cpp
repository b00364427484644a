// The main component's side of the layers' window parts: while one layer is
// the selected one, its controls (panel, tools, keys) exist; they are
// dropped before the selection moves on or the layer goes away.

#include "app/program/LumetraAppComponent.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/presets/PresetManager.h"

void LumetraAppComponent::dropLayerControls()
{
    if (selectedLayerControls == nullptr)
    {
        controlsLayer = nullptr;
        return;
    }

    // Taken out first: dropping may call back here (the active tool).
    auto controls = std::move (selectedLayerControls);
    controlsLayer = nullptr;

    // The window lets go of the pages before they go.
    if (onLayerControlsChanged)
        onLayerControlsChanged (nullptr);

    controls->destroyControls();
    controls.reset();
}

void LumetraAppComponent::showLayerControls (Layer* layer)
{
    dropLayerControls();

    if (layer == nullptr || dynamic_cast<StaticImageLayer*> (layer) != nullptr)
        return;

    controlsTitle = "ADJUST : " + layer->getTypeName();

    auto controls = LayerControlsRegistry::create (*layer, *this);
    controls->createControls();
    if (hasToolStrip())
        controls->createTools();
    controls->updateControls();

    selectedLayerControls = std::move (controls);
    controlsLayer = layer;
    selectedLayerControls->updateControlStates();

    if (onLayerControlsChanged)
        onLayerControlsChanged (selectedLayerControls.get());
}

void LumetraAppComponent::syncLayerControlsToSelection()
{
    // A replayed action of a host shows no panel.
    if (handoff.isReplay())
    {
        dropLayerControls();
        return;
    }

    Layer* selected = nullptr;
    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        selected = layerManager->getSelectedLayer();

    if (selected != nullptr && selected == controlsLayer && selectedLayerControls != nullptr)
        return;

    showLayerControls (selected);
}

void LumetraAppComponent::setActiveTool (SxTool* tool)
{
    // The selected layer may refuse a tool.
    if (tool != nullptr && tool != activeTool && selectedLayerControls != nullptr
        && ! selectedLayerControls->canUseTool (tool))
        return;
    GenericAppComponentLayers::setActiveTool (tool);
}

void LumetraAppComponent::selectEffect (int index, bool flag)
{
    dropLayerControls();
    GenericAppComponentLayers::selectEffect (index, flag);
    syncLayerControlsToSelection();
}

void LumetraAppComponent::newProjectFromImage (bool markFresh)
{
    // The stack is rebuilt: no controls may outlive their layer.
    dropLayerControls();
    if (auto* browser = getPresetManager()) // tools and preset browser wiring
        browser->endDeleteMode();
    GenericAppComponentLayers::newProjectFromImage (markFresh);
    syncLayerControlsToSelection();
    if (onLayersChanged) // the layers panel's rows follow the new stack
        onLayersChanged();
    if (const auto& original = document.getBaseImage())
        showDocumentSize (original->width, original->height);
}
