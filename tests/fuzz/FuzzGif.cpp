// The GIF decoder on arbitrary bytes.
#include "core/files/SxImageFormats.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxGifImageFormat format;
    juce::MemoryInputStream input (data, size, false);
    const juce::Image image = format.decodeImage (input);
    (void) image;
    // The list must pick the same format (or none) and never misbehave.
    SxImageFormats::loadFrom (data, size);
    return 0;
}
