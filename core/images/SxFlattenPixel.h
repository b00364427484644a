#pragma once

// One pixel flattened onto a colour: what SxImageRgbaBytes::flattenOntoColor
// does to each pixel, for the loops that flatten pixels on their way
// elsewhere (the JPEG encoder's rows) without a flattened copy.
#include "core/images/SxPixel.h"

inline SxPixel sxFlattenedOnto (SxPixel p, SxPixel c) noexcept
{
    if (p.a == 0)
        return c;
    if (p.a == 255)
        return p;

    const int t = (255 - p.a) * c.a;
    const int k = (t + ((t + 128) >> 8) + 128) >> 8;
    const int a = p.a;
    const float f = (float) (1.0 / (double) (a + k));
    SxPixel out;
    out.a = (uint8_t) (a + k);
    out.r = (uint8_t) (int) ((float) (c.r * k + p.r * a) * f);
    out.g = (uint8_t) (int) ((float) (c.g * k + p.g * a) * f);
    out.b = (uint8_t) (int) ((float) (c.b * k + p.b * a) * f);
    return out;
}
