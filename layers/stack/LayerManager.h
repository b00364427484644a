#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerRenderParams.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class Layer;
class LayerCallback;
class LayerManagerCallback;

// Everything one composite render is asked to do: the caller fills it in and
// hands it to LayerManager::renderComposite, which keeps nothing of it.
struct CompositeRequest
{
    // The document area to compose (inclusive edges); none: the whole picture.
    std::optional<SxFloatRect> region;

    // The selected layer draws its editing overlay instead of its result.
    bool editingOverlay = false;

    // Full-resolution render: layers use full-size library pictures and free
    // their intermediate pictures.
    bool fullQuality = false;

    // Effect sizes are multiplied by it (the photo's larger side / 1024).
    float scale = 1.0f;

    // Asked between layers and handed to every layer's render (borrowed for
    // the composite; null or empty: the render always runs to its end).
    const SxCancelCheck* cancel = nullptr;

    // false: the result stays the top layer's picture too (the next render
    // may draw into it). true: the caller owns it (see renderComposite).
    bool takeOwnership = false;

    CompositeRequest withRegion (const SxFloatRect& area) const { auto r = *this; r.region = area; return r; }
    // Null: the whole picture.
    CompositeRequest withRegion (const SxFloatRect* area) const
    {
        auto r = *this;
        if (area != nullptr)
            r.region = *area;
        else
            r.region.reset();
        return r;
    }
    CompositeRequest withEditingOverlay (bool shouldDraw) const { auto r = *this; r.editingOverlay = shouldDraw; return r; }
    CompositeRequest withFullQuality (bool full) const { auto r = *this; r.fullQuality = full; return r; }
    CompositeRequest withScale (float newScale) const { auto r = *this; r.scale = newScale; return r; }
    CompositeRequest withCancel (const SxCancelCheck* check) const { auto r = *this; r.cancel = check; return r; }
    CompositeRequest withOwnership (bool take) const { auto r = *this; r.takeOwnership = take; return r; }
};

// The document's ordered stack of layers. Position 0 is the photo layer,
// positions 1 and up the user's layers, bottom to top. The stack owns its
// layers. It marks layers for re-render when something below them changes,
// asks the main component for renders and composes the stack bottom-up.
//
// No lock: a composite may run on a render thread while the message thread
// leaves the stack alone; everything else runs on the message thread.
class LayerManager
{
public:
    LayerManager();
    virtual ~LayerManager();

    LayerManager (const LayerManager&) = delete;
    LayerManager& operator= (const LayerManager&) = delete;

    void setListener (LayerManagerCallback* newListener) noexcept { listener = newListener; }
    LayerManagerCallback* getListener() const noexcept { return listener; }

    //==============================================================================
    virtual void resetAllToDefaults();
    virtual void randomizeAll();
    virtual void remapAllToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize);
    virtual void remapAllFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize);

    // Directly above the selected layer (above a selected sub-layer's
    // parent), or at the top when nothing is selected. Returns the layer.
    virtual Layer* addLayerAfterSelection (std::unique_ptr<Layer> layer);

    virtual std::vector<Layer*> getLayers() const;
    int getNumLayers() const noexcept { return (int) layers.size(); }
    Layer* getLayer (int position) const noexcept;

    // The position of the layer; getNumLayers() when it is not in the stack;
    // 0 for null.
    virtual int findLayer (const Layer* layer) const;

    // The layer (or sub-layer) becomes selected; with exclusive, every other
    // layer and sub-layer is deselected. Then the listener picks its tool.
    virtual void selectLayer (Layer* layer, bool exclusive);

    // allOthers false: deselects only that layer; true: deselects every
    // other top-level layer.
    virtual void deselectAllBut (Layer* layer, bool allOthers);

    // Bottom-up, the first selected layer, or a selected sub-layer of it.
    virtual Layer* getSelectedLayer() const;

    // The position of the first selected top-level layer; 0 when none.
    virtual int getSelectedLayerIndex() const;
    virtual std::vector<Layer*> getSelectedLayers() const;

    virtual Layer* findPinnedLayer() const;
    virtual void movePinnedLayerToBottom();
    virtual bool hasVisibleLayersAbove (Layer* layer);

    //==============================================================================
    // Invalidation

    virtual void invalidateAll();

    // Marks the layer and every layer above it that depends on the layers
    // below; then, with notify, asks for a whole-picture render.
    virtual void invalidateFrom (Layer* layer, bool notify);

    // Marks the dependent layers above the layer (not the layer itself);
    // true when any layer above was marked or already dirty.
    virtual bool invalidateAbove (Layer* layer, bool notify);

    virtual void notifyRenderRequested (const SxFloatRect* region = nullptr);

    //==============================================================================
    // Composite render

    // Composes the stack bottom-up as the request says and returns the
    // output of the top-most rendered layer (the photo when no layer above it
    // is visible); null without a photo. Clean layers hand back their cached
    // pictures. With a region only that area is rendered, and no layer's
    // picture changes outside it (a layer whose picture must be made anew
    // renders whole).
    //
    // takeOwnership false: the result stays the layer's picture too (the
    // next render may draw into it). true: the layer lets go of it (and
    // renders again next time); the photo is returned as a copy.
    //
    // With a cancel check (a preview render thread's), the check is asked
    // between layers and handed to every layer's render. Once it says yes
    // the composite stops and returns null: the layer it stopped in gets
    // its output picture back as it was before (and drops whatever it had
    // half made: Layer::discardUnfinishedRender), the layers above are left
    // as they were, and the next composite renders the whole picture (the
    // stopped one may have cleared coverage and changed layers inside its
    // region only, and its region must not be forgotten). So the next
    // composite gives what it would have given had the stopped one run to
    // its end.
    virtual SxRef<SxImageRgbaBytes> renderComposite (const CompositeRequest& request);

    // The picture a composite would hand back now without rendering a layer:
    // the top visible layer's picture, or the photo. Null when a composite
    // would render something (a layer it renders is marked for render or has
    // no picture matching the one below, or the last composite was stopped)
    // or has nothing to compose on. A finished composite's result that is
    // still this picture is what a composite now would give.
    const SxImageRgbaBytes* getComposedPicture() const;

    //==============================================================================
    // Entering and leaving the stack. Every entry sets the layer's manager.

    Layer* appendLayer (std::unique_ptr<Layer> layer);

    // Directly after position `index` (clamped to the stack).
    Layer* insertLayerAt (std::unique_ptr<Layer> layer, int index);

    // At the position of `other`; nothing (the layer is freed) when `other`
    // is not in the stack.
    Layer* insertLayerBefore (std::unique_ptr<Layer> layer, Layer* other);

    void replaceLayer (std::unique_ptr<Layer> newLayer, Layer* oldLayer);

    // The layer at position 1 is deleted (deleteOld) or taken out and handed
    // back; the new layer goes to the top, marked dirty.
    std::unique_ptr<Layer> replaceFirstUserLayer (std::unique_ptr<Layer> layer, bool deleteOld);

    // Deletes the layer and marks the dependent layers from its position up.
    void deleteLayer (Layer* layer);

    // Takes the layer out without deleting it; null when absent.
    std::unique_ptr<Layer> removeLayer (Layer* layer);

    // all: every layer, the photo included; otherwise every layer above the
    // photo, top first. Layers not deleted are handed back, top first.
    std::vector<std::unique_ptr<Layer>> removeAllLayers (bool all, bool deleteThem);

    Layer* getFirstUserLayer() const;

    //==============================================================================
    // Stored forms. A stored layer whose class no prototype knows is read as
    // an UnknownLayer (layers/stack/UnknownLayer.h), which keeps its place
    // and writes its stored set back unchanged; so is a stored sub-layer,
    // in its layer's sub-layer list. countUnknownLayers says how many the
    // stack holds.

    void writeToPropertySet (SxPropertySet& set, LayerSaveOptions options);
    // `parsedSettings`, when given, holds layers' settings ("EffectDictionary<i>")
    // already read from their XML text by whoever checked the set; those are
    // taken as they are instead of being read again.
    void readFromPropertySet (const SxPropertySet& set, LayerCallback* callback, LayerSaveOptions options,
                              const std::map<juce::String, SxPropertySet>* parsedSettings = nullptr);
    void writeLayerPreset (SxPropertySet& set) const;
    bool addLayersFromPreset (const SxPropertySet& set, LayerCallback* callback);

    // The most user layers a preset may bring the stack to; -1 = no limit.
    int maxLayerCount = -1;

private:
    bool tryReloadChangedLayers (const SxPropertySet& set, int storedCount, int storedSelection);
    void rebuildKeepingUnchangedLayers (const SxPropertySet& set, int storedCount, int storedSelection,
                                        LayerCallback* callback);
    Layer* insertAtPosition (std::unique_ptr<Layer> layer, int position);

    // Puts a layer back after a composite stopped inside its render.
    void undoStoppedRender (Layer& layer, const SxImageRgbaBytes* outputBefore, const SxFloatRect& area);

    // Set when a composite was stopped: the next one renders everything.
    bool wholeRenderAfterStop = false;

    // The area of a layer's output that a stoppable render may change, kept
    // until the layer's render is over (reused between layers and renders).
    SxRef<SxImageRgbaBytes> outputBeforeRender;
    std::vector<std::unique_ptr<Layer>> layers;
    LayerManagerCallback* listener = nullptr;
};
