#include "core/properties/SxSafeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

//==============================================================================
namespace
{
// Whether the framework's parser would take `c` into a name.
bool isFrameworkNameChar (juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

// The same for single bytes, where a byte from 0x80 up stands for "decode
// and look again".
struct NameByteTable
{
    enum : unsigned char { other, name, decode };
    unsigned char kind[256];

    NameByteTable()
    {
        for (int b = 0; b < 256; ++b)
            kind[b] = b >= 0x80 ? decode : (isFrameworkNameChar ((juce::juce_wchar) b) ? name : other);
    }
};

const NameByteTable& getNameByteTable()
{
    static const NameByteTable table;
    return table;
}

// Passes blanks, comments and processing instructions, as the framework's
// parser does between the parts of a tag.
juce::CharPointer_UTF8 skipFrameworkGap (juce::CharPointer_UTF8 p)
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        auto* at = p.getAddress();
        const char* terminator = std::strncmp (at, "<!--", 4) == 0 ? "-->"
                               : std::strncmp (at, "<?", 2) == 0   ? "?>"
                                                                   : nullptr;
        if (terminator == nullptr)
            return p;

        auto* close = std::strstr (at + 2, terminator);

        if (close == nullptr)
            return p;

        p = juce::CharPointer_UTF8 (close + std::strlen (terminator));
    }
}

// Whether every name the framework's parser could take for an element or an
// attribute is a valid XML name (it asserts on anything else). Its recovery
// from errors reads on in ways a well-formedness check cannot follow, so the
// whole text is searched: every run of name characters after a "<" (and
// blanks or comments), and every run followed by "=" and a quote.
bool frameworkNamesAreValid (const char* text, size_t length)
{
    auto isValidName = [] (juce::CharPointer_UTF8 start, juce::CharPointer_UTF8 end)
    {
        auto first = *start;
        bool ascii = true;

        for (auto p = start; p != end; ++p)
            ascii = ascii && *p < 0x80;

        return ascii ? ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' || first == ':')
                     : juce::XmlElement::isValidXmlName (juce::String (start, end));
    };

    auto runEnd = [] (juce::CharPointer_UTF8 p)
    {
        while (isFrameworkNameChar (*p))
            ++p;

        return p;
    };

    // Element names.
    for (auto* next = static_cast<const char*> (std::memchr (text, '<', length)); next != nullptr;
         next = static_cast<const char*> (std::memchr (next + 1, '<', (size_t) (text + length - next - 1))))
    {
        auto p = juce::CharPointer_UTF8 (next + 1);

        if (! isFrameworkNameChar (*p))
            p = skipFrameworkGap (p);

        if (isFrameworkNameChar (*p) && ! isValidName (p, runEnd (p)))
            return false;
    }

    // Attribute names: only a run that could not start a name needs a look
    // at what follows it.
    auto& nameBytes = getNameByteTable();
    auto* p = text;
    auto* end = text + length;

    while (p < end)
    {
        auto kind = nameBytes.kind[(unsigned char) *p];

        if (kind == NameByteTable::other)
        {
            ++p;
            continue;
        }

        auto* start = p;

        while (p < end && nameBytes.kind[(unsigned char) *p] == NameByteTable::name)
            ++p;

        juce::CharPointer_UTF8 finish (p);
        bool valid = true;

        if (p < end && nameBytes.kind[(unsigned char) *p] == NameByteTable::decode)
        {
            // Characters beyond ASCII: decoded one by one.
            juce::CharPointer_UTF8 first (start);

            if (! isFrameworkNameChar (*first))
            {
                p = (first + 1).getAddress();
                continue;
            }

            finish = runEnd (first);
            p = finish.getAddress();
            valid = isValidName (first, finish);
        }
        else
        {
            auto c = *start;
            valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        }

        if (valid)
            continue;

        auto after = skipFrameworkGap (finish);

        if (*after != '=')
            continue;

        after = skipFrameworkGap (after + 1);

        if (*after == '"' || *after == '\'')
            return false;
    }

    return true;
}

// Whether the elements of XML text nest at most `maxDepth` deep and every end
// tag closes the innermost open element (the framework's parser is recursive
// and does not compare end tags with their elements). Found without building
// anything: comments, CDATA sections, processing instructions and
// declarations are skipped, quoted attribute values are passed over, and an
// element that closes itself does not count.
bool elementsNestProperly (const char* text, size_t length, int maxDepth)
{
    auto startsWith = [&] (size_t at, const char* what)
    {
        auto n = std::strlen (what);
        return at + n <= length && std::memcmp (text + at, what, n) == 0;
    };

    auto skipPast = [&] (size_t from, const char* terminator)
    {
        auto n = std::strlen (terminator);

        for (size_t i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
                return i + n;

        return length;
    };

    auto nameEnd = [&] (size_t from)
    {
        while (from < length && ! juce::CharacterFunctions::isWhitespace (text[from]) && text[from] != '/'
               && text[from] != '>')
            ++from;

        return from;
    };

    struct Name { size_t start, size; };
    std::vector<Name> open; // never more than maxDepth + 1 entries
    size_t i = 0;

    while (i < length)
    {
        auto* next = static_cast<const char*> (std::memchr (text + i, '<', length - i));

        if (next == nullptr)
            break;

        i = (size_t) (next - text);

        if (startsWith (i, "<!--"))
        {
            i = skipPast (i + 4, "-->");
        }
        else if (startsWith (i, "<![CDATA["))
        {
            i = skipPast (i + 9, "]]>");
        }
        else if (startsWith (i, "<?"))
        {
            i = skipPast (i + 2, "?>");
        }
        else if (startsWith (i, "<!"))
        {
            i = skipPast (i + 2, ">");
        }
        else if (startsWith (i, "</"))
        {
            auto end = nameEnd (i + 2);

            if (open.empty() || open.back().size != end - (i + 2)
                || std::memcmp (text + open.back().start, text + i + 2, open.back().size) != 0)
                return false;

            open.pop_back();
            i = skipPast (end, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            Name name { i + 1, nameEnd (i + 1) - (i + 1) };
            char quote = 0;
            char previous = 0;
            size_t j = i + 1;

            for (; j < length; ++j)
            {
                auto c = text[j];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/' || j >= length)
            {
                if ((int) open.size() >= maxDepth)
                    return false;

                open.push_back (name);
            }

            i = j + 1;
        }
    }

    return true;
}

// Whether the text holds the lower-case ASCII pattern in any case.
bool containsIgnoringCase (const char* text, size_t length, const char* pattern)
{
    const auto size = std::strlen (pattern);

    for (size_t i = 0; i + size <= length; ++i)
    {
        size_t k = 0;

        while (k < size && (text[i + k] >= 'A' && text[i + k] <= 'Z' ? (char) (text[i + k] - 'A' + 'a') : text[i + k]) == pattern[k])
            ++k;

        if (k == size)
            return true;
    }

    return false;
}

// Whether every "&" starts a reference the framework's parser reads safely:
// a name ended by ";" (the five entities it knows; any other it gives back as
// its bare name), or a numeric character reference that is a run of decimal
// digits, or of hexadecimal digits after an "x", ended by a ";", naming a
// character (not 0, not a surrogate, at most U+10FFFF). The parser turns a
// bad number into text that is not valid UTF-8 and after "&#x" at the very
// end steps past the end of the text; and it takes whatever lies between
// "&" and the next ";" as the name, and when that starts with "<" parses it
// again as markup, where a reference cut off by its end steps past the end
// of a heap block.
bool isEntityNameChar (char c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
        || (! first && ((c >= '0' && c <= '9') || c == '.' || c == '-'));
}

bool referencesAreValid (const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        auto* next = static_cast<const char*> (std::memchr (text + i, '&', length - i));

        if (next == nullptr)
            break;

        i = (size_t) (next - text);

        if (i + 1 >= length)
            return false;

        if (text[i + 1] != '#')
        {
            auto j = i + 1;

            while (j < length && isEntityNameChar (text[j], j == i + 1))
                ++j;

            if (j == i + 1 || j >= length || text[j] != ';')
                return false;

            i = j;
            continue;
        }

        auto j = i + 2;
        auto hex = j < length && (text[j] == 'x' || text[j] == 'X');

        if (hex)
            ++j;

        juce::uint32 code = 0;
        size_t digits = 0;

        for (; j < length && text[j] != ';'; ++j)
        {
            auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j])
                             : (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1);

            if (digit < 0 || ++digits > 8)
                return false;

            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        if (j >= length || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i = j;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& input, int maxDepth)
{
    if (input.isEmpty())
        return nullptr;

    auto text = isWellFormedUtf8 (input.toRawUTF8(), rawByteLength (input))
                    ? input
                    : makeStringFromUtf8 (input.toRawUTF8(), rawByteLength (input));
    auto* raw = text.toRawUTF8();
    auto length = rawByteLength (text);

    // Entity declarations could make a small document expand without bound,
    // and the framework's parser loops for ever on a processing instruction
    // followed by text inside an element. Nothing this program reads has
    // either, apart from the XML declaration at the start.
    auto* afterDeclaration = raw;

    while (afterDeclaration < raw + length && juce::CharacterFunctions::isWhitespace (*afterDeclaration))
        ++afterDeclaration;

    if (std::strncmp (afterDeclaration, "<?xml", 5) == 0)
        if (auto* end = std::strstr (afterDeclaration, "?>"))
            afterDeclaration = end + 2;

    if (std::strstr (afterDeclaration, "<?") != nullptr || containsIgnoringCase (raw, length, "<!entity")
        || ! referencesAreValid (raw, length) || ! elementsNestProperly (raw, length, maxDepth)
        || ! frameworkNamesAreValid (raw, length))
        return nullptr;

    return juce::parseXML (text);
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

    if (digits && (*s == 'e' || *s == 'E'))
    {
        const char* e = s + 1;
        const bool negativeExponent = *e == '-';

        if (*e == '-' || *e == '+')
            ++e;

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
    }
    else if (extraExponent > 999)
    {
        return negative ? -inf : inf;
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
