#pragma once

// Damaged text and numbers that every reader of outside bytes is fed: the
// byte patterns of ill-formed UTF-8 (among them the one that once made the
// framework's conversion write past the end of a hand-off name) and numbers
// beyond the framework's parsing arithmetic. Each reader's test runs the
// whole table through its own format.

#include "platform/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumetra::test
{
struct IllFormedTextCase
{
    const char* what;
    std::string bytes; // between "ab" and "cd"
};

inline const std::vector<IllFormedTextCase>& illFormedTextCases()
{
    static const std::vector<IllFormedTextCase> cases {
        { "hand-off name", "Lum`\x92\xea\x15\x9f T+\t6\xbe@sK(V\xdd\xff\xff\xff\xff\x80\x87\x87" },
        { "overlong forms", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf" },
        { "lone continuation bytes", "\x80\xbf\x80" },
        { "truncated sequences", "\xe2\x82 \xf0\x9f\x98" },
        { "surrogates", "\xed\xa0\x80\xed\xbf\xbf" },
        { "bytes above F4", "\xf4\x90\x80\x80\xf5\xf8\xfe\xff" },
    };
    return cases;
}

// What a reader gives back for the case: the text around it kept, each
// ill-formed part replaced.
inline juce::String repairedText (const IllFormedTextCase& c)
{
    const auto whole = "ab" + c.bytes + "cd";
    return makeStringFromUtf8 (whole.data(), whole.size());
}

inline std::string rawText (const IllFormedTextCase& c) { return "ab" + c.bytes + "cd"; }

// Whether a text read from a case keeps what was around the damage and
// stands for it with replacements, and is whole for the framework (its
// decoding copy, which once overran damaged text, gives the same text).
inline bool isRepairedFrom (const juce::String& text, const IllFormedTextCase& c)
{
    return text == repairedText (c) && text.startsWith ("ab") && text.endsWith ("cd")
        && text.containsChar ((juce::juce_wchar) 0xfffd) && juce::String (juce::CharPointer_UTF8 (text.toRawUTF8())) == text;
}

struct LongNumberCase
{
    const char* text;
    double value; // what a checked parse gives: too large is infinite, too small zero
};

inline const std::vector<LongNumberCase>& longNumberCases()
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    static const std::vector<LongNumberCase> cases {
        { "1e6666666666", inf },
        { "-1e6666666666", -inf },
        { "-1e-99999999999", -0.0 },
        { "1e-6666666666", 0.0 },
        { "2.5e+00000000000000000001", 25.0 },
        { "1e400", inf },
        { "-2147483648", -2147483648.0 },
        { "99999999999999999999999999999999999999999999", 1e44 },
    };
    return cases;
}

// Digit strings too long for the framework's exponent count.
inline juce::String hugeDigitString() { return "1" + juce::String::repeatedString ("0", 5000); }

// The float a stored-number reader keeps: the value when it is finite and
// fits a float, else the reader's fallback.
inline float storedFloatFor (double value, float fallback)
{
    return std::isfinite (value) && std::fabs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : fallback;
}

// A damaged file's bytes as text, through the same checked conversion the
// readers use (the framework's file-to-text conversion is unchecked).
inline juce::String textOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return makeStringFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
}
} // namespace lumetra::test
