#pragma once

// Small pictures for the tests of the CImg filters, smoothings and the
// equalisation: flat colours, seeded noise and counts over R, G and B.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/filters/FilterTestPictures.h"

#include <cstdint>
#include <set>

namespace cimgtest
{
inline void fillFlat (SxImageRgbaBytes& picture, SxPixel colour)
{
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        picture.data[i] = colour;
}

// Seeded noise (xorshift) in R, G, B; alpha a pattern of its own so that a
// filter that writes alpha shows.
inline void fillNoise (SxImageRgbaBytes& picture, uint32_t seed)
{
    uint32_t s = seed | 1u;
    auto next = [&s]() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return (uint8_t) (s >> 24); };
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        picture.data[i] = SxPixel ((uint8_t) (i * 37 % 251), next(), next(), next());
}

inline bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return static_cast<bool> (lumetra::filtertest::picturesEqual (a, b));
}

inline bool sameAlpha (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    for (int64_t i = 0; i < a.getPixelCount(); ++i)
        if (a.data[i].a != b.data[i].a)
            return false;
    return true;
}

inline std::set<int> colourValues (const SxImageRgbaBytes& picture)
{
    std::set<int> values;
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        values.insert (picture.data[i].r);
        values.insert (picture.data[i].g);
        values.insert (picture.data[i].b);
    }
    return values;
}
} // namespace cimgtest
