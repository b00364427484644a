#include "core/properties/SxSafeText.h"

#include "core/properties/SxXmlReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
juce::String withRepairedUtf8 (const juce::String& input)
{
    return isWellFormedUtf8 (input.toRawUTF8(), rawByteLength (input))
               ? input
               : makeStringFromUtf8 (input.toRawUTF8(), rawByteLength (input));
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& input, int maxDepth)
{
    juce::String reason;
    return parseXmlSafely (input, maxDepth, reason);
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& input, int maxDepth, juce::String& reason)
{
    if (input.isEmpty())
    {
        reason = "the text is empty";
        return nullptr;
    }

    const auto text = withRepairedUtf8 (input);
    auto* raw = text.toRawUTF8();
    auto length = rawByteLength (text);

    return readXmlDocument (raw, length, maxDepth, reason);
}

bool readXmlItemsSafely (const juce::String& input, int maxDepth, sxxml::ItemTexts& items, juce::String& reason)
{
    if (input.isEmpty())
    {
        items = {};
        reason = "the text is empty";
        return false;
    }

    const auto text = withRepairedUtf8 (input);

    return readXmlDocumentItems (text.toRawUTF8(), rawByteLength (text), maxDepth, items, reason);
}

//==============================================================================
namespace
{
bool isDigit (char c) { return c >= '0' && c <= '9'; }
} // namespace

double safeDoubleValue (const juce::String& text) noexcept
{
    // The framework reads up to 18 significant digits and counts each
    // further digit before the point into the exponent; an exponent of ten
    // digits or more, or a thousand digits too many, is beyond its
    // arithmetic.
    constexpr int significantDigits = 18;
    const char* s = text.getCharPointer().findEndOfWhitespace().getAddress();
    const bool negative = *s == '-';

    if (*s == '-' || *s == '+')
        ++s;

    const char* const number = s;
    int64_t extraExponent = 0, significant = 0;
    bool digits = false, point = false;

    for (;; ++s)
    {
        if (isDigit (*s))
        {
            digits = true;

            if (! point && (significant > 0 || *s != '0') && ++significant > significantDigits)
                ++extraExponent;
        }
        else if (*s == '.' && ! point)
        {
            point = true;
        }
        else
        {
            break;
        }
    }

    constexpr auto inf = std::numeric_limits<double>::infinity();
    const char* end = s;

    if (digits && (*s == 'e' || *s == 'E'))
    {
        const char* e = s + 1;
        const bool negativeExponent = *e == '-';

        if (*e == '-' || *e == '+')
            ++e;

        const char* const exponentDigits = e;

        while (*e == '0')
            ++e;

        const char* first = e;

        while (isDigit (*e))
            ++e;

        if (e - first > 9)
        {
            if (negativeExponent)
                return negative ? -0.0 : 0.0;

            return negative ? -inf : inf;
        }

        if (e > exponentDigits)
            end = e;
    }
    else if (extraExponent > 999)
    {
        return negative ? -inf : inf;
    }

    // A plain decimal in range reads as the double nearest to it. The
    // framework gets the last bit of a few wrong: it counts the zeros after
    // the point among its 18 digits, so the 17 digits that tell one double
    // from the next after "0.00" lose their last one.
    if (digits)
    {
        double value = 0.0;
        const auto read = std::from_chars (number, end, value);

        // (Zero keeps the framework's answer, which has no sign.)
        if (read.ec == std::errc() && read.ptr == end && value != 0.0)
            return negative ? -value : value;
    }

    return text.getDoubleValue();
}

namespace
{
// The framework's integer reading (blanks, an optional "-", then digits) with
// the value held at the ends of Int instead of wrapping round.
template <typename Int>
Int saturatedIntValue (const juce::String& text) noexcept
{
    const char* s = text.getCharPointer().findEndOfWhitespace().getAddress();
    const bool negative = *s == '-';

    if (negative)
        ++s;

    // The magnitude of the lowest value, one more than the highest.
    constexpr auto limit = (uint64_t) std::numeric_limits<Int>::max() + 1;
    uint64_t v = 0;

    for (; isDigit (*s); ++s)
    {
        const auto digit = (uint64_t) (*s - '0');
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }

    if (negative)
        return v == limit ? std::numeric_limits<Int>::min() : (Int) -(int64_t) v;

    return (Int) std::min (v, limit - 1);
}
} // namespace

int safeIntValue (const juce::String& text) noexcept { return saturatedIntValue<int> (text); }
juce::int64 safeLargeIntValue (const juce::String& text) noexcept { return saturatedIntValue<juce::int64> (text); }
