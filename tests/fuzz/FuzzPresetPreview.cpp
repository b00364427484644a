// The preset browser's preview readers: any bytes, taken as a preset file
// (the picture embedded at the offset its header names) or as a picture
// beside one, give a picture or nothing, reading only inside the bytes.
//
// First byte: bit 0 picks the preset (0) or the side-car picture (1); bit 1
// reads through a file instead of from memory.
#include "panels/presets/PresetPreviews.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    const bool sideCar = (data[0] & 1) != 0;
    const bool throughFile = (data[0] & 2) != 0;
    const auto* bytes = data + 1;
    const auto length = size - 1;
    juce::Image picture;

    if (! throughFile)
    {
        picture = sideCar ? PresetPreviews::decodePicture (bytes, length)
                          : PresetPreviews::decodeEmbeddedPreview (bytes, length);
    }
    else
    {
        static const juce::File file = juce::File::createTempFile (".pre");
        file.replaceWithData (bytes, length);
        picture = sideCar ? PresetPreviews::loadPicture (file) : PresetPreviews::loadEmbeddedPreview (file);
        // Gone before the next input: the last one leaves nothing behind.
        file.deleteFile();
    }

    if (picture.isValid() && (picture.getWidth() <= 0 || picture.getHeight() <= 0))
        std::abort();

    return 0;
}
