// The colour history: its capacity, the "Color History" settings file (round
// trip, damaged files), the project keys and the editing operations. Every
// test runs in a fresh temporary home folder.

#include "core/properties/SxPropertySet.h"
#include "panels/document/ColorHistoryAddon.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::test;

namespace
{
// SxPixel takes alpha first, then red, green and blue. Transparent black is what fills unused
// places in the history.
const SxPixel clear (0, 0, 0, 0);

// Each channel moves at its own rate, so swapped channels or shifted entries show up in a
// comparison. For example, colour (3) is alpha 252, red 13, green 26, blue 39.
SxPixel colour (int i)
{
    return SxPixel ((uint8_t) (255 - i), (uint8_t) (10 + i), (uint8_t) (20 + 2 * i), (uint8_t) (30 + 3 * i));
}

// A shorter list is a prefix of a longer one, so colours (27) is also the expected result of
// cutting colours (40) down to the capacity.
std::vector<SxPixel> colours (int count)
{
    std::vector<SxPixel> list;
    for (int i = 0; i < count; ++i)
        list.push_back (colour (i));
    return list;
}

// Keeps every notification in order. The flag tells user edits, which arrive as true, from a list
// loaded with a project, which arrives as false.
struct RecordingListener : ColorHistoryListener
{
    void colorHistoryChanged (std::vector<SxPixel> list, bool edited) override
    {
        lists.push_back (std::move (list));
        flags.push_back (edited);
    }

    std::vector<std::vector<SxPixel>> lists;
    std::vector<bool> flags;
};

class ColourHistory : public ::testing::Test
{
protected:
    void SetUp() override { history.colorHistoryFolderName = "Lumetra"; }

    // Spelled out by hand instead of asking the add-on, so that a change of the real location is
    // noticed.
    juce::File historyFile() const
    {
        return home.getFolder().getChildFile (".config/Lumetra/Color History.plist");
    }

    // Takes a std::string so that damaged content may contain zero bytes. A failed ASSERT in here
    // leaves this helper but not the calling test.
    void writeHistoryFile (const std::string& bytes)
    {
        ASSERT_TRUE (historyFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (historyFile().replaceWithData (bytes.data(), bytes.size()));
    }

    // What the next start-up reads.
    std::vector<SxPixel> nextStartUp() const
    {
        // A fresh add-on has no list in memory, so what it returns must have come from the
        // settings file.
        ColorHistoryAddon next;
        next.colorHistoryFolderName = "Lumetra";
        next.loadColorHistory();
        return next.getColors();
    }

    // Declared before `history` so that the temporary home exists when the add-on is constructed
    // and outlives it.
    TemporaryHome home;
    ColorHistoryAddon history;
};

TEST_F (ColourHistory, TheFileLivesInTheApplicationsRoamingFolder)
{
    EXPECT_EQ (history.getColorHistoryFile(), historyFile());
}

TEST_F (ColourHistory, FirstStartWithoutAFileGivesCapacityTransparentEntries)
{
    history.loadColorHistory();
    EXPECT_EQ (history.getColors(), std::vector<SxPixel> (27, clear));
    EXPECT_FALSE (historyFile().exists()) << "loading writes nothing";
}

TEST_F (ColourHistory, ProjectRoundTripRestoresTheOrderAndRewritesTheFile)
{
    history.setColors (colours (27));
    SxPropertySet project;
    history.saveToPropertySet (project);
    EXPECT_EQ (project.getIntValue ("totalColors"), 27);
    EXPECT_EQ (project.getIntValue ("ColorRed3"), colour (3).r);
    EXPECT_EQ (project.getIntValue ("ColorAlpha26"), colour (26).a);

    // setColors already wrote this file. Deleting it means the last check can pass only if loading
    // the project writes it again.
    historyFile().deleteFile();
    RecordingListener listener;
    ColorHistoryAddon reopened;
    reopened.colorHistoryFolderName = "Lumetra";
    reopened.setListener (&listener);
    reopened.loadFromPropertySet (project);

    EXPECT_EQ (reopened.getColors(), colours (27));
    ASSERT_EQ (listener.flags.size(), 1u);
    // Loading a project notifies the listener once, but not as an edit.
    EXPECT_FALSE (listener.flags[0]);
    EXPECT_EQ (listener.lists[0], colours (27));
    EXPECT_EQ (nextStartUp(), colours (27));
}

// A stored count above 27 is cut to 27, and one that is negative or not a number gives an empty
// list. A missing count is different from zero: it gives the full 27 transparent entries. A small
// valid count is kept as it is, so five entries stay five.
TEST_F (ColourHistory, ProjectColourCountIsLimitedToTheCapacity)
{
    struct Case
    {
        const char* what;
        juce::String totalColors; // empty: key absent
        int storedEntries;
        std::vector<SxPixel> expected;
    };

    auto firstOf = [] (int n) { return colours (n); };
    // With the huge count, 27 entries are read although three are stored. The missing keys read as
    // 0 in all four channels, which is transparent black.
    std::vector<SxPixel> padded = colours (3);
    padded.resize (27, clear);

    const std::vector<Case> cases {
        { "no keys at all", {}, 0, std::vector<SxPixel> (27, clear) },
        { "five entries", "5", 5, firstOf (5) },
        { "a crafted count of 40", "40", 40, firstOf (27) },
        { "a huge count", "2000000000", 3, padded },
        { "a negative count", "-3", 3, {} },
        { "a count that is no number", "lots", 3, {} },
    };

    for (const auto& c : cases)
    {
        SxPropertySet project;
        if (c.totalColors.isNotEmpty())
            project.setValue ("totalColors", c.totalColors);
        for (int i = 0; i < c.storedEntries; ++i)
        {
            const auto px = colour (i);
            project.setValue ("ColorRed" + juce::String (i), (int) px.r);
            project.setValue ("ColorGreen" + juce::String (i), (int) px.g);
            project.setValue ("ColorBlue" + juce::String (i), (int) px.b);
            project.setValue ("ColorAlpha" + juce::String (i), (int) px.a);
        }

        // The same add-on serves all cases, so each load must replace the previous list
        // completely, even with an empty one.
        history.loadFromPropertySet (project);
        EXPECT_EQ (history.getColors(), c.expected) << c.what;
    }
}

// Values out of range wrap and are not clamped: 300 is 256 + 44 and gives 44, and -1 gives 255.
// Text after leading digits is ignored, so "12abc" gives 12.
TEST_F (ColourHistory, ValuesKeepTheirLowByte)
{
    SxPropertySet project;
    project.setValue ("totalColors", 1);
    project.setValue ("ColorRed0", 300);
    project.setValue ("ColorGreen0", -1);
    project.setValue ("ColorBlue0", "99999999999");
    project.setValue ("ColorAlpha0", "12abc");
    history.loadFromPropertySet (project);

    ASSERT_EQ (history.getColors().size(), 1u);
    const auto c = history.getColors()[0];
    EXPECT_EQ (c.r, 44);
    EXPECT_EQ (c.g, 255);
    EXPECT_EQ (c.b, (uint8_t) (99999999999ll & 0xff));
    EXPECT_EQ (c.a, 12);
}

TEST_F (ColourHistory, TheSettingsFileTakesOnlyTheFirstCapacityEntries)
{
    // A longer list (from before the count was limited) writes all its keys;
    // the next start-up reads the first 27.
    history.setColors (colours (40));
    // readValues returns the raw keys without the cut to 27 that loading applies, so the 40th
    // entry, red39, is visible here.
    const auto values = ColorHistoryFile::readValues (historyFile());
    EXPECT_TRUE (values.containsKey ("red39"));
    EXPECT_EQ (nextStartUp(), colours (27));

    // A shorter list leaves the higher keys of the longer one in place.
    history.setColors (colours (2));
    EXPECT_TRUE (ColorHistoryFile::readValues (historyFile()).containsKey ("red39"));
}

TEST_F (ColourHistory, UnchangedListsDoNotRewriteTheFile)
{
    history.setColors (colours (27));
    const auto written = historyFile().getLastModificationTime();
    // Moving the time back an hour makes a rewrite visible even where file times are coarse. The
    // value is read back afterwards because the file system may round it.
    historyFile().setLastModificationTime (written - juce::RelativeTime::hours (1));
    const auto backdated = historyFile().getLastModificationTime();

    // Success is reported although nothing had to be written.
    EXPECT_TRUE (history.saveColorHistory());
    EXPECT_EQ (historyFile().getLastModificationTime(), backdated);
}

// None of these contents may fail loudly or yield part of a history: each reads as no values, and
// start-up then falls back to 27 transparent entries.
TEST_F (ColourHistory, DamagedFilesReadAsEmpty)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };

    std::string deep;
    // The tags are never closed, so the text is malformed as well as 5000 levels deep.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";

    // The entity case has a proper PROPERTIES root and still reads as empty. The binary case
    // passes its length, 4 + 12 + 1 = 17 bytes, because the string would otherwise end at its zero
    // byte.
    const std::vector<Case> cases {
        { "not XML", "red0=12\ngreen0=13" },
        { "another root", "<SETTINGS><VALUE name=\"red0\" val=\"12\"/></SETTINGS>" },
        { "cut short", "<PROPERTIES><VALUE name=\"red0\" val=\"12\"" },
        { "deep nesting", "<PROPERTIES>" + deep },
        { "an entity bomb", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><PROPERTIES/>" },
        { "binary", std::string ("\x01\x02\xff\xfe<PROPERTIES>\x00", 17) },
        { "empty", {} },
    };

    for (const auto& c : cases)
    {
        writeHistoryFile (c.bytes);
        EXPECT_EQ (ColorHistoryFile::readValues (historyFile()).size(), 0) << c.what;
        EXPECT_EQ (nextStartUp(), std::vector<SxPixel> (27, clear)) << c.what;
    }

    // Larger than any history: not read at all.
    ASSERT_TRUE (historyFile().replaceWithText (
        "<PROPERTIES><VALUE name=\"red0\" val=\"12\"/>" + juce::String::repeatedString (" ", 1 << 20) + "</PROPERTIES>"));
    // The file is well-formed and holds a valid red0. The megabyte of spaces is what keeps it from
    // being read.
    EXPECT_EQ (ColorHistoryFile::readValues (historyFile()).size(), 0);
}

TEST_F (ColourHistory, PartlyStoredEntriesAndOddValues)
{
    writeHistoryFile (std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                      "<VALUE name=\"red0\" val=\"300\"/><VALUE name=\"alpha0\" val=\"-1\"/>"
                      "<VALUE name=\"green1\" val=\" +7 \"/><VALUE name=\"blue1\" val=\"x\"/>"
                      "<VALUE val=\"no name\"/></PROPERTIES>"));
    const auto read = nextStartUp();
    ASSERT_EQ (read.size(), 27u);
    // Alpha -1 becomes 255 and red 300 becomes 44, while the absent green and blue are 0.
    EXPECT_EQ (read[0], SxPixel (255, 44, 0, 0));
    // Spaces and a plus sign around the 7 are accepted, and "x" reads as 0. Alpha is absent and so
    // is 0 too, which means a partly stored colour does not default to opaque.
    EXPECT_EQ (read[1], SxPixel (0, 0, 7, 0));
    EXPECT_EQ (read[2], clear);
}

// Both the folder and the file differ in letter case from the names the add-on uses. The existing
// file must be found and then also reported as the history file, so that no second one appears
// beside it on a case-sensitive file system.
TEST_F (ColourHistory, AFileNameInOtherLetterCaseIsTheSameFile)
{
    const auto folder = home.getFolder().getChildFile (".config/lumetra");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("color history.PLIST")
                     .replaceWithText ("<PROPERTIES><VALUE name=\"red0\" val=\"9\"/></PROPERTIES>"));

    history.loadColorHistory();
    EXPECT_EQ (history.getColors()[0], SxPixel (0, 9, 0, 0));
    EXPECT_EQ (history.getColorHistoryFile(), folder.getChildFile ("color history.PLIST"));
}

TEST_F (ColourHistory, AddingAndRemovingColours)
{
    RecordingListener listener;
    history.setListener (&listener);
    history.setColors (colours (27));

    // Already present: nothing changes, nobody hears.
    history.addColor (colour (5));
    EXPECT_EQ (history.getColors(), colours (27));
    // setColors ran after the listener was installed, so this also shows that setting a whole list
    // does not notify.
    EXPECT_TRUE (listener.flags.empty());

    // New: first, the last one dropped.
    const SxPixel fresh (255, 1, 2, 3);
    history.addColor (fresh);
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_EQ (history.getColors().front(), fresh);
    EXPECT_FALSE (history.containsColor (colour (26)));
    // addColor writes the file at once, without a separate call to save.
    EXPECT_EQ (nextStartUp().front(), fresh);
    ASSERT_EQ (listener.flags.size(), 1u);
    EXPECT_TRUE (listener.flags[0]);

    // Removing keeps the length, transparent black at the end.
    history.removeColor (colour (3));
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_FALSE (history.containsColor (colour (3)));
    EXPECT_EQ (history.getColors().back(), clear);
    // After the new first entry, colour (i) sat at i + 1; colour (4) moves up.
    EXPECT_EQ (history.getColors()[4], colour (4)) << "later entries move up";

    // Alpha counts: the same colour with another alpha is another colour.
    EXPECT_FALSE (history.containsColor (SxPixel (0, 1, 2, 3)));

    history.resetColors();
    EXPECT_EQ (history.getColors(), std::vector<SxPixel> (27, clear));
    EXPECT_TRUE (listener.flags.back());
    EXPECT_EQ (nextStartUp(), std::vector<SxPixel> (27, clear));
}

// Parsing skips leading spaces, takes a sign and digits, and stops at the first other character,
// so "+3x" gives 3 and "x1" gives 0. Too large a number wraps at 32 bits: 4294967297 is 2^32 + 1
// and gives 1.
TEST_F (ColourHistory, StoredIntegersReadLikeThirtyTwoBitNumbers)
{
    struct Case
    {
        const char* text;
        int value;
    };

    for (const auto& c : { Case { "12", 12 }, Case { " -7", -7 }, Case { "+3x", 3 }, Case { "", 0 }, Case { "x1", 0 },
                           Case { "4294967297", 1 }, Case { "-2147483648", (int) 0x80000000u } })
        EXPECT_EQ (ColorHistoryFile::parseStoredInteger (c.text), c.value) << c.text;
}
} // namespace
