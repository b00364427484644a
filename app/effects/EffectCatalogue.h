#pragma once

// The effects the program offers: layer prototypes in named categories, one
// of them current, and how a new layer is made from a prototype. The
// prototypes are the layer registry's (they outlive the catalogue); the
// catalogue only lists them.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

class Layer;
class LayerCallback;
class LayerManager;
class SxImageRgbaBytes;

class EffectCatalogue
{
public:
    // One category of layer prototypes.
    struct Category
    {
        juce::Array<Layer*> categoryPrototypes;
        juce::String name;
        juce::Image icon;
    };

    // The category a prototype joins when none has been added (its name and
    // icon); without it, an unnamed category without an icon.
    std::function<Category()> makeFirstCategory;

    // The record at the current category; null while there is none.
    Category* getCurrent();
    int getCurrentIndex() const noexcept { return current; }
    const std::vector<Category>& getCategories() const noexcept { return categories; }

    // Appends an empty category and makes it current.
    void addCategory (const juce::String& name, const juce::Image& icon);
    // Appends a prototype to the current category (made first when there is
    // none); null is ignored.
    void addPrototype (Layer* prototype);

    juce::StringArray getNames() const;
    juce::Array<juce::Image> getIcons() const;

    // Makes category `index` (limited to the list) current; false, changing
    // nothing, when it already is.
    bool select (int index);
    // The first category of exactly that name, else 0.
    int findByName (const juce::String& name) const;

    // Prototype [index] of the current category; null out of range.
    Layer* getPrototype (int index);
    // A random index below the current category's prototype count (0 when it
    // has none).
    int pickRandomIndex (juce::Random& random);

    // Every prototype of every category lets go of its cached pictures.
    void releaseCaches();
    // Every prototype reports to this callback (null: to none).
    void setCallback (LayerCallback* callback);
    // The prototypes that report to this callback report to none.
    void forgetCallback (LayerCallback* callback);

    // A new layer of the prototype's class with random settings, for the
    // stack and the document of this preview (a paper layer is fitted to the
    // preview), marked for rendering but not yet in the stack. The caller
    // owns it; null without a prototype.
    static Layer* makeLayer (const Layer* prototype, LayerManager* stack, LayerCallback* callback,
                             const SxImageRgbaBytes* preview);

    // The prototype of the current category's [index] a new layer is made
    // from, when the stack can take one (its bottom is the photo layer);
    // every prototype lets go of its cached pictures first. Null, releasing
    // nothing, otherwise.
    Layer* takePrototypeFor (int index, const LayerManager* stack);

    // Where a new layer goes: appended and selected (an effect picked from
    // the category), appended (the layers mode), or in place of the first
    // layer above the photo (appended when there is none) and selected.
    enum class Placement
    {
        appendAndSelect,
        append,
        replaceFirstAndSelect
    };

    // Puts a new layer into the stack, marked for rendering, and invalidates
    // the stack from it (`flag` as invalidateFrom takes it). The stack owns
    // it; null (changing nothing) without a layer.
    static Layer* place (LayerManager& stack, std::unique_ptr<Layer> layer, Placement placement, bool flag);

private:
    std::vector<Category> categories;
    int current = 0;
};

// The layer types this program offers, in the order of the add menu, with
// their controls registered: paper, text, shape, tape and object.
void addLumetraEffects (EffectCatalogue& catalogue);
