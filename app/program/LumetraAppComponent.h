#pragma once

// The product, Lumetra: the main component of the layers edition with its
// layer types, layers panel, layer controls, tools, preset browser, new
// documents and document size. Its photo starts the document drawn by the
// "Background" paper layer. The work of each concern is done by an object it
// owns (app/flows/, app/window/); its overrides and operations hand over to
// them.

#include "app/GenericAppComponentLayers.h"

#include "app/flows/NewProjectWizardSeam.h"
#include "canvas/SxToolCallbacks.h"
#include "panels/document/ColorHistoryAddon.h"
#include "panels/document/DocumentSizeAddon.h"
#include "panels/layerlist/LayerControllerDelegate.h"
#include "panels/layers/LayerControls.h"
#include "panels/presets/PresetBrowserHost.h"

#include <memory>

class LayerController;
class LayerControlsFlow;
class LayerPanelFlow;
class NewDocumentFlow;
class PresetBrowserWiring;
class PresetManager;
class PresetSaving;
class ToolWiring;

// The product.
class LumetraAppComponent : public GenericAppComponentLayers,
                            public SxNewProjectWizardCallback,
                            public LayerControllerDelegate,
                            public DocumentSizeAddonCallback,
                            public SxLayerPlacementHost,
                            public SxToolRenderHost,
                            public PresetManagerCallback,
                            public PresetBrowserHost,
                            public SxNamingDialogCallback
{
public:
    LumetraAppComponent();
    ~LumetraAppComponent() override;

    // The placed-picture box from the setting "RenderSize": 0 gives an
    // 850 box, 1 a 1400 box, anything else (and no setting) a 2400 box.
    SxFloatRect getMaxPlacedImageSize() const override;

    // Tab ("Hide Panels") on the start screen moves the focus between its
    // width and height boxes; elsewhere it hides or shows the panels.
    bool perform (const InvocationInfo& info) override;

    // ---- panels ----
    void initialise() override;

    // LayerControllerDelegate (with showLayerControls and newProjectFromImage)
    Layer* cloneLayerPrototype (Layer* prototype) override;
    int getMaxLayerCount() const override { return GenericAppComponentLayers::getMaxLayerCount(); }
    void listLayerPrototypes (SxPopoverComboBox& popover) override;
    void addLayerFromPrototypeIndex (SxPopoverComboBox* popover, int index) override;
    void destroyLayerControls (Layer& layer) override;
    void setQuietRenderOnce() override;
    // Asked through the program's document dialogs (tests script them).
    bool confirmResetLayers (const juce::String& title, const juce::String& text) override;
    void layerRowControlChanged (Layer& layer, juce::Component* control) override;
    // Copies take what their sources take, and their own pictures twice
    // while they are made.
    bool copiesFitInMemory (const std::vector<Layer*>& sources) override;

    // DocumentSizeAddonCallback
    void documentSizeApplied (DocumentSizeAddon* addon, SxFloatPoint size) override;
    bool canEditDocumentSize (DocumentSizeAddon* addon) override;

    // ---- layer controls (LayerControlsFlow) ----
    // While a layer is the selected one its controls exist: built when it
    // becomes selected, dropped when the selection moves on (the flow's
    // getControls).
    // The layers panel's request: drop the controls shown, then build the
    // layer's (none for null or the photo layer).
    void showLayerControls (Layer* layer) override;
    // Told whenever the controls were built or dropped (the window's pages).
    std::function<void (LayerControls*)> onLayerControlsChanged;

    // T picks the main placement tool (the key stays unhandled); other keys
    // go to the selected layer's controls first (app/program/LumetraAppComponentWindow.cpp).
    bool keyPressed (const juce::KeyPress& key) override;

    // The selected layer may refuse a tool.
    void setActiveTool (SxTool* tool) override;
    void selectEffect (int index, bool flag) override;

    // ---- the layer rows (LayerPanelFlow) ----
    // Adds a clone of prototype [index] of the first category above the
    // selection; a plain paper layer gets a random place and size; its first
    // render comes from timer 'RIPL'.
    virtual Layer* addLayerFromPrototypeIndex (int index);
    // The preset browser changed its presets.
    void presetsChanged() override;
    // "Select All": every layer above the photo; with several selected no
    // layer shows its controls.
    void selectAll() override;

    // ---- new documents and document size (the document session's NewDocumentFlow) ----
    // The layers panel's "reset": a new document of the photo layer alone.
    void newProjectFromImage (bool markFresh) override;
    void showNewProjectWizard() override;
    bool newProjectRequested (const SxNewProjectSettings& settings) override;
    void wizardClosed (juce::Component* wizard) override;
    void openProjectRequested (juce::Component* wizard) override;
    void photoNotOpened (juce::Component* wizard, const juce::File& file) override;

    // The document-size pop-over: sizes from 1 to sxMaxStoredImageSide a
    // side; others are refused with a message and change nothing.
    bool documentSizeApplied (int width, int height);
    bool canEditDocumentSize() const;

    void showStartupTips() override;
    // The open pop-over's third entry is "New Project".
    void comboItemChosen (const juce::String& boxName, int index) override;

    void timerCallback (int timerId) override;

    // The document's photo, which paper layers of image style 3 draw.
    SxImageRgbaBytes* getOriginalImage() override { return document.getPhoto().get(); }
    SxImageRgbaBytes* getBackgroundImage() const { return document.getPhoto().get(); }

    juce::String getProductName() const override { return "Lumetra"; }
    juce::String getShareHashtag() const override { return "#Lumetra"; }
    juce::String getBundleIdentifier() const override { return "com.quorlan.LumetraMac"; }
    juce::String getProjectFileExtension() const override { return "qrp"; }
    bool isHostDetectionEnabled() const override { return true; }
    bool hasProjectCommands() const override { return true; }
    bool hasNewProjectCommand() const override { return true; }
    bool hasCropButton() const override { return false; }
    bool hasOriginalButton() const override { return false; }
    bool hasToolStrip() const override { return true; }
    bool hasProductTips() const override { return true; }
    void buildUserInterface() override;
    SxTool* getMainPlacementTool() override { return ui.mainPlacementTool.get(); }
    void activateDefaultTool() override;
    void controlChanged (juce::Component* component) override;
    void openInfoPage() override;
    juce::String getInfoPageUrl() const override;
    void registerLayerPrototypes() override;
    void selectFirstEffect() override;
    SxFloatRect getPreviewBounds() const override { return { 0.0f, 0.0f, 1100.0f, 1100.0f }; }
    bool isHighQualityPreview() const override { return true; }

    // The built-in presets: written into the preset folder when it is
    // missing, and again (never touching the user's own presets) when the
    // user rebuilds the default presets.
    void setUpPresetFolders (bool refresh) override;
    void refreshPresets() override;

    // ---- tools (ToolWiring) ----
    // The main placement tool works over every layer that hands out placed
    // items (the pan tool is ToolWiring's too).
    // SxLayerPlacementHost: the layers above the photo with placed items;
    // the selection and removal go through the layers panel when it is the
    // real one, else straight to the stack (LayerPanelFlow).
    std::vector<ItemLayer> getItemLayers() override;
    void selectLayerRow (Layer* layer, bool additive) override;
    void deleteLayerRow (Layer* layer) override;
    void removeSelectedLayers() override;
    // SxToolRenderHost (and the layers' callback, which shares two calls).
    void renderRect (const SxFloatRect& documentRect, bool editingOverlay) override;
    void layerChanged() override;
    void placementChanged() override;
    bool isRenderingFullSize() const override;

    // ---- the preset browser (PresetBrowserWiring) ----
    void setOverlayControlsEnabled (bool enabled) override;
    // The browser's choice, loaded 100 ms later (timerLoadPreset) unless a
    // render runs, the component is busy or no photo is open.
    void presetChosen (const juce::File& presetFile) override;

    // PresetManagerCallback
    using GenericAppComponentLayers::isBusy;
    bool isBusy() override { return activity.isBusy(); }
    void presetListChanged (const juce::File& presetFile) override;
    void randomizeRequested() override;
    void selectEffectIndex (int index) override;
    using GenericAppComponentLayers::getCategoryIcons;
    juce::Array<juce::Image> getCategoryIcons() override { return GenericAppComponentLayers::getCategoryIcons(); }
    using GenericAppComponentLayers::getCategoryNames;
    juce::StringArray getCategoryNames() override { return GenericAppComponentLayers::getCategoryNames(); }
    void selectCategoryByIndex (int index, int effectIndex, bool render) override;
    void selectCategoryByName (const juce::String& name, int effectIndex, bool render) override;

    // PresetBrowserHost
    using GenericAppComponentLayers::isLayersMode;
    bool isLayersMode() override { return true; }
    using GenericAppComponentLayers::isHost;
    bool isHost (int kind) override { return GenericAppComponentLayers::isHost (kind); }
    juce::Array<Layer*> getCurrentCategoryPrototypes() override;
    Layer* getFirstUserLayer() override;
    bool hasPreviewImage() override { return document.getPreview() != nullptr; }
    bool canvasShowsPicture() override;
    bool boxInFrontOfBrowser() override;

    // ---- saving presets (PresetSaving) ----
    // The naming dialog "PresetSaveDialog" ("Save Preset") for an effect
    // preset: the menu, the preset browser's "+" and the share menu.
    void showSavePresetDialog() override;
    // The naming dialog "PresetLayersSaveDialog" for a preset of the
    // selected layers (the layers panel's "Save Layer Preset").
    void showSaveLayersPresetDialog() override;
    // SxNamingDialogCallback: the name typed into the current dialog.
    void nameEntered (juce::String name, SxNamingDialog* dialog) override;

private:
    // The colour history as the project files read and write it.
    struct ProjectColours : lumetra::app::ProjectColourHistory
    {
        explicit ProjectColours (ColorHistoryAddon& h) : history (h) {}
        void saveToPropertySet (SxPropertySet& set) const override { history.saveToPropertySet (set); }
        void loadFromPropertySet (const SxPropertySet& set) override { history.loadFromPropertySet (set); }
        ColorHistoryAddon& history;
    };
    std::unique_ptr<DocumentSizeAddon> documentSizeAddon;
    ColorHistoryAddon colorHistory;
    std::unique_ptr<ProjectColours> projectColours;

    // What the objects below ask of the component (LumetraAppComponentHooks.h);
    // declared first of them, it goes last.
    struct Hooks;
    std::unique_ptr<Hooks> hooks;
    // What the layers' controls ask: the canvas, the tools, the panel's
    // title; an edit about to begin stops the preview renderer's render.
    struct ControlsHost;
    std::unique_ptr<ControlsHost> controlsHost;
    std::unique_ptr<LayerControlsFlow> layerControls;
    std::unique_ptr<LayerPanelFlow> layerRows;
    std::unique_ptr<ToolWiring> toolWiring;
    // The document session's window side: the product's answers (controls,
    // rows, dropped pictures as layers, the preset browser); the preset
    // browser's wiring tells it too.
    struct ProductDocumentSide;
    std::unique_ptr<ProductDocumentSide> productDocumentSide;
    std::unique_ptr<PresetBrowserWiring> presetLoading;
    std::unique_ptr<PresetSaving> presetSaving;
};
