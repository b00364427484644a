#include "platform/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace
{
// The bytes a UTF-8 sequence may hold after its lead byte `c`: the range of
// the first continuation byte (narrower after E0, ED, F0 and F4, which keeps
// out overlong forms, surrogates and code points above U+10FFFF), and how
// many continuation bytes follow. 0 continuation bytes for a byte that
// cannot start a sequence of two or more bytes.
struct SequenceShape
{
    unsigned char firstLow = 0x80, firstHigh = 0xbf;
    size_t continuations = 0;
};

SequenceShape shapeAfter (unsigned char c)
{
    if (c >= 0xc2 && c <= 0xdf)
        return { 0x80, 0xbf, 1 };

    if (c >= 0xe0 && c <= 0xef)
        return { (unsigned char) (c == 0xe0 ? 0xa0 : 0x80), (unsigned char) (c == 0xed ? 0x9f : 0xbf), 2 };

    if (c >= 0xf0 && c <= 0xf4)
        return { (unsigned char) (c == 0xf0 ? 0x90 : 0x80), (unsigned char) (c == 0xf4 ? 0x8f : 0xbf), 3 };

    return {};
}

// How many bytes from `p` on fit the sequence its lead byte starts: the
// whole sequence when it is well formed, else its longest well-formed
// beginning (at least the lead byte itself).
size_t fittingLength (const unsigned char* p, const unsigned char* end)
{
    const auto shape = shapeAfter (p[0]);
    size_t n = 1;

    while (n <= shape.continuations && p + n < end)
    {
        const auto low = n == 1 ? shape.firstLow : (unsigned char) 0x80;
        const auto high = n == 1 ? shape.firstHigh : (unsigned char) 0xbf;

        if (p[n] < low || p[n] > high)
            break;

        ++n;
    }

    return n;
}

// The length of the well-formed UTF-8 sequence at `p`, or 0.
size_t wellFormedLength (const unsigned char* p, const unsigned char* end)
{
    if (p[0] < 0x80)
        return 1;

    const auto shape = shapeAfter (p[0]);

    if (shape.continuations == 0)
        return 0;

    const auto n = fittingLength (p, end);
    return n == shape.continuations + 1 ? n : 0;
}
} // namespace

namespace
{
// The end of the well-formed prefix of the text.
const unsigned char* wellFormedPrefixEnd (const unsigned char* p, const unsigned char* end)
{
    while (p < end)
    {
        // Eight ASCII bytes at a time.
        while (end - p >= 8)
        {
            uint64_t word;
            std::memcpy (&word, p, 8);

            if ((word & 0x8080808080808080ull) != 0 || ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0)
                break;

            p += 8;
        }

        if (p == end)
            break;

        auto n = *p < 0x80 ? 1 : wellFormedLength (p, end);

        if (n == 0 || *p == 0)
            break;

        p += n;
    }

    return p;
}
} // namespace

bool isWellFormedUtf8 (const char* data, size_t size)
{
    auto* p = reinterpret_cast<const unsigned char*> (data);
    return wellFormedPrefixEnd (p, p + size) == p + size;
}

juce::String makeStringFromUtf8 (const char* data, size_t size)
{
    return makeStringFromUtf8 (data, size, "\xef\xbf\xbd");
}

juce::String makeStringFromUtf8 (const char* data, size_t size, const char* replacement)
{
    if (size == 0)
        return {};

    auto* p = reinterpret_cast<const unsigned char*> (data);
    auto* end = p + size;
    auto* scan = wellFormedPrefixEnd (p, end);

    // Taken over byte for byte: the framework copies UTF-8 into UTF-8 as is.
    if (scan == end)
        return juce::String (juce::CharPointer_UTF8 (data), juce::CharPointer_UTF8 (data + size));

    juce::MemoryOutputStream repaired (size + 16);
    repaired.write (data, (size_t) (scan - p));

    while (scan < end)
    {
        auto n = wellFormedLength (scan, end);

        if (n == 0 || *scan == 0)
        {
            // One replacement for each maximal ill-formed part: a lead byte
            // with the continuation bytes that fit it before the sequence
            // breaks off, or a single byte that cannot start a sequence.
            repaired.write (replacement, std::strlen (replacement));
            scan += *scan == 0 ? 1 : fittingLength (scan, end);
        }
        else
        {
            repaired.write (scan, n);
            scan += n;
        }
    }

    return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (repaired.getData())),
                         juce::CharPointer_UTF8 (static_cast<const char*> (repaired.getData()) + repaired.getDataSize()));
}

juce::String makeStringFromUtf8 (const char* zeroTerminated)
{
    return zeroTerminated != nullptr ? makeStringFromUtf8 (zeroTerminated, std::strlen (zeroTerminated)) : juce::String();
}
