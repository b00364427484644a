// The product's own operations: its layer types and first effect, the
// placed-picture box, the built-in presets, and how a dropped photo or the
// host's picture starts a document drawn by the "Background" paper layer.
// The work of its panels, tools, presets and flows is done by the objects it
// owns; its overrides hand over to them.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/BuiltInPresets.h"
#include "app/documents/DocumentDialogs.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PresetFile.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/preview/PreviewRequests.h"
#include "app/program/LumetraAppComponentHooks.h"
#include "app/window/MainWindowObjects.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/layerlist/LayerController.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSimpleComponents.h"

#include <cmath>

LumetraAppComponent::LumetraAppComponent()
    : documentSizeAddon (std::make_unique<DocumentSizeAddon> (*this)),
      projectColours (std::make_unique<ProjectColours> (colorHistory)),
      hooks (std::make_unique<Hooks> (*this)),
      controlsHost (std::make_unique<ControlsHost> (*this)),
      layerControls (std::make_unique<LayerControlsFlow> (*hooks)),
      layerRows (std::make_unique<LayerPanelFlow> (*hooks)),
      toolWiring (std::make_unique<ToolWiring> (*hooks)),
      productDocumentSide (std::make_unique<ProductDocumentSide> (*this)),
      presetLoading (std::make_unique<PresetBrowserWiring> (*hooks, *productDocumentSide)),
      presetSaving (std::make_unique<PresetSaving> (*hooks))
{
    owned.documentSize = documentSizeAddon.get();
    owned.colours = &colorHistory;
    owned.controls = layerControls.get();
    owned.rows = layerRows.get();
    owned.presets = presetSaving.get();
    // The product's documents: a photo is drawn by the "Background" paper
    // layer over a transparent base, and the wizard starts new ones here.
    auto options = session.getOptions();
    options.paperDocuments = true;
    options.projectExtension = getProjectFileExtension();
    session.setOptions (std::move (options));
    session.setWindowSide (*productDocumentSide);
    session.setColourHistory (projectColours.get());
    session.setWizardPlace ({ this, this, [this] { openInfoPage(); } });

    // The parts of the window the product's objects provide.
    auto& provided = getObjects().window().provided;
    provided.layersPanel = [this] { return LayerPanelFlow::createPanel (*this, layerManager, session.getLayerCallback()); };
    provided.presetBrowser = [this] { return PresetBrowserWiring::createBrowser (*this, *this, getWidth()); };
    provided.panTool = [] { return ToolWiring::createPanTool(); };
    provided.presetThumbnailsEnabled = [this] (bool enabled) { presetLoading->setThumbnailsEnabled (enabled); };
    session.onDocumentSizeShown = [this] (int width, int height)
    { documentSizeAddon->setDocumentSize ((float) width, (float) height); };
    // A render's overlay switches the preset browser with the window's controls.
    activity.setControlsSwitch ([&controls = getObjects().window().controls, &browser = *presetLoading] (bool on)
    {
        on ? controls.enable() : controls.disable();
        browser.setBrowserEnabled (on);
    });

    // The adjust panel shows the selected layer's pages, captioned with its
    // type; it lets go of them before they are dropped.
    onLayerControlsChanged = [this] (LayerControls* controls)
    {
        getObjects().window().builder.showLayerControlsPages (controls);
        if (auto* title = ui.adjustTitleLabel)
            title->setText (controls != nullptr ? "ADJUST : " + controls->getLayer().getTypeName() : juce::String ("ADJUST"),
                            juce::dontSendNotification);
    };
}

LumetraAppComponent::~LumetraAppComponent()
{
    // A preview render still running reads the layers, their controls' and
    // the document's pictures: it ends before any of them goes.
    getObjects().previewRenderer().stopRunningRender();
    activity.setControlsSwitch (nullptr);
    // The document session asks nothing more of the product's objects.
    session.setWindowSide (*documentSide);
    session.onDocumentSizeShown = nullptr;
    // The layer controls go before the layers they show.
    layerControls->drop();
    // The layers panel asks nothing more of this component.
    if (auto* panel = getObjects().layerController())
        panel->setDelegate (nullptr);
    onLayerControlsChanged = nullptr;
    // The layers may still ask for the photo while the stack goes.
    if (layerManager != nullptr)
        for (int i = 0; i < layerManager->getNumLayers(); ++i)
            if (auto* layer = layerManager->getLayer (i))
                if (layer->getCallback() == &session.getLayerCallback())
                    layer->setCallback (nullptr);
}

void LumetraAppComponent::registerLayerPrototypes()
{
    GenericAppComponentLayers::registerLayerPrototypes();
    addLumetraEffects (effects);
}
void LumetraAppComponent::selectFirstEffect() { selectEffect (0, false); }

SxFloatRect LumetraAppComponent::getMaxPlacedImageSize() const
{
    const int choice = settings != nullptr ? readStoredInt (*settings, "RenderSize", 2) : 2;
    const float side = choice == 0 ? 850.0f : choice == 1 ? 1400.0f : 2400.0f;
    return { 0.0f, 0.0f, side, side };
}

bool LumetraAppComponent::perform (const InvocationInfo& info)
{
    if (info.commandID == commandHidePanels && session.getNewDocuments().moveFocusInWizard())
        return true;
    return GenericAppComponentLayers::perform (info);
}

void LumetraAppComponent::timerCallback (int timerId)
{
    switch (timerId)
    {
        case timerFirstLayerRender: stopTimer (timerId); layerRows->firstLayerRenderDue(); return;
        case timerSavePresetDialogAgain: showSavePresetDialog(); return;
        case timerSaveLayersPresetDialogAgain: showSaveLayersPresetDialog(); return;
        case timerPresetPanelRebuild: presetSaving->refreshBrowser(); return;
        case timerLoadPreset: presetLoading->loadChosenPreset(); return;
        default: GenericAppComponentLayers::timerCallback (timerId); return;
    }
}

//==============================================================================
// Panels

void LumetraAppComponent::initialise()
{
    GenericAppComponentLayers::initialise();
    colorHistory.loadColorHistory();
}



Layer* LumetraAppComponent::cloneLayerPrototype (Layer* prototype)
{
    return GenericAppComponentLayers::cloneLayerPrototype (prototype);
}

void LumetraAppComponent::listLayerPrototypes (SxPopoverComboBox& popover)
{
    for (auto& name : layerRows->listLayerPrototypes())
        popover.addEntry (name);
}

void LumetraAppComponent::addLayerFromPrototypeIndex (SxPopoverComboBox*, int index) { addLayerFromPrototypeIndex (index); }

void LumetraAppComponent::destroyLayerControls (Layer& layer)
{
    layerControls->layerGoes (layer);
    layerRows->layerGoes (layer); // its first render must not find it
}

bool LumetraAppComponent::confirmResetLayers (const juce::String& title, const juce::String& text)
{
    return lumetra::app::DocumentDialogs::get().askToResetLayers (title, text);
}

void LumetraAppComponent::layerRowControlChanged (Layer& layer, juce::Component* control)
{
    layerRows->rowControlChanged (layer, control);
}

bool LumetraAppComponent::copiesFitInMemory (const std::vector<Layer*>& sources)
{
    // A copy takes what its layer takes, over the same share of the
    // document, with copies of its pictures.
    const auto& preview = document.getPreview();
    const int previewWidth = preview != nullptr ? preview->width : 0, previewHeight = preview != nullptr ? preview->height : 0;
    lumetra::app::LayersMemory copies;
    juce::Array<const void*> counted;
    for (auto* layer : sources)
        if (layer != nullptr)
        {
            ++copies.layers;
            copies.costs += lumetra::app::layerMemoryCost (*layer, previewWidth, previewHeight);
            copies.pictureBytes += 2 * lumetra::app::layerOwnPictureBytes (*layer, counted);
        }
    return layerRows->layersFitInMemory (copies, "Layer Not Duplicated",
                                         sources.size() == 1 ? "The copy was not made" : "The copies were not made");
}

void LumetraAppComponent::setQuietRenderOnce() { previewRequests->quietNextRequest(); }

void LumetraAppComponent::documentSizeApplied (DocumentSizeAddon*, SxFloatPoint size)
{
    documentSizeApplied ((int) std::lround (size.x), (int) std::lround (size.y));
}

bool LumetraAppComponent::canEditDocumentSize (DocumentSizeAddon*) { return canEditDocumentSize(); }


//==============================================================================
// Layer controls (LayerControlsFlow)

void LumetraAppComponent::showLayerControls (Layer* layer) { layerControls->show (layer); }

void LumetraAppComponent::setActiveTool (SxTool* tool)
{
    if (layerControls->refusesTool (tool, activeTool))
        return;
    GenericAppComponentLayers::setActiveTool (tool);

    // A tool of the selected layer picked with the mouse stays the layer's
    // current tool when the tool strip is built again.
    if (auto* controls = layerControls->getControls())
        if (tool != nullptr && tool->isSelected() && controls->getTools().contains (tool))
            controls->setCurrentTool (tool);
}

void LumetraAppComponent::selectEffect (int index, bool flag)
{
    layerControls->drop();
    GenericAppComponentLayers::selectEffect (index, flag);
    layerControls->syncToSelection();
}

// The layers panel's "Reset Layers" (always with the document fresh).
void LumetraAppComponent::newProjectFromImage (bool) { session.getNewDocuments().resetLayers(); }

//==============================================================================
// The layer rows (LayerPanelFlow)

Layer* LumetraAppComponent::addLayerFromPrototypeIndex (int index) { return layerRows->addLayerFromPrototypeIndex (index); }
void LumetraAppComponent::selectAll() { layerRows->selectAll(); }
void LumetraAppComponent::selectLayerRow (Layer* layer, bool additive) { layerRows->selectLayerRow (layer, additive); }
void LumetraAppComponent::deleteLayerRow (Layer* layer) { layerRows->deleteLayerRow (layer); }
void LumetraAppComponent::removeSelectedLayers() { layerRows->removeSelectedLayers(); }

//==============================================================================
// New documents and document size (NewDocumentFlow)

void LumetraAppComponent::showNewProjectWizard() { session.getNewDocuments().showWizard(); }
void LumetraAppComponent::wizardClosed (juce::Component*) { session.getNewDocuments().wizardClosed(); }
void LumetraAppComponent::openProjectRequested (juce::Component*) { openChooser(); }
void LumetraAppComponent::photoNotOpened (juce::Component*, const juce::File& file) { session.getNewDocuments().photoNotOpened (file); }
bool LumetraAppComponent::newProjectRequested (const SxNewProjectSettings& request)
{
    session.noteMemoryIfWithoutDocument();
    return session.getNewDocuments().newProjectRequested (request);
}
bool LumetraAppComponent::documentSizeApplied (int width, int height)
{
    return session.getNewDocuments().documentSizeApplied (width, height);
}
bool LumetraAppComponent::canEditDocumentSize() const { return session.getNewDocuments().canEditDocumentSize(); }
void LumetraAppComponent::showStartupTips() { NewDocumentFlow::showStartupTips(); }

void LumetraAppComponent::comboItemChosen (const juce::String& boxName, int index)
{
    if (boxName == "openProjectImageComboBox" && index == 2)
        newProject (true);
    else
        GenericAppComponentLayers::comboItemChosen (boxName, index);
}


//==============================================================================
// Tools (ToolWiring)

std::vector<SxLayerPlacementHost::ItemLayer> LumetraAppComponent::getItemLayers()
{
    return toolWiring->getItemLayers (layerManager);
}
void LumetraAppComponent::renderRect (const SxFloatRect& rect, bool overlay)
{
    GenericAppComponentLayers::renderRect (rect, overlay);
}
void LumetraAppComponent::layerChanged() { GenericAppComponentLayers::layerChanged(); }
void LumetraAppComponent::placementChanged() { GenericAppComponentLayers::placementChanged(); }

bool LumetraAppComponent::isRenderingFullSize() const
{
    // The full-resolution render keeps the tools from drawing meanwhile.
    return canvas != nullptr && canvas->toolDrawingSuppressed;
}

//==============================================================================
// The preset browser (PresetBrowserWiring)


void LumetraAppComponent::setOverlayControlsEnabled (bool enabled)
{
    GenericAppComponentLayers::setOverlayControlsEnabled (enabled);
    presetLoading->setBrowserEnabled (enabled);
}

void LumetraAppComponent::presetChosen (const juce::File& presetFile) { presetLoading->presetChosen (presetFile); }
void LumetraAppComponent::presetListChanged (const juce::File&) { startTimer (timerPresetPreviews, 1000); }
void LumetraAppComponent::presetsChanged() { startTimer (timerPresetPreviews, 500); }
void LumetraAppComponent::randomizeRequested() { presetLoading->randomizeSelectedLayer(); }

void LumetraAppComponent::selectEffectIndex (int index)
{
    selectEffect (index, true);
    layerChanged();
    startTimer (timerPresetPreviews, 2000);
}

void LumetraAppComponent::selectCategoryByIndex (int index, int effect, bool render)
{
    GenericAppComponentLayers::selectCategoryByIndex (index, effect, render);
}
void LumetraAppComponent::selectCategoryByName (const juce::String& name, int effect, bool render)
{
    GenericAppComponentLayers::selectCategoryByName (name, effect, render);
}

juce::Array<Layer*> LumetraAppComponent::getCurrentCategoryPrototypes()
{
    if (auto* category = effects.getCurrent())
        return category->categoryPrototypes;
    return {};
}

Layer* LumetraAppComponent::getFirstUserLayer()
{
    return layerManager != nullptr ? layerManager->getFirstUserLayer() : nullptr;
}
bool LumetraAppComponent::canvasShowsPicture() { return canvas != nullptr && canvas->getDocumentImage() != nullptr; }
bool LumetraAppComponent::boxInFrontOfBrowser() { return session.getNewDocuments().isWizardShowing(); }

//==============================================================================
// Saving presets (PresetSaving)

void LumetraAppComponent::showSavePresetDialog() { presetSaving->showSavePresetDialog(); }
void LumetraAppComponent::showSaveLayersPresetDialog() { presetSaving->showSaveLayersPresetDialog(); }
void LumetraAppComponent::nameEntered (juce::String name, SxNamingDialog* dialog) { presetSaving->nameChosen (dialog, name); }

//==============================================================================
// Built-in presets

void LumetraAppComponent::setUpPresetFolders (bool refresh)
{
    lumetra::app::setUpBuiltInPresets (lumetra::app::getPresetFolder(), refresh);
}
void LumetraAppComponent::refreshPresets()
{
    setUpPresetFolders (true);
    // The preset strip shows the presets written again at once (their
    // previews follow as for any change of its list).
    if (auto* browser = getObjects().presetManager())
        browser->buildOrRefresh();
}
