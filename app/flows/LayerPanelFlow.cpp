// The main component's answers to the layers panel and the preset browser:
// the add menu's prototypes, adding a layer from it (with the first render
// on timer 'RIPL'), the row operation that puts a new layer into the stack,
// and the browser's preset-change report.

#include "app/program/LumetraAppComponent.h"

#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"

#include <cmath>

juce::StringArray LumetraAppComponent::listLayerPrototypes() const
{
    juce::StringArray names;
    if (! effects.getCategories().empty())
        for (auto* prototype : effects.getCategories().front().categoryPrototypes)
            names.add (prototype->getTypeName());
    return names;
}

Layer* LumetraAppComponent::addLayerRow (Layer* layer)
{
    if (layer == nullptr || layerManager == nullptr)
        return nullptr;

    // With the layers panel the row comes with the layer: the panel selects
    // it (its controls follow) and records the undo state.
    if (auto* panel = getLayerController())
    {
        auto* row = panel->addLayerRow (std::unique_ptr<Layer> (layer), -1);
        return row != nullptr ? &row->getLayer() : nullptr;
    }

    auto* added = layerManager->addLayerAfterSelection (std::unique_ptr<Layer> (layer));
    layerManager->selectLayer (added, true);
    if (onLayersChanged)
        onLayersChanged();
    syncLayerControlsToSelection();
    layerChanged();
    return added;
}

Layer* LumetraAppComponent::addLayerFromPrototypeIndex (int index)
{
    const auto& categories = effects.getCategories();
    if (categories.empty() || ! juce::isPositiveAndBelow (index, categories.front().categoryPrototypes.size()))
        return nullptr;

    auto* layer = cloneLayerPrototype (categories.front().categoryPrototypes[index]);
    if (layer == nullptr)
        return nullptr;
    lastAddedLayer = layer;

    auto& random = juce::Random::getSystemRandom();
    if (auto* paper = dynamic_cast<Ripify*> (layer))
    {
        // Colour or paper, with equal chance.
        paper->imageStyleMode = 1 + (int) std::floor (2.0f * random.nextFloat());
        paper->getBackgroundItem().isFreeFormAspect = paper->getRipItem().isFreeFormAspect = true;

        // A plain paper sheet gets its own size and place.
        if (paper->getClassName() == LayerClassNames::paper && document.getPreview() != nullptr)
        {
            const float w = (float) document.getPreview()->width, h = (float) document.getPreview()->height;
            const float a = random.nextFloat();
            const float s = 0.45f * a + 0.2f;
            const float ry = random.nextFloat();
            const float rx = random.nextFloat();
            for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
            {
                placement->scale = { w * s, h * s };
                placement->center = { w * (0.6f * rx + 0.25f), h * (0.6f * ry + 0.25f) };
                placement->update();
            }
        }
    }

    // ---- tools and preset browser wiring: the shape and tape layers ----
    // A shape's picture placement follows the style just drawn; a new tape
    // strip gets its own place on the document.
    if (auto* shape = dynamic_cast<RipShapeLayer*> (layer))
        shape->applyImageStyle();
    if (auto* tape = dynamic_cast<TapeEffect*> (layer))
        tape->placeNewStrip (document.getPreview().get());
    // ---- end tools and preset browser wiring ----

    startFlowTimer (timerFirstLayerRender, 550);
    return addLayerRow (layer);
}

void LumetraAppComponent::selectAll()
{
    if (layerManager == nullptr)
        return;
    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        layerManager->selectLayer (layerManager->getLayer (i), false);
    if (onLayersChanged)
        onLayersChanged();
    syncLayerControlsToSelection();
}

void LumetraAppComponent::presetsChanged()
{
    startTimer (timerPresetPreviews, 500);
}

void LumetraAppComponent::timerCallback (int timerId)
{
    if (timerId == timerFirstLayerRender)
    {
        stopTimer (timerId);
        // The layer may have gone meanwhile.
        // (findLayer answers the layer count for a layer it does not hold.)
        if (lastAddedLayer != nullptr && layerManager != nullptr
            && layerManager->findLayer (lastAddedLayer) < layerManager->getNumLayers())
            lastAddedLayer->requestRender();
        return;
    }
    if (presetTimerCallback (timerId)) // tools and preset browser wiring
        return;
    GenericAppComponentLayers::timerCallback (timerId);
}
