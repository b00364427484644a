#include "platform/InstanceMessage.h"

#include <cstring>

namespace lumetra::platform::instance_message
{
namespace
{
const uint8_t magic[4] = { 'L', 'M', 'C', 'L' };

// Strict UTF-8: no zero byte, no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool isStrictUtf8 (const uint8_t* p, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        auto c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint32_t value = 0, minimum = 0;
        if ((c & 0xe0) == 0xc0)
            extra = 1, value = c & 0x1fu, minimum = 0x80;
        else if ((c & 0xf0) == 0xe0)
            extra = 2, value = c & 0x0fu, minimum = 0x800;
        else if ((c & 0xf8) == 0xf0)
            extra = 3, value = c & 0x07u, minimum = 0x10000;
        else
            return false;

        if (size - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (p[i + k] & 0x3fu);
        }
        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

std::optional<std::vector<uint8_t>> encode (const juce::String& commandLine)
{
    auto bytes = commandLine.getNumBytesAsUTF8();
    if (bytes > maxTextBytes)
        return std::nullopt;

    std::vector<uint8_t> message (headerSize + bytes);
    std::memcpy (message.data(), magic, 4);
    for (int i = 0; i < 4; ++i)
        message[4 + (size_t) i] = (uint8_t) ((bytes >> (8 * i)) & 0xff);
    std::memcpy (message.data() + headerSize, commandLine.toRawUTF8(), bytes);
    return message;
}

std::optional<uint32_t> readLength (const uint8_t* header)
{
    if (std::memcmp (header, magic, 4) != 0)
        return std::nullopt;

    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= (uint32_t) header[4 + i] << (8 * i);
    if (length > maxTextBytes)
        return std::nullopt;
    return length;
}

std::optional<juce::String> decodeText (const uint8_t* data, size_t size)
{
    if (size > maxTextBytes || ! isStrictUtf8 (data, size))
        return std::nullopt;
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
}

std::optional<juce::String> decode (const uint8_t* data, size_t size)
{
    if (size < headerSize)
        return std::nullopt;
    auto length = readLength (data);
    if (! length || size - headerSize != *length)
        return std::nullopt;
    return decodeText (data + headerSize, *length);
}
} // namespace lumetra::platform::instance_message
