#include "layers/stack/UnknownLayer.h"

#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStorage.h"

UnknownLayer::UnknownLayer (juce::String className) : storedClassName (std::move (className)) {}

Layer* UnknownLayer::createNewInstance() const
{
    return new UnknownLayer (storedClassName);
}

namespace
{
// The child set of the in-memory form that carries the text read, and its key.
const char* const storedTextChild = "UnknownLayerStoredText";
const char* const storedTextKey = "text";

// The set as it was stored, without that child.
SxPropertySet withoutStoredText (const SxPropertySet& set)
{
    if (! set.getChildSetNames().contains (storedTextChild))
        return set;

    SxPropertySet copy;
    copy.getAllProperties() = pairsOf (set);
    for (size_t i = 0; i < set.getImages().size(); ++i)
        copy.addImage (set.getImages()[i].get(), set.getImagePaths()[(int) i]);
    for (size_t i = 0; i < set.getAlphaImages().size(); ++i)
        copy.addAlphaImage (set.getAlphaImages()[i].get(), set.getAlphaImagePaths()[(int) i]);
    for (auto& child : set.getChildSetNames())
        if (child != storedTextChild)
            copy.addChildSet (set.getChildSet (child), child);
    return copy;
}
} // namespace

bool UnknownLayer::changedSinceRead() const
{
    return name != stored.getValue ("layerName", {}) || isVisible() != (stored.getIntValue ("visible", 1) != 0);
}

juce::String UnknownLayer::getUnchangedStoredText() const
{
    return changedSinceRead() ? juce::String() : storedText;
}

void UnknownLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    // Into the fresh set the stack hands over: the stored one as it was,
    // with the name and visibility the user may have changed in the panel.
    set = stored;
    if (name != stored.getValue ("layerName", {}))
        setPropertyString (set, "layerName", name);
    if (isVisible() != (stored.getIntValue ("visible", 1) != 0))
        setPropertyBool (set, "visible", isVisible());

    const auto text = getUnchangedStoredText();
    if (options.inMemory && text.isNotEmpty())
    {
        SxPropertySet carried;
        setPropertyString (carried, storedTextKey, text);
        set.addChildSet (carried, storedTextChild);
    }
}

void UnknownLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    stored = withoutStoredText (set);
    // The text form's text is handed over by its reader (keepStoredText).
    storedText = options.inMemory ? set.getChildSet (storedTextChild).getValue (storedTextKey, {}) : juce::String();
    Layer::loadFromPropertySet (stored, options);
}

int countUnknownLayers (const LayerManager& stack, juce::StringArray* classNames)
{
    int count = 0;
    const auto note = [&] (const Layer* layer)
    {
        if (auto* unknown = dynamic_cast<const UnknownLayer*> (layer))
        {
            ++count;
            if (classNames != nullptr)
                classNames->addIfNotAlreadyThere (unknown->getClassName());
        }
    };

    for (int i = 1; i < stack.getNumLayers(); ++i)
    {
        const auto* layer = stack.getLayer (i);
        note (layer);
        for (const auto* sub : layer->getSubLayers())
            note (sub);
    }
    return count;
}
