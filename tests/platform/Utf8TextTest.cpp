// Text from outside bytes: well-formed UTF-8 is kept byte for byte, and each
// maximal ill-formed part becomes one replacement, so that no damaged
// sequence reaches the framework's string code.
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const std::string fffd = "\xef\xbf\xbd";

std::string bytesOf (const juce::String& s) { return std::string (s.toRawUTF8(), std::strlen (s.toRawUTF8())); }

struct Case
{
    const char* what;
    std::string input;
    std::string expected;
};

const Case cases[] = {
    { "ASCII", "plain text", "plain text" },
    { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" },
    { "edges of the ranges", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
      "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf" },
    { "lone continuation bytes", "a\x80\xbf" "b", "a" + fffd + fffd + "b" },
    { "overlong two bytes", "\xc0\xaf\xc1\xbf", fffd + fffd + fffd + fffd },
    { "overlong three bytes", "\xe0\x80\xaf", fffd + fffd + fffd },
    { "overlong four bytes", "\xf0\x8f\xbf\xbf", fffd + fffd + fffd + fffd },
    { "truncated at the end", "x\xe2\x82", "x" + fffd },
    { "truncated four bytes", "\xf0\x9f\x98", fffd },
    { "truncated before ASCII", "\xe2\x82z\xf0\x9f" "z", fffd + "z" + fffd + "z" },
    { "surrogates", "\xed\xa0\x80\xed\xbf\xbf", fffd + fffd + fffd + fffd + fffd + fffd },
    { "above U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd },
    { "bytes F5 to FF", "\xf5\xf8\xfc\xfe\xff", fffd + fffd + fffd + fffd + fffd },
    { "lead byte then lead byte", "\xc3\xc3\xa9", fffd + "\xc3\xa9" },
    { "NUL inside", std::string ("a\0b", 3), "a" + fffd + "b" },
    { "mixed", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
      "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d" },
};

} // namespace

TEST (Utf8Text, IllFormedPartsBecomeOneReplacementEach)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& expected = c.expected;
        const auto text = makeStringFromUtf8 (c.input.data(), c.input.size());

        EXPECT_EQ (bytesOf (text), expected);
        EXPECT_EQ (isWellFormedUtf8 (c.input.data(), c.input.size()), expected == c.input);
        // The result is whole for the framework: its own count of the bytes
        // agrees, and its decoding conversion (which wrote past the end of
        // damaged text) copies it exactly.
        EXPECT_EQ ((size_t) text.getNumBytesAsUTF8(), expected.size());
        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (text.toRawUTF8())), text);
    }
}

TEST (Utf8Text, ReplacementTextStandsForEachPart)
{
    const std::string input = "n\xe2\x82\xff" "e";
    EXPECT_EQ (bytesOf (makeStringFromUtf8 (input.data(), input.size(), "?")), "n??e");
    EXPECT_EQ (bytesOf (makeStringFromUtf8 (input.data(), 0)), "");
}
