// Golden pictures of the tape layer: every tape style at preview and full
// quality, with a cut and a restore path, on a 96 x 64 document with fixed
// settings. The pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='TapeLayerGolden*'
// look at them (tests/data/tape), and commit them with the change.
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/TapeTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace tapetest;

namespace
{
SxRef<SxImageRgbaBytes> renderFixture (int style, bool full)
{
    TapeDocument doc;
    doc.main.setPreviewScale (0.25f);
    auto& tape = doc.addTape (style, { 48, 30 }, { 80, 20 }, 0.35);
    // A cut through the middle of the strip, and part of it put back.
    tape.cutMode = 0;
    tape.addCutPath (ellipsePath ({ 50, 28 }, 10, 9, 32));
    tape.cutMode = 1;
    tape.addCutPath (ellipsePath ({ 54, 28 }, 4, 4, 16));
    return doc.render (full);
}
} // namespace

TEST (TapeLayerGolden, EveryTapeStyle)
{
    lumetra::resources::initialise();
    setResourcePackFile ({});
    ASSERT_GT (getPackGroupItemCount ("Canvas"), 0) << "the build's pack is missing beside the tests";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("tape");

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
        {
            const juce::String name = "tape" + juce::String (style) + (full ? "_full" : "_preview") + ".png";
            SCOPED_TRACE (name);
            const auto result = renderFixture (style, full);
            ASSERT_NE (result, nullptr);
            goldentest::compareWithGolden (folder, name, *result);
        }
}
