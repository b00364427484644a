// GIF: files from ImageMagick, transparency, hand-made damaged streams.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace
{
// Packs codes of growing width into GIF sub-blocks.
struct LzwPacker
{
    // Whole bytes only; bits that do not fill a byte yet stay in the buffer until blocks() flushes
    // them.
    Bytes bytes;
    uint32_t buffer = 0;
    int bits = 0;

    // Codes go in lowest bit first, each above the bits still waiting. Putting 4, 0 and 4 at width
    // 3 makes the buffer 0x104 with 9 bits: byte 0x04 goes out and one set bit waits. At most 7
    // bits wait between calls, so a code has room for 25 bits, and it must fit its width or it
    // would spill into the next one.
    void put (int code, int width)
    {
        buffer |= (uint32_t) code << bits;
        bits += width;
        while (bits >= 8)
        {
            bytes.push_back ((uint8_t) buffer);
            buffer >>= 8;
            bits -= 8;
        }
    }
    // Call it once, after the last put(): the leftover bits are appended to the bytes but not
    // cleared, so a second call would append them again.
    Bytes blocks()
    {
        if (bits > 0)
            bytes.push_back ((uint8_t) buffer);
        Bytes out;
        // A sub-block's length is a single byte, so 255 is the most it can carry: 67501 bytes
        // become 264 full blocks and one of 181.
        for (size_t i = 0; i < bytes.size(); i += 255)
        {
            const size_t n = std::min<size_t> (255, bytes.size() - i);
            out.push_back ((uint8_t) n);
            out.insert (out.end(), bytes.begin() + (long) i, bytes.begin() + (long) (i + n));
        }
        // A block of length zero ends the data; with no codes at all it is the only byte returned.
        out.push_back (0);
        return out;
    }
};

// A 4-colour GIF of `w` x `h` whose pixels are the given codes sent
// literally (a clear code before each, so the code width stays 3 bits).
Bytes handMadeGif (int w, int h, const std::vector<int>& codes, int transparentIndex = -1, bool endCode = true)
{
    Bytes f = textBytes ("GIF89a", 6);
    // Sizes are stored low byte first, so 300 becomes 44, 1. In 0x81 the top bit announces a
    // global colour table and the low three bits give its size, 2 to the power of 1 + 1, the four
    // colours that follow.
    f.insert (f.end(), { (uint8_t) w, (uint8_t) (w >> 8), (uint8_t) h, (uint8_t) (h >> 8), 0x81, 0, 0 });
    f.insert (f.end(), { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 }); // red, green, blue, white
    // These 8 bytes move the frame back, so the fixed offsets used in the tests hold only for a
    // GIF made without a transparent index.
    if (transparentIndex >= 0)
        f.insert (f.end(), { '!', 0xF9, 4, 1, 0, 0, (uint8_t) transparentIndex, 0 });
    f.insert (f.end(), { ',', 0, 0, 0, 0, (uint8_t) w, (uint8_t) (w >> 8), (uint8_t) h, (uint8_t) (h >> 8), 0 });
    f.push_back (2); // minimum code size: clear = 4, end = 5
    LzwPacker lzw;
    for (int c : codes)
    {
        lzw.put (4, 3);
        lzw.put (c, 3);
    }
    if (endCode)
        lzw.put (5, 3);
    const auto blocks = lzw.blocks();
    f.insert (f.end(), blocks.begin(), blocks.end());
    f.push_back (';');
    return f;
}

SxRef<SxImageRgbaBytes> decodeToImage (const Bytes& bytes)
{
    return createImageFromMemory (bytes.data(), bytes.size());
}
} // namespace

TEST (CodecGif, HandMadeStreamsDecodeToTheirPalette)
{
    // The four codes are palette indices in row order, so each pixel shows one palette entry.
    // SxPixel takes alpha first.
    SxRef<SxImageRgbaBytes> image (decodeToImage (handMadeGif (2, 2, { 0, 1, 2, 3 })));
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->width, 2);
    ASSERT_EQ (image->height, 2);
    EXPECT_EQ (image->data[0], SxPixel (255, 255, 0, 0));
    EXPECT_EQ (image->data[1], SxPixel (255, 0, 255, 0));
    EXPECT_EQ (image->data[2], SxPixel (255, 0, 0, 255));
    EXPECT_EQ (image->data[3], SxPixel (255, 255, 255, 255));

    // Index 1 is green in the palette, but as the transparent index it must come out as the
    // default pixel, while index 2 stays opaque blue.
    SxRef<SxImageRgbaBytes> transparent (decodeToImage (handMadeGif (2, 1, { 1, 2 }, 1)));
    ASSERT_NE (transparent, nullptr);
    EXPECT_EQ (transparent->data[0], SxPixel());
    EXPECT_EQ (transparent->data[1], SxPixel (255, 0, 0, 255));
}

TEST (CodecGif, BrokenStreamsGiveNull)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // Takes the bytes by value, so every case starts from an undamaged stream.
    auto withByte = [] (Bytes b, size_t at, uint8_t v)
    {
        b[at] = v;
        return b;
    };
    const Bytes good = handMadeGif (2, 2, { 0, 1, 2, 3 });
    // Signature, screen descriptor, palette and the frame's 10-byte descriptor come first, which
    // puts the minimum code size at offset 35.
    const size_t codeSizeAt = 6 + 7 + 12 + 10;
    // The frame begins at offset 25 with its ',' and its width's low byte is at 30. As the width
    // is 2, its high byte is already 0, and clearing the low one makes the width zero.
    const Case cases[] = {
        { "code beyond the table", handMadeGif (2, 2, { 0, 7 }) },
        { "only a header", textBytes ("GIF89a", 6) },
        { "zero width", withByte (good, 6 + 7 + 12 + 5, 0) },
        { "minimum code size 0", withByte (good, codeSizeAt, 0) },
        { "minimum code size 12", withByte (good, codeSizeAt, 12) },
        { "unknown block", withByte (good, 6 + 7 + 12, 'x') },
        { "trailer before any frame", withByte (good, 6 + 7 + 12, ';') },
        { "not a GIF", textBytes ("GIF90a......................", 28) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRef<SxImageRgbaBytes> image (decodeToImage (c.bytes));
        EXPECT_EQ (image, nullptr);
    }

    // Every truncation of the stream; one that keeps the signature is a GIF
    // cut short, damaged rather than unknown.
    for (size_t n = 0; n + 2 < good.size(); ++n)
    {
        // The decoder is not handed this object, so it must exist before the decode to collect the
        // text. The stream is 43 bytes and the longest prefix tried 40: all four pixel codes are
        // there, but the sub-block lacks its last byte.
        SxDecoderMessages messages;
        SxRef<SxImageRgbaBytes> image (decodeToImage (Bytes (good.begin(), good.begin() + (long) n)));
        EXPECT_EQ (image, nullptr) << "prefix of " << n;
        // A shorter prefix lacks the full signature, so only the null result is required of it.
        if (n >= 6)
        {
            EXPECT_TRUE (messages.damage.startsWith ("the GIF data ends ")) << "prefix of " << n << ": " << messages.damage;
        }
    }

    // A code the table does not hold yet is damage too.
    SxDecoderMessages messages;
    SxRef<SxImageRgbaBytes> image (decodeToImage (handMadeGif (2, 2, { 0, 7 })));
    EXPECT_EQ (image, nullptr);
    // Codes 0 to 3 are colours, 4 clears and 5 ends, so right after a clear 7 has no meaning
    // though it fits in 3 bits. The 0 before it gave the one pixel counted.
    EXPECT_EQ (messages.damage, "the GIF frame's data holds the code 7, not defined yet, after 1 of its 4 pixels");
}

TEST (CodecGif, FilesFromImageMagickMatchItsOwnDecode)
{
    const auto convert = imageMagick();
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";

    lumetra::test::TemporaryFolder tmp;
    struct Case
    {
        const char* name;
        juce::StringArray args;
    };
    const Case cases[] = {
        { "palette.gif", { "-size", "61x37", "plasma:fractal", "-seed", "5", "-colors", "64" } },
        { "twocolours.gif", { "-size", "13x9", "pattern:checkerboard", "-colors", "2" } },
        { "interlaced.gif", { "-size", "40x33", "gradient:red-blue", "-colors", "16", "-interlace", "GIF" } },
        { "transparent.gif", { "-size", "30x20", "xc:none", "-fill", "orange", "-draw", "circle 15,10 15,3" } },
        { "large.gif", { "-size", "300x200", "plasma:fractal", "-seed", "9", "-colors", "256" } },
        { "gif87.gif", { "-size", "21x21", "gradient:green-white", "-colors", "8", "GIF87:" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = tmp.getChildFile (c.name);
        ASSERT_TRUE (magickCreate (convert, c.args, file));

        SxRef<SxImageRgbaBytes> ours (loadImageFile (file));
        ASSERT_NE (ours, nullptr);
        const auto d = compare (*ours, magickDecode (file));
        // GIF stores palette indices without loss, so no tolerance is allowed, interlaced and
        // transparent files included.
        EXPECT_EQ (d.maximum, 0);
    }
}

TEST (CodecGif, RandomDamageNeverCrashes)
{
    const auto convert = imageMagick();
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    lumetra::test::TemporaryFolder tmp;
    const auto file = tmp.getChildFile ("seed.gif");
    ASSERT_TRUE (runTool ({ convert, "-size", "40x30", "plasma:fractal", "-seed", "2", "-colors", "32",
                            file.getFullPathName() }));
    const auto good = readFile (file);

    // A fixed seed repeats the same flips for the same file, while sharing one generator across
    // the rounds makes their damage differ.
    juce::Random random (99);
    for (int i = 0; i < 500; ++i)
    {
        const Bytes damaged = withRandomBitFlips (good, random);
        SxRef<SxImageRgbaBytes> image (decodeToImage (damaged));
        if (image != nullptr)
        {
            // Damage may leave a decodable picture, so null is not required; but flipped size
            // fields must not produce one above the pixel limit.
            EXPECT_LE (image->getPixelCount(), SxImageFormats::maxPixels);
        }
    }
}

TEST (CodecGif, AGifWithoutItsTrailerOpensAndSaysSo)
{
    // Every pixel of the first frame is there: the picture opens, and a
    // missing trailer (or bytes where it should be) is said as a JPEG's or
    // a PNG's missing end is, not as damage. In a file read whole and in
    // one longer than 64 KB (of which the first frame and the last byte are
    // read).
    lumetra::test::TemporaryFolder tmp;
    const auto withoutLast = [] (Bytes b, size_t n)
    {
        b.resize (b.size() - n);
        return b;
    };
    const auto then = [] (Bytes b, const Bytes& more)
    {
        b.insert (b.end(), more.begin(), more.end());
        return b;
    };
    const auto small = handMadeGif (2, 2, { 0, 1, 2, 3 });
    std::vector<int> codes (300 * 300);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = (int) (i % 4);
    // Each pixel costs 6 bits, a clear and a colour, so 90000 pixels and the end code pack into
    // 67501 bytes, enough to pass 64 KB.
    const auto large = handMadeGif (300, 300, codes);
    ASSERT_GT (large.size(), (size_t) 1 << 16);
    // A second frame after the first, whole or cut in its data.
    const auto frames = then (withoutLast (small, 1), Bytes (small.begin() + 6 + 7 + 12, small.end()));

    const char* const noTrailer = "the GIF data ends before its trailer";
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* says; // empty: nothing
    };
    // Cutting 4 bytes from the two frames takes the trailer, the closing zero block and the last
    // two of the second frame's four data bytes. The first frame is untouched, so the picture must
    // still open.
    const Case cases[] = {
        { "whole", small, "" },
        { "two frames", frames, "" },
        { "large", large, "" },
        { "no trailer", withoutLast (small, 1), noTrailer },
        { "no trailer, large", withoutLast (large, 1), noTrailer },
        { "second frame cut", withoutLast (frames, 4), noTrailer },
        { "a byte where the trailer is", then (withoutLast (small, 1), { 'x' }), "the GIF holds bytes after its frames that are no trailer" },
        { "a byte where the trailer is, large", then (withoutLast (large, 1), { 'x' }), "the GIF holds bytes after its frames that are no trailer" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = tmp.getChildFile ("picture.gif");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
        // Joining the messages also checks their number: a second one would add a bar and more
        // text, and a whole file must yield an empty string.
        EXPECT_EQ (photo.decoderMessages.joinIntoString ("|"), c.says);
    }
}
