// The metadata segments of a JPEG file as the open road keeps them, and the
// orientation reset of a kept EXIF block, on arbitrary bytes.
#include "core/files/SxPictureFiles.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock block (data, size);
    resetExifOrientation (block);

    // The same bytes as a file's, behind a start-of-image marker.
    juce::MemoryBlock withHeader ("\xff\xd8", 2);
    withHeader.append (data, size);
    const auto props = readJpegMetadataProperties (withHeader.getData(), withHeader.getSize());
    const int count = (int) props.getWithDefault ("markerCount", 0);
    for (int i = 0; i < count; ++i)
    {
        juce::MemoryBlock payload;
        if (payload.fromBase64Encoding (props.getWithDefault (juce::Identifier ("MarkerData" + juce::String (i)), {}).toString()))
            resetExifOrientation (payload);
    }
    return 0;
}
