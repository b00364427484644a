#pragma once

// The global canvas tools of the running program: the pan tool and the main
// placement tool, and the placed items the placement tool works on (a paper
// layer's sheet, a tape strip, an object), answered per layer and kept while
// the layer is in the stack.

#include "canvas/SxToolCallbacks.h"

#include <map>
#include <memory>
#include <vector>

class Layer;
class LayerController;
class LayerManager;
class SxFunStuffPlacementToolCallback;
class SxTool;

// Where the wiring finds the tool it built and the layers panel.
class ToolWiringOwner
{
public:
    virtual ~ToolWiringOwner() = default;
    virtual SxTool* getMainPlacementTool() = 0;
    // The real layers panel, or null.
    virtual LayerController* getLayersPanel() = 0;
};

class ToolWiring
{
public:
    explicit ToolWiring (ToolWiringOwner& owner);
    // The placement tool it built stops asking its hosts and the panel stops
    // telling it.
    ~ToolWiring();

    static std::unique_ptr<SxTool> createPanTool();
    // The placement tool over the hosts' layers; the layers panel tells it
    // when the selection or the stack changed. The items' editors are
    // installed with it.
    std::unique_ptr<SxTool> createMainPlacementTool (SxLayerPlacementHost& layerHost, SxToolRenderHost& renderHost);

    // The layers above the photo with placed items, in stack order. Answers
    // of layers no longer in the stack are let go; an answer is made again
    // when the layer at an address is not of the kind it was made for (a
    // layer went and another took its place).
    std::vector<SxLayerPlacementHost::ItemLayer> getItemLayers (LayerManager* stack);

    // Null for a layer without placed items.
    SxFunStuffPlacementToolCallback* itemsOf (Layer& layer);
    size_t getNumAnswers() const { return answers.size(); }

private:
    ToolWiringOwner& owner;
    struct Answers
    {
        std::unique_ptr<SxFunStuffPlacementToolCallback> items;
        int kind = 0;
    };
    std::map<const Layer*, Answers> answers;
};
