// The kinds of TIFF that libtiff's RGBA reader does not take: floating-point
// samples, integers of 12, 24 and 32 bits, palettes with alpha, L*a*b* with
// alpha and the ICC's L*a*b*, CMYK of 32 bits, BigTIFF; strips and tiles,
// planes together and apart, all eight orientations. Each is written with
// libtiff and read back against the values its samples stand for; files
// that ImageMagick wrote are read as ImageMagick shows them; a kind that is
// not read is refused as that kind, not as damage.

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/files/SxPictureFiles.h"
#include "tests/core/CodecTestFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace tiffkinds
{
// How a test TIFF is stored.
struct Storage
{
    uint16_t bits = 8;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t samples = 3;
    uint16_t alpha = 0; // the last sample's kind of alpha (EXTRASAMPLE_...), 0: none
    bool separate = false, tiled = false, bigTiff = false;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t compression = COMPRESSION_NONE, predictor = PREDICTOR_NONE;
};

// A 16-bit floating-point number's bits, for values it holds exactly (and
// NaN).
uint16_t halfBits (double v)
{
    if (std::isnan (v))
        return 0x7e00;
    if (v == 0.0)
        return 0;
    const uint16_t sign = v < 0.0 ? 0x8000 : 0;
    int exponent = 0;
    const double mantissa = std::frexp (std::fabs (v), &exponent); // 0.5 .. 1
    return (uint16_t) (sign | ((exponent + 14) << 10) | (int) std::lround ((mantissa * 2.0 - 1.0) * 1024.0));
}

// Stores `value` as sample `index` of a row: whole bytes in the machine's
// order for 8, 16, 24, 32 and 64 bits, a stream of bits otherwise.
void putSample (std::vector<uint8_t>& row, size_t index, const Storage& s, double value)
{
    const bool isFloat = s.format == SAMPLEFORMAT_IEEEFP;
    switch (s.bits)
    {
        case 8: row[index] = (uint8_t) (int) value; return;
        case 16:
        {
            const uint16_t v = isFloat ? halfBits (value) : (uint16_t) (int32_t) value;
            std::memcpy (row.data() + index * 2, &v, 2);
            return;
        }
        case 32:
        {
            if (isFloat)
            {
                const float f = (float) value;
                std::memcpy (row.data() + index * 4, &f, 4);
            }
            else if (s.format == SAMPLEFORMAT_INT)
            {
                const int32_t v = (int32_t) value;
                std::memcpy (row.data() + index * 4, &v, 4);
            }
            else
            {
                const uint32_t v = (uint32_t) value;
                std::memcpy (row.data() + index * 4, &v, 4);
            }
            return;
        }
        case 64: std::memcpy (row.data() + index * 8, &value, 8); return;
        default: break;
    }
    const auto v = (uint32_t) value;
    if (s.bits == 24)
    {
        uint8_t* p = row.data() + index * 3;
        const uint8_t bytes[3] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16) };
        for (int i = 0; i < 3; ++i)
            p[i] = bytes[JUCE_LITTLE_ENDIAN ? i : 2 - i];
        return;
    }
    for (int b = 0; b < s.bits; ++b)
        if ((v >> (s.bits - 1 - b)) & 1u)
        {
            const size_t at = index * s.bits + (size_t) b;
            row[at / 8] |= (uint8_t) (0x80 >> (at % 8));
        }
}

using SampleValue = std::function<double (int x, int y, int sample)>;

// Writes a `width` x `height` TIFF stored as `s` whose sample `sample` of
// the stored pixel (x, y) is value (x, y, sample); a palette picture takes
// `map` (red, green, then blue entries).
juce::File writeTiff (const juce::File& file, const Storage& s, int width, int height, const SampleValue& value,
                      const std::vector<uint16_t>& map = {})
{
    TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), s.bigTiff ? "w8" : "w");
    EXPECT_NE (tif, nullptr);
    if (tif == nullptr)
        return file;
    TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) width);
    TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) height);
    TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField (tif, TIFFTAG_SAMPLEFORMAT, s.format);
    TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField (tif, TIFFTAG_PLANARCONFIG, s.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField (tif, TIFFTAG_ORIENTATION, s.orientation);
    TIFFSetField (tif, TIFFTAG_COMPRESSION, s.compression);
    if (s.predictor != PREDICTOR_NONE)
        TIFFSetField (tif, TIFFTAG_PREDICTOR, s.predictor);
    if (s.photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField (tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (s.alpha != 0)
    {
        const uint16_t extra[] = { s.alpha };
        TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra);
    }
    if (! map.empty())
    {
        const size_t entries = map.size() / 3;
        TIFFSetField (tif, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
    }
    const int pieceWidth = s.tiled ? 16 : width, pieceHeight = s.tiled ? 16 : 5;
    if (s.tiled)
    {
        TIFFSetField (tif, TIFFTAG_TILEWIDTH, (uint32_t) pieceWidth);
        TIFFSetField (tif, TIFFTAG_TILELENGTH, (uint32_t) pieceHeight);
    }
    else
    {
        TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, (uint32_t) pieceHeight);
    }

    const int planes = s.separate ? s.samples : 1, inRow = s.separate ? 1 : s.samples;
    const size_t rowBytes = ((size_t) pieceWidth * (size_t) inRow * s.bits + 7) / 8;
    for (int plane = 0; plane < planes; ++plane)
        for (int top = 0; top < height; top += pieceHeight)
            for (int left = 0; left < width; left += pieceWidth)
            {
                std::vector<uint8_t> piece (rowBytes * (size_t) pieceHeight, 0);
                for (int y = 0; y < pieceHeight && top + y < height; ++y)
                {
                    std::vector<uint8_t> row (rowBytes, 0);
                    for (int x = 0; x < pieceWidth && left + x < width; ++x)
                        for (int i = 0; i < inRow; ++i)
                            putSample (row, (size_t) x * (size_t) inRow + (size_t) i, s,
                                       value (left + x, top + y, s.separate ? plane : i));
                    std::memcpy (piece.data() + (size_t) y * rowBytes, row.data(), rowBytes);
                }
                if (s.tiled)
                {
                    EXPECT_GT (TIFFWriteTile (tif, piece.data(), (uint32_t) left, (uint32_t) top, 0, (uint16_t) plane), 0);
                }
                else
                {
                    const auto strip = TIFFComputeStrip (tif, (uint32_t) top, (uint16_t) plane);
                    const int rows = std::min (pieceHeight, height - top);
                    EXPECT_GE (TIFFWriteEncodedStrip (tif, strip, piece.data(), (tmsize_t) (rowBytes * (size_t) rows)), 0);
                }
            }
    TIFFClose (tif);
    return file;
}

const double nan = std::numeric_limits<double>::quiet_NaN();

// Floating-point values and the bytes they stand for: clipped to 0..1 (NaN
// as 0), then scaled and rounded.
const double floats[] = { -0.5, 0.0, 0.25, 0.5, 1.0, 1.5, nan };
const uint8_t floatBytes[] = { 0, 0, 64, 128, 255, 255, 0 };

double floatAt (int i) { return floats[i % 7]; }
uint8_t floatByteAt (int i) { return floatBytes[i % 7]; }

// Reference colours in CIE L*a*b* (D65) and their sRGB bytes.
struct LabColour
{
    double L, a, b;
    SxPixel rgb;
};
const LabColour labColours[] = {
    { 100.0, 0.0, 0.0, SxPixel (255, 255, 255, 255) },         { 0.0, 0.0, 0.0, SxPixel (255, 0, 0, 0) },
    { 53.2408, 80.0925, 67.2032, SxPixel (255, 255, 0, 0) },   { 87.7347, -86.1827, 83.1793, SxPixel (255, 0, 255, 0) },
    { 32.2970, 79.1875, -107.8602, SxPixel (255, 0, 0, 255) }, { 53.5850, 0.0, 0.0, SxPixel (255, 128, 128, 128) },
};

// A kind, how its samples are stored, and the pixel each stored one shows.
struct KindCase
{
    const char* name;
    Storage storage;
    SampleValue value;
    std::function<SxPixel (int x, int y)> expected;
    int tolerance = 0;
    std::vector<uint16_t> map = {};
};

std::vector<KindCase> makeKindCases()
{
    std::vector<KindCase> cases;
    const auto floatRgb = [] (int x, int y, int s) { return floatAt (s == 0 ? x : s == 1 ? y : x + y); };
    const auto floatRgbShown = [] (int x, int y) { return SxPixel (255, floatByteAt (x), floatByteAt (y), floatByteAt (x + y)); };
    for (const int bits : { 16, 32, 64 })
    {
        Storage s;
        s.bits = (uint16_t) bits;
        s.format = SAMPLEFORMAT_IEEEFP;
        cases.push_back ({ bits == 16 ? "16-bit float RGB" : bits == 32 ? "32-bit float RGB" : "64-bit float RGB", s, floatRgb,
                           floatRgbShown });
    }
    {
        // As ImageMagick writes them: Deflate with the floating-point
        // predictor, and a BigTIFF of the same.
        Storage s;
        s.bits = 32;
        s.format = SAMPLEFORMAT_IEEEFP;
        s.compression = COMPRESSION_ADOBE_DEFLATE;
        s.predictor = PREDICTOR_FLOATINGPOINT;
        cases.push_back ({ "32-bit float RGB, Deflate", s, floatRgb, floatRgbShown });
        s.bigTiff = true;
        cases.push_back ({ "32-bit float RGB, BigTIFF", s, floatRgb, floatRgbShown });
    }
    {
        Storage s;
        s.bits = 32;
        s.format = SAMPLEFORMAT_IEEEFP;
        s.photometric = PHOTOMETRIC_MINISBLACK;
        s.samples = 1;
        cases.push_back ({ "32-bit float grey", s, [] (int x, int y, int) { return floatAt (x + 2 * y); },
                           [] (int x, int y)
                           {
                               const auto v = floatByteAt (x + 2 * y);
                               return SxPixel (255, v, v, v);
                           } });
        s.photometric = PHOTOMETRIC_MINISWHITE;
        cases.push_back ({ "32-bit float grey, white at 0", s, [] (int x, int y, int) { return floatAt (x + 2 * y); },
                           [] (int x, int y)
                           {
                               // 1 less the value, clipped to 0..1 (NaN as 0).
                               const uint8_t white[] = { 255, 255, 191, 128, 0, 0, 255 };
                               const auto v = white[(x + 2 * y) % 7];
                               return SxPixel (255, v, v, v);
                           } });
    }
    {
        // Alpha of 0, a half and 1; what is fully transparent is 0 all
        // through. In separate planes and tiles (edge tiles half empty).
        Storage s;
        s.bits = 32;
        s.format = SAMPLEFORMAT_IEEEFP;
        s.samples = 4;
        s.alpha = EXTRASAMPLE_UNASSALPHA;
        s.separate = true;
        s.tiled = true;
        const double alphas[] = { 0.0, 0.5, 1.0 };
        const uint8_t alphaBytes[] = { 0, 128, 255 };
        cases.push_back ({ "32-bit float RGBA, planes apart, tiles", s,
                           [=] (int x, int y, int c) { return c == 3 ? alphas[y % 3] : floatRgb (x, y, c); },
                           [=] (int x, int y)
                           {
                               if (y % 3 == 0)
                                   return SxPixel();
                               auto p = floatRgbShown (x, y);
                               p.a = alphaBytes[y % 3];
                               return p;
                           } });
        // Premultiplied colour comes out straight.
        s.alpha = EXTRASAMPLE_ASSOCALPHA;
        s.separate = s.tiled = false;
        const double colours[] = { 0.0, 0.25, 0.5, 1.0 };
        const uint8_t colourBytes[] = { 0, 64, 128, 255 };
        cases.push_back ({ "32-bit float RGBA, associated alpha", s,
                           [=] (int x, int, int c) { return c == 3 ? 0.5 : colours[(x + c) % 4] * 0.5; },
                           [=] (int x, int)
                           { return SxPixel (128, colourBytes[x % 4], colourBytes[(x + 1) % 4], colourBytes[(x + 2) % 4]); } });
    }
    {
        // Integers scaled from their whole range, rounded.
        Storage s;
        s.bits = 32;
        const double values[] = { 0.0, 2147483648.0, 4294967295.0, 16777216.0, 1073741824.0 };
        const uint8_t bytes[] = { 0, 128, 255, 1, 64 };
        cases.push_back ({ "32-bit RGB", s, [=] (int x, int y, int c) { return values[(x + y + c) % 5]; },
                           [=] (int x, int y)
                           { return SxPixel (255, bytes[(x + y) % 5], bytes[(x + y + 1) % 5], bytes[(x + y + 2) % 5]); } });
        s.tiled = true;
        cases.push_back ({ "32-bit RGB, tiles", s, [=] (int x, int y, int c) { return values[(x + y + c) % 5]; },
                           [=] (int x, int y)
                           { return SxPixel (255, bytes[(x + y) % 5], bytes[(x + y + 1) % 5], bytes[(x + y + 2) % 5]); } });
    }
    for (const int bits : { 12, 24 })
    {
        Storage s;
        s.bits = (uint16_t) bits;
        s.photometric = PHOTOMETRIC_MINISBLACK;
        s.samples = 1;
        const double top = bits == 12 ? 4095.0 : 16777215.0;
        const double values[] = { 0.0, top, std::floor (top / 2.0) + 1.0, std::floor (top / 4.0) };
        const uint8_t bytes[] = { 0, 255, 128, 64 };
        cases.push_back ({ bits == 12 ? "12-bit grey" : "24-bit grey", s, [=] (int x, int, int) { return values[x % 4]; },
                           [=] (int x, int) { return SxPixel (255, bytes[x % 4], bytes[x % 4], bytes[x % 4]); } });
    }
    {
        // 16-bit map entries are taken by their high bytes; alpha of 4 bits
        // scaled as any integer.
        Storage s;
        s.bits = 4;
        s.photometric = PHOTOMETRIC_PALETTE;
        s.samples = 2;
        s.alpha = EXTRASAMPLE_UNASSALPHA;
        std::vector<uint16_t> map (48);
        for (int i = 0; i < 16; ++i)
        {
            map[(size_t) i] = (uint16_t) (i * 0x1111);
            map[(size_t) (16 + i)] = (uint16_t) ((15 - i) * 0x1111);
            map[(size_t) (32 + i)] = 0x8080;
        }
        const int alphas[] = { 0, 5, 15 };
        cases.push_back ({ "4-bit palette with alpha", s, [=] (int x, int y, int c) { return c == 0 ? (x + y) % 16 : alphas[x % 3]; },
                           [=] (int x, int y)
                           {
                               if (x % 3 == 0)
                                   return SxPixel();
                               const int i = (x + y) % 16;
                               return SxPixel ((uint8_t) (alphas[x % 3] * 17), (uint8_t) (i * 17), (uint8_t) ((15 - i) * 17), 0x80);
                           },
                           0, map });
        // A map of 8-bit entries is taken as it is.
        s.bits = 2;
        const std::vector<uint16_t> small { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 };
        cases.push_back ({ "2-bit palette with alpha, 8-bit map", s, [] (int x, int, int c) { return c == 0 ? x % 4 : 3; },
                           [] (int x, int) { return SxPixel (255, (uint8_t) (10 + 10 * (x % 4)), (uint8_t) (50 + 10 * (x % 4)), (uint8_t) (90 + 10 * (x % 4))); },
                           0, small });
    }
    {
        // L*a*b* of known colours, with alpha, as CIELab (a* and b* signed)
        // and as ICCLab (offset by 128), in 8 and 16 bits and floating
        // point. In 8 bits the colours are stored a little off (green, on
        // the edge of sRGB, by up to 7 levels of red).
        struct Lab
        {
            const char* name;
            uint16_t photometric, bits, format;
            std::function<double (const LabColour&, int)> stored;
            int tolerance;
        };
        const Lab labs[] = {
            { "16-bit CIELab with alpha", PHOTOMETRIC_CIELAB, 16, SAMPLEFORMAT_UINT,
              [] (const LabColour& c, int s)
              {
                  return s == 0 ? std::round (c.L * 65535.0 / 100.0)
                                : (double) (uint16_t) (int16_t) std::lround ((s == 1 ? c.a : c.b) * 256.0);
              },
              1 },
            { "8-bit CIELab with alpha", PHOTOMETRIC_CIELAB, 8, SAMPLEFORMAT_UINT,
              [] (const LabColour& c, int s)
              { return s == 0 ? std::round (c.L * 255.0 / 100.0) : (double) (uint8_t) (int8_t) std::lround (s == 1 ? c.a : c.b); },
              8 },
            { "16-bit ICCLab with alpha", PHOTOMETRIC_ICCLAB, 16, SAMPLEFORMAT_UINT,
              [] (const LabColour& c, int s)
              { return s == 0 ? std::round (c.L * 65280.0 / 100.0) : std::round (((s == 1 ? c.a : c.b) + 128.0) * 256.0); },
              1 },
            { "8-bit ICCLab with alpha", PHOTOMETRIC_ICCLAB, 8, SAMPLEFORMAT_UINT,
              [] (const LabColour& c, int s)
              { return s == 0 ? std::round (c.L * 255.0 / 100.0) : std::round ((s == 1 ? c.a : c.b) + 128.0); },
              8 },
            { "32-bit float CIELab with alpha", PHOTOMETRIC_CIELAB, 32, SAMPLEFORMAT_IEEEFP,
              [] (const LabColour& c, int s) { return s == 0 ? c.L : s == 1 ? c.a : c.b; }, 1 },
        };
        // Without alpha the same (libtiff's RGBA reader would take these,
        // and show white as a yellow of 255, 252, 222).
        for (const int lab : { 0, 1 })
        {
            Storage s;
            s.bits = labs[lab].bits;
            s.photometric = PHOTOMETRIC_CIELAB;
            const auto stored = labs[lab].stored;
            cases.push_back ({ lab == 0 ? "16-bit CIELab" : "8-bit CIELab", s,
                               [=] (int x, int, int c) { return stored (labColours[x % 6], c); },
                               [] (int x, int) { return labColours[x % 6].rgb; }, labs[lab].tolerance });
        }
        for (const auto& lab : labs)
        {
            Storage s;
            s.bits = lab.bits;
            s.format = lab.format;
            s.photometric = lab.photometric;
            s.samples = 4;
            s.alpha = EXTRASAMPLE_UNASSALPHA;
            const double opaque = lab.format == SAMPLEFORMAT_IEEEFP ? 1.0 : lab.bits == 16 ? 65535.0 : 255.0;
            const auto stored = lab.stored;
            cases.push_back ({ lab.name, s,
                               [=] (int x, int, int c) { return c == 3 ? opaque : stored (labColours[x % 6], c); },
                               [] (int x, int) { return labColours[x % 6].rgb; }, lab.tolerance });
        }
    }
    {
        // Ink over its whole range: a quarter of cyan leaves three quarters
        // of red; full black leaves nothing.
        Storage s;
        s.bits = 32;
        s.photometric = PHOTOMETRIC_SEPARATED;
        s.samples = 4;
        const double inks[] = { 0.0, 1073741824.0, 4294967295.0 };
        const uint8_t left[] = { 255, 191, 0 };
        cases.push_back ({ "32-bit CMYK", s,
                           [=] (int x, int y, int c) { return c == 3 ? (y % 2 == 0 ? 0.0 : 4294967295.0) : inks[(x + c) % 3]; },
                           [=] (int x, int y)
                           {
                               if (y % 2 != 0)
                                   return SxPixel (255, 0, 0, 0);
                               return SxPixel (255, left[x % 3], left[(x + 1) % 3], left[(x + 2) % 3]);
                           } });
    }
    {
        // CMYK beyond what libtiff's RGBA reader converts: with alpha
        // (straight or premultiplied, planes together or apart) and of 16
        // bits, with and without alpha.
        struct Cmyk
        {
            const char* name;
            uint16_t bits, alpha;
            bool separate;
        };
        const Cmyk cmyks[] = {
            { "8-bit CMYK with alpha", 8, EXTRASAMPLE_UNASSALPHA, false },
            { "8-bit CMYK with associated alpha", 8, EXTRASAMPLE_ASSOCALPHA, false },
            { "8-bit CMYK with alpha, planes apart", 8, EXTRASAMPLE_UNASSALPHA, true },
            { "16-bit CMYK", 16, 0, false },
            { "16-bit CMYK with alpha", 16, EXTRASAMPLE_UNASSALPHA, false },
        };
        for (const auto& c : cmyks)
        {
            Storage s;
            s.bits = c.bits;
            s.photometric = PHOTOMETRIC_SEPARATED;
            s.samples = c.alpha != 0 ? 5 : 4;
            s.alpha = c.alpha;
            s.separate = c.separate;
            const double top = c.bits == 8 ? 255.0 : 65535.0;
            // Inks of none, a quarter and all; alpha of 0, a half and all
            // by row (premultiplied ink halves with a half alpha).
            const double inks[] = { 0.0, std::round (top / 4.0), top };
            const uint8_t left[] = { 255, 191, 0 };
            const double alphas[] = { 0.0, std::round (top / 2.0), top };
            const uint8_t alphaBytes[] = { 0, 128, 255 };
            const bool associated = c.alpha == EXTRASAMPLE_ASSOCALPHA;
            const bool hasAlpha = c.alpha != 0;
            cases.push_back ({ c.name, s,
                               [=] (int x, int y, int sample)
                               {
                                   if (sample == 4)
                                       return alphas[y % 3];
                                   const double ink = sample == 3 ? 0.0 : inks[(x + sample) % 3];
                                   // Premultiplied: the ink times the alpha.
                                   return associated ? std::round (ink * alphas[y % 3] / top) : ink;
                               },
                               [=] (int x, int y)
                               {
                                   if (hasAlpha && y % 3 == 0)
                                       return SxPixel();
                                   return SxPixel (hasAlpha ? alphaBytes[y % 3] : 255, left[x % 3], left[(x + 1) % 3],
                                                   left[(x + 2) % 3]);
                               },
                               1 });
        }
    }
    {
        // A palette of 16 bits: entries by their high bytes.
        Storage s;
        s.bits = 16;
        s.photometric = PHOTOMETRIC_PALETTE;
        s.samples = 1;
        std::vector<uint16_t> map (3 * 65536, 0);
        for (int i = 0; i < 65536; ++i)
        {
            map[(size_t) i] = (uint16_t) i;
            map[(size_t) (65536 + i)] = (uint16_t) (65535 - i);
            map[(size_t) (2 * 65536 + i)] = 0x4000;
        }
        const int indexes[] = { 0, 256, 32768, 65535, 12345 };
        cases.push_back ({ "16-bit palette", s, [=] (int x, int, int) { return indexes[x % 5]; },
                           [=] (int x, int)
                           {
                               const int i = indexes[x % 5];
                               return SxPixel (255, (uint8_t) (i >> 8), (uint8_t) ((65535 - i) >> 8), 0x40);
                           },
                           0, map });
    }
    {
        // Signed integers: 0 and below black, the largest value white,
        // what lies between over the positive half of the range.
        struct Signed
        {
            const char* name;
            uint16_t bits, photometric, samples;
        };
        const Signed signeds[] = {
            { "8-bit signed grey", 8, PHOTOMETRIC_MINISBLACK, 1 },
            { "16-bit signed grey", 16, PHOTOMETRIC_MINISBLACK, 1 },
            { "16-bit signed RGB", 16, PHOTOMETRIC_RGB, 3 },
            { "32-bit signed RGB", 32, PHOTOMETRIC_RGB, 3 },
        };
        for (const auto& c : signeds)
        {
            Storage s;
            s.bits = c.bits;
            s.format = SAMPLEFORMAT_INT;
            s.photometric = c.photometric;
            s.samples = c.samples;
            const double top = std::ldexp (1.0, c.bits - 1) - 1.0;
            const double values[] = { -top - 1.0, -1.0, 0.0, std::round (top / 2.0), top };
            const uint8_t bytes[] = { 0, 0, 0, (uint8_t) std::lround (std::round (top / 2.0) / top * 255.0), 255 };
            cases.push_back ({ c.name, s, [=] (int x, int y, int sample) { return values[(x + y + sample) % 5]; },
                               [=] (int x, int y)
                               {
                                   if (c.samples == 1)
                                       return SxPixel (255, bytes[(x + y) % 5], bytes[(x + y) % 5], bytes[(x + y) % 5]);
                                   return SxPixel (255, bytes[(x + y) % 5], bytes[(x + y + 1) % 5], bytes[(x + y + 2) % 5]);
                               } });
        }
    }
    {
        // An 8-bit BigTIFF goes through libtiff's RGBA reader.
        Storage s;
        s.bigTiff = true;
        s.compression = COMPRESSION_LZW;
        cases.push_back ({ "8-bit RGB, BigTIFF", s, [] (int x, int y, int c) { return (x * 13 + y * 7 + c * 50) % 256; },
                           [] (int x, int y)
                           {
                               return SxPixel (255, (uint8_t) ((x * 13 + y * 7) % 256), (uint8_t) ((x * 13 + y * 7 + 50) % 256),
                                               (uint8_t) ((x * 13 + y * 7 + 100) % 256));
                           } });
    }
    return cases;
}

// A little-endian TIFF of one Deflate strip of `dataBytes` bytes (zeros: no
// codec gets as far as them) that declares a `width` x `height` RGB picture
// with alpha, 4 samples of `bits` bits in `format`.
juce::MemoryBlock oneStripTiff (uint32_t width, uint32_t height, uint16_t bits, uint16_t format, uint32_t dataBytes)
{
    juce::MemoryOutputStream t;
    const uint32_t directoryAt = 8 + dataBytes, entries = 11;
    const uint32_t arraysAt = directoryAt + 2 + entries * 12 + 4;
    t.write ("II*\0", 4);
    t.writeInt ((int) directoryAt);
    t.writeRepeatedByte (0, dataBytes);
    t.writeShort ((short) entries);
    const auto entry = [&t] (int tag, int type, uint32_t count, uint32_t value)
    {
        t.writeShort ((short) tag);
        t.writeShort ((short) type);
        t.writeInt ((int) count);
        t.writeInt ((int) value);
    };
    entry (256, 4, 1, width);
    entry (257, 4, 1, height);
    entry (258, 3, 4, arraysAt); // bits, for each sample
    entry (259, 3, 1, COMPRESSION_ADOBE_DEFLATE);
    entry (262, 3, 1, PHOTOMETRIC_RGB);
    entry (273, 4, 1, 8);
    entry (277, 3, 1, 4);
    entry (278, 4, 1, height);
    entry (279, 4, 1, dataBytes);
    entry (338, 3, 1, EXTRASAMPLE_UNASSALPHA);
    entry (339, 3, 4, arraysAt + 8); // the format, for each sample
    t.writeInt (0);
    for (int i = 0; i < 4; ++i)
        t.writeShort ((short) bits);
    for (int i = 0; i < 4; ++i)
        t.writeShort ((short) format);
    return t.getMemoryBlock();
}

// The picture's pixels against `expected`, at most `tolerance` apart in any
// channel; the first few that are not.
void expectPixels (const SxImageRgbaBytes& picture, const std::function<SxPixel (int x, int y)>& expected, int tolerance)
{
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const auto p = picture.data[y * picture.width + x], e = expected (x, y);
            const int worst = std::max ({ std::abs (p.a - e.a), std::abs (p.r - e.r), std::abs (p.g - e.g), std::abs (p.b - e.b) });
            if (worst > tolerance && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): ARGB " << (int) p.a << " " << (int) p.r << " " << (int) p.g << " "
                              << (int) p.b << ", expected " << (int) e.a << " " << (int) e.r << " " << (int) e.g << " " << (int) e.b;
        }
}
} // namespace tiffkinds

TEST (TiffKinds, EachKindShowsWhatItsSamplesStandFor)
{
    using namespace tiffkinds;
    lumetra::test::TemporaryFolder tmp;
    const int width = 20, height = 18;
    int index = 0;
    for (const auto& c : makeKindCases())
    {
        SCOPED_TRACE (c.name);
        const auto file = writeTiff (tmp.getChildFile ("kind" + juce::String (index++) + ".tif"), c.storage, width, height,
                                     c.value, c.map);
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_TRUE (photo.decoderMessages.isEmpty()) << photo.decoderMessages.joinIntoString ("|");
        ASSERT_EQ (photo.picture->width, width);
        ASSERT_EQ (photo.picture->height, height);
        expectPixels (*photo.picture, c.expected, c.tolerance);

        // By its name, and from its bytes, the same.
        SxRef<SxImageRgbaBytes> byName (loadImageFile (file));
        ASSERT_NE (byName, nullptr);
        EXPECT_EQ (std::memcmp (byName->data, photo.picture->data, (size_t) width * height * sizeof (SxPixel)), 0);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        SxRef<SxImageRgbaBytes> fromMemory (loadTiffFromMemory (bytes.getData(), bytes.getSize()));
        ASSERT_NE (fromMemory, nullptr);
        EXPECT_EQ (std::memcmp (fromMemory->data, photo.picture->data, (size_t) width * height * sizeof (SxPixel)), 0);
    }
}

TEST (TiffKinds, EveryOrientationOfAKindReadBySamplesComesOutUpright)
{
    // Floating-point grey, 12 x 10 pixels each of its own value, stored for
    // each Orientation as a viewer turns it upright.
    using namespace tiffkinds;
    lumetra::test::TemporaryFolder tmp;
    constexpr int W = 12, H = 10;
    const auto uprightByte = [] (int x, int y) { return (uint8_t) (2 * (y * W + x) + 1); };
    for (int orientation = 1; orientation <= 8; ++orientation)
    {
        SCOPED_TRACE ("orientation " + std::to_string (orientation));
        const bool onItsSide = orientation >= 5;
        const int w = onItsSide ? H : W, h = onItsSide ? W : H;
        const auto shown = [&] (int x, int y) { return codectest::uprightPixelOf (orientation, w, h, x, y); };
        Storage s;
        s.bits = 32;
        s.format = SAMPLEFORMAT_IEEEFP;
        s.photometric = PHOTOMETRIC_MINISBLACK;
        s.samples = 1;
        s.orientation = (uint16_t) orientation;
        const auto file = writeTiff (tmp.getChildFile ("o" + std::to_string (orientation) + ".tif"), s, w, h,
                                     [&] (int x, int y, int)
                                     {
                                         const auto [X, Y] = shown (x, y);
                                         return uprightByte (X, Y) / 255.0;
                                     });
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        ASSERT_EQ (photo.picture->width, W);
        ASSERT_EQ (photo.picture->height, H);
        expectPixels (*photo.picture, [&] (int x, int y)
                      {
                          const auto v = uprightByte (x, y);
                          return SxPixel (255, v, v, v);
                      },
                      0);
    }
}

TEST (TiffKinds, FilesImageMagickWroteShowTheirPhoto)
{
    // 16 x 12 pictures ImageMagick made from one photo (source.png):
    // floating-point RGB, 32-bit RGB and floating-point grey with Deflate,
    // a 4-bit palette of 16 colours and 16-bit CIELab, both with an alpha of
    // a half, uncompressed, and a BigTIFF libtiff's tiffcp made of 16-bit
    // RGB. Each shows the photo (the L*a*b* one within four levels:
    // ImageMagick stores a* and b* in units of 1/257 where the format's are
    // of 1/256), the grey one and the palette one what ImageMagick shows of
    // them (it takes the palette's 16-bit entries a level lower at times).
    const auto folder = lumetra::test::testDataFolder().getChildFile ("tiff-kinds");
    struct Case
    {
        const char* name;
        const char* shows;
        int alpha; // -1: the alpha of what it shows
        int tolerance;
    };
    const Case cases[] = {
        { "float32-rgb.tif", "source.png", -1, 1 },
        { "uint32-rgb.tif", "source.png", -1, 1 },
        { "bigtiff.tif", "source.png", -1, 1 },
        { "lab16-alpha.tif", "source.png", 128, 4 },
        { "float32-grey.tif", "float32-grey.magick.png", -1, 1 },
        { "palette4-alpha.tif", "palette4-alpha.magick.png", -1, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxOpenedPicture photo, shown;
        ASSERT_TRUE (readPictureFile (folder.getChildFile (c.name), photo)) << photo.error;
        ASSERT_TRUE (readPictureFile (folder.getChildFile (c.shows), shown)) << shown.error;
        ASSERT_EQ (photo.picture->width, shown.picture->width);
        ASSERT_EQ (photo.picture->height, shown.picture->height);
        tiffkinds::expectPixels (*photo.picture,
                                 [&] (int x, int y)
                                 {
                                     auto p = shown.picture->data[y * shown.picture->width + x];
                                     if (c.alpha >= 0)
                                         p.a = (uint8_t) c.alpha;
                                     return p;
                                 },
                                 c.tolerance);
    }
}

TEST (TiffKinds, AStripItsDataCannotFillIsRefusedBeforeItIsGivenMemory)
{
    // 4096 x 4096 pixels in one strip of 300 bytes: 512 MB of 64-bit
    // floats (read sample by sample), 128 MB of 16-bit integers (read by
    // libtiff's RGBA reader). No codec makes that much of 300 bytes: the
    // file is damaged, and no memory is given for the strip.
    struct Case
    {
        const char* name;
        uint16_t bits, format;
        juce::int64 stripBytes;
    };
    const Case cases[] = { { "64-bit float", 64, SAMPLEFORMAT_IEEEFP, 4096LL * 4096 * 32 },
                           { "16-bit integer", 16, SAMPLEFORMAT_UINT, 4096LL * 4096 * 8 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = tiffkinds::oneStripTiff (4096, 4096, c.bits, c.format, 300);
        SxDecoderMessages messages;
        SxRef<SxImageRgbaBytes> image (loadTiffFromMemory (bytes.getData(), bytes.getSize()));
        EXPECT_EQ (image, nullptr);
        EXPECT_EQ (messages.damage, "the TIFF's strips take " + juce::String (c.stripBytes)
                                        + " bytes each, more than their data of at most 300 bytes can hold");
        EXPECT_TRUE (messages.outOfMemory.isEmpty());
    }
}

TEST (TiffKinds, AKindNotReadIsRefusedAsThatKindNotAsDamage)
{
    using namespace tiffkinds;
    lumetra::test::TemporaryFolder tmp;
    struct Case
    {
        const char* name;
        Storage storage;
        const char* kind;
    };
    Storage complexRgb;
    complexRgb.bits = 32;
    complexRgb.format = SAMPLEFORMAT_COMPLEXINT;
    Storage floatYcbcr;
    floatYcbcr.bits = 32;
    floatYcbcr.format = SAMPLEFORMAT_IEEEFP;
    floatYcbcr.photometric = PHOTOMETRIC_YCBCR;
    Storage bigComplexGrey = complexRgb;
    bigComplexGrey.photometric = PHOTOMETRIC_MINISBLACK;
    bigComplexGrey.samples = 2;
    bigComplexGrey.alpha = EXTRASAMPLE_ASSOCALPHA;
    bigComplexGrey.bigTiff = true;
    const Case cases[] = {
        { "complex.tif", complexRgb, "32-bit complex integer RGB" },
        { "ycbcr.tif", floatYcbcr, "32-bit floating-point YCbCr" },
        { "big-complex.tif", bigComplexGrey, "32-bit complex integer grey with alpha" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeTiff (tmp.getChildFile (c.name), c.storage, 6, 4, [] (int, int, int) { return 1.0; });
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_EQ (photo.error, "cannot read " + file.getFullPathName() + ": a kind of TIFF this program does not read: " + c.kind);
        EXPECT_EQ (photo.picture, nullptr);
        EXPECT_EQ (SxRef<SxImageRgbaBytes> (loadImageFile (file)), nullptr);
    }
}

namespace tiffkinds
{
// Sets the byte count (and, with `offsetToo`, the offset) of strip or tile
// `piece` to 0 in a little-endian classic TIFF's first directory.
void emptyPiece (juce::MemoryBlock& bytes, int piece, bool offsetToo)
{
    auto* d = static_cast<uint8_t*> (bytes.getData());
    const auto read16 = [d] (size_t at) { return (uint32_t) (d[at] | (d[at + 1] << 8)); };
    const auto read32 = [d] (size_t at) { return (uint32_t) d[at] | ((uint32_t) d[at + 1] << 8) | ((uint32_t) d[at + 2] << 16) | ((uint32_t) d[at + 3] << 24); };
    ASSERT_EQ (d[0], 'I');
    const size_t ifd = read32 (4);
    const auto entries = read16 (ifd);
    for (uint32_t i = 0; i < entries; ++i)
    {
        const size_t entry = ifd + 2 + i * 12;
        const auto tag = read16 (entry);
        const bool count = tag == TIFFTAG_STRIPBYTECOUNTS || tag == TIFFTAG_TILEBYTECOUNTS;
        const bool offset = tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_TILEOFFSETS;
        if (! count && ! (offset && offsetToo))
            continue;
        const auto type = read16 (entry + 2);
        ASSERT_TRUE (type == TIFF_LONG || type == TIFF_SHORT);
        const size_t size = type == TIFF_LONG ? 4 : 2, values = read32 (entry + 4);
        ASSERT_GT (values, (size_t) piece);
        const size_t at = (values * size <= 4 ? entry + 8 : read32 (entry + 8)) + (size_t) piece * size;
        std::memset (d + at, 0, size);
    }
}
} // namespace tiffkinds

TEST (TiffKinds, AStripOrTileOfNoBytesIsRefusedAsDamage)
{
    // Strip or tile 2 of four says it has no bytes (at offset 0, or where
    // it was): its pixels are not in the file, whatever lies at its offset,
    // uncompressed or not.
    using namespace tiffkinds;
    lumetra::test::TemporaryFolder tmp;
    struct Case
    {
        const char* name;
        uint16_t compression;
        bool tiled, offsetToo;
        const char* damage;
    };
    const Case cases[] = {
        { "uncompressed strip at 0", COMPRESSION_NONE, false, true, "the TIFF strip 2 has a byte count of 0" },
        { "uncompressed strip", COMPRESSION_NONE, false, false, "the TIFF strip 2 has a byte count of 0" },
        { "Deflate strip", COMPRESSION_ADOBE_DEFLATE, false, true, "the TIFF strip 2 has a byte count of 0" },
        { "uncompressed tile", COMPRESSION_NONE, true, true, "the TIFF tile 2 has a byte count of 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Storage s;
        s.compression = c.compression;
        s.tiled = c.tiled;
        if (c.tiled)
        {
            s.bits = 32;
            s.format = SAMPLEFORMAT_IEEEFP;
        }
        const auto file = writeTiff (tmp.getChildFile ("empty.tif"), s, 20, 18,
                                     [] (int x, int y, int sample) { return (x * 7 + y * 3 + sample * 40) % 256 / 255.0; });
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        {
            // Whole, it reads.
            SxDecoderMessages messages;
            EXPECT_NE (SxRef<SxImageRgbaBytes> (loadTiffFromMemory (bytes.getData(), bytes.getSize())), nullptr)
                << messages.messages.joinIntoString ("|");
        }
        emptyPiece (bytes, 2, c.offsetToo);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_EQ (photo.error, "cannot read " + file.getFullPathName() + ": damaged data: " + c.damage);
        SxDecoderMessages messages;
        EXPECT_EQ (SxRef<SxImageRgbaBytes> (loadTiffFromMemory (bytes.getData(), bytes.getSize())), nullptr);
        EXPECT_EQ (messages.damage, c.damage);
    }
}

TEST (TiffKinds, AnOldStyleJpegTiffOpensAsLibtiffDecodesIt)
{
    // 240 x 160 in the old JPEG compression: libtiff says it is old, which
    // is no damage, and decodes it whole.
    const auto file = lumetra::test::testDataFolder().getChildFile ("tiff-kinds").getChildFile ("ojpeg.tif");
    SxOpenedPicture photo;
    ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
    EXPECT_TRUE (photo.damage.isEmpty());
    ASSERT_EQ (photo.picture->width, 240);
    ASSERT_EQ (photo.picture->height, 160);
    // What libtiff's own RGBA conversion makes of it, at a few places.
    const std::array<int, 5> shown[] = { { 0, 0, 16, 0, 123 },    { 120, 80, 242, 242, 50 }, { 239, 159, 251, 255, 118 },
                                         { 60, 40, 54, 67, 171 }, { 200, 20, 213, 32, 101 }, { 30, 140, 32, 225, 36 } };
    for (const auto& [x, y, r, g, b] : shown)
    {
        const auto p = photo.picture->data[y * 240 + x];
        EXPECT_NEAR (p.r, r, 2) << x << ", " << y;
        EXPECT_NEAR (p.g, g, 2) << x << ", " << y;
        EXPECT_NEAR (p.b, b, 2) << x << ", " << y;
        EXPECT_EQ (p.a, 255);
    }
}
