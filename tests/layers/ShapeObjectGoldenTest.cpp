// Golden pictures of the shape and object layers on a 96 x 64 document with
// fixed settings, at preview and full quality. Compared byte for byte.
//
// After an intended change of a render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='ShapeObjectGolden*'
// look at them (tests/data/shape, tests/data/object), and commit them with
// the change.
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/ShapeTestSupport.h"

#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace shapetest;
using goldentest::compareWithGolden;

namespace
{
// Selects the resources before a golden render. The shapes and objects used here must come from
// the same pack each time, or the stored bytes would not match.
struct BuildPack
{
    BuildPack()
    {
        lumetra::resources::initialise();
        setResourcePackFile ({});
    }
};
} // namespace

TEST (ShapeObjectGolden, ShapeWithPictureAndTornPath)
{
    BuildPack pack;
    // Stops here because a layer whose shape is not found renders an empty sheet. That would look
    // like a changed render, or be stored as a golden when they are rewritten.
    ASSERT_GT (getPackGroupItemCount ("Rip_Shapes"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("shape");

    for (bool full : { false, true })
    {
        // Each quality gets its own document, so the full render takes nothing over from the
        // preview.
        ShapeDocument doc;
        doc.main.setPreviewScale (0.25f);
        auto& shape = doc.addShape ("Heart", { 48, 32 }, { 60, 52 }, 0);
        auto picture = makeGradient (40, 30);
        shape.setBackgroundImage (picture.get(), {});
        shape.wrinkle = 0.3f;
        shape.curl = 0.3f;
        shape.edgeMode = 1;
        ASSERT_TRUE (shape.addTornPath (ellipsePath ({ 70, 20 }, 14, 10, 24, 0.1f), { 96, 64 }));
        const auto result = doc.render (full);
        ASSERT_NE (result, nullptr);
        compareWithGolden (folder, full ? "heart_full.png" : "heart_preview.png", *result);
    }
}

TEST (ShapeObjectGolden, ObjectWithAndWithoutDepth)
{
    BuildPack pack;
    ASSERT_GT (getPackGroupItemCount ("Rip_Objects"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("object");

    // Two depths at two qualities give four goldens: a depth of 0 is named "flat", 0.9 is named
    // "deep".
    for (float depth : { 0.0f, 0.9f })
        for (bool full : { false, true })
        {
            ShapeDocument doc (96, 64, true);
            doc.main.setPreviewScale (0.25f);
            auto& object = doc.addObject ("Star Gold", { 45, 30 }, { 34, 34 }, depth, 0.5f);
            object.getObjectItem().orientation = 0.2;
            object.getObjectItem().update();
            const auto result = doc.render (full);
            ASSERT_NE (result, nullptr);
            compareWithGolden (folder,
                               juce::String ("star_") + (depth > 0.0f ? "deep" : "flat") + (full ? "_full.png" : "_preview.png"),
                               *result);
        }
}

// The object near and over the document's edges, where the dent's areas are
// clipped: each case is one tile of a golden column, at preview and full
// quality, and every band count gives the same bytes.
TEST (ShapeObjectGolden, ObjectAtTheDocumentsEdges)
{
    BuildPack pack;
    ASSERT_GT (getPackGroupItemCount ("Rip_Objects"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("object");

    struct Case
    {
        const char* description;
        // Centres are chosen from the reach of 17.7, which is 15 x (cos 0.2 + sin 0.2). At x = 18
        // the star ends 0.3 inside the left edge; at x = -20 it ends 2.3 outside it.
        SxFloatPoint centre;
        // Used for both width and height.
        float side;
        // The document's preview scale, which is set in the full render too.
        float scale;
        float radius;
    };
    // On 96 x 64 the turned star of side 30 reaches about 17.7 pixels from
    // its centre.
    const Case cases[] = {
        { "inside", { 48, 32 }, 30, 0.25f, 0.5f },
        { "touching the left edge", { 18, 32 }, 30, 0.25f, 0.5f },
        { "touching the right edge", { 78, 32 }, 30, 0.25f, 0.5f },
        { "touching the top edge", { 48, 18 }, 30, 0.25f, 0.5f },
        { "touching the bottom edge", { 48, 46 }, 30, 0.25f, 0.5f },
        { "partly over the left edge", { 5, 30 }, 30, 0.25f, 0.5f },
        { "partly over the bottom right corner", { 90, 60 }, 30, 0.25f, 0.5f },
        { "partly over the top left corner", { 4, 4 }, 30, 0.25f, 0.5f },
        { "partly over the right edge", { 92, 34 }, 30, 0.25f, 0.5f },
        { "partly over the bottom edge", { 46, 61 }, 30, 0.25f, 0.5f },
        { "partly over the top edge, wide ridge", { 40, -6 }, 30, 0.5f, 1.0f },
        { "partly over the bottom edge, wide ridge", { 56, 72 }, 40, 0.5f, 1.0f },
        { "just outside the left edge, ridge inside", { -20, 32 }, 30, 0.25f, 0.5f },
        { "just outside the bottom edge, ridge inside", { 48, 83 }, 30, 0.25f, 0.5f },
        { "wholly outside", { -60, -40 }, 30, 0.25f, 0.5f },
        { "over the whole document", { 48, 32 }, 150, 0.25f, 0.5f },
        { "small in a corner, ridge wider than the gap", { 8, 8 }, 10, 0.5f, 1.0f },
        { "ridge past the document's size", { 80, 20 }, 12, 3.0f, 1.0f },
    };
    // Taken from the table, so a new case makes the column 64 rows longer. Add it at the end:
    // tiles are stored by index, and an insertion would shift the later ones.
    const int n = (int) std::size (cases);

    for (bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "preview");
        SxImageRgbaBytes column (96, 64 * n);
        for (int i = 0; i < n; ++i)
        {
            const auto& c = cases[i];
            SCOPED_TRACE (c.description);
            // The lambda runs once for each band count and builds the whole document anew each
            // time, so nothing is shared between the renders. The picture that comes back stands
            // for them all.
            const auto first = sameOnEveryBandCount ([&] {
                ShapeDocument doc (96, 64, true);
                doc.main.setPreviewScale (c.scale);
                auto& object = doc.addObject ("Star Gold", c.centre, { c.side, c.side }, 0.9f, c.radius);
                object.getObjectItem().orientation = 0.2;
                object.getObjectItem().update();
                return doc.render (full);
            });
            ASSERT_NE (first, nullptr);
            // The rectangle's last column and row are included, so 95 and 63 cover all of 96 x 64.
            // Case 3, for example, starts at row 192.
            column.blitFrom (*first, { 0, 0, 95, 63 }, { 0.0f, 64.0f * (float) i });
        }
        // Compared once per quality, after each tile is in place. A render that gives nothing ends
        // the test before this, so a column with gaps is never compared or stored.
        compareWithGolden (folder, full ? "edges_full.png" : "edges_preview.png", column);
    }
}
