// The global canvas tools in the running program: the pan tool and the main
// placement tool, and the placed items it works on per layer.

#include "app/window/ToolWiring.h"

#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "canvas/tools/SxPanTool.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/tape/TapeEffect.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "panels/paper/ItemEditor.h"
#include "panels/paper/RipifyTools.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>

namespace
{
juce::Image toolPicture (const juce::String& name) { return SxWidgetImages::get (name); }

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
} // namespace

ToolWiring::ToolWiring (ToolWiringOwner& o) : owner (o) {}

ToolWiring::~ToolWiring()
{
    if (auto* tool = dynamic_cast<SxLayerFunStuffPlacementTool*> (owner.getMainPlacementTool()))
    {
        if (auto* panel = owner.getLayersPanel())
            panel->removeLayerChangedDelegate (tool);
        tool->layerHost = nullptr;
        tool->renderHost = nullptr;
    }
}

std::unique_ptr<SxTool> ToolWiring::createPanTool()
{
    return std::make_unique<SxPanTool> ("panTool", toolPicture ("tool_move"), toolPicture ("tool_move_active"),
                                        toolPicture ("tool_move_active"));
}

std::unique_ptr<SxTool> ToolWiring::createMainPlacementTool (SxLayerPlacementHost& layerHost, SxToolRenderHost& renderHost)
{
    // The placement tools open the items' editors from now on.
    ItemEditors::installItemEditors();

    auto tool = std::make_unique<SxLayerFunStuffPlacementTool> ("placementTool", toolPicture ("icon_Mtab_selection"),
                                                                toolPicture ("icon_Mtab_selection_active"),
                                                                toolPicture ("icon_Mtab_selection_active"));
    tool->layerHost = &layerHost;
    tool->renderHost = &renderHost;

    // The layers panel tells the tool when the selection or the stack changed.
    if (auto* panel = owner.getLayersPanel())
        panel->addLayerChangedDelegate (tool.get());
    return tool;
}

SxFunStuffPlacementToolCallback* ToolWiring::itemsOf (Layer& layer)
{
    auto* paper = dynamic_cast<Ripify*> (&layer);
    auto* tape = paper == nullptr ? dynamic_cast<TapeEffect*> (&layer) : nullptr;
    auto* object = paper == nullptr && tape == nullptr ? dynamic_cast<RipObjectLayer*> (&layer) : nullptr;
    const int kind = paper != nullptr ? 1 : tape != nullptr ? 2 : object != nullptr ? 3 : 0;

    auto& entry = answers[&layer];
    if (entry.items == nullptr || entry.kind != kind)
    {
        entry.kind = kind;
        entry.items.reset();
        if (paper != nullptr)
            entry.items = std::make_unique<RipifySheetItems> (*paper);
        else if (tape != nullptr)
            entry.items = std::make_unique<TapeStripItems> (*tape);
        else if (object != nullptr)
            entry.items = std::make_unique<ObjectItems> (*object);
    }
    return entry.items.get();
}

std::vector<SxLayerPlacementHost::ItemLayer> ToolWiring::getItemLayers (LayerManager* stack)
{
    std::vector<SxLayerPlacementHost::ItemLayer> list;
    if (stack == nullptr)
        return list;

    const auto layers = stack->getLayers();
    for (auto it = answers.begin(); it != answers.end();)
    {
        if (std::find (layers.begin(), layers.end(), it->first) == layers.end())
            it = answers.erase (it);
        else
            ++it;
    }

    // Layer 0 is the photo: it has no placed items.
    for (size_t i = 1; i < layers.size(); ++i)
        if (auto* items = itemsOf (*layers[i]))
            list.push_back ({ layers[i], items, layers[i]->isSelected(), layers[i]->isVisible() });
    return list;
}
