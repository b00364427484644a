/*
 * Checks a shape layer from creation to storage: where a new layer lands, how its sizes follow
 * another shape, picture or style, what it renders, and what survives saving and loading. The
 * layer holds two linked placements, one for the cut shape and one for the picture behind it, and
 * much of the checking is about which of them changes and which stays. Tests that need shapes of
 * known aspect hold a small resource pack while they run, and those that depend on random choices
 * control the draws. Expected sizes come from hand-worked tables, while render tests look at
 * pixels of a small document.
 */
#include "tests/layers/ShapeTestSupport.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
// A placement's scale is its width and height in pixels, not a factor, so the tests can compare it
// directly with a size.
SxFloatPoint sizeOf (const SxTransform& t) { return t.scale; }
} // namespace

TEST (ShapeLayer, IdentityAndRegistration)
{
    // (Other tests may have put a stand-in under the same name first.)
    registerShapeLayerPrototype();
    EXPECT_TRUE (isLayerClassRegistered ("RipShapeLayer"));

    const RipShapeLayer prototype;
    // The prototype hands out a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    auto layer = std::unique_ptr<Layer> (prototype.createNewInstance());
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getClassName(), "RipShapeLayer");
    EXPECT_EQ (layer->getTypeName(), "Shape");
    EXPECT_EQ (layer->name, "Shape");
    EXPECT_FALSE (layer->dependsOnLayersBelow());

    auto* shape = dynamic_cast<RipShapeLayer*> (layer.get());
    ASSERT_NE (shape, nullptr);
    EXPECT_EQ (shape->getShapeItem().getTypeName(), "SxRipShapeItem");
    EXPECT_EQ (shape->getShapeItem().getEditorSize(), SxFloatPoint (250, 320));
    EXPECT_EQ (shape->getShapeItem().getDefaultDisplaySize (3.0f), SxFloatPoint (250, 150));
    EXPECT_EQ (shape->getShapeItem().getOwner(), shape);
    // Only the shape's placement is listed here. The picture's placement is reached through
    // getBackgroundItem() and must not appear as a second entry.
    EXPECT_EQ (shape->getPlacementItems().size(), 1u);
    EXPECT_EQ (shape->getPlacementItems()[0], &shape->getShapeItem());
    EXPECT_FALSE (shape->getRipItem().isFreeFormAspect);
    EXPECT_FALSE (shape->getBackgroundItem().isFreeFormAspect);
}

TEST (ShapeLayer, NewLayerPlacementAndDrawOrder)
{
    // The pack's shapes have simple aspects (1:1, 2:1, 1:2), so each size below can be worked out
    // by hand.
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    // The shape is item int(r x 4 - 1) of the small pack; then, with a
    // working picture, the two centre draws; then the paper's nine.
    struct Case
    {
        // The value returned for the one draw that picks the shape. With four shapes, 0.1 gives
        // int(-0.6) = 0, 0.5 gives 1 and 0.99 gives int(2.96) = 2. A draw of 0 gives -1, for which
        // the first shape is expected.
        float shapeDraw;
        SxFloatPoint document;
        const char* shape;
        SxFloatPoint shapeSize, pictureSize;
    };
    // Shapes start 350 wide, with the height following their aspect. The picture then covers the
    // shape with the document's aspect: Tall is 350 x 700, so a 2:1 document needs 1400 x 700. For
    // 500 x 1000 the reference width 87.5 becomes 87, and 350 x 175 / 87 gives a height of about
    // 704 instead of 700. A document of size 0 x 0 leaves the picture at the shape's own size.
    const Case cases[] = {
        { 0.1f, { 1000, 500 }, "Square", { 350, 350 }, { 700, 350 } },
        { 0.5f, { 1000, 500 }, "Wide", { 350, 175 }, { 350, 175 } },
        { 0.99f, { 1000, 500 }, "Tall", { 350, 700 }, { 1400, 700 } },
        // The reference width is truncated: 87 x 175 is a little under 1:2.
        { 0.5f, { 500, 1000 }, "Wide", { 350, 175 }, { 350, 704 } },
        { 0.0f, { 0, 0 }, "Square", { 350, 350 }, { 350, 350 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shape) + " on " + juce::String (c.document.x) + " x " + juce::String (c.document.y));
        int drawCount = 0;
        // The lambda below has no captures, so it can only reach these values because they are
        // static. Statics are initialised once, so both are assigned again on each pass.
        static float shapeDraw;
        static int* counter;
        shapeDraw = c.shapeDraw;
        counter = &drawCount;
        // Draw 9 (after the paper's first nine) picks the shape; the rest
        // are 0.5 apart from the two centre draws.
        Ripify::randomDraw = [] {
            // Counts from 0, so i == 9 is the tenth draw. Draws 10 and 11 return the two ends of
            // the range, which puts the centre at a quarter of the width and three quarters of the
            // height.
            const int i = (*counter)++;
            if (i == 9)
                return shapeDraw;
            return i == 10 ? 0.0f : (i == 11 ? 1.0f : 0.5f);
        };
        RipShapeLayer shape (c.document);
        // Removed as soon as the constructor is done: the counter points at a local of this pass,
        // and later draws must not be counted.
        Ripify::randomDraw = nullptr;

        const bool placed = c.document.x > 0.0f;
        // 9 paper draws, 1 for the shape, 2 for the centre and 9 more for the paper make 21.
        // Without a document size the two centre draws are not made, which leaves 19.
        EXPECT_EQ (drawCount, placed ? 21 : 19);
        EXPECT_EQ (shape.shapeImagePath, c.shape);
        EXPECT_EQ (sizeOf (shape.getRipItem()), c.shapeSize);
        EXPECT_EQ (sizeOf (shape.getBackgroundItem()), c.pictureSize);

        // Centres: the first draw across, the second down, in the middle half.
        const SxFloatPoint centre = placed ? SxFloatPoint (c.document.x * 0.25f, c.document.y * 0.75f)
                                           : SxFloatPoint (350, 350);
        EXPECT_EQ (shape.getRipItem().center, centre);
        EXPECT_EQ (shape.getBackgroundItem().center, centre);
        // The tolerance allows for the truncated reference width: 350 / 704 is about 0.497, not
        // 0.5.
        if (placed)
            EXPECT_NEAR (shape.getBackgroundItem().scale.x / shape.getBackgroundItem().scale.y,
                         c.document.x / c.document.y, 0.01f);
    }
}

TEST (ShapeLayer, UnplacedLayerIsPlacedByItsFirstDocument)
{
    // Built before the draws are scripted, so the draws of its constructor are not in the count
    // and the 2 below belong to the placement alone.
    RipShapeLayer shape;
    ScriptedDraws draws;
    const SxImageRgbaBytes picture (1000, 500);
    shape.documentChanged (picture, false);
    EXPECT_EQ (draws.count(), 2);
    const auto c = shape.getRipItem().center;
    // The centre falls in the middle half of the document in both directions: 250 to 750 of 1000
    // across and 125 to 375 of 500 down.
    EXPECT_TRUE (c.x >= 250 && c.x <= 750 && c.y >= 125 && c.y <= 375) << c.x << ", " << c.y;

    // Once placed, a new document keeps the placements.
    shape.getRipItem().center = { 10, 20 };
    // The centre (10, 20) lies outside the middle half, so a second random placement could not
    // land on it by chance. The unchanged draw count shows that none was tried.
    shape.documentChanged (picture, false);
    EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (10, 20));
    EXPECT_EQ (draws.count(), 2);
}

TEST (ShapeLayer, ShapePickRefitRules)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    // Shapes: 0 Square (1:1), 1 Wide (2:1), 2 Tall (1:2), 3 Round (1:1).
    struct Case
    {
        const char* description;
        const char* from;
        SxFloatPoint shapeSize, pictureSize;
        // Index into the group's list of shapes, the same index that is used to look up the
        // expected name.
        int pick;
        SxFloatPoint expected;
    };
    // A wider shape first keeps its height and a taller one its width; the result is then limited
    // by the picture's size. Square 100 x 100 to Wide would be 200 x 100, but a 120 x 120 picture
    // cuts the width to 120 and the height to 60. Wide 200 x 100 to Tall would be 200 x 400, and a
    // height limit of 300 makes it 150 x 300. A picture of size zero takes the shape down to zero
    // with it.
    const Case cases[] = {
        { "wider shape keeps the height", "Square", { 100, 100 }, { 400, 400 }, 1, { 200, 100 } },
        { "taller shape keeps the width", "Wide", { 200, 100 }, { 400, 400 }, 2, { 200, 400 } },
        { "much wider shape in a small picture takes its width", "Square", { 100, 100 }, { 120, 120 }, 1, { 120, 60 } },
        { "much taller shape in a small picture takes its height", "Wide", { 200, 100 }, { 300, 300 }, 2, { 150, 300 } },
        { "same aspect keeps the size", "Square", { 100, 100 }, { 400, 400 }, 0, { 100, 100 } },
        { "no picture placement refits to its size", "Square", { 100, 100 }, { 0, 0 }, 1, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        ShapeDocument doc (500, 500);
        auto& shape = doc.addShape (c.from, { 250, 250 }, c.shapeSize);
        // Set directly after the shape is added, since this size is the limit for the refit and
        // must be the one from the table.
        shape.getBackgroundItem().scale = c.pictureSize;
        shape.getBackgroundItem().update();

        EXPECT_TRUE (shape.imageListItemSelected (c.pick));
        EXPECT_EQ (shape.shapeImagePath, getPackGroupItemNames ("Rip_Shapes", false)[c.pick]);
        EXPECT_EQ (sizeOf (shape.getRipItem()), c.expected);
        // A refit changes the size around the centre, so the shape must not wander when the user
        // tries several shapes.
        EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (250, 250));
        EXPECT_TRUE (shape.needsRender());
    }

    // Picks outside the list change nothing.
    ShapeDocument doc (500, 500);
    auto& shape = doc.addShape ("Wide", { 250, 250 }, { 200, 100 });
    // The list has indices 0 to 3, so 4 is the first one past its end.
    for (int index : { -1, 4, 1000 })
    {
        EXPECT_FALSE (shape.imageListItemSelected (index));
        EXPECT_EQ (shape.shapeImagePath, "Wide");
        EXPECT_EQ (sizeOf (shape.getRipItem()), SxFloatPoint (200, 100));
    }
}

TEST (ShapeLayer, PictureTakesItsAspectAgainstTheShape)
{
    // Shape aspect a, picture aspect b: only the picture's placement changes.
    struct Case
    {
        SxFloatPoint shapeSize;
        int pictureWidth, pictureHeight;
        SxFloatPoint expected;
    };
    // The picture gets the smallest size of its own aspect that still covers the shape. For 200 x
    // 100 and a 3:1 picture the height stays 100 and the width becomes 300; for a 1:1 picture the
    // width stays 200 and the height becomes 200.
    const Case cases[] = {
        { { 200, 100 }, 30, 10, { 300, 100 } },   // a > 1, b > a: wider
        { { 200, 100 }, 10, 10, { 200, 200 } },   // a > 1, b <= a: taller
        { { 100, 200 }, 10, 40, { 100, 400 } },   // a <= 1, b < a: taller
        { { 100, 200 }, 10, 10, { 200, 200 } },   // a <= 1, b >= a: wider
        { { 100, 100 }, 20, 10, { 200, 100 } },   // a = 1 counts as tall
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pictureWidth) + " x " + juce::String (c.pictureHeight));
        ShapeDocument doc (500, 500);
        // The name is the same in each case while the size differs, so the aspect that counts here
        // is that of the placement, not one that belongs to the name.
        auto& shape = doc.addShape ("Heart", { 250, 250 }, c.shapeSize, 0);
        shape.edgeMode = 1;
        ASSERT_TRUE (shape.addTornPath (ellipsePath ({ 250, 250 }, 30, 20, 20), { 500, 500 }));
        // Taken before the picture is set. Torn paths belong to the sheet's position in the
        // document, so a picture of another aspect must not shift or stretch them.
        const auto pathBefore = shape.pointMasks[0].points;

        auto picture = makeGradient (c.pictureWidth, c.pictureHeight);
        shape.setBackgroundImage (picture.get(), {});
        ASSERT_NE (shape.getBackgroundImage(), nullptr);
        EXPECT_EQ (sizeOf (shape.getBackgroundItem()), c.expected);
        EXPECT_EQ (sizeOf (shape.getRipItem()), c.shapeSize);
        EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (250, 250));
        EXPECT_EQ (shape.pointMasks[0].points, pathBefore);
    }
}

TEST (ShapeLayer, BackgroundStyleAndResetPlacement)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    ShapeDocument doc (400, 200);
    auto& shape = doc.addShape ("Square", { 100, 80 }, { 60, 60 }, 1);
    // A turn that is easy to recognise: the styles below must carry it over to the picture, and
    // the later reset must remove it.
    shape.getRipItem().orientation = 0.3;
    shape.getRipItem().update();

    // Colour and paper: the picture's placement is the shape's.
    for (int style : { 1, 2 })
    {
        shape.imageStyleMode = style;
        // A size that fits none of the expected results, so the check passes only if
        // applyImageStyle() really writes the placement anew.
        shape.getBackgroundItem().scale = { 5, 5 };
        shape.applyImageStyle();
        EXPECT_EQ (sizeOf (shape.getBackgroundItem()), SxFloatPoint (60, 60));
        EXPECT_EQ (shape.getBackgroundItem().orientation, 0.3);
        EXPECT_FALSE (shape.getBackgroundItem().isFreeFormAspect);
    }

    // A picture covers the shape with its own aspect: the working picture
    // (2:1) without a picture of the layer's own, the photo in style 3.
    shape.imageStyleMode = 0;
    shape.applyImageStyle();
    // The shape is 60 x 60 and the document 400 x 200, so a 2:1 picture needs 120 x 60 to cover
    // it. The 30 x 60 photo further down gives 60 x 120 in the same way.
    EXPECT_EQ (sizeOf (shape.getBackgroundItem()), SxFloatPoint (120, 60));
    EXPECT_EQ (shape.getBackgroundItem().center, SxFloatPoint (100, 80));

    doc.main.setPhoto (makeGradient (30, 60));
    shape.imageStyleMode = 3;
    shape.applyImageStyle();
    EXPECT_EQ (sizeOf (shape.getBackgroundItem()), SxFloatPoint (60, 120));

    // Reset with a picture: the shape centred, upright, the picture around it.
    shape.resetPlacement();
    // The middle of the 400 x 200 document. The reset moves and straightens the shape but keeps
    // its size of 60 x 60.
    EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (200, 100));
    EXPECT_EQ (shape.getRipItem().orientation, 0.0);
    EXPECT_EQ (sizeOf (shape.getRipItem()), SxFloatPoint (60, 60));
    EXPECT_EQ (sizeOf (shape.getBackgroundItem()), SxFloatPoint (60, 120));
    EXPECT_EQ (shape.getBackgroundItem().center, SxFloatPoint (200, 100));

    // Reset without one: the picture's placement is the shape's.
    shape.imageStyleMode = 1;
    shape.getRipItem().center = { 30, 40 };
    shape.getRipItem().update();
    shape.resetPlacement();
    // In this style the shape is not centred: it stays at (30, 40), and only the picture's
    // placement is brought to it.
    EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (30, 40));
    EXPECT_EQ (shape.getBackgroundItem().center, SxFloatPoint (30, 40));
    EXPECT_EQ (sizeOf (shape.getBackgroundItem()), SxFloatPoint (60, 60));
}

TEST (ShapeLayer, MissingShapeGivesAnEmptySheet)
{
    // A name the pack does not hold, an empty name and a pack without the
    // group: no sheet, no crash.
    for (int variant = 0; variant < 3; ++variant)
    {
        SCOPED_TRACE (variant);
        // Declared outside the if, so that for the last variant the missing pack stays in force
        // through both renders. It also comes before the document and is therefore destroyed after
        // it.
        std::unique_ptr<NoPack> none;
        if (variant == 2)
            none = std::make_unique<NoPack>();
        ShapeDocument doc;
        auto& shape = doc.addShape (variant == 0 ? "No Such Shape" : "", { 48, 32 }, { 50, 40 });
        for (bool full : { false, true })
        {
            const auto result = doc.render (full);
            ASSERT_NE (result, nullptr);
            EXPECT_TRUE (allTransparent (*result));
        }
        EXPECT_EQ (shape.getShapeMask(), nullptr);
        // The placement is 50 x 40, yet the aspect is 1 and not 1.25: without a mask there is no
        // shape to measure, and 1 is the neutral value.
        EXPECT_EQ (shape.getShapeAspect(), 1.0f);
    }

    // An empty group gives a new layer an empty name.
    NoPack none;
    // Built while the group is empty, so its constructor has nothing to pick from. For the same
    // reason even index 0 is refused below.
    RipShapeLayer shape;
    EXPECT_EQ (shape.shapeImagePath, "");
    EXPECT_FALSE (shape.imageListItemSelected (0));
}

// A shape layer that keeps no picture for the editing overlay renders the
// same pixels and leaves its shape item where it was.
TEST (ShapeLayer, WithoutTheOverlayPictureTheSheetRendersTheSame)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);
    // Lives outside the loop and is filled by the first pass, so true must stay first in the list:
    // the second pass reads it.
    SxRef<SxImageRgbaBytes> kept;
    for (bool keep : { true, false })
    {
        SCOPED_TRACE (keep ? "kept" : "not kept");
        ShapeDocument doc (96, 64);
        doc.main.setPreviewScale (0.25f);
        auto& shape = doc.addShape ("Wide", { 48, 32 }, { 60, 30 });
        shape.keepsCapturedPicture = keep;
        const auto result = doc.render (true);
        ASSERT_NE (result, nullptr);
        // The flag decides only whether the overlay picture exists after the render; position,
        // size and pixels must not depend on it.
        EXPECT_EQ (shape.getCapturedImage() != nullptr, keep);
        EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (48, 32));
        EXPECT_EQ (sizeOf (shape.getRipItem()), SxFloatPoint (60, 30));
        if (keep)
            kept = result;
        else
            EXPECT_TRUE (samePixels (*kept, *result));
    }
}

TEST (ShapeLayer, SheetIsCutToTheShapeAndTheTornPaths)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    // An ellipse shape fills its placement's ellipse; a "Remove Edge" path
    // tears a hole into it.
    ShapeDocument doc (96, 64);
    doc.main.setPreviewScale (0.25f);
    auto& shape = doc.addShape ("Wide", { 48, 32 }, { 60, 30 });
    // A shadow could add alpha beside the sheet, and the checks for 0 below are meant for the cut
    // alone.
    shape.getShading().shadowsEnabled = false;
    const auto plain = doc.render (true);
    ASSERT_NE (plain, nullptr);
    // Rows come first, then columns. The placement covers x 18 to 78 and y 17 to 47. Pixel (20,
    // 19) is inside that box, but (28/30)² + (13/15)² is about 1.62, more than 1, so it is outside
    // the ellipse.
    EXPECT_EQ (plain->getRow (32)[48].a, 255);   // the middle
    EXPECT_EQ (plain->getRow (19)[20].a, 0);     // a corner of the placement, outside the ellipse
    EXPECT_EQ (plain->getRow (5)[5].a, 0);       // outside the placement

    shape.edgeMode = 1;
    ASSERT_TRUE (shape.addTornPath (ellipsePath ({ 48, 32 }, 6, 5, 20), { 96, 64 }));
    // The layer has already been rendered once, so it is marked again to make the second render
    // take in the new path.
    shape.setNeedsRender (true);
    const auto torn = doc.render (true);
    EXPECT_EQ (torn->getRow (32)[48].a, 0);
    // Still 18 pixels left of the hole's centre and inside the ellipse, so the path has removed
    // only its own area and not the whole sheet.
    EXPECT_EQ (torn->getRow (32)[30].a, 255);

    // The preview picture of the sheet has the shape item's size, and the
    // shape item stays where it is.
    ASSERT_NE (shape.getCapturedImage(), nullptr);
    EXPECT_EQ (shape.getCapturedImage()->width, 60);
    EXPECT_EQ (shape.getCapturedImage()->height, 30);
    EXPECT_EQ (shape.getRipItem().center, SxFloatPoint (48, 32));
    EXPECT_EQ (sizeOf (shape.getRipItem()), SxFloatPoint (60, 30));
    EXPECT_EQ (shape.getContentBounds(), shape.getRipItem().getBoundingBox());
}

TEST (ShapeLayer, SameBytesForAnyNumberOfBands)
{
    lumetra::resources::initialise();
    // The empty file means no pack chosen by a test, so the result does not depend on which file
    // was set before.
    setResourcePackFile ({});
    for (bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "preview");
        // Starts empty for each quality: preview and full renders differ and are never compared
        // with each other. The picture made with one processor becomes the reference for 2 and 8.
        SxRef<SxImageRgbaBytes> first;
        for (int cpus : { 1, 2, 8 })
        {
            ProcessorCount count (cpus);
            // Built afresh for each processor count, so that no earlier render can be reused and
            // hide a difference.
            ShapeDocument doc (96, 64);
            doc.main.setPreviewScale (0.25f);
            auto& shape = doc.addShape ("Heart", { 48, 32 }, { 60, 50 }, 0);
            auto picture = makeGradient (40, 30);
            shape.setBackgroundImage (picture.get(), {});
            shape.wrinkle = 0.4f;
            const auto result = doc.render (full);
            ASSERT_NE (result, nullptr);
            if (first == nullptr)
                first = result;
            else
                EXPECT_TRUE (samePixels (*first, *result)) << cpus << " processors";
        }
    }
}

//==============================================================================
TEST (ShapeLayerStorage, KeyOrderAndRoundTrips)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    // Both storage forms must keep the same key order and give the same layer back.
    for (bool inMemory : { false, true })
    {
        SCOPED_TRACE (inMemory ? "in memory" : "text");
        const auto options = inMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text();
        ShapeDocument doc (200, 100);
        auto& shape = doc.addShape ("Tall", { 60, 50 }, { 30, 60 }, 0);
        auto picture = makeGradient (20, 20);
        shape.setBackgroundImage (picture.get(), {});
        shape.getRipItem().orientation = 0.25;
        shape.getRipItem().update();
        shape.name = "My shape";

        SxPropertySet first;
        shape.saveToPropertySet (first, options);
        const auto keys = keysOf (first);
        // The order of the keys is part of the stored form: the shape's name comes first, and its
        // placement comes last as a nested set.
        EXPECT_EQ (keys[0], "shapeImagePath");
        EXPECT_EQ (keys[1], "layerName");
        EXPECT_EQ (keys[keys.size() - 1], "smallPlacement");
        EXPECT_EQ (first.getValue ("shapeImagePath"), "Tall");

        // The shape item's own keys, as XML text.
        const auto placement = createPropertySetFromXmlValue (first, "smallPlacement");
        auto placementKeys = keysOf (placement);
        placementKeys.removeString ("propertyImageCount"); // the attachment counts of the XML form
        placementKeys.removeString ("propertyAlphaImageCount");
        EXPECT_EQ (placementKeys.joinIntoString (" "),
                   "imageSize.x imageSize.y scaleX scaleY centerX centerY orientation isCurrentlyLocked isFreeFormAspect");
        // Whole numbers are written without decimals, so a height of 60 is stored as "60" and not
        // "60.0".
        EXPECT_EQ (placement.getValue ("scaleY"), "60");

        RipShapeLayer copy;
        copy.setCallback (&doc.main);
        copy.loadFromPropertySet (first, options);
        SxPropertySet second;
        copy.saveToPropertySet (second, options);
        // Saving, loading and saving again must give the same set, which also catches values that
        // the single checks below do not name.
        EXPECT_EQ (first.getAllProperties(), second.getAllProperties());
        EXPECT_EQ (copy.shapeImagePath, "Tall");
        EXPECT_EQ (copy.getRipItem().center, SxFloatPoint (60, 50));
        EXPECT_EQ (copy.getRipItem().orientation, 0.25);
        EXPECT_FALSE (copy.getRipItem().isFreeFormAspect);
        // The owner must be the loaded layer itself, not the one that was saved.
        EXPECT_EQ (copy.getShapeItem().getOwner(), &copy);
        ASSERT_NE (copy.getBackgroundImage(), nullptr);
        EXPECT_TRUE (samePixels (*copy.getBackgroundImage(), *shape.getBackgroundImage()));
    }
}

TEST (ShapeLayerStorage, ReadingRules)
{
    SmallPack pack;
    ASSERT_TRUE (pack.ok);

    ShapeDocument doc (200, 100);
    auto& stored = doc.addShape ("Wide", { 60, 50 }, { 40, 20 }, 0);
    // The shape covers x 40 to 80 and this picture x 140 to 160, so the two do not meet in the
    // stored set.
    stored.getBackgroundItem().center = { 150, 50 };
    stored.getBackgroundItem().scale = { 20, 20 };
    stored.getBackgroundItem().update();
    SxPropertySet set;
    stored.saveToPropertySet (set, LayerSaveOptions::text());

    struct Case
    {
        const char* description;
        std::function<void (SxPropertySet&)> change;
        juce::String shapeName;
        SxFloatPoint pictureCentre;
    };
    // The outer "centerX" belongs to the picture; the shape's own is inside "smallPlacement". Set
    // to 70, the picture covers x 60 to 80 and overlaps the shape, so it keeps its centre. Left at
    // 150 it is apart and moves to the shape's (60, 50). Without a readable shape placement, the
    // shape goes to (150, 50) instead.
    const Case cases[] = {
        { "placements apart: the picture follows the shape", [] (SxPropertySet&) {}, "Wide", { 60, 50 } },
        { "placements meet: each keeps its own",
          [] (SxPropertySet& s) { s.setValue ("centerX", "70"); }, "Wide", { 70, 50 } },
        { "colour style: the picture follows the shape",
          [] (SxPropertySet& s) { s.setValue ("centerX", "70"); s.setValue ("imageStyleMode", "1"); }, "Wide", { 60, 50 } },
        { "picture extension dropped", [] (SxPropertySet& s) { s.setValue ("shapeImagePath", "Tall.png"); }, "Tall", { 60, 50 } },
        { "other extensions kept", [] (SxPropertySet& s) { s.setValue ("shapeImagePath", "Tall.gif"); }, "Tall.gif", { 60, 50 } },
        { "no shape placement: the shape takes the picture's", [] (SxPropertySet& s) { s.removeValue ("smallPlacement"); },
          "Wide", { 150, 50 } },
        { "damaged shape placement: the shape takes the picture's",
          [] (SxPropertySet& s) { s.setValue ("smallPlacement", "<plist><dict"); }, "Wide", { 150, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Each case changes its own copy, so one case's damage does not reach the next.
        SxPropertySet changed = set;
        c.change (changed);
        RipShapeLayer layer;
        layer.setCallback (&doc.main);
        layer.loadFromPropertySet (changed, LayerSaveOptions::text());
        EXPECT_EQ (layer.shapeImagePath, c.shapeName);
        EXPECT_EQ (layer.getBackgroundItem().center, c.pictureCentre);
        // The overlay picture comes from a render, so a layer that was just read has none and must
        // ask for one.
        EXPECT_EQ (layer.getCapturedImage(), nullptr);
        EXPECT_TRUE (layer.needsRender());
    }

    // Without the key, a random shape of the group (not the last one).
    SxPropertySet withoutName = set;
    withoutName.removeValue ("shapeImagePath");
    // int(0.99 x 4 - 1) is 2, which is Tall. Even the highest draws do not reach index 3, Round.
    ConstantDraws draws (0.99f);
    RipShapeLayer layer;
    layer.loadFromPropertySet (withoutName, LayerSaveOptions::text());
    EXPECT_EQ (layer.shapeImagePath, "Tall");
}

TEST (ShapeLayerStorage, DamagedValuesReadSafely)
{
    ShapeDocument doc;
    auto& shape = doc.addShape ("Heart", { 48, 32 }, { 40, 30 }, 1);
    SxPropertySet set;
    shape.saveToPropertySet (set, LayerSaveOptions::text());

    SxPropertySet placement;
    // Fits in a double but is above the float limit of about 3.4e38, so it would turn into
    // infinity when narrowed.
    placement.setValue ("scaleX", "1e39");
    placement.setValue ("scaleY", "nan");
    placement.setValue ("centerX", "-1e30");
    placement.setValue ("orientation", "inf");
    // Replaces the good placement saved above. The keys not set here are missing from it, so the
    // read must cope with gaps as well.
    placement.storeAsXmlValue (set, "smallPlacement");
    set.setValue ("ripWidth", "1e30");

    RipShapeLayer copy;
    copy.setCallback (&doc.main);
    copy.loadFromPropertySet (set, LayerSaveOptions::text());
    EXPECT_TRUE (std::isfinite (copy.getRipItem().scale.x));
    EXPECT_TRUE (std::isfinite (copy.getRipItem().scale.y));
    EXPECT_TRUE (std::isfinite ((float) copy.getRipItem().orientation));

    // It renders within the document's reach, and stores what it read.
    auto loaded = doc.makeLayer<RipShapeLayer>();
    loaded->loadFromPropertySet (set, LayerSaveOptions::text());
    doc.append (std::move (loaded));
    EXPECT_NE (doc.render (false), nullptr);
    EXPECT_NE (doc.render (true), nullptr);

    // What is written after the repair must read back unchanged. If the second save differed, the
    // layer would drift with each save and load.
    SxPropertySet first, second;
    copy.saveToPropertySet (first, LayerSaveOptions::text());
    RipShapeLayer again;
    again.setCallback (&doc.main);
    again.loadFromPropertySet (first, LayerSaveOptions::text());
    again.saveToPropertySet (second, LayerSaveOptions::text());
    EXPECT_EQ (first.getValue ("smallPlacement"), second.getValue ("smallPlacement"));
}
