/*
 * Saves a paper layer to a property set, loads it into another layer and compares the two, in the
 * text form and in the in-memory form, and checks rules of the layer itself such as random
 * settings, torn paths, moves and placement. A typical storage test builds a layer in a
 * PaperDocument, saves it, then loads a bare Ripify whose callback was set first, because the load
 * takes the document's size, its photo and the undo image cache from there. The random draws go
 * through the static Ripify::randomDraw, shared by all paper layers, so a test that replaces it
 * has to put it back.
 */
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/undo/SxUndo.h"
#include "rendering/SxRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace papertest;

namespace
{
// The order counts as much as the names, so a newly stored setting belongs at the place where the
// save writes it. The numbered keys match what furnishedPaper builds: two torn paths, one light
// and one crease. Change the two together.
juce::StringArray expectedKeys (bool withUndoKey)
{
    juce::StringArray keys { "layerName", "layerOpacity", "visible", "enableShadows", "seed", "curl", "wrinkle",
                             "ripStyleMode", "ripWidth", "ripSmoothing", "ripFiberLength", "ripFiberAmount",
                             "ripColor.red", "ripColor.green", "ripColor.blue", "ripColor.alpha",
                             "backgroundImagePath" };
    // The undo key stands directly after the picture's path, in the middle of the order, so the
    // list is put together in two pieces around it.
    if (withUndoKey)
        keys.add ("backgroundImageUndoKey");
    keys.addArray (juce::StringArray { "imageStyleMode", "backgroundColor.red", "backgroundColor.green",
                                       "backgroundColor.blue", "backgroundColor.alpha", "ripBumpMaskFileName",
                                       "ripBumpMaskStrength", "paperTextureImagePath", "paperTintStrength",
                                       "paperTintColor.red", "paperTintColor.green", "paperTintColor.blue",
                                       "paperTintColor.alpha", "oldDocumentSize.x", "oldDocumentSize.y",
                                       "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX", "centerY",
                                       "orientation", "isCurrentlyLocked", "isFreeFormAspect", "scale.x", "scale.y",
                                       "totalMaskCount", "subMask0Bool", "pointMask0", "subMask1Bool", "pointMask1",
                                       "renderShadows", "lightCount", "light0", "manualSegments.size", "segment0",
                                       "manualSegmentData.size", "segmentData0" });
    return keys;
}

// A paper layer with a picture, two torn paths, a light and a crease.
Ripify& furnishedPaper (PaperDocument& doc)
{
    // Image style 0 lets the layer store its own picture. With style 3, the document's photo, no
    // picture would be stored and the picture checks of the tests using this layer would fail.
    auto& paper = doc.addPaper (0, 0, { 48, 32 }, { 60, 40 });
    auto picture = makeGradient (30, 20);
    paper.setBackgroundImage (picture.get(), {});
    // addTornPath looks at edgeMode at the moment of the call: 0 makes a mask with subtract set, 1
    // a mask without it. RoundTripsInBothForms relies on this order, since it expects subtract to
    // be true on the first mask and false on the second.
    paper.edgeMode = 0;
    EXPECT_TRUE (paper.addTornPath (ellipsePath ({ 48, 32 }, 25, 15, 24), { 96, 64 }));
    paper.edgeMode = 1;
    EXPECT_TRUE (paper.addTornPath (ellipsePath ({ 40, 30 }, 6, 5, 16), { 96, 64 }));
    // A crease is a segment and its data, kept in two vectors that are stored with separate
    // counts. Pushing to both keeps the entries paired by index.
    paper.manualSegments.push_back (SxSegment ({ 10, 5 }, { 80, 60 }));
    paper.manualSegmentData.push_back (SxCreaseData());
    paper.name = "Background";
    return paper;
}

// Replaces the layer's random draws by a known sequence while it lives.
using ScriptedDraws = papertest::ScriptedDrawsOf<Ripify>;
} // namespace

TEST (PaperLayerStorage, KeyOrderInBothForms)
{
    PaperDocument doc;
    auto& paper = furnishedPaper (doc);

    {
        SCOPED_TRACE ("text form");
        SxPropertySet set;
        paper.saveToPropertySet (set, LayerSaveOptions::text());
        EXPECT_EQ (keysOf (set), expectedKeys (false));
        // The attached picture has no key of its own in the set, so the key list cannot show it
        // and it is checked through the image paths.
        EXPECT_EQ (set.getImagePaths(), juce::StringArray { "backgroundImage" });

        // The XML text carries the same pairs in the same order, and the picture.
        auto xml = set.createXml();
        ASSERT_NE (xml, nullptr);
        SxPropertySet back;
        EXPECT_TRUE (back.restoreFromXml (*xml));
        auto readKeys = keysOf (back);
        // The set saved directly has no such counts, so they are taken out here instead of being
        // added to expectedKeys. Removing them leaves the order of the other keys as it was.
        readKeys.removeString ("propertyImageCount"); // the attachment counts stay with the pairs
        readKeys.removeString ("propertyAlphaImageCount");
        EXPECT_EQ (readKeys.joinIntoString (" "), expectedKeys (false).joinIntoString (" "));
        ASSERT_NE (back.getImageByPath ("backgroundImage"), nullptr);
        EXPECT_TRUE (samePixels (*back.getImageByPath ("backgroundImage"), *paper.getBackgroundImage()));
    }
    {
        SCOPED_TRACE ("in-memory form");
        SxPropertySet set;
        paper.saveToPropertySet (set, LayerSaveOptions::memory());
        EXPECT_EQ (keysOf (set), expectedKeys (true));
        EXPECT_TRUE (set.getImagePaths().isEmpty()); // the picture waits in the undo image cache
        // The snapshot carries just the key of this one cache entry, and a load needs the cache to
        // turn that key back into pixels.
        EXPECT_EQ (doc.main.cache.size(), 1);
    }
}

// Saving, loading and saving again shows a value that the load loses or alters, but not one that
// the save leaves out, since both sets would lack it. The picture, the paths and the name are
// therefore also compared directly on the layers.
TEST (PaperLayerStorage, RoundTripsInBothForms)
{
    for (bool inMemory : { true, false })
    {
        SCOPED_TRACE (inMemory ? "in memory" : "text");
        const auto options = inMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text();
        PaperDocument doc;
        auto& paper = furnishedPaper (doc);
        // A reset layer has a wrinkle of 0, so 0.3 cannot be mistaken for a value the load failed
        // to read.
        paper.wrinkle = 0.3f;
        paper.paperTintStrength = 0.25f;
        paper.paperTintColor = SxPixel (255, 1, 2, 3);

        SxPropertySet first;
        paper.saveToPropertySet (first, options);

        // This layer stands in no document's stack. Sharing doc.main gives it the cache that the
        // first save filled, which the in-memory form needs to find its picture.
        Ripify copy;
        copy.setCallback (&doc.main);
        copy.loadFromPropertySet (first, options);

        SxPropertySet second;
        copy.saveToPropertySet (second, options);
        EXPECT_EQ (const_cast<SxPropertySet&> (first).getAllProperties(), second.getAllProperties());
        ASSERT_NE (copy.getBackgroundImage(), nullptr);
        EXPECT_TRUE (samePixels (*copy.getBackgroundImage(), *paper.getBackgroundImage()));
        EXPECT_EQ (copy.pointMasks.size(), 2u);
        EXPECT_TRUE (copy.pointMasks[0].subtract);
        EXPECT_FALSE (copy.pointMasks[1].subtract);
        EXPECT_EQ (copy.pointMasks[0].points, paper.pointMasks[0].points);
        EXPECT_EQ (copy.name, "Background");
    }
}

// The same layer is loaded again and again, so a load must also set what the set does not mention.
// The empty set has to bring back the default texture names although the case before it left
// others in the layer.
TEST (PaperLayerStorage, ReadingRules)
{
    PaperDocument doc;
    Ripify paper;
    paper.setCallback (&doc.main);

    {
        SCOPED_TRACE ("shadows are on without renderShadows, whatever enableShadows says");
        SxPropertySet set;
        // With enableShadows at 0 and no other key the shadows load as on; adding renderShadows at
        // 0 to the same set turns them off. A save writes both keys, so dropping renderShadows
        // from it would switch shadows back on at the next load.
        set.setValue ("enableShadows", "0");
        paper.loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_TRUE (paper.getShading().shadowsEnabled);
        set.setValue ("renderShadows", "0");
        paper.loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_FALSE (paper.getShading().shadowsEnabled);
    }
    {
        SCOPED_TRACE ("picture extensions and defaults of the texture names");
        struct Case { const char* stored; const char* expected; };
        // The endings png and jpg are cut and tif is kept. A rule that cut at the last dot would
        // pass the first two cases and fail the third.
        const Case cases[] = { { "canvas_t.png", "canvas_t" }, { "canvas_t.jpg", "canvas_t" },
                               { "canvas_t.tif", "canvas_t.tif" }, { "canvas_t", "canvas_t" } };
        for (auto& c : cases)
        {
            SxPropertySet set;
            set.setValue ("ripBumpMaskFileName", c.stored);
            set.setValue ("paperTextureImagePath", c.stored);
            paper.loadFromPropertySet (set, LayerSaveOptions::text());
            EXPECT_EQ (paper.ripBumpMaskFileName, c.expected);
            EXPECT_EQ (paper.paperTextureImagePath, c.expected);
        }
        SxPropertySet empty;
        paper.loadFromPropertySet (empty, LayerSaveOptions::text());
        EXPECT_EQ (paper.ripBumpMaskFileName, "mint");
        EXPECT_EQ (paper.paperTextureImagePath, "sketch01");
    }
    {
        // (The background placement reads its own flag with its keys.)
        SCOPED_TRACE ("free aspect of the sheet follows the background style");
        // The set holds nothing but the style, so the sheet's flag has to be derived from it:
        // styles 1 and 2 may be stretched freely, while 0 and 3, which show a picture or the
        // photo, keep their aspect.
        for (int style : { 0, 1, 2, 3 })
        {
            SxPropertySet set;
            setPropertyInt (set, "imageStyleMode", style);
            paper.loadFromPropertySet (set, LayerSaveOptions::text());
            EXPECT_EQ (paper.getRipItem().isFreeFormAspect, style == 1 || style == 2);
        }
    }
}

// With image style 3 the picture belongs to the document, and a load takes it from there. A save
// must therefore neither attach it, nor write an undo key, nor put it into the cache.
TEST (PaperLayerStorage, DocumentPhotoIsNeverStoredWithTheLayer)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (0, 3, { 48, 32 }, { 96, 64 });

    for (auto options : { LayerSaveOptions::text(), LayerSaveOptions::memory() })
    {
        SxPropertySet set;
        paper.saveToPropertySet (set, options);
        EXPECT_TRUE (set.getImagePaths().isEmpty());
        EXPECT_FALSE (set.containsKey ("backgroundImageUndoKey"));
    }
    EXPECT_EQ (doc.main.cache.size(), 0);
}

TEST (PaperLayerStorage, StyleThreeWithoutDocumentPhotoUsesTheStoredPicture)
{
    // An older file that carried the photo, opened where the document has none.
    SxPropertySet set;
    setPropertyInt (set, "imageStyleMode", 3);
    auto stored = makeGradient (8, 6);
    set.addImage (stored.get(), "backgroundImage");

    PaperDocument doc;
    // The photo has to be gone before the load, since the load decides there and then whether
    // style 3 can stand.
    doc.main.setPhoto (nullptr);
    Ripify paper;
    paper.setCallback (&doc.main);
    paper.loadFromPropertySet (set, LayerSaveOptions::text());
    // The style itself changes to 0, so the layer goes on as one with its own picture, and a later
    // save stores that picture as it would not with style 3.
    EXPECT_EQ (paper.imageStyleMode, 0);
    ASSERT_NE (paper.getBackgroundImage(), nullptr);
    EXPECT_TRUE (samePixels (*paper.getBackgroundImage(), *stored));

    // With a document photo the style stays.
    PaperDocument withPhoto;
    Ripify other;
    other.setCallback (&withPhoto.main);
    other.loadFromPropertySet (set, LayerSaveOptions::text());
    EXPECT_EQ (other.imageStyleMode, 3);
}

// A sheet of the document's photo, stored 96 x 63 on a 96 x 64 document (a
// sheet spanning a preview, whose whole pixels are not quite the photo's
// aspect): read with that document it keeps its size; read with another
// document it takes the other photo's aspect, its height kept.
TEST (PaperLayerStorage, APhotoSheetKeepsItsSizeWithItsOwnDocumentAndTakesAnotherPhotosAspect)
{
    PaperDocument doc (96, 64);
    auto& paper = doc.addPaper (3, 3, { 48, 32 }, { 96, 63 });
    SxPropertySet set;
    paper.saveToPropertySet (set, LayerSaveOptions::text());

    struct Case
    {
        const char* what;
        int width, height;
        SxFloatPoint size;
    };
    // With its own document the sheet stays 96 x 63, although the exact aspect would make it 94.5
    // wide. On 120 x 64 the height 63 is kept and the width becomes 63 * 120 / 64 = 118.125. On
    // 192 x 128 the height first doubles to 126 with the document, then the width follows the
    // photo: 126 * 1.5 = 189, not 192.
    const Case cases[] = {
        { "its own document", 96, 64, { 96.0f, 63.0f } },
        { "a wider document", 120, 64, { 63.0f * 120.0f / 64.0f, 63.0f } },
        { "a document twice the size", 192, 128, { 126.0f * 1.5f, 126.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PaperDocument reader (c.width, c.height);
        Ripify copy;
        copy.setCallback (&reader.main);
        copy.loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_NEAR (copy.getBackgroundItem().scale.x, c.size.x, 1e-3f);
        EXPECT_NEAR (copy.getBackgroundItem().scale.y, c.size.y, 1e-3f);
        // The sheet's own placement has to follow the background's, or the outline and the picture
        // would part after a load.
        EXPECT_NEAR (copy.getRipItem().scale.x, c.size.x, 1e-3f);
    }
}

TEST (PaperLayerStorage, UndoImageCacheIsKeyedByPictureAndForgetsUnusedEntries)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (0, 0, { 48, 32 }, { 60, 40 });
    SxUndo undo;

    // Two different pictures from the same (missing) path keep their own entries.
    auto first = makeGradient (10, 10);
    // Both pictures are given with the same path, so a key made from the path alone would let the
    // second replace the first and leave one entry where two are expected.
    paper.setBackgroundImage (first.get(), "/no/such/picture.jpg");
    SxPropertySet a;
    paper.saveToPropertySet (a, LayerSaveOptions::memory());
    undo.push (a);

    auto second = makeGradient (12, 9);
    paper.setBackgroundImage (second.get(), "/no/such/picture.jpg");
    SxPropertySet b;
    paper.saveToPropertySet (b, LayerSaveOptions::memory());
    undo.push (b);
    EXPECT_EQ (doc.main.cache.size(), 2);

    // Undoing brings back the first picture, not the second.
    Ripify restored;
    restored.setCallback (&doc.main);
    restored.loadFromPropertySet (a, LayerSaveOptions::memory());
    ASSERT_NE (restored.getBackgroundImage(), nullptr);
    // The width tells the pictures apart: 10 is the first, 12 the second.
    EXPECT_EQ (restored.getBackgroundImage()->width, 10);

    // Once no snapshot refers to the first picture it is let go.
    undo.reset();
    undo.push (b);
    // What counts is the list of snapshots passed in. The set a is still alive in this test but no
    // longer in the undo stack, so its picture goes: holding a set elsewhere does not keep its
    // cache entry.
    doc.main.cache.dropUnreferenced (undo.getSnapshots());
    EXPECT_EQ (doc.main.cache.size(), 1);
    EXPECT_EQ (doc.main.cache.find (b.getValue ("backgroundImageUndoKey"))->width, 12);

    // Without a cache the snapshot holds the picture itself: nothing is lost.
    doc.main.withCache = false;
    SxPropertySet c;
    paper.saveToPropertySet (c, LayerSaveOptions::memory());
    Ripify alone;
    alone.setCallback (&doc.main);
    alone.loadFromPropertySet (c, LayerSaveOptions::memory());
    ASSERT_NE (alone.getBackgroundImage(), nullptr);
    EXPECT_EQ (alone.getBackgroundImage()->width, 12);
}

// A stored count is a claim, not a size to allocate. The set has six keys, so no list may come out
// longer than six, whatever the counts say, and the negative count gives an empty list. The
// unreadable path and light must not stop the load.
TEST (PaperLayerStorage, CraftedCountsAreBoundedByTheSet)
{
    SxPropertySet set;
    setPropertyInt (set, "totalMaskCount", 2000000000);
    setPropertyInt (set, "lightCount", 2000000000);
    setPropertyInt (set, "manualSegments.size", 2000000000);
    setPropertyInt (set, "manualSegmentData.size", -5);
    set.setValue ("pointMask0", "not base64 at all");
    set.setValue ("light0", "<broken");

    PaperDocument doc;
    Ripify paper;
    paper.setCallback (&doc.main);
    paper.loadFromPropertySet (set, LayerSaveOptions::text());
    const size_t stored = (size_t) keysOf (set).size();
    EXPECT_LE (paper.pointMasks.size(), stored);
    EXPECT_LE ((size_t) paper.getShading().lights.size(), stored);
    EXPECT_LE (paper.manualSegments.size(), stored);
    EXPECT_TRUE (paper.manualSegmentData.empty());
}

// Twenty thousand paths: their numbered keys used to be found by comparing
// each with the keys before it, minutes for a project of fifty thousand; now the
// set's index finds them, and the layer stores and reads them in linear time.
TEST (PaperLayerStorage, ALayerOfTwentyThousandPathsIsStoredAndReadInLinearTime)
{
    // Sanitizers slow the code down a great deal, so a tenth of the paths is used with them.
    const int count = lumetra::test::underSanitizers ? 2000 : 20000;
    PaperDocument doc;
    Ripify paper;
    paper.setCallback (&doc.main);
    for (int i = 0; i < count; ++i)
    {
        SxPointMask mask;
        // The points go straight into the layer because addTornPath would refuse a path of three
        // points, while the load accepts one. They vary with the index, so a path read under a
        // wrong number can be noticed.
        mask.points = { { (float) (i % 100), 1.0f }, { 5.0f, 9.0f }, { 2.0f, (float) (i % 50) } };
        mask.subtract = i % 3 == 0;
        paper.pointMasks.push_back (mask);
    }

    for (auto options : { LayerSaveOptions::memory(), LayerSaveOptions::text() })
    {
        SxPropertySet set;
        paper.saveToPropertySet (set, options);
        Ripify copy;
        copy.setCallback (&doc.main);
        copy.loadFromPropertySet (set, options);
        ASSERT_EQ (copy.pointMasks.size(), (size_t) count);
        // The last path is read under the highest number. With 20000 paths its index is 19999,
        // which gives the points (99, 1), (5, 9) and (2, 49) and no subtract flag.
        EXPECT_EQ (copy.pointMasks[(size_t) count - 1].points, paper.pointMasks[(size_t) count - 1].points);
        EXPECT_EQ (copy.pointMasks[(size_t) count - 1].subtract, paper.pointMasks[(size_t) count - 1].subtract);
    }
}

TEST (PaperLayerStorage, PathsAndCreasesFollowTheDocumentSize)
{
    PaperDocument doc (200, 100);
    auto& paper = doc.addPaper (1, 1, { 100, 50 }, { 200, 100 });
    // The size passed here is the document the points are measured in. It stays with the mask as
    // documentSize.
    paper.addTornPath (ellipsePath ({ 100, 50 }, 40, 20, 20), { 200, 100 });
    paper.manualSegments.push_back (SxSegment ({ 20, 10 }, { 180, 90 }));
    paper.manualSegmentData.push_back (SxCreaseData());

    SxPropertySet set;
    paper.saveToPropertySet (set, LayerSaveOptions::text());

    // Read at half the size: everything lands at the same relative places.
    PaperDocument half (100, 50);
    Ripify copy;
    copy.setCallback (&half.main);
    copy.loadFromPropertySet (set, LayerSaveOptions::text());
    ASSERT_EQ (copy.pointMasks.size(), 1u);
    EXPECT_NEAR (copy.pointMasks[0].points[0].x, paper.pointMasks[0].points[0].x * 0.5f, 1e-3f);
    EXPECT_NEAR (copy.pointMasks[0].points[0].y, paper.pointMasks[0].points[0].y * 0.5f, 1e-3f);
    // The points and the size they are measured in must change together. With the old size left
    // beside halved points, a later conversion would scale them a second time.
    EXPECT_EQ (copy.pointMasks[0].documentSize, SxFloatPoint (100, 50));
    ASSERT_EQ (copy.manualSegments.size(), 1u);
    // The crease ended at x = 180 on a document 200 wide, so at half the size it ends at 90.
    EXPECT_NEAR (copy.manualSegments[0].mPt2.x, 90.0f, 1e-3f);
    EXPECT_NEAR (copy.getBackgroundItem().center.x, 50.0f, 1e-3f);
    EXPECT_NEAR (copy.getBackgroundItem().scale.x, 100.0f, 1e-3f);

    // The document-size change and back leave the geometry where it was.
    const auto before = paper.pointMasks[0].points;
    // The two axes scale on their own: 300 / 200 = 1.5 takes the sheet's width from 200 to 300,
    // and 120 / 100 = 1.2 takes the crease's y from 10 to 12.
    paper.remapToDocumentSize ({ 200, 100 }, { 300, 120 });
    EXPECT_NEAR (paper.getBackgroundItem().scale.x, 300.0f, 1e-3f);
    EXPECT_NEAR (paper.manualSegments[0].mPt1.y, 12.0f, 1e-3f);
    // The way back takes the same two sizes in the same order, the document's own size first. They
    // are not swapped for the return.
    paper.remapFromDocumentSize ({ 200, 100 }, { 300, 120 });
    EXPECT_NEAR (paper.getBackgroundItem().scale.x, 200.0f, 1e-3f);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_NEAR (paper.pointMasks[0].points[i].x, before[i].x, 1e-3f);
}

TEST (PaperLayer, RandomDrawsInOrder)
{
    // The settings come from the shared system generator in a fixed order.
    Ripify paper;
    // The script has to be in place before the settings are drawn and must outlive the checks,
    // which read the drawn values back from it.
    ScriptedDraws draws;
    paper.randomizeSettings();
    // The checks below use draws 0 to 6 and draw 8. A draw added or removed in the middle would
    // hand each later setting another value, so the count is checked first.
    EXPECT_EQ (draws.count(), 9);

    const float seed = draws.value (0), curl = draws.value (1), width = draws.value (2), fibreLength = draws.value (3),
                fibreAmount = draws.value (4), smoothing = draws.value (5), bump = draws.value (6);
    EXPECT_EQ (paper.seed, seed);
    // For draws from 0 to 1 the curl lies in 0 to 0.5, the rim's width and the fibres in 0.25 to
    // 0.6, the smoothing in 0.25 to 1 and the bump strength in 0 to 0.15. The floats are compared
    // exactly, so a formula rearranged on one side can fail by its last bit.
    EXPECT_EQ (paper.curl, 0.5f * curl);
    EXPECT_EQ (paper.ripWidth, 0.25f + 0.35f * width);
    EXPECT_EQ (paper.ripFiberLength, 0.25f + 0.35f * fibreLength);
    EXPECT_EQ (paper.ripFiberAmount, 0.25f + 0.35f * fibreAmount);
    EXPECT_EQ (paper.ripSmoothing, 0.25f + 0.75f * smoothing);
    EXPECT_EQ (paper.ripBumpMaskStrength, 0.15f * bump);
    EXPECT_EQ (paper.ripBumpMaskFileName, "Texture06_t");

    // The paper is item int(r x n) of its pack group, clamped at the last
    // one; an empty group gives no item.
    const auto papers = getPackGroupItemNames (Ripify::paperGroup(), false);
    // Without a pack the group is empty and the test still holds. With ten papers a draw of 0.35
    // gives 3.5 and so item 3. The index is not clamped here and fits draws below 1; the next test
    // covers a draw of exactly 1.
    if (papers.isEmpty())
        EXPECT_EQ (paper.paperTextureImagePath, "");
    else
        EXPECT_EQ (paper.paperTextureImagePath, papers[(int) (draws.value (8) * (float) papers.size())]);

    ASSERT_EQ (paper.getShading().lights.size(), 1);
    const auto* light = paper.getShading().lights[0];
    EXPECT_EQ (light->azimuth, -0.375f);
    EXPECT_EQ (light->elevation, 0.5f);
    // The alpha comes first in SxPixel, so this is white with an alpha of 127.
    EXPECT_EQ (light->lightColor, SxPixel (127, 255, 255, 255));
    EXPECT_TRUE (light->selected);
}

TEST (PaperLayer, PaperPickIsClampedAndEmptyGroupsGiveNoItem)
{
    Ripify paper;
    // With a draw of 1 the product is the number of papers, one past the last index: of ten papers
    // it would pick item 10, and the clamp makes it 9.
    Ripify::randomDraw = [] { return 1.0f; }; // the system generator can return 1
    paper.randomizeSettings();
    const auto papers = getPackGroupItemNames (Ripify::paperGroup(), false);
    EXPECT_EQ (paper.paperTextureImagePath, papers.isEmpty() ? juce::String() : papers[papers.size() - 1]);

    {
        // The layer still has its pick from the call above. With no pack the name must be emptied,
        // not left at the earlier paper.
        NoPack none;
        paper.randomizeSettings();
        EXPECT_EQ (paper.paperTextureImagePath, "");
    }
    // The replacement is static and would go on returning 1 in later tests. The checks above are
    // EXPECTs, which do not leave the test on failure; a failing ASSERT would skip this line.
    Ripify::randomDraw = nullptr;
}

TEST (PaperLayer, ResetDefaultsAndIdentity)
{
    Ripify paper;
    // These fields are moved away from their defaults first, so the checks show that the reset
    // writes them.
    paper.wrinkle = 0.9f;
    paper.ripStyleMode = 2;
    paper.imageStyleMode = 1;
    paper.edgeMode = 1;
    paper.resetToDefaults();
    EXPECT_EQ (paper.wrinkle, 0.0f);
    EXPECT_EQ (paper.ripStyleMode, 0);
    EXPECT_EQ (paper.imageStyleMode, 0);
    EXPECT_EQ (paper.edgeMode, 0);

    EXPECT_EQ (paper.getClassName(), "Ripify");
    EXPECT_EQ (paper.getTypeName(), "Paper");
    EXPECT_EQ (paper.getFamilyName(), "Rip Layer");
    EXPECT_FALSE (paper.dependsOnLayersBelow());
    // The new layer comes back as a plain pointer that the caller has to delete, so it is taken
    // into a unique_ptr at once.
    std::unique_ptr<Layer> clone (paper.createNewInstance());
    EXPECT_EQ (clone->name, "Paper");

    registerPaperLayerPrototype();
    EXPECT_TRUE (isLayerClassRegistered ("Ripify"));
}

TEST (PaperLayer, TornPathsAndCreaseData)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (0, 1, { 48, 32 }, { 60, 40 });
    // Fifteen points are the least a torn path may have. The refused path of fourteen must leave
    // no mask behind, so the count is 1 after both calls.
    EXPECT_FALSE (paper.addTornPath (ellipsePath ({ 48, 32 }, 10, 10, 14), { 96, 64 }));
    EXPECT_TRUE (paper.addTornPath (ellipsePath ({ 48, 32 }, 10, 10, 15), { 96, 64 }));
    EXPECT_EQ (paper.pointMasks.size(), 1u);

    ScriptedDraws draws;
    // This static function draws through the same replaceable source as randomizeSettings, so the
    // script has to be set up before the call. It makes four draws; the fields checked last are
    // fixed.
    const auto data = Ripify::makeRandomCreaseData();
    EXPECT_EQ (draws.count(), 4);
    const float uneven = draws.value (0), depth = draws.value (1), wayup = draws.value (2), type = draws.value (3);
    EXPECT_EQ (data.mUneven, 0.4f + 0.3f * uneven);
    // The sum is done in double and rounded to float once at the end. Done in float throughout it
    // could differ in the last bit and fail the exact comparison.
    EXPECT_EQ (data.mDepth, (float) (0.25 + 0.35 * (double) depth));
    EXPECT_EQ (data.mWayup, wayup > 0.5f ? 1 : 0);
    // Cutting off the fraction gives type 0 for a draw below 0.5 and type 1 from 0.5 up to, but
    // not including, 1.
    EXPECT_EQ (data.mCreaseType, (int) (2.0f * type));
    EXPECT_EQ (data.mSeed, 0);
    EXPECT_EQ (data.mWidth, 0.25f);
    EXPECT_EQ (data.mBumps, 0.5f);
    EXPECT_EQ (data.mFrequency, 50.0f);
}

TEST (PaperLayer, SheetMovesCarryPathsAndCreases)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (1, 1, { 48, 32 }, { 40, 20 });
    paper.addTornPath (ellipsePath ({ 48, 32 }, 10, 5, 20), { 96, 64 });
    paper.manualSegments.push_back (SxSegment ({ 28, 22 }, { 68, 42 }));

    // The old placement has to be copied before the sheet is changed, since sheetMoved works out
    // the move from the old and the current one. A reference would show the new place twice and
    // nothing would follow.
    const SxTransform old = paper.getRipItem();
    paper.getRipItem().center = { 58, 37 };
    paper.getRipItem().update();
    paper.sheetMoved (old);

    EXPECT_NEAR (paper.getBackgroundItem().center.x, 58.0f, 1e-3f);
    // The sheet moved by (10, 5). The path's first point lay at the ellipse's right end, 48 + 10 =
    // 58, and is now at 68; the crease's start goes from x = 28 to 38 and its end from y = 42 to
    // 47.
    EXPECT_NEAR (paper.pointMasks[0].points[0].x, 48.0f + 10.0f + 10.0f, 1e-3f);
    EXPECT_NEAR (paper.manualSegments[0].mPt1.x, 38.0f, 1e-3f);
    EXPECT_NEAR (paper.manualSegments[0].mPt2.y, 47.0f, 1e-3f);
}

TEST (PaperLayer, BackgroundImageSetsTheAspectKeepingTheDiagonal)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (0, 0, { 48, 32 }, { 60, 60 });
    auto wide = makeGradient (40, 20);
    paper.setBackgroundImage (wide.get(), {});
    const auto size = paper.getBackgroundItem().scale;
    EXPECT_NEAR (size.x / size.y, 2.0f, 1e-4f);
    // The old sheet of 60 x 60 has a squared diagonal of 7200. At an aspect of 2 that makes the
    // new one about 75.9 x 37.9. The tolerance is wide because float rounding grows with squares
    // of this size.
    EXPECT_NEAR (size.x * size.x + size.y * size.y, 2.0f * 60.0f * 60.0f, 0.05f);
    EXPECT_EQ (paper.getRipItem().scale, size);
    EXPECT_TRUE (paper.backgroundImagePath.isEmpty()); // no such file: the path is not kept
}

TEST (PaperLayerStorage, DamagedNumbersReadAsDefaultsAndRenderSafely)
{
    SxPropertySet set;
    // 1e39 is beyond the largest float, about 3.4e38, and would turn into infinity; 1e30 fits a
    // float but is far outside a useful range. Both kinds are tried, since a check for finite
    // values alone lets the second through.
    set.setValue ("seed", "1e39");
    set.setValue ("ripWidth", "1e30");
    set.setValue ("wrinkle", "-1e30");
    set.setValue ("ripStyleMode", "77");
    set.setValue ("scaleX", "1e39");
    set.setValue ("centerX", "1e30");
    setPropertyInt (set, "manualSegments.size", 1);
    // A crease segment is a small set of its own, stored as XML text under one key, so its numbers
    // are read by another load and need the same care.
    SxPropertySet segment;
    segment.setValue ("mPt1.x", "1e39");
    segment.storeAsXmlValue (set, "segment0");

    PaperDocument doc;
    auto& paper = doc.addPaper (0, 1, { 48, 32 }, { 60, 40 });
    paper.loadFromPropertySet (set, LayerSaveOptions::text());
    EXPECT_EQ (paper.seed, 0.0f);
    EXPECT_TRUE (std::isfinite (paper.manualSegments.at (0).mPt1.x));

    // Written again, read again: the same set.
    SxPropertySet first, second;
    paper.saveToPropertySet (first, LayerSaveOptions::text());
    Ripify copy;
    copy.setCallback (&doc.main);
    copy.loadFromPropertySet (first, LayerSaveOptions::text());
    copy.saveToPropertySet (second, LayerSaveOptions::text());
    EXPECT_EQ (first.getAllProperties(), second.getAllProperties());

    // A huge width or placement renders within the document's reach.
    paper.ripWidth = 1.0e30f;
    paper.getBackgroundItem().scale = { 1.0e9f, 1.0e9f };
    paper.getBackgroundItem().update();
    paper.setNeedsRender (true);
    EXPECT_NE (doc.render(), nullptr);
}

TEST (PaperLayerStorage, BackgroundPhotoFromItsFile)
{
    const auto file = juce::File::createTempFile (".png");
    {
        // The block ends the stream's life before the file is used, so its buffered bytes are
        // written out by then.
        juce::Image image (juce::Image::RGB, 20, 10, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    PaperDocument doc;
    auto& paper = doc.addPaper (0, 0, { 48, 32 }, { 60, 60 });
    // A null picture with a path makes the layer read the file. The path is kept here because a
    // picture came from it.
    paper.setBackgroundImage (nullptr, file.getFullPathName());
    ASSERT_NE (paper.getBackgroundImage(), nullptr);
    EXPECT_EQ (paper.getBackgroundImage()->width, 20);
    EXPECT_EQ (paper.backgroundImagePath, file.getFullPathName());

    // A stored layer without the picture attached reads it from its file; a
    // missing file leaves the layer without a picture.
    SxPropertySet set;
    paper.saveToPropertySet (set, LayerSaveOptions::text());
    // Without the attachment the path is all that is left in the set to find the picture by.
    set.removeImage (set.getImageByPath ("backgroundImage").get());
    Ripify copy;
    copy.setCallback (&doc.main);
    copy.loadFromPropertySet (set, LayerSaveOptions::text());
    ASSERT_NE (copy.getBackgroundImage(), nullptr);
    EXPECT_EQ (copy.getBackgroundImage()->height, 10);

    file.deleteFile();
    // The layer still holds the picture of the previous load, so this also shows that a failed
    // read clears it.
    copy.loadFromPropertySet (set, LayerSaveOptions::text());
    EXPECT_EQ (copy.getBackgroundImage(), nullptr);

    // A FIFO at the name is not waited on.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (lumetra::test::finishesWithoutWaiting ([&] { copy.loadFromPropertySet (set, LayerSaveOptions::text()); }, file));
    EXPECT_EQ (copy.getBackgroundImage(), nullptr);
    file.deleteFile();
}

TEST (PaperLayer, PlacementResetAndNewDocument)
{
    PaperDocument doc;
    auto& paper = doc.addPaper (0, 0, { 30, 20 }, { 20, 20 });
    auto wide = makeGradient (40, 20);
    paper.setBackgroundImage (wide.get(), {});
    paper.addTornPath (ellipsePath ({ 30, 20 }, 5, 5, 20), { 96, 64 });

    // Fitted into the document with the picture's aspect, centred; the torn
    // path keeps its place on the picture.
    SxFloatPoint before = paper.pointMasks[0].points[0];
    // documentToUnit rewrites the point in place, from document coordinates to its position on the
    // sheet. It has to run before the reset, while the old placement still holds.
    paper.getBackgroundItem().documentToUnit (before);
    paper.resetPlacement();
    const auto& item = paper.getBackgroundItem();
    EXPECT_EQ (item.center, SxFloatPoint (48, 32));
    // The picture is twice as wide as it is high, so the document's width limits it: 96 x 48.
    // Filling the height of 64 would take a width of 128.
    EXPECT_EQ (item.scale, SxFloatPoint (96, 48));
    EXPECT_EQ (paper.getRipItem().scale, item.scale);
    SxFloatPoint first = paper.pointMasks[0].points[0];
    // The moved point is converted with the new placement; equal unit coordinates mean that it
    // still lies on the same spot of the picture.
    item.documentToUnit (first);
    EXPECT_NEAR (first.x, before.x, 1e-4f);
    EXPECT_NEAR (first.y, before.y, 1e-4f);

    // A new document without keeping the placement: the sheet covers it and
    // the paths are gone; keeping it changes neither.
    SxImageRgbaBytes next (120, 80);
    // The second argument asks to keep the placement. This call comes first because the one with
    // false removes the path it checks.
    paper.documentChanged (next, true);
    EXPECT_EQ (paper.pointMasks.size(), 1u);
    paper.documentChanged (next, false);
    EXPECT_EQ (paper.getBackgroundItem().center, SxFloatPoint (60, 40));
    // The sheet takes the new document's whole size, 120 x 80, and not the 2 to 1 aspect of its
    // picture, unlike resetPlacement above.
    EXPECT_EQ (paper.getBackgroundItem().scale, SxFloatPoint (120, 80));
    EXPECT_TRUE (paper.pointMasks.empty());
    EXPECT_EQ (paper.getEffectImage(), nullptr);
}
