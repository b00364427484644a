// What the product's objects ask of the main component: the answers that
// take more than one call.

#include "app/program/LumetraAppComponentHooks.h"

#include "app/documents/ParkedOriginal.h"
#include "app/documents/PresetFile.h"
#include "app/documents/ProjectFile.h"
#include "app/preview/RenderThread.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/layerlist/LayerController.h"

void LumetraAppComponent::Hooks::showAlert (const juce::String& title, const juce::String& text)
{
    GenericAppComponent::showAlert (title, text);
}

void LumetraAppComponent::Hooks::placementToolFollows()
{
    if (auto* tool = dynamic_cast<LayerChangedDelegate*> (component.ui.mainPlacementTool.get()))
        tool->layerChanged();
}

void LumetraAppComponent::Hooks::layerControlsChanged (LayerControls* controls)
{
    if (component.onLayerControlsChanged)
        component.onLayerControlsChanged (controls);
}

Layer* LumetraAppComponent::Hooks::getControlsLayer() { return component.layerControls->getLayer(); }

void LumetraAppComponent::Hooks::stopRenderReadingStack()
{
    if (auto* thread = component.getRenderThread())
        thread->cancelAndWait();
}

void LumetraAppComponent::Hooks::cancelPresetLoad()
{
    if (component.flowTimers != nullptr)
        component.flowTimers->stopTimer (timerLoadPreset);
}

juce::File LumetraAppComponent::Hooks::getPresetFolder() { return lumetra::app::getPresetFolder(); }

void LumetraAppComponent::Hooks::aboutToAsk()
{
    if (component.canvas != nullptr)
        component.canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void LumetraAppComponent::Hooks::doneAsking()
{
    if (component.activeTool != nullptr)
        component.activeTool->prepareTool();
}

void LumetraAppComponent::Hooks::askNameAgainLater (bool layerPreset)
{
    component.startFlowTimer (layerPreset ? timerSaveLayersPresetDialogAgain : timerSavePresetDialogAgain, 400);
}

void LumetraAppComponent::Hooks::runPresetWriter (const juce::String& name, bool layerPreset, std::function<void()> write)
{
    PresetSaving::runUnderActivityWindow (name, layerPreset, std::move (write));
}

bool LumetraAppComponent::Hooks::opensAsProject (const juce::File& file)
{
    return lumetra::app::isProjectPath (file.getFullPathName(), component.getProjectFileExtension())
           && component.hostKind == hostStandalone;
}

void LumetraAppComponent::Hooks::setWindowName (const juce::String& name)
{
    if (auto* window = component.getTopLevelComponent(); window != nullptr && window != &component)
        window->setName (name);
}

void LumetraAppComponent::Hooks::setPictureInfo (const juce::File& file, const juce::NamedValueSet& metadata,
                                                  float resolutionX, float resolutionY)
{
    component.currentImageFile = file;
    component.imageMetadata = metadata;
    component.resolutionX = resolutionX;
    component.resolutionY = resolutionY;
}

void LumetraAppComponent::Hooks::setPictures (SxRef<SxImageRgbaBytes> base, SxRef<SxImageRgbaBytes> preview)
{
    component.setPictures (std::move (base), std::move (preview));
}

void LumetraAppComponent::Hooks::parkOriginal()
{
    if (const auto& base = component.document.getBaseImage())
        lumetra::app::parkFullSizeOriginal (*base);
}

void LumetraAppComponent::Hooks::refreshLayerControls (Layer& layer) { component.layerControls->refresh (layer); }

void LumetraAppComponent::Hooks::forgetLastAddedLayer() { component.layerRows->forgetLastAddedLayer(); }

void LumetraAppComponent::Hooks::fitCanvas()
{
    if (component.canvas != nullptr)
        component.canvas->fitToWindow (false);
}

void LumetraAppComponent::Hooks::documentSizeShown (int width, int height)
{
    component.documentSizeAddon->setDocumentSize ((float) width, (float) height);
}

bool LumetraAppComponent::Hooks::hasDocument()
{
    auto* stack = component.layerManager;
    return stack != nullptr && stack->getNumLayers() > 0 && dynamic_cast<StaticImageLayer*> (stack->getLayer (0)) != nullptr
           && component.document.getPreview() != nullptr;
}

bool LumetraAppComponent::Hooks::isDroppedProject (const juce::File& file)
{
    return file.getFileExtension() == "." + component.getProjectFileExtension() && component.hostKind == hostStandalone;
}

void LumetraAppComponent::Hooks::addDroppedPictureLayers (const juce::StringArray& files)
{
    component.layerRows->addDroppedPictureLayers (files);
}
