/*
 * Tests a layer that draws a picture from a resource pack, or a photo of the user's own, and
 * shades a dent into the picture below it. Most tests choose a pack first, since objects are found
 * there by name, then add the object to a small document and compare whole renders pixel by pixel.
 * Others replace the random draws to pin down placement and settings. The storage tests save and
 * load the layer in a text form, which carries the photo itself, and in an in-memory form, which
 * refers to the document's undo image cache.
 */
#include "tests/layers/ShapeTestSupport.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
// A document whose photo layer shows the gradient itself, so that the dent
// has something to darken and lighten.
struct ObjectDocument : ShapeDocument
{
    // The fixed scale of 0.25 keeps preview renders apart from full-quality ones, so tests that
    // loop over both cover two different paths.
    ObjectDocument (int w = 96, int h = 64) : ShapeDocument (w, h, true) { main.setPreviewScale (0.25f); }
};

// A 96 x 64 document with the build pack's "Star Gold" at its middle.
RipObjectLayer& addStar (ObjectDocument& doc, float depth = 0.8f)
{
    // The last two arguments are the depth and the radius of the dent. The star covers 30 x 30
    // pixels, which leaves paper on each side for the dent to reach.
    return doc.addObject ("Star Gold", { 48, 32 }, { 30, 30 }, depth, 0.4f);
}

// Makes the build's own pack current, where "Star Gold" is found. Create it before the object,
// because the layer looks its picture up by name.
struct BuildPack
{
    BuildPack()
    {
        lumetra::resources::initialise();
        // An empty value stands for no separate pack file, so a pack that another test chose does
        // not stay in use.
        setResourcePackFile ({});
    }
};
} // namespace

TEST (ObjectLayer, IdentityAndRegistration)
{
    // (Other tests may have put a stand-in under the same name first.)
    registerObjectLayerPrototype();
    // The lookup uses the class name that is written to stored documents, so a changed name would
    // leave old layers unrecognised.
    EXPECT_TRUE (isLayerClassRegistered ("RipObjectLayer"));

    const RipObjectLayer prototype;
    auto layer = std::unique_ptr<Layer> (prototype.createNewInstance());
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getClassName(), "RipObjectLayer");
    EXPECT_EQ (layer->getTypeName(), "Object");
    EXPECT_EQ (layer->name, "Object");
    // A change below does not make this layer render again by itself, although its dent shades the
    // picture below.
    EXPECT_FALSE (layer->dependsOnLayersBelow());
    auto* object = dynamic_cast<RipObjectLayer*> (layer.get());
    ASSERT_NE (object, nullptr);
    ASSERT_EQ (object->getPlacementItems().size(), 1u);
    // The addresses are compared: the placement tool must edit the layer's own item and not a
    // copy.
    EXPECT_EQ (object->getPlacementItems()[0], &object->getObjectItem());
    EXPECT_FALSE (object->getObjectItem().isFreeFormAspect);
}

TEST (ObjectLayer, NewLayerPlacementAndDrawOrder)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    // Objects: 0 "00_GetPhoto", 1 Disc (1:1), 2 Wide Disc (2:1), 3 Tall Disc
    // (1:2); the pick is item int(r x 4 - 1), never the last.
    struct Case
    {
        // The first draw. For example 0.5 gives int(2 - 1) = 1, Disc, and 0.99 gives int(2.96) =
        // 2, Wide Disc. A draw of 0 gives -1, which ends up as item 0.
        float pick;
        SxFloatPoint document;
        const char* object;
        // On a document the longer side is 0.175 of the document's smaller side: 0.175 x 500 =
        // 87.5 and 0.175 x 400 = 70. Without a document the width is 350 and the height follows
        // the aspect, so Wide Disc is 350 x 175.
        SxFloatPoint size;
    };
    const Case cases[] = {
        { 0.5f, { 1000, 500 }, "Disc", { 87.5f, 87.5f } },
        { 0.8f, { 1000, 500 }, "Wide Disc", { 87.5f, 43.75f } },
        { 0.99f, { 400, 800 }, "Wide Disc", { 70, 35 } },
        { 0.0f, { 0, 0 }, "00_GetPhoto", { 350, 350 } },
        { 0.8f, { 0, 0 }, "Wide Disc", { 350, 175 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.object) + " on " + juce::String (c.document.x));
        // The lambda below captures nothing, so it reaches these through static storage. They keep
        // their values between passes and are therefore set again for each case.
        static float pick;
        static int count;
        pick = c.pick;
        count = 0;
        Ripify::randomDraw = [] {
            // Draws in order: the pick, then 0 and 1, then 0.2 for the rest. The fixed, differing
            // values show which draw feeds which setting.
            const int i = count++;
            return i == 0 ? pick : (i == 1 ? 0.0f : (i == 2 ? 1.0f : 0.2f));
        };
        RipObjectLayer object (c.document);
        // Cleared as soon as the layer is built, so that later draws do not run this lambda.
        Ripify::randomDraw = nullptr;

        const bool placed = c.document.x > 0.0f;
        // A placed layer draws five times: pick, centre x, centre y, depth, radius. An unplaced
        // one leaves out the centre, so its second and third draws become depth and radius.
        EXPECT_EQ (count, placed ? 5 : 3);
        EXPECT_EQ (object.objectFileName, c.object);
        ASSERT_NE (object.getObjectImage(), nullptr);
        EXPECT_EQ (object.getObjectItem().scale, c.size);
        // The centre falls in the middle half of the document, at 0.25 + 0.5 x draw of each side.
        // Draws of 0 and 1 give a quarter of the width and three quarters of the height.
        EXPECT_EQ (object.getObjectItem().center,
                   placed ? SxFloatPoint (c.document.x * 0.25f, c.document.y * 0.75f) : SxFloatPoint (350, 350));
        // The last two draws are the settings, depth first.
        const float depthDraw = placed ? 0.2f : 0.0f, radiusDraw = placed ? 0.2f : 1.0f;
        // Both settings map a draw of 0 to 1 onto 0.25 to 1, so 0.2 gives 0.4.
        EXPECT_EQ (object.depthStrength, 0.25f + 0.75f * depthDraw);
        EXPECT_EQ (object.radiusStrength, 0.25f + 0.75f * radiusDraw);
    }

    // A tall object: the smaller side is the width.
    ConstantDraws draws (0.5f);
    RipObjectLayer object ({ 1000, 500 });
    SxPropertySet set;
    set.setValue ("objectFileName", "Tall Disc");
    object.loadFromPropertySet (set, LayerSaveOptions::text());
    // Loading comes first, because the size depends on the aspect of the loaded picture. The
    // height takes the 87.5 and the width is half of it.
    object.placeOnDocument ({ 1000, 500 });
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (43.75f, 87.5f));

    // The placement tool's reset: the default size with the object's aspect.
    object.getObjectItem().orientation = 1.0;
    // The reset fixes the width at 350, whichever side is longer. With an aspect of 1:2 the height
    // becomes 700, and the rotation set above is cleared.
    object.resetPlacement();
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (350, 700));
    EXPECT_EQ (object.getObjectItem().orientation, 0.0);
}

TEST (ObjectLayer, SettingsResetAndRandomise)
{
    RipObjectLayer object;
    // Made after the layer, so the draws of its constructor are not counted.
    ScriptedDraws draws;
    object.resetToDefaults();
    EXPECT_EQ (draws.count(), 2);
    // Depth takes the first draw and radius the second. Swapping them would change which values a
    // given sequence of draws produces.
    EXPECT_EQ (object.depthStrength, 0.25f + 0.75f * draws.value (0));
    EXPECT_EQ (object.radiusStrength, 0.25f + 0.75f * draws.value (1));
}

TEST (ObjectLayer, UnplacedLayerIsPlacedByItsFirstDocument)
{
    ObjectDocument doc (400, 200);
    // The layer is built without a document size, so its place stays open until a document reports
    // itself.
    auto layer = doc.makeLayer<RipObjectLayer>();
    ScriptedDraws draws;
    layer->documentChanged (true);
    // Just the centre is drawn here, x and then y; the pick and the settings were drawn in the
    // constructor.
    EXPECT_EQ (draws.count(), 2);
    const auto c = layer->getObjectItem().center;
    // The middle half of 400 x 200: 100 to 300 across and 50 to 150 down.
    EXPECT_TRUE (c.x >= 100 && c.x <= 300 && c.y >= 50 && c.y <= 150);
    // A centre no draw could give here. If the second call placed the layer again, this value
    // would be lost.
    layer->getObjectItem().center = { 1, 2 };
    layer->documentChanged (true);
    EXPECT_EQ (layer->getObjectItem().center, SxFloatPoint (1, 2));
}

TEST (ObjectLayer, PicksKeepTheWidthOrHeight)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    struct Case
    {
        const char* description;
        const char* from;
        SxFloatPoint size;
        int pick;
        // A wider picture keeps the width and a taller one the height, so the object never grows.
        // From 100 x 50 to the 1:2 disc, the height stays 50 and the width becomes 25.
        SxFloatPoint expected;
    };
    const Case cases[] = {
        { "wider: the width stays", "Disc", { 100, 100 }, 2, { 100, 50 } },
        { "taller: the height stays", "Disc", { 100, 100 }, 3, { 50, 100 } },
        { "from wide to tall: the height stays", "Wide Disc", { 100, 50 }, 3, { 25, 50 } },
        { "from nothing (aspect 1) to wide: the width stays", "No Such Object", { 80, 80 }, 2, { 80, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        ObjectDocument doc;
        auto& object = doc.addObject (c.from, { 48, 32 }, c.size);
        // No photo chooser is needed, because these picks name pack objects. Item 0 is the one
        // that asks for a photo.
        EXPECT_TRUE (object.imageListItemSelected (c.pick, nullptr));
        // The pick is an index into this same list, with "00_GetPhoto" at 0, so both sides must
        // use the same order.
        EXPECT_EQ (object.objectFileName, getPackGroupItemNames ("Rip_Objects", false)[c.pick]);
        EXPECT_EQ (object.getObjectItem().scale, c.expected);
        EXPECT_TRUE (object.needsRender());
    }

    // Picks outside the list change nothing.
    ObjectDocument doc;
    auto& object = doc.addObject ("Disc", { 48, 32 }, { 10, 10 });
    // The pack has items 0 to 3, so 4 is the first index past the end.
    for (int index : { -1, 4, 99 })
        EXPECT_FALSE (object.imageListItemSelected (index, nullptr));
    EXPECT_EQ (object.objectFileName, "Disc");
}

TEST (ObjectLayer, OwnPhotoAndCancelledChoice)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);
    ObjectDocument doc;
    auto& object = doc.addObject ("Wide Disc", { 48, 32 }, { 40, 20 });
    // Kept to show that a cancelled choice leaves the very same picture in place, not one loaded
    // again.
    auto* before = object.getObjectImage();

    // A cancelled choice keeps the object as it was.
    EXPECT_FALSE (object.imageListItemSelected (0, [] { return SxRef<SxImageRgbaBytes>(); }));
    EXPECT_EQ (object.objectFileName, "Wide Disc");
    EXPECT_EQ (object.getObjectImage(), before);
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (40, 20));

    // A photo becomes the object, with a new key of its own.
    const auto oldKey = object.customObjectFileName;
    auto photo = makeGradient (30, 60);
    // The photo is 30 x 60, taller than the 40 x 20 object, so the height of 20 stays and the
    // width becomes 20 x 30 / 60 = 10.
    EXPECT_TRUE (object.imageListItemSelected (0, [&] { return photo; }));
    EXPECT_EQ (object.objectFileName, "00_GetPhoto");
    // The layer holds the given picture itself and does not copy it.
    EXPECT_EQ (object.getObjectImage(), photo.get());
    // The new key keeps this photo from being taken for an earlier one stored under the old key.
    EXPECT_NE (object.customObjectFileName, oldKey);
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (10, 20));

    // Cancelling a second choice keeps the photo (the pack could not give
    // it back).
    EXPECT_FALSE (object.imageListItemSelected (0, nullptr));
    EXPECT_EQ (object.objectFileName, "00_GetPhoto");
    EXPECT_EQ (object.getObjectImage(), photo.get());
}

TEST (ObjectLayer, DentOnlyWithinTheRenderRegionAtPreview)
{
    BuildPack pack;

    // A whole composite, then a region composite of the same clean stack:
    // the result must not change anywhere (the dent is never applied twice,
    // and nothing outside the region is touched).
    struct Case
    {
        const char* description;
        SxFloatRect region;
        bool full;
    };
    const Case cases[] = {
        { "region over the object", { 40, 20, 60, 40 }, false },
        { "region at the object's edge", { 55, 10, 80, 50 }, false },
        { "region away from the object", { 0, 0, 10, 10 }, false },
        { "region at the document's edge", { 85, 50, 95, 63 }, false },
        { "full quality region", { 40, 20, 60, 40 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        ObjectDocument doc;
        auto& star = addStar (doc);
        // The first render covers the whole document and gives the picture that both region
        // renders are measured against.
        const auto whole = doc.render (c.full);
        ASSERT_NE (whole, nullptr);

        // Nothing has changed since, so each pixel must match, inside the region and out. Shading
        // an already shaded picture again would show up here.
        const auto again = doc.render (c.full, &c.region);
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (samePixels (*whole, *again));

        // A change of the layer shows only inside the region at once.
        star.depthStrength = 0.1f;
        // The test writes the field directly and marks the layer dirty itself, so that the next
        // compose does not reuse the old result.
        star.setNeedsRender (true);
        const auto changed = doc.render (c.full, &c.region);
        const auto d = countDifferences (*whole, *changed, c.region);
        // The new depth may alter pixels within the region, while those outside keep the earlier
        // result until they are rendered too.
        EXPECT_EQ (d.outside, 0);
    }

    // The dent reaches past the object, softened around it, and is stronger
    // with more depth.
    ObjectDocument flat;
    // Depth 0 draws the star without a dent. Comparing it with depth 1 leaves the dent as the one
    // difference between the renders.
    auto& none = addStar (flat, 0.0f);
    const auto noDent = flat.render (false);
    none.depthStrength = 1.0f;
    none.setNeedsRender (true);
    const auto deep = flat.render (false);
    const auto d = countDifferences (*noDent, *deep, none.getObjectItem().getBoundingBox());
    EXPECT_GT (d.inside, 0);
    // Differences outside the bounding box show that the shading goes past the item, so a repaint
    // limited to that box would cut it off.
    EXPECT_GT (d.outside, 0);
}

// The object lies pressed into flat paper lit from the upper left: the dent
// leaves a soft contact shadow just outside the object's edge, down and to
// the right, away from the light, and a gentle rim; never a broad dark halo
// on the lit side, nor a glow on the other, and nothing past the ridge.
TEST (ObjectLayer, PressedObjectCastsAShortContactShadowAwayFromTheLight)
{
    BuildPack pack;
    const uint8_t paper = 200;
    // Each call builds its own document, so no cached shading passes from one depth or radius to
    // the next.
    const auto render = [&] (float depth, float radius)
    {
        ObjectDocument doc (200, 160);
        // Replaces the 0.25 set by the document's constructor.
        doc.main.setPreviewScale (1.0f);
        // Flat grey instead of the gradient: a pixel that leaves 200 was changed by the object or
        // its dent.
        doc.main.getPhoto()->fill (SxPixel (255, paper, paper, paper).toWord());
        doc.addObject ("Star Gold", { 100, 80 }, { 50, 50 }, depth, radius);
        return doc.render (true);
    };

    // The two limits of the range a reset draws from, so both a tight and a wide dent are covered.
    for (const float radius : { 0.25f, 1.0f })
    {
        SCOPED_TRACE ("radius " + std::to_string (radius));
        const auto plain = render (0.0f, radius);
        const auto pressed = render (1.0f, radius);
        ASSERT_NE (plain, nullptr);
        ASSERT_NE (pressed, nullptr);

        // The paper around the object (what the object leaves uncovered),
        // on the light's side and on the other.
        const float reach = radius * 25.0f + 10.0f;
        // The start values lie at the far end of the byte range, so the first pixel of each group
        // replaces them.
        int litDarkest = 255, farDarkest = 255, farBrightest = 0, beyond = 0;
        for (int y = 0; y < pressed->height; ++y)
            for (int x = 0; x < pressed->width; ++x)
            {
                // The render with depth 0 serves as the mask: where it is no longer paper, the
                // object covers the pixel.
                const auto& p = plain->getRow (y)[x];
                if (p.r != paper || p.g != paper || p.b != paper)
                    continue; // the object itself
                // One channel is read, as the paper has the same value in all three.
                const int v = pressed->getRow (y)[x].g;
                // The object reaches 25 pixels from its centre (100, 80). With radius 0.25 the
                // reach adds 16.25, so paper further than 41.25 pixels away counts as outside;
                // with radius 1 the limit is 60.
                const bool outsideRidge = std::abs (x - 100) > 25 + reach || std::abs (y - 80) > 25 + reach;
                if (outsideRidge)
                    beyond = std::max (beyond, std::abs (v - paper));
                else if (x + y < 180)
                    litDarkest = std::min (litDarkest, v);
                else
                {
                    // These pixels lie on or below the diagonal x + y = 180 through the object's
                    // centre, on the side away from the light.
                    farDarkest = std::min (farDarkest, v);
                    farBrightest = std::max (farBrightest, v);
                }
            }
        // With paper at 200 the lit side may darken to 150 at most. The far side must reach 185 or
        // less somewhere, but may not rise above 220.
        EXPECT_GE (litDarkest, paper * 3 / 4) << "a dark halo on the light's side";
        EXPECT_LE (farDarkest, paper - 15) << "no contact shadow";
        EXPECT_LT (farDarkest, litDarkest) << "the shadow is not away from the light";
        EXPECT_LE (farBrightest, paper + 20) << "a glow beside the object";
        // Two levels are allowed for rounding and the last of the soft edge.
        EXPECT_LE (beyond, 2) << "the paper changes past the ridge";
    }
}

TEST (ObjectLayer, DepthZeroDrawsOnlyTheObject)
{
    BuildPack pack;
    for (bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "preview");
        ObjectDocument doc;
        auto& star = addStar (doc, 0.0f);
        const auto result = doc.render (full);
        ASSERT_NE (result, nullptr);
        // The result is compared with the untouched photo. Outside the bounding box not one pixel
        // may differ, so a depth of 0 must switch the dent off fully and not just make it faint.
        const auto d = countDifferences (*doc.main.getPhoto(), *result, star.getObjectItem().getBoundingBox());
        EXPECT_EQ (d.outside, 0);
        EXPECT_GT (d.inside, 0);
    }

    // Without an object picture nothing changes at all: flat paper leaves
    // the picture as it is, at any depth.
    ObjectDocument doc;
    doc.addObject ("No Such Object", { 48, 32 }, { 30, 30 }, 1.0f, 1.0f);
    // Depth and radius are both at 1 here, so an unchanged picture shows that the dent comes from
    // the object's picture and not from its item's rectangle.
    const auto result = doc.render (false);
    ASSERT_NE (result, nullptr);
    EXPECT_TRUE (samePixels (*doc.main.getPhoto(), *result));
}

TEST (ObjectLayer, ReleasedShadingIsMadeAgainBeforeItIsUsed)
{
    BuildPack pack;
    ObjectDocument doc;
    auto& star = addStar (doc);
    const auto preview = doc.render (false);
    // A preview leaves its shading in the layer for the next compose.
    ASSERT_NE (star.getImpressionShading(), nullptr);

    // A full-quality compose frees the shading; the next compose of the
    // same size makes it again instead of composing without it.
    doc.render (true);
    EXPECT_EQ (star.getImpressionShading(), nullptr);
    // The size is the same as in the first preview, so a check on size alone would miss that the
    // shading is gone, and the dent would vanish from the picture.
    const auto after = doc.render (false);
    EXPECT_TRUE (samePixels (*preview, *after));

    // The caches, a new document and a remap drop it too.
    star.releaseCaches();
    EXPECT_EQ (star.getImpressionShading(), nullptr);
    // Rendering after the release must also bring back the same bytes.
    EXPECT_TRUE (samePixels (*preview, *doc.render (false)));
}

TEST (ObjectLayer, CoverageFollowsTheObjectsAlpha)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);
    ObjectDocument doc;
    doc.addObject ("Disc", { 48, 32 }, { 32, 32 });
    // The mask is read after a render, so that it reflects the object just added.
    doc.render (false);
    auto* photo = dynamic_cast<StaticImageLayer*> (doc.manager.getLayer (0));
    ASSERT_NE (photo, nullptr);
    const auto* mask = photo->getCoverageMask();
    ASSERT_NE (mask, nullptr);
    // The mask holds one byte per document pixel, row by row, so a position is y x width + x. The
    // disc spans 32 to 64 across and 16 to 48 down.
    EXPECT_EQ (mask->data[32 * mask->width + 48], 255);   // the disc's middle
    // Position (33, 17) lies inside the item's square but about 21 pixels from the centre, beyond
    // the disc's radius of 16. Filling the whole square would give 255 here.
    EXPECT_EQ (mask->data[17 * mask->width + 33], 0);     // its transparent corner
    EXPECT_EQ (mask->data[5 * mask->width + 5], 0);       // outside the item
}

TEST (ObjectLayer, RemapsCarryTheObject)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);
    ObjectDocument doc (200, 100);
    auto& object = doc.addObject ("Disc", { 50, 25 }, { 20, 20 });
    // Both sides double, so the centre and the size double with them.
    object.remapToDocumentSize ({ 200, 100 }, { 400, 200 });
    EXPECT_EQ (object.getObjectItem().center, SxFloatPoint (100, 50));
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (40, 40));
    // Takes the two sizes in the same order as the call above and undoes it, so the pair must
    // restore the first values.
    object.remapFromDocumentSize ({ 200, 100 }, { 400, 200 });
    EXPECT_EQ (object.getObjectItem().center, SxFloatPoint (50, 25));
    EXPECT_EQ (object.getObjectItem().scale, SxFloatPoint (20, 20));

    // Sizes of nothing leave it alone.
    object.remapToDocumentSize ({ 0, 0 }, { 400, 200 });
    EXPECT_EQ (object.getObjectItem().center, SxFloatPoint (50, 25));
}

TEST (ObjectLayer, SameBytesForAnyNumberOfBands)
{
    BuildPack pack;
    for (bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "preview");
        // The lambda builds a new document on each call, so a result cached under one band count
        // cannot stand in for another.
        sameOnEveryBandCount ([&] {
            ObjectDocument doc;
            addStar (doc);
            return doc.render (full);
        });
    }
}

//==============================================================================
TEST (ObjectLayerStorage, KeyOrderInBothForms)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);
    ObjectDocument doc (200, 100);
    auto& object = doc.addObject ("Disc", { 50, 25 }, { 20, 20 });
    auto photo = makeGradient (20, 10);
    // The photo is chosen before saving, because the two forms differ just in how they store a
    // picture of the user's own.
    ASSERT_TRUE (object.imageListItemSelected (0, [&] { return photo; }));

    // The keys are split where the in-memory form inserts its undo key, directly after the file
    // names. The lists are compared in order, so a moved key fails as well.
    const juce::StringArray before { "layerName", "layerOpacity", "visible", "objectFileName", "customObjectFileName" };
    const juce::StringArray after { "oldDocumentSize.x", "oldDocumentSize.y", "imageSize.x", "imageSize.y", "scaleX",
                                    "scaleY", "centerX", "centerY", "orientation", "isCurrentlyLocked",
                                    "isFreeFormAspect", "scale.x", "scale.y", "depthStrength", "radiusStrength" };
    {
        SCOPED_TRACE ("text form: the photo is attached");
        SxPropertySet set;
        object.saveToPropertySet (set, LayerSaveOptions::text());
        auto expected = before;
        expected.addArray (after);
        EXPECT_EQ (keysOf (set), expected);
        EXPECT_EQ (set.getImagePaths(), juce::StringArray { "custom_Object" });
        // The 20 x 10 photo keeps the disc's width of 20, and 20 / 200 of the document's width
        // gives 0.1.
        EXPECT_EQ (set.getValue ("scale.x"), "0.1");
    }
    {
        SCOPED_TRACE ("in-memory form: the photo waits in the undo image cache");
        SxPropertySet set;
        object.saveToPropertySet (set, LayerSaveOptions::memory());
        auto expected = before;
        expected.add ("customObjectUndoKey");
        expected.addArray (after);
        EXPECT_EQ (keysOf (set), expected);
        EXPECT_TRUE (set.getImagePaths().isEmpty());
        EXPECT_EQ (doc.main.cache.size(), 1);
        // The key is made from the picture object itself, so the stored entry points to this photo
        // in the cache.
        EXPECT_EQ (set.getValue ("customObjectUndoKey"), SxUndoImageCache::keyFor (photo.get()));

        // The cache keeps the photo while a snapshot refers to it.
        doc.main.cache.dropUnreferenced ({ &set });
        EXPECT_EQ (doc.main.cache.size(), 1);
        // With no snapshot left to name the key, the photo is dropped, although the layer still
        // shows it.
        doc.main.cache.dropUnreferenced ({});
        EXPECT_EQ (doc.main.cache.size(), 0);
    }
    {
        SCOPED_TRACE ("a pack object stores no picture");
        // Item 1 is Disc. Its name is enough to load it from the pack again, so no picture is
        // attached.
        ASSERT_TRUE (object.imageListItemSelected (1, nullptr));
        SxPropertySet set;
        object.saveToPropertySet (set, LayerSaveOptions::text());
        EXPECT_TRUE (set.getImagePaths().isEmpty());
    }
}

TEST (ObjectLayerStorage, RoundTripsAndUndoRestoresTheOwnPhoto)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    for (bool inMemory : { true, false })
    {
        SCOPED_TRACE (inMemory ? "in memory" : "text");
        const auto options = inMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text();
        ObjectDocument doc (200, 100);
        auto& object = doc.addObject ("Disc", { 50, 25 }, { 20, 20 }, 0.3f, 0.7f);
        auto photo = makeGradient (20, 10);
        ASSERT_TRUE (object.imageListItemSelected (0, [&] { return photo; }));
        // Rotation, name and settings are moved off their usual values, so a key lost on the way
        // shows as a difference.
        object.getObjectItem().orientation = 0.5;
        object.name = "Pressed";

        SxPropertySet first;
        object.saveToPropertySet (first, options);
        RipObjectLayer copy;
        // Set before loading: the in-memory form finds the photo in this document's undo cache,
        // which the layer reaches through its callback.
        copy.setCallback (&doc.main);
        copy.loadFromPropertySet (first, options);

        SxPropertySet second;
        copy.saveToPropertySet (second, options);
        // Comparing two saves covers each stored key at once. The checks after it guard against a
        // value that is lost in both.
        EXPECT_EQ (first.getAllProperties(), second.getAllProperties());
        // Compared exactly: the float must survive the text form without rounding.
        EXPECT_EQ (copy.depthStrength, 0.3f);
        EXPECT_EQ (copy.radiusStrength, 0.7f);
        EXPECT_EQ (copy.customObjectFileName, object.customObjectFileName);
        EXPECT_EQ (copy.name, "Pressed");
        ASSERT_NE (copy.getObjectImage(), nullptr);
        // The pixels are compared and not the pointers, since the text form loads a new picture.
        EXPECT_TRUE (samePixels (*copy.getObjectImage(), *photo));
    }

    // A snapshot whose cache entry is gone loads without a picture.
    ObjectDocument doc (200, 100);
    auto& object = doc.addObject ("Disc", { 50, 25 }, { 20, 20 });
    auto photo = makeGradient (20, 10);
    ASSERT_TRUE (object.imageListItemSelected (0, [&] { return photo; }));
    SxPropertySet snapshot;
    object.saveToPropertySet (snapshot, LayerSaveOptions::memory());
    // Takes away the one place where the snapshot's photo was kept.
    doc.main.cache.clear();
    RipObjectLayer copy;
    copy.setCallback (&doc.main);
    copy.loadFromPropertySet (snapshot, LayerSaveOptions::memory());
    EXPECT_EQ (copy.getObjectImage(), nullptr);
    copy.resetPlacement();
    // Without a picture the aspect counts as 1, so the reset gives a square.
    EXPECT_EQ (copy.getObjectItem().scale, SxFloatPoint (350, 350));
}

TEST (ObjectLayerStorage, ReadingRulesAndDamagedValues)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    struct Case
    {
        const char* description;
        // Writes just the keys its case is about. The rest are missing, so each load also
        // exercises the defaults.
        std::function<void (SxPropertySet&)> fill;
        juce::String objectName;
        bool hasPicture;
    };
    const Case cases[] = {
        { "no name: Ribbon Natural (not in this pack)", [] (SxPropertySet&) {}, "Ribbon Natural", false },
        { "extension dropped", [] (SxPropertySet& s) { s.setValue ("objectFileName", "Disc.png"); }, "Disc", true },
        { "jpg dropped", [] (SxPropertySet& s) { s.setValue ("objectFileName", "Disc.jpg"); }, "Disc", true },
        { "other extension kept", [] (SxPropertySet& s) { s.setValue ("objectFileName", "Disc.gif"); }, "Disc.gif", false },
        { "own photo without its picture", [] (SxPropertySet& s) { s.setValue ("objectFileName", "00_GetPhoto"); },
          "00_GetPhoto", false },
        { "damaged numbers",
          [] (SxPropertySet& s) {
              s.setValue ("objectFileName", "Disc");
              // Too large for a float, whose limit is about 3.4e38, so a plain conversion would
              // give infinity. The 1e30 below fits and is finite, but far outside a sensible
              // setting.
              s.setValue ("depthStrength", "1e39");
              s.setValue ("radiusStrength", "1e30");
              s.setValue ("scaleX", "nan");
              s.setValue ("centerY", "inf");
              s.setValue ("orientation", "1e39");
          },
          "Disc", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        ObjectDocument doc;
        SxPropertySet set;
        c.fill (set);
        auto layer = doc.makeLayer<RipObjectLayer>();
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_EQ (layer->objectFileName, c.objectName);
        EXPECT_EQ (layer->getObjectImage() != nullptr, c.hasPicture);
        // A key exists even when none was stored, so a photo chosen later has a name to be saved
        // under.
        EXPECT_TRUE (layer->customObjectFileName.isNotEmpty());
        EXPECT_TRUE (std::isfinite (layer->depthStrength));
        EXPECT_TRUE (std::isfinite (layer->getObjectItem().scale.x));
        EXPECT_TRUE (std::isfinite (layer->getObjectItem().center.y));
        // The cast matters: 1e39 is finite as a double and becomes infinite as a float.
        EXPECT_TRUE (std::isfinite ((float) layer->getObjectItem().orientation));

        // Whatever was read renders, and is stored as read.
        SxPropertySet first, second;
        layer->saveToPropertySet (first, LayerSaveOptions::text());
        RipObjectLayer again;
        again.setCallback (&doc.main);
        again.loadFromPropertySet (first, LayerSaveOptions::text());
        again.saveToPropertySet (second, LayerSaveOptions::text());
        // Saving, loading and saving again must settle at once. Values corrected on the first load
        // may not change again on the second.
        EXPECT_EQ (first.getAllProperties(), second.getAllProperties());

        // The document takes the layer over here and the pointer is empty afterwards, so the
        // checks on the layer come first.
        doc.append (std::move (layer));
        EXPECT_NE (doc.render (false), nullptr);
        EXPECT_NE (doc.render (true), nullptr);
    }

    // A huge radius stays within the document: the settings are limited
    // to their slider range when they are used.
    ObjectDocument doc;
    // Both settings are finite but huge. Used as they are, the radius would ask for a blur far
    // larger than the document.
    auto& object = doc.addObject ("Disc", { 48, 32 }, { 30, 30 }, 1.0e30f, 1.0e30f);
    const auto huge = doc.render (false);
    object.depthStrength = 1.0f;
    object.radiusStrength = 1.0f;
    object.setNeedsRender (true);
    // Equal pixels show that 1e30 is treated as 1, the top of the range, for depth and radius
    // alike.
    EXPECT_TRUE (samePixels (*huge, *doc.render (false)));
}
