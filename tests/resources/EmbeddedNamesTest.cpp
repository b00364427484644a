// The names of the compiled-in content: the tables, their hashes, the sizes
// and formats each picture is made in, and the paper textures' scales.

#include "core/content/SxEmbeddedResources.h"
#include "resources/EmbeddedNames.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The tables are bare pointer arrays that carry no length, so the caller passes the count that
// belongs to the table and each index below it is read. A count taken from another table would
// drop names or read past the end.
juce::StringArray namesOf (const char* const* table, int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (juce::String::fromUTF8 (table[i]));
    return names;
}
} // namespace

TEST (RegistryHash, TheTableHashesMatchTheirNames)
{
    // The two tables run in parallel: the hash at index i belongs to the name at index i. A row
    // added to or moved in only one of them puts the pairs after it out of step, and the failure
    // message prints the name concerned.
    const int* hashes = SxEmbeddedTables::binaryResourceHashes();
    const auto* names = SxEmbeddedTables::binaryResourceNames();
    for (int i = 0; i < SxEmbeddedTables::binaryResourceCount; ++i)
        EXPECT_EQ (hashResourceName (names[i]), hashes[i]) << names[i];
}

TEST (RegistryTables, CountsOrderAndUniqueNames)
{
    using namespace SxEmbeddedTables;
    const auto wizard = namesOf (wizardNames(), wizardCount);
    const auto iface = namesOf (interfaceNames(), interfaceCount);
    const auto papers = namesOf (paperTextureNames(), paperTextureCount);
    const auto editor = namesOf (funItemEditorNames(), funItemEditorCount);

    // The first and last entries pin the order: 22 wizard names end at index 21, 18 papers at 17
    // and 19 editor names at 18. An index past the end of a StringArray gives an empty string, so
    // a shortened table fails the comparison instead of crashing.
    EXPECT_EQ (wizard[0], "Rip_Info-01");
    // The numbers inside the names have gaps, so a name cannot be worked out from its index.
    EXPECT_FALSE (wizard.contains ("Rip_Info-03"));
    EXPECT_EQ (wizard[21], "Rip_ProjectWizard_13");
    EXPECT_EQ (papers[0], "canvas_t");
    EXPECT_EQ (papers[17], "wild_paper_t");
    EXPECT_EQ (editor[0], "align_center");
    EXPECT_EQ (editor[18], "tool_text_wrap");
    // The odd spaces and the inner dot are part of these names, and a lookup has to spell them the
    // same way.
    EXPECT_TRUE (iface.contains ("icon_tab_selection 2"));
    EXPECT_TRUE (iface.contains ("icon_tab_spotlight _active"));
    EXPECT_TRUE (iface.contains ("crop-circle-l.l"));

    // One set takes the names of all four tables, so a name shared by two tables fails just like
    // one repeated within a table.
    std::set<std::string> all;
    for (auto* list : { &wizard, &iface, &papers, &editor })
        for (auto& n : *list)
            EXPECT_TRUE (all.insert (n.toStdString()).second) << "repeated: " << n;

    // The sum is 716; a repeated name would leave the set smaller.
    EXPECT_EQ (all.size(), (size_t) (22 + 657 + 18 + 19));

    // The built-in presets are made by the program, not embedded.
    EXPECT_EQ (getNames().presetTemplates.count, 0);
    int w = 0, h = 0;
    EXPECT_FALSE (getPictureSize ("Template 13.jpg", w, h));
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
        { "butn_close", 46, 46, "png" },
        // Sizes the widgets' layouts are written against.
        { "activity-window2", 472, 338, "png" },
        { "breaker-bar_share", 294, 2, "png" },
        { "butn_blk-dialog-long", 386, 62, "png" },
        { "butn_tool", 102, 60, "png" },
        { "check_box_square_active", 32, 32, "png" },
        { "box_big_drag_here", 116, 116, "png" },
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
        { "icon_png", 1024, 1024, "png" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int w = 0, h = 0;
        // A failed lookup ends the test here, because the sizes below would then mean nothing.
        ASSERT_TRUE (SxEmbeddedTables::getPictureSize (c.name, w, h));
        EXPECT_EQ (w, c.w);
        EXPECT_EQ (h, c.h);
        EXPECT_EQ (SxEmbeddedTables::getEntryFormat (c.name), c.format);
    }

    int w = 0, h = 0;
    // Only the capital T differs from the first case above, so the lookup must respect case.
    EXPECT_FALSE (SxEmbeddedTables::getPictureSize ("Tool_info", w, h));

    // Of the interface pictures exactly four are JPEG.
    int jpegs = 0;
    // Only the interface table is counted. The JPEG canvas_t is a paper texture and does not add
    // to the four.
    for (int i = 0; i < SxEmbeddedTables::interfaceCount; ++i)
        if (SxEmbeddedTables::getEntryFormat (SxEmbeddedTables::interfaceNames()[i]) == "jpg")
            ++jpegs;
    EXPECT_EQ (jpegs, 4);
}

TEST (RegistryTables, PaperTextureScales)
{
    // The core library answers from the tables the start-up handed it.
    lumetra::resources::initialise();

    struct Case { const char* name; const char* scale; };
    // Scales are compared as text, so the leading zero counts: 80 would not match 080.
    const Case cases[] = {
        { "wild_paper_t", "080" },      { "canvas_t", "100" },       { "Plaster_2_t", "050" },
        { "white_parchment_t", "175" }, { "recycled_paper_t", "065" }, { "grey_t", "" },
        { "Texture03_t", "" },          { "Wild_paper_t", "" },       { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (getPaperTextureScale (c.name), c.scale) << c.name;
}
