/*
 * Exercises a plist dictionary held as an XML element whose children alternate between a key
 * element and a typed value element. Pairs go in through the setters, through parsed text or from
 * a file, and come out by key text or by pair index. Because lookups work on the flat child list,
 * duplicates and matches on value elements have defined results, which the tests pin down. Failed
 * parses and loads must leave the earlier contents in place.
 */
#include "core/properties/SxPlistDictionary.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The dictionary's children as "name:text" for comparison.
juce::StringArray childrenOf (const SxPlistDictionary& dict)
{
    // Children come in document order, so setInt ("i", -5) shows up as two entries, "key:i" and
    // "integer:-5".
    juce::StringArray result;

    for (auto* child : dict.getDictElement()->getChildIterator())
        result.add (child->getTagName() + ":" + child->getAllSubText());

    return result;
}
} // namespace

TEST (PlistDictionary, SettersAppendTypedPairsWithoutReplacing)
{
    SxPlistDictionary dict;
    EXPECT_TRUE (dict.isValid());

    dict.setString ("s", "text");
    dict.setInt ("i", -5);
    dict.setFloat ("f", 0.1234567f);
    dict.setBool ("b", true);
    // Setting the same key again adds a second pair, so the five calls give ten child elements.
    // Booleans are stored as 1 or 0 inside a bool element.
    dict.setBool ("b", false);

    EXPECT_EQ (childrenOf (dict), (juce::StringArray { "key:s", "string:text", "key:i", "integer:-5", "key:f", "float:0.1234567",
                                                        "key:b", "bool:1", "key:b", "bool:0" }));
    EXPECT_EQ (dict.getNumPairs(), 5);
    EXPECT_TRUE (dict.getBool ("b")); // the first match decides
}

TEST (PlistDictionary, GettersByKeyLookAtEveryChild)
{
    SxPlistDictionary dict;
    dict.setInt ("a", 5);
    dict.setString ("name", "paper");

    EXPECT_EQ (dict.getInt ("a"), 5);
    EXPECT_EQ (dict.getString ("a"), "5");
    // The children are key a, integer 5, key name, string paper. A lookup compares the text of
    // each child in turn and returns the text of the next sibling, so "5" hits the integer and
    // yields "name".
    EXPECT_EQ (dict.getString ("5"), "name");   // a value element matches too
    EXPECT_EQ (dict.getString ("paper"), "");   // the last child has no follower
    EXPECT_EQ (dict.getString ("missing"), "");
    EXPECT_EQ (dict.getInt ("missing"), 0);
    EXPECT_FLOAT_EQ (dict.getFloat ("missing"), 0.0f);
    EXPECT_EQ (dict.getString ("A"), "");       // case-sensitive
}

TEST (PlistDictionary, GettersByIndex)
{
    SxPlistDictionary dict;
    dict.setString ("s", "text");
    dict.setInt ("i", 42);
    dict.setFloat ("f", 2.5f);
    dict.setBool ("b", true);

    EXPECT_EQ (dict.getStringAt (0), "text");
    EXPECT_EQ (dict.getIntAt (1), 42);
    EXPECT_FLOAT_EQ (dict.getFloatAt (2), 2.5f);
    EXPECT_TRUE (dict.getBoolAt (3));

    // Four pairs make 0 to 3 the valid indices. 4 is the first one past the end, and -1 must not
    // wrap round to a large index.
    for (int index : { -1, 4, 1000 })
    {
        EXPECT_EQ (dict.getStringAt (index), "");
        EXPECT_EQ (dict.getIntAt (index), 0);
        EXPECT_FALSE (dict.getBoolAt (index));
    }
}

TEST (PlistDictionary, BooleanTexts)
{
    struct Case
    {
        const char* text;
        // The expected result of both getters, by index and by key.
        bool byIndex;
    };

    const Case cases[] = { { "1", true },      { "true", true },  { "TRUE", true }, { "True", true }, { "0", false },
                           { "false", false }, { "False", false }, { "yes", false }, { "2", false },  { "", false } };

    for (auto& c : cases)
    {
        SxPlistDictionary dict;
        dict.setString ("k", c.text);
        EXPECT_EQ (dict.getBoolAt (0), c.byIndex) << c.text;
        EXPECT_EQ (dict.getBool ("k"), c.byIndex) << c.text;
    }
}

TEST (PlistDictionary, BoolByKeyGoesOnPastUndecidedMatches)
{
    SxPlistDictionary dict;
    // "maybe" is neither a true nor a false spelling, so the search moves on to the second k,
    // where TRUE decides.
    ASSERT_TRUE (dict.parseText ("<dict><key>k</key><string>maybe</string><key>k</key><string>TRUE</string></dict>"));
    EXPECT_TRUE (dict.getBool ("k"));

    // "False" does decide, so the later "1" under the same key is not reached.
    ASSERT_TRUE (dict.parseText ("<dict><key>k</key><string>False</string><key>k</key><string>1</string></dict>"));
    EXPECT_FALSE (dict.getBool ("k"));
}

TEST (PlistDictionary, ParseTakesRootDictOrFirstDictChild)
{
    SxPlistDictionary dict;
    ASSERT_TRUE (dict.parseText ("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/><dict><key>a</key><integer>7</integer></dict>"
                                 "<dict><key>b</key><integer>8</integer></dict></plist>"));
    // The root is a plist, so its first dict child is taken and the array before it skipped. Key b
    // sits in the second dict and reads as missing.
    EXPECT_EQ (dict.getInt ("a"), 7);
    EXPECT_EQ (dict.getInt ("b"), 0);

    for (auto* bad : { "", "not xml", "<plist><array/></plist>", "<dict><key>a</key>" })
    {
        EXPECT_FALSE (dict.parseText (bad)) << bad;
        EXPECT_EQ (dict.getInt ("a"), 7) << bad; // the previous dictionary stays
    }
}

TEST (PlistDictionary, SaveAndLoad)
{
    lumetra::test::TemporaryFolder folder;
    auto file = folder.getChildFile ("Settings.plist");

    SxPlistDictionary empty;
    ASSERT_TRUE (empty.saveToFile (file));
    auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_TRUE (text.contains ("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">")) << text;
    auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    // The dict itself is the root of the saved file, with no plist element around it. The parser
    // accepts that form as well as a dict inside a plist.
    EXPECT_EQ (root->getTagName(), "dict");
    EXPECT_EQ (root->getNumChildElements(), 0);

    SxPlistDictionary dict;
    // Covers a two-byte UTF-8 character and three characters with a meaning in XML markup; both
    // must survive the round trip.
    dict.setString ("name", juce::String::fromUTF8 ("caf\xc3\xa9 <&>"));
    dict.setFloat ("scale", 1.5f);
    ASSERT_TRUE (dict.saveToFile (file));

    SxPlistDictionary loaded;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_EQ (loaded.getFilePath(), file.getFullPathName());
    EXPECT_EQ (loaded.getString ("name"), juce::String::fromUTF8 ("caf\xc3\xa9 <&>"));
    EXPECT_FLOAT_EQ (loaded.getFloat ("scale"), 1.5f);

    // Damaged UTF-8 is repaired, not handed to the parser.
    auto damaged = folder.getChildFile ("damaged.plist");
    // A byte order mark, then two lead bytes (f0 and c3) without their continuation bytes. Each is
    // expected back as U+FFFD, which is ef bf bd in UTF-8, in the key as well as in the value.
    const char bytes[] = "\xef\xbb\xbf<dict><key>k\xf0</key><string>v\xc3</string></dict>";
    ASSERT_TRUE (damaged.replaceWithData (bytes, sizeof (bytes) - 1));
    SxPlistDictionary repaired;
    ASSERT_TRUE (repaired.loadFromFile (damaged));
    EXPECT_EQ (repaired.getString (juce::String::fromUTF8 ("k\xef\xbf\xbd")), juce::String::fromUTF8 ("v\xef\xbf\xbd"));

    EXPECT_FALSE (loaded.loadFromFile (folder.getChildFile ("missing.plist")));
    // A failed load still records the path it was given, while the pairs from the earlier load
    // stay.
    EXPECT_EQ (loaded.getFilePath(), folder.getChildFile ("missing.plist").getFullPathName());
    EXPECT_EQ (loaded.getString ("name"), juce::String::fromUTF8 ("caf\xc3\xa9 <&>"));
}
