#pragma once

// The interfaces through which the layers take the canvas tools' edits. The
// layers implement them; the tools hold them as non-owning pointers.

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPlacement.h"
#include "core/geometry/SxSegment.h"
#include "core/geometry/SxTransform.h"
#include "rendering/paper/SxCrease.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxTool;
class GenericAppDocument;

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
    virtual void segmentSelected (int index) {}

    virtual ~SxCreaseToolCallback() = default;
};

// Told that the layer selection or the stack changed.
class LayerChangedDelegate
{
public:
    virtual ~LayerChangedDelegate() = default;
    virtual void layerChanged() {}
};
