#pragma once

// The preset browser in the running program: it is built for the main
// component, and the preset the user clicks is read and applied to the stack
// a little later (unless a render runs, the component is busy or no photo is
// open); "Randomize" gives the selected layer new settings.

#include <juce_gui_basics/juce_gui_basics.h>

class LayerCallback;
class LayerManager;
class PresetBrowserHost;
class PresetManager;
class PresetManagerCallback;
class Document;

namespace lumetra::app
{
class DocumentWindowSide;
}

// What the preset browser's wiring asks of the main component.
class PresetBrowserWiringOwner
{
public:
    virtual ~PresetBrowserWiringOwner() = default;
    // A preview render runs or the component is busy: no preset now.
    virtual bool isRenderingOrBusy() = 0;
    virtual bool hasPreviewPicture() = 0;
    // "Loading Preset" while the load waits and runs.
    virtual void showLoadingIndicator() = 0;
    virtual void hideActivityIndicator() = 0;
    // loadChosenPreset 100 ms later, or that load called off.
    virtual void loadPresetLater() = 0;
    virtual void cancelPresetLoad() = 0;
    virtual LayerManager* getLayerManager() = 0;
    // The callback of the layers a preset makes.
    virtual LayerCallback& getLayerCallback() = 0;
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;
    virtual void placementToolFollows() = 0;
    virtual void layerChanged() = 0;
    // The browser the window shows (null before it is built).
    virtual PresetManager* getPresetBrowser() = 0;
    // The document the preset is applied to.
    virtual const Document& getDocument() = 0;
};

class PresetBrowserWiring
{
public:
    // A preset applied changes the document: the window side drops and
    // rebuilds the layer controls and rows, and asks for a render.
    PresetBrowserWiring (PresetBrowserWiringOwner& owner, lumetra::app::DocumentWindowSide& window);

    // The browser ("presetControlComponent") reporting to the callback and
    // asking the host, as wide as the window.
    static PresetManager* createBrowser (PresetManagerCallback& callback, PresetBrowserHost& host, int width);

    // The browser's thumbnails, or the whole browser, take clicks or not.
    void setThumbnailsEnabled (bool enabled);
    void setBrowserEnabled (bool enabled);

    // The browser's choice: kept and loaded later, with the indicator shown.
    void presetChosen (const juce::File& presetFile);
    juce::File getChosenPreset() const { return chosenPresetFile; }
    // Reads the chosen preset and applies it to the stack; a preset that
    // cannot be read changes nothing and the user is told.
    bool loadChosenPreset();
    // New settings for the one selected layer.
    void randomizeSelectedLayer();

private:
    PresetBrowserWiringOwner& owner;
    lumetra::app::DocumentWindowSide& window;
    juce::File chosenPresetFile;
};
