// Golden pictures of the paper layer: every edge style at preview and full
// quality, with and without an "Add Edge" path, on a 96 x 64 document with
// fixed settings. The pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='PaperLayerGolden*'
// look at them (tests/data/paper), and commit them with the change.
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace papertest;

namespace
{
bool regenerating()
{
    const char* v = std::getenv ("LUMETRA_REGENERATE_GOLDENS");
    return v != nullptr && *v != 0 && *v != '0';
}

// The picture as an opaque strip twice its width: its colour channels on the
// left, its alpha as grey on the right. Opaque pixels pass through PNG
// unchanged, so the strip compares exactly.
juce::Image toStrip (const SxImageRgbaBytes& p)
{
    juce::Image strip (juce::Image::ARGB, p.width * 2, p.height, true);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const SxPixel c = p.getRow (y)[x];
            strip.setPixelAt (x, y, juce::Colour (c.r, c.g, c.b, (juce::uint8) 255));
            strip.setPixelAt (p.width + x, y, juce::Colour (c.a, c.a, c.a, (juce::uint8) 255));
        }
    return strip;
}

bool sameStrip (const juce::Image& a, const juce::Image& b, int& firstX, int& firstY)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                firstX = x;
                firstY = y;
                return false;
            }
    return true;
}

SxRef<SxImageRgbaBytes> renderFixture (int style, bool full, bool tornPath)
{
    PaperDocument doc;
    doc.main.scale = 0.25f; // effects a quarter of their 1024-pixel size: rims a few pixels wide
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
    juce::PNGImageFormat png;

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
            for (bool torn : { false, true })
            {
                const juce::String name = "edge" + juce::String (style) + (full ? "_full" : "_preview")
                                        + (torn ? "_torn" : "_plain") + ".png";
                SCOPED_TRACE (name);
                const auto result = renderFixture (style, full, torn);
                ASSERT_NE (result, nullptr);
                const auto strip = toStrip (*result);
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
                EXPECT_TRUE (sameStrip (strip, golden, x, y)) << "first difference at " << x << ", " << y;
            }
}
