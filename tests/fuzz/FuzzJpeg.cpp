// The JPEG decoder on arbitrary bytes; what decodes is encoded again, so
// metadata taken from the file also passes through the writer.
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/fuzz/DecodeAndEncodeAgain.h"

#include <memory>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxJpegImageFormat format;
    decodeAndEncodeAgain (format, data, size);
    // The photo path: straight into our pixels, turned by an orientation
    // taken from the last byte.
    if (size > 0)
    {
        juce::MemoryInputStream again (data, size, false);
        SxRef<SxImageRgbaBytes> pixels (format.decodeToRgbaBytes (again, data[size - 1] % 10));
    }
    // The list must pick the same format (or none) and never misbehave.
    SxImageFormats::loadFrom (data, size);
    return 0;
}
