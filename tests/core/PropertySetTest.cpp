/*
 * Checks how SxPropertySet and its helper functions turn numbers, strings and colours into text,
 * write and read the binary stream form, look up keys, and share attached pictures. Tests feed a
 * set through the setters or from hand-written bytes, then compare its pairs in stored order, the
 * exact bytes, or the reference counts. A stream read reports completeness apart from the pairs it
 * delivers, so the two are checked separately. Pictures made with plain new start with one
 * reference that belongs to the test; sets add their own, and the test has to give its reference
 * back.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// Copies the bytes out because the buffer belongs to the local stream and goes with it. They are
// unsigned so that values such as 0xc3 compare equal to the literals in the tests.
Bytes streamFormOf (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    set.writeToStream (out);
    auto* data = static_cast<const unsigned char*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}

// Gives the pairs in stored order. A vector is compared by position, whereas comparing two
// StringPairArrays ignores order, so the tests on a key keeping its place depend on this form.
std::vector<std::pair<juce::String, juce::String>> pairsOf (juce::PropertySet& set)
{
    std::vector<std::pair<juce::String, juce::String>> pairs;
    auto& all = set.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
        pairs.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);

    return pairs;
}

using Pairs = std::vector<std::pair<juce::String, juce::String>>;

// Reads into a new, empty set. The stream is told not to copy the bytes, so they must outlive the
// read. The reader's result goes to complete when one is passed; the set is returned either way,
// since an incomplete read can still deliver pairs.
SxPropertySet readStreamForm (const Bytes& bytes, bool* complete = nullptr)
{
    SxPropertySet set;
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    auto ok = set.readFromStream (in);

    if (complete != nullptr)
        *complete = ok;

    return set;
}

// Counts the notifications a set sends.
struct CountingSet : SxPropertySet
{
    using SxPropertySet::operator=;
    // Calls the base version first, so that counting adds to the set's normal behaviour and does
    // not replace it.
    void propertyChanged() override
    {
        SxPropertySet::propertyChanged();
        ++changes;
    }
    // Setters raise this too, so tests put it back to 0 just before the action they want to count.
    int changes = 0;
};
} // namespace

//==============================================================================
// Typed setters: the text each stores, whatever the process locale.

struct FloatTextCase
{
    float value;
    const char* text;
};

// Adds nothing to the gtest base but the parameter type; the TEST_P body below runs once for each
// row of the table.
class PropertySetFloatText : public ::testing::TestWithParam<FloatTextCase>
{
};

// The shortest text that reads back as the float, as "%g" writes that many
// digits: a value six digits hold is written as "%g" always wrote it, one
// that needs more gets them.
TEST_P (PropertySetFloatText, StoresTheShortestTextThatReadsBack)
{
    SxPropertySet set;
    setPropertyFloat (set, "v", GetParam().value);
    EXPECT_EQ (set.getValue ("v"), juce::String (GetParam().text));

    // 7 is the fallback and appears nowhere in the table, so a failed read cannot pass for a good
    // one. The comparison treats -0 and 0 as equal; only the text check above tells them apart.
    EXPECT_EQ (readStoredFloat (set, "v", 7.0f), GetParam().value);
}

// Six digits are the floor and not a limit: "1e-45" would read back as the smallest float, yet the
// expected text is the "%g" form 1.4013e-45. 0.1234567 needs a seventh digit and gets it.
INSTANTIATE_TEST_SUITE_P (Table, PropertySetFloatText,
                          ::testing::Values (FloatTextCase { 0.5f, "0.5" }, FloatTextCase { 100.0f, "100" },
                                             FloatTextCase { 0.1f, "0.1" }, FloatTextCase { 0.1234567f, "0.1234567" },
                                             FloatTextCase { 0.00001f, "1e-05" },
                                             FloatTextCase { 16777216.0f, "16777216" },
                                             FloatTextCase { 0.0f, "0" }, FloatTextCase { -0.0f, "-0" },
                                             FloatTextCase { -2.5f, "-2.5" }, FloatTextCase { 123456.0f, "123456" },
                                             FloatTextCase { 1234567.0f, "1234567" },
                                             FloatTextCase { 0.0001f, "0.0001" },
                                             FloatTextCase { 3.141592f, "3.141592" },
                                             FloatTextCase { 1.0e30f, "1e+30" },
                                             FloatTextCase { 999999.5f, "999999.5" },
                                             // A tape strip's width as a share of a 6000 pixel wide
                                             // document: six digits made it 0.341885, a reopened
                                             // project a different strip.
                                             FloatTextCase { 0.34188547f, "0.34188548" },
                                             FloatTextCase { 2051.3127f, "2051.3127" },
                                             FloatTextCase { 1.17549435e-38f, "1.1754944e-38" },
                                             FloatTextCase { 1.0e-45f, "1.4013e-45" },
                                             FloatTextCase { 3.4028235e38f, "3.4028235e+38" },
                                             // The shortest text of these two ("7.038531e-26") lies so
                                             // close to the half-way point to the next float that its
                                             // double rounds the other way: all nine digits are written.
                                             FloatTextCase { 7.038531e-26f, "7.03853069e-26" },
                                             FloatTextCase { -7.038531e-26f, "-7.03853069e-26" }));

TEST (PropertySetSetters, FloatTextReadsBackAsTheSameFloatOverManyValues)
{
    // Every reader goes through a double: the stored text of any finite
    // float gives that float again, and no shorter text would.
    SxPropertySet set;
    for (juce::uint64 step = 0; step < 120000; ++step)
    {
        // Spreads the steps over all 32-bit patterns without wrapping: the last step, 119999,
        // gives 4294884209 + 937 = 4294885146, just under 2^32. Negative values are therefore
        // covered, and the shifted term varies the low bits.
        const auto bits = (juce::uint32) (step * 35791u + (step >> 7)); // every part of the range
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        // Patterns with all exponent bits set are infinities or NaNs. They have no number text to
        // read back, and a NaN would not even equal itself.
        if (! std::isfinite (value))
            continue;

        setPropertyFloat (set, "v", value);
        const auto text = set.getValue ("v");
        // Narrows a double to float, which rounds a second time after the text was parsed. The
        // text must be exact enough to survive both roundings.
        ASSERT_EQ ((float) set.getDoubleValue ("v", 0.0), value) << "bits " << bits << " stored as " << text;
        ASSERT_EQ (readStoredFloat (set, "v", 7.0f), value) << "bits " << bits << " stored as " << text;

        char shortest[64];
        // Without a precision argument to_chars writes the fewest digits that identify the float.
        // It adds no terminating NUL, so the length has to come from the returned end pointer.
        auto end = std::to_chars (shortest, shortest + sizeof (shortest), value, std::chars_format::scientific).ptr;
        const auto digits = juce::String (shortest, (size_t) (end - shortest)).upToFirstOccurrenceOf ("e", false, false)
                                .retainCharacters ("0123456789").length();
        // Zeros are left out of this count, so the padding in 0.0001 or 100 does not pass for
        // precision. The bound is at least 6 because short values keep their "%g" form: 1.4013e-45
        // counts four digits where the shortest text has one.
        ASSERT_LE (text.upToFirstOccurrenceOf ("e", false, false).retainCharacters ("123456789").length(),
                   std::max (digits, 6)) << "bits " << bits << " stored as " << text;
    }
}

TEST (PropertySetSetters, SixDigitValuesAreWrittenAsPrintfWritesThem)
{
    // Values that "%g" wrote without loss are written as they always were:
    // files of earlier versions and of this one agree on them.
    juce::Random random (42);
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    for (int i = 0; i < 20000; ++i)
    {
        char text[64];
        // Printing a random number between -1000 and 1000 with "%g" cuts it to six digits. Reading
        // that text back yields a float that is known to need no more than six.
        std::snprintf (text, sizeof (text), "%g", (double) (random.nextFloat() * 2000.0f - 1000.0f));
        const float value = (float) std::strtod (text, nullptr);
        char expected[64];
        // Printed again from the float, not reused from the first text, so the expectation is what
        // "%g" makes of the very value handed to the formatter.
        std::snprintf (expected, sizeof (expected), "%g", (double) value);
        ASSERT_EQ (formatPropertyFloat (value), juce::String (expected)) << text;
    }
}

struct DoubleTextCase
{
    double value;
    const char* text;
};

TEST (PropertySetSetters, DoubleTextIsTheShortestThatReadsBack)
{
    // Doubles get as many digits as they need and no more: 0.1 stays "0.1", not seventeen digits,
    // while 1.0 / 3.0 takes sixteen.
    const DoubleTextCase cases[] = {
        { 0.5, "0.5" }, { 100.0, "100" }, { 0.1, "0.1" }, { -0.0, "-0" }, { 1e-05, "1e-05" },
        { 3.141592653589793, "3.141592653589793" },
        // An orientation a rotation left between two floats.
        { -0.4031116366376414, "-0.4031116366376414" },
        { 1.0 / 3.0, "0.3333333333333333" }, { 1e300, "1e+300" }, { 0.0038316873285826262, "0.0038316873285826262" },
        { 2.2250738585072014e-308, "2.2250738585072014e-308" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        setPropertyDouble (set, "v", c.value);
        EXPECT_EQ (set.getValue ("v"), juce::String (c.text));
        EXPECT_EQ (readStoredDouble (set, "v", 7.0), c.value) << c.text;
    }

    juce::Random random (7);
    for (int i = 0; i < 50000; ++i)
    {
        // Random bits, unlike random numbers, reach all exponents, from subnormal to huge. About
        // one pattern in 2048 is infinite or NaN and is skipped below.
        const auto bits = (juce::uint64) random.nextInt64();
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value))
            continue;
        // A new set for each value, so a setter that stored nothing would show up as the fallback
        // 7 and not as the value before it.
        SxPropertySet set;
        setPropertyDouble (set, "v", value);
        ASSERT_EQ (set.getDoubleValue ("v", 7.0), value) << set.getValue ("v");
    }
}

namespace
{
// Switches the process to a locale whose decimal separator is a comma for its
// lifetime. When none is installed, one is compiled from the system's locale
// sources into a temporary folder.
class DecimalCommaLocale
{
public:
    // Tries installed locales first and calls localedef only when none of them prints a comma. If
    // that fails too, the object is still valid but inactive, and the test has to ask isActive().
    DecimalCommaLocale()
    {
        // A null name only queries the current locale. The result is copied into a std::string
        // because later setlocale calls may overwrite the buffer it points to.
        previous = std::setlocale (LC_ALL, nullptr);

        for (auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE" })
            if (tryLocale (name))
                return;

        auto localedef = lumetra::test::findSystemProgram ("localedef");

        if (localedef.isEmpty())
            return;

        auto target = folder.getChildFile ("de_DE.UTF-8");
        // Success is judged by the folder left behind, not by the outcome of the program. The full
        // path makes localedef write there and not into the system's locale archive.
        lumetra::test::runProgram ({ localedef, "-i", "de_DE", "-f", "UTF-8", target.getFullPathName() });

        if (target.isDirectory())
        {
            // LOCPATH is where glibc looks for compiled locales, so it has to be set before
            // setlocale is asked for the new one.
            setenv ("LOCPATH", folder.getFolder().getFullPathName().toRawUTF8(), 1);
            tryLocale ("de_DE.UTF-8");
        }
    }

    // The locale is process-wide, and later tests use printf and strtod, which follow it. The body
    // runs before the members are destroyed, so the temporary folder still exists while the locale
    // is switched back.
    ~DecimalCommaLocale()
    {
        std::setlocale (LC_ALL, previous.c_str());
        unsetenv ("LOCPATH");
    }

    bool isActive() const { return active; }

private:
    // Judges a locale by what printf makes of 0.5, not by its name. A locale that loads but prints
    // a point stays set when this returns false, until the next attempt or the destructor replaces
    // it.
    bool tryLocale (const char* name)
    {
        if (std::setlocale (LC_ALL, name) == nullptr)
            return false;

        char text[16];
        std::snprintf (text, sizeof (text), "%g", 0.5);
        active = juce::String (text) == "0,5";
        return active;
    }

    std::string previous;
    lumetra::test::TemporaryFolder folder;
    bool active = false;
};
} // namespace

TEST (PropertySetSetters, FloatTextIgnoresADecimalCommaLocale)
{
    // Must stay alive to the end of the test: both the writing and the reading back have to happen
    // while the comma is in force.
    DecimalCommaLocale locale;

    if (! locale.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be made";

    SxPropertySet set;
    setPropertyFloat (set, "a", 0.1234567f);
    setPropertyFloat (set, "b", 16777216.0f);
    setPropertyFloat (set, "c", -2.5f);

    EXPECT_EQ (set.getValue ("a"), "0.1234567");
    EXPECT_EQ (set.getValue ("b"), "16777216");
    EXPECT_EQ (set.getValue ("c"), "-2.5");
    EXPECT_EQ ((float) set.getDoubleValue ("a", 0.0), 0.1234567f);
}

TEST (PropertySetSetters, IntAndBoolTextAndReadingBack)
{
    SxPropertySet set;
    setPropertyInt (set, "neg", -42);
    // The smallest int has no positive counterpart, so code that negated it before writing the
    // digits would overflow.
    setPropertyInt (set, "min", std::numeric_limits<int>::min());
    setPropertyBool (set, "yes", true);
    setPropertyBool (set, "no", false);
    setPropertyString (set, "word", "true");
    setPropertyFloat (set, "big", 16777216.0f);
    setPropertyFloat (set, "frac", 0.1234567f);

    EXPECT_EQ (set.getValue ("neg"), "-42");
    EXPECT_EQ (set.getValue ("min"), "-2147483648");
    EXPECT_EQ (set.getValue ("yes"), "1");
    EXPECT_EQ (set.getValue ("no"), "0");

    EXPECT_TRUE (set.getBoolValue ("yes", false));
    // The fallback is true on purpose: the false result shows that the stored text was found and
    // read as a number, not that the key was missing.
    EXPECT_FALSE (set.getBoolValue ("word", true)); // "true" has integer value 0
    EXPECT_EQ (set.getDoubleValue ("big", 0.0), 16777216.0);
    EXPECT_EQ ((float) set.getDoubleValue ("frac", 0.0), 0.1234567f);
    EXPECT_EQ (set.getIntValue ("missing", 7), 7);
}

// The float and double readers share one rule but differ in range: 1e39 is an ordinary double yet
// overflows a float, so only the float reader falls back. 7 marks a fallback in the table.
TEST (PropertySetStoredNumbers, NumbersThatAreNotFiniteReadAsTheFallback)
{
    struct Case
    {
        const char* text;
        float asFloat;
        double asDouble;
    };
    const Case cases[] = {
        { "0.5", 0.5f, 0.5 },
        { "-12", -12.0f, -12.0 },
        { "1e30", 1e30f, 1e30 },
        { "1e39", 7.0f, 1e39 },   // finite, but no float holds it
        { "-1e39", 7.0f, -1e39 },
        { "1e400", 7.0f, 7.0 },   // beyond a double: infinite
        { "-1e400", 7.0f, 7.0 },
        { "inf", 7.0f, 7.0 },
        { "nan", 7.0f, 7.0 },
        { "", 0.0f, 0.0 },        // as the framework reads an empty text
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        // Stores the raw text directly, since the typed setters take numbers and could not produce
        // entries such as an empty text.
        set.setValue ("v", c.text);
        EXPECT_EQ (readStoredFloat (set, "v", 7.0f), c.asFloat) << c.text;
        EXPECT_EQ (readStoredDouble (set, "v", 7.0), c.asDouble) << c.text;
    }

    // A missing key gives the fallback, unlike the empty text in the table, which reads as 0.
    EXPECT_EQ (readStoredFloat (SxPropertySet(), "missing", 3.0f), 3.0f);
}

TEST (PropertySetSetters, OnlyAChangedTextNotifiesAndKeepsItsPlace)
{
    CountingSet set;
    setPropertyInt (set, "a", 1);
    setPropertyInt (set, "b", 2);
    // Stores the text that is already there, so the count stays at the two notifications from
    // adding a and b.
    setPropertyInt (set, "a", 1);
    EXPECT_EQ (set.changes, 2);

    setPropertyInt (set, "a", 3);
    EXPECT_EQ (set.changes, 3);
    // The changed key keeps its first position; removing and adding it again would have put b in
    // front.
    EXPECT_EQ (pairsOf (set), (Pairs { { "a", "3" }, { "b", "2" } }));

    setPropertyInt (set, "A", 4); // keys are case-sensitive
    EXPECT_EQ (set.getAllProperties().size(), 3);
}

TEST (PropertySetSetters, ColourKeys)
{
    SxPropertySet set;
    set.setColour ("paper", SxPixel (40, 10, 20, 30));

    // SxPixel takes alpha first, so (40, 10, 20, 30) is alpha 40, red 10, green 20, blue 30. The
    // keys are stored in the order r, g, b, a.
    EXPECT_EQ (pairsOf (set), (Pairs { { "paper.r", "10" }, { "paper.g", "20" }, { "paper.b", "30" }, { "paper.a", "40" } }));
    EXPECT_EQ (set.getColour ("paper", SxPixel()), SxPixel (40, 10, 20, 30));
    EXPECT_EQ (set.getColour ("other", SxPixel (1, 2, 3, 4)), SxPixel (1, 2, 3, 4));
}

//==============================================================================
// Stream form.

TEST (PropertySetStream, WritesCountThenNulTerminatedPairs)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    set.setValue ("b", "2");
    // The count is a four-byte integer with the low byte first, then key and value follow as text
    // ended by a zero byte. An empty set still writes its count.
    EXPECT_EQ (streamFormOf (set), (Bytes { 2, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }));

    EXPECT_EQ (streamFormOf (SxPropertySet()), (Bytes { 0, 0, 0, 0 }));
}

TEST (PropertySetStream, WritesUtf8AndEmptyValues)
{
    SxPropertySet set;
    set.setValue (juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f"), "");
    // The two zeros at the end are the key's terminator and that of the empty value. The count is
    // of pairs, not of bytes or characters.
    EXPECT_EQ (streamFormOf (set), (Bytes { 1, 0, 0, 0, 'g', 'r', 0xc3, 0xbc, 0xc3, 0x9f, 0, 0 }));

    auto back = readStreamForm (streamFormOf (set));
    EXPECT_EQ (pairsOf (back), pairsOf (set));
}

// One damaged or odd input. The name becomes part of the gtest name, so it must be unique and made
// of letters, digits or underscores.
struct StreamReadCase
{
    const char* name;
    Bytes bytes;
    Pairs expected;
    // The expected return value of the reader. It can be false while expected holds pairs, because
    // what was read before the end is kept.
    bool complete;
};

class PropertySetStreamRead : public ::testing::TestWithParam<StreamReadCase>
{
};

TEST_P (PropertySetStreamRead, ReadsWhatIsThere)
{
    bool complete = false;
    auto set = readStreamForm (GetParam().bytes, &complete);
    EXPECT_EQ (pairsOf (set), GetParam().expected);
    EXPECT_EQ (complete, GetParam().complete);
}

// An empty key uses up its value and counts as one of the announced pairs, so b is the second of
// two and the read is complete. Bytes after the announced pairs are left alone. A count of
// 2147483647 with one pair behind it must end at the data. In damaged text the stray byte 0x80
// becomes one replacement character, the valid bytes after it survive, and the three bytes ed a0
// 80 become three.
INSTANTIATE_TEST_SUITE_P (
    Table, PropertySetStreamRead,
    ::testing::Values (
        StreamReadCase { "Empty", { 0, 0, 0, 0 }, {}, true },
        StreamReadCase { "NoBytes", {}, {}, false },
        StreamReadCase { "ShortCount", { 2, 0, 0 }, {}, false },
        StreamReadCase { "TwoPairs", { 2, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }, { { "a", "1" }, { "b", "2" } }, true },
        StreamReadCase { "CountAboveThePairs", { 3, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }, { { "a", "1" }, { "b", "2" } }, false },
        StreamReadCase { "HugeCount", { 0xff, 0xff, 0xff, 0x7f, 'a', 0, '1', 0 }, { { "a", "1" } }, false },
        StreamReadCase { "NegativeCount", { 0xff, 0xff, 0xff, 0xff, 'a', 0, '1', 0 }, {}, false },
        StreamReadCase { "CountBelowThePairs", { 1, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }, { { "a", "1" } }, true },
        StreamReadCase { "EmptyKeySkipped", { 2, 0, 0, 0, 0, 'x', 0, 'b', 0, '2', 0 }, { { "b", "2" } }, true },
        StreamReadCase { "ValueCutOff", { 1, 0, 0, 0, 'a', 0, '1', '2' }, { { "a", "12" } }, false },
        StreamReadCase { "KeyCutOff", { 1, 0, 0, 0, 'a', 'b' }, { { "ab", "" } }, false },
        StreamReadCase { "RepeatedKeyKeepsFirstPlace", { 3, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0, 'a', 0, '3', 0 },
                         { { "a", "3" }, { "b", "2" } }, true },
        StreamReadCase { "DamagedUtf8Repaired", { 2, 0, 0, 0, 'k', 0xf0, 0, 'a', 0x80, 0xc3, 0xa9, 0, 'v', 0, 0xed, 0xa0, 0x80, 0 },
                         { { juce::String::fromUTF8 ("k\xef\xbf\xbd"), juce::String::fromUTF8 ("a\xef\xbf\xbd\xc3\xa9") },
                           { "v", juce::String::fromUTF8 ("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd") } }, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PropertySetStream, ReadingMergesIntoExistingPairs)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    set.setValue ("b", "2");

    Bytes bytes { 2, 0, 0, 0, 'a', 0, '5', 0, 'c', 0, '7', 0 };
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    EXPECT_TRUE (set.readFromStream (in));
    // The repeated key takes the new value in its old place, b is untouched because the stream
    // does not mention it, and c goes to the end.
    EXPECT_EQ (pairsOf (set), (Pairs { { "a", "5" }, { "b", "2" }, { "c", "7" } }));
}

TEST (PropertySetStream, ReadingNeitherNotifiesNorTouchesAttachments)
{
    CountingSet set;
    auto* image = new SxImageRgbaBytes (1, 1);
    set.addImage (image, "img");
    // Leaves the set as the only holder. The raw pointer stays usable for the comparison below
    // just as long as the set keeps the picture.
    image->decReferenceCount();

    Bytes bytes { 1, 0, 0, 0, 'a', 0, '5', 0 };
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    set.readFromStream (in);

    // The counter was not reset after addImage, so the zero shows that attaching a picture sends
    // no notification either.
    EXPECT_EQ (set.changes, 0);
    EXPECT_EQ (set.getImageByPath ("img"), image);
}

TEST (PropertySetStream, LongValuesAcrossBufferBoundariesRoundTrip)
{
    // Values longer than the reader's block, and a pair straddling a block
    // boundary.
    SxPropertySet set;
    juce::Random random (7);

    // The lengths lie one below, at and one above 231072, then at more than three times that, with
    // a very short and an empty value last. Random letters make a lost or repeated stretch
    // visible, which a run of one letter would hide.
    for (int length : { 231071, 231072, 231073, 700001, 3, 0 })
    {
        juce::String value;
        juce::MemoryOutputStream text;

        for (int i = 0; i < length; ++i)
            text.writeByte ((char) ('a' + random.nextInt (26)));

        value = text.toString();
        set.setValue ("key" + juce::String (length), value);
    }

    bool complete = false;
    auto back = readStreamForm (streamFormOf (set), &complete);
    EXPECT_TRUE (complete);
    EXPECT_EQ (pairsOf (back), pairsOf (set));
}

TEST (PropertySetStream, ManyPairsReadInLinearTime)
{
    // Two hundred thousand distinct keys: a quadratic reader would take
    // minutes here.
    juce::MemoryOutputStream out;
    const int count = 200000;
    // Builds the stream form by hand with the count first, so the test measures the reader alone
    // and does not depend on writeToStream.
    out.writeInt (count);

    for (int i = 0; i < count; ++i)
    {
        out.writeString ("k" + juce::String (i));
        out.writeString (juce::String (i));
    }

    SxPropertySet set;
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    EXPECT_TRUE (set.readFromStream (in));
    ASSERT_EQ (set.getAllProperties().size(), count);
    EXPECT_EQ (set.getValue ("k199999"), "199999");
}

//==============================================================================
// The key index of large sets.

TEST (PropertySetKeyIndex, AnswersAsTheFrameworkAfterEveryKindOfChange)
{
    SxPropertySet set;
    // Both names refer to the same object. Calls through base use the framework's own functions,
    // calls through set use those of SxPropertySet, and the two must give the same answers.
    juce::PropertySet& base = set;
    for (int i = 0; i < 100; ++i)
        setPropertyInt (set, "k" + juce::String (i), i);

    // The probe keys include present, removed and added ones, one that differs only in case, and
    // the empty key. The fallbacks "-" and -1 are never stored, so a missing key cannot be
    // confused with an empty or zero value.
    auto agrees = [&] (const char* step)
    {
        for (const auto* key : { "k0", "k7", "k99", "k100", "new", "K7", "" })
        {
            EXPECT_EQ (set.getValue (key, "-"), base.getValue (key, "-")) << step << " " << key;
            EXPECT_EQ (set.containsKey (key), base.containsKey (key)) << step << " " << key;
            EXPECT_EQ (set.getIntValue (key, -1), base.getIntValue (key, -1)) << step << " " << key;
            EXPECT_EQ (findStoredValue (base, key) != nullptr, base.containsKey (key)) << step << " " << key;
        }
    };

    agrees ("indexed");
    base.setValue ("new", 5); // through the framework
    agrees ("added by the framework");
    // Removing k7 moves the keys behind it down by one, k99 from position 99 to 98, so a position
    // remembered from the look-ups above would now be wrong.
    base.removeValue ("k7");
    agrees ("removed by the framework");
    set.removeValue ("k0");
    agrees ("removed");
    set.setValue ("k7", 70);
    agrees ("added");
    EXPECT_EQ (set.getIntValue ("k7"), 70);

    // The pairs edited behind the set's back, as the stream reader does.
    auto& keys = const_cast<juce::StringArray&> (set.getAllProperties().getAllKeys());
    auto& values = const_cast<juce::StringArray&> (set.getAllProperties().getAllValues());
    // Key and value lists are matched by position, so both have to grow together before the next
    // look-up.
    keys.add ("k100");
    values.add ("100");
    agrees ("appended to the lists");
    // The number of keys stays the same here, so a check that only compared sizes would miss the
    // change.
    keys.set (keys.indexOf ("k99"), "k99 renamed"); // a key renamed in place
    agrees ("renamed in place");

    SxPropertySet other;
    for (int i = 0; i < 100; ++i)
        setPropertyInt (other, "k" + juce::String (i * 2), i);
    set = other;
    agrees ("assigned");

    base.clear();
    agrees ("cleared");

    // The fallback set answers for missing keys.
    SxPropertySet fallback;
    setPropertyInt (fallback, "new", 42);
    for (int i = 0; i < 100; ++i)
        setPropertyInt (set, "k" + juce::String (i), i);
    set.setFallbackPropertySet (&fallback);
    // "new" is not in the set since it was cleared, so 42 can only come from the fallback; k3 is
    // stored and answers for itself.
    EXPECT_EQ (set.getIntValue ("new", 0), 42);
    EXPECT_EQ (set.getValue ("k3"), "3");
}

TEST (PropertySetKeyIndex, NumberedKeysOfALargeSetAreWrittenAndReadInLinearTime)
{
    // A hundred thousand numbered keys, written one by one and read back
    // one by one: the framework's look-up compares a key with every key
    // before it, which would take tens of seconds here.
    const int count = lumetra::test::underSanitizers ? 20000 : 100000;
    SxPropertySet set;
    for (int i = 0; i < count; ++i)
        setPropertyInt (set, "pointMask" + juce::String (i), i);
    // Writes i + 1 over i, so the sum below also proves that the second pass replaced the values
    // and added no keys.
    for (int i = 0; i < count; ++i)
        setPropertyInt (set, "pointMask" + juce::String (i), i + 1); // replaces in place

    ASSERT_EQ (set.getAllProperties().size(), count);
    long long sum = 0;
    // The values 1 to count add up to count * (count + 1) / 2, which is 5000050000 for 100000 keys
    // and needs a long long. No "subMask" key was stored, so a false hit would raise the sum by
    // one.
    for (int i = 0; i < count; ++i)
        sum += set.getIntValue ("pointMask" + juce::String (i), 0) + (set.containsKey ("subMask" + juce::String (i)) ? 1 : 0);
    EXPECT_EQ (sum, (long long) count * (count + 1) / 2);
    EXPECT_DOUBLE_EQ (readStoredDouble (set, "pointMask" + juce::String (count - 1), 0.0), (double) count);
}

TEST (PropertySetStream, ToMemoryBlockHoldsTheStreamForm)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    int size = 0;
    auto bytes = set.toMemoryBlock (size);
    // Four bytes of count plus two bytes each for key and value, terminators included.
    ASSERT_EQ (size, 8);
    EXPECT_EQ (Bytes (bytes.get(), bytes.get() + size), (Bytes { 1, 0, 0, 0, 'a', 0, '1', 0 }));
}

//==============================================================================
// Attachments, copies and assignment.

TEST (PropertySetAttachments, AttachTakesOneReferenceAndKeepsTheFirstUnderAPath)
{
    auto* first = new SxImageRgbaBytes (2, 2);
    auto* second = new SxImageRgbaBytes (2, 2);
    {
        SxPropertySet set;
        set.addImage (first, "p");
        set.addImage (second, "p");
        set.addImage (nullptr, "q");

        // One reference is the test's and one the set's. The second picture was refused because
        // its path was taken, so its count never rose, and the null picture left no entry.
        EXPECT_EQ (first->getReferenceCount(), 2);
        EXPECT_EQ (second->getReferenceCount(), 1);
        EXPECT_EQ (set.getImageByPath ("p"), first);
        EXPECT_EQ (set.getImageByPath ("q"), nullptr);
        EXPECT_EQ (set.getImages().size(), 1u);
    }
    // Destroying the set gave back its reference, which leaves the test's own to release.
    EXPECT_EQ (first->getReferenceCount(), 1);
    first->decReferenceCount();
    second->decReferenceCount();
}

TEST (PropertySetAttachments, MasksAndRemovalByPointer)
{
    auto* mask = new SxImageAlphaByte (3, 1);
    auto* other = new SxImageAlphaByte (3, 1);
    SxPropertySet set;
    set.addAlphaImage (mask, "m");
    set.addAlphaImage (mask, "m2");
    // The same mask under two paths is held twice: one reference from the test and one for each
    // entry.
    EXPECT_EQ (mask->getReferenceCount(), 3);

    set.removeAlphaImage (other); // not attached: nothing happens
    set.removeAlphaImage (mask);  // removes the first entry only
    EXPECT_EQ (mask->getReferenceCount(), 2);
    EXPECT_EQ (set.getAlphaImageByPath ("m"), nullptr);
    EXPECT_EQ (set.getAlphaImageByPath ("m2"), mask);
    EXPECT_EQ (set.getAlphaImagePaths(), juce::StringArray { "m2" });

    auto* image = new SxImageRgbaBytes (1, 1);
    set.addImage (image, "i");
    set.removeImage (image);
    EXPECT_EQ (image->getReferenceCount(), 1);
    EXPECT_TRUE (set.getImages().empty());

    image->decReferenceCount();
    mask->decReferenceCount();
    other->decReferenceCount();
}

TEST (PropertySetAttachments, CopySharesPicturesAndCopiesChildren)
{
    auto* image = new SxImageRgbaBytes (1, 1);
    SxPropertySet child;
    child.setValue ("depth", "1");

    SxPropertySet set;
    set.setValue ("k", "v");
    set.addImage (image, "img");
    set.addChildSet (child, "child");
    {
        SxPropertySet copy (set);
        // The test, the original and the copy hold one reference each: the picture is shared, not
        // duplicated.
        EXPECT_EQ (image->getReferenceCount(), 3);
        EXPECT_EQ (copy.getImageByPath ("img"), image);
        EXPECT_EQ (copy.getValue ("k"), "v");
        EXPECT_EQ (copy.getChildSet ("child").getValue ("depth"), "1");

        // The child is a copy: changing the original's child leaves it alone.
        child.setValue ("depth", "2");
        EXPECT_EQ (copy.getChildSet ("child").getValue ("depth"), "1");
    }
    EXPECT_EQ (image->getReferenceCount(), 2);
    image->decReferenceCount();
}

TEST (PropertySetAttachments, ChildSetsAreNamedOnce)
{
    SxPropertySet a, b;
    a.setValue ("x", "a");
    b.setValue ("x", "b");

    SxPropertySet set;
    set.addChildSet (a, "n");
    set.addChildSet (b, "n");
    EXPECT_EQ (set.getChildSet ("n").getValue ("x"), "a");
    EXPECT_EQ (set.getChildSetNames(), juce::StringArray { "n" });
    // An unknown name yields an empty set, so callers need no check before reading from it.
    EXPECT_EQ (set.getChildSet ("none").getAllProperties().size(), 0);
}

namespace
{
// Records when it is destroyed.
struct WatchedImage : SxImageRgbaBytes
{
    // Keeps a reference to the flag, so the flag must outlive the picture; the tests declare it
    // first.
    explicit WatchedImage (bool& flag) : SxImageRgbaBytes (1, 1), destroyed (flag) {}
    ~WatchedImage() override { destroyed = true; }
    bool& destroyed;
};
} // namespace

TEST (PropertySetAssignment, ReleasesWhatTheTargetHeldAndSharesTheSource)
{
    bool targetImageGone = false;
    auto* targetOnly = new WatchedImage (targetImageGone);
    auto* shared = new SxImageRgbaBytes (1, 1);

    CountingSet target;
    target.setValue ("old", "1");
    target.addImage (targetOnly, "t");
    targetOnly->decReferenceCount(); // the target is its only holder

    SxPropertySet source;
    source.setValue ("new", "2");
    source.addImage (shared, "s");
    source.addChildSet (SxPropertySet(), "c");

    // setValue above has already notified, so the counter starts afresh for the assignment.
    target.changes = 0;
    // Goes to the base class operator that CountingSet brings in, since the source is a plain
    // SxPropertySet. The counter is therefore not overwritten.
    target = source;

    EXPECT_TRUE (targetImageGone);
    EXPECT_EQ (shared->getReferenceCount(), 3);
    EXPECT_EQ (target.getImageByPath ("s"), shared);
    EXPECT_EQ (target.getImageByPath ("t"), nullptr);
    EXPECT_EQ (pairsOf (target), (Pairs { { "new", "2" } }));
    EXPECT_EQ (target.getChildSetNames(), juce::StringArray { "c" });
    // One notification for the whole assignment, although pairs, pictures and children all change.
    EXPECT_EQ (target.changes, 1);

    shared->decReferenceCount();
}

TEST (PropertySetAssignment, SelfAssignmentAndAssigningACopyOfOwnChild)
{
    auto* image = new SxImageRgbaBytes (1, 1);
    CountingSet set;
    set.setValue ("k", "v");
    set.addImage (image, "i");
    image->decReferenceCount();

    set.changes = 0;
    auto& self = set;
    // The set is the picture's only holder, so an assignment that released its contents before
    // copying them would destroy the picture.
    set = self;
    EXPECT_EQ (set.getImageByPath ("i"), image);
    EXPECT_EQ (image->getReferenceCount(), 1);
    EXPECT_EQ (set.changes, 0);

    SxPropertySet child;
    child.setValue ("inner", "1");
    SxPropertySet grandChild;
    grandChild.setValue ("deep", "2");
    child.addChildSet (grandChild, "g");
    set.addChildSet (child, "c");

    // The source comes from a child of the very set that is being overwritten. Its pairs and its
    // own child must arrive even though the assignment replaces the children the set held.
    set = set.getChildSet ("c");
    EXPECT_EQ (pairsOf (set), (Pairs { { "inner", "1" } }));
    EXPECT_EQ (set.getChildSet ("g").getValue ("deep"), "2");
}

//==============================================================================
// Pictures in handles: who holds what, and that every reference comes back.

TEST (PropertySetOwnership, APictureTakenFromASetOutlivesTheSet)
{
    bool gone = false;
    SxRef<SxImageRgbaBytes> taken;
    {
        SxPropertySet set;
        // adopt takes over the reference that new created without adding one. The temporary handle
        // gives it up at the end of this statement, which leaves the set's reference alone.
        set.addImage (SxRef<SxImageRgbaBytes>::adopt (new WatchedImage (gone)).get(), "photo");
        EXPECT_FALSE (gone); // the set holds the only reference now
        taken = set.getImageByPath ("photo");
        EXPECT_EQ (taken->getReferenceCount(), 2);

        set.removeImage (taken.get());
        EXPECT_EQ (set.getImageByPath ("photo"), nullptr);
        EXPECT_FALSE (gone);
        EXPECT_EQ (taken->getReferenceCount(), 1);
        // Attached again just before the set is destroyed, so the scope's end must drop the set's
        // reference and leave the handle's.
        set.addImage (taken.get(), "again");
    }
    EXPECT_FALSE (gone);
    EXPECT_EQ (taken->getReferenceCount(), 1);
    taken->data[0] = SxPixel (1, 2, 3, 4); // still whole (ASan watches)
    taken.reset();
    EXPECT_TRUE (gone);
}

TEST (PropertySetOwnership, CountsComeBackAfterCopiesAssignmentsAndRoundTrips)
{
    auto image = sxMakeRef<SxImageRgbaBytes> (3, 2);
    image->fill (SxPixel::makeWord (255, 9, 8, 7));
    auto mask = sxMakeRef<SxImageAlphaByte> (2, 2);
    EXPECT_EQ (image->getReferenceCount(), 1);

    {
        SxPropertySet set;
        set.addImage (image.get(), "img");
        set.addAlphaImage (mask.get(), "mask");
        SxPropertySet copy (set), assigned;
        assigned = copy;
        // The handle above and the three sets hold one reference each; assigning a copy shares the
        // pictures just as copying does.
        EXPECT_EQ (image->getReferenceCount(), 4);
        EXPECT_EQ (mask->getReferenceCount(), 4);

        // Out to XML and back: the restored set holds new pictures of its own.
        auto xml = set.createXml();
        ASSERT_NE (xml, nullptr);
        SxPropertySet restored;
        ASSERT_TRUE (restored.restoreFromXml (*xml));
        auto back = restored.getImageByPath ("img");
        ASSERT_NE (back, nullptr);
        EXPECT_NE (back, image);
        EXPECT_EQ (back->getReferenceCount(), 2); // the restored set's and ours
        // Going through XML must not touch the original picture, so its count is the same as
        // before.
        EXPECT_EQ (image->getReferenceCount(), 4);

        // Clones and stored forms start with one reference, the caller's.
        auto clone = image->clone();
        EXPECT_EQ (clone->getReferenceCount(), 1);
        juce::PropertySet stored;
        ASSERT_TRUE (image->saveToPropertySet (stored, "p", false));
        auto reread = SxImageRgbaBytes::createFromPropertySet (stored, "p", false);
        ASSERT_NE (reread, nullptr);
        EXPECT_EQ (reread->getReferenceCount(), 1);
    }
    // The sets, the clone and the reread picture are gone, so only the handles made at the top
    // remain. A higher count would mean a reference that was never given back.
    EXPECT_EQ (image->getReferenceCount(), 1);
    EXPECT_EQ (mask->getReferenceCount(), 1);
}
