// Golden pictures of the tape layer: every tape style at preview and full
// quality, with a cut and a restore path, on a 96 x 64 document with fixed
// settings. The pictures are compared byte for byte.
//
// After an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 build/tests/lumetra_layers_tests --gtest_filter='TapeLayerGolden*'
// look at them (tests/data/tape), and commit them with the change.
#include "tests/layers/TapeTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tapetest;

namespace
{
bool regenerating()
{
    const char* v = std::getenv ("LUMETRA_REGENERATE_GOLDENS");
    return v != nullptr && *v != 0 && *v != '0';
}

// The picture as an opaque strip twice its width: its colour channels on the
// left, its alpha as grey on the right.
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

SxRef<SxImageRgbaBytes> renderFixture (int style, bool full)
{
    TapeDocument doc;
    doc.main.scale = 0.25f;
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
    juce::PNGImageFormat png;

    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
        {
            const juce::String name = "tape" + juce::String (style) + (full ? "_full" : "_preview") + ".png";
            SCOPED_TRACE (name);
            const auto result = renderFixture (style, full);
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
