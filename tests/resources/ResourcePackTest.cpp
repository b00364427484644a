/*
 * Builds small resource packs in a temporary folder, points the pack reader at them and checks
 * what comes back by group and item name. Packs take one of two routes: through the real writer
 * from a list of groups, or as bytes assembled by hand, which lets a test damage the offset, the
 * length or the catalog. The reader is reached through free functions that share one current pack
 * file, so a pack has to be set before anything is asked and is reset after each test. The builder
 * tests at the end go from a folder on disk, through the writer, back to the reader.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "resources/pack/PackWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using lumetra::resources::PackGroupSource;
using lumetra::resources::PackItemSource;

namespace
{
// The terminating zero is left out, so "abc" gives an item of exactly 3 bytes.
juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

juce::MemoryBlock pngOf (juce::Colour colour, int w, int h)
{
    // The software image type keeps the pixels in ordinary memory on every platform. PNG loses
    // nothing, so the exact colour given here can be checked again after decoding.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Points the pack reader at a fixture for the scope of a test.
class PackFixture : public ::testing::Test
{
protected:
    // The current pack file lives outside the fixture and would carry over into the next test.
    // This runs before temp is destroyed, so the reader is pointed away from the folder first.
    void TearDown() override { setResourcePackFile ({}); }

    // Goes through the real writer and then makes the result the current pack. The file is
    // returned for tests that look at its raw bytes or write over it.
    juce::File write (const std::vector<PackGroupSource>& groups, const char* name = "test.bin")
    {
        const auto file = temp.getChildFile (name);
        juce::String error;
        // A fatal ASSERT needs a function returning void, so a failed write is only recorded here
        // and the test carries on.
        EXPECT_TRUE (lumetra::resources::writePack (file, groups, error)) << error;
        setResourcePackFile (file);
        return file;
    }

    // Takes the bytes as they are, so a pack the writer would not produce can be tried. The loops
    // below reuse the same file name for each case and rely on the reader answering from the
    // latest bytes, not from those of the case before.
    juce::File writeRaw (const juce::MemoryBlock& bytes)
    {
        const auto file = temp.getChildFile ("raw.bin");
        file.replaceWithData (bytes.getData(), bytes.getSize());
        setResourcePackFile (file);
        return file;
    }

    // Covers the three kinds of group the tests need: pictures, mixed items, and option text
    // without items. The options of "Canvas" are looked up in the group called
    // "Canvas_optionData".
    static std::vector<PackGroupSource> standardGroups()
    {
        std::vector<PackGroupSource> groups (3);
        groups[0].name = "Rip_Shapes";
        groups[0].items.push_back ({ "Shapes\\heart.png", pngOf (juce::Colours::white, 6, 5) });
        // Three different channel values, so that a gray conversion that took just one of them
        // would be noticed.
        groups[0].items.push_back ({ "star.png", pngOf (juce::Colour (90, 120, 150), 4, 4) });
        groups[1].name = "Canvas";
        groups[1].items.push_back ({ "Canvas_Small_t.jpg", bytesOf ("abc") });
        groups[1].items.push_back ({ "notes", bytesOf ("hello pack") });
        // An item that exists with no bytes, which the reader has to keep apart from an item that
        // is missing.
        groups[1].items.push_back ({ "nothing.bin", {} });
        groups[2].name = "Canvas_optionData";
        // Holds the awkward cases: a quoted value with a space inside, a tab as separator, and a
        // last key with no value after it.
        groups[2].optionText = "scale 2 title \"Canvas Papers\"\tlast";
        return groups;
    }

    juce::String readText (const juce::String& group, const juce::String& item)
    {
        // Starts at null because readPackItem leaves its outputs alone when the item is missing;
        // null afterwards therefore means not found.
        unsigned char* data = nullptr;
        int size = -1;
        readPackItem (group, item, data, size);
        // The caller owns the array and has to release it with delete[]. The returned string is
        // made before this goes out of scope, so it copies from live memory.
        std::unique_ptr<unsigned char[]> owned (data);
        return data == nullptr ? juce::String ("<none>") : juce::String ((const char*) data, (size_t) size);
    }

    lumetra::test::TemporaryFolder temp;
};
} // namespace

TEST_F (PackFixture, GroupCountsAreCaseSensitive)
{
    write (standardGroups());
    EXPECT_EQ (getPackGroupItemCount ("Rip_Shapes"), 2);
    EXPECT_EQ (getPackGroupItemCount ("rip_shapes"), 0);
    EXPECT_EQ (getPackGroupItemCount ("Canvas"), 3);
    // The group is in the pack but holds only option text, so its count is the same 0 as for a
    // group that is missing.
    EXPECT_EQ (getPackGroupItemCount ("Canvas_optionData"), 0);
    EXPECT_EQ (getPackGroupItemCount ("Missing"), 0);
    EXPECT_EQ (getPackFormatVersion(), 0);
}

TEST_F (PackFixture, NamesAsStoredOrShort)
{
    write (standardGroups());
    // With true the names keep their folder and extension, with false they are cut to the short
    // form; both keep the order in which the items were written.
    EXPECT_EQ (getPackGroupItemNames ("Rip_Shapes", true), juce::StringArray ({ "Shapes\\heart.png", "star.png" }));
    EXPECT_EQ (getPackGroupItemNames ("Rip_Shapes", false), juce::StringArray ({ "heart", "star" }));
    EXPECT_EQ (getPackGroupItemNames ("Canvas", false), juce::StringArray ({ "Canvas_Small_t", "notes", "nothing" }));
    EXPECT_TRUE (getPackGroupItemNames ("rip_shapes", false).isEmpty());
}

TEST_F (PackFixture, ShortNameRule)
{
    struct Case { const char* stored; const char* shortName; };
    // The short name starts after the last backslash and ends before the last dot of what remains,
    // so "a\b\c.d.jpg" gives "c.d". The folder has to go first: in "dir.v2\plain" the only dot
    // belongs to the folder, and cutting there would leave "dir".
    const Case cases[] = {
        { "Folder\\heart.png", "heart" },
        { "a\\b\\c.d.jpg", "c.d" },
        { "dir.v2\\plain", "plain" },
        { "plain", "plain" },
        { "x.png", "x" },
        { "\\", "" },
        { ".hidden", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (getPackItemShortName (c.stored), c.shortName) << c.stored;
}

TEST_F (PackFixture, ItemsByStoredAndShortNameExactlyAsStored)
{
    write (standardGroups());
    // An item answers to its full stored name and to its short name, but case must match and the
    // search stays within the given group.
    EXPECT_EQ (readText ("Canvas", "Canvas_Small_t.jpg"), "abc");
    EXPECT_EQ (readText ("Canvas", "Canvas_Small_t"), "abc");
    EXPECT_EQ (readText ("Canvas", "notes"), "hello pack");
    EXPECT_EQ (readText ("Canvas", "nothing"), "");
    EXPECT_EQ (readText ("Canvas", "canvas_small_t"), "<none>");
    EXPECT_EQ (readText ("Rip_Shapes", "Canvas_Small_t"), "<none>");

    // A missing item leaves the block as it was, while a found one replaces the old content and is
    // not appended to it.
    juce::MemoryBlock block ("keep", 4);
    readPackItemToMemoryBlock ("Canvas", "nope", block);
    EXPECT_EQ (block.toString(), "keep");
    readPackItemToMemoryBlock ("Canvas", "notes", block);
    EXPECT_EQ (block.toString(), "hello pack");
}

TEST_F (PackFixture, MissingItemLeavesOutputsUntouched)
{
    write (standardGroups());
    // Values that are neither null nor zero show that the outputs are not even cleared. The
    // pointer refers to a local variable, so nothing here may take ownership of it.
    unsigned char marker = 7;
    unsigned char* data = &marker;
    int size = 42;
    readPackItem ("Canvas", "missing", data, size);
    EXPECT_EQ (data, &marker);
    EXPECT_EQ (size, 42);
}

TEST_F (PackFixture, PicturesDecodeAndTinyItemsDoNot)
{
    write (standardGroups());
    EXPECT_EQ (loadPackImage ("Rip_Shapes", "heart").getWidth(), 6);
    EXPECT_FALSE (loadPackImage ("Canvas", "Canvas_Small_t").isValid()); // 3 bytes
    EXPECT_FALSE (loadPackImage ("Canvas", "notes").isValid());          // not a picture
    // The bytes are found but do not decode, and the answer is null, not an empty picture.
    EXPECT_EQ (SxRef<SxImageRgbaBytes> (loadPackColorImage ("Canvas", "notes")), nullptr);

    SxRef<SxImageRgbaBytes> colour (loadPackColorImage ("Rip_Shapes", "Shapes\\heart.png"));
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (colour->height, 5);

    SxRef<SxImageAlphaByte> mask (loadPackGrayImage ("Rip_Shapes", "star"));
    ASSERT_NE (mask, nullptr);
    // The mask holds the plain mean of the channels: 360 / 3 = 120. The picture has a single
    // colour, so the first pixel stands for all of them.
    EXPECT_EQ (mask->data[0], (90 + 120 + 150) / 3);

    auto cached = getCachedPackGrayImage ("Rip_Shapes", "star");
    ASSERT_NE (cached, nullptr);
    // The second call must return the very same object, not an equal copy.
    EXPECT_EQ (getCachedPackGrayImage ("Rip_Shapes", "star"), cached);
    EXPECT_EQ (getCachedPackGrayImage ("Rip_Shapes", "nothing here"), nullptr);
}

TEST_F (PackFixture, OptionValues)
{
    write (standardGroups());
    // The text splits into keys, each followed by its value: scale with 2, then title with the
    // quoted text. The quotes protect the space inside and stay in the value.
    EXPECT_EQ (getPackOptionValue ("Canvas", "scale"), "2");
    EXPECT_EQ (getPackOptionValue ("Canvas", "title"), "\"Canvas Papers\"");
    // A key with no value and a key that is absent give the same answer, so callers cannot tell
    // them apart.
    EXPECT_EQ (getPackOptionValue ("Canvas", "last"), "");
    EXPECT_EQ (getPackOptionValue ("Canvas", "absent"), "");
    EXPECT_EQ (getPackOptionValue ("Rip_Shapes", "scale"), "");
}

TEST_F (PackFixture, WithoutAPackEverythingIsEmpty)
{
    // The path is set but no file is there yet. Each kind of query must then answer with zero,
    // null or empty instead of failing.
    setResourcePackFile (temp.getChildFile ("no such pack.bin"));
    EXPECT_EQ (getPackGroupItemCount ("Rip_Shapes"), 0);
    EXPECT_TRUE (getPackGroupItemNames ("Rip_Shapes", false).isEmpty());
    EXPECT_EQ (readText ("Rip_Shapes", "heart"), "<none>");
    EXPECT_FALSE (loadPackImage ("Rip_Shapes", "heart").isValid());
    EXPECT_EQ (SxRef<SxImageAlphaByte> (loadPackGrayImage ("Rip_Shapes", "heart")), nullptr);
    EXPECT_EQ (getPackOptionValue ("Canvas", "scale"), "");
    EXPECT_TRUE (getPackGroups().empty());

    // A pack that appears later is read on the next use.
    write (standardGroups(), "no such pack.bin");
    EXPECT_EQ (getPackGroupItemCount ("Rip_Shapes"), 2);
}

TEST_F (PackFixture, TheLayoutIsTheDocumentedOne)
{
    // One item of 3 bytes keeps the arithmetic short: the header fills bytes 0 to 7, the item 8 to
    // 10, the catalog length starts at 11 and the catalog at 19.
    std::vector<PackGroupSource> groups (1);
    groups[0].name = "G";
    groups[0].items.push_back ({ "x", bytesOf ("XYZ") });
    const auto file = write (groups);

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* b = static_cast<const char*> (bytes.getData());

    const auto catalogOffset = (juce::int64) juce::ByteOrder::littleEndianInt64 (b);
    EXPECT_EQ (catalogOffset, 8 + 3);
    EXPECT_EQ (juce::String (b + 8, 3), "XYZ");
    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt64 (b + catalogOffset);
    // The catalog runs to the very end of the file, with nothing after it.
    EXPECT_EQ (catalogOffset + 8 + length, (juce::int64) bytes.getSize());

    // The catalog: two pairs, the version first.
    const char* catalog = b + catalogOffset + 8;
    // A 4-byte pair count comes first, then keys and values in turn, each ended by a zero.
    // "binaryFileVersion" takes 17 + 1 bytes, which puts its value at 4 + 18. That value takes 2
    // bytes, so "G" starts at 4 + 20 and its own value at 4 + 22.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (catalog), 2u);
    EXPECT_STREQ (catalog + 4, "binaryFileVersion");
    EXPECT_STREQ (catalog + 4 + 18, "0");
    EXPECT_STREQ (catalog + 4 + 20, "G");
    // Locations count from the start of the file, not from the first item, so the first item is at
    // 8.
    EXPECT_TRUE (juce::String (catalog + 4 + 22).contains ("<key>Location0</key><string>8</string>"));
}

//==============================================================================
namespace
{
// A pack written by hand: catalog pairs and item bytes.
juce::MemoryBlock handPack (const juce::StringArray& keys, const juce::StringArray& values,
                            const juce::MemoryBlock& items = {}, juce::int64 offsetOverride = -1,
                            juce::int64 lengthOverride = -1)
{
    // An override of -1 means that the true offset or length is worked out. Negative values
    // therefore cannot be passed through these parameters.
    juce::MemoryOutputStream catalog;
    lumetra::resources::writePairsStream (catalog, keys, values);

    juce::MemoryOutputStream out;
    // The offset points just past the items, where the catalog length is stored: 8 bytes of header
    // plus the item bytes.
    out.writeInt64 (offsetOverride >= 0 ? offsetOverride : 8 + (juce::int64) items.getSize());
    out.write (items.getData(), items.getSize());
    out.writeInt64 (lengthOverride >= 0 ? lengthOverride : (juce::int64) catalog.getDataSize());
    out.write (catalog.getData(), catalog.getDataSize());
    return out.getMemoryBlock();
}

// Makes a correct group value and then swaps the stored count for any number, so count and names
// can disagree. The replacement looks for the exact text around Count; if the builder wrote it
// differently, nothing would be replaced and the true count would stay.
juce::String groupXml (int count, const juce::StringArray& names, const juce::Array<int64_t>& positions,
                       const juce::Array<int64_t>& sizes)
{
    auto xml = lumetra::resources::makeGroupCatalogValue (names, positions, sizes);
    return xml.replace ("<key>Count</key><string>" + juce::String (names.size()) + "</string>",
                        "<key>Count</key><string>" + juce::String (count) + "</string>");
}
} // namespace

TEST_F (PackFixture, DamagedPacksGiveEmptyAnswers)
{
    // The one item is a small picture: a pack that reads it whole also
    // decodes it, and a damaged one does neither.
    const auto picture = pngOf (juce::Colour (30, 60, 90), 3, 2);
    const auto n = (int64_t) picture.getSize();
    // Describes a single item "a"; position 8 is the first byte after the header.
    const auto group = [] (int count, int64_t position, int64_t size) { return groupXml (count, { "a" }, { position }, { size }); };
    const auto good = handPack ({ "binaryFileVersion", "G" }, { "0", group (1, 8, n) }, picture);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int expectedCount; // of group "G"
        bool readable;     // item "a"
    };

    // With the last 5 bytes gone, the stored catalog length reaches past the end of the file. The
    // other copy keeps 6 bytes, too few for the 8-byte offset.
    auto truncated = good;
    truncated.setSize (good.getSize() - 5);
    auto cut = good;
    cut.setSize (6);

    // Damage to the offset, the length or the XML loses the whole group, so the count is 0. A bad
    // position or size spoils only the item: the count stays 1 and the read fails. 0xfffffff0 is
    // written as 4294967280, whose low 32 bits read as -16 in a signed int. Version "1" keeps the
    // count but makes the item unreadable, while a pack with no version pair still reads normally.
    const Case cases[] = {
        { "intact", good, 1, true },
        { "empty file", {}, 0, false },
        { "shorter than the offset", cut, 0, false },
        { "catalog cut short", truncated, 0, false },
        { "offset past the end", handPack ({ "G" }, { group (1, 8, n) }, picture, 1 << 30), 0, false },
        { "offset inside the header", handPack ({ "G" }, { group (1, 8, n) }, picture, 3), 0, false },
        { "negative length", handPack ({ "G" }, { group (1, 8, n) }, picture, -1, 0xfffffff0), 0, false },
        { "huge length", handPack ({ "G" }, { group (1, 8, n) }, picture, -1, 0x7fffffff), 0, false },
        { "item past the end", handPack ({ "G" }, { group (1, 8, n + 100000) }, picture), 1, false },
        { "negative size", handPack ({ "G" }, { group (1, 8, -4) }, picture), 1, false },
        { "position in the header", handPack ({ "G" }, { group (1, 0, n) }, picture), 1, false },
        { "negative position", handPack ({ "G" }, { group (1, -8, n) }, picture), 1, false },
        { "count far above the items", handPack ({ "G" }, { group (2000000000, 8, n) }, picture), 7, true },
        { "negative count", handPack ({ "G" }, { group (-5, 8, n) }, picture), 0, false },
        { "group value not XML", handPack ({ "G" }, { "just text" }, picture), 0, false },
        { "broken XML", handPack ({ "G" }, { "<plist><dict><key>Count" }, picture), 0, false },
        { "scrambled version", handPack ({ "binaryFileVersion", "G" }, { "1", group (1, 8, n) }, picture), 1, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeRaw (c.bytes);
        const int count = getPackGroupItemCount ("G");
        // 7 is a marker, not a count. It is used for the stored count of 2000000000, where the
        // exact limit is left open.
        if (c.expectedCount == 7)
            EXPECT_GE (count, 1); // cut to what the catalog can hold
        else
            EXPECT_EQ (count, c.expectedCount);
        unsigned char* data = nullptr;
        int size = -1;
        readPackItem ("G", "a", data, size);
        std::unique_ptr<unsigned char[]> owned (data);
        if (c.readable)
        {
            ASSERT_NE (data, nullptr);
            // Compares the size as well as the bytes, so a read that came back short would fail
            // too.
            EXPECT_TRUE (picture.matches (data, (size_t) size));
        }
        else
        {
            EXPECT_EQ (data, nullptr);
        }
        // The picture is 3 pixels wide, and an invalid image reports a width of 0.
        EXPECT_EQ (loadPackImage ("G", "a").getWidth(), c.readable ? 3 : 0);
    }
}

TEST_F (PackFixture, BuilderReadsAFolderInOrder)
{
    const auto folder = temp.getChildFile ("items");
    folder.getChildFile ("B_Group").createDirectory();
    folder.getChildFile ("A_Group").createDirectory();
    folder.getChildFile ("B_Group").getChildFile ("z.txt").replaceWithText ("zz");
    folder.getChildFile ("B_Group").getChildFile ("a.txt").replaceWithText ("aa");
    // Lists only z.txt, so a.txt has to follow after the listed names. Sorting by name would put
    // a.txt first, which shows that the list decides. The order file itself must not turn up as an
    // item.
    folder.getChildFile ("B_Group").getChildFile ("order.txt").replaceWithText ("z.txt\n");
    folder.getChildFile ("A_Group").getChildFile ("one.txt").replaceWithText ("1");
    // Puts B before A, against the alphabet, so the group order must come from this file.
    folder.getChildFile ("order.txt").replaceWithText ("B_Group\nA_Group\n");
    // A text file beside the group folders becomes an option group of the same name without the
    // extension. It is not listed in the order file and is still included.
    folder.getChildFile ("A_Group_optionData.txt").replaceWithText ("k v");

    std::vector<PackGroupSource> groups;
    juce::String error;
    ASSERT_TRUE (lumetra::resources::readPackFolder (folder, groups, error)) << error;
    write (groups);

    const auto all = getPackGroups();
    ASSERT_EQ (all.size(), (size_t) 4); // the version entry, B, A and the option group
    EXPECT_EQ (all[1].groupName, "B_Group");
    EXPECT_EQ (all[2].groupName, "A_Group");
    EXPECT_EQ (getPackGroupItemNames ("B_Group", true), juce::StringArray ({ "z.txt", "a.txt" }));
    EXPECT_EQ (readText ("B_Group", "a"), "aa");
    EXPECT_EQ (getPackOptionValue ("A_Group", "k"), "v");

    // A folder that does not exist is reported as a failure, not as an empty pack.
    EXPECT_FALSE (lumetra::resources::readPackFolder (temp.getChildFile ("missing"), groups, error));
}

TEST_F (PackFixture, BuilderRefusesRepeatedGroupsAndKeepsTheOldPack)
{
    const auto file = write (standardGroups());
    juce::MemoryBlock original;
    file.loadFileAsData (original);

    // The same groups with the first one repeated at the end, aimed at the file that already holds
    // a valid pack.
    auto groups = standardGroups();
    groups.push_back (groups[0]);
    juce::String error;
    EXPECT_FALSE (lumetra::resources::writePack (file, groups, error));
    // The message has to name the repeated group, so that whoever builds the pack can find it.
    EXPECT_TRUE (error.contains ("Rip_Shapes"));

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // The bytes must be identical, so a refused write may not empty or partly overwrite the
    // existing file.
    EXPECT_EQ (after, original);
}

TEST_F (PackFixture, GroupValuesAreReadAsTheXmlFormOfAPropertySet)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // A count of 0 marks XML that must be refused. The name is then null and is not checked.
        int count;
        const char* firstName;
    };

    // Elements are read by position, key then value, whatever they are called. Malformed XML loses
    // the whole group: the unclosed case has a complete Count of 1 before the error and still
    // gives 0. Bad UTF-8 is milder, with each of the three stray bytes becoming one question mark.
    // Character reference 233 is é, expected as the UTF-8 bytes C3 A9.
    const Case cases[] = {
        { "declaration and whitespace",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist>\n <dict>\n  <key>Count</key>\n  <string>1</string>\n"
          "  <key>Name0</key><string>a</string>\n </dict>\n</plist>\n", 1, "a" },
        { "element names are not looked at",
          "<x><y><k>Count</k><v>1</v><k>Name0</k><v>b</v></y></x>", 1, "b" },
        { "entities and character references",
          "<plist><dict><key>Count</key><string>1</string><key>Name0</key><string>a&amp;b&#x20;&lt;c&gt;&#233;</string></dict></plist>",
          1, "a&b <c>\xc3\xa9" },
        { "CDATA and comments",
          "<plist><!-- note --><dict><key>Count</key><string>1</string><key>Name0</key><string><![CDATA[<x>]]></string></dict></plist>",
          1, "<x>" },
        { "empty value element",
          "<plist><dict><key>Count</key><string>1</string><key>Name0</key><string/></dict></plist>", 1, "" },
        { "attributes are skipped",
          "<plist version=\"1.0\"><dict a='>'><key>Count</key><string>1</string><key>Name0</key><string>q</string></dict></plist>",
          1, "q" },
        { "unclosed element", "<plist><dict><key>Count</key><string>1</string>", 0, nullptr },
        { "mismatched end tag", "<plist><dict><key>Count</key><string>1</strong></dict></plist>", 0, nullptr },
        { "unknown entity", "<plist><dict><key>Count</key><string>&bogus;</string></dict></plist>", 0, nullptr },
        { "unterminated CDATA", "<plist><dict><key>Count</key><string><![CDATA[1</string></dict></plist>", 0, nullptr },
        { "text after the root", "<plist></plist>junk", 0, nullptr },
        { "invalid UTF-8", "<plist><dict><key>Count</key><string>1</string><key>Name0</key><string>\xe9\xff\xc3</string></dict></plist>",
          1, "???" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream catalog;
        // Raw bytes, so that damaged UTF-8 reaches the reader unchanged.
        catalog.writeInt (1);
        // Two bytes, the letter and its terminating zero; the value below adds 1 to its length for
        // the same reason.
        catalog.write ("G", 2);
        catalog.write (c.xml, strlen (c.xml) + 1);

        juce::MemoryOutputStream pack;
        // There are no items, so the catalog length follows directly after this 8-byte offset.
        pack.writeInt64 (8);
        pack.writeInt64 ((juce::int64) catalog.getDataSize());
        pack.write (catalog.getData(), catalog.getDataSize());
        writeRaw (pack.getMemoryBlock());

        // Also tells an empty name from an absent one, since indexing past the end of a
        // StringArray gives an empty string as well.
        EXPECT_EQ (getPackGroupItemCount ("G"), c.count);
        if (c.firstName != nullptr)
        {
            // The expected text can hold bytes beyond ASCII, so it has to be decoded as UTF-8
            // before the comparison.
            EXPECT_EQ (getPackGroupItemNames ("G", true)[0], juce::String::fromUTF8 (c.firstName));
        }
    }
}
