// The layer types the program offers, as the effect catalogue lists them,
// and a paper layer made for a document.

#include "app/effects/EffectCatalogue.h"

#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"

#include <gtest/gtest.h>

// Fills an effect catalogue with the program's layer types, then checks both what it lists and
// what it makes. The first test compares the class names of the current category's prototypes in
// order; the second makes a layer from the prototype at index 0 and checks its background
// placement against the preview.
TEST (LumetraEffects, FiveLayerTypesInTheOrderOfTheAddMenu)
{
    EffectCatalogue catalogue;
    // The test supplies the first category itself, and its name is the only one expected in the
    // list below.
    catalogue.makeFirstCategory = [] { return EffectCatalogue::Category { {}, "Lumetra", {} }; };
    addLumetraEffects (catalogue);

    ASSERT_EQ (catalogue.getCategories().size(), 1u);
    EXPECT_EQ (catalogue.getNames(), juce::StringArray ("Lumetra"));
    const juce::StringArray expected { LayerClassNames::paper, LayerClassNames::text, LayerClassNames::shape,
                                       LayerClassNames::tape, LayerClassNames::object };
    juce::StringArray listed;
    for (auto* prototype : catalogue.getCurrent()->categoryPrototypes)
        listed.add (prototype->getClassName());
    EXPECT_EQ (listed, expected);
}

TEST (LumetraEffects, APaperLayerIsFittedToThePreview)
{
    EffectCatalogue catalogue;
    addLumetraEffects (catalogue);
    SxImageRgbaBytes preview (120, 80);
    LayerManager stack;
    std::unique_ptr<Layer> layer (EffectCatalogue::makeLayer (catalogue.getPrototype (0), &stack, nullptr, &preview));
    auto* paper = dynamic_cast<Ripify*> (layer.get());
    ASSERT_NE (paper, nullptr);
    // The centre is half of the 120 x 80 preview and the scale is its full width and height, so a
    // placement's scale is a size in pixels here, not a factor.
    EXPECT_EQ (paper->getBackgroundItem().center, SxFloatPoint (60.0f, 40.0f));
    EXPECT_EQ (paper->getBackgroundItem().scale, SxFloatPoint (120.0f, 80.0f));
    EXPECT_TRUE (paper->needsRender());
}
