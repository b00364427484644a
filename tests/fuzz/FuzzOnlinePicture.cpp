// Picture bytes from the network or a reminder's picture file: the header
// size is read without harm and nothing above the limit is decoded.
#include "online/SxOnlinePictures.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    const bool known = SxOnlinePictures::readPictureSize (data, size, width, height);

    auto picture = SxOnlinePictures::decode (data, size);

    if (picture.isValid())
    {
        if (! known || picture.getWidth() > SxOnlinePictures::maxSide || picture.getHeight() > SxOnlinePictures::maxSide)
            std::abort();
    }

    return 0;
}
