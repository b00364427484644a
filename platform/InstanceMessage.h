#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The one message a second start sends to the running program: its command
// line. On the wire: the four bytes "LMCL", the text's length in bytes as a
// 32-bit little-endian number, then the text as UTF-8 (no terminator).
namespace lumetra::platform::instance_message
{
inline constexpr size_t headerSize = 8;

// The longest text accepted. A Windows command line holds at most 32767
// UTF-16 units, which is at most three times as many UTF-8 bytes.
inline constexpr uint32_t maxTextBytes = 3 * 32767;

// The header and text. Nothing when the text is longer than allowed.
std::optional<std::vector<uint8_t>> encode (const juce::String& commandLine);

// The text length a header announces; nothing when the magic is wrong or the
// length is above the limit.
std::optional<uint32_t> readLength (const uint8_t* header);

// The text of a message body: nothing when it is not valid UTF-8 or holds a
// zero byte.
std::optional<juce::String> decodeText (const uint8_t* data, size_t size);

// A whole message, header and text, with nothing after it.
std::optional<juce::String> decode (const uint8_t* data, size_t size);

// The reply byte the running program sends once it has taken the message.
inline constexpr uint8_t acknowledgement = 'K';
} // namespace lumetra::platform::instance_message
