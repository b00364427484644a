#pragma once

// A photo-like picture for the benchmarks: smooth gradients with a diagonal
// ripple in alpha, structure everywhere.
#include "core/images/SxImageRgbaBytes.h"

#include <cmath>

namespace lumetra::bench
{
inline SxRef<SxImageRgbaBytes> makeGradientPhoto (int w, int h)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = photo->getRow (y);
        for (int x = 0; x < w; ++x)
            row[x] = SxPixel (255, (uint8_t) (x * 255 / w), (uint8_t) (y * 255 / h),
                              (uint8_t) (128 + 100 * std::sin ((float) (x + y) * 0.01f)));
    }
    return photo;
}
} // namespace lumetra::bench
