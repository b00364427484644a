#include "core/SxEmbeddedResources.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <set>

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

juce::StringArray namesOf (const SxEmbeddedEntry* table, int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (juce::String::fromUTF8 (table[i].name));
    return names;
}
} // namespace

TEST (RegistryHash, MatchesTheStoredHashes)
{
    struct Case { const char* name; int hash; };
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

    const int* hashes = SxEmbeddedTables::binaryResourceHashes();
    const auto* entries = SxEmbeddedTables::binaryResources();
    for (int i = 0; i < SxEmbeddedTables::binaryResourceCount; ++i)
        EXPECT_EQ (hashResourceName (entries[i].name), hashes[i]) << entries[i].name;
}

TEST (RegistryHash, EmptyAndUnknownNamesFindNothing)
{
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

TEST (RegistryTables, CountsOrderAndUniqueNames)
{
    using namespace SxEmbeddedTables;
    const auto wizard = namesOf (wizardImages(), wizardCount);
    const auto iface = namesOf (interfaceImages(), interfaceCount);
    const auto papers = namesOf (paperTextures(), paperTextureCount);
    const auto presets = namesOf (presetTemplates(), presetTemplateCount);
    const auto editor = namesOf (funItemEditorImages(), funItemEditorCount);

    EXPECT_EQ (wizard[0], "Rip_Info-01");
    EXPECT_FALSE (wizard.contains ("Rip_Info-03"));
    EXPECT_EQ (wizard[21], "Rip_ProjectWizard_13");
    EXPECT_EQ (papers[0], "canvas_t");
    EXPECT_EQ (papers[17], "wild_paper_t");
    EXPECT_EQ (presets[0], "Template 01.jpg");
    EXPECT_EQ (presets[1], "Template 01.pre");
    EXPECT_TRUE (presets.contains ("Template 11b.pre"));
    EXPECT_FALSE (presets.contains ("Template 12.jpg"));
    EXPECT_EQ (editor[0], "align_center");
    EXPECT_EQ (editor[18], "tool_text_wrap");
    EXPECT_TRUE (iface.contains ("icon_tab_selection 2"));
    EXPECT_TRUE (iface.contains ("icon_tab_spotlight _active"));
    EXPECT_TRUE (iface.contains ("crop-circle-l.l"));

    std::set<std::string> all;
    for (auto* list : { &wizard, &iface, &papers, &presets, &editor })
        for (auto& n : *list)
            EXPECT_TRUE (all.insert (n.toStdString()).second) << "repeated: " << n;

    EXPECT_EQ (all.size(), (size_t) (22 + 646 + 18 + 26 + 19));
}

TEST (RegistryTables, PictureSizesAndFormats)
{
    struct Case { const char* name; int w, h; const char* format; };
    const Case cases[] = {
        { "tool_info", 88, 68, "png" },
        { "segment-button", 144, 144, "jpg" },
        { "segment-button-pressed", 144, 144, "jpg" },
        { "Tavlet_Wizard_Page_1", 1200, 1336, "jpg" },
        { "Tavlet_Wizard_Page_1_Phone", 640, 964, "jpg" },
        { "ui_slider_thumb_phone", 38, 38, "png" },
        { "Thumbnail_Number-Circle", 60, 59, "png" },
        { "butn_close", 22, 22, "png" },
        { "Button_Cyan_Left_Active", 12, 54, "png" },
        { "ui_inset-rpanel-top", 446, 54, "png" },
        { "icon_tab_home", 48, 48, "png" },
        { "Rip_Info-10", 1360, 954, "jpg" },
        { "Rip_ProjectWizard_11", 800, 600, "png" },
        { "Rip_ProjectWizard_12", 800, 600, "jpg" },
        { "canvas_t", 767, 632, "jpg" },
        { "rigid_t", 569, 400, "jpg" },
        { "funStuffrotate", 377, 430, "png" },
        { "text-editor_bkgnd", 640, 960, "png" },
        { "Template 13.jpg", 200, 200, "jpg" },
        { "icon_png", 1024, 1024, "png" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int w = 0, h = 0;
        ASSERT_TRUE (SxEmbeddedTables::getPictureSize (c.name, w, h));
        EXPECT_EQ (w, c.w);
        EXPECT_EQ (h, c.h);
        EXPECT_EQ (SxEmbeddedTables::getEntryFormat (c.name), c.format);
    }

    int w = 0, h = 0;
    EXPECT_FALSE (SxEmbeddedTables::getPictureSize ("Tool_info", w, h));

    // Of the interface pictures exactly four are JPEG.
    int jpegs = 0;
    for (int i = 0; i < SxEmbeddedTables::interfaceCount; ++i)
        if (SxEmbeddedTables::getEntryFormat (SxEmbeddedTables::interfaceImages()[i].name) == "jpg")
            ++jpegs;
    EXPECT_EQ (jpegs, 4);
}

TEST (RegistryTables, PaperTextureScales)
{
    struct Case { const char* name; const char* scale; };
    const Case cases[] = {
        { "wild_paper_t", "080" },      { "canvas_t", "100" },       { "Plaster_2_t", "050" },
        { "white_parchment_t", "175" }, { "recycled_paper_t", "065" }, { "grey_t", "" },
        { "Texture03_t", "" },          { "Wild_paper_t", "" },       { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (getPaperTextureScale (c.name), c.scale) << c.name;
}

TEST (RegistryTables, TextureFileNamesMapToTableNames)
{
    struct Case { const char* file; const char* name; };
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
    const auto png = pngOf (juce::Colour (30, 60, 120), 2, 2);
    registry.add ("c", (int) png.getSize(), static_cast<const unsigned char*> (png.getData()));

    SxRef<SxImageAlphaByte> mask (registry.createGrayImage ("c"));
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 2);
    EXPECT_EQ (mask->data[0], (30 + 60 + 120) / 3);
}
