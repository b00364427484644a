// The raw JRA decoder on arbitrary bytes; what decodes is encoded again, so
// metadata taken from the file also passes through the writer.
#include "core/SxImageFormats.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::RAWJuceImageFormat format;
    juce::MemoryInputStream input (data, size, false);
    const juce::Image image = format.decodeImage (input);
    if (image.isValid() && (juce::int64) image.getWidth() * image.getHeight() <= 1024 * 1024)
    {
        juce::MemoryOutputStream output;
        format.writeImageToStream (image, output);
    }
    // The list must pick the same format (or none) and never misbehave.
    SxImageFormats::loadFrom (data, size);
    return 0;
}
