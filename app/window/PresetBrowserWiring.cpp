// The preset browser in the running program: the main component builds it,
// answers its questions about the program's state and loads the preset the
// user clicks into the document.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/PresetFile.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetManager.h"

juce::Component* LumetraAppComponent::createPresetBrowser()
{
    auto* browser = new PresetManager();
    browser->owner = this;
    browser->host = this;
    browser->setComponentID ("presetControlComponent");
    // Its parts follow its size: the window gives it its bounds afterwards.
    browser->setSize (juce::jmax (1, getWidth()), 140);
    browser->buildOrRefresh();
    return browser;
}

PresetManager* LumetraAppComponent::getPresetManager() const
{
    return dynamic_cast<PresetManager*> (ui.presetBrowser);
}

void LumetraAppComponent::setPresetThumbnailsEnabled (bool enabled)
{
    if (auto* browser = getPresetManager())
        if (auto* list = browser->getList())
            list->setEnabled (enabled);
}

void LumetraAppComponent::setOverlayControlsEnabled (bool enabled)
{
    GenericAppComponentLayers::setOverlayControlsEnabled (enabled);
    if (auto* browser = getPresetManager())
        browser->setEnabled (enabled);
}

//==============================================================================
// Loading a preset

void LumetraAppComponent::presetChosen (const juce::File& presetFile)
{
    if (flowTimers != nullptr)
        flowTimers->stopTimer (timerLoadPreset);
    if (isRenderRunning() || busy)
        return;

    chosenPresetFile = presetFile;
    if (document.getPreview() == nullptr)
        return;

    showActivityIndicator ("Loading Preset", true, true);
    startFlowTimer (timerLoadPreset, 100);
}

bool LumetraAppComponent::loadChosenPreset()
{
    if (isRenderRunning() || busy || layerManager == nullptr)
        return false;

    lumetra::app::PresetContents contents;
    const auto status = lumetra::app::readPresetFile (chosenPresetFile, contents);
    if (status != lumetra::app::DocumentFileStatus::ok)
    {
        hideActivityIndicator();
        showAlert ("Preset Not Loaded", "The preset \"" + chosenPresetFile.getFileNameWithoutExtension()
                                           + "\" could not be read.");
        return false;
    }

    // The stack is rebuilt: no controls may outlive their layer.
    dropAllLayerControls();
    const auto result = lumetra::app::applyPresetToStack (contents, *layerManager, this);
    if (result == lumetra::app::PresetApplyResult::tooManyLayers)
        showAlert ("Preset Not Loaded", "The preset's layers would pass the document's layer limit.");
    layerManager->invalidateAll();

    if (onLayersChanged)
        onLayersChanged();
    showSelectedLayerControls();
    if (auto* tool = dynamic_cast<LayerChangedDelegate*> (ui.mainPlacementTool.get()))
        tool->layerChanged();

    if (result != lumetra::app::PresetApplyResult::applied)
    {
        hideActivityIndicator();
        return false;
    }
    layerChanged();
    requestRender();
    return true;
}

bool LumetraAppComponent::presetTimerCallback (int timerId)
{
    if (presetSaveTimerCallback (timerId))
        return true;
    if (timerId != timerLoadPreset)
        return false;
    loadChosenPreset();
    return true;
}

//==============================================================================
// The browser's other requests

void LumetraAppComponent::presetListChanged (const juce::File&)
{
    startTimer (timerPresetPreviews, 1000);
}

void LumetraAppComponent::randomizeRequested()
{
    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        if (auto* layer = layerManager->getSelectedLayer())
        {
            layer->randomizeSettings();
            layerManager->invalidateFrom (layer, true);
        }
    layerChanged();
}

void LumetraAppComponent::selectEffectIndex (int index)
{
    selectEffect (index, true);
    layerChanged();
    startTimer (timerPresetPreviews, 2000);
}

void LumetraAppComponent::selectCategoryByIndex (int index, int effectIndex, bool render)
{
    GenericAppComponentLayers::selectCategoryByIndex (index, effectIndex, render);
}

void LumetraAppComponent::selectCategoryByName (const juce::String& name, int effectIndex, bool render)
{
    GenericAppComponentLayers::selectCategoryByName (name, effectIndex, render);
}

//==============================================================================
// PresetBrowserHost

juce::Array<Layer*> LumetraAppComponent::getCurrentCategoryPrototypes()
{
    if (auto* category = getCurrentCategory())
        return category->categoryPrototypes;
    return {};
}

Layer* LumetraAppComponent::getFirstUserLayer()
{
    return layerManager != nullptr ? layerManager->getFirstUserLayer() : nullptr;
}

bool LumetraAppComponent::canvasShowsPicture()
{
    return canvas != nullptr && canvas->getDocumentImage() != nullptr;
}
