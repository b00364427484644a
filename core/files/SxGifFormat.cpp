// GIF: the first frame, decoded with bounded tables and checked sizes;
// what follows it is walked to the trailer, whose absence is said.
//
// The frame becomes the picture (the logical screen around it is not
// kept). A palette entry named transparent by a graphic control extension
// makes an ARGB picture with those pixels transparent; otherwise RGB.

#include "core/files/SxImageFormats.h"

#include <new>

#include <array>
#include <vector>

namespace
{
class GifReader
{
public:
    explicit GifReader (juce::InputStream& in) : input (in) {}

    juce::Image read()
    {
        juce::uint8 header[13];
        const int headerRead = input.read (header, 13);
        if (headerRead < 6 || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0))
            return {};
        if (headerRead != 13)
            return endsBeforeFrame();

        const int flags = header[10];
        if ((flags & 0x80) != 0)
            if (! readPalette (globalPalette, 2 << (flags & 7)))
                return endsBeforeFrame();

        int transparent = -1;

        for (;;)
        {
            juce::uint8 b;
            if (input.read (&b, 1) != 1)
                return endsBeforeFrame();

            if (b == '!')
            {
                if (! readExtension (transparent))
                    return endsBeforeFrame();
                continue;
            }

            if (b == ',')
            {
                auto image = readFrame (transparent);
                if (image.isValid())
                    checkTrailer();
                return image;
            }

            // The trailer before any frame, or anything unknown.
            return {};
        }
    }

private:
    using Palette = std::array<juce::PixelARGB, 256>;

    // A file cut before its first frame's pixels: damaged, not unknown.
    static juce::Image endsBeforeFrame()
    {
        SxDecoderMessages::add ("the GIF data ends before its first frame's pixels", true);
        return {};
    }

    bool readPalette (Palette& palette, int count)
    {
        juce::uint8 rgb[256 * 3];
        if (input.read (rgb, count * 3) != count * 3)
            return false;
        for (int i = 0; i < count; ++i)
            palette[(size_t) i].setARGB (255, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
        return true;
    }

    // One sub-block into `dest` (255 bytes at most); its size, 0 at the
    // terminator, -1 when the data ends.
    int readSubBlock (juce::uint8* dest)
    {
        juce::uint8 n;
        if (input.read (&n, 1) != 1)
            return -1;
        if (n > 0 && input.read (dest, n) != n)
            return -1;
        return n;
    }

    bool skipSubBlocks()
    {
        juce::uint8 block[256];
        for (;;)
        {
            const int n = readSubBlock (block);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
        }
    }

    // After the first frame, whole: the blocks that follow up to the
    // trailer. A file that ends before it, or holds something else where a
    // block would start, has every pixel of its picture still: that is said,
    // not as damage.
    void checkTrailer()
    {
        for (;;)
        {
            juce::uint8 b;
            if (input.read (&b, 1) != 1)
                break;
            if (b == ';')
                return;
            if (b == '!')
            {
                juce::uint8 label;
                if (input.read (&label, 1) != 1 || ! skipSubBlocks())
                    break;
                continue;
            }
            if (b != ',')
            {
                SxDecoderMessages::add ("the GIF holds bytes after its frames that are no trailer", false);
                return;
            }
            juce::uint8 d[9];
            if (input.read (d, 9) != 9)
                break;
            if ((d[8] & 0x80) != 0)
            {
                const int paletteBytes = 3 * (2 << (d[8] & 7));
                juce::uint8 palette[256 * 3];
                if (input.read (palette, paletteBytes) != paletteBytes)
                    break;
            }
            juce::uint8 minCodeSize;
            if (input.read (&minCodeSize, 1) != 1 || ! skipSubBlocks())
                break;
        }
        SxDecoderMessages::add ("the GIF data ends before its trailer", false);
    }

    bool readExtension (int& transparent)
    {
        juce::uint8 label;
        if (input.read (&label, 1) != 1)
            return false;

        if (label == 0xF9)
        {
            juce::uint8 block[256];
            const int n = readSubBlock (block);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (n >= 4)
                transparent = (block[0] & 1) != 0 ? block[3] : -1;
        }
        return skipSubBlocks();
    }

    juce::Image readFrame (int transparent)
    {
        juce::uint8 d[9];
        if (input.read (d, 9) != 9)
            return endsBeforeFrame();

        const int width = d[4] | (d[5] << 8);
        const int height = d[6] | (d[7] << 8);
        const int flags = d[8];
        // One 12-bit code stands for at most 4096 pixels.
        if (width <= 0 || height <= 0
            || ! SxImageFormats::isPlausibleSize ((juce::int64) width * height, input.getNumBytesRemaining(), 4096))
            return {};

        Palette palette = globalPalette;
        if ((flags & 0x80) != 0)
        {
            palette = Palette();
            if (! readPalette (palette, 2 << (flags & 7)))
                return endsBeforeFrame();
        }

        juce::uint8 minCodeSize;
        if (input.read (&minCodeSize, 1) != 1)
            return endsBeforeFrame();
        if (minCodeSize < 1 || minCodeSize > 11)
            return {};

        // The memory for the picture is asked for before the data is
        // decoded into its indices.
        if (! SxDecoderMessages::memoryForPixels (width, height, 5))
            return {};
        std::vector<juce::uint8> indices;
        try
        {
            indices.assign ((size_t) width * (size_t) height, 0);
        }
        catch (const std::bad_alloc&)
        {
            SxDecoderMessages::addOutOfMemory (width, height);
            return {};
        }
        if (! decodeLzw (minCodeSize, indices))
            return {};

        const bool hasAlpha = transparent >= 0;
        if (hasAlpha)
            palette[(size_t) transparent].setARGB (0, 0, 0, 0);

        if (! SxDecoderMessages::memoryForPixels (width, height, 4))
            return {};
        juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false,
                           juce::SoftwareImageType());
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
        // The framework's picture gives no pixels, without a word, when the
        // memory is not there.
        if (bits.data == nullptr)
        {
            SxDecoderMessages::addOutOfMemory (width, height);
            return {};
        }

        const bool interlaced = (flags & 0x40) != 0;
        int sourceRow = 0;
        const int starts[4] = { 0, 4, 2, 1 };
        const int steps[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        {
            for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
            {
                const juce::uint8* src = indices.data() + (size_t) sourceRow++ * (size_t) width;
                juce::uint8* dst = bits.getLinePointer (y);
                for (int x = 0; x < width; ++x, dst += bits.pixelStride)
                {
                    const auto& c = palette[src[x]];
                    if (hasAlpha)
                        reinterpret_cast<juce::PixelARGB*> (dst)->set (c);
                    else
                        reinterpret_cast<juce::PixelRGB*> (dst)->set (c);
                }
            }
        }

        image.getProperties()->set ("originalImageHadAlpha", hasAlpha);
        return image;
    }

    // Fills `out` with palette indices. False when the data ends (with its
    // end code, or its terminator, or where the file ends) before every
    // pixel is given, or holds a code it has not defined: those pixels would
    // be guessed, and that is told as damage.
    bool decodeLzw (int minCodeSize, std::vector<juce::uint8>& out)
    {
        constexpr int maxCodes = 4096;
        std::vector<juce::uint16> prefix (maxCodes, 0);
        std::vector<juce::uint8> suffix (maxCodes, 0);
        std::vector<juce::uint8> stack (maxCodes + 1, 0);

        const int clearCode = 1 << minCodeSize;
        const int endCode = clearCode + 1;
        int codeSize = minCodeSize + 1;
        int nextCode = clearCode + 2;
        int previous = -1;
        int previousFirst = 0;

        for (int i = 0; i < clearCode; ++i)
            suffix[(size_t) i] = (juce::uint8) i;

        juce::uint8 block[256];
        int blockSize = 0, blockPos = 0;
        juce::uint32 bitBuffer = 0;
        int bitCount = 0;

        size_t written = 0;
        const size_t total = out.size();
        const auto endsEarly = [&written, total]
        {
            SxDecoderMessages::add ("the GIF frame's data ends after " + juce::String ((juce::int64) written) + " of its "
                                        + juce::String ((juce::int64) total) + " pixels",
                                    true);
            return false;
        };
        const auto cut = [&written, total]
        {
            SxDecoderMessages::add ("the GIF data ends after " + juce::String ((juce::int64) written) + " of its frame's "
                                        + juce::String ((juce::int64) total) + " pixels",
                                    true);
            return false;
        };
        const auto undefined = [&written, total] (int code)
        {
            SxDecoderMessages::add ("the GIF frame's data holds the code " + juce::String (code) + ", not defined yet, after "
                                        + juce::String ((juce::int64) written) + " of its " + juce::String ((juce::int64) total)
                                        + " pixels",
                                    true);
            return false;
        };

        for (;;)
        {
            while (bitCount < codeSize)
            {
                if (blockPos >= blockSize)
                {
                    blockSize = readSubBlock (block);
                    blockPos = 0;
                    if (blockSize < 0)
                        return cut();
                    if (blockSize == 0)
                        return endsEarly(); // the terminator before the end code
                }
                bitBuffer |= (juce::uint32) block[blockPos++] << bitCount;
                bitCount += 8;
            }

            const int code = (int) (bitBuffer & ((1u << codeSize) - 1));
            bitBuffer >>= codeSize;
            bitCount -= codeSize;

            if (code == clearCode)
            {
                codeSize = minCodeSize + 1;
                nextCode = clearCode + 2;
                previous = -1;
                continue;
            }

            if (code == endCode)
                return endsEarly();

            int sp = 0;
            int current = code;

            if (previous < 0)
            {
                if (code >= clearCode)
                    return undefined (code);
            }
            else if (code >= nextCode)
            {
                if (code > nextCode)
                    return undefined (code);
                stack[(size_t) sp++] = (juce::uint8) previousFirst;
                current = previous;
            }

            while (current >= clearCode)
            {
                stack[(size_t) sp++] = suffix[(size_t) current];
                current = prefix[(size_t) current];
            }
            stack[(size_t) sp++] = (juce::uint8) current;
            const int first = current;

            if (previous >= 0 && nextCode < maxCodes)
            {
                prefix[(size_t) nextCode] = (juce::uint16) previous;
                suffix[(size_t) nextCode] = (juce::uint8) first;
                ++nextCode;
                if (nextCode == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }

            while (sp > 0 && written < total)
                out[written++] = stack[(size_t) --sp];

            previous = code;
            previousFirst = first;

            if (written >= total)
            {
                // Every pixel is there; the rest of the data is not needed.
                skipSubBlocks();
                return true;
            }
        }
    }

    juce::InputStream& input;
    Palette globalPalette {};
};
} // namespace

juce::Image SxGifImageFormat::decodeImage (juce::InputStream& input)
{
    try
    {
        GifReader reader (input);
        return reader.read();
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}
