#pragma once

// The byte a filter stores for a value it computed.

#include <cstdint>

// trunc(v) held in 0..255; not-a-number and values not above 0 give 0.
// Only a float or a double is taken as it is: any other argument must be
// cast, so that no value is rounded through another type unseen.
inline uint8_t truncToByte (float v) noexcept
{
    if (! (v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return (uint8_t) (int) v;
}

inline uint8_t truncToByte (double v) noexcept
{
    if (! (v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return (uint8_t) (int) v;
}

template <typename T>
uint8_t truncToByte (T) = delete;
