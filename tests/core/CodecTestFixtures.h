#pragma once

// Small fixtures shared by the codec, EXIF and image-file tests: encoding
// and decoding through a format, JPEG segment lists, EXIF blocks built byte
// by byte, and decoding with ImageMagick for comparison.

#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace codectest
{
using Bytes = std::vector<uint8_t>;

// Which upright pixel (X, Y) the pixel (x, y) stored under a TIFF or EXIF
// Orientation is, in a stored picture w x h (5 to 8 lie on their side).
inline std::pair<int, int> uprightPixelOf (int orientation, int w, int h, int x, int y)
{
    switch (orientation)
    {
        case 2: return { w - 1 - x, y };
        case 3: return { w - 1 - x, h - 1 - y };
        case 4: return { x, h - 1 - y };
        case 5: return { y, x };
        case 6: return { h - 1 - y, x };
        case 7: return { h - 1 - y, w - 1 - x };
        case 8: return { y, w - 1 - x };
        default: return { x, y };
    }
}

inline Bytes toBytes (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

inline juce::MemoryBlock toBlock (const Bytes& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

inline Bytes encode (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    if (! format.writeImageToStream (image, out))
        return {};
    return toBytes (out.getMemoryBlock());
}

inline juce::Image decode (juce::ImageFileFormat& format, const Bytes& bytes)
{
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    return format.decodeImage (in);
}

inline juce::File writeFile (const juce::File& file, const Bytes& bytes)
{
    if (bytes.empty())
    {
        file.deleteFile();
        file.create();
    }
    else
        file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

inline Bytes readFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return toBytes (block);
}

// A picture of four flat 8 x 8 blocks per quadrant colour, so that JPEG
// keeps the colours nearly exact: red top-left, green top-right, blue
// bottom-left, white bottom-right. Width and height are multiples of 16.
inline juce::Image quadrantPicture (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            juce::Colour c = ! right && ! bottom ? juce::Colours::red
                           : right && ! bottom   ? juce::Colour (0, 255, 0)
                           : ! right && bottom   ? juce::Colours::blue
                                                 : juce::Colours::white;
            image.setPixelAt (x, y, c);
        }
    return image;
}

// The quadrant colour nearest to a pixel: 'R', 'G', 'B', 'W' or '?'.
inline char quadrantColour (uint8_t r, uint8_t g, uint8_t b)
{
    auto near = [] (int v, int target) { return std::abs (v - target) < 40; };
    if (near (r, 255) && near (g, 0) && near (b, 0))
        return 'R';
    if (near (r, 0) && near (g, 255) && near (b, 0))
        return 'G';
    if (near (r, 0) && near (g, 0) && near (b, 255))
        return 'B';
    if (near (r, 255) && near (g, 255) && near (b, 255))
        return 'W';
    return '?';
}

inline char quadrantColour (const SxPixel& p)
{
    return quadrantColour (p.r, p.g, p.b);
}

// ------------------------------------------------------------ JPEG segments

struct Segment
{
    int marker = 0;
    Bytes payload; // after the two length bytes
};

// The segments from the start of the file up to and including the start of
// scan (whose payload is the scan header).
inline std::vector<Segment> jpegSegments (const Bytes& file)
{
    std::vector<Segment> list;
    size_t pos = 2;
    while (pos + 4 <= file.size() && file[pos] == 0xFF)
    {
        const int marker = file[pos + 1];
        const size_t length = (size_t) ((file[pos + 2] << 8) | file[pos + 3]);
        if (length < 2 || pos + 2 + length > file.size())
            break;
        Segment s;
        s.marker = marker;
        s.payload.assign (file.begin() + (long) pos + 4, file.begin() + (long) (pos + 2 + length));
        list.push_back (std::move (s));
        pos += 2 + length;
        if (marker == 0xDA)
            break;
    }
    return list;
}

// A copy of `good` with 1 to `maxFlips` bits flipped at random places.
inline Bytes withRandomBitFlips (const Bytes& good, juce::Random& random, int maxFlips = 4)
{
    Bytes damaged = good;
    for (int flips = 1 + random.nextInt (maxFlips); flips > 0; --flips)
        damaged[(size_t) random.nextInt ((int) damaged.size())] ^= (uint8_t) (1 << random.nextInt (8));
    return damaged;
}

// A copy of a JPEG whose frame header claims `extraRows` more rows than its
// scan holds: the compressed data reaches the end-of-image marker before the
// frame is complete.
inline Bytes withTallerFrame (const Bytes& file, int extraRows)
{
    Bytes taller = file;
    for (size_t i = 2; i + 8 < taller.size(); ++i)
        if (taller[i] == 0xFF && (taller[i + 1] == 0xC0 || taller[i + 1] == 0xC1 || taller[i + 1] == 0xC2))
        {
            const int rows = ((taller[i + 5] << 8) | taller[i + 6]) + extraRows;
            taller[i + 5] = (uint8_t) (rows >> 8);
            taller[i + 6] = (uint8_t) rows;
            break;
        }
    return taller;
}

inline Bytes textBytes (const char* text, size_t size)
{
    return Bytes (reinterpret_cast<const uint8_t*> (text), reinterpret_cast<const uint8_t*> (text) + size);
}

// Our JPEG encoder with extra segments attached as image properties.
inline Bytes encodeJpegWithMarkers (const juce::Image& source, const std::vector<Segment>& markers,
                                    float quality = 0.95f)
{
    juce::Image image = source.createCopy();
    auto* props = image.getProperties();
    props->set ("markerCount", (int) markers.size());
    for (size_t i = 0; i < markers.size(); ++i)
    {
        props->set (juce::Identifier ("Marker" + juce::String ((int) i)), markers[i].marker);
        props->set (juce::Identifier ("MarkerData" + juce::String ((int) i)),
                    toBlock (markers[i].payload).toBase64Encoding());
    }
    SxJpegImageFormat jpeg (quality);
    return encode (jpeg, image);
}

// ------------------------------------------------------------------- EXIF

// Writes numbers in one byte order into a growing buffer.
struct ExifWriter
{
    bool bigEndian = false;
    Bytes bytes;

    size_t size() const { return bytes.size(); }
    void put8 (uint32_t v) { bytes.push_back ((uint8_t) v); }
    void put16 (uint32_t v)
    {
        if (bigEndian) { put8 (v >> 8); put8 (v); }
        else { put8 (v); put8 (v >> 8); }
    }
    void put32 (uint32_t v)
    {
        if (bigEndian) { put16 (v >> 16); put16 (v & 0xFFFF); }
        else { put16 (v & 0xFFFF); put16 (v >> 16); }
    }
    void set32 (size_t at, uint32_t v)
    {
        ExifWriter w { bigEndian, {} };
        w.put32 (v);
        std::copy (w.bytes.begin(), w.bytes.end(), bytes.begin() + (long) at);
    }
    void putText (const char* text, size_t n) { for (size_t i = 0; i < n; ++i) put8 ((uint8_t) text[i]); }
};

struct ExifEntry
{
    int tag = 0;
    int format = 3;          // TIFF type
    uint32_t count = 1;
    Bytes value;             // already in the block's byte order; 4 bytes or fewer lie in the entry
};

inline ExifEntry shortEntry (int tag, uint32_t v, bool bigEndian)
{
    ExifWriter w { bigEndian, {} };
    w.put16 (v);
    return { tag, 3, 1, w.bytes };
}

inline ExifEntry longEntry (int tag, uint32_t v, bool bigEndian)
{
    ExifWriter w { bigEndian, {} };
    w.put32 (v);
    return { tag, 4, 1, w.bytes };
}

inline ExifEntry rationalEntry (int tag, uint32_t num, uint32_t den, bool bigEndian)
{
    ExifWriter w { bigEndian, {} };
    w.put32 (num);
    w.put32 (den);
    return { tag, 5, 1, w.bytes };
}

inline ExifEntry textEntry (int tag, const char* text)
{
    Bytes v = textBytes (text, std::strlen (text) + 1);
    return { tag, 2, (uint32_t) v.size(), v };
}

// The payload of an APP1 EXIF segment ("Exif\0\0", the TIFF header, IFD0
// at offset 8, then the values). `subEntries`, when given, becomes a second
// directory that IFD0 points at with tag `subTag` (0x8769 by default).
// `nextLink` is written as IFD0's link (0 = none).
inline Bytes exifPayload (bool bigEndian, const std::vector<ExifEntry>& entries, uint32_t nextLink = 0,
                          const std::vector<ExifEntry>& subEntries = {}, int subTag = 0x8769)
{
    ExifWriter w { bigEndian, {} };
    w.putText ("Exif\0\0", 6);
    const size_t base = w.size();
    w.putText (bigEndian ? "MM" : "II", 2);
    w.put16 (42);
    w.put32 (8);

    std::vector<ExifEntry> all = entries;
    const bool hasSub = ! subEntries.empty();
    if (hasSub)
        all.push_back ({ subTag, 4, 1, Bytes (4, 0) });

    auto writeDirectory = [&w, base] (const std::vector<ExifEntry>& list, uint32_t link, size_t& subPointerAt,
                                      int pointerTag)
    {
        const size_t dirStart = w.size() - base;
        size_t valueOffset = dirStart + 2 + 12 * list.size() + 4;
        std::vector<std::pair<size_t, const ExifEntry*>> outOfLine;
        w.put16 ((uint32_t) list.size());
        for (auto& e : list)
        {
            w.put16 ((uint32_t) e.tag);
            w.put16 ((uint32_t) e.format);
            w.put32 (e.count);
            if (e.tag == pointerTag)
                subPointerAt = w.size();
            if (e.value.size() <= 4)
            {
                for (size_t i = 0; i < 4; ++i)
                    w.put8 (i < e.value.size() ? e.value[i] : 0);
            }
            else
            {
                w.put32 ((uint32_t) valueOffset);
                outOfLine.push_back ({ valueOffset, &e });
                valueOffset += e.value.size();
            }
        }
        w.put32 (link);
        for (auto& [offset, e] : outOfLine)
            for (auto b : e->value)
                w.put8 (b);
    };

    size_t subPointerAt = 0;
    writeDirectory (all, nextLink, subPointerAt, hasSub ? subTag : -1);
    if (hasSub)
    {
        w.set32 (subPointerAt, (uint32_t) (w.size() - base));
        size_t unused = 0;
        writeDirectory (subEntries, 0, unused, -1);
    }
    return w.bytes;
}

// An EXIF block as a Canon camera writes it: Make "Canon", an orientation
// (none when 0) in IFD0, and in the EXIF directory a maker note, always
// little-endian, whose tag 1 holds 17 shorts (index 16 = 18: ISO 200) and
// tag 4 holds 20 shorts (index 7 = 4: light source 2; index 19 = 250: a
// subject distance of 2.5 m). Its offsets count from the TIFF header.
inline Bytes canonExifPayload (bool bigEndian, int orientation)
{
    ExifWriter note { false, {} };
    note.put16 (2);
    const uint32_t valuesAt = 2 + 2 * 12 + 4;
    note.put16 (1); note.put16 (3); note.put32 (17); note.put32 (0); // offsets patched below
    note.put16 (4); note.put16 (3); note.put32 (20); note.put32 (0);
    note.put32 (0);
    // Each block starts with its own size in bytes, as the camera writes it.
    for (int i = 0; i < 17; ++i)
        note.put16 (i == 0 ? 34 : i == 16 ? 18 : 0);
    for (int i = 0; i < 20; ++i)
        note.put16 (i == 0 ? 40 : i == 7 ? 4 : i == 19 ? 250 : 0);

    std::vector<ExifEntry> ifd0 { textEntry (0x10F, "Canon"), textEntry (0x110, "Canon EOS 5D") };
    if (orientation != 0)
        ifd0.push_back (shortEntry (0x112, (uint32_t) orientation, bigEndian));

    auto build = [&] (uint32_t noteOffset)
    {
        ExifWriter patched { false, note.bytes };
        patched.set32 (2 + 8, noteOffset + valuesAt);
        patched.set32 (2 + 12 + 8, noteOffset + valuesAt + 34);
        return exifPayload (bigEndian, ifd0, 0, { { 0x927C, 7, (uint32_t) note.bytes.size(), patched.bytes } });
    };
    // The maker note is the last value of the block: build once to learn
    // where it lands, then again with its offsets.
    const auto first = build (0);
    return build ((uint32_t) (first.size() - 6 - note.bytes.size()));
}

// A minimal file of JPEG sections: start of image, the given segments, a
// start of scan with a few data bytes and the end of image. Enough for the
// section reader; not a decodable picture.
inline Bytes jpegSectionsFile (const std::vector<Segment>& segments)
{
    Bytes file { 0xFF, 0xD8 };
    for (auto& s : segments)
    {
        const size_t length = s.payload.size() + 2;
        file.push_back (0xFF);
        file.push_back ((uint8_t) s.marker);
        file.push_back ((uint8_t) (length >> 8));
        file.push_back ((uint8_t) length);
        file.insert (file.end(), s.payload.begin(), s.payload.end());
    }
    const Bytes scan { 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34, 0xFF, 0xD9 };
    file.insert (file.end(), scan.begin(), scan.end());
    return file;
}

// ----------------------------------------------------------- ImageMagick

inline juce::String imageMagick()
{
    // By full path: an earlier "convert" on PATH may be a stand-in.
    return lumetra::test::findSystemProgram ("convert");
}

inline bool runTool (const juce::StringArray& args)
{
    juce::String output;
    const int rc = lumetra::test::runProgram (args, &output, 120000);
    if (rc != 0)
        ADD_FAILURE() << args.joinIntoString (" ") << " failed (" << rc << "): " << output;
    return rc == 0;
}

// Makes `file` with ImageMagick from `args` (the options after the program
// name). A last argument that ends in ':' is a format prefix such as "PNG8:"
// and goes in front of the output name.
inline bool magickCreate (const juce::String& convert, const juce::StringArray& args, const juce::File& file)
{
    juce::StringArray all { convert };
    all.addArray (args);
    juce::String output = file.getFullPathName();
    if (all[all.size() - 1].endsWithChar (':'))
    {
        output = all[all.size() - 1] + output;
        all.remove (all.size() - 1);
    }
    all.add (output);
    return runTool (all);
}

struct RgbaPixels
{
    int width = 0, height = 0;
    Bytes rgba;
};

// ImageMagick's decode of the file (first frame), as 8-bit sRGB RGBA.
inline RgbaPixels magickDecode (const juce::File& file, const juce::StringArray& extra = {})
{
    RgbaPixels result;
    const auto convert = imageMagick();
    lumetra::test::TemporaryFolder tmp;
    const auto out = tmp.getChildFile ("pixels.rgba");
    const auto size = tmp.getChildFile ("size.txt");

    juce::StringArray args { convert, file.getFullPathName() + "[0]" };
    args.addArray (extra);
    args.addArray ({ "-colorspace", "sRGB", "-depth", "8", "-write", "rgba:" + out.getFullPathName(), "-format",
                     "%w %h", "info:" + size.getFullPathName() });
    if (! runTool (args))
        return result;

    const auto dims = juce::StringArray::fromTokens (size.loadFileAsString(), " ", "");
    if (dims.size() >= 2)
    {
        result.width = dims[0].getIntValue();
        result.height = dims[1].getIntValue();
    }
    result.rgba = readFile (out);
    return result;
}

struct Difference
{
    int maximum = 255;
    double mean = 255;
};

// Colour difference between our picture and ImageMagick's, over pixels that
// are not fully transparent in both (alpha is compared everywhere).
inline Difference compare (const SxImageRgbaBytes& ours, const RgbaPixels& theirs)
{
    Difference d;
    if (ours.width != theirs.width || ours.height != theirs.height
        || theirs.rgba.size() != (size_t) ours.width * (size_t) ours.height * 4)
        return d;

    d.maximum = 0;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < (size_t) ours.width * (size_t) ours.height; ++i)
    {
        const SxPixel& p = ours.data[i];
        const uint8_t* q = theirs.rgba.data() + i * 4;
        const int da = std::abs ((int) p.a - (int) q[3]);
        d.maximum = std::max (d.maximum, da);
        sum += da;
        ++count;
        if (p.a == 0 && q[3] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
        {
            const int ourValue = c == 0 ? p.r : c == 1 ? p.g : p.b;
            const int diff = std::abs (ourValue - (int) q[c]);
            d.maximum = std::max (d.maximum, diff);
            sum += diff;
            ++count;
        }
    }
    d.mean = count > 0 ? sum / (double) count : 0;
    return d;
}

// A deterministic photo-like test picture: smooth gradients with a few hard
// edges, optionally with varying alpha.
inline juce::Image gradientPicture (int width, int height, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                       juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto r = (uint8_t) (x * 255 / juce::jmax (1, width - 1));
            const auto g = (uint8_t) (y * 255 / juce::jmax (1, height - 1));
            const auto b = (uint8_t) (((x / 8 + y / 8) % 2) * 200 + 20);
            const auto a = withAlpha ? (uint8_t) ((x * 7 + y * 3) % 256) : (uint8_t) 255;
            image.setPixelAt (x, y, juce::Colour (r, g, b, a));
        }
    return image;
}
} // namespace codectest
