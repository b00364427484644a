// The global canvas tools in the running program: the pan tool and the main
// placement tool, and the main component's answers to them (the layers with
// placed items, the layer selection and removal, renders and undo states).

#include "app/program/LumetraAppComponent.h"

#include "app/preview/RenderThread.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "canvas/tools/SxPanTool.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/tape/TapeEffect.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "panels/paper/ItemEditor.h"
#include "panels/paper/RipifyTools.h"
#include "widgets/SxWidgetImages.h"

#include <map>

namespace
{
juce::Image toolPicture (const juce::String& name) { return SxWidgetImages::get (name); }
} // namespace

// The tape strip and the object as the main placement tool sees them: their
// one item each. The live reports of a gesture all carry the placement at
// the press, so each one carries the strip's cuts on from where the last one
// left them; a final report renders.
class TapeStripItems : public SxFunStuffPlacementToolCallback
{
public:
    explicit TapeStripItems (TapeEffect& t) : tape (t) {}

    std::vector<SxFunItem*> getItems (SxTool*) override { return tape.getPlacementItems(); }

    void transformChanged (SxTool*, SxFunItem*, const SxPlacement& before, const SxFloatRect&, bool final) override
    {
        const auto same = [] (const SxTransform& a, const SxTransform& b)
        { return a.center == b.center && a.scale == b.scale && a.orientation == b.orientation; };

        const bool continuing = carrying && same (before, gestureStart);
        tape.stripMoved (continuing ? carriedTo : before);
        gestureStart = before;
        carriedTo = sxPlacementOf (tape.getTapeItem());
        carrying = ! final;
        if (final)
            tape.requestRender();
    }

    // The strip loses its cuts.
    void resetItem (SxFunItem*) override
    {
        tape.clearCuts();
        if (auto* cb = tape.getCallback())
            cb->layerChanged();
        tape.requestRender();
    }

private:
    TapeEffect& tape;
    SxPlacement gestureStart, carriedTo;
    bool carrying = false;
};

class ObjectItems : public SxFunStuffPlacementToolCallback
{
public:
    explicit ObjectItems (RipObjectLayer& o) : object (o) {}

    std::vector<SxFunItem*> getItems (SxTool*) override { return object.getPlacementItems(); }

    void transformChanged (SxTool*, SxFunItem*, const SxPlacement&, const SxFloatRect&, bool final) override
    {
        if (final)
            object.requestRender();
    }

    void resetItem (SxFunItem*) override
    {
        object.resetPlacement();
        if (auto* cb = object.getCallback())
            cb->layerChanged();
        object.requestRender();
    }

private:
    RipObjectLayer& object;
};

// The item answers of the paper, tape and object layers in the stack, made
// when the placement tool first asks for a layer's items and dropped once the layer
// has left the stack. While the main component goes, the tools it built stop
// asking it anything.
struct LumetraAppComponent::ToolWiringState
{
    explicit ToolWiringState (LumetraAppComponent& o) : owner (o) {}

    ~ToolWiringState()
    {
        if (auto* tool = dynamic_cast<SxLayerFunStuffPlacementTool*> (owner.ui.mainPlacementTool.get()))
        {
            if (auto* panel = dynamic_cast<LayerController*> (owner.ui.layersPanel))
                panel->removeLayerChangedDelegate (tool);
            tool->layerHost = nullptr;
            tool->renderHost = nullptr;
        }
    }

    // Null for a layer without placed items. An answer is made again when
    // the layer at that address is not of the kind it was made for (a
    // layer went and another took its place).
    SxFunStuffPlacementToolCallback* itemsOf (Layer& layer)
    {
        auto* paper = dynamic_cast<Ripify*> (&layer);
        auto* tape = paper == nullptr ? dynamic_cast<TapeEffect*> (&layer) : nullptr;
        auto* object = paper == nullptr && tape == nullptr ? dynamic_cast<RipObjectLayer*> (&layer) : nullptr;
        const int kind = paper != nullptr ? 1 : tape != nullptr ? 2 : object != nullptr ? 3 : 0;

        auto& entry = sheets[&layer];
        if (entry.answers == nullptr || entry.kind != kind)
        {
            entry.kind = kind;
            entry.answers.reset();
            if (paper != nullptr)
                entry.answers = std::make_unique<RipifySheetItems> (*paper);
            else if (tape != nullptr)
                entry.answers = std::make_unique<TapeStripItems> (*tape);
            else if (object != nullptr)
                entry.answers = std::make_unique<ObjectItems> (*object);
        }
        return entry.answers.get();
    }

    // Keeps only the answers of layers that are still in the stack.
    void forgetLayersOutside (const std::vector<Layer*>& stack)
    {
        for (auto it = sheets.begin(); it != sheets.end();)
        {
            if (std::find (stack.begin(), stack.end(), it->first) == stack.end())
                it = sheets.erase (it);
            else
                ++it;
        }
    }

    LumetraAppComponent& owner;
    struct Answers
    {
        std::unique_ptr<SxFunStuffPlacementToolCallback> answers;
        int kind = 0;
    };
    std::map<const Layer*, Answers> sheets;
};

LumetraAppComponent::ToolWiringState& LumetraAppComponent::getToolWiring()
{
    if (toolWiring == nullptr)
        toolWiring = std::make_shared<ToolWiringState> (*this);
    return *toolWiring;
}

//==============================================================================
// The tools

std::unique_ptr<SxTool> LumetraAppComponent::createPanTool()
{
    return std::make_unique<SxPanTool> ("panTool", toolPicture ("tool_move"), toolPicture ("tool_move_active"),
                                        toolPicture ("tool_move_active"));
}

std::unique_ptr<SxTool> LumetraAppComponent::createMainPlacementTool()
{
    // The placement tools open the items' editors from now on.
    ItemEditors::installItemEditors();

    auto tool = std::make_unique<SxLayerFunStuffPlacementTool> ("placementTool", toolPicture ("icon_Mtab_selection"),
                                                                toolPicture ("icon_Mtab_selection_active"),
                                                                toolPicture ("icon_Mtab_selection_active"));
    tool->layerHost = this;
    tool->renderHost = this;
    getToolWiring();

    // The layers panel tells the tool when the selection or the stack changed.
    if (auto* panel = dynamic_cast<LayerController*> (ui.layersPanel))
        panel->addLayerChangedDelegate (tool.get());
    return tool;
}

//==============================================================================
// SxLayerPlacementHost

std::vector<SxLayerPlacementHost::ItemLayer> LumetraAppComponent::getItemLayers()
{
    std::vector<ItemLayer> list;
    if (layerManager == nullptr)
        return list;

    auto& wiring = getToolWiring();
    const auto stack = layerManager->getLayers();
    wiring.forgetLayersOutside (stack);

    // Layer 0 is the photo: it has no placed items.
    for (size_t i = 1; i < stack.size(); ++i)
        if (auto* items = wiring.itemsOf (*stack[i]))
            list.push_back ({ stack[i], items, stack[i]->isSelected(), stack[i]->isVisible() });
    return list;
}

void LumetraAppComponent::selectLayerRow (Layer* layer, bool additive)
{
    if (auto* panel = dynamic_cast<LayerController*> (ui.layersPanel))
    {
        panel->selectLayerRow (layer, additive);
        return;
    }

    // Without the panel the stack itself takes the selection.
    if (layerManager == nullptr)
        return;
    if (layer == nullptr)
    {
        if (! additive)
            layerManager->deselectAllBut (nullptr, true);
    }
    else if (additive)
    {
        if (layer->isSelected())
            layerManager->deselectAllBut (layer, false);
        else
            layerManager->selectLayer (layer, false);
    }
    else
    {
        layerManager->selectLayer (layer, true);
    }

    if (onLayersChanged)
        onLayersChanged();
    syncLayerControlsToSelection();
    if (auto* tool = dynamic_cast<LayerChangedDelegate*> (ui.mainPlacementTool.get()))
        tool->layerChanged();
}

void LumetraAppComponent::deleteLayerRow (Layer* layer)
{
    if (auto* panel = dynamic_cast<LayerController*> (ui.layersPanel))
    {
        panel->deleteLayerRow (layer);
        recordDeletionSnapshot();
        return;
    }

    // The photo layer stays.
    if (layer == nullptr || layerManager == nullptr || layerManager->findLayer (layer) <= 0
        || layerManager->findLayer (layer) >= layerManager->getNumLayers())
        return;

    // A preview render still reading the stack stops first; its completion
    // composes the stack as it is then.
    if (auto* thread = getRenderThread())
        thread->cancelAndWait();
    if (layer == controlsLayer || layer->isSelected())
        dropLayerControls();
    if (lastAddedLayer == layer)
        lastAddedLayer = nullptr;
    layerManager->deleteLayer (layer);
    layerManager->invalidateAll();

    if (onLayersChanged)
        onLayersChanged();
    syncLayerControlsToSelection();
    if (auto* tool = dynamic_cast<LayerChangedDelegate*> (ui.mainPlacementTool.get()))
        tool->layerChanged();
    layerChanged();
    requestRender();
}

void LumetraAppComponent::recordDeletionSnapshot()
{
    // The placement frame's close button deletes every selected sheet, one
    // row at a time: the deletions become one undo step, recorded once they
    // are all done.
    if (deletionSnapshotPending)
        return;
    deletionSnapshotPending = true;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LumetraAppComponent> (this)]
                                     {
                                         if (auto* self = safe.getComponent())
                                         {
                                             self->deletionSnapshotPending = false;
                                             self->layerChanged();
                                         }
                                     });
}

void LumetraAppComponent::removeSelectedLayers()
{
    if (auto* panel = dynamic_cast<LayerController*> (ui.layersPanel))
    {
        // As the panel's own remove button.
        juce::TextButton remove ("removeLayerButton");
        panel->controlChanged (&remove);
        return;
    }

    if (layerManager == nullptr)
        return;
    auto selected = layerManager->getSelectedLayers();
    for (auto* layer : selected)
        if (layerManager->findLayer (layer) > 0)
            deleteLayerRow (layer);
}

//==============================================================================
// SxToolRenderHost

void LumetraAppComponent::renderRect (const SxFloatRect& documentRect, bool editingOverlay)
{
    GenericAppComponentLayers::renderRect (documentRect, editingOverlay);
}

void LumetraAppComponent::layerChanged()
{
    GenericAppComponentLayers::layerChanged();
}

bool LumetraAppComponent::isRenderingFullSize() const
{
    // The full-resolution render keeps the tools from drawing meanwhile.
    return canvas != nullptr && canvas->toolDrawingSuppressed;
}
