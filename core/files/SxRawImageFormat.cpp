// The raw "JRA" format: a 15-byte header and the framework's pixel rows.

#include "core/files/SxImageFormats.h"
#include "core/images/SxJucePicture.h"

namespace juce
{
namespace
{
// A declared pixel block this much larger than what the stream still holds
// is refused instead of allocated (a short block is otherwise allowed).
constexpr int64 maxUnbackedBytes = int64 (4) << 20;
} // namespace

String RAWJuceImageFormat::getFormatName()
{
    return "JRA";
}

// Consumes the three bytes it compares, and decodeImage reads them again itself, so the stream has
// to be back at the start between the two calls.
bool RAWJuceImageFormat::canUnderstand (InputStream& input)
{
    char magic[3];
    return input.read (magic, 3) == 3 && magic[0] == 'J' && magic[1] == 'R' && magic[2] == 'A';
}

bool RAWJuceImageFormat::usesFileExtension (const File& file)
{
    return file.hasFileExtension ("jra");
}

// Bytes one row takes in the file, for reading and writing alike. RGB rows are padded to a
// multiple of 4: at width 5, 15 becomes (15 + 3) & ~3 = 16, while ARGB takes 20. The sum is 64-bit
// so that a large width cannot overflow it.
int64 RAWJuceImageFormat::rowBytes (int width, bool hasAlpha) noexcept
{
    return hasAlpha ? (int64) width * 4 : (((int64) width * 3 + 3) & ~(int64) 3);
}

Image RAWJuceImageFormat::decodeImage (InputStream& input)
{
    char magic[3];
    input.read (magic, 3);
    const int width = input.readInt();
    const int height = input.readInt();
    const int hasAlpha = input.readInt();

    // A stream that ends inside the header gives zeros from readInt, so it is refused here too.
    if (width <= 0 || height <= 0 || (int64) width * height > SxImageFormats::maxPixels)
        return {};

    const int64 stride = rowBytes (width, hasAlpha != 0);
    const int64 blockSize = stride * height;
    const int64 left = input.getNumBytesRemaining();
    // A negative total length means the stream cannot tell its size, and the check is skipped.
    // Otherwise 4000 x 3000 RGB declares 36,000,000 bytes and is refused when fewer than
    // 31,805,696 are left.
    if (input.getTotalLength() >= 0 && blockSize > left + maxUnbackedBytes)
        return {};

    if (! SxDecoderMessages::memoryForPixels (width, height, 4))
        return {};
    Image image;
    try
    {
        image = Image (hasAlpha != 0 ? Image::ARGB : Image::RGB, width, height, hasAlpha != 0,
                       SoftwareImageType());
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }

    int64 delivered = 0;
    {
        const Image::BitmapData bits (image, Image::BitmapData::writeOnly);
        if (bits.data == nullptr)
        {
            // No memory for the pixels (the framework says nothing).
            SxDecoderMessages::addOutOfMemory (width, height);
            return {};
        }
        // The file's stride and the picture's line stride may differ; reading the smaller keeps
        // each row inside its own line.
        const int rowSize = (int) jmin<int64> (stride, (int64) bits.lineStride);
        HeapBlock<uint8> padding ((size_t) jmax<int64> (0, stride - rowSize) + 1);

        for (int y = 0; y < height; ++y)
        {
            const int got = input.read (bits.getLinePointer (y), rowSize);
            if (got > 0)
                delivered += got;
            // A short row ends the reading, but the bytes it gave stay in the picture.
            if (got < rowSize)
                break;
            // Skips the rest of the file's row, so that the next read starts on a row boundary.
            if (stride > rowSize)
                input.read (padding.get(), (int) (stride - rowSize));
        }
    }

    // A header without any pixel data is no picture; a single delivered byte is enough to keep
    // one.
    if (delivered == 0)
        return {};
    return image;
}

bool RAWJuceImageFormat::writeImageToStream (const Image& sourceImage, OutputStream& output)
{
    if (! sourceImage.isValid())
        return false;

    // Only the two layouts of the format exist in a file.
    Image image = sourceImage;
    if (image.getFormat() != Image::RGB && image.getFormat() != Image::ARGB)
    {
        image = sxJucePictureInFormat (image, Image::ARGB);
        if (! image.isValid())
            return false;
    }

    const bool hasAlpha = image.getFormat() != Image::RGB;
    const int width = image.getWidth();
    const int height = image.getHeight();

    if (! (output.write ("JRA", 3) && output.writeInt (width) && output.writeInt (height)
           && output.writeInt (hasAlpha ? 1 : 0)))
        return false;

    const int64 stride = rowBytes (width, hasAlpha);
    const Image::BitmapData bits (image, Image::BitmapData::readOnly);
    const int pixelBytes = width * (hasAlpha ? 4 : 3);
    // Zeroed once and reused: the copies below write only pixelBytes, so the padding goes out as
    // zeros.
    HeapBlock<uint8> row ((size_t) stride, true);

    for (int y = 0; y < height; ++y)
    {
        const uint8* src = bits.getLinePointer (y);
        // Pixels as tightly packed as the file's are copied a row at a time; wider ones, such as
        // RGB held in 4 bytes, are packed one by one.
        if (bits.pixelStride == (hasAlpha ? 4 : 3))
            std::memcpy (row.get(), src, (size_t) pixelBytes);
        else
            for (int x = 0; x < width; ++x)
                std::memcpy (row.get() + x * (hasAlpha ? 4 : 3), src + x * bits.pixelStride, hasAlpha ? 4 : 3);

        if (! output.write (row.get(), (size_t) stride))
            return false;
    }
    return true;
}
} // namespace juce
