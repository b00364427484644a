#pragma once

// The interfaces through which the layers take the canvas tools' edits. The
// layers implement them; the tools hold them as non-owning pointers.

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPlacement.h"
#include "core/geometry/SxSegment.h"
#include "core/geometry/SxTransform.h"
#include "core/geometry/SxPointList.h"
#include "rendering/paper/SxCrease.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class SxTool;
class GenericAppDocument;
class SxLight;
class SxFunItem;
class Layer;

// What the tools ask of the main component: re-render a document rectangle
// at once, record an undo state, and whether a full-resolution render runs.
class SxToolRenderHost
{
public:
    virtual ~SxToolRenderHost() = default;

    // Re-renders and repaints one document rectangle, with or without the
    // selected layer's editing overlay.
    virtual void renderRect (const SxFloatRect& documentRect, bool editingOverlay) = 0;

    // A layer finished a change: one undo state.
    virtual void layerChanged() {}

    // The placement tool's gesture (a drag, a nudge) finished with the
    // items' new places: one undo state, as layerChanged. A host may refuse
    // a gesture that grew the document past the memory it may have: it then
    // tells the user, puts the layers back as they were before the gesture
    // and records nothing.
    virtual void placementChanged() { layerChanged(); }

    // True while the main component renders at full resolution.
    virtual bool isRenderingFullSize() const { return false; }
};

// The client of the placement tool.
class SxPlacementToolCallback
{
public:
    virtual ~SxPlacementToolCallback() = default;

    // An item (the group frame when several move together) changed from
    // `before`; final is false for the live steps of a drag or key nudge and
    // true when the gesture ends.
    virtual void transformChanged (SxTool* tool, SxTransform* item, const SxPlacement& before, bool final) {}

    // Every item the tool may place, bottom first.
    virtual std::vector<SxTransform*> getPlacementItems (SxTool* tool) = 0;

    // The one selected item, or null when none or several.
    virtual void selectionChanged (SxTool* tool, SxTransform* item) {}

    // Asked after each live drag step: true lets the tool have the changed
    // area re-rendered at once.
    virtual bool canApplyTransform (SxTool* tool) { return true; }

    virtual void paintToolExtras (SxTool* tool, juce::Graphics& g, GenericAppDocument* canvas) {}

    // Delete or Backspace.
    virtual void deleteSelectedItems (SxTool* tool) {}

    // The item's edit ("butn_edit"), close ("butn_close"; null item when
    // several are selected) and clone ("butn_clone") buttons.
    virtual void handleButton100 (SxTool* tool, SxTransform* item) {}
    virtual void handleButton101 (SxTool* tool, SxTransform* item) {}
    virtual void handleButton102 (SxTool* tool, SxTransform* item) {}

    // The smallest width and height an edge drag may leave, document pixels.
    virtual SxFloatPoint getMinimumItemSize() { return { 50.0f, 50.0f }; }
};

// The client of the crease tool.
class SxCreaseToolCallback
{
public:
    // The client's segments (edited in place by the tool) and their crease
    // records, one per segment in the same order; null when it has none.
    virtual std::vector<SxSegment>* getSegments() { return nullptr; }
    virtual std::vector<SxCreaseData>* getCreaseData() { return nullptr; }

    // A new crease with random uneven, depth, way and type.
    virtual SxCreaseData makeDefaultCreaseData();

    // After every finished edit, with the selected segment (-1: none).
    virtual void segmentsChanged (int selectedIndex) {}

    // Runs a change of a crease line's settings (a write and the
    // segmentsChanged it brings) as one change: the client may first stop
    // whatever still reads the creases. By default it runs it.
    virtual void runCreaseChange (const std::function<void()>& change) { change(); }
    virtual void segmentSelected (int index) {}

    virtual ~SxCreaseToolCallback() = default;
};

// The client of the point-list line tool (the torn-path tool).
class SxPointListLineToolCallback
{
public:
    virtual ~SxPointListLineToolCallback() = default;

    // A press and release without a drag, at the release point (document
    // pixels).
    virtual void pointListClicked (SxFloatPoint point, juce::uint8 toolId) {}

    // A drawn path ended: the client's own copy, evenly resampled.
    virtual void pointListFinished (SxPointList points, juce::uint8 toolId) {}
};

// The client of the light tool.
class SxLightToolCallback
{
public:
    // A light's settings or direction changed (the client records an undo
    // step and renders); null when no light is selected.
    virtual void lightChanged (SxLight* light) {}
    // Another light became the selected one, or none.
    virtual void lightSelected (SxLight* light) {}
    virtual void lightSettingsChanged (SxLight* light) {}

    // Runs a change of a light's settings (a write and the lightChanged it
    // brings) as one change: the client may first stop whatever still reads
    // the lights. By default it runs it.
    virtual void runLightChange (const std::function<void()>& change) { change(); }

    virtual ~SxLightToolCallback() = default;
};

// The client of the item placement tools: a layer that hands out placed
// items.
class SxFunStuffPlacementToolCallback
{
public:
    virtual ~SxFunStuffPlacementToolCallback() = default;

    // An item changed from `before` (its placement at the press); `area` is
    // the touched document rectangle; final when the gesture ends.
    virtual void transformChanged (SxTool* tool, SxFunItem* item, const SxPlacement& before,
                                   const SxFloatRect& area, bool final) {}

    // The client's items, bottom first.
    virtual std::vector<SxFunItem*> getItems (SxTool* tool) = 0;

    virtual void deleteItem (SxFunItem* item) {}

    // Puts a new item on top of the list getItems hands out and takes it
    // over; false when the client keeps no added items (the caller still
    // owns it then).
    virtual bool appendItem (SxFunItem* item) { return false; }

    // Moves an item to another position of the list getItems hands out (0 the
    // bottom); true when the client moved it. The default keeps its order.
    virtual bool moveItem (SxFunItem* item, int newIndex) { return false; }

    virtual void selectionChanged (SxTool* tool, SxFunItem* item) {}
    virtual void resetItem (SxFunItem* item) {}
    virtual bool canApplyTransform() { return true; }
    virtual void paintToolExtras (SxTool* tool, juce::Graphics& g, GenericAppDocument* canvas) {}
};

// What the main placement tool asks of the main component and the layers
// panel: the layers above the photo that hand out placed items, and the
// panel's selection and removal of layer rows.
class SxLayerPlacementHost
{
public:
    virtual ~SxLayerPlacementHost() = default;

    struct ItemLayer
    {
        Layer* layer = nullptr;
        SxFunStuffPlacementToolCallback* client = nullptr; // the layer's answers to the tool
        bool selected = false;
        bool visible = true;
    };

    // Every layer above the photo layer that hands out placed items, in
    // stack order (bottom first).
    virtual std::vector<ItemLayer> getItemLayers() = 0;

    // The layers panel selects a layer's row (null: none); with additive it
    // toggles that row.
    virtual void selectLayerRow (Layer* layer, bool additive) = 0;
    virtual void deleteLayerRow (Layer* layer) = 0;
    // As the panel's own remove button ("removeLayerButton").
    virtual void removeSelectedLayers() = 0;

    // The working set now holds exactly one item (its tools and options are
    // shown) or not.
    virtual void workingSetChanged (bool singleItem) {}
};

// Told that the layer selection or the stack changed.
class LayerChangedDelegate
{
public:
    virtual ~LayerChangedDelegate() = default;
    virtual void layerChanged() {}
};
