// The tagged "IMAG" block and the untagged zlib stream: any bytes read
// without harm, and a picture that reads writes and reads back unchanged.
#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    auto image = SxImageRgbaBytes::createFromStream (in);

    if (image == nullptr)
        return 0;

    if (in.getPosition() > (juce::int64) size)
        std::abort();

    if (! image->isNull())
    {
        juce::MemoryOutputStream out;

        if (! image->writeToStream (out))
            std::abort();

        juce::MemoryInputStream again (out.getData(), out.getDataSize(), false);
        auto back = SxImageRgbaBytes::createFromStream (again);

        if (back == nullptr || back->width != image->width || back->height != image->height
            || std::memcmp (back->data, image->data, (size_t) image->width * (size_t) image->height * 4) != 0)
            std::abort();
    }

    return 0;
}
