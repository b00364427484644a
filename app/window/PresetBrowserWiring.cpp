// The preset browser in the running program: built for the main component,
// and the preset the user clicks loaded into the document.

#include "app/window/PresetBrowserWiring.h"

#include "layers/stack/LayerCallback.h"
#include "layers/stack/UnknownLayer.h"
#include "core/images/SxImageRgbaBytes.h"

#include "app/documents/PresetFile.h"
#include "app/session/DocumentWindowSide.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetManager.h"

PresetBrowserWiring::PresetBrowserWiring (PresetBrowserWiringOwner& o, lumetra::app::DocumentWindowSide& w)
    : owner (o), window (w)
{
}

// Returns a raw pointer to a new browser, which this class does not keep; later calls reach it
// through the owner. The callback and host are borrowed and are set before the browser builds its
// contents.
PresetManager* PresetBrowserWiring::createBrowser (PresetManagerCallback& callback, PresetBrowserHost& host, int width)
{
    auto* browser = new PresetManager();
    browser->owner = &callback;
    browser->host = &host;
    browser->setComponentID ("presetControlComponent");
    // Its parts follow its size: the window gives it its bounds afterwards.
    browser->setSize (juce::jmax (1, width), 140);
    browser->buildOrRefresh();
    return browser;
}

void PresetBrowserWiring::setThumbnailsEnabled (bool enabled)
{
    if (auto* browser = owner.getPresetBrowser())
        if (auto* list = browser->getList())
            list->setEnabled (enabled);
}

void PresetBrowserWiring::setBrowserEnabled (bool enabled)
{
    if (auto* browser = owner.getPresetBrowser())
        browser->setEnabled (enabled);
}

// Only records the file and schedules the load; loadChosenPreset does the reading later.
void PresetBrowserWiring::presetChosen (const juce::File& presetFile)
{
    // Cancelled before any early return, so a load still waiting from an earlier click cannot run
    // with the file chosen now.
    owner.cancelPresetLoad();
    if (owner.isRenderingOrBusy())
        return;

    chosenPresetFile = presetFile;
    if (! owner.hasPreviewPicture())
        return;

    owner.showLoadingIndicator();
    owner.loadPresetLater();
}

// Loads the file kept by presetChosen and returns true only when the preset was applied and a
// render requested. Reading and the memory check come before the stack is touched, so a failure in
// either leaves the layers and their controls as they were.
bool PresetBrowserWiring::loadChosenPreset()
{
    auto* stack = owner.getLayerManager();
    if (owner.isRenderingOrBusy() || stack == nullptr)
        return false;

    lumetra::app::PresetContents contents;
    const auto status = lumetra::app::readPresetFile (chosenPresetFile, contents);
    const auto presetName = "The preset \"" + chosenPresetFile.getFileNameWithoutExtension() + "\"";
    if (status != lumetra::app::DocumentFileStatus::ok)
    {
        owner.hideActivityIndicator();
        owner.showAlert ("Preset Not Loaded", presetName + " could not be read"
                                                  + (contents.problem.isNotEmpty() ? " (" + contents.problem + ")." : juce::String (".")));
        return false;
    }

    // The document it would make must fit in the memory the document may
    // have, the layers it replaces given back.
    if (const auto problem = lumetra::app::presetMemoryProblem (contents, owner.getDocument()); problem.isNotEmpty())
    {
        // The indicator was shown by presetChosen, so each failure found from the file's reading
        // onwards has to take it down.
        owner.hideActivityIndicator();
        owner.showAlert ("Preset Not Loaded", presetName + " was not applied: " + problem + ".");
        return false;
    }

    // The stack is rebuilt: no controls may outlive their layer.
    window.dropLayerControls();
    const auto result = lumetra::app::applyPresetToStack (contents, *stack, &owner.getLayerCallback());
    if (result == lumetra::app::PresetApplyResult::tooManyLayers)
        owner.showAlert ("Preset Not Loaded", "The preset's layers would pass the document's layer limit.");
    else if (result == lumetra::app::PresetApplyResult::applied && ! contents.unknownLayerClasses.isEmpty())
        owner.showAlert ("Layer Not Shown", lumetra::app::unknownLayersNotice (chosenPresetFile, countUnknownLayers (*stack),
                                                                               contents.unknownLayerClasses));
    stack->invalidateAll();

    // Runs for a refused preset too: the controls were dropped before the attempt, so rows,
    // controls and placement tool must be matched to whatever the stack now holds.
    window.layerRowsChanged();
    window.syncLayerControls();
    owner.placementToolFollows();

    // A refusal has already been handled as far as the stack goes; what remains is to end the
    // indicator and skip the change notice and render below.
    if (result != lumetra::app::PresetApplyResult::applied)
    {
        owner.hideActivityIndicator();
        return false;
    }
    owner.layerChanged();
    window.requestRender();
    return true;
}

// Acts only on a selection of exactly one layer: with none or two selected no settings change,
// though the owner is still told of a layer change.
void PresetBrowserWiring::randomizeSelectedLayer()
{
    auto* stack = owner.getLayerManager();
    if (stack != nullptr && stack->getSelectedLayers().size() == 1)
        if (auto* layer = stack->getSelectedLayer())
        {
            layer->randomizeSettings();
            // Follows the new settings, so what is drawn after the invalidation uses them.
            stack->invalidateFrom (layer, true);
        }
    owner.layerChanged();
}
