#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRenderParams.h"

class Layer;

// An add-on that attaches itself to one layer and hears about that layer's
// life: building its tools and controls, storing and reading its settings,
// document changes, remapping to a new document size and rendering.
//
// It registers with the layer on construction and leaves its list on
// destruction; a layer that still holds add-ons when it goes deletes them.
// The layer calls every add-on of its list, in list order (see Layer's
// add-on walks).
class AddonCallback
{
public:
    explicit AddonCallback (Layer& layerToAttachTo);
    virtual ~AddonCallback();

    AddonCallback (const AddonCallback&) = delete;
    AddonCallback& operator= (const AddonCallback&) = delete;

    // Called last when the layer refreshes its controls.
    virtual void controlsUpdated() {}

    // Two hooks of the add-on's own that the layer never calls; the first
    // must be provided.
    virtual void ownOperation() = 0;
    virtual void ownHook() {}

    // Called when the layer builds its tool bar.
    virtual void createTools (Layer& owner) = 0;

    // Called before the layer reads or writes its own keys, with the layer's
    // own arguments.
    virtual void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) = 0;
    virtual void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) = 0;

    // Called after the layer has dropped its cache picture and before it
    // releases its output picture.
    virtual void documentChanged (bool sizeChanged) = 0;

    // Called first when the layer drops its user interface.
    virtual void destroyControls() = 0;

    virtual void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) = 0;
    virtual void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) = 0;

    // Called first when the layer renders.
    virtual void render (LayerRenderParams&) {}

    Layer& getLayer() const noexcept { return layer; }

protected:
    Layer& layer;
};
