// Golden pictures of the paper layer: every edge style at preview and full
// quality, with and without an "Add Edge" path, on a 96 x 64 document with
// fixed settings. The pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='PaperLayerGolden*'
// look at them (tests/data/paper), and commit them with the change.
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace papertest;

namespace
{
SxRef<SxImageRgbaBytes> renderFixture (int style, bool full, bool tornPath)
{
    PaperDocument doc;
    doc.main.setPreviewScale (0.25f); // effects a quarter of their 1024-pixel size: rims a few pixels wide
    auto& paper = doc.addPaper (style, 0, { 48, 32 }, { 70, 48 });
    auto picture = makeGradient (35, 24);
    paper.setBackgroundImage (picture.get(), {});
    paper.wrinkle = 0.3f;
    paper.curl = 0.3f;
    paper.manualSegments.push_back (SxSegment ({ 20, 60 }, { 70, 4 }));
    SxCreaseData crease;
    crease.mCreaseType = 1;
    crease.mDepth = 0.5f;
    paper.manualSegmentData.push_back (crease);
    if (tornPath)
    {
        paper.edgeMode = 0;
        paper.addTornPath (ellipsePath ({ 47, 31 }, 30, 20, 48, 0.1f), { 96, 64 });
    }
    return doc.render (full);
}
} // namespace

TEST (PaperLayerGolden, EveryEdgeStyle)
{
    // The compiled-in textures and the pack the build makes, both always
    // (the caches keep what earlier tests read, so a run without them would
    // depend on the tests before it).
    lumetra::resources::initialise();
    setResourcePackFile ({});
    ASSERT_GT (getPackGroupItemCount ("Crinkle_Maps"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("paper");

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
            for (bool torn : { false, true })
            {
                const juce::String name = "edge" + juce::String (style) + (full ? "_full" : "_preview")
                                        + (torn ? "_torn" : "_plain") + ".png";
                SCOPED_TRACE (name);
                const auto result = renderFixture (style, full, torn);
                ASSERT_NE (result, nullptr);
                goldentest::compareWithGolden (folder, name, *result);
            }
}
