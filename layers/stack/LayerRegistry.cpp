/*
 * Keeps two lists of layer objects, one for layers and one for sub-layers, and makes new layers by
 * class name from them. Registration appends to a list; each lookup walks its list from the front
 * and stops at the first equal name. Nothing here locks, so registration must not overlap a
 * lookup.
 */
#include "layers/stack/LayerRegistry.h"

#include "layers/stack/Layer.h"

#include <vector>

namespace
{
struct PrototypeLists
{
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Layer>> subLayers;
};

PrototypeLists& prototypes()
{
    // Built on the first call, so a prototype can be registered even from another file's static
    // initialiser, whatever order those run in.
    static PrototypeLists lists;
    return lists;
}

std::unique_ptr<Layer> cloneFrom (const std::vector<std::unique_ptr<Layer>>& list, const juce::String& className)
{
    // With two prototypes of one name, the later one is never reached.
    for (auto& prototype : list)
        if (prototype->getClassName() == className)
            return std::unique_ptr<Layer> (prototype->createNewInstance());

    return {};
}
} // namespace

void registerLayerPrototype (std::unique_ptr<Layer> prototype)
{
    if (prototype != nullptr)
        prototypes().layers.push_back (std::move (prototype));
}

void registerSubLayerPrototype (std::unique_ptr<Layer> prototype)
{
    if (prototype != nullptr)
        prototypes().subLayers.push_back (std::move (prototype));
}

std::unique_ptr<Layer> createLayerByClassName (const juce::String& className)
{
    if (auto layer = cloneFrom (prototypes().layers, className))
        return layer;

    return cloneFrom (prototypes().subLayers, className);
}

std::unique_ptr<Layer> createSubLayerByClassName (const juce::String& className)
{
    return cloneFrom (prototypes().subLayers, className);
}

Layer* findLayerPrototype (const juce::String& className)
{
    // A name held only by the sub-layer list gives null here, though createLayerByClassName would
    // find it.
    for (auto& prototype : prototypes().layers)
        if (prototype->getClassName() == className)
            return prototype.get();
    return nullptr;
}

namespace
{
bool holdsClass (const std::vector<std::unique_ptr<Layer>>& list, const juce::String& className)
{
    for (auto& prototype : list)
        if (prototype->getClassName() == className)
            return true;

    return false;
}
} // namespace

bool isLayerClassRegistered (const juce::String& className)
{
    return holdsClass (prototypes().layers, className);
}

bool isSubLayerClassRegistered (const juce::String& className)
{
    return holdsClass (prototypes().subLayers, className);
}

bool canCreateLayerByClassName (const juce::String& className)
{
    return isLayerClassRegistered (className) || isSubLayerClassRegistered (className);
}
