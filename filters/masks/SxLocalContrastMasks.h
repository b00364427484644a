#pragma once

// Filters that compare each pixel with a blur of its surroundings (the local
// contrast ratio of a mask, adaptive thresholds of masks and colour pictures)
// and the table-driven thinning of SxImageAlphaByte::thin. localContrastMask
// and thin are members of SxImageAlphaByte.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>

// 1 for the 3 x 3 neighbourhood codes whose centre a thinning sub-pass
// deletes: bit 8 top-left, 7 top, 6 top-right, 5 left, 4 centre, 3 right,
// 2 bottom-left, 1 bottom, 0 bottom-right.
extern const uint8_t thinningDeleteTable[512];

// dst = 0 where src is darker than its blur (radius) by more than
// (1 - offset) x 12.75 (offset limited to 0..1), else 255.
void adaptiveThresholdAlpha (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float offset);

// The same on the luma 0.218 R + 0.718 G + 0.064 B; dst R = G = B = the
// result, dst alpha = src alpha.
void adaptiveThresholdRgba (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float radius, float offset);
