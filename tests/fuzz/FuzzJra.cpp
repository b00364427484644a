// The raw JRA decoder on arbitrary bytes; what decodes is encoded again, so
// metadata taken from the file also passes through the writer.
#include "core/files/SxImageFormats.h"
#include "tests/fuzz/DecodeAndEncodeAgain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::RAWJuceImageFormat format;
    decodeAndEncodeAgain (format, data, size);
    // The list must pick the same format (or none) and never misbehave.
    SxImageFormats::loadFrom (data, size);
    return 0;
}
