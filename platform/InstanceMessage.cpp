/*
 * Packs a command line into one message and unpacks it again, giving nothing for input it refuses.
 * When unpacking, decode has readLength check the header before decodeText checks the body.
 */
#include "platform/InstanceMessage.h"
#include "platform/Utf8Text.h"

#include <cstring>

namespace lumetra::platform::instance_message
{
namespace
{
const uint8_t magic[4] = { 'L', 'M', 'C', 'L' };

} // namespace

std::optional<std::vector<uint8_t>> encode (const juce::String& commandLine)
{
    auto bytes = commandLine.getNumBytesAsUTF8();
    if (bytes > maxTextBytes)
        return std::nullopt;

    std::vector<uint8_t> message (headerSize + bytes);
    std::memcpy (message.data(), magic, 4);
    // Low byte first, whatever the machine's own byte order: a text of 300 bytes (0x012c) gives 2c
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        message[4 + (size_t) i] = (uint8_t) ((bytes >> (8 * i)) & 0xff);
    std::memcpy (message.data() + headerSize, commandLine.toRawUTF8(), bytes);
    return message;
}

// Takes no size, so the caller must already hold all eight header bytes.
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
    // Only well-formed UTF-8 without a NUL is a command line.
    auto* text = reinterpret_cast<const char*> (data);
    if (size > maxTextBytes || ! isWellFormedUtf8 (text, size))
        return std::nullopt;
    return makeStringFromUtf8 (text, size);
}

std::optional<juce::String> decode (const uint8_t* data, size_t size)
{
    if (size < headerSize)
        return std::nullopt;
    auto length = readLength (data);
    // The size check above keeps this subtraction from wrapping round; a body shorter or longer
    // than announced is refused.
    if (! length || size - headerSize != *length)
        return std::nullopt;
    return decodeText (data + headerSize, *length);
}
} // namespace lumetra::platform::instance_message
