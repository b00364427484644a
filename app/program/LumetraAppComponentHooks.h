/*
 * Lets the flows, the tool wiring, the preset code and the document session work against small
 * owner interfaces while one main component does the work. Three adapters nested in that component
 * each keep a reference to it and forward calls, so pictures, stack and panels are looked up at
 * the time of the call and a replaced document is seen at once. Work that must wait is handed to a
 * timer and the call returns. The component has to outlive all three adapters.
 */
#pragma once

// What the product's objects ask of the main component, answered in one
// place: each answer is a call of the component (its pictures, stack,
// panels, tools, timers and notices).

#include "app/flows/LayerControlsFlow.h"
#include "app/flows/LayerPanelFlow.h"
#include "app/flows/NewDocumentFlow.h"
#include "app/program/LumetraAppComponent.h"
#include "app/window/PresetBrowserWiring.h"
#include "app/window/PresetSaving.h"
#include "app/window/ToolWiring.h"

struct LumetraAppComponent::ControlsHost final : LayerControlsHost
{
    // The preview renderer is looked up once, here, and kept by reference. The component's objects
    // must therefore be able to give it when this host is made, and it must stay the same object
    // for as long as the host is used.
    explicit ControlsHost (LumetraAppComponent& c) : product (c), renderer (c.getObjects().previewRenderer()) {}

    GenericAppDocument* getDocumentCanvas() override { return product.canvas; }
    void setControlsTitle (const juce::String& title) override { product.layerControls->setTitle (title); }
    // Comes before the layer is altered, because a preview render still running may be reading
    // what the edit is about to change.
    void aboutToEditLayer() override { renderer.stopRenderBeforeEdit(); }
    SxFloatRect getMaxPlacedImageSize() const override { return product.getMaxPlacedImageSize(); }
    void tellUser (const juce::String& title, const juce::String& message) override;
    // The array is returned by value, so adding to or removing from the result leaves the
    // component's list as it was. The tools it points to are the shared ones.
    juce::Array<SxTool*> getGlobalTools() override { return product.ui.globalTools; }
    SxTool* getPanTool() override { return product.ui.panTool.get(); }
    void setActiveTool (SxTool* tool) override { product.setActiveTool (tool); }

    LumetraAppComponent& product;
    PreviewRenderer& renderer;
};

struct LumetraAppComponent::Hooks final : LayerControlsFlowOwner,
                                          LayerPanelFlowOwner,
                                          ToolWiringOwner,
                                          PresetBrowserWiringOwner,
                                          PresetSavingOwner
{
    // Only the reference is stored, so this can be built before the parts it later answers from;
    // each of them is needed when its method is called.
    explicit Hooks (LumetraAppComponent& c) : component (c) {}

    // Shared by several objects
    LayerManager* getLayerManager() override { return component.layerManager; }
    LayerController* getLayersPanel() override { return component.getObjects().layerController(); }
    SxTool* getMainPlacementTool() override { return component.getMainPlacementTool(); }
    LayerCallback& getLayerCallback() override { return component.session.getLayerCallback(); }
    void showAlert (const juce::String& title, const juce::String& text) override;
    void placementToolFollows() override;
    void layerChanged() override { component.layerChanged(); }
    void requestRender() override { component.requestRender(); }

    // LayerControlsFlowOwner
    LayerControlsHost& getControlsHost() override { return *component.controlsHost; }
    bool buildsLayerTools() override { return component.hasToolStrip(); }
    // A replayed hand-off applies recorded settings without asking the user, so there is nobody to
    // show layer controls to.
    bool showsNoControls() override { return component.handoff.isReplay(); }
    void layerControlsChanged (LayerControls* controls) override;

    // LayerPanelFlowOwner
    const EffectCatalogue& getEffects() override { return component.effects; }
    Layer* cloneLayerPrototype (Layer* prototype) override { return component.cloneLayerPrototype (prototype); }
    // A plain pointer into the picture the document holds, null when there is no preview. Setting
    // new pictures replaces it, so ask again after a document change instead of keeping the
    // pointer.
    SxImageRgbaBytes* getDocumentPreview() override { return component.document.getPreview().get(); }
    void startFirstRenderTimer() override { component.getFlowTimers().startTimer (timerFirstLayerRender, 550); }
    juce::String memoryProblemWith (const lumetra::app::LayersMemory& added) override;

    // PresetBrowserWiringOwner
    bool isRenderingOrBusy() override { return component.getObjects().previewRenderer().isRenderRunning() || component.activity.isBusy(); }
    bool hasPreviewPicture() override { return component.document.getPreview() != nullptr; }
    void showLoadingIndicator() override { component.showActivityIndicator ("Loading Preset", true, true); }
    void hideActivityIndicator() override { component.hideActivityIndicator(); }
    // The load starts from the timer, not inside this call, which leaves a gap of 100 in which
    // cancelPresetLoad() can still stop it. Both must use the same timer id.
    void loadPresetLater() override { component.getFlowTimers().startTimer (timerLoadPreset, 100); }
    void cancelPresetLoad() override;
    const Document& getDocument() override { return component.document; }

    // PresetSavingOwner
    SxNamingDialogCallback& getNamingCallback() override { return component; }
    juce::File getPresetFolder() override;
    void hideOverlay (juce::Component* overlay) override { component.hideOverlay (overlay); }
    void aboutToAsk() override;
    void doneAsking() override;
    void askNameAgainLater (bool layerPreset) override;
    void stopRender() override { component.getObjects().previewRenderer().stopRunningRender(); }
    // The writer is taken by value so that it can be moved on to the activity window's run; it is
    // spent after the call.
    void runPresetWriter (const juce::String& name, bool layerPreset, std::function<void()> write) override;
    CompositeRequest previewRequest() override { return component.previewRequest(); }
    void enableOverlayControls() override { component.setOverlayControlsEnabled (true); }
    // If this and refreshPreviewsLater() are asked for together, the panel rebuild falls due
    // first, at 400 against 2000.
    void refreshBrowserLater() override { component.getFlowTimers().startTimer (timerPresetPanelRebuild, 400); }
    // Uses the component's own startTimer, not getFlowTimers() as the other delays here do, so
    // stopping it has to go through the component too.
    void refreshPreviewsLater() override { component.startTimer (timerPresetPreviews, 2000); }
    PresetManager* getPresetBrowser() override { return component.getObjects().presetManager(); }

    LumetraAppComponent& component;
};

// The document session's window side in the product: the layer controls, the
// layers panel's rows, dropped pictures as layers and the preset browser
// follow the document.
struct LumetraAppComponent::ProductDocumentSide final : GenericAppComponent::DocumentSide
{
    // The base class gets the component for its own work; product keeps it under its full type,
    // through which the overrides reach the layer controls, the layer rows and the preset browser.
    explicit ProductDocumentSide (LumetraAppComponent& c) : DocumentSide (c), product (c) {}

    // The session calls this before it rebuilds the stack and syncLayerControls() afterwards. In
    // the other order controls could still point at a layer that has been removed.
    void dropLayerControls() override { product.layerControls->drop(); }
    void syncLayerControls() override { product.layerControls->syncToSelection(); }
    void refreshLayerControls (Layer& layer) override { product.layerControls->refresh (layer); }
    void layerRowsChanged() override { product.layerRows->showRows(); }
    void forgetLastAddedLayer() override { product.layerRows->forgetLastAddedLayer(); }
    bool addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray& refusedBefore,
                                  lumetra::app::PhotoOpening::Others before) override
    {
        return product.layerRows->addDroppedPictureLayers (files, refusedBefore, before);
    }
    // Extends the base class's step and does not replace it, so the override must keep calling
    // DocumentSide::stackStarted().
    void stackStarted() override;

    LumetraAppComponent& product;
};
