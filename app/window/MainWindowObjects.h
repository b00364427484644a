#pragma once

// The main window's objects, as the main component owns them: the right-hand
// panel, the commands and menus, the keys, the controls, the overlays and the
// build of the parts. Each knows the window only through its own narrow
// interface; this is where those interfaces meet the main component (its
// virtual hooks stay the ones called, so the product's overrides still
// answer).

#include "app/window/MainCommands.h"
#include "app/window/MainWindowBuilder.h"
#include "app/window/RightHandPanel.h"
#include "app/window/WindowControls.h"
#include "app/window/WindowKeys.h"
#include "app/window/WindowOverlays.h"

class GenericAppComponent;

class MainWindowObjects final : private MainMenuChoicesOwner,
                                private MainCommandsOwner,
                                private WindowCommandsOwner,
                                private WindowControlsOwner,
                                private ControlsWindowOwner,
                                private MainWindowBuilderOwner
{
public:
    // The component and its parts outlive these objects.
    explicit MainWindowObjects (GenericAppComponent& component);
    ~MainWindowObjects() override;

private:
    GenericAppComponent& component;

public:
    RightHandPanel panel;
    MainCommands commands;
    WindowKeys keys;
    WindowControls controls;
    WindowOverlays overlays;
    MainWindowBuilder builder;

    // Before the window's parts and its canvas go: no tool of the window,
    // nor the active one, keeps the canvas.
    void letToolsForgetCanvas();

    // The parts other folders provide, the preset browser's thumbnails
    // following the controls and the share call-out. The product sets the
    // three parts before its window is built (the window has no stand-ins
    // for them); the other two do nothing until it sets its own.
    struct Provided
    {
        std::function<juce::Component*()> layersPanel;
        std::function<juce::Component*()> presetBrowser;
        std::function<std::unique_ptr<SxTool>()> panTool;
        std::function<void (bool enabled)> presetThumbnailsEnabled;
        // The share call-out at a button (none: nothing).
        std::function<void (juce::Component* button)> shareMenu;
    };
    Provided provided;

private:
    // Shared by several of the interfaces.
    int getHostKind() const override;
    bool isLayersMode() const override;
    bool hasShareMenu() const override;
    bool hasProductTips() const override;
    void getPhoto() override;
    void saveOrApply() override;
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    void showProductTips() override;
    void openInfoPage() override;
    void openProductsPage() override;

    // MainCommandsOwner
    bool areControlsEnabled() const override;
    bool isExclusiveMode() const override;
    bool isPictureShown() const override;
    juce::String getProductName() const override;
    bool hasProjectCommands() const override;
    bool hasNewProjectCommand() const override;
    void openProject() override;
    void savePreset() override;
    void saveProject() override;
    void newProject() override;
    void showPreferences() override;
    void selectAll() override;
    void zoomIn() override;
    void zoomOut() override;
    void fitInWindow() override;
    void showActualSize() override;
    void togglePanels() override;
    void showAboutBox() override;
    void revealPresetFolder() override;

    // WindowControlsOwner
    void closePreferences() override;
    void showShareMenu (juce::Component* at) override;
    bool hasOriginal() const override;
    void showOriginal (bool down) override;
    void randomizeEffect() override;
    void quit() override;
    void enableControls() override;
    void disableControls() override;
    void setPresetThumbnailsEnabled (bool enabled) override;
    void takeKeyboardFocus() override;
    void repaintCanvas() override;

    // MainWindowBuilderOwner
    juce::PropertiesFile* getSettings() override;
    GenericAppDocument* getCanvas() override;
    bool hasCropButton() const override;
    bool hasOriginalButton() const override;
    bool hasToolStrip() const override;
    int getCurrentCategorySize() const override;
    juce::Component* createLayersPanel() override;
    juce::Component* createPresetBrowser() override;
    std::unique_ptr<SxTool> createPanTool() override;
    void setActiveTool (SxTool* tool) override;
    void startTimer (int timerId, int milliseconds) override;
};
