#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerRenderParams.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class AddonCallback;
class LayerCallback;
class LayerManager;
class SxTransform;

// The class names stored in projects and presets. A layer's class names
// itself with one of these explicit strings; readers compare them exactly.
namespace LayerClassNames
{
inline constexpr const char* paper = "Ripify";
inline constexpr const char* text = "RipTextLayer";
inline constexpr const char* shape = "RipShapeLayer";
inline constexpr const char* tape = "TapeEffect";
inline constexpr const char* object = "RipObjectLayer";
inline constexpr const char* creaseSubLayer = "CreaseSubLayer";
} // namespace LayerClassNames

// The base of every item of the document stack: the photo layer, paper,
// text, shape, tape, object and crease layers.
//
// A layer's rendered result (`outputImage`) holds everything composed up to
// and including that layer. A clean layer hands its cached result back while
// its size matches the picture below; the stack marks layers dirty when they
// or (for types that depend on them) the layers below change.
//
// This is the engine side of a layer: no window code. A layer's panel and
// tools are built by a controls library that finds them by getClassName().
//
// Pictures are counted and shared (the undo store and the render thread may
// hold the same ones), so a layer keeps them in SxRef handles.
class Layer
{
public:
    Layer();
    virtual ~Layer();

    Layer (const Layer&) = delete;
    Layer& operator= (const Layer&) = delete;

    //==============================================================================
    // Identity

    // A new default object of the same class; the prototype registry clones
    // through it.
    virtual Layer* createNewInstance() const = 0;

    // The name stored in projects and presets ("Ripify", "TapeEffect" ...),
    // from an explicit string, never from the run-time type. Also the key
    // under which the controls library finds the layer's panel.
    virtual juce::String getClassName() const = 0;

    // "Layer" here; the types answer "Paper", "Text", "Shape", "Tape",
    // "Object", "Crease".
    virtual juce::String getTypeName() const;

    // Names the layer's effect-preset folder; getTypeName() here.
    virtual juce::String getFamilyName() const;

    // `name`, or getTypeName() when it is empty.
    virtual juce::String getDisplayName() const;

    // Becomes a copy of the other layer through its stored set, sub-layers
    // included (re-created by class name; unknown names are kept as stand-ins,
    // UnknownLayer).
    virtual void copyFrom (const Layer& other);

    virtual bool hasOpacityControl() const;
    virtual void resetToDefaults();
    virtual void randomizeSettings();

    //==============================================================================
    // Stored form

    // "layerName", "layerOpacity", "visible"; types append their own keys.
    virtual void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const;

    // Reads the keys above (missing keys give their defaults), drops the
    // cache picture and marks the layer dirty.
    virtual void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options);

    // The set the stack last stored for this layer or loaded it from (see
    // LayerManager); empty until then.
    const SxPropertySet& getLastStoredSet() const noexcept { return lastStoredSet; }
    bool hasLastStoredSet() const noexcept { return lastStoredSetValid; }
    void setLastStoredSet (const SxPropertySet& set);
    void forgetLastStoredSet();

    //==============================================================================
    // Changes and rendering

    // Tells the main component that the layer changed (an undo state).
    virtual void notifyLayerChanged();

    virtual void invalidate();

    // The document changed (its size, when the flag is set): drops the cache
    // and output pictures.
    virtual void documentChanged (bool sizeChanged);
    virtual void releaseCaches();

    // The picture the layer starts from: the picture itself here (a new
    // reference to it); types may hand back a new picture instead.
    virtual SxRef<SxImageRgbaBytes> prepareSourceImage (SxImageRgbaBytes* picture);

    // Map the layer's geometry from one document size to another and back.
    virtual void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize);
    virtual void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize);

    // Marks this layer and the dependent layers above it dirty and asks for
    // a render of the region (null: the whole picture).
    virtual void requestRender (const SxFloatRect* region = nullptr);

    // A pinned layer stays directly above the photo.
    virtual bool isPinned() const;

    virtual bool isSelected() const;
    virtual void setSelected (bool shouldBeSelected);
    virtual bool isVisible() const;
    virtual void setVisible (bool shouldBeVisible);

    virtual bool needsRender() const;

    // Sets the flag here and on every sub-layer, recursively.
    virtual void setNeedsRender (bool shouldRender);

    // The stored page of the layer's panel, or getDefaultTabIndex().
    virtual int getActiveTabIndex() const;
    virtual int getDefaultTabIndex() const;
    void setActiveTabIndex (int index) noexcept { activeTabIndex = index; }

    // Draws the layer. Here: the add-ons hear of the render, then the output
    // picture gets the picture below's size and, inside the render bounds,
    // its pixels. Types call this first and then draw their effect inside
    // the bounds only, so that a render of a region changes nothing outside
    // it and never composes over its own earlier result. (A type that fills
    // the bounds itself may instead start with tellAddonsRender and
    // allocateOutputImage.)
    virtual void render (LayerRenderParams& params);

    // The cached output when the layer is clean and its output has the size
    // of the picture below; otherwise render() first. The result stays the
    // layer's (borrowed).
    virtual SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params);

    // A render of this layer was stopped by its cancel check part-way: drops
    // whatever the render may have left half made (pictures, masks, maps it
    // keeps between renders) and marks the layer, and its sub-layers, for a
    // render. The stack puts the output picture back itself. Types that
    // keep more than the base pictures add their own.
    virtual void discardUnfinishedRender();

    // Keeps the output picture when it has the size of params.imageSoFar,
    // else replaces it by a transparent picture of that size.
    virtual void allocateOutputImage (const LayerRenderParams& params);
    virtual void releaseOutputImage();
    virtual void releaseMaskImage();
    virtual void allocateCacheImage (const LayerRenderParams& params);
    void allocateMaskImage (const LayerRenderParams& params);

    // Whether the output picture can serve as the result over `below`.
    bool hasOutputMatching (const SxImageRgbaBytes* below) const noexcept;

    virtual LayerRenderParams getRenderParams() const;
    void setRenderParams (const LayerRenderParams& params) { renderParams = params; }

    // Ask the main component to re-render and repaint a document rectangle
    // at once (the whole output picture for the second).
    virtual void repaintDocumentRect (const SxFloatRect& rect, bool editingOverlay);
    virtual void repaintWholeDocument (bool editingOverlay);

    //==============================================================================
    // Sub-layers: owned by this layer and freed with it.

    virtual void addSubLayer (Layer* layer);

    // Inserts after position `index` (clamped to the list).
    virtual void insertSubLayer (Layer* layer, int index);

    // Takes the first occurrence out of the list and hands it to the caller;
    // null when the layer is not a sub-layer of this one.
    virtual std::unique_ptr<Layer> removeSubLayer (Layer* layer);

    virtual void forwardRemapToSubLayers (SxFloatPoint oldSize, SxFloatPoint newSize);
    virtual void forwardInverseRemapToSubLayers (SxFloatPoint oldSize, SxFloatPoint newSize);

    // Carries every sub-layer's geometry from the old frame into the new one
    // (SubLayer::remapSegments); other layers in the list are left alone.
    virtual void forwardTransformToSubLayers (const SxTransform& oldTransform, const SxTransform& newTransform);

    std::vector<Layer*> getSubLayers() const;
    int getNumSubLayers() const noexcept { return (int) subLayers.size(); }

    //==============================================================================
    // Links

    LayerCallback* getCallback() const noexcept { return callback; }
    void setCallback (LayerCallback* newCallback) noexcept { callback = newCallback; }
    LayerManager* getManager() const noexcept { return manager; }
    void setManager (LayerManager* newManager) noexcept { manager = newManager; }
    Layer* getParent() const noexcept { return parent; }
    void setParent (Layer* newParent) noexcept { parent = newParent; }

    bool dependsOnLayersBelow() const noexcept { return rerenderWhenBelowChanges; }

    SxImageRgbaBytes* getOutputImage() const noexcept { return outputImage.get(); }
    SxImageRgbaBytes* getMaskImage() const noexcept { return maskImage.get(); }
    SxImageRgbaBytes* getCacheImage() const noexcept { return cacheImage.get(); }

    // Hands the output picture over (the layer renders again next time).
    SxRef<SxImageRgbaBytes> takeOutputImage();

    //==============================================================================
    // Add-ons: each registers itself on construction and leaves on
    // destruction; the layer deletes those still attached when it goes.
    // The layer tells them, in list order, about its stored form, document
    // changes, remapping and renders; the controls library calls the three
    // control walks below when it builds or drops the layer's interface.
    void addAddon (AddonCallback* addon);

    // Nothing happens when the add-on is not in the list. Safe during a walk
    // over the list (the walk skips the removed entry).
    void removeAddon (AddonCallback* addon);

    std::vector<AddonCallback*> getAddons() const;

    void tellAddonsControlsUpdated();
    void tellAddonsCreateTools();
    void tellAddonsDestroyControls();

    // Every layer type tells its add-ons about a render first, before it
    // makes any picture: the base render does, and a type whose render does
    // not start with the base one calls this instead.
    void tellAddonsRender (LayerRenderParams& params);

    //==============================================================================
    float opacity = 1.0f;             // "layerOpacity"; the composite does not apply it
    bool opacityControlShown = false;
    juce::String name;                // "layerName"
    bool subLayersExpanded = true;

protected:
    SxRef<SxImageRgbaBytes> outputImage;
    SxRef<SxImageRgbaBytes> maskImage;
    SxRef<SxImageRgbaBytes> cacheImage;

    LayerCallback* callback = nullptr;
    LayerManager* manager = nullptr;
    LayerRenderParams renderParams;

    int activeTabIndex = -1;
    bool selected = false;
    bool visible = true;
    bool dirty = true;

    // When set, a change of any layer below re-renders this one.
    bool rerenderWhenBelowChanges = true;

    std::vector<std::unique_ptr<Layer>> subLayers;
    Layer* parent = nullptr;

    // Calls fn on every add-on of the list, in order, at the time of the
    // call; add-ons removed during the walk are skipped and added ones wait
    // for the next walk.
    template <typename Fn>
    void forEachAddon (Fn&& fn) const
    {
        ++addonWalkDepth;
        const size_t count = addons.size();
        for (size_t i = 0; i < count; ++i)
            if (auto* addon = addons[i])
                fn (*addon);
        if (--addonWalkDepth == 0)
            compactAddons();
    }

private:
    void compactAddons() const;

    mutable std::vector<AddonCallback*> addons;
    mutable int addonWalkDepth = 0;

    SxPropertySet lastStoredSet;
    bool lastStoredSetValid = false;
};
