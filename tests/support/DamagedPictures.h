#pragma once

// Small pictures written by the program's own writers (and libjpeg's and
// libtiff's) and then damaged by hand the way real files break: a scan or
// a frame cut short, which loses pixels; bytes where none belong, a missing
// end marker, a broken checksum of a chunk the decoder does not need, a
// directory out of order, which lose none. Each comes with a word of what
// the decoder says of it.

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>
#include <tiffio.h>

namespace lumetra::test
{
inline SxRef<SxImageRgbaBytes> makeDamageTestPattern()
{
    auto picture = sxMakeRef<SxImageRgbaBytes> (48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            picture->data[y * 48 + x] = SxPixel (255, (uint8_t) (x * 5), (uint8_t) (y * 7), (uint8_t) ((x ^ y) * 9));
    return picture;
}

inline juce::MemoryBlock soundJpegBytes()
{
    juce::Image image;
    makeDamageTestPattern()->toJuceImage (image);
    juce::MemoryOutputStream out;
    SxJpegImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock soundPngBytes()
{
    juce::Image image;
    makeDamageTestPattern()->toJuceImage (image);
    juce::MemoryOutputStream out;
    SxPngImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock soundTiffBytes()
{
    const auto file = juce::File::createTempFile (".tif");
    juce::MemoryBlock bytes;
    if (writeTiffFile (*makeDamageTestPattern(), file, 72.0f, 72.0f))
        file.loadFileAsData (bytes);
    file.deleteFile();
    return bytes;
}

// Where `pattern` first starts in `bytes`; -1 when nowhere.
inline int findBytes (const juce::MemoryBlock& bytes, const void* pattern, size_t length)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t i = 0; i + length <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, pattern, length) == 0)
            return (int) i;
    return -1;
}

// Sound files with something the decoder does not know: it says so in a
// message, and the picture is whole.
struct UnusualPicture
{
    const char* name;
    juce::MemoryBlock bytes;
    const char* messageWord; // a word of the decoder's message
};

inline std::vector<UnusualPicture> makeUnusualPictures()
{
    std::vector<UnusualPicture> cases;
    {
        // A JFIF revision from the future.
        auto jpeg = soundJpegBytes();
        const int at = findBytes (jpeg, "JFIF\0", 5);
        if (at > 0)
            static_cast<char*> (jpeg.getData())[at + 5] = 2;
        cases.push_back ({ "future.jpg", jpeg, "JFIF revision" });
    }
    return cases;
}

// A sound JPEG with `sections` empty comment sections after its start, each
// behind 12 bytes that belong to no section: the header reader and the
// decoder both complain about every one.
inline juce::MemoryBlock jpegWithPaddedSections (int sections)
{
    const auto jpeg = soundJpegBytes();
    juce::MemoryOutputStream out;
    out.write (jpeg.getData(), 2);
    for (int i = 0; i < sections; ++i)
    {
        out.writeRepeatedByte (0, 12);
        const unsigned char comment[] = { 0xff, 0xfe, 0x00, 0x02 };
        out.write (comment, sizeof (comment));
    }
    out.write (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2);
    return out.getMemoryBlock();
}

// A sound JPEG whose EXIF directory has six entries, each with a count of
// 2^30 values: the EXIF reader complains about each, the picture is whole.
inline juce::MemoryBlock jpegWithHugeExifCounts()
{
    juce::MemoryOutputStream exif;
    exif.write ("Exif\0\0II", 8);
    exif.writeShort (42);
    exif.writeInt (8);
    exif.writeShort (6);
    for (int i = 0; i < 6; ++i)
    {
        exif.writeShort ((short) (0x010e + i)); // description, make, model ...
        exif.writeShort (2);                    // text
        exif.writeInt (1 << 30);
        exif.writeInt (8);
    }
    exif.writeInt (0);

    const auto jpeg = soundJpegBytes();
    juce::MemoryOutputStream out;
    out.write (jpeg.getData(), 2);
    const unsigned char app1[] = { 0xff, 0xe1, (unsigned char) ((exif.getDataSize() + 2) >> 8),
                                   (unsigned char) ((exif.getDataSize() + 2) & 0xff) };
    out.write (app1, sizeof (app1));
    out.write (exif.getData(), exif.getDataSize());
    out.write (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2);
    return out.getMemoryBlock();
}

// A sound JPEG whose start carries what a camera and an editor put there
// (EXIF, XMP, a colour profile, IPTC) and then `extra` one-byte APP15
// segments, all before the encoder's own JFIF segment.
inline juce::MemoryBlock jpegWithManySegments (int extra)
{
    juce::MemoryOutputStream out;
    auto segment = [&out] (int marker, const void* payload, size_t size)
    {
        const unsigned char head[] = { 0xff, (unsigned char) marker, (unsigned char) ((size + 2) >> 8), (unsigned char) ((size + 2) & 0xff) };
        out.write (head, sizeof (head));
        out.write (payload, size);
    };
    const auto jpeg = soundJpegBytes();
    out.write (jpeg.getData(), 2);
    segment (0xe1, "Exif\0\0MM\0*\0\0\0\x08\0\0\0\0\0\0", 20);
    segment (0xe1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
    segment (0xe2, "ICC_PROFILE\0\x01\x01profile", 21);
    segment (0xed, "Photoshop 3.0\08BIM\x04\x04\0\0\0\0\0\0", 26);
    for (int i = 0; i < extra; ++i)
        segment (0xef, "A", 1);
    out.write (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2);
    return out.getMemoryBlock();
}

// A little-endian TIFF of one strip of 8-bit grey: its header, its
// directory at byte 8 (16 in a BigTIFF) and nothing else. The size tags
// have the TIFF type `sizeType` (3 SHORT, 4 LONG, 9 SLONG, 16 LONG8 ...);
// `directoryAt` moves the directory (the header points there; the bytes are
// the caller's to put). A BigTIFF's directory counts its entries in 8 bytes
// and holds each entry's count and value in 8.
inline juce::MemoryBlock tiffDirectory (juce::uint32 width, juce::uint32 height, int sizeType, juce::uint32 stripAt,
                                        juce::uint32 stripBytes, int compression = 1, bool big = false)
{
    juce::MemoryOutputStream d;
    const auto entry = [&d, big] (int tag, int type, juce::uint32 value)
    {
        d.writeShort ((short) tag);
        d.writeShort ((short) type);
        if (big)
            d.writeInt64 (1);
        else
            d.writeInt (1);
        const int field = big ? 8 : 4;
        if (type == 3 || type == 8)
        {
            d.writeShort ((short) value);
            d.writeRepeatedByte (0, (size_t) field - 2);
        }
        else if (type == 1 || type == 6)
        {
            d.writeByte ((char) value);
            d.writeRepeatedByte (0, (size_t) field - 1);
        }
        else if (type == 16 || type == 17)
        {
            d.writeInt64 ((juce::int64) value);
        }
        else
        {
            d.writeInt ((int) value);
            d.writeRepeatedByte (0, (size_t) field - 4);
        }
    };
    if (big)
        d.writeInt64 (9);
    else
        d.writeShort (9);
    entry (256, sizeType, width);
    entry (257, sizeType, height);
    entry (258, 3, 8);
    entry (259, 3, (juce::uint32) compression);
    entry (262, 3, 1);
    entry (273, 4, stripAt);
    entry (277, 3, 1);
    entry (278, 4, height);
    entry (279, 4, stripBytes);
    if (big)
        d.writeInt64 (0);
    else
        d.writeInt (0);
    return d.getMemoryBlock();
}

// A TIFF's (or a BigTIFF's) header pointing at its directory.
inline juce::MemoryBlock tiffHeader (juce::uint64 directoryAt, bool big = false)
{
    juce::MemoryOutputStream header;
    header.write (big ? "II+\0" : "II*\0", 4);
    if (big)
    {
        header.writeShort (8);
        header.writeShort (0);
        header.writeInt64 ((juce::int64) directoryAt);
    }
    else
    {
        header.writeInt ((int) directoryAt);
    }
    return header.getMemoryBlock();
}

inline juce::MemoryBlock tiffOf (juce::uint32 width, juce::uint32 height, int sizeType, juce::uint32 stripAt,
                                 juce::uint32 stripBytes, int compression = 1, bool big = false)
{
    juce::MemoryOutputStream tiff;
    tiff << tiffHeader (big ? 16 : 8, big);
    tiff << tiffDirectory (width, height, sizeType, stripAt, stripBytes, compression, big);
    return tiff.getMemoryBlock();
}

// Writes a GIF frame's code bytes as the format holds them: blocks of at
// most 255 bytes, each after its length, and an empty block at the end.
inline void writeGifSubBlocks (juce::MemoryOutputStream& s, const juce::MemoryOutputStream& codes)
{
    const auto* data = static_cast<const char*> (codes.getData());
    for (size_t at = 0; at < codes.getDataSize(); at += 255)
    {
        const auto n = juce::jmin ((size_t) 255, codes.getDataSize() - at);
        s.writeByte ((char) n);
        s.write (data + at, n);
    }
    s.writeByte (0);
}

// A GIF of the damage pattern's 48 x 32 grey pixels (their green byte, as
// 128 levels), its codes 8 bits wide (a clear code every 100 codes).
inline juce::MemoryBlock soundGifBytes()
{
    const auto pattern = makeDamageTestPattern();
    juce::MemoryOutputStream s;
    s.write ("GIF89a", 6);
    s.writeShort (48);
    s.writeShort (32);
    s.writeByte ((char) 0xF6); // a table of 128 entries
    s.writeShort (0);
    for (int i = 0; i < 128; ++i)
        s.writeRepeatedByte ((char) (i * 2), 3);
    s.writeByte (',');
    s.writeShort (0);
    s.writeShort (0);
    s.writeShort (48);
    s.writeShort (32);
    s.writeByte (0);
    s.writeByte (7); // the minimum code size

    juce::MemoryOutputStream codes;
    codes.writeByte ((char) 128);
    for (int i = 0; i < 48 * 32; ++i)
    {
        if (i % 100 == 99)
            codes.writeByte ((char) 128);
        codes.writeByte ((char) (pattern->data[i].g >> 1));
    }
    codes.writeByte ((char) 129);
    writeGifSubBlocks (s, codes);
    s.writeByte (';');
    return s.getMemoryBlock();
}

// A GIF whose logical screen is `screenWidth` x `screenHeight` and whose
// first frame, after a comment block, is `frameWidth` x `frameHeight`: with
// `filled`, every pixel black (a clear code before each, codes of 3 bits),
// otherwise only a clear code and the end code for its data, which give no
// pixel.
inline juce::MemoryBlock gifWithFrame (int screenWidth, int screenHeight, int frameWidth, int frameHeight, bool filled = false)
{
    juce::MemoryOutputStream s;
    s.write ("GIF89a", 6);
    s.writeShort ((short) screenWidth);
    s.writeShort ((short) screenHeight);
    s.writeByte ((char) 0x80); // a table of 2 entries
    s.writeShort (0);
    const unsigned char table[] = { 0, 0, 0, 255, 255, 255 };
    s.write (table, sizeof (table));
    const unsigned char comment[] = { '!', 0xFE, 4, 'n', 'o', 't', 'e', 0 };
    s.write (comment, sizeof (comment));
    s.writeByte (',');
    s.writeShort (0);
    s.writeShort (0);
    s.writeShort ((short) frameWidth);
    s.writeShort ((short) frameHeight);
    s.writeByte (0);
    s.writeByte (2); // the minimum code size: clear 4, end 5
    juce::MemoryOutputStream codes;
    juce::uint32 bits = 0;
    int count = 0;
    const auto put = [&] (int code)
    {
        bits |= (juce::uint32) code << count;
        count += 3;
        while (count >= 8)
        {
            codes.writeByte ((char) (bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    const juce::int64 pixels = filled ? (juce::int64) frameWidth * frameHeight : 0;
    for (juce::int64 i = 0; i < pixels; ++i)
    {
        put (4);
        put (0);
    }
    put (4);
    put (5);
    if (count > 0)
        codes.writeByte ((char) (bits & 0xff));
    writeGifSubBlocks (s, codes);
    s.writeByte (';');
    return s.getMemoryBlock();
}

// A sound JPEG of the damage pattern, its scans laid out by `layOutScans`
// once the library's defaults are set.
template <typename LayOut>
juce::MemoryBlock damagePatternJpegBytes (LayOut&& layOutScans)
{
    const auto pattern = makeDamageTestPattern();
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors {};
    cinfo.err = jpeg_std_error (&errors);
    jpeg_create_compress (&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&cinfo, &buffer, &size);
    cinfo.image_width = (JDIMENSION) pattern->width;
    cinfo.image_height = (JDIMENSION) pattern->height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults (&cinfo);
    layOutScans (cinfo);
    jpeg_start_compress (&cinfo, TRUE);
    std::vector<JSAMPLE> row ((size_t) pattern->width * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const auto* src = pattern->data + (size_t) cinfo.next_scanline * (size_t) pattern->width;
        for (int x = 0; x < pattern->width; ++x)
        {
            row[(size_t) x * 3] = src[x].r;
            row[(size_t) x * 3 + 1] = src[x].g;
            row[(size_t) x * 3 + 2] = src[x].b;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines (&cinfo, rows, 1);
    }
    jpeg_finish_compress (&cinfo);
    jpeg_destroy_compress (&cinfo);
    juce::MemoryBlock bytes (buffer, size);
    std::free (buffer);
    return bytes;
}

// Coded progressively by the library (a scan for the first bits of each
// coefficient band, then refining scans).
inline juce::MemoryBlock progressiveJpegBytes()
{
    return damagePatternJpegBytes ([] (jpeg_compress_struct& cinfo) { jpeg_simple_progression (&cinfo); });
}

// With one sequential scan for each of its three components (Y, Cb, Cr), as
// cjpeg writes it when asked to.
inline juce::MemoryBlock scanPerComponentJpegBytes()
{
    return damagePatternJpegBytes ([] (jpeg_compress_struct& cinfo)
    {
        static const jpeg_scan_info scans[] = { { 1, { 0 }, 0, 63, 0, 0 }, { 1, { 1 }, 0, 63, 0, 0 }, { 1, { 2 }, 0, 63, 0, 0 } };
        cinfo.scan_info = scans;
        cinfo.num_scans = 3;
    });
}

// Where a JPEG's scans lie: each from its header's marker to the marker
// that follows its coded data.
inline std::vector<std::pair<size_t, size_t>> jpegScans (const juce::MemoryBlock& jpeg)
{
    std::vector<std::pair<size_t, size_t>> scans;
    const auto* d = static_cast<const juce::uint8*> (jpeg.getData());
    const size_t size = jpeg.getSize();
    size_t at = 2;
    while (at + 4 <= size && d[at] == 0xFF && d[at + 1] != 0xD9)
    {
        const size_t segmentEnd = at + 2 + (size_t) ((d[at + 2] << 8) | d[at + 3]);
        if (d[at + 1] != 0xDA)
        {
            at = segmentEnd;
            continue;
        }
        size_t end = segmentEnd;
        while (end + 1 < size && ! (d[end] == 0xFF && d[end + 1] != 0 && (d[end + 1] < 0xD0 || d[end + 1] > 0xD7)))
            ++end;
        scans.push_back ({ at, end });
        at = end;
    }
    return scans;
}

// The JPEG without its scans from `first` on, `count` of them (to the last
// when -1); what follows them, the end-of-image marker too, is kept.
inline juce::MemoryBlock withoutScans (const juce::MemoryBlock& jpeg, size_t first, int count = -1)
{
    const auto scans = jpegScans (jpeg);
    if (first >= scans.size())
        return jpeg;
    const size_t last = count < 0 ? scans.size() - 1 : std::min (scans.size() - 1, first + (size_t) count - 1);
    juce::MemoryBlock out (jpeg.getData(), scans[first].first);
    out.append (static_cast<const char*> (jpeg.getData()) + scans[last].second, jpeg.getSize() - scans[last].second);
    return out;
}

// Where `pattern` last starts in `bytes`; -1 when nowhere.
inline int findLastBytes (const juce::MemoryBlock& bytes, const void* pattern, size_t length)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t i = bytes.getSize() >= length ? bytes.getSize() - length + 1 : 0; i-- > 0;)
        if (std::memcmp (data + i, pattern, length) == 0)
            return (int) i;
    return -1;
}

// A PNG chunk: its length, name, data and checksum (broken on request).
inline juce::MemoryBlock pngChunk (const char* name, const void* data, size_t size, bool brokenChecksum = false)
{
    juce::MemoryOutputStream chunk;
    chunk.writeIntBigEndian ((int) size);
    chunk.write (name, 4);
    chunk.write (data, size);
    auto crc = crc32 (0, reinterpret_cast<const unsigned char*> (name), 4);
    crc = crc32 (crc, static_cast<const unsigned char*> (data), (unsigned int) size);
    chunk.writeIntBigEndian ((int) (brokenChecksum ? crc ^ 0x5a5a5a5au : crc));
    return chunk.getMemoryBlock();
}

// The damage pattern as a TIFF written by libtiff in strips of 16 rows: RGB,
// or RGB and a fourth sample of 255 (an alpha, declared as one only with
// `declareAlpha`), with a date when given, compressed as asked.
inline juce::MemoryBlock patternTiffBytes (int samples, bool declareAlpha, const char* dateTime = nullptr,
                                           int compression = COMPRESSION_NONE)
{
    const auto file = juce::File::createTempFile (".tif");
    const auto pattern = makeDamageTestPattern();
    routeTiffMessages();
    if (TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "w"))
    {
        TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) pattern->width);
        TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) pattern->height);
        TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) samples);
        TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, (uint16_t) 8);
        TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_RGB);
        TIFFSetField (tif, TIFFTAG_PLANARCONFIG, (uint16_t) PLANARCONFIG_CONTIG);
        TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, (uint32_t) 16);
        TIFFSetField (tif, TIFFTAG_COMPRESSION, (uint16_t) compression);
        if (samples == 4 && declareAlpha)
        {
            const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
            TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra);
        }
        if (dateTime != nullptr)
            TIFFSetField (tif, TIFFTAG_DATETIME, dateTime);
        std::vector<uint8_t> row ((size_t) pattern->width * (size_t) samples);
        for (int y = 0; y < pattern->height; ++y)
        {
            for (int x = 0; x < pattern->width; ++x)
            {
                const auto& p = pattern->data[y * pattern->width + x];
                uint8_t* px = row.data() + x * samples;
                px[0] = p.r;
                px[1] = p.g;
                px[2] = p.b;
                if (samples == 4)
                    px[3] = 255;
            }
            TIFFWriteScanline (tif, row.data(), (uint32_t) y, 0);
        }
        TIFFClose (tif);
    }
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.deleteFile();
    return bytes;
}

// The damage pattern's GIF with the frame's codes ending (with the end code)
// after `pixels` of its 1536 pixels.
inline juce::MemoryBlock gifEndingAfter (int pixels)
{
    const auto gif = soundGifBytes();
    // The frame's codes: a clear code, then a code a pixel with a clear code
    // after every 99 of them.
    const int frameAt = 13 + 128 * 3 + 10 + 1;
    juce::MemoryOutputStream codes;
    const auto* data = static_cast<const juce::uint8*> (gif.getData());
    for (int at = frameAt; data[at] != 0; at += 1 + data[at])
        codes.write (data + at + 1, data[at]);
    juce::MemoryOutputStream shorter;
    shorter.write (codes.getData(), (size_t) (1 + pixels + pixels / 99));
    shorter.writeByte ((char) 129); // the end code
    juce::MemoryOutputStream out;
    out.write (data, (size_t) frameAt);
    writeGifSubBlocks (out, shorter);
    out.writeByte (';');
    return out.getMemoryBlock();
}

// Damaged pictures: what their decoder would make of them has guessed
// pixels (a scan cut short, rows filled in), so they are refused. Each comes
// with a word of the decoder's reason.
struct DamagedPicture
{
    const char* name;       // the file name, whose extension picks the reader
    juce::MemoryBlock bytes;
    const char* reasonWord; // a word of the decoder's reason
};

inline std::vector<DamagedPicture> makeDamagedPictures()
{
    std::vector<DamagedPicture> cases;
    {
        // The scan cut a third before its end.
        auto jpeg = soundJpegBytes();
        jpeg.setSize (jpeg.getSize() * 2 / 3);
        cases.push_back ({ "cut.jpg", jpeg, "premature end of data segment" });
    }
    {
        // A progressive JPEG whose last scan never comes: every block has
        // its coarse coefficients, the finest bits are missing.
        auto jpeg = progressiveJpegBytes();
        const unsigned char scan[] = { 0xFF, 0xDA };
        const int last = findLastBytes (jpeg, scan, 2);
        if (last > 0)
            jpeg.setSize ((size_t) last);
        cases.push_back ({ "last-scan-missing.jpg", jpeg, "Premature end of JPEG file" });
    }
    {
        // Pixels that end halfway.
        auto tiff = soundTiffBytes();
        tiff.setSize (tiff.getSize() / 2);
        cases.push_back ({ "cut.tif", tiff, "" });
    }
    {
        // A JPEG-coded strip whose scan meets an end-of-image marker: the
        // codec fills in the rest of the strip, and says so as a warning.
        auto tiff = patternTiffBytes (3, false, nullptr, COMPRESSION_JPEG);
        const unsigned char scan[] = { 0xFF, 0xDA };
        const int at = findBytes (tiff, scan, 2);
        auto* data = static_cast<unsigned char*> (tiff.getData());
        if (at > 0)
        {
            const int dataAt = at + 2 + ((data[at + 2] << 8) | data[at + 3]) + 20;
            data[dataAt] = 0xFF;
            data[dataAt + 1] = 0xD9;
        }
        cases.push_back ({ "broken-strip.tif", tiff, "premature end of data segment" });
    }
    cases.push_back ({ "ends-early.gif", gifEndingAfter (700), "ends after 700 of its 1536 pixels" });
    // A JPEG of one scan per component without the scan of its third (Cr),
    // and a progressive one without its last 5 scans of 10, both with their
    // end-of-image marker: the missing colour and detail would be guessed.
    cases.push_back ({ "cr-scan-missing.jpg", withoutScans (scanPerComponentJpegBytes(), 2),
                       "no scan of the JPEG holds its component 3 of 3" });
    cases.push_back ({ "half-the-scans.jpg", withoutScans (progressiveJpegBytes(), 5),
                       "the JPEG's scans end before its picture is complete" });
    {
        // A GIF cut in its frame's data.
        auto gif = soundGifBytes();
        gif.setSize (gif.getSize() / 2);
        cases.push_back ({ "cut.gif", gif, "the GIF data ends after" });
    }
    return cases;
}

// Sound pictures whose files are whole but not quite as their format says:
// the decoder reads every pixel and says what it found, in a message that
// is no damage. Their pixels are those of the sound file of their kind.
struct WarnedPicture
{
    const char* name;
    juce::MemoryBlock bytes;
    const char* messageWord; // a word of the decoder's message
};

inline std::vector<WarnedPicture> makeWarnedPictures()
{
    std::vector<WarnedPicture> cases;
    const unsigned char endMarker[] = { 0xFF, 0xD9 };
    {
        // Three stray bytes before the quantisation tables.
        auto jpeg = soundJpegBytes();
        const unsigned char dqt[] = { 0xFF, 0xDB };
        const int at = findBytes (jpeg, dqt, 2);
        if (at > 0)
            jpeg.insert ("\x12\x34\x56", 3, (size_t) at);
        cases.push_back ({ "stray.jpg", jpeg, "3 extraneous bytes before marker 0xdb" });
    }
    {
        // Every scan there, the end-of-image marker not.
        auto jpeg = soundJpegBytes();
        jpeg.setSize (jpeg.getSize() - 2);
        cases.push_back ({ "no-end.jpg", jpeg, "Premature end of JPEG file" });
    }
    {
        auto jpeg = progressiveJpegBytes();
        jpeg.setSize (jpeg.getSize() - 2);
        cases.push_back ({ "progressive-no-end.jpg", jpeg, "Premature end of JPEG file" });
    }
    {
        // Stray bytes before the end-of-image marker (the decoder takes the
        // first few into its bits as it reads ahead, and names the rest).
        auto jpeg = soundJpegBytes();
        const int at = findLastBytes (jpeg, endMarker, 2);
        if (at > 0)
            jpeg.insert ("stray bytes here", 16, (size_t) at);
        cases.push_back ({ "bytes-before-end.jpg", jpeg, "extraneous bytes before marker 0xd9" });
    }
    {
        // The checksum of the resolution chunk broken.
        auto png = soundPngBytes();
        const int at = findBytes (png, "pHYs", 4);
        if (at > 0)
            static_cast<char*> (png.getData())[at + 4 + 9] ^= 0x5A;
        cases.push_back ({ "checksum.png", png, "pHYs: CRC error" });
    }
    {
        // A text chunk with a broken checksum after the pixel data.
        auto png = soundPngBytes();
        const auto text = pngChunk ("tEXt", "Comment\0hello", 13, true);
        png.insert (text.getData(), text.getSize(), png.getSize() - 12);
        cases.push_back ({ "text-checksum.png", png, "tEXt: CRC error" });
    }
    {
        // Everything after the pixels gone.
        auto png = soundPngBytes();
        png.setSize (png.getSize() - 12);
        cases.push_back ({ "noend.png", png, "end of data" });
    }
    {
        // The first two directory entries swapped.
        auto tiff = soundTiffBytes();
        auto* data = static_cast<unsigned char*> (tiff.getData());
        if (tiff.getSize() > 8 && data[0] == 'I')
        {
            const size_t ifd = (size_t) data[4] | ((size_t) data[5] << 8) | ((size_t) data[6] << 16) | ((size_t) data[7] << 24);
            if (ifd + 2 + 24 <= tiff.getSize())
            {
                unsigned char entry[12];
                std::memcpy (entry, data + ifd + 2, 12);
                std::memmove (data + ifd + 2, data + ifd + 14, 12);
                std::memcpy (data + ifd + 14, entry, 12);
            }
        }
        cases.push_back ({ "unsorted.tif", tiff, "not sorted in ascending order" });
    }
    {
        // A date whose closing null is a digit.
        auto tiff = patternTiffBytes (3, false, "2024:05:06 07:08:09");
        const int at = findBytes (tiff, "2024:05:06 07:08:09", 20);
        if (at > 0)
            static_cast<char*> (tiff.getData())[at + 19] = '0';
        cases.push_back ({ "date-without-null.tif", tiff, "does not end in null byte" });
    }
    // Four samples, the fourth not declared as alpha.
    cases.push_back ({ "four-samples.tif", patternTiffBytes (4, false), "ExtraSamples" });
    return cases;
}

// Picture files of 2,000,000,000 bytes (sparse: they take no disk space)
// whose size or first damage lies past their first 64 KB: `start` at their
// start, `tail` at `tailAt`, nothing else. `says` is a part of the reason
// they are refused for.
struct FarHeaderPicture
{
    const char* name;
    juce::MemoryBlock start;
    juce::int64 tailAt;
    juce::MemoryBlock tail;
    const char* says;
};

inline constexpr juce::int64 farHeaderFileSize = 2000000000;

inline std::vector<FarHeaderPicture> makeFarHeaderPictures()
{
    const auto bytes = [] (std::initializer_list<juce::uint8> values) { return juce::MemoryBlock (values.begin(), values.size()); };
    std::vector<FarHeaderPicture> cases;
    {
        // Two segments of 64 KB and 4 KB of nothing, then a frame header
        // at byte 70,004 of 60000 x 60000 pixels.
        juce::MemoryOutputStream jpeg;
        jpeg.write ("\xff\xd8", 2);
        for (int payload : { 65533, 4461 })
        {
            jpeg.writeByte ((char) 0xff);
            jpeg.writeByte ((char) 0xef);
            jpeg.writeShortBigEndian ((short) (payload + 2));
            jpeg.writeRepeatedByte (0, (size_t) payload);
        }
        const auto frame = bytes ({ 0xff, 0xc0, 0, 17, 8, 0xea, 0x60, 0xea, 0x60, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 });
        jpeg.write (frame.getData(), frame.getSize());
        cases.push_back ({ "frame-at-70004.jpg", jpeg.getMemoryBlock(), 0, {}, "the picture is too large (60000 x 60000 pixels" });
    }
    {
        // A JFIF segment, then nothing up to a frame header at the end.
        const auto start = bytes ({ 0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0 });
        const auto frame = bytes ({ 0xff, 0xc0, 0, 17, 8, 1, 0xe0, 2, 0x80, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 });
        cases.push_back ({ "frame-at-end.jpg", start, farHeaderFileSize - 19, frame,
                           "damaged data: more than 65536 bytes from byte 20 on belong to no JPEG segment" });
    }
    {
        // The directory at the end: 100000 x 100000 pixels.
        const juce::int64 ifd = farHeaderFileSize - 100;
        const auto start = bytes ({ 'I', 'I', 42, 0, (juce::uint8) ifd, (juce::uint8) (ifd >> 8), (juce::uint8) (ifd >> 16),
                                    (juce::uint8) (ifd >> 24) });
        const auto directory = bytes ({ 2, 0, 0, 1, 4, 0, 1, 0, 0, 0, 0xa0, 0x86, 1, 0, 1, 1, 4, 0, 1, 0, 0, 0, 0xa0, 0x86, 1, 0,
                                        0, 0, 0, 0 });
        cases.push_back ({ "directory-at-end.tif", start, ifd, directory, "the picture is too large (100000 x 100000 pixels" });
    }
    {
        // The same in a BigTIFF.
        const juce::int64 ifd = farHeaderFileSize - 200;
        cases.push_back ({ "bigtiff-directory-at-end.tif", tiffHeader ((juce::uint64) ifd, true), ifd,
                           tiffDirectory (100000, 100000, 4, 16, 1, 1, true), "the picture is too large (100000 x 100000 pixels" });
    }
    {
        // The directory's offset past the end of the file.
        const auto start = bytes ({ 'M', 'M', 0, 42, 0xb2, 0xd0, 0x5e, 0 }); // 3,000,000,000
        cases.push_back ({ "directory-outside.tif", start, 0, {},
                           "damaged data: the TIFF directory at byte 3000000000 lies past the end of the file" });
    }
    {
        // A PNG whose data chunk declares more bytes than the file holds.
        juce::MemoryOutputStream png;
        const auto sound = soundPngBytes();
        png.write (sound.getData(), 33); // the signature and the header chunk
        png.writeIntBigEndian (0x7ff00000);
        png.write ("IDAT\x78\x9c", 6);
        cases.push_back ({ "data-outside.png", png.getMemoryBlock(), 0, {},
                           "damaged data: the PNG chunk at byte 33 runs past the end of the file" });
    }
    {
        // A PNG whose data chunk declares 1,999,000,000 bytes, all of them in
        // the file: far more than the 48 x 32 pixels its header gives can
        // take (the decoder refuses it once it has read it whole).
        juce::MemoryOutputStream png;
        const auto sound = soundPngBytes();
        png.write (sound.getData(), 33);
        png.writeIntBigEndian (1999000000);
        png.write ("IDAT\x78\x9c", 6);
        cases.push_back ({ "data-too-long.png", png.getMemoryBlock(), 0, {},
                           "damaged data: the PNG data chunk at byte 33 declares 1999000000 bytes" });
    }
    {
        // A TIFF whose one strip lies at byte 3,000,000,000.
        cases.push_back ({ "strip-outside.tif", tiffOf (48, 32, 3, 3000000000u, 1536), 0, {},
                           "damaged data: the TIFF strip 0 at byte 3000000000 runs past the end of the file" });
    }
    {
        // A BigTIFF whose directory's offset, in 8 bytes, lies past the end
        // of the file.
        cases.push_back ({ "bigtiff-directory-outside.tif", tiffHeader (juce::uint64 (1) << 40, true), 0, {},
                           "damaged data: the TIFF directory at byte 1099511627776 lies past the end of the file" });
    }
    {
        // A PNG of 64 x 64 pixels whose header is followed by nothing.
        juce::MemoryOutputStream png;
        png.write ("\x89PNG\r\n\x1a\n", 8);
        const auto header = bytes ({ 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 64, 0, 0, 0, 64, 8, 2, 0, 0, 0 });
        png.write (header.getData(), header.getSize());
        png.writeIntBigEndian ((int) crc32 (0, static_cast<const unsigned char*> (header.getData()) + 4, 17));
        cases.push_back ({ "nothing-after-header.png", png.getMemoryBlock(), 0, {}, "damaged data: no PNG chunk at byte 33" });
    }
    return cases;
}

// Sound pictures of 48 x 32 pixels followed by nothing up to the same
// 2,000,000,000 bytes, and a TIFF whose directory lies at their end with
// nothing between it and its strip: their decoders need a few kilobytes of
// them. (Written as the far-header pictures are; nothing is refused.)
inline std::vector<FarHeaderPicture> makePicturesFollowedByNothing()
{
    std::vector<FarHeaderPicture> cases;
    cases.push_back ({ "nothing-after.jpg", soundJpegBytes(), 0, {}, "" });
    cases.push_back ({ "nothing-after.png", soundPngBytes(), 0, {}, "" });
    cases.push_back ({ "nothing-after.gif", soundGifBytes(), 0, {}, "" });

    juce::MemoryOutputStream tiff;
    const auto directoryAt = (juce::uint32) (farHeaderFileSize - 200);
    tiff.write ("II*\0", 4);
    tiff.writeInt ((int) directoryAt);
    const auto pattern = makeDamageTestPattern();
    for (int i = 0; i < 48 * 32; ++i)
        tiff.writeByte ((char) pattern->data[i].g);
    cases.push_back ({ "directory-after-nothing.tif", tiff.getMemoryBlock(), directoryAt, tiffDirectory (48, 32, 3, 8, 48 * 32), "" });

    // The same in a BigTIFF, its strip at byte 16.
    juce::MemoryOutputStream big;
    big << tiffHeader (directoryAt, true);
    for (int i = 0; i < 48 * 32; ++i)
        big.writeByte ((char) pattern->data[i].g);
    cases.push_back ({ "bigtiff-directory-after-nothing.tif", big.getMemoryBlock(), directoryAt,
                       tiffDirectory (48, 32, 16, 16, 48 * 32, 1, true), "" });
    return cases;
}

inline bool writeFarHeaderPicture (const juce::File& file, const FarHeaderPicture& picture)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::pwrite (fd, picture.start.getData(), picture.start.getSize(), 0) == (ssize_t) picture.start.getSize()
                    && (picture.tail.isEmpty()
                        || ::pwrite (fd, picture.tail.getData(), picture.tail.getSize(), (off_t) picture.tailAt) == (ssize_t) picture.tail.getSize())
                    && ::ftruncate (fd, (off_t) farHeaderFileSize) == 0;
    return ::close (fd) == 0 && ok;
}
} // namespace lumetra::test
