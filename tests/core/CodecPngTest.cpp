// PNG: resolution in pHYs, pixels against ImageMagick, damaged files.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxImageFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace codectest;

namespace
{
// Holds just the type and the data. Length and checksum are left out because buildPng works them
// out again, so a test can change the data freely and still get a well-formed chunk.
struct Chunk
{
    std::string type;
    Bytes data;
};

// Splits a PNG into its chunks, starting after the 8-byte signature. A chunk takes 12 bytes
// besides its data: 4 for the length, 4 for the type and 4 for the checksum, which is not verified
// here.
std::vector<Chunk> pngChunks (const Bytes& file)
{
    std::vector<Chunk> list;
    size_t pos = 8;
    while (pos + 12 <= file.size())
    {
        const size_t length = ((size_t) file[pos] << 24) | ((size_t) file[pos + 1] << 16) | ((size_t) file[pos + 2] << 8)
                            | file[pos + 3];
        // A chunk that runs past the end of the file ends the list, so a cut file gives its whole
        // chunks and the copies below stay inside the buffer.
        if (pos + 12 + length > file.size())
            break;
        Chunk c;
        c.type.assign (reinterpret_cast<const char*> (file.data() + pos + 4), 4);
        c.data.assign (file.begin() + (long) pos + 8, file.begin() + (long) (pos + 8 + length));
        list.push_back (std::move (c));
        pos += 12 + length;
    }
    return list;
}

// The inverse of pngChunks: signature, then each chunk in the order given. An IHDR with its 13
// bytes of data comes out as 25.
Bytes buildPng (const std::vector<Chunk>& chunks)
{
    Bytes file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    for (auto& c : chunks)
    {
        const auto n = (uint32_t) c.data.size();
        // Shifts of 24, 16, 8 and 0 write the number with its highest byte first, as PNG requires.
        for (int s = 24; s >= 0; s -= 8)
            file.push_back ((uint8_t) (n >> s));
        Bytes typeAndData (c.type.begin(), c.type.end());
        typeAndData.insert (typeAndData.end(), c.data.begin(), c.data.end());
        file.insert (file.end(), typeAndData.begin(), typeAndData.end());
        // The checksum covers type and data but not the length, which is why those two are joined
        // in a buffer of their own.
        const auto crc = (uint32_t) crc32 (0, typeAndData.data(), (uInt) typeAndData.size());
        for (int s = 24; s >= 0; s -= 8)
            file.push_back ((uint8_t) (crc >> s));
    }
    return file;
}

// Reads four bytes without a range check; the caller makes sure that at + 3 is inside the data.
uint32_t be32 (const Bytes& b, size_t at)
{
    return ((uint32_t) b[at] << 24) | ((uint32_t) b[at + 1] << 16) | ((uint32_t) b[at + 2] << 8) | b[at + 3];
}

// Builds the 9 bytes of a pHYs chunk: two big-endian densities and the unit, where 1 means metre
// and 0 gives just the ratio. 2835 becomes 00 00 0B 13.
Bytes physData (uint32_t x, uint32_t y, uint8_t unit)
{
    Bytes d;
    for (auto v : { x, y })
        for (int s = 24; s >= 0; s -= 8)
            d.push_back ((uint8_t) (v >> s));
    d.push_back (unit);
    return d;
}

// A PNG of ours with its pHYs chunk replaced (or removed when `keep` is false).
Bytes pngWithPhys (bool keep, uint32_t x, uint32_t y, uint8_t unit)
{
    SxPngImageFormat png;
    // Relies on the encoder writing a pHYs chunk even for a picture without resolution; without
    // one there would be nothing to replace. The new chunk takes the old one's place and so stays
    // ahead of the image data.
    auto chunks = pngChunks (encode (png, gradientPicture (5, 3, false)));
    std::vector<Chunk> out;
    for (auto& c : chunks)
    {
        if (c.type == "pHYs")
        {
            if (keep)
                out.push_back ({ "pHYs", physData (x, y, unit) });
            continue;
        }
        out.push_back (c);
    }
    return buildPng (out);
}
} // namespace

TEST (CodecPng, EncoderWritesResolutionAsPixelsPerMetreBeforeTheImageData)
{
    struct Case
    {
        const char* name;
        juce::var resX, resY;
        uint32_t expectedX, expectedY;
    };
    // Dots per inch are multiplied by 39.3701 and the fraction is cut: 72 gives 2834.6 and is
    // written as 2834, 150 gives 5905.5 and is written as 5905. Numbers held as text are converted
    // in the same way.
    const Case cases[] = {
        { "absent gives 72 dpi", {}, {}, 2834, 2834 },
        { "72 dpi", 72, 72, 2834, 2834 },
        { "300 dpi", 300, 300, 11811, 11811 },
        { "different axes", 300, 150, 11811, 5905 },
        { "fractional double", 72.5, 96.0, 2854, 3779 },
        { "text value", "300", "600", 11811, 23622 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = gradientPicture (4, 4, false);
        if (! c.resX.isVoid())
            image.getProperties()->set ("resX", c.resX);
        if (! c.resY.isVoid())
            image.getProperties()->set ("resY", c.resY);

        SxPngImageFormat png;
        const auto chunks = pngChunks (encode (png, image));
        // Keeps the first index of each type. PNG requires pHYs before the first IDAT, and a
        // reader may ignore one that comes later.
        int physIndex = -1, idatIndex = -1;
        for (int i = 0; i < (int) chunks.size(); ++i)
        {
            if (chunks[(size_t) i].type == "pHYs" && physIndex < 0)
                physIndex = i;
            if (chunks[(size_t) i].type == "IDAT" && idatIndex < 0)
                idatIndex = i;
        }
        ASSERT_GE (physIndex, 0);
        ASSERT_GE (idatIndex, 0);
        EXPECT_LT (physIndex, idatIndex);
        const auto& d = chunks[(size_t) physIndex].data;
        ASSERT_EQ (d.size(), 9u);
        EXPECT_EQ (be32 (d, 0), c.expectedX);
        EXPECT_EQ (be32 (d, 4), c.expectedY);
        EXPECT_EQ (d[8], 1);
    }
}

TEST (CodecPng, DecoderReadsResolutionOnlyFromMetreUnits)
{
    struct Case
    {
        const char* name;
        bool hasPhys;
        uint32_t x, y;
        uint8_t unit;
        bool expectResolution;
        double resX, resY;
    };
    // The expected values are divided as floats and then widened, because the comparison below is
    // exact: a division done in double would differ in the last digits. With unit 0 the properties
    // stay absent, so a caller can tell "unknown" from a real resolution.
    const Case cases[] = {
        { "no pHYs", false, 0, 0, 0, false, 0, 0 },
        { "aspect ratio only", true, 2835, 2835, 0, false, 0, 0 },
        { "2835 per metre", true, 2835, 2835, 1, true, (double) (2835.0f / 39.3701f), (double) (2835.0f / 39.3701f) },
        { "axes differ", true, 11811, 5905, 1, true, (double) (11811.0f / 39.3701f), (double) (5905.0f / 39.3701f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPngImageFormat png;
        const auto image = decode (png, pngWithPhys (c.hasPhys, c.x, c.y, c.unit));
        ASSERT_TRUE (image.isValid());
        const auto* props = image.getProperties();
        EXPECT_EQ (props->contains ("resX"), c.expectResolution);
        EXPECT_EQ (props->contains ("resY"), c.expectResolution);
        if (c.expectResolution)
        {
            EXPECT_EQ ((double) (*props)["resX"], c.resX);
            EXPECT_EQ ((double) (*props)["resY"], c.resY);
        }
    }

    SxPngImageFormat png;
    const auto image = decode (png, pngWithPhys (true, 2835, 2835, 1));
    // Pins the number itself, independent of the formula used in the table: 2835 / 39.3701 is
    // about 72.009. The fallback of 0 makes a missing property fail.
    EXPECT_NEAR ((double) image.getProperties()->getWithDefault ("resX", 0), 72.009, 0.001);
}

TEST (CodecPng, PixelsRoundTripExactlyWithAndWithoutAlpha)
{
    for (const bool alpha : { false, true })
    {
        SCOPED_TRACE (alpha ? "ARGB" : "RGB");
        const auto source = gradientPicture (37, 11, alpha);
        SxPngImageFormat png;
        const auto decoded = decode (png, encode (png, source));
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getFormat(), alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ (decoded.getWidth(), 37);
        EXPECT_EQ (decoded.getHeight(), 11);

        int mismatches = 0;
        // The bytes are compared as juce stores them, with ARGB colours premultiplied by alpha.
        // PNG keeps them unmultiplied, so the conversion there and back must not change a value.
        const juce::Image::BitmapData a (source, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (decoded, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t) a.pixelStride) != 0)
                    ++mismatches;
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (CodecPng, FilesFromImageMagickMatchItsOwnDecode)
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
    // Covers bit depths, palettes, grey and the forms of transparency. Some sizes are awkward on
    // purpose: 19 pixels at 1 bit fill two bytes and 3 bits of a third, and 41 x 29 leaves part
    // tiles at both edges of the 8 x 8 interlace pattern.
    const Case cases[] = {
        { "rgb16.png", { "-size", "40x30", "gradient:#ff0000-#0000ff", "-depth", "16" } },
        { "interlaced.png", { "-size", "41x29", "plasma:fractal", "-seed", "3", "-interlace", "PNG" } },
        { "palette.png", { "-size", "33x17", "gradient:yellow-navy", "-colors", "7", "PNG8:" } },
        { "grey.png", { "-size", "20x20", "gradient:", "-colorspace", "Gray", "-depth", "8" } },
        { "grey1bit.png", { "-size", "19x7", "pattern:checkerboard", "-colorspace", "Gray", "-depth", "1" } },
        { "rgba16.png", { "-size", "24x24", "gradient:#ff000080-#00ff00ff", "-depth", "16", "PNG64:" } },
        { "palettealpha.png", { "-size", "14x10", "xc:none", "-fill", "red", "-draw", "rectangle 2,2 8,6", "PNG8:" } },
        { "colourkey.png", { "-size", "12x8", "xc:blue", "-fill", "white", "-draw", "rectangle 0,0 5,3",
                             "-transparent", "white", "-define", "png:format=png24", "PNG24:" } },
        { "greyalpha.png", { "-size", "16x9", "gradient:#00000000-#ffffffff", "-colorspace", "Gray",
                             "-type", "GrayscaleAlpha" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = tmp.getChildFile (c.name);
        ASSERT_TRUE (magickCreate (convert, c.args, file));

        SxRef<SxImageRgbaBytes> ours (loadImageFile (file));
        ASSERT_NE (ours, nullptr);
        const auto theirs = magickDecode (file);
        const auto d = compare (*ours, theirs);
        // PNG loses nothing, so these limits are far tighter than those for JPEG and leave room
        // just for rounding.
        EXPECT_LE (d.maximum, 2);
        EXPECT_LE (d.mean, 0.5);
    }
}

TEST (CodecPng, DamagedFilesGiveNullWithoutCrashing)
{
    SxPngImageFormat png;
    const auto good = encode (png, gradientPicture (23, 19, true));
    ASSERT_FALSE (good.empty());

    // Any cut before the end of the image data leaves the picture incomplete.
    size_t imageDataEnd = 8;
    for (auto& c : pngChunks (good))
    {
        imageDataEnd += 12 + c.data.size();
        if (c.type == "IDAT")
            break;
    }
    // The longest prefix lacks 5 bytes, the 4 of the checksum and the last of the data. Cuts that
    // touch the checksum alone are not tried, since all pixels are present by then.
    for (size_t n = 0; n + 4 < imageDataEnd; ++n)
    {
        const Bytes prefix (good.begin(), good.begin() + (long) n);
        EXPECT_FALSE (decode (png, prefix).isValid()) << "prefix of " << n;
    }

    juce::Random random (20261212);
    for (int i = 0; i < 400; ++i)
    {
        const Bytes damaged = withRandomBitFlips (good, random);
        const auto image = decode (png, damaged);
        // Damage may still leave a picture that decodes, which is allowed as long as its size
        // stays within the limit.
        if (image.isValid())
        {
            EXPECT_LE (image.getWidth() * (juce::int64) image.getHeight(), SxImageFormats::maxPixels);
        }
    }
}

TEST (CodecPng, HugeDeclaredSizeInATinyFileIsRefused)
{
    SxPngImageFormat png;
    auto chunks = pngChunks (encode (png, gradientPicture (4, 4, false)));
    ASSERT_EQ (chunks[0].type, "IHDR");
    // 16000 x 16000 pixels promised by a file of a few hundred bytes.
    for (int i : { 0, 4 })
    {
        chunks[0].data[(size_t) i] = 0;
        chunks[0].data[(size_t) i + 1] = 0;
        chunks[0].data[(size_t) i + 2] = 0x3E;
        chunks[0].data[(size_t) i + 3] = 0x80;
    }
    EXPECT_FALSE (decode (png, buildPng (chunks)).isValid());
}

TEST (CodecPng, TextAndProfileChunksAreSkippedWhateverLengthTheyDeclare)
{
    SxPngImageFormat png;
    const auto picture = gradientPicture (6, 5, true);
    const auto chunks = pngChunks (encode (png, picture));
    ASSERT_EQ (chunks[0].type, "IHDR");

    // Works on a copy of the list, so each call starts from the original chunks. The extra one
    // goes in at index 1 because IHDR must stay first.
    auto withChunkAfterHeader = [&] (const Chunk& extra)
    {
        auto list = chunks;
        list.insert (list.begin() + 1, extra);
        return buildPng (list);
    };

    // Ordinary text and profile chunks: skipped, the picture decodes as before.
    const Bytes text { 'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i' };
    // The same ten bytes serve every type. They are a proper tEXt body but not proper compressed
    // data for zTXt or iCCP, and the picture still has to decode.
    for (const char* type : { "tEXt", "zTXt", "iTXt", "iCCP", "eXIf" })
    {
        const auto image = decode (png, withChunkAfterHeader ({ type, text }));
        ASSERT_TRUE (image.isValid()) << type;
        EXPECT_EQ (image.getWidth(), 6);
        EXPECT_EQ (image.getHeight(), 5);
    }

    // A text chunk that declares about 1.3 GB in a file of a few dozen bytes
    // is refused without reading or allocating its declared length (the
    // sanitizer run caps single allocations, so an attempt fails the test).
    auto file = withChunkAfterHeader ({ "tEXt", text });
    // The signature takes 8 bytes and IHDR 25, so the length field of the inserted chunk starts at
    // 33. It is changed in the finished file because buildPng would write the true length. Cutting
    // the file to 63 bytes then leaves far less than the chunk declares.
    const size_t lengthAt = 8 + 25;
    file[lengthAt] = 0x51;
    file[lengthAt + 1] = 0x65;
    file[lengthAt + 2] = 0x6c;
    file[lengthAt + 3] = 0x25;
    file.resize (lengthAt + 30);
    EXPECT_FALSE (decode (png, file).isValid());
}
