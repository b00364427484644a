// The effect catalogue on its own: categories of stand-in prototypes, the
// current one, and the layers made from a prototype.

#include "app/effects/EffectCatalogue.h"

#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/document/Document.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Counts what the catalogue asks of it; its clones remember their settings.
class CountingPrototype : public Layer
{
public:
    explicit CountingPrototype (juce::String type = "Counting") : typeName (std::move (type)) {}

    // The clone takes over the type only; its counters start again at zero. That lets a test tell
    // calls made on a new layer from calls made on the prototype it came from.
    Layer* createNewInstance() const override { return new CountingPrototype (typeName); }
    juce::String getClassName() const override { return "EffectCatalogueTestLayer"; }
    void randomizeSettings() override { ++randomized; }
    // Counts only calls that report a changed size. A call with false leaves the number alone, so
    // a count of 1 proves that true was passed exactly once.
    void documentChanged (bool sizeChanged) override { documentChanges += sizeChanged ? 1 : 0; }
    void releaseCaches() override { ++releases; }

    juce::String typeName;
    int randomized = 0, documentChanges = 0, releases = 0;
};

TEST (EffectCatalogue, APrototypeWithoutACategoryJoinsTheFirstOne)
{
    EffectCatalogue catalogue;
    EXPECT_EQ (catalogue.getCurrent(), nullptr);
    EXPECT_EQ (catalogue.getPrototype (0), nullptr);

    int made = 0;
    // The hook has to be in place before the first prototype is added, since that is when the
    // catalogue, still without a category, asks for one.
    catalogue.makeFirstCategory = [&made]
    {
        ++made;
        return EffectCatalogue::Category { {}, "Product", juce::Image (juce::Image::ARGB, 4, 4, true) };
    };
    CountingPrototype a, b;
    catalogue.addPrototype (&a);
    catalogue.addPrototype (nullptr); // ignored
    catalogue.addPrototype (&b);
    // Adding a creates the category and b finds it there, so the hook runs once for both.
    EXPECT_EQ (made, 1);
    EXPECT_EQ (catalogue.getNames(), juce::StringArray ("Product"));
    ASSERT_EQ (catalogue.getIcons().size(), 1);
    EXPECT_EQ (catalogue.getIcons()[0].getWidth(), 4);
    EXPECT_EQ (catalogue.getPrototype (0), &a);
    EXPECT_EQ (catalogue.getPrototype (1), &b);
    // Two prototypes give the indices 0 and 1. An index outside them yields null and is not
    // limited to the nearest entry, unlike an index given to select().
    EXPECT_EQ (catalogue.getPrototype (2), nullptr);
    EXPECT_EQ (catalogue.getPrototype (-1), nullptr);

    // Without the hook the first category has no name.
    EffectCatalogue bare;
    // The same prototype sits in two catalogues here and lives on the test's stack, so a catalogue
    // must never delete what it is given.
    bare.addPrototype (&a);
    EXPECT_EQ (bare.getNames(), juce::StringArray (""));
}

TEST (EffectCatalogue, SelectionIsLimitedToTheListAndFindsNamesExactly)
{
    EffectCatalogue catalogue;
    catalogue.addCategory ("Paper", {});
    catalogue.addCategory ("Tape", {});
    catalogue.addCategory ("Paper", {});
    EXPECT_EQ (catalogue.getCurrentIndex(), 2); // the category added last

    struct Case { int asked; bool changes; int current; };
    // The cases share one catalogue, so each starts from the index the one before left, and their
    // order matters. With three categories, 7 is limited to 2, which differs from the 0 before it
    // and counts as a change; -3 is limited to 0. The flag tells whether the current index moved,
    // not whether the asked one was in range.
    const Case cases[] = { { 2, false, 2 }, { 0, true, 0 }, { 7, true, 2 }, { -3, true, 0 }, { 1, true, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        EXPECT_EQ (catalogue.select (c.asked), c.changes);
        EXPECT_EQ (catalogue.getCurrentIndex(), c.current);
    }

    // Two categories are called "Paper", at 0 and 2: the first one is found.
    EXPECT_EQ (catalogue.findByName ("Paper"), 0);
    EXPECT_EQ (catalogue.findByName ("Tape"), 1);
    // A different letter case is no match and falls back to 0. A result of 0 therefore means
    // either the first category or nothing found.
    EXPECT_EQ (catalogue.findByName ("tape"), 0);
    EXPECT_EQ (catalogue.findByName ("none"), 0);
}

TEST (EffectCatalogue, RandomPicksStayInsideTheCurrentCategory)
{
    EffectCatalogue catalogue;
    // A fixed seed makes the picks the same on every run.
    juce::Random random (7);
    // With nothing to pick from the answer is still 0, so a caller has to expect null from
    // getPrototype() for a picked index.
    EXPECT_EQ (catalogue.pickRandomIndex (random), 0); // no category

    catalogue.addCategory ("Empty", {});
    EXPECT_EQ (catalogue.pickRandomIndex (random), 0);

    CountingPrototype prototypes[3];
    // Adding the category also makes it the current one, so the picks below come from these three
    // prototypes and no longer from "Empty".
    catalogue.addCategory ("Three", {});
    for (auto& p : prototypes)
        catalogue.addPrototype (&p);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert (catalogue.pickRandomIndex (random));
    // Comparing the whole set checks both sides: no pick falls outside 0 to 2, and each of the
    // three turns up. Missing one in 200 even draws has a chance of about 2 in 10^35.
    EXPECT_EQ (seen, (std::set<int> { 0, 1, 2 }));
}

TEST (EffectCatalogue, CallbacksAndCachesReachEveryPrototype)
{
    EffectCatalogue catalogue;
    CountingPrototype a, b, c;
    catalogue.addCategory ("One", {});
    catalogue.addPrototype (&a);
    catalogue.addCategory ("Two", {});
    catalogue.addPrototype (&b);
    catalogue.addPrototype (&c);

    Document mine, other;
    // This reaches a as well, although "Two" is the current category. It has to come before c gets
    // its own callback, or it would overwrite that one.
    catalogue.setCallback (&mine);
    c.setCallback (&other);
    catalogue.releaseCaches();
    for (auto* p : { &a, &b, &c })
        EXPECT_EQ (p->releases, 1);

    // Only the prototypes that report to it are let go of.
    catalogue.forgetCallback (&mine);
    EXPECT_EQ (a.getCallback(), nullptr);
    EXPECT_EQ (b.getCallback(), nullptr);
    EXPECT_EQ (c.getCallback(), &other);
}

TEST (EffectCatalogue, ALayerIsMadeRandomisedForTheStackAndMarkedForRendering)
{
    // Without a prototype there is nothing to clone, and null comes back before the other
    // arguments matter.
    EXPECT_EQ (EffectCatalogue::makeLayer (nullptr, nullptr, nullptr, nullptr), nullptr);

    CountingPrototype prototype ("Glow");
    LayerManager stack;
    Document main;
    // The new layer belongs to the caller until it is put into a stack, hence the unique_ptr
    // around the raw result.
    std::unique_ptr<Layer> made (EffectCatalogue::makeLayer (&prototype, &stack, &main, nullptr));
    auto* layer = dynamic_cast<CountingPrototype*> (made.get());
    ASSERT_NE (layer, nullptr);
    EXPECT_NE (layer, &prototype);
    EXPECT_EQ (layer->typeName, "Glow");
    EXPECT_EQ (layer->randomized, 1);
    EXPECT_EQ (layer->documentChanges, 1);
    EXPECT_EQ (layer->getCallback(), &main);
    // The layer already knows its manager although the manager does not hold it yet; the layer
    // count of 0 below shows that these are separate steps.
    EXPECT_EQ (layer->getManager(), &stack);
    EXPECT_TRUE (layer->needsRender());
    EXPECT_EQ (stack.getNumLayers(), 0); // not in the stack yet
    EXPECT_EQ (prototype.randomized, 0);
}
TEST (EffectCatalogue, APrototypeIsTakenOnlyForAStackOnThePhotoLayer)
{
    EffectCatalogue catalogue;
    CountingPrototype a, b;
    catalogue.addCategory ("One", {});
    catalogue.addPrototype (&a);
    catalogue.addPrototype (&b);

    // Both stacks hold one layer; they differ only in its type, which is what decides whether a
    // prototype may be taken.
    LayerManager bare, onPhoto;
    bare.appendLayer (std::make_unique<CountingPrototype>());
    onPhoto.appendLayer (std::make_unique<StaticImageLayer>());

    struct Case { const char* name; const LayerManager* stack; int index; Layer* taken; };
    // Index 2 is one past the last of two prototypes. The first three cases are refused and add
    // nothing to the release counts; the last adds one to both a and b, whichever of them is
    // taken.
    const Case cases[] = { { "no stack", nullptr, 0, nullptr },
                           { "no photo layer", &bare, 0, nullptr },
                           { "no such prototype", &onPhoto, 2, nullptr },
                           { "second", &onPhoto, 1, &b } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (catalogue.takePrototypeFor (c.index, c.stack), c.taken);
    }
    // Only a prototype taken makes every prototype let go of its caches.
    EXPECT_EQ (a.releases, 1);
    EXPECT_EQ (b.releases, 1);
}

TEST (EffectCatalogue, ANewLayerGoesWhereItsPlacementSays)
{
    using Placement = EffectCatalogue::Placement;
    struct Case
    {
        const char* name;
        Placement placement;
        int layersAbove;       // user layers before the new one
        int expectedPosition;  // where the new layer ends
        int expectedCount;
        bool selected;
    };
    // Position 0 is the photo. With two layers above it the stack holds three, so an appended
    // layer lands at 3 and makes four. Replacing puts the new layer at 1 in place of the old one,
    // and the count stays at three. On the photo alone there is nothing to replace, so the layer
    // is simply added at 1.
    const Case cases[] = {
        { "append and select", Placement::appendAndSelect, 2, 3, 4, true },
        { "append", Placement::append, 2, 3, 4, false },
        { "replace the first", Placement::replaceFirstAndSelect, 2, 1, 3, true },
        { "replace on the photo alone", Placement::replaceFirstAndSelect, 0, 1, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LayerManager stack;
        stack.appendLayer (std::make_unique<StaticImageLayer>());
        for (int i = 0; i < c.layersAbove; ++i)
            stack.appendLayer (std::make_unique<CountingPrototype>());
        auto* kept = stack.getLayer (c.layersAbove); // the top layer before
        // Something else is selected beforehand, so that the new layer's own state shows what the
        // placement did. With no layers above, the top layer is the photo, which is left
        // unselected.
        if (kept != nullptr && c.layersAbove > 0)
            stack.selectLayer (kept, false);

        // The stack takes over the layer; the returned pointer only refers to it and is valid as
        // long as the stack keeps it.
        auto* layer = EffectCatalogue::place (stack, std::make_unique<CountingPrototype> ("New"), c.placement, false);
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (stack.getNumLayers(), c.expectedCount);
        EXPECT_EQ (stack.getLayer (c.expectedPosition), layer);
        EXPECT_EQ (layer->isSelected(), c.selected);
        EXPECT_TRUE (layer->needsRender());
    }

    LayerManager stack;
    stack.appendLayer (std::make_unique<StaticImageLayer>());
    // A null layer is refused before the stack is touched: the photo remains the only layer.
    EXPECT_EQ (EffectCatalogue::place (stack, nullptr, Placement::appendAndSelect, false), nullptr);
    EXPECT_EQ (stack.getNumLayers(), 1);
}
} // namespace
