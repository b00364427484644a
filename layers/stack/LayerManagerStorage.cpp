// The stack's stored forms: the stack set (undo snapshots in memory,
// projects, presets and recorded settings as text) and layer presets.

#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"
#include "layers/stack/UnknownLayer.h"

namespace
{
juce::String numbered (const char* key, int i) { return juce::String (key) + juce::String (i); }

// The set of one stack entry in the given form; empty when it is missing.
SxPropertySet entrySet (const SxPropertySet& set, const juce::String& key, LayerSaveOptions options)
{
    if (options.inMemory)
        return set.getChildSet (key);

    return createPropertySetFromXmlValue (set, key);
}

// A stored entry's set as its check already read it from the text form, or
// null.
const SxPropertySet* findParsedSettings (const std::map<juce::String, SxPropertySet>* parsed, const juce::String& key,
                                         LayerSaveOptions options)
{
    if (parsed == nullptr || options.inMemory)
        return nullptr;

    const auto found = parsed->find (key);
    return found != parsed->end() ? &found->second : nullptr;
}
// The layer a stored entry names; a class no prototype knows is kept as an
// UnknownLayer, so that nothing of the file is lost at the next save. An
// entry without a class name holds nothing to keep: none.
std::unique_ptr<Layer> createStoredLayer (const SxPropertySet& set, const juce::String& key)
{
    const auto* className = findStoredValue (set, key);
    if (className == nullptr)
        return {};
    if (auto layer = createLayerByClassName (*className))
        return layer;
    return std::make_unique<UnknownLayer> (*className);
}
} // namespace

void LayerManager::writeToPropertySet (SxPropertySet& set, LayerSaveOptions options)
{
    setPropertyInt (set, "LayerCount", juce::jmax (0, getNumLayers() - 1));
    setPropertyInt (set, "SelectedLayer", getSelectedLayerIndex());

    for (int i = 1; i < getNumLayers(); ++i)
    {
        auto& layer = *layers[(size_t) i];
        setPropertyString (set, numbered ("ClassName", i), layer.getClassName());

        SxPropertySet layerSet;
        layer.saveToPropertySet (layerSet, options);

        if (options.inMemory)
        {
            set.addChildSet (layerSet, numbered ("EffectDictionary", i));
            layer.setLastStoredSet (layerSet);
        }
        else
        {
            storeLayerSetAsText (layer, layerSet, set, numbered ("EffectDictionary", i));
        }

        writeSubLayers (layer, set, juce::String (i));
    }
}

namespace
{
// Whether the layer's sub-layers are the ones the stack set holds for its
// entry `index`: their stored forms compared as the set keeps them.
bool holdsStoredSubLayers (const Layer& layer, const SxPropertySet& set, int index)
{
    const juce::String suffix (index);
    const int stored = set.getIntValue ("SubLayerCount" + suffix, 0);
    if (stored != (int) layer.getSubLayers().size())
        return false;
    if (stored == 0)
        return true;

    SxPropertySet own;
    writeSubLayers (layer, own, suffix);
    for (int j = 0; j < stored; ++j)
        for (const auto* key : { "SubLayerClassName", "SubLayerEffectDictionary" })
        {
            const auto name = juce::String (key) + suffix + "Sub" + juce::String (j);
            if (own.getValue (name) != set.getValue (name))
                return false;
        }
    return true;
}
} // namespace

// Undo between two states of the same stack shape: reloads the layer the
// step concerns and every other layer whose stored set differs from the one
// last stored for it, so that no layer is left in a state the snapshot does
// not describe. False when the shape differs (the layers, their classes,
// the selection or any layer's sub-layers).
bool LayerManager::tryReloadChangedLayers (const SxPropertySet& set, int storedCount, int storedSelection)
{
    if (listener != nullptr)
        listener->layersAboutToChange();
    if (getNumLayers() != storedCount + 1 || storedSelection != getSelectedLayerIndex())
        return false;

    const int active = set.getIntValue ("ActiveUndoLayer", -1);
    if (active < 0 || active >= getNumLayers())
        return false;

    // Sub-layers that differ from the state's (a crease added or taken away
    // since) are not reloaded here: their layer is made anew below.
    for (int i = 1; i <= storedCount; ++i)
        if (set.getValue (numbered ("ClassName", i)) != layers[(size_t) i]->getClassName()
            || ! holdsStoredSubLayers (*layers[(size_t) i], set, i))
            return false;

    const auto options = LayerSaveOptions::memory();

    for (int i = 1; i <= storedCount; ++i)
    {
        auto& layer = *layers[(size_t) i];
        const auto stored = set.getChildSet (numbered ("EffectDictionary", i));

        if (i != active && layer.hasLastStoredSet() && haveSameContent (stored, layer.getLastStoredSet()))
            continue;

        layer.loadFromPropertySet (stored, options);
        layer.setManager (this);
        layer.setLastStoredSet (stored);
        invalidateFrom (&layer, false);
    }

    notifyRenderRequested (nullptr);
    return true;
}

void LayerManager::readFromPropertySet (const SxPropertySet& set, LayerCallback* callback, LayerSaveOptions options,
                                        const std::map<juce::String, SxPropertySet>* parsedSettings)
{
    if (listener != nullptr)
        listener->layersAboutToChange();
    const int storedSelection = set.getIntValue ("SelectedLayer", -1);
    const int count = readBoundedCount (set, "LayerCount");

    if (options.inMemory && tryReloadChangedLayers (set, count, storedSelection))
        return;

    if (options.inMemory && ! layers.empty())
    {
        rebuildKeepingUnchangedLayers (set, count, storedSelection, callback);
        return;
    }

    removeAllLayers (false, true);

    for (int i = 1; i <= count; ++i)
    {
        auto layer = createStoredLayer (set, numbered ("ClassName", i));

        if (layer == nullptr)
            continue;

        layer->setManager (this);
        layer->setCallback (callback);

        const auto key = numbered ("EffectDictionary", i);
        const auto* parsed = findParsedSettings (parsedSettings, key, options);
        const auto layerSet = parsed != nullptr ? SxPropertySet() : entrySet (set, key, options);
        layer->loadFromPropertySet (parsed != nullptr ? *parsed : layerSet, options);
        layer->setManager (this);
        if (! options.inMemory)
            keepStoredText (*layer, set, key);

        if (options.inMemory)
            layer->setLastStoredSet (layerSet);

        readSubLayers (*layer, set, juce::String (i));
        appendLayer (std::move (layer));
    }

    if (getSelectedLayer() == nullptr && getNumLayers() > 1)
    {
        const int top = getNumLayers() - 1;
        const int position = storedSelection < 1 || storedSelection > top ? top : storedSelection;
        selectLayer (getLayer (position), true);
    }

    notifyRenderRequested (nullptr);
}

// Undo or redo to a state of another shape (layers added, removed or moved
// since): a layer whose stored form the state holds unchanged, its
// sub-layers included, is kept as it is, with what it has rendered and
// keeps for its next render; only the others are made from the state, and
// the old ones the state no longer holds go before they are. The layer the
// step concerns ("ActiveUndoLayer") is always made anew, as a reload of the
// same shape reloads it. From the first layer that is not where it was, the
// layers render again as after any change of the stack below them. The
// stack ends as a rebuild of every layer would leave it; the cost is that
// of what changed, not of the whole document.
void LayerManager::rebuildKeepingUnchangedLayers (const SxPropertySet& set, int storedCount, int storedSelection,
                                                  LayerCallback* callback)
{
    const auto options = LayerSaveOptions::memory();
    const int active = set.getIntValue ("ActiveUndoLayer", -1);

    std::vector<std::unique_ptr<Layer>> old;
    for (size_t i = 1; i < layers.size(); ++i)
        old.push_back (std::move (layers[i]));
    layers.resize (1);

    // Which old layer each stored entry keeps, looked for from where the
    // last match was (the usual step adds, removes or moves one layer).
    std::vector<int> kept ((size_t) storedCount + 1, -1);
    std::vector<bool> taken (old.size(), false);
    size_t cursor = 0;
    for (int i = 1; i <= storedCount; ++i)
    {
        const auto* className = findStoredValue (set, numbered ("ClassName", i));
        if (className == nullptr || i == active || old.empty())
            continue;
        const auto stored = set.getChildSet (numbered ("EffectDictionary", i));
        for (size_t n = 0; n < old.size(); ++n)
        {
            const size_t k = (cursor + n) % old.size();
            auto& candidate = *old[k];
            if (taken[k] || candidate.getClassName() != *className || ! candidate.hasLastStoredSet()
                || ! haveSameContent (stored, candidate.getLastStoredSet()) || ! holdsStoredSubLayers (candidate, set, i))
                continue;
            kept[(size_t) i] = (int) k;
            taken[k] = true;
            cursor = k + 1;
            break;
        }
    }

    // The old order, to tell where the first change lies; the layers no
    // entry keeps go first, so that their pictures are free for the new ones.
    std::vector<const Layer*> before;
    for (size_t k = 0; k < old.size(); ++k)
    {
        before.push_back (old[k].get());
        if (! taken[k])
            old[k].reset();
    }

    int firstChange = -1;
    for (int i = 1; i <= storedCount; ++i)
    {
        std::unique_ptr<Layer> layer;
        bool made = false;
        if (kept[(size_t) i] >= 0)
        {
            layer = std::move (old[(size_t) kept[(size_t) i]]);
            layer->setCallback (callback);
        }
        else
        {
            layer = createStoredLayer (set, numbered ("ClassName", i));
            if (layer == nullptr)
                continue;
            layer->setManager (this);
            layer->setCallback (callback);
            const auto stored = set.getChildSet (numbered ("EffectDictionary", i));
            layer->loadFromPropertySet (stored, options);
            layer->setLastStoredSet (stored);
            readSubLayers (*layer, set, juce::String (i));
            made = true;
        }

        layer->setManager (this);
        const int position = getNumLayers();
        if (firstChange < 0 && (made || (size_t) position > before.size() || before[(size_t) position - 1] != layer.get()))
            firstChange = position;
        layers.push_back (std::move (layer));
    }

    // Without a change below the new top (layers went from the top only),
    // what they were drawn over is the result.
    if (firstChange >= 0)
        invalidateFrom (layers[(size_t) firstChange].get(), false);

    // The selection a rebuild gives: the kept layers lose theirs.
    if (getNumLayers() > 1)
    {
        const int top = getNumLayers() - 1;
        const int position = storedSelection < 1 || storedSelection > top ? top : storedSelection;
        selectLayer (getLayer (position), true);
    }

    notifyRenderRequested (nullptr);
}

void LayerManager::writeLayerPreset (SxPropertySet& set) const
{
    int selectedCount = 0;
    for (int i = 1; i < getNumLayers(); ++i)
        if (layers[(size_t) i]->isSelected())
            ++selectedCount;

    setPropertyInt (set, "LayerCount", selectedCount);

    int entry = 0;
    for (int i = 1; i < getNumLayers(); ++i)
    {
        auto& layer = *layers[(size_t) i];

        if (! layer.isSelected())
            continue;

        setPropertyString (set, numbered ("ClassName", entry), layer.getClassName());

        SxPropertySet layerSet;
        layer.saveToPropertySet (layerSet, LayerSaveOptions::text());
        storeLayerSetAsText (layer, layerSet, set, numbered ("EffectDictionary", entry));

        writeSubLayers (layer, set, juce::String (entry));
        ++entry;
    }
}

bool LayerManager::addLayersFromPreset (const SxPropertySet& set, LayerCallback* callback)
{
    if (listener != nullptr)
        listener->layersAboutToChange();
    const int count = readBoundedCount (set, "LayerCount");

    if (maxLayerCount >= 0 && juce::jmax (0, getNumLayers() - 1) + count > maxLayerCount)
        return false;

    for (int i = 0; i < count; ++i)
    {
        auto layer = createStoredLayer (set, numbered ("ClassName", i));

        if (layer == nullptr)
            continue;

        layer->setManager (this);
        layer->setCallback (callback);

        SxPropertySet layerSet;
        if (readParsedXmlValue (set, numbered ("EffectDictionary", i), layerSet))
        {
            layer->loadFromPropertySet (layerSet, LayerSaveOptions::text());
            layer->setManager (this);
            keepStoredText (*layer, set, numbered ("EffectDictionary", i));
            readSubLayers (*layer, set, juce::String (i));
        }

        appendLayer (std::move (layer));
    }

    if (getNumLayers() > 1)
        selectLayer (getLayer (getNumLayers() - 1), true);

    notifyRenderRequested (nullptr);
    return true;
}
