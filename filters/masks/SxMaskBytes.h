#pragma once

// Byte arithmetic shared by the mask filters.

#include <cstdint>

namespace sxmasks
{
// A value as a mask or channel byte: NaN and values not above 0 give 0,
// 255 and above give 255, anything between is truncated.
inline uint8_t clampToByte (float v) noexcept
{
    if (! (v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return (uint8_t) (int) v;
}
} // namespace sxmasks
