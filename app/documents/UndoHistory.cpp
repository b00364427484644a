// The undo states of a document: whole-stack snapshots and the pictures they
// keep.

#include "app/documents/UndoHistory.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"

void UndoHistory::record (LayerManager& stack, juce::PropertySet* settings)
{
    SxPropertySet set;
    stack.writeToPropertySet (set, LayerSaveOptions::memory());
    if (stack.getSelectedLayers().size() == 1)
        setPropertyInt (set, "ActiveUndoLayer", stack.getSelectedLayerIndex());

    // A further change of the open gesture, while its step is still the
    // current one, takes that step's place.
    if (gestureDepth > 0 && gestureStep >= 0 && store.getPosition() == gestureStep && store.getTop() == gestureStep)
    {
        store.replaceCurrent (set);
        imageCache.dropUnreferenced (store.getSnapshots());
        return;
    }

    const bool stored = store.push (set);
    imageCache.dropUnreferenced (store.getSnapshots());
    if (gestureDepth > 0 && stored)
        gestureStep = store.getPosition();

    if (settings == nullptr)
        return;
    const int count = readStoredInt (*settings, "freshProjectUndoCount", 0);
    settings->setValue ("freshProjectUndoCount", count + 1);
    if (count > 0)
        settings->setValue ("freshProject", false);
}

void UndoHistory::endGesture()
{
    if (gestureDepth > 0 && --gestureDepth == 0)
        gestureStep = -1;
}

void UndoHistory::reset()
{
    gestureStep = -1;
    store.reset();
    imageCache.clear();
}
