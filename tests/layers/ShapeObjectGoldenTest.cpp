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
    ASSERT_GT (getPackGroupItemCount ("Rip_Shapes"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("shape");

    for (bool full : { false, true })
    {
        ShapeDocument doc;
        doc.main.scale = 0.25f;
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

    for (float depth : { 0.0f, 0.9f })
        for (bool full : { false, true })
        {
            ShapeDocument doc (96, 64, true);
            doc.main.scale = 0.25f;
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
