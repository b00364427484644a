/*
 * Checks the message one start of the program sends to another: four magic bytes, the text's
 * length as four bytes with the lowest first, then the text in UTF-8. The frame helpers build such
 * messages by hand, without encode, so they can both pin the layout and produce damaged ones for
 * decode and readLength to refuse.
 */
#include "platform/InstanceMessage.h"

#include <gtest/gtest.h>

namespace message = lumetra::platform::instance_message;

namespace
{
// `announced` goes into the header whatever the text's real size, so the two can disagree. A
// length of 258 is written as 02 01 00 00.
std::vector<uint8_t> frame (const std::string& text, uint32_t announced)
{
    std::vector<uint8_t> bytes { 'L', 'M', 'C', 'L' };
    for (int i = 0; i < 4; ++i)
        bytes.push_back ((uint8_t) (announced >> (8 * i)));
    bytes.insert (bytes.end(), text.begin(), text.end());
    return bytes;
}

// The honest form, announcing the size the text really has.
std::vector<uint8_t> frame (const std::string& text)
{
    return frame (text, (uint32_t) text.size());
}
} // namespace

TEST (InstanceMessage, RoundTrip)
{
    const juce::String texts[] = {
        "",
        "photoshop ",
        "\"/home/u/My Photos/photo.jpg\"",
        juce::String::fromUTF8 ("/home/u/\xe5\x86\x99\xe7\x9c\x9f \xf0\x9f\x93\xb7.jpg"),
        juce::String::repeatedString ("x", (int) message::maxTextBytes),
    };
    for (auto& text : texts)
    {
        auto bytes = message::encode (text);
        ASSERT_TRUE (bytes.has_value());
        // The length counts UTF-8 bytes, not characters. The last text has exactly maxTextBytes of
        // them and must still pass; one byte more is refused below.
        EXPECT_EQ (bytes->size(), message::headerSize + text.getNumBytesAsUTF8());
        auto back = message::decode (bytes->data(), bytes->size());
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (*back, text);
    }

    EXPECT_EQ (frame ("ab"), *message::encode ("ab")); // the layout on the wire
    EXPECT_FALSE (message::encode (juce::String::repeatedString ("x", (int) message::maxTextBytes + 1)).has_value());
}

TEST (InstanceMessage, DamagedMessagesAreRefused)
{
    auto wrongMagic = frame ("abc");
    wrongMagic[0] = 'X';
    // One byte over the limit, with no text behind it: the announced length alone has to be enough
    // for a refusal.
    auto tooLong = frame ("", message::maxTextBytes + 1);
    auto huge = frame ("", 0xffffffffu);

    // Size errors are refused both ways, with 3 bytes where 4 are announced and with 3 where 2
    // are. The zero-byte text is given its length, as it would otherwise end after "a".
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        { "empty", {} },
        { "short header", { 'L', 'M', 'C', 'L', 0 } },
        { "wrong magic", wrongMagic },
        { "announces more than the limit", tooLong },
        { "announces 4 GiB", huge },
        { "text cut short", frame ("abc", 4) },
        { "bytes after the text", frame ("abc", 2) },
        { "zero byte", frame (std::string ("a\0b", 3)) },
        { "lone continuation byte", frame ("\x80") },
        { "cut sequence", frame ("\xe5\x86") },
        { "overlong slash", frame ("\xc0\xaf") },
        { "overlong three bytes", frame ("\xe0\x80\xaf") },
        { "surrogate", frame ("\xed\xa0\x80") },
        { "above U+10FFFF", frame ("\xf4\x90\x80\x80") },
        { "five-byte form", frame ("\xf8\x88\x80\x80\x80") },
    };
    for (auto& [name, bytes] : cases)
        EXPECT_FALSE (message::decode (bytes.data(), bytes.size()).has_value()) << name;

    // readLength sees the header alone, so 17 is a good answer although no text follows. It takes
    // no size: the caller must hold all eight header bytes.
    auto header = frame ("", 17);
    ASSERT_TRUE (message::readLength (header.data()).has_value());
    EXPECT_EQ (*message::readLength (header.data()), 17u);
    EXPECT_FALSE (message::readLength (tooLong.data()).has_value());
    EXPECT_FALSE (message::readLength (wrongMagic.data()).has_value());
}
