/*
 * Tests layer behaviour through a stub type that counts its renders: defaults, stored keys, cached
 * output, owned sub-layers, copying and callbacks. A render takes the picture below through
 * LayerRenderParams and returns an output picture that the layer keeps; the dirty flag and the
 * size of the picture below decide whether it can be handed out again. The callback and the
 * manager are links a layer can work without. The stub's live counter and the registered
 * prototypes last for the whole process, so the ownership test measures against a starting count.
 */
#include "layers/stack/UnknownLayer.h"
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

using namespace layertest;

TEST (LayerBase, NamesAndDefaults)
{
    // The display name falls back to the type's own name while the layer has none, so setting a
    // name changes the display name.
    StubLayer layer (LayerClassNames::paper, false);
    EXPECT_EQ (layer.getDisplayName(), "Layer");
    EXPECT_EQ (layer.getFamilyName(), "Layer");
    layer.name = "Sheet";
    EXPECT_EQ (layer.getDisplayName(), "Sheet");

    EXPECT_EQ (layer.getActiveTabIndex(), 0);
    layer.setActiveTabIndex (2);
    EXPECT_EQ (layer.getActiveTabIndex(), 2);

    // A new layer starts dirty, so its first renderIfNeeded renders.
    EXPECT_TRUE (layer.needsRender());
    EXPECT_TRUE (layer.isVisible());
    EXPECT_FALSE (layer.isSelected());
    EXPECT_FALSE (layer.hasOpacityControl());
    EXPECT_FALSE (layer.isPinned());
    EXPECT_EQ (layer.getRenderParams().scale, 1.0f);
    EXPECT_EQ (layer.getRenderParams().bounds, kSxEmptyRect);
}

TEST (LayerBase, StoredKeys)
{
    StubLayer layer (LayerClassNames::paper, false);
    layer.name = "Top sheet";
    layer.opacity = 0.25f;
    layer.setVisible (false);

    SxPropertySet set;
    // The qualified call skips the stub's override. Otherwise stubValue and stubColour would join
    // the three base keys.
    layer.Layer::saveToPropertySet (set, LayerSaveOptions::text());
    // The comparison includes the order of the keys, not just their presence.
    EXPECT_EQ (set.getAllProperties().getAllKeys(), (juce::StringArray { "layerName", "layerOpacity", "visible" }));
    EXPECT_EQ (set.getValue ("layerOpacity"), "0.25");
    EXPECT_EQ (set.getValue ("visible"), "0");

    struct Case
    {
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* name;
        float opacity;
        bool visible;
    };

    const Case cases[] = {
        { {}, "", 1.0f, true },
        { { { "visible", "0" } }, "", 1.0f, false },
        { { { "visible", "7" }, { "layerOpacity", "0.5" }, { "layerName", "A" } }, "A", 0.5f, true },
    };

    for (auto& c : cases)
    {
        SxPropertySet stored;
        for (auto& [k, v] : c.pairs)
            stored.setValue (k, v);

        StubLayer loaded (LayerClassNames::paper, false);
        // Each field starts away from the expected result, visibility as its opposite. A load that
        // skipped a missing key would leave the old value and fail: the empty set must give an
        // empty name, opacity 1 and visible.
        loaded.name = "old";
        loaded.opacity = 0.1f;
        loaded.setVisible (! c.visible);
        // Cleared so that the last check proves that loading marks the layer dirty.
        loaded.setNeedsRender (false);
        loaded.loadFromPropertySet (stored, LayerSaveOptions::text());

        EXPECT_EQ (loaded.name, c.name);
        EXPECT_EQ (loaded.opacity, c.opacity);
        EXPECT_EQ (loaded.isVisible(), c.visible);
        EXPECT_TRUE (loaded.needsRender());
    }
}

TEST (LayerBase, RenderIfNeededFollowsTheSizeOfThePictureBelow)
{
    StubLayer layer (LayerClassNames::paper, false);
    auto small = makePhoto (8, 6);
    auto large = makePhoto (10, 9);

    LayerRenderParams params;
    params.imageSoFar = small.get();
    auto* first = layer.renderIfNeeded (params);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->width, 8);
    EXPECT_EQ (layer.renders, 1);
    EXPECT_FALSE (layer.needsRender());

    // Clean and of the same size: the same picture comes back and the count stays at 1.
    EXPECT_EQ (layer.renderIfNeeded (params), first);
    EXPECT_EQ (layer.renders, 1);

    // Clean, but the picture below has another size: render again.
    params.imageSoFar = large.get();
    auto* second = layer.renderIfNeeded (params);
    EXPECT_EQ (layer.renders, 2);
    EXPECT_EQ (second->width, 10);
    EXPECT_EQ (second->height, 9);

    // The output is kept while the size matches.
    layer.invalidate();
    // The layer is dirty but the size still fits, so the third render draws into the existing
    // picture and the pointer stays the same.
    EXPECT_EQ (layer.renderIfNeeded (params), second);
    EXPECT_EQ (layer.renders, 3);

    layer.releaseCaches();
    EXPECT_EQ (layer.getOutputImage(), nullptr);
}

TEST (LayerBase, OutputPictureOutlivesTheLayerWhileShared)
{
    auto below = makePhoto (4, 4);
    SxRef<SxImageRgbaBytes> kept;
    {
        StubLayer layer (LayerClassNames::paper, false);
        LayerRenderParams params;
        params.imageSoFar = below.get();
        // The retain adds a second reference beside the layer's own. When the layer goes at the
        // end of the block, one is left and the picture stays readable.
        kept = SxRef<SxImageRgbaBytes>::retain (layer.renderIfNeeded (params));
        EXPECT_EQ (kept->getReferenceCount(), 2);
    }
    EXPECT_EQ (kept->getReferenceCount(), 1);
    EXPECT_EQ (kept->width, 4);
}

TEST (LayerBase, SubLayersAreOwnedAndShareTheDirtyFlag)
{
    // Prototypes registered by other tests may still be alive, so the count is compared with this
    // start and not with zero.
    const int live = StubLayer::liveCount();
    {
        StubLayer parent (LayerClassNames::paper, false);
        // release() hands ownership to the parent; the raw pointers serve for comparing positions.
        auto* a = makeTape().release();
        auto* b = makeTape().release();
        auto* c = makeTape().release();
        parent.addSubLayer (a);
        parent.addSubLayer (b);
        parent.insertSubLayer (c, 0); // after position 0
        EXPECT_EQ (parent.getSubLayers(), (std::vector<Layer*> { a, c, b }));

        // Clearing and setting the flag on the parent both reach the sub-layers.
        parent.setNeedsRender (false);
        for (auto* sub : parent.getSubLayers())
            EXPECT_FALSE (sub->needsRender());
        parent.invalidate();
        for (auto* sub : parent.getSubLayers())
            EXPECT_TRUE (sub->needsRender());

        // Removal gives ownership back to the caller. A second removal finds no such child and
        // returns null.
        auto taken = parent.removeSubLayer (c);
        EXPECT_EQ (taken.get(), c);
        EXPECT_EQ (parent.removeSubLayer (c), nullptr);
        // Four are alive: the parent, a, b, and c, which is now held by taken.
        EXPECT_EQ (StubLayer::liveCount(), live + 4);
    }
    EXPECT_EQ (StubLayer::liveCount(), live);
}

TEST (LayerBase, CopyFromTakesSettingsLinksAndSubLayers)
{
    // Sub-layers are recreated by class name, so the crease name needs a stub prototype for the
    // static_cast below to be valid.
    registerStubPrototypes();
    RecordingCallback callback;
    LayerManager manager;

    StubLayer original (LayerClassNames::paper, false);
    original.name = "Original";
    original.value = 42;
    original.setSelected (true);
    original.setCallback (&callback);
    original.setManager (&manager);

    auto known = std::make_unique<StubLayer> (LayerClassNames::creaseSubLayer, true);
    known->value = 7;
    original.addSubLayer (known.release());
    original.addSubLayer (new StubLayer ("NoSuchSubLayer", true)); // kept as it was stored

    StubLayer copy (LayerClassNames::paper, false);
    copy.setNeedsRender (false);
    copy.copyFrom (original);

    EXPECT_EQ (copy.name, "Original");
    EXPECT_EQ (copy.value, 42);
    // Selection is not copied, while the name, the stub's value and both links are.
    EXPECT_FALSE (copy.isSelected());
    EXPECT_TRUE (copy.needsRender());
    EXPECT_EQ (copy.getCallback(), &callback);
    EXPECT_EQ (copy.getManager(), &manager);

    ASSERT_EQ (copy.getNumSubLayers(), 2);
    auto* sub = static_cast<StubLayer*> (copy.getSubLayers()[0]);
    EXPECT_EQ (sub->getClassName(), LayerClassNames::creaseSubLayer);
    EXPECT_EQ (sub->value, 7);
    EXPECT_EQ (sub->getParent(), &copy);
    EXPECT_EQ (sub->getManager(), &manager);

    // The name without a prototype comes back as an UnknownLayer that holds the saved keys, here
    // the stub's default value 0.
    auto* unknown = dynamic_cast<UnknownLayer*> (copy.getSubLayers()[1]);
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown->getClassName(), "NoSuchSubLayer");
    EXPECT_EQ (unknown->getStoredSet().getValue ("stubValue"), "0");
    EXPECT_EQ (unknown->getParent(), &copy);
}

TEST (LayerBase, CallbacksWithAndWithoutAMainComponent)
{
    StubLayer layer (LayerClassNames::paper, false);
    // Without a callback these calls must simply return.
    layer.notifyLayerChanged();
    layer.repaintDocumentRect ({ 1, 1, 2, 2 }, true);
    layer.requestRender(); // no manager: only marks itself

    RecordingCallback callback;
    layer.setCallback (&callback);
    layer.notifyLayerChanged();
    EXPECT_EQ (callback.changes, 1);

    layer.repaintDocumentRect ({ 1, 2, 3, 4 }, true);
    EXPECT_EQ (callback.renderRects, 1);
    EXPECT_EQ (callback.lastRenderRect, SxFloatRect (1, 2, 3, 4));
    EXPECT_TRUE (callback.lastOverlay);

    layer.repaintWholeDocument (false); // no output yet: nothing
    EXPECT_EQ (callback.renderRects, 1);

    auto below = makePhoto (5, 3);
    LayerRenderParams params;
    params.imageSoFar = below.get();
    layer.renderIfNeeded (params);
    layer.repaintWholeDocument (false);
    // The right and bottom edges are inclusive: a 5 x 3 output gives 0 to 4 and 0 to 2.
    EXPECT_EQ (callback.lastRenderRect, SxFloatRect (0, 0, 4, 2));
    EXPECT_FALSE (callback.lastOverlay);
}
