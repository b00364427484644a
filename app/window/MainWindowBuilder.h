#pragma once

// Builds the main window's parts once (the top bar and its buttons by host
// kind, the preset browser, the right-hand panel with the layers panel, the
// splitter and the adjust panel in the layers mode, the arrows, the sub-tool
// bar and the tool strip, the online panels, the pan tool) into the parts
// the main component keeps, and shows a layer's controls in the adjust panel.
// The parts that other folders provide (the layers panel, the preset
// browser, the pan tool) come from the owner's factories.

#include "app/window/MainWindowParts.h"

#include <memory>

class GenericAppDocument;
class LayerControls;
class RightHandPanel;
class SxTool;
class WindowOverlays;

// What the build asks of the window it builds.
class MainWindowBuilderOwner
{
public:
    virtual ~MainWindowBuilderOwner() = default;

    virtual juce::PropertiesFile* getSettings() = 0;
    virtual int getHostKind() const = 0;
    virtual GenericAppDocument* getCanvas() = 0;
    virtual bool hasCropButton() const = 0;
    virtual bool hasOriginalButton() const = 0;
    virtual bool hasToolStrip() const = 0;
    virtual bool isLayersMode() const = 0;
    // The number of prototypes of the current category (-1 without one).
    virtual int getCurrentCategorySize() const = 0;

    // The parts other folders provide (owned by the window once added).
    virtual juce::Component* createLayersPanel() = 0;
    virtual juce::Component* createPresetBrowser() = 0;
    virtual std::unique_ptr<SxTool> createPanTool() = 0;

    virtual void setActiveTool (SxTool* tool) = 0;
    virtual void disableControls() = 0;
    virtual void startTimer (int timerId, int milliseconds) = 0;
};

class MainWindowBuilder
{
public:
    // The parts, the window, the panel and the overlays are borrowed; the
    // listener hears the window's buttons. The panel lays itself out when it
    // is resized; the tooltips, the news and its addresses are the overlays'.
    MainWindowBuilder (MainWindowParts& parts, juce::Component& window, juce::Button::Listener& listener,
                       MainWindowBuilderOwner& owner, RightHandPanel& panel, WindowOverlays& overlays);

    // Once; a second call does nothing.
    void build();

    // The adjust panel shows these controls' tab pages and the tool strip
    // their tools; the window offers them every key first (null: none).
    void showLayerControlsPages (LayerControls* controls);

private:
    MainWindowParts& parts;
    juce::Component& window;
    juce::Button::Listener& listener;
    MainWindowBuilderOwner& owner;
    RightHandPanel& panel;
    WindowOverlays& overlays;
};
