// What the product's objects ask of the main component: the answers that
// take more than one call.

#include "app/program/LumetraAppComponentHooks.h"

#include "app/documents/DocumentMemory.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PresetFile.h"
#include "app/documents/ProjectFile.h"
#include "app/preview/RenderThread.h"
#include "app/window/UserAlerts.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/layerlist/LayerController.h"
#include "panels/presets/PresetManager.h"

void LumetraAppComponent::Hooks::showAlert (const juce::String& title, const juce::String& text)
{
    lumetra::app::showUserAlert (title, text);
}

juce::String LumetraAppComponent::Hooks::memoryProblemWith (const lumetra::app::LayersMemory& added)
{
    return lumetra::app::documentAdditionMemoryProblem (component.document, added);
}

void LumetraAppComponent::Hooks::placementToolFollows()
{
    // The cast gives null both when there is no placement tool yet and when the tool does not take
    // layer changes, so either case is passed over.
    if (auto* tool = dynamic_cast<LayerChangedDelegate*> (component.ui.mainPlacementTool.get()))
        tool->layerChanged();
}

void LumetraAppComponent::ControlsHost::tellUser (const juce::String& title, const juce::String& message)
{
    lumetra::app::showUserAlert (title, message);
}

void LumetraAppComponent::Hooks::layerControlsChanged (LayerControls* controls)
{
    if (component.onLayerControlsChanged)
        component.onLayerControlsChanged (controls);
}


void LumetraAppComponent::Hooks::cancelPresetLoad()
{
    // Stops the timer that loadPresetLater() starts, so a load still waiting out its delay does
    // not begin. Without flow timers there is none to stop.
    if (component.flowTimers != nullptr)
        component.flowTimers->stopTimer (timerLoadPreset);
}

// The namespace must stay on this call: a bare getPresetFolder() would find this method first and
// recurse without end.
juce::File LumetraAppComponent::Hooks::getPresetFolder() { return lumetra::app::getPresetFolder(); }

void LumetraAppComponent::Hooks::aboutToAsk()
{
    if (component.canvas != nullptr)
        component.canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void LumetraAppComponent::Hooks::doneAsking()
{
    // Pairs with aboutToAsk(), which put the plain cursor on the canvas: the active tool is
    // prepared again once the question is over. With no active tool nothing is done here.
    if (component.activeTool != nullptr)
        component.activeTool->prepareTool();
}

void LumetraAppComponent::Hooks::askNameAgainLater (bool layerPreset)
{
    component.getFlowTimers().startTimer (layerPreset ? timerSaveLayersPresetDialogAgain : timerSavePresetDialogAgain, 400);
}

void LumetraAppComponent::Hooks::runPresetWriter (const juce::String& name, bool layerPreset, std::function<void()> write)
{
    PresetSaving::runUnderActivityWindow (name, layerPreset, std::move (write));
}

void LumetraAppComponent::ProductDocumentSide::stackStarted()
{
    // Delete mode ends before the base class does its part for the new stack. The browser may be
    // absent, and the base call runs either way.
    if (auto* browser = product.getObjects().presetManager())
        browser->endDeleteMode();
    DocumentSide::stackStarted();
}
