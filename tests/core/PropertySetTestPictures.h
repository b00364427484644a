#pragma once

// Pictures of random pixels for the property-set tests, each a new image with
// one reference held by the caller.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

namespace lumetra::test
{
inline SxImageRgbaBytes* makeImage (int width, int height, juce::uint32 seed)
{
    auto* image = new SxImageRgbaBytes (width, height);
    juce::Random random ((juce::int64) seed);
    auto* bytes = reinterpret_cast<unsigned char*> (image->data);

    for (size_t i = 0; i < (size_t) width * (size_t) height * 4; ++i)
        bytes[i] = (unsigned char) random.nextInt (256);

    return image;
}

inline SxImageAlphaByte* makeMask (int width, int height, juce::uint32 seed)
{
    auto* mask = new SxImageAlphaByte (width, height);
    juce::Random random ((juce::int64) seed);

    for (size_t i = 0; i < (size_t) width * (size_t) height; ++i)
        mask->data[i] = (uint8_t) random.nextInt (256);

    return mask;
}
} // namespace lumetra::test
