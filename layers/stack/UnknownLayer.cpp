#include "layers/stack/UnknownLayer.h"

#include "layers/stack/LayerManager.h"

UnknownLayer::UnknownLayer (juce::String className) : storedClassName (std::move (className)) {}

Layer* UnknownLayer::createNewInstance() const
{
    return new UnknownLayer (storedClassName);
}

void UnknownLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions) const
{
    // Into the fresh set the stack hands over: the stored one as it was,
    // with the name and visibility the user may have changed in the panel.
    set = stored;
    if (name != stored.getValue ("layerName", {}))
        setPropertyString (set, "layerName", name);
    if (isVisible() != (stored.getIntValue ("visible", 1) != 0))
        setPropertyBool (set, "visible", isVisible());
}

void UnknownLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    stored = set;
    Layer::loadFromPropertySet (set, options);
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
