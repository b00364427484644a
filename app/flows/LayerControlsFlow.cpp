// The selected layer's controls: built when a layer becomes the one
// selected, dropped (the window letting go of their pages first) before the
// selection moves on or the layer goes.

#include "app/flows/LayerControlsFlow.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxTabs.h"

LayerControlsFlow::LayerControlsFlow (LayerControlsFlowOwner& o) : owner (o) {}

// Dropping controls calls the owner, so the owner must still be usable when the flow is destroyed.
LayerControlsFlow::~LayerControlsFlow() { drop(); }

void LayerControlsFlow::drop()
{
    // A nested call made while controls are being dropped ends here, as the member has already
    // been emptied.
    if (controls == nullptr)
    {
        layer = nullptr;
        return;
    }

    // Taken out first: dropping may call back here (the active tool).
    auto dropped = std::move (controls);
    layer = nullptr;

    // The window lets go of the pages before they go.
    owner.layerControlsChanged (nullptr);

    dropped->destroyControls();
    dropped.reset();
}

void LayerControlsFlow::show (Layer* newLayer)
{
    // Runs even when the same layer is passed, so calling show always rebuilds; syncToSelection is
    // the way to leave fitting controls in place.
    drop();

    if (newLayer == nullptr || dynamic_cast<StaticImageLayer*> (newLayer) != nullptr)
        return;

    // Set before layerControlsChanged, so an owner that reads the title there gets the new one. It
    // keeps its old text when no controls are built.
    title = "ADJUST : " + newLayer->getTypeName();

    auto made = LayerControlsRegistry::create (*newLayer, owner.getControlsHost());
    made->createControls();
    if (owner.buildsLayerTools())
        made->createTools();
    made->updateControls();

    // Stored only once fully built: until here getControls answers null, and from here
    // updateControlStates and the owner find both the controls and their layer.
    controls = std::move (made);
    layer = newLayer;
    controls->updateControlStates();

    owner.layerControlsChanged (controls.get());

    // Laid out by now: the pages go back to where they were scrolled.
    if (kept.kept && kept.kind == newLayer->getTypeName() && kept.position == positionOf (newLayer))
    {
        // Scroll positions are matched to pages by index, and the loop ends with the shorter of
        // the two lists.
        const auto& pages = controls->getTabPages();
        for (size_t i = 0; i < pages.size() && i < kept.scrolls.size(); ++i)
            if (auto* scroller = pages[i] != nullptr ? pages[i]->getScroller() : nullptr)
                scroller->setViewPosition (kept.scrolls[i]);
    }
}

int LayerControlsFlow::positionOf (const Layer* l) const
{
    if (auto* stack = owner.getLayerManager(); stack != nullptr && l != nullptr)
        for (int i = 0; i < stack->getNumLayers(); ++i)
            if (stack->getLayer (i) == l)
                return i;
    return -1;
}

LayerControlsFlow::KeepPlace::KeepPlace (LayerControlsFlow* f) : flow (f)
{
    if (flow == nullptr)
        return;
    // The flow holds a single record, so a second KeepPlace replaces the first one's, and the end
    // of either clears it.
    flow->kept = {};
    if (flow->controls == nullptr || flow->layer == nullptr)
        return;
    flow->kept.kept = true;
    flow->kept.kind = flow->layer->getTypeName();
    flow->kept.position = flow->positionOf (flow->layer);
    // A page without a scroller still adds a (0, 0) entry, which keeps the list in step with the
    // page indexes.
    for (auto* page : flow->controls->getTabPages())
        flow->kept.scrolls.push_back (page != nullptr && page->getScroller() != nullptr ? page->getScroller()->getViewPosition()
                                                                                        : juce::Point<int>());
}

LayerControlsFlow::KeepPlace::~KeepPlace()
{
    if (flow != nullptr)
        flow->kept = {};
}

void LayerControlsFlow::syncToSelection()
{
    if (owner.showsNoControls())
    {
        drop();
        return;
    }

    // Stays null when no layer or several are selected, and show then only drops the controls.
    Layer* selected = nullptr;
    auto* stack = owner.getLayerManager();
    if (stack != nullptr && stack->getSelectedLayers().size() == 1)
        selected = stack->getSelectedLayer();

    // Controls that already belong to the selected layer are left alone, which keeps their
    // scrolling and state.
    if (selected != nullptr && selected == layer && controls != nullptr)
        return;

    show (selected);
}

void LayerControlsFlow::layerGoes (Layer& goingLayer)
{
    if (layer == &goingLayer)
        drop();
}

bool LayerControlsFlow::refusesTool (SxTool* tool, SxTool* activeTool) const
{
    // Without controls nothing is refused, and neither is a null tool or the one already active;
    // only otherwise do the controls decide.
    return tool != nullptr && tool != activeTool && controls != nullptr && ! controls->canUseTool (tool);
}

void LayerControlsFlow::refresh (Layer& changedLayer)
{
    if (controls != nullptr && layer == &changedLayer)
    {
        controls->updateControls();
        controls->updateControlStates();
    }
}
