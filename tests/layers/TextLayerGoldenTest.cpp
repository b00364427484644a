// Golden pictures of the torn text layer: every edge style, the letters on
// the sheet and torn out of it ("Reverse Rip"), at preview and full
// quality, on a 160 x 96 document with fixed settings and DejaVu Sans. The
// pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='TextLayerGolden*'
// look at them (tests/data/text), and commit them with the change.
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/TextTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

using namespace papertest;
using namespace texttest;

namespace
{
SxRef<SxImageRgbaBytes> renderFixture (int style, bool full, bool reversed)
{
    PaperDocument doc (160, 96);
    doc.main.setPreviewScale (0.25f);
    auto& text = addText (doc, style, "Torn\nText", { 80, 48 }, { 120, 64 });
    text.getTextItem().ripReversed = reversed;
    text.curl = 0.3f;
    return doc.render (full);
}
} // namespace

TEST (TextLayerGolden, EveryEdgeStyleAndReversed)
{
    lumetra::resources::initialise();
    setResourcePackFile ({});
    ASSERT_GT (getPackGroupItemCount ("Crinkle_Maps"), 0) << "the build's pack is missing beside the tests";
    ASSERT_GT (SxRipTextItem::findFontPosition ("DejaVu Sans"), 0) << "DejaVu fonts are missing";
    const auto folder = lumetra::test::testDataFolder().getChildFile ("text");

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
            for (bool reversed : { false, true })
            {
                const juce::String name = "text_edge" + juce::String (style) + (full ? "_full" : "_preview")
                                        + (reversed ? "_reversed" : "_letters") + ".png";
                SCOPED_TRACE (name);
                const auto result = renderFixture (style, full, reversed);
                ASSERT_NE (result, nullptr);
                goldentest::compareWithGolden (folder, name, *result);
            }
}
