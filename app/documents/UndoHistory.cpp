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
    store.push (set);
    imageCache.dropUnreferenced (store.getSnapshots());

    if (settings == nullptr)
        return;
    const int count = readStoredInt (*settings, "freshProjectUndoCount", 0);
    settings->setValue ("freshProjectUndoCount", count + 1);
    if (count > 0)
        settings->setValue ("freshProject", false);
}

void UndoHistory::reset()
{
    store.reset();
    imageCache.clear();
}
