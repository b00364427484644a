/*
 * Checks the operations that change which layers a LayerManager holds, their order, their
 * selection and who owns them. Positions count from the photo at 0 upwards, and sub-layers have no
 * position of their own. Layers go in and come out as unique_ptr, so the tests keep raw pointers
 * to look them up afterwards and use the live stub count to see whether a layer was destroyed or
 * handed back. The last tests cover pinned layers, visibility and calls passed on to each layer.
 */
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

using namespace layertest;

namespace
{
// A layer that is not in the stack gives the number of layers, one past the last position. Null
// gives 0, the same as the photo, so 0 alone does not prove that a layer was found.
int positionOf (const LayerManager& m, const Layer* l) { return m.findLayer (l); }
} // namespace

TEST (LayerStackOps, AddLayerAfterSelection)
{
    struct Case
    {
        int selected; // stack position, -1 none, 10 + n = sub-layer of layer n
        int expectedPosition;
    };

    // The photo and two layers ("three layers").
    const Case cases[] = { { -1, 3 }, { 0, 1 }, { 1, 2 }, { 2, 3 }, { 11, 2 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        Stack s (layersOf ("PP"));

        if (c.selected >= 10)
        {
            auto* owner = s.manager.getLayer (c.selected - 10);
            auto sub = makeTape();
            sub->setParent (owner);
            // Read before release, which empties the unique_ptr.
            auto* raw = sub.get();
            owner->addSubLayer (sub.release());
            s.manager.selectLayer (raw, true);
        }
        else if (c.selected >= 0)
        {
            s.manager.selectLayer (s.manager.getLayer (c.selected), true);
        }

        auto* added = s.manager.addLayerAfterSelection (makeTape());
        EXPECT_EQ (positionOf (s.manager, added), c.expectedPosition);
        EXPECT_EQ (added->getManager(), &s.manager);
        // The photo, two layers and the new one. A sub-layer is not counted.
        EXPECT_EQ (s.manager.getNumLayers(), 4);
    }
}

TEST (LayerStackOps, SelectionExclusiveAndAdditive)
{
    Stack s (layersOf ("PPP"));
    auto sub = makeTape();
    auto* subLayer = sub.get();
    sub->setParent (s.stubs[1]);
    s.stubs[1]->addSubLayer (sub.release());

    s.manager.selectLayer (s.stubs[0], false);
    s.manager.selectLayer (s.stubs[2], false);
    EXPECT_EQ (s.manager.getSelectedLayers(), (std::vector<Layer*> { s.stubs[0], s.stubs[2] }));
    // With several layers selected, the index is that of the lowest: stubs[0] at position 1,
    // although stubs[2] was selected last.
    EXPECT_EQ (s.manager.getSelectedLayerIndex(), 1);
    EXPECT_EQ (s.callback.defaultToolCalls, 2);

    // Exclusive selection of a sub-layer leaves only it selected.
    s.manager.selectLayer (subLayer, true);
    // The list covers stack layers only, so it is empty while getSelectedLayer still returns the
    // sub-layer. The index falls back to 0, which therefore does not mean that the photo is
    // selected.
    EXPECT_TRUE (s.manager.getSelectedLayers().empty());
    EXPECT_EQ (s.manager.getSelectedLayer(), subLayer);
    EXPECT_EQ (s.manager.getSelectedLayerIndex(), 0);

    s.manager.selectLayer (s.stubs[2], true);
    EXPECT_FALSE (subLayer->isSelected());
    EXPECT_EQ (s.manager.getSelectedLayer(), s.stubs[2]);
    EXPECT_EQ (s.manager.getSelectedLayerIndex(), 3);

    s.manager.selectLayer (s.stubs[0], false);
    // With false the given layer is itself deselected and the other selection stays. With true, as
    // below, the given layer stays and the others are deselected.
    s.manager.deselectAllBut (s.stubs[0], false);
    EXPECT_EQ (s.manager.getSelectedLayers(), (std::vector<Layer*> { s.stubs[2] }));
    s.manager.selectLayer (s.stubs[0], false);
    s.manager.deselectAllBut (s.stubs[0], true);
    EXPECT_EQ (s.manager.getSelectedLayers(), (std::vector<Layer*> { s.stubs[0] }));

    s.manager.selectLayer (nullptr, true);
    EXPECT_EQ (s.manager.getSelectedLayer(), nullptr);
}

TEST (LayerStackOps, InsertRemoveReplace)
{
    Stack s (layersOf ("PP"));
    auto* a = s.stubs[0];
    auto* b = s.stubs[1];

    // Positions out of range are clamped: 99 becomes the top of the stack, and 0 becomes 1 because
    // the photo stays at the bottom.
    auto* atTop = s.manager.insertLayerAt (makeTape(), 99);
    EXPECT_EQ (positionOf (s.manager, atTop), 3);
    auto* afterPhoto = s.manager.insertLayerAt (makeTape(), 0);
    EXPECT_EQ (positionOf (s.manager, afterPhoto), 1);
    EXPECT_EQ (afterPhoto->getManager(), &s.manager);

    auto* beforeB = s.manager.insertLayerBefore (makePaper(), b);
    EXPECT_EQ (positionOf (s.manager, beforeB) + 1, positionOf (s.manager, b));

    StubLayer outsider (LayerClassNames::paper, false);
    // Counted after the outsider exists. The failed insert below still takes ownership of its new
    // layer and must destroy it, which brings the count back to this value.
    const int live = StubLayer::liveCount();
    EXPECT_EQ (s.manager.insertLayerBefore (makePaper(), &outsider), nullptr);
    EXPECT_EQ (StubLayer::liveCount(), live);
    EXPECT_EQ (s.manager.removeLayer (&outsider), nullptr);

    // Ownership returns to the test, which keeps the layer alive while its pointer is looked up
    // again.
    auto removed = s.manager.removeLayer (a);
    EXPECT_EQ (removed.get(), a);
    EXPECT_EQ (positionOf (s.manager, a), s.manager.getNumLayers());

    auto* replacement = makeTape().release();
    s.manager.replaceLayer (std::unique_ptr<Layer> (replacement), b);
    EXPECT_EQ (positionOf (s.manager, b), s.manager.getNumLayers());
    EXPECT_LT (positionOf (s.manager, replacement), s.manager.getNumLayers());
    EXPECT_EQ (s.manager.findLayer (nullptr), 0);
}

TEST (LayerStackOps, ReplaceFirstUserLayer)
{
    for (bool deleteOld : { true, false })
    {
        Stack s (layersOf ("PP"));
        s.settle();
        auto* first = s.stubs[0];
        // Taken before the new layer is made. Deleting the old one evens the count out; handing it
        // back leaves one more.
        const int live = StubLayer::liveCount();

        auto newLayer = makePaper();
        auto* raw = newLayer.get();
        auto old = s.manager.replaceFirstUserLayer (std::move (newLayer), deleteOld);

        EXPECT_EQ (s.manager.getNumLayers(), 3);
        // The new layer does not take the old one's place. From photo, first, second the stack
        // becomes photo, second, new, so stubs[1] is now the first user layer.
        EXPECT_EQ (s.manager.getLayer (2), raw);
        EXPECT_TRUE (raw->needsRender());
        EXPECT_EQ (old.get(), deleteOld ? nullptr : first);
        EXPECT_EQ (StubLayer::liveCount(), deleteOld ? live : live + 1);
        EXPECT_EQ (s.manager.getFirstUserLayer(), s.stubs[1]);
    }
}

TEST (LayerStackOps, RemoveAllLayers)
{
    {
        Stack s (layersOf ("PTP"));
        const int live = StubLayer::liveCount();
        // The first argument decides whether the photo goes too, the second whether the layers are
        // destroyed or handed back. Here the photo stays and three stubs are destroyed.
        auto kept = s.manager.removeAllLayers (false, true);
        EXPECT_TRUE (kept.empty());
        EXPECT_EQ (s.manager.getNumLayers(), 1);
        EXPECT_EQ (s.manager.getLayer (0), s.photo);
        EXPECT_EQ (StubLayer::liveCount(), live - 3);
        EXPECT_EQ (s.manager.getFirstUserLayer(), nullptr);
    }
    {
        Stack s (layersOf ("PT"));
        auto kept = s.manager.removeAllLayers (true, false);
        EXPECT_EQ (s.manager.getNumLayers(), 0);
        ASSERT_EQ (kept.size(), 3u);
        EXPECT_EQ (kept[0].get(), s.stubs[1]); // top first
        EXPECT_EQ (kept[2].get(), s.photo);
    }
}

TEST (LayerStackOps, PinnedLayerAndVisibilityAbove)
{
    struct PinnedStub : StubLayer
    {
        PinnedStub() : StubLayer (LayerClassNames::paper, false) {}
        bool isPinned() const override { return true; }
    };

    Stack s (layersOf ("PP"));
    EXPECT_EQ (s.manager.findPinnedLayer(), nullptr);
    auto* pinned = s.manager.appendLayer (std::make_unique<PinnedStub>());
    EXPECT_EQ (s.manager.findPinnedLayer(), pinned);
    s.manager.movePinnedLayerToBottom();
    EXPECT_EQ (s.manager.getLayer (1), pinned);
    EXPECT_EQ (s.manager.getLayer (2), s.stubs[0]);
    // Repeating the move changes nothing, as the layer already sits right above the photo.
    s.manager.movePinnedLayerToBottom();
    EXPECT_EQ (s.manager.getLayer (1), pinned);

    // [photo, pinned, a, b]
    EXPECT_TRUE (s.manager.hasVisibleLayersAbove (pinned));
    // Hiding one of the two layers above is not enough, since the other is still visible. Only
    // when both are hidden does the answer change.
    s.stubs[0]->setVisible (false);
    EXPECT_TRUE (s.manager.hasVisibleLayersAbove (pinned));
    s.stubs[1]->setVisible (false);
    EXPECT_FALSE (s.manager.hasVisibleLayersAbove (pinned));
    EXPECT_FALSE (s.manager.hasVisibleLayersAbove (s.stubs[1]));

    StubLayer outsider (LayerClassNames::paper, false);
    EXPECT_FALSE (s.manager.hasVisibleLayersAbove (&outsider));

    // A sub-layer looks from its parent's position.
    s.stubs[1]->setVisible (true);
    auto sub = makeTape();
    auto* subLayer = sub.get();
    sub->setParent (s.stubs[0]);
    s.stubs[0]->addSubLayer (sub.release());
    // The sub-layer has no place in the stack and would give false like the outsider. Its parent
    // at position 2 has the visible stubs[1] above it.
    EXPECT_TRUE (s.manager.hasVisibleLayersAbove (subLayer));
}

TEST (LayerStackOps, WholeStackForwards)
{
    // Records each forwarded call with its arguments, so that a missed, repeated or swapped call
    // shows.
    struct Remapping : StubLayer
    {
        Remapping() : StubLayer (LayerClassNames::paper, false) {}
        void remapToDocumentSize (SxFloatPoint o, SxFloatPoint n) override { to.push_back ({ o, n }); }
        void remapFromDocumentSize (SxFloatPoint o, SxFloatPoint n) override { from.push_back ({ o, n }); }
        void resetToDefaults() override { ++resets; }
        void randomizeSettings() override { ++randomized; }
        std::vector<std::pair<SxFloatPoint, SxFloatPoint>> to, from;
        int resets = 0, randomized = 0;
    };

    Stack s ({});
    auto* a = static_cast<Remapping*> (s.manager.appendLayer (std::make_unique<Remapping>()));
    auto* b = static_cast<Remapping*> (s.manager.appendLayer (std::make_unique<Remapping>()));

    s.manager.remapAllToDocumentSize ({ 10, 20 }, { 30, 40 });
    s.manager.remapAllFromDocumentSize ({ 1, 2 }, { 3, 4 });
    s.manager.resetAllToDefaults();
    s.manager.randomizeAll();

    for (auto* l : { a, b })
    {
        // Stops the test if nothing was recorded, because reading element 0 of an empty vector is
        // undefined.
        ASSERT_EQ (l->to.size(), 1u);
        EXPECT_EQ (l->to[0].first, SxFloatPoint (10, 20));
        EXPECT_EQ (l->to[0].second, SxFloatPoint (30, 40));
        ASSERT_EQ (l->from.size(), 1u);
        EXPECT_EQ (l->from[0].second, SxFloatPoint (3, 4));
        EXPECT_EQ (l->resets, 1);
        EXPECT_EQ (l->randomized, 1);
    }
}
