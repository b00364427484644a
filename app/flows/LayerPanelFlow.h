#pragma once

// The layer rows: the layers panel's add menu (the first category's
// prototypes), a new layer put into the stack above the selection (with its
// first render a little later), "Select All", and the selection and removal
// of rows the placement tool asks for. The rows go through the layers panel,
// which the window always has; before it is built (and after it is gone)
// they change nothing.

#include "app/documents/DocumentMemory.h"
#include "app/documents/PhotoOpening.h"

#include <juce_core/juce_core.h>

class EffectCatalogue;
class Layer;
class LayerCallback;
class LayerController;
class LayerControllerDelegate;
class LayerManager;
class SxImageRgbaBytes;

namespace juce
{
class Component;
}

// What the layer rows ask of the main component.
class LayerPanelFlowOwner
{
public:
    virtual ~LayerPanelFlowOwner() = default;
    virtual LayerManager* getLayerManager() = 0;
    // The layers panel; null only before the window is built.
    virtual LayerController* getLayersPanel() = 0;
    virtual const EffectCatalogue& getEffects() = 0;
    // The callback of the layers made here.
    virtual LayerCallback& getLayerCallback() = 0;
    // A new layer from a prototype (null when none can be made).
    virtual Layer* cloneLayerPrototype (Layer* prototype) = 0;
    // The document's preview (null without a document).
    virtual SxImageRgbaBytes* getDocumentPreview() = 0;
    // An undo state of the stack as it is.
    virtual void layerChanged() = 0;
    virtual void requestRender() = 0;
    // Runs firstLayerRenderDue a little later (550 ms).
    virtual void startFirstRenderTimer() = 0;
    // Empty when the document with the `added` layers above the ones it
    // holds fits in the memory the process may give it; otherwise why not,
    // in words for the user (documentAdditionMemoryProblem). Without a
    // document: empty.
    virtual juce::String memoryProblemWith (const lumetra::app::LayersMemory& added)
    {
        juce::ignoreUnused (added);
        return {};
    }
    virtual void showAlert (const juce::String& title, const juce::String& text) { juce::ignoreUnused (title, text); }
};

class LayerPanelFlow
{
public:
    explicit LayerPanelFlow (LayerPanelFlowOwner& owner);

    // The layers panel ("layerContainer") over the stack, reporting to the
    // delegate; its layers report to the callback.
    static LayerController* createPanel (LayerControllerDelegate& delegate, LayerManager* stack, LayerCallback& callback);
    // The panel's rows follow the stack and show the selected one.
    void showRows();
    // A row's control changed its layer: the layer's opacity asks for the
    // composite above it again.
    void rowControlChanged (Layer& layer, juce::Component* control);

    // The add menu: the type names of the first category.
    juce::StringArray listLayerPrototypes() const;
    // Adds a clone of prototype [index] of the first category above the
    // selection; a paper layer shows a colour or a paper at random, a plain
    // paper sheet gets a random place and size; its first render comes
    // from the timer. Null for an index outside the category, and when the
    // document with one layer more would not fit in the memory it may have:
    // the user is told so ("Layer Not Added") and nothing changes.
    Layer* addLayerFromPrototypeIndex (int index);
    // Each dropped picture (not a project) becomes a new layer of the first
    // prototype named after the file, added as addLayerRow adds one (above
    // the selection, selected, an undo state each); a paper sheet shows the
    // picture at a random place, size and slight angle. Needs a document (a
    // preview). Pictures the document could not hold in the memory it may
    // have are not added: the user is told so ("Picture Not Added") and
    // nothing changes. A file that does not open as a photo adds nothing and
    // the user is told why ("Photo Not Opened"). True when a picture came in.
    bool addDroppedPictureLayers (const juce::StringArray& files);
    // The same for the rest of a drop (or of the names a command line gave):
    // the notice of the pictures that do not open starts with the reasons
    // other files of it did not (`refusedBefore`) and ends with what came
    // in, `before` counted.
    bool addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray& refusedBefore,
                                  lumetra::app::PhotoOpening::Others before);
    // Whether the `added` layers fit in the memory the document may have
    // beside the ones it holds; when not, the user is told under `title`,
    // the sentence starting with `refusal`.
    bool layersFitInMemory (const lumetra::app::LayersMemory& added, const juce::String& title, const juce::String& refusal);
    // Puts a new layer (taken over) into the stack above the selection with
    // its row, selects it and records an undo state; null, the layer gone,
    // without a panel.
    Layer* addLayerRow (Layer* layer);
    // The timer's first render of the layer last added, when it is still in
    // the stack.
    void firstLayerRenderDue();
    Layer* getLastAddedLayer() const { return lastAddedLayer; }
    // The layer goes: its first render must not find it.
    void layerGoes (Layer& layer);
    void forgetLastAddedLayer() { lastAddedLayer = nullptr; }

    // "Select All": every layer above the photo, the placement tool
    // following the selection as it does a click on each row.
    void selectAll();
    // The placement tool's selection: one layer, one more (additive: a
    // selected layer leaves the selection), or none.
    void selectLayerRow (Layer* layer, bool additive);
    // Removes one row (never the photo layer's); the removals of one
    // gesture become one undo step.
    void deleteLayerRow (Layer* layer);
    void removeSelectedLayers();
    // One undo state after every row of the gesture is gone.
    void recordDeletionSnapshot();
    bool isDeletionSnapshotPending() const { return deletionSnapshotPending; }

private:
    LayerPanelFlowOwner& owner;
    Layer* lastAddedLayer = nullptr;
    bool deletionSnapshotPending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LayerPanelFlow)
};
