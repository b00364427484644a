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

struct LumetraAppComponent::Hooks final : LayerControlsFlowOwner,
                                          LayerPanelFlowOwner,
                                          ToolWiringOwner,
                                          PresetBrowserWiringOwner,
                                          PresetSavingOwner,
                                          NewDocumentFlowOwner
{
    explicit Hooks (LumetraAppComponent& c) : component (c) {}

    // Shared by several objects
    LayerManager* getLayerManager() override { return component.layerManager; }
    LayerController* getLayersPanel() override { return component.getLayerController(); }
    SxTool* getMainPlacementTool() override { return component.getMainPlacementTool(); }
    LayerCallback& getLayerCallback() override { return component; }
    void showAlert (const juce::String& title, const juce::String& text) override;
    void dropLayerControls() override { component.dropLayerControls(); }
    void syncLayerControls() override { component.syncLayerControlsToSelection(); }
    void layerRowsChanged() override { component.showLayerRows(); }
    void placementToolFollows() override;
    void layerChanged() override { component.layerChanged(); }
    void requestRender() override { component.requestRender(); }

    // LayerControlsFlowOwner
    LayerControlsHost& getControlsHost() override { return component; }
    bool buildsLayerTools() override { return component.hasToolStrip(); }
    bool showsNoControls() override { return isReplay(); }
    void layerControlsChanged (LayerControls* controls) override;

    // LayerPanelFlowOwner
    const EffectCatalogue& getEffects() override { return component.effects; }
    Layer* cloneLayerPrototype (Layer* prototype) override { return component.cloneLayerPrototype (prototype); }
    SxImageRgbaBytes* getDocumentPreview() override { return component.document.getPreview().get(); }
    Layer* getControlsLayer() override;
    void stopRenderReadingStack() override;
    void startFirstRenderTimer() override { component.startFlowTimer (timerFirstLayerRender, 550); }

    // PresetBrowserWiringOwner
    bool isRenderingOrBusy() override { return component.isRenderRunning() || component.activity.isBusy(); }
    bool hasPreviewPicture() override { return component.document.getPreview() != nullptr; }
    void showLoadingIndicator() override { component.showActivityIndicator ("Loading Preset", true, true); }
    void hideActivityIndicator() override { component.hideActivityIndicator(); }
    void loadPresetLater() override { component.startFlowTimer (timerLoadPreset, 100); }
    void cancelPresetLoad() override;

    // PresetSavingOwner
    SxNamingDialogCallback& getNamingCallback() override { return component; }
    juce::File getPresetFolder() override;
    void hideOverlay (juce::Component* overlay) override { component.hideOverlay (overlay); }
    void aboutToAsk() override;
    void doneAsking() override;
    void askNameAgainLater (bool layerPreset) override;
    void stopRender() override { component.stopRunningRender(); }
    void runPresetWriter (const juce::String& name, bool layerPreset, std::function<void()> write) override;
    CompositeRequest previewRequest() override { return component.previewRequest(); }
    void enableOverlayControls() override { component.setOverlayControlsEnabled (true); }
    void refreshBrowserLater() override { component.startFlowTimer (timerPresetPanelRebuild, 400); }
    void refreshPreviewsLater() override { component.startTimer (timerPresetPreviews, 2000); }
    PresetManager* getPresetBrowser() override { return component.getPresetManager(); }

    // NewDocumentFlowOwner
    bool offersWizard() override { return ! component.isHost (1); }
    SxNewProjectWizardCallback& getWizardCallback() override { return component; }
    juce::Component& getWizardParent() override { return component; }
    void openInfoPage() override { component.openInfoPage(); }
    void showNewProjectWizard() override { component.showNewProjectWizard(); }
    lumetra::app::ProjectSession& getProjectSession() override { return component.getProjectSession(); }
    void resetWorkspace() override { component.resetWorkspace(); }
    bool opensAsProject (const juce::File& file) override;
    void openProject (const juce::File& file) override { component.openProject (file); }
    bool readPhoto (const juce::File& file, SxOpenedPicture& photo) override { return component.readPhoto (file, photo); }
    juce::PropertySet* getSettings() override { return component.settings; }
    void setWindowName (const juce::String& name) override;
    void setPictureInfo (const juce::File& file, const juce::NamedValueSet& metadata, float resX, float resY) override;
    void setDocumentPhoto (SxRef<SxImageRgbaBytes> photo) override { component.setDocumentPhoto (std::move (photo)); }
    void setPictures (SxRef<SxImageRgbaBytes> base, SxRef<SxImageRgbaBytes> preview) override;
    SxRef<SxImageRgbaBytes> getBaseImage() override { return component.document.getBaseImage(); }
    SxRef<SxImageRgbaBytes> getPreviewPicture() override { return component.document.getPreview(); }
    SxFloatRect getPreviewBounds() override { return component.getPreviewBounds(); }
    void parkOriginal() override;
    void newProjectFromImage() override { component.newProjectFromImage (false); }
    bool allowsDocumentSize() override { return component.hostKind != hostPhotoshop; }
    void refreshLayerControls (Layer& layer) override;
    void putAwayTool() override { component.setActiveTool (nullptr); }
    void forgetLastAddedLayer() override;
    void showImage (SxImageRgbaBytes* picture) override { component.showImage (picture); }
    void fitCanvas() override;
    void resetUndo() override { component.resetUndo(); }
    void documentSizeShown (int width, int height) override;
    bool hasDocument() override;
    bool isDroppedProject (const juce::File& file) override;
    void addDroppedPictureLayers (const juce::StringArray& files) override;
    SxRef<SxImageRgbaBytes> getDocumentPhoto() override { return component.document.getPhoto(); }
    void forgetPictureFile() override { component.currentImageFile = juce::File(); }
    bool isReplay() override { return component.handoff.isReplay(); }
    bool replayHostAction() override { return component.replayHostAction (true); }
    void endHandoffAsDamaged() override { endHandoff (lumetra::app::HandoffStatus::damagedRequest); }
    void scheduleTestAutoApply() override { component.scheduleTestAutoApply(); }

    LumetraAppComponent& component;
};
