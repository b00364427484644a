#include "core/files/SxTiffSamples.h"

#include "core/files/SxImageFormats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
// What a TIFF directory says of its samples and colours.
struct TiffSampleKind
{
    uint16_t bits = 1;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    bool photometricGiven = false;
    uint16_t samples = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t inkSet = INKSET_CMYK;
    uint16_t extraCount = 0;

    // The colour samples the picture's colour model takes (1 for grey and
    // palette, 3 for RGB and L*a*b*, 4 for CMYK), and where its alpha is
    // (-1: none).
    int channels = 0;
    int alphaIndex = -1;
    bool alphaAssociated = false;
};

TiffSampleKind readTiffSampleKind (TIFF* tif)
{
    TiffSampleKind k;
    TIFFGetFieldDefaulted (tif, TIFFTAG_BITSPERSAMPLE, &k.bits);
    TIFFGetFieldDefaulted (tif, TIFFTAG_SAMPLEFORMAT, &k.format);
    TIFFGetFieldDefaulted (tif, TIFFTAG_SAMPLESPERPIXEL, &k.samples);
    TIFFGetFieldDefaulted (tif, TIFFTAG_PLANARCONFIG, &k.planar);
    TIFFGetFieldDefaulted (tif, TIFFTAG_INKSET, &k.inkSet);
    k.photometricGiven = TIFFGetField (tif, TIFFTAG_PHOTOMETRIC, &k.photometric) == 1;
    if (! k.photometricGiven)
        k.photometric = k.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK; // as the RGBA reader takes it

    const uint16_t* extraTypes = nullptr;
    if (TIFFGetFieldDefaulted (tif, TIFFTAG_EXTRASAMPLES, &k.extraCount, &extraTypes) != 1 || k.extraCount > k.samples)
        k.extraCount = 0;

    switch (k.photometric)
    {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_PALETTE: k.channels = 1; break;
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_CIELAB:
        case PHOTOMETRIC_ICCLAB: k.channels = 3; break;
        case PHOTOMETRIC_SEPARATED: k.channels = k.inkSet == INKSET_CMYK ? 4 : 0; break;
        default: k.channels = 0; break;
    }

    // The first extra sample is the alpha, when it says it is one.
    if (k.extraCount > 0 && extraTypes != nullptr
        && (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA))
    {
        k.alphaIndex = k.samples - k.extraCount;
        k.alphaAssociated = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return k;
}

bool isFloatKind (const TiffSampleKind& k)
{
    return k.format == SAMPLEFORMAT_IEEEFP;
}

bool isSignedKind (const TiffSampleKind& k)
{
    return k.format == SAMPLEFORMAT_INT;
}

// Whether sxReadTiffSamples reads the kind.
bool samplesReadable (const TiffSampleKind& k)
{
    const bool unsignedInteger = k.format == SAMPLEFORMAT_UINT || k.format == SAMPLEFORMAT_VOID;
    if (isFloatKind (k))
    {
        if (k.bits != 16 && k.bits != 32 && k.bits != 64)
            return false;
    }
    else if (isSignedKind (k))
    {
        // Signed grey, RGB and CMYK (a palette's index and L*a*b* have
        // meanings of their own).
        if (k.bits < 2 || k.bits > 32
            || (k.photometric != PHOTOMETRIC_MINISBLACK && k.photometric != PHOTOMETRIC_MINISWHITE
                && k.photometric != PHOTOMETRIC_RGB && k.photometric != PHOTOMETRIC_SEPARATED))
            return false;
    }
    else if (! unsignedInteger || k.bits < 1 || k.bits > 32)
    {
        return false;
    }
    if (k.channels == 0 || k.samples > 8 || k.samples - k.extraCount < k.channels)
        return false;
    if (k.alphaIndex >= 0 && k.alphaIndex < k.channels)
        return false;
    switch (k.photometric)
    {
        case PHOTOMETRIC_PALETTE: return unsignedInteger && k.bits <= 16;
        case PHOTOMETRIC_CIELAB: return isFloatKind (k) || k.bits == 8 || k.bits == 16;
        case PHOTOMETRIC_ICCLAB: return unsignedInteger && (k.bits == 8 || k.bits == 16);
        default: return true;
    }
}

juce::String describeTiffSampleKind (const TiffSampleKind& k)
{
    juce::String format;
    switch (k.format)
    {
        case SAMPLEFORMAT_UINT:
        case SAMPLEFORMAT_VOID: format = "unsigned integer"; break;
        case SAMPLEFORMAT_INT: format = "signed integer"; break;
        case SAMPLEFORMAT_IEEEFP: format = "floating-point"; break;
        case SAMPLEFORMAT_COMPLEXINT: format = "complex integer"; break;
        case SAMPLEFORMAT_COMPLEXIEEEFP: format = "complex floating-point"; break;
        default: format = "sample format " + juce::String (k.format); break;
    }

    juce::String model;
    int modelSamples = 0;
    switch (k.photometric)
    {
        case PHOTOMETRIC_MINISWHITE: model = "grey (white at 0)"; modelSamples = 1; break;
        case PHOTOMETRIC_MINISBLACK: model = "grey"; modelSamples = 1; break;
        case PHOTOMETRIC_RGB: model = "RGB"; modelSamples = 3; break;
        case PHOTOMETRIC_PALETTE: model = "palette"; modelSamples = 1; break;
        case PHOTOMETRIC_MASK: model = "transparency mask"; modelSamples = 1; break;
        case PHOTOMETRIC_SEPARATED:
            model = k.inkSet == INKSET_CMYK ? "CMYK" : "separated inks";
            modelSamples = k.inkSet == INKSET_CMYK ? 4 : 0;
            break;
        case PHOTOMETRIC_YCBCR: model = "YCbCr"; modelSamples = 3; break;
        case PHOTOMETRIC_CIELAB: model = "CIELab"; modelSamples = 3; break;
        case PHOTOMETRIC_ICCLAB: model = "ICCLab"; modelSamples = 3; break;
        case PHOTOMETRIC_ITULAB: model = "ITULab"; modelSamples = 3; break;
        case PHOTOMETRIC_CFA: model = "colour filter array"; break;
        case PHOTOMETRIC_LOGL: model = "LogL"; break;
        case PHOTOMETRIC_LOGLUV: model = "LogLuv"; break;
        default: model = "colour model " + juce::String (k.photometric); break;
    }

    auto kind = juce::String (k.bits) + "-bit " + (k.photometric == PHOTOMETRIC_PALETTE ? juce::String() : format + " ") + model;
    if (k.alphaIndex >= 0)
        kind << " with alpha";
    if (modelSamples == 0 || k.samples != modelSamples + (k.alphaIndex >= 0 ? 1 : 0))
        kind << ", " << juce::String (k.samples) << (k.samples == 1 ? " sample" : " samples") << " a pixel";
    if (! k.photometricGiven)
        kind << ", without a colour model";
    return kind;
}

// ------------------------------------------------------------- samples

// A 16-bit floating-point number's value.
double halfValue (uint16_t h)
{
    const int exponent = (h >> 10) & 31, mantissa = h & 1023;
    double v;
    if (exponent == 0)
        v = std::ldexp ((double) mantissa, -24);
    else if (exponent == 31)
        v = mantissa != 0 ? std::nan ("") : HUGE_VAL;
    else
        v = std::ldexp ((double) (mantissa | 1024), exponent - 25);
    return (h & 0x8000) != 0 ? -v : v;
}

// Sample `index` of a row as libtiff decodes it: samples of 8, 16, 24, 32
// or 64 bits whole bytes in the machine's byte order, any other width a
// stream of bits, the first in a byte's highest bit. Integers as they are,
// floating-point numbers as their value.
double tiffSampleAt (const uint8_t* row, juce::uint64 index, int bits, bool isFloat)
{
    switch (bits)
    {
        case 8: return row[index];
        case 16:
        {
            uint16_t v;
            std::memcpy (&v, row + index * 2, 2);
            return isFloat ? halfValue (v) : (double) v;
        }
        case 24:
        {
            const uint8_t* p = row + index * 3;
#if JUCE_LITTLE_ENDIAN
            return (double) (p[0] | (p[1] << 8) | ((juce::uint32) p[2] << 16));
#else
            return (double) (p[2] | (p[1] << 8) | ((juce::uint32) p[0] << 16));
#endif
        }
        case 32:
        {
            if (isFloat)
            {
                float f;
                std::memcpy (&f, row + index * 4, 4);
                return f;
            }
            juce::uint32 v;
            std::memcpy (&v, row + index * 4, 4);
            return v;
        }
        case 64:
        {
            double d;
            std::memcpy (&d, row + index * 8, 8);
            return d;
        }
        default:
        {
            juce::uint64 at = index * (juce::uint64) bits;
            juce::uint32 v = 0;
            for (int left = bits; left > 0;)
            {
                const int inByte = 8 - (int) (at & 7);
                const int take = std::min (left, inByte);
                const int byte = row[at >> 3];
                v = (v << take) | (juce::uint32) ((byte >> (inByte - take)) & ((1 << take) - 1));
                left -= take;
                at += (juce::uint64) take;
            }
            return v;
        }
    }
}

double clipToUnit (double v)
{
    return ! (v > 0.0) ? 0.0 : v > 1.0 ? 1.0 : v; // NaN is 0
}

uint8_t toByte (double unit)
{
    return (uint8_t) (clipToUnit (unit) * 255.0 + 0.5);
}

// A linear sRGB value in the sRGB curve.
double srgbCurve (double v)
{
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow (v, 1.0 / 2.4) - 0.055;
}

// CIE L*a*b* against the D65 white, into sRGB (0..1, clipped).
void labToSrgb (double L, double a, double b, double rgb[3])
{
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    const double x = fx * fx * fx > epsilon ? fx * fx * fx : (116.0 * fx - 16.0) / kappa;
    const double y = L > kappa * epsilon ? fy * fy * fy : L / kappa;
    const double z = fz * fz * fz > epsilon ? fz * fz * fz : (116.0 * fz - 16.0) / kappa;
    const double X = 0.950456 * x, Y = y, Z = 1.088754 * z;
    const double linear[3] = { 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
                               -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
                               0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z };
    for (int c = 0; c < 3; ++c)
        rgb[c] = clipToUnit (srgbCurve (clipToUnit (linear[c])));
}

// Turns one pixel's samples into the program's pixel.
class TiffSampleConverter
{
public:
    TiffSampleConverter (const TiffSampleKind& kind, const uint16_t* mapRed, const uint16_t* mapGreen,
                         const uint16_t* mapBlue)
        : k (kind), isFloat (isFloatKind (kind)), isSigned (isSignedKind (kind)), red (mapRed), green (mapGreen),
          blue (mapBlue)
    {
        // A signed integer's range is its positive half: 0 and below are
        // black (no ink, no alpha), the largest value white.
        if (isSigned)
            range = (double) ((juce::uint64 (1) << (k.bits - 1)) - 1);
        else if (! isFloat)
            range = (double) ((juce::uint64 (1) << k.bits) - 1);
        // A colour map of 8-bit values is taken as it is, as libtiff's RGBA
        // reader takes one; any other by its high bytes.
        if (k.photometric == PHOTOMETRIC_PALETTE && red != nullptr)
        {
            const auto entries = (size_t) 1 << k.bits;
            mapShift = 0;
            for (size_t i = 0; i < entries && mapShift == 0; ++i)
                if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256)
                    mapShift = 8;
        }
    }

    // `sample (i)` is the raw value of the pixel's sample i.
    template <typename Sample>
    SxPixel convert (Sample&& sample) const
    {
        double alpha = 1.0;
        if (k.alphaIndex >= 0)
            alpha = clipToUnit (unit (sample (k.alphaIndex)));
        const uint8_t a = toByte (alpha);
        if (a == 0)
            return SxPixel();

        // A colour sample premultiplied by its alpha, divided by it: grey,
        // RGB and the inks of CMYK (L*a*b* is divided once it is RGB).
        const bool dividesSamples = k.alphaAssociated && alpha < 1.0 && k.photometric != PHOTOMETRIC_CIELAB
                                    && k.photometric != PHOTOMETRIC_ICCLAB;
        const auto colour = [&] (int s)
        {
            const double v = clipToUnit (unit (sample (s)));
            return dividesSamples ? clipToUnit (v / alpha) : v;
        };

        double rgb[3] = {};
        switch (k.photometric)
        {
            case PHOTOMETRIC_PALETTE:
            {
                const auto index = (size_t) sample (0);
                return SxPixel (a, (uint8_t) (red[index] >> mapShift), (uint8_t) (green[index] >> mapShift),
                                (uint8_t) (blue[index] >> mapShift));
            }
            case PHOTOMETRIC_MINISWHITE:
            case PHOTOMETRIC_MINISBLACK:
            {
                const double v = colour (0);
                rgb[0] = rgb[1] = rgb[2] = k.photometric == PHOTOMETRIC_MINISWHITE ? 1.0 - v : v;
                break;
            }
            case PHOTOMETRIC_SEPARATED:
            {
                const double black = 1.0 - colour (3);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = (1.0 - colour (c)) * black;
                break;
            }
            case PHOTOMETRIC_CIELAB:
            case PHOTOMETRIC_ICCLAB:
            {
                double L, A, B;
                lab (sample (0), sample (1), sample (2), L, A, B);
                labToSrgb (L, A, B, rgb);
                break;
            }
            default:
                for (int c = 0; c < 3; ++c)
                    rgb[c] = colour (c);
                break;
        }
        if (k.alphaAssociated && alpha < 1.0 && ! dividesSamples)
            for (auto& c : rgb)
                c = c / alpha;
        return SxPixel (a, toByte (rgb[0]), toByte (rgb[1]), toByte (rgb[2]));
    }

private:
    // An unsigned integer over its whole range, a signed one over its
    // positive half (negative values below 0), a floating-point number as
    // it is.
    double unit (double raw) const
    {
        if (isFloat)
            return raw;
        if (isSigned && raw > range)
            raw -= (double) (juce::uint64 (1) << k.bits); // the stored bits as two's complement
        return raw / range;
    }

    // L*a*b* from the stored values: CIELab's L* over the whole range and
    // a*, b* as signed integers (in 1/256 of a unit at 16 bits), or as they
    // are in floating point; ICCLab's a* and b* offset by 128 (and L* at 16
    // bits up to 0xff00).
    void lab (double l, double a, double b, double& L, double& A, double& B) const
    {
        if (isFloat)
        {
            L = l;
            A = a;
            B = b;
            return;
        }
        if (k.photometric == PHOTOMETRIC_ICCLAB)
        {
            const double scale = k.bits == 16 ? 256.0 : 1.0;
            L = l * 100.0 / (k.bits == 16 ? 65280.0 : 255.0);
            A = a / scale - 128.0;
            B = b / scale - 128.0;
            return;
        }
        L = l * 100.0 / range;
        if (k.bits == 16)
        {
            A = (double) (int16_t) (uint16_t) a / 256.0;
            B = (double) (int16_t) (uint16_t) b / 256.0;
        }
        else
        {
            A = (double) (int8_t) (uint8_t) a;
            B = (double) (int8_t) (uint8_t) b;
        }
    }

    const TiffSampleKind& k;
    bool isFloat, isSigned;
    double range = 1.0;
    const uint16_t* red;
    const uint16_t* green;
    const uint16_t* blue;
    int mapShift = 8;
};

// Says on libtiff's error channel (so it comes with what libtiff says of
// the same pixels) why a piece could not be read.
void tiffSamplesError (TIFF* tif, const juce::String& message)
{
    TIFFErrorExtR (tif, TIFFFileName (tif), "%s", message.toRawUTF8());
}
} // namespace

SxTiffReader sxChooseTiffReader (TIFF* tif, juce::String& kind)
{
    // L*a*b* is read here whatever it holds: the RGBA reader turns it into
    // colours against a white of its own, and white comes out yellow. It
    // reads signed samples as unsigned ones, drops CMYK's alpha, and takes
    // CMYK of other than 8 bits and palettes of more than 8 bits for kinds
    // it then cannot convert: those are read here too. Of the rest, what
    // the RGBA reader takes is what it can set up a conversion for, not
    // only what its first check lets through.
    const auto k = readTiffSampleKind (tif);
    const bool lab = k.photometric == PHOTOMETRIC_CIELAB || k.photometric == PHOTOMETRIC_ICCLAB;
    const bool cmykBeyondRgba = k.photometric == PHOTOMETRIC_SEPARATED
                                && (k.bits != 8 || k.alphaIndex >= 0 || k.planar == PLANARCONFIG_SEPARATE);
    const bool paletteBeyondRgba = k.photometric == PHOTOMETRIC_PALETTE && k.bits > 8;
    char reason[1024] = {};
    if (! isFloatKind (k) && ! isSignedKind (k) && ! lab && ! cmykBeyondRgba && ! paletteBeyondRgba
        && TIFFRGBAImageOK (tif, reason) != 0)
    {
        TIFFRGBAImage setUp {};
        const bool converts = TIFFRGBAImageBegin (&setUp, tif, 0, reason) != 0;
        if (converts)
            TIFFRGBAImageEnd (&setUp);
        if (converts)
            return SxTiffReader::rgba;
    }
    if (samplesReadable (k))
        return SxTiffReader::samples;
    kind = describeTiffSampleKind (k);
    return SxTiffReader::none;
}

bool sxReadTiffSamples (TIFF* tif, SxImageRgbaBytes& picture)
{
    const auto k = readTiffSampleKind (tif);
    if (! samplesReadable (k) || picture.isNull())
        return false;
    const juce::int64 width = picture.width, height = picture.height;

    const uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (k.photometric == PHOTOMETRIC_PALETTE && TIFFGetField (tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1)
    {
        tiffSamplesError (tif, "the palette picture has no colour map");
        return false;
    }
    const TiffSampleConverter converter (k, red, green, blue);

    // The samples a pixel needs: each its own plane when the planes are
    // separate, all in one otherwise.
    const bool separate = k.planar == PLANARCONFIG_SEPARATE && k.samples > 1;
    std::vector<int> needed;
    for (int s = 0; s < k.channels; ++s)
        needed.push_back (s);
    if (k.alphaIndex >= 0)
        needed.push_back (k.alphaIndex);
    const int planes = separate ? (int) needed.size() : 1;
    const juce::int64 samplesInRow = separate ? 1 : k.samples;
    const bool isFloat = isFloatKind (k);

    // Pieces: whole-width strips, or tiles.
    const bool tiled = TIFFIsTiled (tif) != 0;
    juce::int64 pieceWidth = width, pieceHeight = 0;
    if (tiled)
    {
        uint32_t tw = 0, th = 0;
        TIFFGetField (tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField (tif, TIFFTAG_TILELENGTH, &th);
        // A tile far larger than the picture holds nothing it needs.
        if (tw == 0 || th == 0
            || (juce::int64) tw * (juce::int64) th > std::max<juce::int64> (4 * width * height, juce::int64 (1) << 22))
        {
            tiffSamplesError (tif, "its tiles of " + juce::String (tw) + " x " + juce::String (th)
                                       + " pixels do not fit its picture");
            return false;
        }
        pieceWidth = tw;
        pieceHeight = th;
    }
    else
    {
        uint32_t rows = 0;
        TIFFGetFieldDefaulted (tif, TIFFTAG_ROWSPERSTRIP, &rows);
        pieceHeight = rows == 0 || rows > height ? height : rows;
    }
    const juce::int64 rowBytes = (pieceWidth * samplesInRow * k.bits + 7) / 8;
    const juce::int64 pieceBytes = rowBytes * pieceHeight;
    const juce::int64 stripsInPlane = (height + pieceHeight - 1) / pieceHeight;

    // Left as they are until the decoder writes them: a piece's pages cost
    // nothing until its data fills them.
    std::unique_ptr<uint8_t[]> buffers[8];
    for (int p = 0; p < planes; ++p)
    {
        buffers[p].reset (new (std::nothrow) uint8_t[(size_t) pieceBytes]);
        if (buffers[p] == nullptr)
        {
            SxDecoderMessages::addOutOfMemory (width, height);
            return false;
        }
    }

    // Where sample s of a pixel is: in which buffer, and its place among
    // the samples of the pixel there.
    int bufferOf[8] = {}, placeOf[8] = {};
    for (size_t i = 0; i < needed.size(); ++i)
    {
        bufferOf[needed[i]] = separate ? (int) i : 0;
        placeOf[needed[i]] = separate ? 0 : needed[i];
    }

    for (juce::int64 top = 0; top < height; top += pieceHeight)
        for (juce::int64 left = 0; left < width; left += pieceWidth)
        {
            const juce::int64 rows = std::min (pieceHeight, height - top);
            const juce::int64 columns = std::min (pieceWidth, width - left);
            const auto wanted = tiled ? pieceBytes : rows * rowBytes;
            for (int p = 0; p < planes; ++p)
            {
                const auto plane = (uint16_t) (separate ? needed[(size_t) p] : 0);
                tmsize_t got;
                juce::String piece;
                if (tiled)
                {
                    const auto tile = TIFFComputeTile (tif, (uint32_t) left, (uint32_t) top, 0, plane);
                    got = TIFFReadEncodedTile (tif, tile, buffers[p].get(), (tmsize_t) wanted);
                    piece = "tile " + juce::String ((juce::int64) tile);
                }
                else
                {
                    const auto strip = (uint32_t) (plane * stripsInPlane + top / pieceHeight);
                    got = TIFFReadEncodedStrip (tif, strip, buffers[p].get(), (tmsize_t) wanted);
                    piece = "strip " + juce::String ((juce::int64) strip);
                }
                if (got < (tmsize_t) wanted)
                {
                    if (got >= 0)
                        tiffSamplesError (tif, "its " + piece + " gives " + juce::String ((juce::int64) got) + " of the "
                                                   + juce::String (wanted) + " bytes its pixels need");
                    return false;
                }
            }

            for (juce::int64 y = 0; y < rows; ++y)
            {
                const uint8_t* row[8] = {};
                for (int p = 0; p < planes; ++p)
                    row[p] = buffers[p].get() + y * rowBytes;
                SxPixel* out = picture.data + (top + y) * width + left;
                for (juce::int64 x = 0; x < columns; ++x)
                    out[x] = converter.convert ([&] (int s)
                    {
                        return tiffSampleAt (row[bufferOf[s]], (juce::uint64) (x * samplesInRow + placeOf[s]), k.bits, isFloat);
                    });
            }
        }
    return true;
}
