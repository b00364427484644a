/*
 * Drives the tape layer through saving and loading, moves of the strip with its cuts, random
 * settings and rendering. A test usually builds a TapeDocument, adds a strip, adds cut or restore
 * paths and then compares saved keys, path points or rendered pixels. Cut paths are kept in
 * document pixels, not on the strip, so loads, size changes and drags must carry them along. A
 * render is redone when the layer is marked as needing it, and tests that change fields directly
 * therefore set that mark themselves. Random draws go through the static TapeEffect::randomDraw,
 * which must be put back to null after use.
 */
#include "tests/layers/TapeTestSupport.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tapetest;
using papertest::ProcessorCount;

namespace
{
// A strip across the middle of the document with a cut and a restore path.
TapeEffect& furnishedTape (TapeDocument& doc, int style = 1)
{
    // cutMode is read when a path is added, so it has to be set before each addCutPath: 0 makes
    // the path a cut, 1 makes it a restore. The restore ellipse has the same centre but smaller
    // radii, so a ring stays cut out around an island of tape. Paths apply in the order they were
    // added.
    auto& tape = doc.addTape (style, { 48, 32 }, { 70, 22 }, 0.2);
    tape.cutMode = 0;
    tape.addCutPath (ellipsePath ({ 40, 30 }, 9, 8, 20));
    tape.cutMode = 1;
    tape.addCutPath (ellipsePath ({ 40, 30 }, 3, 3, 12));
    tape.name = "Strip";
    return tape;
}

// Nothing here checks x and y, so callers must keep them inside the picture.
int alphaAt (const SxImageRgbaBytes& p, int x, int y) { return p.getRow (y)[x].a; }

// The tape's own picture: a render of a document without a card under the
// tape leaves the strip alone on transparent pixels.
SxRef<SxImageRgbaBytes> tapeAlone (TapeDocument& doc, bool full = false)
{
    // This adds no check of its own: the strip stands alone only when the caller built the
    // document without a card, by passing false as the third argument.
    return doc.render (full);
}
} // namespace

//==============================================================================
TEST (TapeLayerStorage, KeyOrderInBothForms)
{
    TapeDocument doc;
    auto& tape = furnishedTape (doc);
    // The strip's own keys, from imageSize.x to isFreeFormAspect, sit in the middle in the item's
    // own order, without a picture name because the strip has none. After them come a flag and a
    // point list for each path, in path order, and the lights come last.
    const juce::StringArray expected { "layerName", "layerOpacity", "visible", "seed", "tapeStyle", "serration",
                                       "wrinkle", "textureStrength", "overallDepth", "wrinkleScale", "ripColor.red",
                                       "ripColor.green", "ripColor.blue", "ripColor.alpha", "ripColorStrength",
                                       "oldDocumentSize.x", "oldDocumentSize.y", "imageSize.x", "imageSize.y",
                                       "scaleX", "scaleY", "centerX", "centerY", "orientation", "isCurrentlyLocked",
                                       "isFreeFormAspect", "scale.x", "scale.y", "totalMaskCount", "subMask0Bool",
                                       "pointMask0", "subMask1Bool", "pointMask1", "lightCount", "light0" };

    for (auto options : { LayerSaveOptions::text(), LayerSaveOptions::memory() })
    {
        SxPropertySet set;
        tape.saveToPropertySet (set, options);
        EXPECT_EQ (keysOf (set), expected);
        EXPECT_EQ (set.getValue ("tapeStyle"), "1");
        // The flag says whether the path subtracts: path 0 is the cut and stores 1, path 1 is the
        // restore and stores 0.
        EXPECT_EQ (set.getValue ("subMask0Bool"), "1");
        EXPECT_EQ (set.getValue ("subMask1Bool"), "0");
        EXPECT_EQ (set.getValue ("ripColor.green"), "200");
        EXPECT_EQ (set.getValue ("oldDocumentSize.x"), "96");
        // The scale.x key holds the strip's width as a fraction of the document's, 70 / 96, while
        // scaleX holds pixels. The stored text is narrowed to float before the comparison, so it
        // has to carry enough digits to give the same float back.
        EXPECT_EQ ((float) set.getDoubleValue ("scale.x"), 70.0f / 96.0f); // the float as it was
        EXPECT_EQ ((float) set.getDoubleValue ("scale.y"), 22.0f / 64.0f);
    }
}

TEST (TapeLayerStorage, RoundTripsInBothForms)
{
    for (bool inMemory : { true, false })
    {
        SCOPED_TRACE (inMemory ? "in memory" : "text");
        const auto options = inMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text();
        TapeDocument doc;
        auto& tape = furnishedTape (doc, 2);
        // A second light with unusual values, so the test notices a load that keeps one light or
        // falls back to default ones.
        tape.getShading().addLight (new SxLight (0.125f, 0.3f, SxPixel (127, 255, 200, 100)));
        tape.ripColorStrength = 0.3f;

        SxPropertySet first;
        tape.saveToPropertySet (first, options);

        TapeEffect copy;
        // The callback must be set before loading, because the layer takes the current document's
        // size from it to fit the strip and the cuts.
        copy.setCallback (&doc.main);
        copy.loadFromPropertySet (first, options);

        SxPropertySet second;
        copy.saveToPropertySet (second, options);
        // Saving the copy and comparing the whole sets checks every stored key at once. A key
        // added later is covered without a change here.
        EXPECT_EQ (const_cast<SxPropertySet&> (first).getAllProperties(), second.getAllProperties());
        EXPECT_EQ (copy.name, "Strip");
        EXPECT_EQ (copy.tapeStyle, 2);
        ASSERT_EQ (copy.pointMasks.size(), 2u);
        EXPECT_TRUE (copy.pointMasks[0].subtract);
        EXPECT_FALSE (copy.pointMasks[1].subtract);
        EXPECT_EQ (copy.pointMasks[0].points, tape.pointMasks[0].points);
        EXPECT_EQ (copy.pointMasks[0].documentSize, SxFloatPoint (96, 64));
        EXPECT_EQ (copy.getShading().lights.size(), 2);
        EXPECT_TRUE (copy.getTapeItem().isFreeFormAspect);

        // The copy renders what the original renders.
        TapeDocument other;
        // The style, size and angle given here are placeholders that the load replaces. If one of
        // them survived, the picture comparison below would fail.
        auto& again = other.addTape (0, {}, { 1, 1 }, 0.0);
        again.loadFromPropertySet (first, options);
        // A load marks the layer for rendering on its own, as the test of missing keys checks; the
        // original was only edited, so it is marked by hand.
        tape.setNeedsRender (true);
        EXPECT_TRUE (samePixels (*doc.render(), *other.render()));
    }
}

TEST (TapeLayerStorage, MissingAndDamagedValues)
{
    TapeDocument doc;
    // This one layer runs through all three blocks, and their order counts: the last block saves
    // and renders whatever the damaged load of the second left in it.
    TapeEffect tape;
    tape.setCallback (&doc.main);

    {
        SCOPED_TRACE ("missing keys read as 0, the tint too");
        SxPropertySet empty;
        // A load must overwrite every field. A skipped field would keep its value from before, and
        // these checks for 0 would show it.
        tape.loadFromPropertySet (empty, LayerSaveOptions::text());
        EXPECT_EQ (tape.seed, 0.0f);
        EXPECT_EQ (tape.wrinkle, 0.0f);
        EXPECT_EQ (tape.wrinkleScale, 0.0f);
        EXPECT_EQ (tape.tapeStyle, 0);
        EXPECT_EQ (tape.ripColor, SxPixel (0, 0, 0, 0));
        EXPECT_TRUE (tape.pointMasks.empty());
        EXPECT_EQ (tape.getShading().lights.size(), 0);
        EXPECT_TRUE (tape.needsRender());
    }
    {
        SCOPED_TRACE ("damaged numbers, counts, paths and lights");
        SxPropertySet set;
        set.setValue ("seed", "nan");
        set.setValue ("wrinkle", "1e39");
        set.setValue ("wrinkleScale", "-1");      // a wrinkle size of 0 would divide by 0
        set.setValue ("serration", "1e30");
        set.setValue ("tapeStyle", "77");
        set.setValue ("overallDepth", "0");        // style 77: a shadow factor of 1 / 0
        set.setValue ("ripColor.red", "999");
        set.setValue ("ripColor.alpha", "-4");
        set.setValue ("scaleX", "1e30");          // a strip far larger than any picture
        set.setValue ("centerX", "inf");
        // The counts claim two billion entries while the set holds one path and one light. The
        // loader has to stop where the stored data stops, or it would loop or allocate for the
        // full count.
        setPropertyInt (set, "totalMaskCount", 2000000000);
        set.setValue ("pointMask0", "not base64 at all");
        setPropertyInt (set, "lightCount", 2000000000);
        set.setValue ("light0", "<broken");
        tape.loadFromPropertySet (set, LayerSaveOptions::text());

        EXPECT_EQ (tape.seed, 0.0f);
        EXPECT_EQ (tape.wrinkle, 0.0f);
        // Colour channels are limited to a byte instead of wrapping: 999 becomes 255 and -4
        // becomes 0.
        EXPECT_EQ (tape.ripColor.r, 255);
        EXPECT_EQ (tape.ripColor.a, 0);
        // The number of keys serves as an upper bound, since a path or light cannot be loaded
        // without a key of its own. The exact count is left open.
        EXPECT_LE (tape.pointMasks.size(), (size_t) keysOf (set).size());
        EXPECT_LE ((size_t) tape.getShading().lights.size(), (size_t) keysOf (set).size());
        EXPECT_TRUE (std::isfinite (tape.getTapeItem().center.x));
    }
    {
        SCOPED_TRACE ("the damaged layer renders without a huge preview");
        auto& layer = doc.addTape (0, {}, { 1, 1 }, 0.0);
        SxPropertySet set;
        tape.saveToPropertySet (set, LayerSaveOptions::text());
        layer.loadFromPropertySet (set, LayerSaveOptions::text());
        // These values are written straight into the layer, past the checks of the loader, so the
        // render itself has to cope with them. The centre is put back in the document so that the
        // giant strip really covers the picture instead of missing it.
        layer.wrinkleScale = -1.0f;
        layer.getTapeItem().scale = { 1.0e30f, 1.0e30f };
        layer.getTapeItem().center = { 48, 32 };
        const auto result = doc.render();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->width, 96);
        // A preview has the strip's own size, here 1e30 pixels a side, so the layer must do
        // without one and still deliver the 96 pixel wide picture.
        EXPECT_EQ (layer.getTapePreview(), nullptr);
    }
}

TEST (TapeLayerStorage, CutsFollowTheDocumentSize)
{
    // A cut saved with one document and loaded into another is scaled by the
    // smaller ratio and centred; without a stored size it stays as stored.
    struct Case
    {
        const char* name;
        int savedWidth, savedHeight, loadedWidth, loadedHeight;
        bool forgetStoredSize;
        SxPointList expected;
    };
    // The cut spans 160 x 80 pixels and lies off the document's edges by 20 and 10, so a wrong
    // offset and a wrong factor give different corners.
    const SxPointList square { { 20, 10 }, { 180, 10 }, { 180, 90 }, { 20, 90 } };
    // For 200 x 100 into 100 x 100 the factor is min (0.5, 1) = 0.5 and the free height is 100 -
    // 50, so 25 rows go above: y = 10 becomes 5 + 25 = 30 and y = 90 becomes 45 + 25 = 70. For 200
    // x 100 into 200 x 300 the factor is 1 and the offset (300 - 100) / 2 = 100, so 10 becomes
    // 110.
    const Case cases[] = {
        { "wide into square: half size, centred vertically", 200, 100, 100, 100, false,
          { { 10, 30 }, { 90, 30 }, { 90, 70 }, { 10, 70 } } },
        { "into a document twice as large", 200, 100, 400, 200, false,
          { { 40, 20 }, { 360, 20 }, { 360, 180 }, { 40, 180 } } },
        { "wide into tall: centred vertically", 200, 100, 200, 300, false,
          { { 20, 110 }, { 180, 110 }, { 180, 190 }, { 20, 190 } } },
        { "same size", 200, 100, 200, 100, false, square },
        { "no stored size", 200, 100, 100, 100, true, square },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapeDocument saved (c.savedWidth, c.savedHeight, false);
        auto& tape = saved.addTape (1, { 100, 50 }, { 120, 30 }, 0.0);
        tape.addCutPath (square);
        SxPropertySet set;
        tape.saveToPropertySet (set, LayerSaveOptions::text());
        if (c.forgetStoredSize)
        {
            // Only the size that belongs to the cuts is removed. The strip has its own stored
            // imageSize and can still be fitted, so strip and cut may part here, and the check of
            // their common place below is left out for this case.
            set.removeValue ("oldDocumentSize.x");
            set.removeValue ("oldDocumentSize.y");
        }

        TapeDocument loaded (c.loadedWidth, c.loadedHeight, false);
        TapeEffect copy;
        copy.setCallback (&loaded.main);
        copy.loadFromPropertySet (set, LayerSaveOptions::text());
        ASSERT_EQ (copy.pointMasks.size(), 1u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (copy.pointMasks[0].points[i].x, c.expected[i].x, 1e-4f) << i;
            EXPECT_NEAR (copy.pointMasks[0].points[i].y, c.expected[i].y, 1e-4f) << i;
        }
        // The path carries the size of the document it now belongs to, even when no size was
        // stored. A later change of size starts from this value.
        EXPECT_EQ (copy.pointMasks[0].documentSize, SxFloatPoint ((float) c.loadedWidth, (float) c.loadedHeight));

        // The strip lands where its cut does: the cut's first corner keeps
        // its place on the strip.
        if (! c.forgetStoredSize)
        {
            // documentToUnit changes the point it is given, so both corners are copied first. In
            // the strip's own coordinates the two must agree, although their document pixels
            // differ.
            SxFloatPoint before = square[0], after = copy.pointMasks[0].points[0];
            tape.getTapeItem().documentToUnit (before);
            copy.getTapeItem().documentToUnit (after);
            EXPECT_NEAR (after.x, before.x, 1e-4f);
            EXPECT_NEAR (after.y, before.y, 1e-4f);
        }
    }
}

TEST (TapeLayer, DocumentSizeRemapMovesStripAndCuts)
{
    struct Case
    {
        SxFloatPoint from, to;
    };
    // Unlike a load, this remap scales each axis on its own and centres nothing. From 96 x 64 to
    // 300 x 40 the factors are 3.125 and 0.625, so a strip of 70 x 22 becomes 218.75 x 13.75.
    const Case cases[] = { { { 96, 64 }, { 192, 128 } }, { { 96, 64 }, { 48, 64 } }, { { 96, 64 }, { 300, 40 } } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.to.x) + " x " + juce::String (c.to.y));
        TapeDocument doc;
        auto& tape = furnishedTape (doc);
        // Points, centre and size are taken as copies, since the remap changes the originals in
        // place.
        const auto points = tape.pointMasks[0].points;
        const auto centre = tape.getTapeItem().center;
        const auto size = tape.getTapeItem().scale;
        const float rx = c.to.x / c.from.x, ry = c.to.y / c.from.y;

        tape.remapToDocumentSize (c.from, c.to);
        EXPECT_NEAR (tape.getTapeItem().center.x, centre.x * rx, 1e-3f);
        EXPECT_NEAR (tape.getTapeItem().center.y, centre.y * ry, 1e-3f);
        EXPECT_NEAR (tape.getTapeItem().scale.x, size.x * rx, 1e-3f);
        EXPECT_NEAR (tape.getTapeItem().scale.y, size.y * ry, 1e-3f);
        for (int i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR (tape.pointMasks[0].points[i].x, points[i].x * rx, 1e-3f);
            EXPECT_NEAR (tape.pointMasks[0].points[i].y, points[i].y * ry, 1e-3f);
        }
        EXPECT_EQ (tape.pointMasks[0].documentSize, c.to);

        // And back.
        tape.remapFromDocumentSize (c.from, c.to);
        // remapFromDocumentSize takes the sizes in the same order as remapToDocumentSize and
        // undoes it; swapping the arguments as well would scale twice.
        EXPECT_NEAR (tape.getTapeItem().center.x, centre.x, 1e-3f);
        EXPECT_NEAR (tape.getTapeItem().scale.y, size.y, 1e-3f);
        for (int i = 0; i < points.size(); ++i)
            EXPECT_NEAR (tape.pointMasks[0].points[i].y, points[i].y, 1e-3f);
    }

    // No document (a size of 0) moves nothing.
    TapeDocument doc;
    auto& tape = furnishedTape (doc);
    const auto before = tape.pointMasks[0].points;
    // A width and height of 0 give no ratio to scale by. The points must stay exactly as they
    // were, hence the exact comparison.
    tape.remapToDocumentSize ({}, { 100, 100 });
    EXPECT_EQ (tape.pointMasks[0].points, before);
}

TEST (TapeLayer, CutsMoveWithTheStrip)
{
    struct Case
    {
        const char* name;
        SxFloatPoint centre, size;
        double angle;
    };
    const Case cases[] = {
        { "moved", { 60, 40 }, { 70, 22 }, 0.2 },
        { "turned", { 48, 32 }, { 70, 22 }, -0.9 },
        { "stretched", { 48, 32 }, { 90, 11 }, 0.2 },
        { "all at once", { 30, 20 }, { 40, 30 }, 1.1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapeDocument doc;
        auto& tape = furnishedTape (doc);
        auto& item = tape.getTapeItem();
        // This has to be a copy: item is a reference to the strip that moves below, and stripMoved
        // needs the placement from before the move.
        const SxTransform before = item;

        // Where each cut point lies on the strip.
        std::vector<SxFloatPoint> onStrip;
        // The loop variable is a copy because documentToUnit overwrites it; a reference would
        // change the stored path itself.
        for (auto p : tape.pointMasks[0].points)
        {
            before.documentToUnit (p);
            onStrip.push_back (p);
        }

        // The strip is placed first and stripMoved called after it with the old placement. The
        // call maps each point from the old strip to the new one, so calling it before the move
        // would carry the points nowhere.
        placeStrip (tape, c.centre, c.size, c.angle);
        tape.stripMoved (before);

        for (int i = 0; i < tape.pointMasks[0].points.size(); ++i)
        {
            SxFloatPoint p = tape.pointMasks[0].points[i];
            item.documentToUnit (p);
            EXPECT_NEAR (p.x, onStrip[(size_t) i].x, 1e-4f) << i;
            EXPECT_NEAR (p.y, onStrip[(size_t) i].y, 1e-4f) << i;
        }
    }

    // A strip of no size carries nothing anywhere.
    TapeDocument doc;
    auto& tape = furnishedTape (doc);
    const auto points = tape.pointMasks[0].points;
    // A strip of size 0 has no usable mapping from document to strip, since that would divide by
    // 0. The call must then leave the path alone.
    SxTransform flat = tape.getTapeItem();
    flat.scale = { 0, 0 };
    tape.stripMoved (flat);
    EXPECT_EQ (tape.pointMasks[0].points, points);
}

//==============================================================================
TEST (TapeLayer, RandomDrawsInOrder)
{
    struct Case
    {
        float colourDraw;
        SxPixel colour;
    };
    // The colour comes from the last draw alone: 0.2 gives a fixed colour, 0.7 a grey with equal
    // channels, and 1.0 white.
    const Case cases[] = { { 0.2f, SxPixel (255, 0, 200, 255) }, { 0.7f, SxPixel (255, 229, 229, 229) },
                           { 1.0f, SxPixel (255, 255, 255, 255) } };
    for (auto& c : cases)
    {
        TapeEffect tape;
        // The layer has a light before the call, so the check for exactly one light below shows
        // that randomizing replaces the lights and does not add to them.
        tape.getShading().addLight (new SxLight());
        // The lambda captures nothing, so what it reads has to be static. Statics keep their
        // values from one case to the next, which is why both are set again each time.
        static float colourDraw;
        colourDraw = c.colourDraw;
        static int n;
        n = 0;
        // n is raised before the value is worked out, so call number i returns 0.1 * i for the
        // first seven calls. The eighth finds n at 7 and returns the colour draw.
        TapeEffect::randomDraw = [] { return n++ == 7 ? colourDraw : 0.1f * (float) n; };
        tape.randomizeSettings();
        // The hook is cleared before the checks, so a failing ASSERT that leaves the test early
        // cannot leave it set for other tests.
        TapeEffect::randomDraw = nullptr;

        // Repeats the same float arithmetic as the scripted draw, so exact comparison works. The
        // argument is the position of the draw: serration uses the second, 0.2 * 0.35 + 0.25 =
        // 0.32. Changing the order of draws in the layer breaks these lines.
        auto d = [] (int i) { return 0.1f * (float) i; };
        EXPECT_EQ (n, 8);
        EXPECT_EQ (tape.seed, d (1));
        EXPECT_EQ (tape.serration, d (2) * 0.35f + 0.25f);
        EXPECT_EQ (tape.overallDepth, d (3) * 0.35f + 0.25f);
        EXPECT_EQ (tape.wrinkleScale, d (4) * 0.35f + 0.25f);
        EXPECT_EQ (tape.wrinkle, d (5) * 0.75f + 0.25f);
        EXPECT_EQ (tape.textureStrength, d (6) * 0.5f + 0.25f);
        EXPECT_EQ (tape.ripColorStrength, d (7) * 0.75f + 0.25f);
        EXPECT_EQ (tape.ripColor, c.colour);

        // Exactly one light, selected, the default direction.
        ASSERT_EQ (tape.getShading().lights.size(), 1);
        const auto* light = tape.getShading().lights[0];
        EXPECT_EQ (light->azimuth, -0.375f);
        EXPECT_EQ (light->elevation, 0.5f);
        EXPECT_EQ (light->lightColor, SxPixel (127, 255, 255, 255));
        EXPECT_TRUE (light->selected);
    }
}

TEST (TapeLayer, NewStripResetAndIdentity)
{
    {
        SCOPED_TRACE ("a new strip lies in the middle half of the document");
        tapetest::ScriptedDraws draws;
        TapeDocument doc (200, 100);
        TapeEffect tape;
        // Restarts the script, so the five draws of the placement are its values 0 to 4 whatever
        // was drawn earlier.
        draws.next() = 0;
        tape.placeNewStrip (doc.main.getPreview().get());
        EXPECT_EQ (draws.count(), 5);
        const auto& item = tape.getTapeItem();
        // A draw from 0 to 1 lands between 50 and 150 of the 200 pixel width, and between 25 and
        // 75 of the height. The strip's size, by contrast, does not depend on the document: 300 to
        // 450 by 55 to 80 pixels.
        EXPECT_EQ (item.center.x, tapetest::ScriptedDraws::value (0) * 200.0f * 0.5f + 50.0f);
        EXPECT_EQ (item.center.y, tapetest::ScriptedDraws::value (1) * 100.0f * 0.5f + 25.0f);
        EXPECT_EQ ((float) item.orientation, tapetest::ScriptedDraws::value (2) * 2.5f - 1.25f);
        EXPECT_EQ (item.scale.x, tapetest::ScriptedDraws::value (3) * 150.0f + 300.0f);
        EXPECT_EQ (item.scale.y, tapetest::ScriptedDraws::value (4) * 25.0f + 55.0f);

        tape.placeNewStrip (nullptr);
        // item refers to the live strip, so it shows the second placement. Without a picture to
        // measure, the centre takes a fixed place.
        EXPECT_EQ (item.center, SxFloatPoint (350, 350));
    }
    {
        SCOPED_TRACE ("reset");
        TapeEffect tape;
        tape.tapeStyle = 3;
        tape.cutMode = 1;
        tape.resetToDefaults();
        EXPECT_EQ (tape.tapeStyle, 0);
        EXPECT_EQ (tape.cutMode, 0);
        EXPECT_EQ (tape.getShading().lights.size(), 1);
    }
    {
        SCOPED_TRACE ("identity and registry");
        TapeEffect tape;
        EXPECT_EQ (tape.getClassName(), "TapeEffect");
        EXPECT_EQ (tape.getTypeName(), "Tape");
        EXPECT_EQ (tape.getFamilyName(), "Tape");
        EXPECT_TRUE (tape.dependsOnLayersBelow());
        EXPECT_TRUE (tape.getTapeItem().isFreeFormAspect);
        EXPECT_FALSE (tape.getTapeItem().editorHasTitle);
        // createNewInstance returns a bare pointer that the caller owns. The clone has to be of
        // the layer's own class, or copies made through the base class would lose their tape
        // settings.
        std::unique_ptr<Layer> clone (tape.createNewInstance());
        ASSERT_NE (dynamic_cast<TapeEffect*> (clone.get()), nullptr);
        EXPECT_EQ (clone->name, "Tape");
        // (The stack tests may have registered a stand-in under the name first.)
        registerTapeLayerPrototype();
        auto made = createLayerByClassName ("TapeEffect");
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (made->getClassName(), "TapeEffect");
    }
}

//==============================================================================
TEST (TapeLayerRender, CutAndRestorePaths)
{
    struct Case
    {
        const char* name;
        std::vector<int> modes; // cutMode of each path over the same place
        bool stripInside;
    };
    // All paths of a case cover the same ellipse, so at its centre the last one decides. A restore
    // without an earlier cut changes nothing, because the strip is whole there already.
    const Case cases[] = {
        { "cut", { 0 }, false },
        { "cut, then restored", { 0, 1 }, true },
        { "restored only", { 1 }, true },
        { "cut, restored, cut again", { 0, 1, 0 }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapeDocument doc (96, 64, false);
        doc.main.setPreviewScale (0.25f);
        auto& tape = doc.addTape (1, { 48, 32 }, { 70, 22 }, 0.0);
        for (int mode : c.modes)
        {
            tape.cutMode = mode;
            tape.addCutPath (ellipsePath ({ 48, 32 }, 8, 8, 24));
        }
        EXPECT_EQ (tape.pointMasks.back().subtract, c.modes.back() == 0);
        const auto result = tapeAlone (doc);
        // The document has no card, so alpha 255 at the centre can only come from the strip. The
        // second point, x = 25, lies on the strip, which spans 13 to 83, but left of the ellipse,
        // which starts at 40.
        EXPECT_EQ (alphaAt (*result, 48, 32) == 255, c.stripInside);
        EXPECT_EQ (alphaAt (*result, 25, 32), 255); // away from the path
    }

    // Clearing the cuts brings the whole strip back.
    TapeDocument doc (96, 64, false);
    auto& tape = doc.addTape (1, { 48, 32 }, { 70, 22 }, 0.0);
    tape.addCutPath (ellipsePath ({ 48, 32 }, 8, 8, 24));
    tape.clearCuts();
    tape.setNeedsRender (true);
    // The strip is opaque at the centre of the former cut again, which shows that the path was
    // dropped and not merely turned into a restore.
    EXPECT_EQ (alphaAt (*tapeAlone (doc), 48, 32), 255);
}

TEST (TapeLayerRender, SerratedEndsAndOutsideStrips)
{
    TapeDocument doc (96, 64, false);
    doc.main.setPreviewScale (0.25f);
    // The strip spans x = 8 to 88 and y = 12 to 52. Column 10 is thus just inside the left end,
    // among the teeth, and column 12 lies behind them.
    auto& tape = doc.addTape (1, { 48, 32 }, { 80, 40 }, 0.0);
    tape.serration = 0.0f;
    tape.getShading().removeAllLights(); // no shadows around the strip
    const auto result = tapeAlone (doc);

    // With serration 0 the teeth still cut the ends back: the first column
    // of the strip is not covered all the way down.
    int covered = 0;
    for (int y = 14; y <= 50; ++y)
        covered += alphaAt (*result, 10, y) == 255 ? 1 : 0;
    // Rows 14 to 50 are 37 pixels. Some but not all of them must be opaque: 0 would mean the end
    // is cut off straight, 37 that there are no teeth.
    EXPECT_GT (covered, 0);
    EXPECT_LT (covered, 37);
    for (int y = 14; y <= 50; ++y)
        ASSERT_EQ (alphaAt (*result, 12, y), 255) << y; // past the teeth
    EXPECT_EQ (alphaAt (*result, 48, 32), 255);

    // A strip wholly outside the picture leaves it transparent.
    placeStrip (tape, { -300, -300 }, { 80, 40 }, 0.3);
    // Moving the strip through its placement does not redraw the tape by itself here, so the layer
    // is marked before the next render.
    tape.setNeedsRender (true);
    const auto outside = tapeAlone (doc);
    // A preview render keeps the tape's picture, unlike a full-quality one, so it can be examined
    // directly. It must exist and be empty, not be missing.
    ASSERT_NE (tape.getTapeImage(), nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ (alphaAt (*tape.getTapeImage(), x, y), 0) << x << ", " << y;
}

TEST (TapeLayerRender, SameBytesOnAnyNumberOfProcessors)
{
    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
        {
            SCOPED_TRACE (juce::String (style) + (full ? " full" : " preview"));
            SxRef<SxImageRgbaBytes> first;
            for (int processors : { 1, 2, 8 })
            {
                // The processor count is set before the document is built, and the document is
                // built anew for each count. A reused layer could hand back its earlier picture,
                // and the comparison would prove nothing.
                ProcessorCount count (processors);
                TapeDocument doc;
                furnishedTape (doc, style);
                auto result = doc.render (full);
                ASSERT_NE (result, nullptr);
                if (first == nullptr)
                    first = result;
                else
                    EXPECT_TRUE (samePixels (*first, *result)) << processors << " processors";
            }
        }
}

TEST (TapeLayerRender, RegionRule)
{
    TapeDocument doc;
    auto& tape = furnishedTape (doc, 2);
    const auto whole = doc.render();

    // A region render after a change: outside it nothing moves; inside it
    // the picture is what a whole render gives; twice is the same as once.
    tape.ripColor = SxPixel (255, 250, 20, 10);
    // The colour is assigned to the field directly, so the layer has to be told. Without the mark
    // the region render would have nothing new to show.
    tape.setNeedsRender (true);
    const SxFloatRect region (20, 10, 50, 40);
    const auto once = doc.render (false, &region);
    const auto twice = doc.render (false, &region);
    EXPECT_TRUE (samePixels (*once, *twice));

    // The region renders left the layer's picture outside the region in the old colour, so it
    // needs another mark before a whole render can serve as the reference.
    tape.setNeedsRender (true);
    const auto changedWhole = doc.render();
    // Guards the loop below: if the new colour changed no pixel, inside and outside would agree by
    // themselves.
    EXPECT_FALSE (samePixels (*whole, *changedWhole));

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            // Inside the region the pixel must match the whole render in the new colour, outside
            // it the render from before the change.
            const bool inside = region.contains ({ (float) x, (float) y });
            const auto& expected = inside ? *changedWhole : *whole;
            ASSERT_EQ (once->getRow (y)[x], expected.getRow (y)[x]) << x << ", " << y;
        }
}

TEST (TapeLayerRender, ReleasedTapePictureIsRenderedAgain)
{
    TapeDocument doc;
    auto& tape = furnishedTape (doc, 3);
    const auto before = doc.render (true);
    EXPECT_EQ (tape.getTapeImage(), nullptr); // freed after a full-quality compose
    EXPECT_EQ (tape.getTapePreview(), nullptr); // full-quality renders make no preview

    // The layer is clean now; the next compose must not leave the strip out.
    const auto again = doc.render (true);
    // The layer counts as up to date but its picture is gone, so the mark alone cannot decide
    // whether to render. The missing picture has to trigger a new one, with the same bytes.
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (samePixels (*before, *again));
}

TEST (TapeLayerRender, ChangeBelowRendersTheTapeAgain)
{
    TapeDocument doc;
    auto& tape = furnishedTape (doc, 1);
    doc.render();
    // The compose has cleared the mark, so the one seen after the card's request can only have
    // come from the card below. The tape needs it because its picture depends on the layers below.
    EXPECT_FALSE (tape.needsRender());
    doc.card->requestRender();
    EXPECT_TRUE (tape.needsRender());
}

TEST (TapeLayerRender, EditingOverlayDrawsTheStripFromItsPreview)
{
    TapeDocument doc;
    auto& tape = doc.addTape (1, { 40, 32 }, { 40, 16 }, 0.0);
    tape.getShading().removeAllLights();
    doc.manager.selectLayer (&tape, true);

    {
        SCOPED_TRACE ("without a preview it draws nothing");
        // The missing preview is the point of this step: the overlay render that follows has
        // nothing to draw the strip from.
        doc.render (true); // full quality: no preview, and the tape picture is released
        EXPECT_EQ (tape.getTapePreview(), nullptr);
        const auto overlay = doc.render (false, nullptr, true);
        // removeLayer hands the layer over, and held keeps it alive while the card is rendered
        // alone, so the reference tape stays valid until the layer is put back.
        auto held = doc.manager.removeLayer (&tape);
        const auto cardAlone = doc.render();
        EXPECT_TRUE (samePixels (*overlay, *cardAlone));
        doc.manager.appendLayer (std::move (held));
    }

    tape.setNeedsRender (true);
    const auto plain = doc.render();
    ASSERT_NE (tape.getTapePreview(), nullptr);
    // The preview has the strip's size in document pixels, not the size of the document.
    EXPECT_EQ (tape.getTapePreview()->width, 40);
    EXPECT_EQ (tape.getTapePreview()->height, 16);

    // The strip dragged 20 pixels to the right shows there at once, drawn
    // from the preview, with no new render of the tape.
    placeStrip (tape, { 60, 32 }, { 40, 16 }, 0.0);
    // The edges of the rectangle count as inside, so 0 to 95 and 0 to 63 cover the whole 96 x 64
    // picture.
    const SxFloatRect all (0, 0, 95, 63);
    const auto overlay = doc.render (false, &all, true);
    // The strip moved from x = 20 to 60 to x = 40 to 80, so its middle pixel goes from 40 to 60. x
    // = 30 was under the old strip and is clear of the new one, so it must show the photo again.
    EXPECT_EQ (overlay->getRow (32)[60], plain->getRow (32)[40]);
    EXPECT_EQ (overlay->getRow (32)[30], doc.main.getPhoto()->getRow (32)[30]); // where the strip was
}

TEST (TapeLayerRender, MissingPackPicturesLeaveTheTextureOut)
{
    // Without the pack the styles have no texture and no reflection picture;
    // the strip still renders, the same for any number of processors.
    papertest::NoPack none;
    for (int style : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (style);
        SxRef<SxImageRgbaBytes> first;
        for (int processors : { 1, 4 })
        {
            ProcessorCount count (processors);
            // There is no card here either, so an alpha above 0 in the middle can only come from
            // the strip. A loader that gave up on a missing picture would leave it at 0.
            TapeDocument doc (96, 64, false);
            doc.addTape (style, { 48, 32 }, { 70, 22 }, 0.0);
            const auto result = doc.render();
            ASSERT_NE (result, nullptr);
            EXPECT_GT (alphaAt (*result, 48, 32), 0);
            if (first == nullptr)
                first = result;
            else
                EXPECT_TRUE (samePixels (*first, *result));
        }
    }
}

TEST (TapeLayer, StripResetFitsTheWorkingPicture)
{
    TapeDocument doc (200, 100);
    auto& tape = doc.addTape (1, { 30, 20 }, { 70, 22 }, 0.7);

    // Before the layer has a picture of its own, nothing changes.
    tape.resetStrip();
    // The reset takes its size from the layer's rendered picture, and there is none before the
    // first render, so the strip must keep its place.
    EXPECT_EQ (tape.getTapeItem().center, SxFloatPoint (30, 20));

    doc.render();
    tape.resetStrip();
    const auto& strip = tape.getTapeItem();
    // The strip now fills the 200 x 100 picture: centre at half of each side, scale equal to the
    // sides and the turn of 0.7 removed.
    EXPECT_EQ (strip.center, SxFloatPoint (100, 50));
    EXPECT_EQ (strip.scale, SxFloatPoint (200, 100));
    EXPECT_EQ (strip.orientation, 0.0);
}
