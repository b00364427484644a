/*
 * Keeps layer prototypes in an ordered list of categories, with one index marking the current
 * category, and turns a prototype into a layer of a document's stack. Lookups by index go through
 * the current category, while releasing caches and changing callbacks run over all of them. A new
 * layer takes three steps: takePrototypeFor checks the stack and frees caches, makeLayer prepares
 * an instance, and place hands it to the stack. Prototypes are held as bare pointers and not
 * deleted here. addLumetraEffects fills the list, registering each layer type before looking up
 * its prototype.
 */
#include "app/effects/EffectCatalogue.h"

#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "panels/object/ObjectControls.h"
#include "panels/paper/RipifyControls.h"
#include "panels/shape/ShapeControls.h"
#include "panels/tape/TapeControls.h"
#include "panels/text/RipTextControls.h"

EffectCatalogue::Category* EffectCatalogue::getCurrent()
{
    // The index starts at 0 while the list is still empty, so this check is what gives null then.
    // The pointer returned leads into the vector, and a later addCategory may leave it dangling.
    if (current < 0 || current >= (int) categories.size())
        return nullptr;
    return &categories[(size_t) current];
}

void EffectCatalogue::addCategory (const juce::String& name, const juce::Image& icon)
{
    categories.push_back ({ {}, name, icon });
    current = (int) categories.size() - 1;
}

void EffectCatalogue::addPrototype (Layer* prototype)
{
    if (categories.empty())
    {
        // Only the name and icon of the made category are used; prototypes it already holds are
        // not carried over. addCategory makes it current, so getCurrent finds it below.
        auto first = makeFirstCategory ? makeFirstCategory() : Category();
        addCategory (first.name, first.icon);
    }
    if (auto* category = getCurrent(); category != nullptr && prototype != nullptr)
        category->categoryPrototypes.add (prototype);
}

juce::StringArray EffectCatalogue::getNames() const
{
    juce::StringArray names;
    for (auto& category : categories)
        names.add (category.name);
    return names;
}

juce::Array<juce::Image> EffectCatalogue::getIcons() const
{
    juce::Array<juce::Image> icons;
    for (auto& category : categories)
        icons.add (category.icon);
    return icons;
}

bool EffectCatalogue::select (int index)
{
    if (index == current)
        return false;
    // With three categories, 7 becomes 2 and -1 becomes 0. The inner jmax keeps the upper bound at
    // 0 when the list is empty.
    current = juce::jlimit (0, juce::jmax (0, (int) categories.size() - 1), index);
    return true;
}

int EffectCatalogue::findByName (const juce::String& name) const
{
    for (int i = 0; i < (int) categories.size(); ++i)
        if (categories[(size_t) i].name == name)
            return i;
    // A miss looks the same as a match on the first category, so the result cannot tell whether
    // the name exists.
    return 0;
}

Layer* EffectCatalogue::getPrototype (int index)
{
    auto* category = getCurrent();
    if (category == nullptr || index < 0 || index >= category->categoryPrototypes.size())
        return nullptr;
    return category->categoryPrototypes[index];
}

int EffectCatalogue::pickRandomIndex (juce::Random& random)
{
    auto* category = getCurrent();
    const int count = category != nullptr ? category->categoryPrototypes.size() : 0;
    // nextInt needs a positive bound and answers 0 to count - 1. The 0 for an empty category is no
    // valid index; getPrototype answers null for it.
    return count > 0 ? random.nextInt (count) : 0;
}

void EffectCatalogue::releaseCaches()
{
    for (auto& category : categories)
        for (auto* prototype : category.categoryPrototypes)
            prototype->releaseCaches();
}

void EffectCatalogue::setCallback (LayerCallback* callback)
{
    for (auto& category : categories)
        for (auto* prototype : category.categoryPrototypes)
            prototype->setCallback (callback);
}

void EffectCatalogue::forgetCallback (LayerCallback* callback)
{
    for (auto& category : categories)
        for (auto* prototype : category.categoryPrototypes)
            if (prototype->getCallback() == callback)
                prototype->setCallback (nullptr);
}

Layer* EffectCatalogue::makeLayer (const Layer* prototype, LayerManager* stack, LayerCallback* callback,
                                   const SxImageRgbaBytes* preview)
{
    if (prototype == nullptr)
        return nullptr;

    auto* layer = prototype->createNewInstance();
    layer->randomizeSettings();
    layer->setManager (stack);
    layer->setCallback (callback);
    // A paper layer without a preview takes the general branch, like the other kinds.
    if (auto* paper = dynamic_cast<Ripify*> (layer); paper != nullptr && preview != nullptr)
        paper->documentChanged (*preview, false);
    else
        layer->documentChanged (true);
    layer->setNeedsRender (true);
    return layer;
}

Layer* EffectCatalogue::takePrototypeFor (int index, const LayerManager* stack)
{
    // Checked before anything is released, so a refused request leaves the cached pictures alone.
    if (stack == nullptr || dynamic_cast<const StaticImageLayer*> (stack->getLayer (0)) == nullptr)
        return nullptr;
    auto* prototype = getPrototype (index);
    if (prototype != nullptr)
        releaseCaches();
    return prototype;
}

Layer* EffectCatalogue::place (LayerManager& stack, std::unique_ptr<Layer> made, Placement placement, bool flag)
{
    if (made == nullptr)
        return nullptr;

    // Kept before the move, because `made` is empty once the stack has taken the layer.
    Layer* layer = made.get();
    // Stays null both for the other placements and when no layer lies above the photo, so both
    // cases append.
    auto* first = placement == Placement::replaceFirstAndSelect ? stack.getFirstUserLayer() : nullptr;
    if (first != nullptr)
        stack.replaceLayer (std::move (made), first);
    else
        stack.appendLayer (std::move (made));
    if (placement != Placement::append)
        stack.selectLayer (layer, true);
    layer->setNeedsRender (true);
    stack.invalidateFrom (layer, flag);
    return layer;
}

void addLumetraEffects (EffectCatalogue& catalogue)
{
    // Each type is registered before its prototype is looked up, since addPrototype silently skips
    // a null. The order of the addPrototype calls sets the indexes: in an empty category paper is
    // 0, text 1, shape 2, tape 3 and object 4.
    registerPaperLayerPrototype();
    catalogue.addPrototype (findLayerPrototype (LayerClassNames::paper));
    registerPaperControls();
    registerTextLayerPrototype();
    registerTextControls();
    catalogue.addPrototype (findLayerPrototype (LayerClassNames::text));
    registerShapeLayerPrototype();
    registerShapeControls();
    catalogue.addPrototype (findLayerPrototype (LayerClassNames::shape));
    registerTapeLayerPrototype();
    registerTapeControls();
    catalogue.addPrototype (findLayerPrototype (LayerClassNames::tape));
    registerObjectLayerPrototype();
    registerObjectControls();
    catalogue.addPrototype (findLayerPrototype (LayerClassNames::object));
}
