#pragma once

// What the layers panel asks of its owner, the main component. The main
// component implements this interface and hands itself to the panel
// (LayerController::setDelegate); the panel never includes the application.
//
// Each operation has a harmless default, so a test or a partial owner only
// overrides what it needs.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Layer;
class SxPopoverComboBox;

class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    // A new layer of the prototype's class with random settings, its manager
    // and callback set; not yet in the stack (the caller owns it).
    virtual Layer* cloneLayerPrototype (Layer* prototype) { return nullptr; }

    // Drops the controls of every user layer and empties the adjustment
    // panel; with a layer, builds that layer's panel.
    virtual void showLayerControls (Layer* layer) {}

    // Fills the add menu: one entry per layer prototype of the current
    // category, its text the prototype's type name.
    virtual void listLayerPrototypes (SxPopoverComboBox& popover) {}

    // Makes a layer from prototype `index` and adds it through
    // LayerController::addLayerRow (layer, -1).
    virtual void addLayerFromPrototypeIndex (SxPopoverComboBox* popover, int index) {}

    // Asks for a preset name and saves the selected layers as a layer preset.
    virtual void showSaveLayersPresetDialog() {}

    // The most user layers the document may hold; -1: no limit. Read when the
    // delegate is set.
    virtual int getMaxLayerCount() const { return -1; }

    // "Reset Layers": every layer goes (the photo layer too), a new project
    // starts from the current photo with one new layer of the first style,
    // the panel rebuilds its rows, undo starts afresh.
    virtual void newProjectFromImage (bool markFresh) {}

    // The "Reset Layers?" question: true for OK. The default asks through
    // the framework's modal OK/Cancel box when a display exists, and answers
    // Cancel without one (unattended runs never block).
    virtual bool confirmResetLayers (const juce::String& title, const juce::String& text);

    // The layer is about to be deleted: its controls (panel, tab pages,
    // tools) go first when the main component holds them.
    virtual void destroyLayerControls (Layer& layer) {}

    // The next render shows no "Rendering..." overlay (a one-shot flag).
    virtual void setQuietRenderOnce() {}

    // A control of a layer's row that the row does not handle itself.
    virtual void layerRowControlChanged (Layer& layer, juce::Component* control) {}
    // A row's control is about to change its layer (visibility, opacity):
    // the main component stops a preview render still reading it.
    virtual void aboutToEditLayer() {}

    // "Duplicate Layer": whether copies of these layers fit in the memory
    // the document may have. When they do not, the delegate tells the user
    // why and the panel makes no copy.
    virtual bool copiesFitInMemory (const std::vector<Layer*>& sources) { return true; }
};
