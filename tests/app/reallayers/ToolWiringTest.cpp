// The tool wiring on its own: a stack of the program's own layer types (and a
// stub without placed items) over the photo, the placed items the placement
// tool is handed per layer, and the tool it built letting go of its hosts.

#include "app/effects/EffectCatalogue.h"
#include "app/window/ToolWiring.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "layers/stack/LayerManager.h"
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct NoPanelOwner : ToolWiringOwner, SxLayerPlacementHost, SxToolRenderHost
{
    SxTool* getMainPlacementTool() override { return tool.get(); }
    LayerController* getLayersPanel() override { return nullptr; }

    std::vector<ItemLayer> getItemLayers() override { return {}; }
    void selectLayerRow (Layer*, bool) override {}
    void deleteLayerRow (Layer*) override {}
    void removeSelectedLayers() override {}
    void renderRect (const SxFloatRect&, bool) override {}

    std::unique_ptr<SxTool> tool;
};

// The photo, then a paper, a text, a tape, an object and a stub layer; the
// text layer is selected and the object hidden.
struct ToolWiringOnItsOwn : ::testing::Test
{
    ToolWiringOnItsOwn()
    {
        catalogue.makeFirstCategory = [] { return EffectCatalogue::Category { {}, "Lumetra", {} }; };
        addLumetraEffects (catalogue);
        for (int prototype : { 0, 1, 3, 4 })
            layers.push_back (stack.manager.appendLayer (std::unique_ptr<Layer> (
                EffectCatalogue::makeLayer (catalogue.getPrototype (prototype), &stack.manager, &stack.callback, preview.get()))));
        layers.push_back (stack.manager.appendLayer (layertest::makePaper()));
        stack.manager.selectLayer (layers[1], true);
        layers[3]->setVisible (false);
    }

    EffectCatalogue catalogue;
    layertest::Stack stack { {}, 60, 40 };
    SxRef<SxImageRgbaBytes> preview = layertest::makePhoto (60, 40);
    std::vector<Layer*> layers;
    NoPanelOwner owner;
    ToolWiring wiring { owner };
};
} // namespace

TEST_F (ToolWiringOnItsOwn, ThePaperTapeAndObjectLayersAboveThePhotoHandOutTheirItems)
{
    const auto items = wiring.getItemLayers (&stack.manager);

    ASSERT_EQ (items.size(), 4u); // the stub has none; the photo is never offered
    const bool selected[] = { false, true, false, false };
    const bool visible[] = { true, true, true, false };
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (items[i].layer, layers[i]);
        ASSERT_NE (items[i].client, nullptr);
        EXPECT_FALSE (items[i].client->getItems (nullptr).empty());
        EXPECT_EQ (items[i].selected, selected[i]);
        EXPECT_EQ (items[i].visible, visible[i]);
    }

    // The answers live as long as their layers: asked again, the same ones.
    const auto again = wiring.getItemLayers (&stack.manager);
    ASSERT_EQ (again.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (again[i].client, items[i].client);

    EXPECT_TRUE (wiring.getItemLayers (nullptr).empty());
}

TEST_F (ToolWiringOnItsOwn, TheAnswersOfALayerThatLeftTheStackAreLetGo)
{
    wiring.getItemLayers (&stack.manager);
    const auto kept = wiring.getNumAnswers();

    stack.manager.deleteLayer (layers[2]); // the tape
    const auto items = wiring.getItemLayers (&stack.manager);
    EXPECT_EQ (wiring.getNumAnswers(), kept - 1);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[2].layer, layers[3]);
}

TEST_F (ToolWiringOnItsOwn, TheToolItBuiltStopsAskingItsHostsWhenTheWiringGoes)
{
    auto wiringOfTheTool = std::make_unique<ToolWiring> (owner);
    owner.tool = wiringOfTheTool->createMainPlacementTool (owner, owner);
    auto* tool = dynamic_cast<SxLayerFunStuffPlacementTool*> (owner.tool.get());
    ASSERT_NE (tool, nullptr);
    EXPECT_EQ (tool->getName(), "placementTool");
    EXPECT_EQ (tool->layerHost, &owner);
    EXPECT_EQ (tool->renderHost, &owner);

    wiringOfTheTool.reset();
    EXPECT_EQ (tool->layerHost, nullptr);
    EXPECT_EQ (tool->renderHost, nullptr);
}
