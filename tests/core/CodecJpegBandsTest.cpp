// Large photos are decoded in row bands on every processor (a scan cut by
// restart markers as a file per band, any other scan by decompressors that
// each skip the rows above their band): the pixels, the failures and the
// decoder's messages must be those of one decompressor, for every colour
// model, subsampling, restart interval and orientation, and for damaged
// files.

#include "tests/core/CodecTestFixtures.h"

#include "core/support/SxTiming.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace codectest;

namespace
{
struct EncodeOptions
{
    const char* name;
    int width, height;
    J_COLOR_SPACE in = JCS_RGB;        // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    J_COLOR_SPACE stored = JCS_YCbCr;  // as the file keeps it
    int h = 2, v = 2;                  // the first component's sampling
    int restartRows = 0, restartBlocks = 0;
    bool progressive = false;
    bool arithmetic = false;
    int quality = 85;
};

// A picture with smooth areas, edges and noise, so that every kind of block
// occurs, coded by the library with the options given.
Bytes encodeWithLibrary (const EncodeOptions& o)
{
    const int components = o.in == JCS_GRAYSCALE ? 1 : o.in == JCS_CMYK ? 4 : 3;
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors {};
    cinfo.err = jpeg_std_error (&errors);
    jpeg_create_compress (&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&cinfo, &buffer, &size);
    cinfo.image_width = (JDIMENSION) o.width;
    cinfo.image_height = (JDIMENSION) o.height;
    cinfo.input_components = components;
    cinfo.in_color_space = o.in;
    jpeg_set_defaults (&cinfo);
    jpeg_set_colorspace (&cinfo, o.stored);
    jpeg_set_quality (&cinfo, o.quality, TRUE);
    if (components > 1)
    {
        cinfo.comp_info[0].h_samp_factor = o.h;
        cinfo.comp_info[0].v_samp_factor = o.v;
    }
    cinfo.restart_in_rows = o.restartRows;
    cinfo.restart_interval = (unsigned int) o.restartBlocks;
    cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
    if (o.progressive)
        jpeg_simple_progression (&cinfo);
    jpeg_start_compress (&cinfo, TRUE);

    std::vector<JSAMPLE> row ((size_t) o.width * (size_t) components);
    juce::Random random (o.width * 31 + o.height);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = (int) cinfo.next_scanline;
        for (int x = 0; x < o.width; ++x)
            for (int c = 0; c < components; ++c)
            {
                int value = ((x * (c + 1) + y * (3 - c)) / 5) & 255;
                if (((x / 37) + (y / 23)) % 3 == 0)
                    value = (value + random.nextInt (96)) & 255;
                row[(size_t) x * (size_t) components + (size_t) c] = (JSAMPLE) value;
            }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines (&cinfo, rows, 1);
    }
    jpeg_finish_compress (&cinfo);
    jpeg_destroy_compress (&cinfo);
    Bytes file (buffer, buffer + size);
    std::free (buffer);
    return file;
}

struct Decoded
{
    bool ok = false;
    int width = 0, height = 0, bands = 0;
    Bytes pixels;
    juce::StringArray messages;
    juce::String damage;
};

Decoded decodeWithProcessors (const Bytes& file, int processors, int orientation = 1)
{
    setNumCpusCachedForTesting (processors);
    Decoded d;
    {
        SxDecoderMessages messages;
        juce::MemoryInputStream in (file.data(), file.size(), false);
        SxRef<SxImageRgbaBytes> picture (SxJpegImageFormat().decodeToRgbaBytes (in, orientation));
        d.bands = SxJpegImageFormat::lastDecodeBandCount();
        if (picture != nullptr)
        {
            d.ok = true;
            d.width = picture->width;
            d.height = picture->height;
            const auto* p = reinterpret_cast<const uint8_t*> (picture->data);
            d.pixels.assign (p, p + (size_t) picture->getPixelCount() * sizeof (SxPixel));
        }
        d.messages = messages.messages;
        d.damage = messages.damage;
    }
    setNumCpusCachedForTesting (0);
    return d;
}

// Compares the decode on `processors` with the one on a single processor.
void expectSameAsOneDecompressor (const Bytes& file, int processors, int orientation, bool expectBands)
{
    const auto one = decodeWithProcessors (file, 1, orientation);
    const auto many = decodeWithProcessors (file, processors, orientation);
    ASSERT_EQ (many.ok, one.ok);
    EXPECT_EQ (one.bands, one.ok ? 1 : 0);
    if (expectBands)
    {
        EXPECT_GE (many.bands, 2);
    }
    EXPECT_EQ (many.width, one.width);
    EXPECT_EQ (many.height, one.height);
    EXPECT_TRUE (many.pixels == one.pixels);
    EXPECT_EQ (many.messages, one.messages);
    EXPECT_EQ (many.damage, one.damage);
}
} // namespace

TEST (CodecJpegBands, EveryKindOfFileDecodesToTheSamePixels)
{
    // Sized above the least picture that is split; odd sizes end in part
    // blocks on both edges. Restarts every row of blocks unless said.
    const EncodeOptions cases[] = {
        { "4:2:0", 640, 440, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
        { "4:2:0 odd size", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
        { "4:2:2", 603, 471, JCS_RGB, JCS_YCbCr, 2, 1, 1 },
        { "4:4:0", 471, 603, JCS_RGB, JCS_YCbCr, 1, 2, 1 },
        { "4:4:4", 603, 471, JCS_RGB, JCS_YCbCr, 1, 1, 1 },
        { "grey", 901, 301, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, 1 },
        { "CMYK", 541, 521, JCS_CMYK, JCS_CMYK, 1, 1, 1 },
        { "YCCK subsampled", 541, 521, JCS_CMYK, JCS_YCCK, 2, 2, 1 },
        { "restart every 7 blocks", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 0, 7 },
        { "restart every 3 rows", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 3 },
        { "tall and narrow", 40, 7000, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
        { "three rows of blocks", 6000, 48, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
        { "quality 100", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 1, 0, false, false, 100 },
        // Tall enough that the bands done first back the pages of the others.
        { "many megabytes a band", 2048, 2400, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
    };
    // Each with its restarts and without any.
    for (const auto& c : cases)
        for (const bool restarts : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (restarts ? "" : ", no restarts"));
            auto options = c;
            if (! restarts)
                options.restartRows = options.restartBlocks = 0;
            expectSameAsOneDecompressor (encodeWithLibrary (options), 4, 1, true);
        }

    // More processors than the picture has rows of blocks.
    for (const int restartRows : { 1, 0 })
        expectSameAsOneDecompressor (encodeWithLibrary ({ "few rows", 6000, 48, JCS_RGB, JCS_YCbCr, 2, 2, restartRows }),
                                     16, 1, true);
}

TEST (CodecJpegBands, FilesThatAreNotSplitDecodeAsBefore)
{
    const EncodeOptions cases[] = {
        { "restart intervals longer than the picture's rows of blocks allow", 640, 440, JCS_RGB, JCS_YCbCr, 2, 2, 0, 5000 },
        { "progressive", 640, 440, JCS_RGB, JCS_YCbCr, 2, 2, 1, 0, true },
        { "arithmetic", 640, 440, JCS_RGB, JCS_YCbCr, 2, 2, 1, 0, false, true },
        { "small", 500, 500, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = encodeWithLibrary (c);
        expectSameAsOneDecompressor (file, 4, 1, false);
        EXPECT_EQ (decodeWithProcessors (file, 4).bands, 1);
    }
}

TEST (CodecJpegBands, EveryOrientationPlacesTheBandsAsOneDecompressorDoes)
{
    for (const auto& c : { EncodeOptions { "4:2:0", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 1 },
                           EncodeOptions { "4:2:0 no restarts", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 0 },
                           EncodeOptions { "CMYK", 541, 521, JCS_CMYK, JCS_CMYK, 1, 1, 1 } })
    {
        const auto file = encodeWithLibrary (c);
        for (int orientation = 1; orientation <= 8; ++orientation)
        {
            SCOPED_TRACE (juce::String (c.name) + " orientation " + juce::String (orientation));
            expectSameAsOneDecompressor (file, 3, orientation, true);
        }
    }
}

TEST (CodecJpegBands, DamagedFilesFailOrSayTheSameAsWithOneDecompressor)
{
    const auto rows = encodeWithLibrary ({ "4:2:0", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 1 });
    const auto blocks = encodeWithLibrary ({ "4:2:0 every 5 blocks", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 0, 5 });
    const auto none = encodeWithLibrary ({ "4:2:0 no restarts", 601, 467, JCS_RGB, JCS_YCbCr, 2, 2, 0 });

    std::vector<std::pair<juce::String, Bytes>> damaged;
    for (const auto* file : { &rows, &blocks, &none })
    {
        // Cut in the first band, in the last one, and just before the end.
        for (size_t keep : { file->size() / 5, file->size() * 4 / 5, file->size() - 2 })
            damaged.push_back ({ "cut at " + juce::String ((int) keep), Bytes (file->begin(), file->begin() + (long) keep) });

        // Bytes before the end-of-image marker.
        Bytes extra (file->begin(), file->end() - 2);
        for (uint8_t b : { 0x12, 0x34, 0x56, 0xFF, 0xD9 })
            extra.push_back (b);
        damaged.push_back ({ "bytes before the end", extra });

        // A frame that claims more rows than the scan holds.
        damaged.push_back ({ "taller frame", withTallerFrame (*file, 64) });

        juce::Random random (4242);
        for (int i = 0; i < 8; ++i)
            damaged.push_back ({ "bit flips " + juce::String (i), withRandomBitFlips (*file, random) });

        if (file == &none)
            continue;

        // Restart markers out of turn, missing, or with bytes before them.
        std::vector<size_t> markers;
        for (size_t i = 2; i + 1 < file->size(); ++i)
            if ((*file)[i] == 0xFF && (*file)[i + 1] >= 0xD0 && (*file)[i + 1] <= 0xD7)
                markers.push_back (i);
        ASSERT_GT (markers.size(), 10u);
        const size_t middle = markers[markers.size() / 2];
        Bytes renumbered = *file;
        renumbered[middle + 1] = (uint8_t) (0xD0 + ((renumbered[middle + 1] - 0xD0 + 3) & 7));
        damaged.push_back ({ "marker out of turn", renumbered });
        Bytes missing = *file;
        missing.erase (missing.begin() + (long) middle, missing.begin() + (long) middle + 2);
        damaged.push_back ({ "marker missing", missing });
        Bytes padded = *file;
        padded.insert (padded.begin() + (long) middle, { 0x5A, 0xA5 });
        damaged.push_back ({ "bytes before a marker", padded });
    }

    for (const auto& [name, bytes] : damaged)
    {
        SCOPED_TRACE (name);
        expectSameAsOneDecompressor (bytes, 4, 1, false);
    }
}

TEST (CodecJpegBands, DamagedTurnedPictureFailsWithoutLosingItsRows)
{
    // An 8 x 8 grey picture whose data breaks off while its first rows wait
    // to be turned (found by the fuzzer): the decode fails cleanly and lets
    // go of every buffer.
    const Bytes file {
        0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
        0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03,
        0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x04, 0x04, 0x08, 0x06,
        0x06, 0x05, 0x06, 0x09, 0x08, 0x0A, 0x0A, 0x09, 0x08, 0x09, 0x09, 0x0A, 0x0C, 0x0F, 0x0C, 0x0A,
        0x0B, 0x0E, 0x0B, 0x09, 0x09, 0x0D, 0x11, 0x0D, 0x0E, 0x0F, 0x10, 0x10, 0x11, 0x10, 0x0A, 0x0C,
        0x12, 0x13, 0x12, 0x10, 0x13, 0x0F, 0x10, 0x10, 0x10, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08,
        0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xC4, 0x00, 0x17, 0x10,
        0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x19, 0x66, 0xA3, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x1A, 0x65,
        0x1E, 0xA7, 0xFF, 0x7E,
    };
    const auto decoded = decodeWithProcessors (file, 4, 6);
    EXPECT_EQ (decoded.ok, decodeWithProcessors (file, 1, 6).ok);
    EXPECT_EQ (decoded.bands, decoded.ok ? 1 : 0);
}

namespace
{
// Where the coded data of the last scan of a JPEG begins (after its header)
// and ends (at the end-of-image marker).
std::pair<size_t, size_t> lastScanData (const Bytes& file)
{
    size_t sos = 0;
    for (size_t i = 2; i + 3 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA)
            sos = i;
    const size_t start = sos + 2 + (size_t) ((file[sos + 2] << 8) | file[sos + 3]);
    return { start, file.size() - 2 };
}

// The file with the last scan's data cut to `share` of it, and the
// end-of-image marker after it or not.
Bytes withLastScanCut (const Bytes& file, double share, bool endMarker)
{
    const auto [start, end] = lastScanData (file);
    Bytes cut (file.begin(), file.begin() + (long) (start + (size_t) ((double) (end - start) * share)));
    if (endMarker)
        cut.insert (cut.end(), { 0xFF, 0xD9 });
    return cut;
}
} // namespace

TEST (CodecJpegBands, AnArithmeticScanCutShortIsDamagedWithOrWithoutItsEnd)
{
    // The arithmetic decoder takes the missing data as zero bits without a
    // word: a picture whose scan lost rows of blocks is refused as a
    // Huffman-coded one is. Smooth 240 x 160 pictures whose scan was cut to
    // a quarter and to a half (what is left decodes to flat blocks, no bad
    // code), with the end-of-image marker after it and without; noisy ones
    // cut the same (which decode to bad codes); and whole, one scan, with
    // restart markers and progressive, read without a word.
    const auto folder = lumetra::test::testDataFolder().getChildFile ("damaged");
    const auto fixture = [&] (const char* name)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (folder.getChildFile (name).loadFileAsData (bytes));
        return Bytes (static_cast<const uint8_t*> (bytes.getData()), static_cast<const uint8_t*> (bytes.getData()) + bytes.getSize());
    };
    const auto withoutEnd = [] (Bytes file)
    {
        file.resize (file.size() - 2);
        return file;
    };
    const auto quarter = fixture ("arithmetic-scan-quarter.jpg"), half = fixture ("arithmetic-last-scan-half.jpg");
    const auto single = encodeWithLibrary ({ "arithmetic", 160, 120, JCS_RGB, JCS_YCbCr, 2, 2, 0, 0, false, true });
    const auto progressive = encodeWithLibrary ({ "arithmetic progressive", 160, 120, JCS_RGB, JCS_YCbCr, 2, 2, 0, 0, true, true });
    const auto restarts = encodeWithLibrary ({ "arithmetic restarts", 160, 120, JCS_RGB, JCS_YCbCr, 2, 2, 1, 0, false, true });
    for (const auto* whole : { &single, &progressive, &restarts })
    {
        const auto decoded = decodeWithProcessors (*whole, 1);
        EXPECT_TRUE (decoded.ok);
        EXPECT_TRUE (decoded.messages.isEmpty()) << decoded.messages.joinIntoString ("|");
    }

    struct Case
    {
        const char* name;
        Bytes file;
        const char* damage; // how it starts
    };
    const char* const cutShort = "the arithmetic-coded data of JPEG scan 1 ends before its row of blocks ";
    const Case cases[] = {
        { "smooth, a quarter of its scan, end marker kept", quarter, cutShort },
        { "smooth, a quarter of its scan, no end marker", withoutEnd (quarter), cutShort },
        { "smooth, half its scan, end marker kept", half, cutShort },
        { "smooth, half its scan, no end marker", withoutEnd (half), cutShort },
        { "noisy, a quarter of its scan", withLastScanCut (single, 0.25, true), "Corrupt JPEG data" },
        { "noisy, half its last scan of ten", withLastScanCut (progressive, 0.5, true), "Corrupt JPEG data" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto decoded = decodeWithProcessors (c.file, 1);
        EXPECT_FALSE (decoded.ok);
        EXPECT_TRUE (decoded.damage.startsWith (c.damage)) << decoded.damage;
    }
}
