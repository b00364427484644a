// The tool wiring on its own: a stack of the program's own layer types (and a
// stub without placed items) over the photo, the placed items the placement
// tool is handed per layer, and the tool it built letting go of its hosts.

#include "app/effects/EffectCatalogue.h"
#include "app/window/ToolWiring.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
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

// The main placement tool moves and resets a tape strip through the strip's
// answers: the strip is its one item; its cuts go with it at every live step
// of a drag (each step reports the placement at the press, and the cuts are
// carried on from where the last step left them); only the gesture's end
// renders; the reset takes every cut away, with an undo step and a render.
TEST_F (ToolWiringOnItsOwn, TheTapeStripsAnswersCarryItsCutsAlongAndTheResetTakesThemAway)
{
    auto* tape = dynamic_cast<TapeEffect*> (layers[2]);
    ASSERT_NE (tape, nullptr);
    const auto items = wiring.getItemLayers (&stack.manager);
    ASSERT_EQ (items.size(), 4u);
    auto* strip = items[2].client;
    ASSERT_EQ (items[2].layer, tape);
    EXPECT_EQ (strip->getItems (nullptr), std::vector<SxFunItem*> { &tape->getTapeItem() });

    auto& item = tape->getTapeItem();
    item.center = { 100, 50 };
    item.scale = { 80, 20 };
    item.orientation = 0.0;
    item.update();
    tape->addCutPath ({ { 100, 50 }, { 110, 50 }, { 110, 55 } });
    SxPlacement press;
    static_cast<SxTransform&> (press) = item;
    stack.callback.renderRequests = 0;
    stack.callback.changes = 0;

    // Two live steps of one drag, then its end.
    for (const auto step : { SxFloatPoint (120, 60), SxFloatPoint (130, 70) })
    {
        item.center = step;
        item.update();
        strip->transformChanged (nullptr, &item, press, {}, false);
        EXPECT_NEAR (tape->pointMasks[0].points[0].x, step.x, 1e-3f);
        EXPECT_NEAR (tape->pointMasks[0].points[2].y, step.y + 5.0f, 1e-3f);
    }
    EXPECT_EQ (stack.callback.renderRequests, 0) << "a live step rendered";
    strip->transformChanged (nullptr, &item, press, {}, true);
    EXPECT_NEAR (tape->pointMasks[0].points[0].x, 130.0f, 1e-3f);
    EXPECT_EQ (stack.callback.renderRequests, 1);

    strip->resetItem (&item);
    EXPECT_TRUE (tape->pointMasks.empty());
    EXPECT_EQ (stack.callback.changes, 1);
    EXPECT_EQ (stack.callback.renderRequests, 2);
}
