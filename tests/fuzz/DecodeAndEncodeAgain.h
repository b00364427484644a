#pragma once

// Shared by the fuzz targets of the decoders that have a writer.

#include "core/files/SxImageFormats.h"

#include <cstdint>

// Decodes the bytes with `format`; a picture that decodes (up to a million
// pixels) is encoded again, so metadata taken from the file also passes
// through the writer.
inline void decodeAndEncodeAgain (juce::ImageFileFormat& format, const uint8_t* data, size_t size)
{
    juce::MemoryInputStream input (data, size, false);
    const juce::Image image = format.decodeImage (input);
    if (image.isValid() && (juce::int64) image.getWidth() * image.getHeight() <= 1024 * 1024)
    {
        juce::MemoryOutputStream output;
        format.writeImageToStream (image, output);
    }
}
