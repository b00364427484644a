// Golden pictures of the torn text layer: every edge style, the letters on
// the sheet and torn out of it ("Reverse Rip"), at preview and full
// quality, on a 160 x 96 document with fixed settings and DejaVu Sans. The
// pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='TextLayerGolden*'
// look at them (tests/data/text), and commit them with the change.
#include "tests/layers/TextTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace papertest;
using namespace texttest;

namespace
{
bool regenerating()
{
    const char* v = std::getenv ("LUMETRA_REGENERATE_GOLDENS");
    return v != nullptr && *v != 0 && *v != '0';
}

SxRef<SxImageRgbaBytes> renderFixture (int style, bool full, bool reversed)
{
    PaperDocument doc (160, 96);
    doc.main.scale = 0.25f;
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
    juce::PNGImageFormat png;

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
            for (bool reversed : { false, true })
            {
                const juce::String name = "text_edge" + juce::String (style) + (full ? "_full" : "_preview")
                                        + (reversed ? "_reversed" : "_letters") + ".png";
                SCOPED_TRACE (name);
                const auto result = renderFixture (style, full, reversed);
                ASSERT_NE (result, nullptr);
                const auto strip = toAlphaStrip (*result);
                const auto file = folder.getChildFile (name);

                if (regenerating())
                {
                    folder.createDirectory();
                    file.deleteFile();
                    juce::FileOutputStream out (file);
                    ASSERT_TRUE (out.openedOk());
                    ASSERT_TRUE (png.writeImageToStream (strip, out));
                    continue;
                }

                const auto golden = juce::ImageFileFormat::loadFrom (file);
                ASSERT_TRUE (golden.isValid()) << "missing golden picture " << file.getFullPathName();
                int x = -1, y = -1;
                EXPECT_TRUE (sameImage (strip, golden, x, y)) << "first difference at " << x << ", " << y;
            }
}
