// Every reader of outside bytes in the core fed the same damaged text and
// numbers: ill-formed UTF-8 is replaced, never dropped and never handed to
// the framework's conversion; numbers beyond the framework's parsing read
// by each reader's own rule.
#include "core/properties/SxPlistDictionary.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "platform/InstanceMessage.h"
#include "tests/support/OutsideBytesCases.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace lumetra::test;

namespace
{
std::string streamOfOnePair (const std::string& key, const std::string& value)
{
    std::string bytes ("\x01\0\0\0", 4);
    return bytes + key + std::string (1, '\0') + value + std::string (1, '\0');
}

SxPropertySet setFromStream (const std::string& bytes)
{
    SxPropertySet set;
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    set.readFromStream (in);
    return set;
}

std::string plistDocument (const std::string& key, const std::string& value)
{
    return "<plist><dict><key>" + key + "</key><string>" + value + "</string></dict></plist>";
}

// The bytes taken over into a String as they are, as a set read by the
// framework itself would hold them.
juce::String unchecked (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

SxPropertySet setFromXmlValue (const std::string& document)
{
    juce::PropertySet parent;
    parent.setValue ("layer", unchecked (document));
    return createPropertySetFromXmlValue (parent, "layer");
}

// A reader of text: the text it gives for the raw bytes stored as the value
// of key "k" in its own format, or nothing when it refuses them.
struct TextReader
{
    const char* name;
    std::function<std::optional<juce::String> (const std::string& raw)> read;
};

std::vector<TextReader> textReaders (const TemporaryFolder& folder)
{
    return {
        { "property stream value", [] (const std::string& raw) { return std::optional (setFromStream (streamOfOnePair ("k", raw)).getValue ("k")); } },
        { "property stream key", [] (const std::string& raw)
          {
              auto set = setFromStream (streamOfOnePair (raw, "v"));
              return set.getAllProperties().size() == 1 ? std::optional (set.getAllProperties().getAllKeys()[0]) : std::nullopt;
          } },
        { "property XML value", [] (const std::string& raw) { return std::optional (setFromXmlValue (plistDocument ("k", raw)).getValue ("k")); } },
        { "plist file", [&folder] (const std::string& raw) -> std::optional<juce::String>
          {
              auto file = folder.getChildFile ("read.plist");
              const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + plistDocument ("k", raw);
              file.replaceWithData (document.data(), document.size());
              SxPlistDictionary plist;
              if (! plist.loadFromFile (file))
                  return std::nullopt;
              return plist.getString ("k");
          } },
    };
}
} // namespace

TEST (OutsideBytesReaders, IllFormedTextIsReplacedNotDropped)
{
    TemporaryFolder folder;

    for (const auto& reader : textReaders (folder))
        for (const auto& c : illFormedTextCases())
        {
            SCOPED_TRACE (std::string (reader.name) + ": " + c.what);
            const auto text = reader.read (rawText (c));
            ASSERT_TRUE (text.has_value());
            EXPECT_TRUE (isRepairedFrom (*text, c)) << text->toStdString();
        }
}

// Another instance's message must be exactly its command line: damaged text
// is refused whole.
TEST (OutsideBytesReaders, InstanceMessageRefusesIllFormedText)
{
    for (const auto& c : illFormedTextCases())
    {
        SCOPED_TRACE (c.what);
        const auto raw = rawText (c);
        EXPECT_FALSE (lumetra::platform::instance_message::decodeText (reinterpret_cast<const uint8_t*> (raw.data()), raw.size()));
    }

    const std::string valid = "ab\xc3\xa9" "cd";
    const auto text = lumetra::platform::instance_message::decodeText (reinterpret_cast<const uint8_t*> (valid.data()), valid.size());
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (*text, juce::String (juce::CharPointer_UTF8 ("ab\xc3\xa9" "cd")));
}

TEST (OutsideBytesReaders, LongNumbersReadByEachReadersRule)
{
    std::vector<std::pair<juce::String, double>> numbers;
    for (const auto& c : longNumberCases())
        numbers.emplace_back (c.text, c.value);
    numbers.emplace_back (hugeDigitString(), std::numeric_limits<double>::infinity());
    numbers.emplace_back ("-" + hugeDigitString() + "e-99999", -0.0);

    auto expectSame = [] (double got, double expected)
    {
        if (std::isfinite (expected))
            EXPECT_DOUBLE_EQ (got, expected);
        else
            EXPECT_EQ (got, expected);
        EXPECT_EQ (std::signbit (got), std::signbit (expected));
    };

    for (const auto& [text, value] : numbers)
    {
        SCOPED_TRACE (text.substring (0, 40));
        expectSame (safeDoubleValue (text), value);

        // A set read from a stream, and one read from XML: the set's own
        // getter answers the parsed value, the stored-number readers their
        // fallbacks for what is not a finite float.
        const auto raw = text.toStdString();
        for (const auto& set : { setFromStream (streamOfOnePair ("k", raw)), setFromXmlValue (plistDocument ("k", raw)) })
        {
            expectSame (set.getDoubleValue ("k", 7.0), value);
            EXPECT_EQ (readStoredDouble (set, "k", 7.0), std::isfinite (value) ? value : 7.0);
            EXPECT_EQ (readStoredFloat (set, "k", 7.0f), storedFloatFor (value, 7.0f));
        }

        SxPlistDictionary plist;
        ASSERT_TRUE (plist.parseText (plistDocument ("k", raw)));
        EXPECT_EQ (plist.getFloat ("k"), (float) value);
    }
}

TEST (OutsideBytesReaders, IntegersOutsideIntAreHeldAtItsEnds)
{
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    const std::pair<juce::String, int> cases[] = {
        { "-2147483648", lowest },
        { "-2147483649", lowest },
        { "2147483647", highest },
        { "99999999999999999999", highest },
        { "-" + hugeDigitString(), lowest },
        { "  -12abc", -12 },
        { "+5", 0 },
        { "", 0 },
    };

    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE (text.substring (0, 40));
        EXPECT_EQ (safeIntValue (text), value);

        const auto set = setFromStream (streamOfOnePair ("k", text.toStdString()));
        EXPECT_EQ (set.getIntValue ("k", 3), value);
        EXPECT_EQ (set.getBoolValue ("k", true), value != 0);
        EXPECT_EQ (readStoredInt (set, "k", 3), value);

        juce::PropertySet settings (true); // as the framework's settings files: keys in any case
        settings.setValue ("Key", text);
        EXPECT_EQ (readStoredInt (settings, "key", 3), value);
        EXPECT_EQ (readStoredBool (settings, "KEY", true), value != 0);
    }

    EXPECT_EQ (safeLargeIntValue ("-9223372036854775808"), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (safeLargeIntValue ("9223372036854775808"), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (safeLargeIntValue ("-" + hugeDigitString()), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (safeLargeIntValue (" 123456789012"), 123456789012);
}

// Where its arithmetic holds, the checked parse is the framework's parse,
// so stored files read exactly as before.
// Where the framework misses the nearest double (it counts the zeros after
// the point among the 18 digits it reads), the checked parse reads the
// nearest: a double stored with the digits that tell it from the next reads
// back as itself.
TEST (OutsideBytesReaders, DecimalsWithManyDigitsAfterZerosReadAsTheNearestDouble)
{
    const struct
    {
        const char* text;
        double nearest;
    } cases[] = {
        { "0.0038316873285826262", 0.0038316873285826262 },
        { "-0.00012345678901234567", -0.00012345678901234567 },
        { "0.000000000000000000001234", 1.234e-21 },
        { "0.0000000000000000000000000000000000001e+20", 1e-17 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (safeDoubleValue (c.text), c.nearest);
    }
}

TEST (OutsideBytesReaders, ValidNumbersReadAsTheFrameworkReadsThem)
{
    const char* texts[] = { "0", "-0", "1.5", " 12.25", "1.67772e+07", "0.123457", "-3.40282e+38", "1e-45",
                            "123456789012345678901234", ".5", "5.", "1e308", "1e309", "nan", "-inf", "12abc",
                            "abc", "", "e5", "1e", "1e+", "0x10", "0.34188548", "-0.4031116366376414" };

    for (const auto* t : texts)
    {
        SCOPED_TRACE (t);
        const juce::String text (t);
        const double expected = text.getDoubleValue();
        const double got = safeDoubleValue (text);
        EXPECT_TRUE (got == expected || (std::isnan (got) && std::isnan (expected)));
        EXPECT_EQ (std::signbit (got), std::signbit (expected));
        if (std::fabs (expected) < 2.0e9) // the framework wraps integers outside int round
            EXPECT_EQ (safeIntValue (text), text.getIntValue());
    }
}
