#pragma once

// Building masks from byte lists and reading them back, for the mask tests.

#include "core/images/SxImageAlphaByte.h"

#include <vector>

// A mask filled from a row-major list of bytes.
inline SxImageAlphaByte makeMask (int w, int h, std::vector<int> bytes)
{
    SxImageAlphaByte mask (w, h);
    for (size_t i = 0; i < bytes.size() && i < (size_t) (w * h); ++i)
        mask.data[i] = (uint8_t) bytes[i];
    return SxImageAlphaByte (mask);
}

inline std::vector<int> bytesOf (const SxImageAlphaByte& mask)
{
    return std::vector<int> (mask.data, mask.data + (size_t) mask.width * (size_t) mask.height);
}
