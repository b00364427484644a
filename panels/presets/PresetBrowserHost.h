#pragma once

// What the preset browser asks of its owner, the main component. The main
// component implements both interfaces: PresetManagerCallback receives the
// browser's requests (apply a preset, switch effect or category), and
// PresetBrowserHost answers the questions the browser, its list and its rows
// ask about the program's state. The settings file, the overlays, the quit
// flag and the main component itself come from the toolkit's SxAppHost.

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;

// The owner's side of the browser, in this order.
class PresetManagerCallback
{
public:
    virtual ~PresetManagerCallback() = default;

    // The owner's busy flag; the browser does not ask it.
    virtual bool isBusy() = 0;
    // The user clicked a preset: the owner applies it.
    virtual void presetChosen (const juce::File& presetFile) = 0;
    // A preset file was deleted.
    virtual void presetListChanged (const juce::File& presetFile) = 0;
    // The owner randomizes the current settings.
    virtual void randomizeRequested() = 0;
    // Prototype number `index` of the owner's current category becomes the
    // current effect.
    virtual void selectEffectIndex (int index) = 0;
    // One icon per category; the browser does not ask it.
    virtual juce::Array<juce::Image> getCategoryIcons() = 0;
    // One name per category, in category order.
    virtual juce::StringArray getCategoryNames() = 0;
    // The owner switches category, stores it and calls back setTitleText and
    // buildTabs.
    virtual void selectCategoryByIndex (int index, int effectIndex, bool render) = 0;
    // The same by name; the browser does not call it.
    virtual void selectCategoryByName (const juce::String& name, int effectIndex, bool render) = 0;
    // The presets of the category changed (the category browser only).
    virtual void presetsChanged() = 0;
};

// Questions about the program's state.
class PresetBrowserHost
{
public:
    virtual ~PresetBrowserHost() = default;

    // True in this program: the presets hold layers.
    virtual bool isLayersMode() = 0;

    // True while the program runs as a plug-in of the host of that kind
    // (2 Photoshop, 9 PaintShop, 10 Affinity Photo).
    virtual bool isHost (int kind) = 0;

    // The layer prototypes of the current category, in order (borrowed).
    virtual juce::Array<Layer*> getCurrentCategoryPrototypes() = 0;

    // Layer 1 of the stack, or null (effect mode only).
    virtual Layer* getFirstUserLayer() = 0;

    // Opens the naming dialog that saves the current settings as a preset.
    virtual void showSavePresetDialog() = 0;

    // Whether a photo is loaded (the working picture exists).
    virtual bool hasPreviewImage() = 0;

    // Whether the canvas shows a document picture.
    virtual bool canvasShowsPicture() = 0;

    // Whether a box of the window stands in front of the browser (the start
    // screen): what the browser shows on its own, its presets' hover
    // previews, does not come over it.
    virtual bool boxInFrontOfBrowser() { return false; }
};
