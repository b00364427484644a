/*
 * Turns preset files or bytes in memory into preview images. The embedded readers take the
 * picture's offset from an eight-byte header, check it against the total size, then hand the
 * remaining bytes to decodePicture, where the file readers end too. A failed check gives a null
 * image and no error message.
 */
#include "panels/presets/PresetPreviews.h"

#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxFileReading.h"

#include <cstring>

namespace PresetPreviews
{
namespace
{
constexpr size_t headerSize = 8; // "VER3" and the offset

// A preset's preview sits after its settings, at a 32-bit offset.
constexpr juce::int64 maxPresetBytes = (juce::int64) 0x7fffffff + maxPictureBytes;

bool readOffset (const void* header, size_t size, juce::int64& offset)
{
    if (size < headerSize || std::memcmp (header, "VER3", 4) != 0)
        return false;

    // The unsigned 32-bit value is widened to 64 bits, so an offset above 2147483647 stays
    // positive.
    offset = (juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (header) + 4);
    return true;
}

bool offsetInside (juce::int64 offset, juce::int64 total)
{
    // With 100 bytes in total, offset 99 leaves one byte and passes, while offset 100 leaves none
    // and is refused.
    return offset >= 0 && offset < total && total - offset <= maxPictureBytes;
}
} // namespace

juce::Image decodePicture (const void* data, size_t size)
{
    juce::Image image;

    if (data == nullptr || size == 0 || (juce::int64) size > maxPictureBytes)
        return image;

    if (auto picture = createImageFromMemory (data, size))
        picture->toJuceImage (image);

    return image;
}

juce::Image decodeEmbeddedPreview (const void* data, size_t size)
{
    juce::int64 offset = 0;

    if (data == nullptr || ! readOffset (data, size, offset) || ! offsetInside (offset, (juce::int64) size))
        return {};

    return decodePicture (static_cast<const char*> (data) + offset, size - (size_t) offset);
}

juce::Image loadPicture (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String error;
    if (! sxReadRegularFile (file, maxPictureBytes, bytes, error) || bytes.isEmpty())
        return {};

    return decodePicture (bytes.getData(), bytes.getSize());
}

juce::Image loadEmbeddedPreview (const juce::File& presetFile)
{
    SxRegularFileInputStream in (presetFile, maxPresetBytes);

    if (! in.openedOk())
        return {};

    char header[headerSize];
    juce::int64 offset = 0;
    const auto total = in.getTotalLength();

    // The order matters: the header must be filled before its offset is read, and the offset
    // checked before the stream moves to it.
    if (in.read (header, (int) headerSize) != (int) headerSize || ! readOffset (header, headerSize, offset)
        || ! offsetInside (offset, total) || ! in.setPosition (offset))
        return {};

    juce::MemoryBlock bytes;
    const auto length = (size_t) (total - offset);
    // At most 32 MiB after the check above, so the cast to int below loses nothing.
    bytes.setSize (length);

    if ((size_t) in.read (bytes.getData(), (int) length) != length)
        return {};

    return decodePicture (bytes.getData(), bytes.getSize());
}
} // namespace PresetPreviews
