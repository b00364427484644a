// The raw "JRA" format and the default format list.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxImageFile.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace codectest;

namespace
{
// Builds just the 15 bytes ahead of the pixels: three letters, then three 32-bit integers, which
// JUCE writes with the low byte first. Callers append pixel bytes themselves, so the sizes can be
// ones no real image could have.
Bytes rawHeader (int w, int h, int alpha)
{
    juce::MemoryOutputStream out;
    out.write ("JRA", 3);
    out.writeInt (w);
    out.writeInt (h);
    out.writeInt (alpha);
    return toBytes (out.getMemoryBlock());
}
} // namespace

TEST (CodecRaw, LayoutOfBothPixelFormats)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        int width, height;
        size_t expectedSize;
        int expectedAlphaFlag;
    };
    // Each size is 15 header bytes plus height times row stride, where a row is rounded up to a
    // multiple of 4 bytes. For 5 x 3 RGB a row is 5 * 3 = 15 bytes, padded to 16, so three rows
    // add 48.
    const Case cases[] = {
        { "2 x 1 ARGB", juce::Image::ARGB, 2, 1, 23, 1 },
        { "2 x 1 RGB, row padded to 8", juce::Image::RGB, 2, 1, 23, 0 },
        { "3 x 2 RGB, rows of 12", juce::Image::RGB, 3, 2, 15 + 24, 0 },
        { "5 x 3 RGB, rows of 16", juce::Image::RGB, 5, 3, 15 + 48, 0 },
        { "single channel is stored as ARGB", juce::Image::SingleChannel, 3, 1, 15 + 12, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The software image type fixes the row layout that the expected sizes rest on; a native
        // type may choose another.
        juce::Image image (c.format, c.width, c.height, true, juce::SoftwareImageType());
        // Full alpha matters here: ARGB pixels are stored premultiplied, and only at 255 do 10, 20
        // and 30 reach the stream unchanged.
        image.setPixelAt (0, 0, juce::Colour ((uint8_t) 10, (uint8_t) 20, (uint8_t) 30, (uint8_t) 255));
        juce::RAWJuceImageFormat raw;
        const auto bytes = encode (raw, image);
        // Must stop the test on a mismatch, since the checks below index up to byte 17.
        ASSERT_EQ (bytes.size(), c.expectedSize);
        EXPECT_EQ (bytes[0], 'J');
        EXPECT_EQ (bytes[1], 'R');
        EXPECT_EQ (bytes[2], 'A');
        // Only the low byte of each integer is compared, which is enough while the sizes in the
        // table stay below 256.
        EXPECT_EQ (bytes[3], c.width);
        EXPECT_EQ (bytes[7], c.height);
        EXPECT_EQ (bytes[11], c.expectedAlphaFlag);
        // A single-channel image keeps alpha alone, so the colour set above is already lost before
        // encoding.
        if (c.format != juce::Image::SingleChannel)
        {
            // The first pixel: B, G, R (and A).
            EXPECT_EQ (bytes[15], 30);
            EXPECT_EQ (bytes[16], 20);
            EXPECT_EQ (bytes[17], 10);
        }
    }
}

TEST (CodecRaw, RoundTripKeepsPixelsAndFormat)
{
    for (const bool alpha : { false, true })
    {
        SCOPED_TRACE (alpha ? "ARGB" : "RGB");
        const auto source = gradientPicture (7, 5, alpha);
        juce::RAWJuceImageFormat raw;
        const auto decoded = decode (raw, encode (raw, source));
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getFormat(), source.getFormat());
        // Exact equality holds even for translucent pixels: the source is read back from its own
        // premultiplied storage, so both sides carry the same rounding.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ (decoded.getPixelAt (x, y).getARGB(), source.getPixelAt (x, y).getARGB());
    }
}

TEST (CodecRaw, ShortAndBrokenStreams)
{
    juce::RAWJuceImageFormat raw;
    // 4 x 3 ARGB gives 15 + 3 * 16 = 63 bytes, which the cuts below count from.
    const auto full = encode (raw, gradientPicture (4, 3, true));

    // Header only: no pixel byte, no picture.
    EXPECT_FALSE (decode (raw, Bytes (full.begin(), full.begin() + 15)).isValid());

    // One row and a bit: a picture whose later rows stay transparent.
    const auto partial = decode (raw, Bytes (full.begin(), full.begin() + 15 + 16 + 3));
    ASSERT_TRUE (partial.isValid());
    EXPECT_EQ (partial.getPixelAt (2, 0).getARGB(), gradientPicture (4, 3, true).getPixelAt (2, 0).getARGB());
    // The source has alpha 1 * 7 + 2 * 3 = 13 at this pixel, so a zero shows that the row was
    // never filled.
    EXPECT_EQ (partial.getPixelAt (1, 2).getAlpha(), 0);

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The 64 extra bytes exceed the 48 a 4 x 3 ARGB picture needs, so a refusal comes from the
    // header's values and not from absent pixel data.
    auto withPixels = [] (Bytes b) { b.resize (b.size() + 64, 0x7F); return b; };
    // 70000 * 70000 is 4.9 billion pixels, beyond a 32-bit count. 16000 * 16000 fits one, but
    // would need about 1 GB for a 79-byte stream. The last case ends two bytes into the height.
    const Case refused[] = {
        { "zero width", withPixels (rawHeader (0, 3, 1)) },
        { "negative height", withPixels (rawHeader (4, -3, 1)) },
        { "more pixels than any picture", withPixels (rawHeader (70000, 70000, 1)) },
        { "a huge block from a tiny file", withPixels (rawHeader (16000, 16000, 1)) },
        { "header cut short", Bytes (full.begin(), full.begin() + 9) },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (decode (raw, c.bytes).isValid());
    }
}

TEST (CodecFormatList, OrderNamesAndRecognition)
{
    auto* const* list = getDefaultImageFormats();
    ASSERT_NE (list, nullptr);
    const char* names[] = { "PNG", "JPEG", "GIF", "JRA" };
    for (size_t i = 0; i < std::size (names); ++i)
    {
        // Stops at an early null, because the entries after a terminator must not be read.
        ASSERT_NE (list[i], nullptr);
        EXPECT_EQ (list[i]->getFormatName(), names[i]);
    }
    // Callers walk the list up to this null entry, so a format added to the list needs its name
    // added above too.
    EXPECT_EQ (list[std::size (names)], nullptr);
    EXPECT_EQ (getDefaultImageFormats(), list);
    // The names alone would not tell these classes from JUCE's own formats, which report the same
    // ones.
    EXPECT_NE (dynamic_cast<SxPngImageFormat*> (list[0]), nullptr);
    EXPECT_NE (dynamic_cast<SxJpegImageFormat*> (list[1]), nullptr);
    EXPECT_FLOAT_EQ (dynamic_cast<SxJpegImageFormat*> (list[1])->getQuality(), -1.0f);
    EXPECT_NE (dynamic_cast<SxGifImageFormat*> (list[2]), nullptr);

    SxPngImageFormat png;
    SxJpegImageFormat jpeg;
    juce::RAWJuceImageFormat raw;
    const auto picture = gradientPicture (8, 8, true);

    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* expected; // null: no format
    };
    // Everything but the third letter stays a valid picture, so recognition has to compare the
    // whole signature.
    Bytes jrb = encode (raw, picture);
    jrb[2] = 'B';
    const Case cases[] = {
        { "PNG", encode (png, picture), "PNG" },
        { "JPEG", encode (jpeg, picture), "JPEG" },
        { "JRA", encode (raw, picture), "JRA" },
        { "JRB", jrb, nullptr },
        { "two bytes of JRA", textBytes ("JR", 2), nullptr },
        { "text", textBytes ("hello, world", 12), nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
        in.setPosition (0);
        auto* format = SxImageFormats::findFormatForStream (in);
        // Probing must leave the stream at the start, whether or not a format matched, so that a
        // decoder can then read from the first byte.
        EXPECT_EQ (in.getPosition(), 0);
        if (c.expected == nullptr)
            EXPECT_EQ (format, nullptr);
        else
        {
            ASSERT_NE (format, nullptr);
            EXPECT_EQ (format->getFormatName(), c.expected);
            EXPECT_TRUE (SxImageFormats::loadFrom (c.bytes.data(), c.bytes.size()).isValid());
        }
    }

    // Only the names count here, as the test creates none of these files. The upper-case JPG
    // checks that case is ignored.
    const std::pair<const char*, const char*> extensions[] = {
        { "a.png", "PNG" }, { "a.JPG", "JPEG" }, { "a.jpeg", "JPEG" }, { "a.gif", "GIF" }, { "a.jra", "JRA" }, { "a.tif", nullptr },
    };
    for (auto [name, expected] : extensions)
    {
        auto* format = SxImageFormats::findFormatForFileExtension (juce::File ("/tmp").getChildFile (name));
        if (expected == nullptr)
            EXPECT_EQ (format, nullptr) << name;
        else
        {
            ASSERT_NE (format, nullptr) << name;
            EXPECT_EQ (format->getFormatName(), expected);
        }
    }
}

TEST (CodecFormatList, NothingDecodesFromFourBytesOrFewer)
{
    // The first half of the eight-byte PNG signature: a plausible beginning, but too short to hold
    // a picture.
    const Bytes png { 0x89, 'P', 'N', 'G' };
    EXPECT_FALSE (SxImageFormats::loadFrom (png.data(), png.size()).isValid());
    // The non-zero size makes the null pointer the sole reason for an invalid image.
    EXPECT_FALSE (SxImageFormats::loadFrom (nullptr, 100).isValid());
}
