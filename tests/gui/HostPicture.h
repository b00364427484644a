#pragma once

// The picture a test's host hands to the plug-in: RGB of the given size,
// each row padded by a byte, no two neighbouring samples alike.

#include "tools/pluginhost/PluginTestHost.h"

#include <cstdint>

namespace lumetra::test
{
inline pluginhost::HostImage hostTestPicture (int width, int height)
{
    pluginhost::HostImage image;
    image.imageMode = 3;
    image.planes = 3;
    image.width = width;
    image.height = height;
    image.rowPadding = 1;
    image.samples.resize ((size_t) width * (size_t) height * 3);
    for (size_t i = 0; i < image.samples.size(); ++i)
        image.samples[i] = (uint8_t) (i * 13 + 5);
    return image;
}
} // namespace lumetra::test
