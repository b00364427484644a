#pragma once

// The undo states of a document: every change a layer reports is a
// whole-stack snapshot (with the selected layer when one is selected), and
// the pictures the snapshots refer to are kept until no stored state refers
// to them any more. The second snapshot of a document ends its fresh state.

#include "layers/undo/SxUndo.h"
#include "layers/undo/SxUndoImageCache.h"

#include <juce_core/juce_core.h>

class LayerManager;

class UndoHistory
{
public:
    // A snapshot of the stack; the settings count the snapshots of the
    // document ("freshProjectUndoCount") and, from the second on, it is no
    // longer fresh ("freshProject").
    void record (LayerManager& stack, juce::PropertySet* settings);
    // A gesture that makes many changes (a drag across the colours of a
    // colour selector) is one step: from its first recorded change on, each
    // further change replaces that step. Nested gestures count as one.
    void beginGesture() { ++gestureDepth; }
    void endGesture();
    // The previous or next state (empty at either end of the store).
    SxPropertySet undo() { return store.undo(); }
    SxPropertySet redo() { return store.redo(); }
    // No states and no pictures kept for them.
    void reset();

    SxUndo& getStore() { return store; }
    const SxUndo& getStore() const { return store; }
    SxUndoImageCache& getImageCache() { return imageCache; }

private:
    SxUndo store;
    SxUndoImageCache imageCache;
    int gestureDepth = 0;
    // The step the open gesture recorded, or -1.
    int gestureStep = -1;
};
