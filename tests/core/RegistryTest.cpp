/*
 * Checks how embedded data is found by name: the hash of resource names, the table names of paper
 * textures, a registry filled by hand, and the process-wide tables filled at start-up. The
 * registry tests encode small pictures to PNG in memory, add them under a name and decode them
 * again. The last test hands name lists and a lookup callback to the start-up, then asks the
 * finders for what the callback gave. It expects empty tables at its beginning, so nothing in the
 * process may initialise them before it.
 */
#include "core/content/SxEmbeddedResources.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock pngOf (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (RegistryHash, MatchesTheStoredHashes)
{
    struct Case { const char* name; int hash; };
    // Each byte is added to 31 times the hash so far, wrapped to 32 bits: PIMI_r comes to
    // 2360116232, which less 2^32 is -1934851064.
    const Case cases[] = {
        { "icon_png", -737592989 },
        { "PIGeneral_r", -1191855902 },
        { "PIMI_r", -1934851064 },
        { "PIPL_r", -1934758808 },
        { "Lumetra_entitlements", 870912259 },
        { "", 0 },
        { "a", 97 },
        // Bytes above 127 count as negative.
        { "\xc3\xa9", 31 * -61 + -87 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (hashResourceName (c.name), c.hash);
    }
}

TEST (RegistryHash, EmptyAndUnknownNamesFindNothing)
{
    // The odd start value shows that a miss writes 0 to the size; it is set again before each
    // call.
    int size = 123;
    EXPECT_EQ (findBinaryResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    size = 123;
    EXPECT_EQ (findBinaryResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    size = 123;
    EXPECT_EQ (findBinaryResource ("icon_PNG", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (RegistryTables, TextureFileNamesMapToTableNames)
{
    struct Case { const char* file; const char* name; };
    // The last extension goes, spaces and inner dots become underscores, and the hyphen and
    // exclamation mark are dropped, so "a-b c!.jpg" gives ab_c.
    const Case cases[] = {
        { "wild paper.t.jpg", "wild_paper_t" },
        { "canvas_t", "canvas_t" },
        { "Texture02_t.png", "Texture02_t" },
        { "a-b c!.jpg", "ab_c" },
        { ".jpg", "" },
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (paperTextureNameForFile (c.file), c.name) << c.file;
}

//==============================================================================
TEST (RegistryObject, FindsByExactNameFirstEntryWins)
{
    SxEmbeddedImageRegistry registry;
    const auto red = pngOf (juce::Colours::red, 3, 2);
    // The two pictures differ in size, so the width and height below tell which of the equal names
    // was decoded.
    const auto blue = pngOf (juce::Colours::blue, 5, 4);

    registry.add ("tool_info", (int) red.getSize(), static_cast<const unsigned char*> (red.getData()));
    registry.add ("tool_info", (int) blue.getSize(), static_cast<const unsigned char*> (blue.getData()));
    registry.add ("empty", 0, nullptr);
    const unsigned char junk[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    registry.add ("junk", (int) sizeof (junk), junk);

    EXPECT_EQ (registry.getNumEntries(), 4);
    EXPECT_EQ (registry.indexOf ("tool_info"), 0);
    EXPECT_EQ (registry.indexOf ("Tool_info"), -1);

    SxRef<SxImageRgbaBytes> image (registry.createColorImage ("tool_info"));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 3);
    EXPECT_EQ (image->height, 2);

    // Wrong case, no data, bytes that are no picture and an unknown name all end in null, for both
    // kinds of image.
    for (auto name : { "Tool_info", "empty", "junk", "missing" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (SxRef<SxImageRgbaBytes> (registry.createColorImage (name)), nullptr);
        EXPECT_EQ (SxRef<SxImageAlphaByte> (registry.createGrayImage (name)), nullptr);
    }
}

TEST (RegistryObject, GrayImageIsTheMeanOfTheColours)
{
    SxEmbeddedImageRegistry registry;
    // Three different channels tell a plain mean from a weighted one: 210 / 3 is 70, while the
    // usual luma weights would give about 58.
    const auto png = pngOf (juce::Colour (30, 60, 120), 2, 2);
    registry.add ("c", (int) png.getSize(), static_cast<const unsigned char*> (png.getData()));

    SxRef<SxImageAlphaByte> mask (registry.createGrayImage ("c"));
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 2);
    EXPECT_EQ (mask->data[0], (30 + 60 + 120) / 3);
}

TEST (RegistryStartUp, TablesComeFromTheNamesHandedIn)
{
    // The core library keeps no content names of its own: before the start-up
    // nothing is found, afterwards exactly what the names and the lookup say.
    int size = 0;
    const unsigned char* data = nullptr;
    findWizardImageData ("wiz", data, size);
    EXPECT_EQ (data, nullptr);
    EXPECT_EQ (getPaperTextureScale ("paper_t"), "");

    // Static because the process-wide tables outlive this test and hand back this very address.
    static const unsigned char bytes[] = { 1, 2, 3 };
    const char* const wizard[] = { "wiz", "missing" };
    const char* const papers[] = { "paper_t" };
    const char* const binary[] = { "blob" };
    const char* const scales[] = { "paper_t" };
    const char* const scaleValues[] = { "080" };
    SxEmbeddedNames names;
    names.wizardImages = { wizard, 2 };
    names.paperTextures = { papers, 1 };
    names.binaryResources = { binary, 1 }; // no hashes given: worked out from the names
    names.paperTextureScales = { scales, 1 };
    // The values have no count of their own: they run parallel to the scale names.
    names.paperTextureScaleValues = scaleValues;

    initialiseEmbeddedResources (names, [] (const char* name, const unsigned char*& d, int& n)
    {
        // Returning false keeps the name in the registry, with null data.
        if (std::strcmp (name, "missing") == 0)
            return false;
        d = bytes;
        n = 3;
        return true;
    });
    ASSERT_TRUE (areEmbeddedResourcesInitialised());

    findWizardImageData ("wiz", data, size);
    EXPECT_EQ (data, bytes);
    EXPECT_EQ (size, 3);
    // data still points at bytes here, so the null below must come from this call.
    findWizardImageData ("missing", data, size);
    EXPECT_EQ (data, nullptr);
    findPaperTextureData ("paper_t", data, size);
    EXPECT_EQ (data, bytes);
    EXPECT_EQ (findBinaryResource ("blob", size), bytes);
    EXPECT_EQ (size, 3);
    EXPECT_EQ (getPaperTextureScale ("paper_t"), "080");

    auto* registry = getEmbeddedImageRegistry();
    ASSERT_EQ (registry->getNumEntries(), 2);
    EXPECT_EQ (registry->getName (0), "wiz");
    EXPECT_EQ (registry->getData (1), nullptr);

    setEmbeddedImageLookup ({}); // the start-up installed the registry's lookup
}
