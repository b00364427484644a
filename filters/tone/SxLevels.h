#pragma once

// Levels: a black point, a white point and a mid-tone power curve map every
// colour channel (or every mask byte) through one 256-entry table, mixed with
// the unchanged value by a strength. Auto-levels takes the two points from a
// small grey histogram of the picture.

#include "core/geometry/SxGeometry.h"

#include <array>
#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// The exponent of the mid-tone control g: (g - 0.49) x 15 + 1 above 0.5,
// else g + 0.5 (single precision). 0.5 is linear.
float levelsMidToneExponent (float midTone) noexcept;

// The table: 0 at or below black, 255 at or above white, a linear ramp
// between raised to the mid-tone exponent, then mixed with the input value by
// the strength (1 = the levels value alone).
std::array<uint8_t, 256> makeLevelsTable (int black, int white, float midTone, float strength) noexcept;

// Maps R, G, B of every pixel of the rectangle (inclusive edges, the whole
// picture when null) whose alpha is not 0; alpha never changes. The
// rectangle is clipped to the picture.
void applyLevels (SxImageRgbaBytes& picture, int black, int white, float midTone, float strength,
                  const SxFloatRect* rect = nullptr);

// Maps every non-zero byte of the rectangle (clipped to the mask); 0 stays 0.
void applyLevels (SxImageAlphaByte& mask, int black, int white, float midTone, float strength,
                  const SxFloatRect* rect = nullptr);

// The 256-bin grey histogram of the picture's 100 x 100 nearest-neighbour
// sample: bin trunc((R + G + B) / 3) counts the sample pixels whose alpha is
// not 0 (fully transparent ones are not counted).
std::vector<int> greyHistogramSample (const SxImageRgbaBytes& picture);

// Levels with the black and white points found from greyHistogramSample:
// white one above the highest bin holding more than 10 (0 when none), black
// one below the lowest bin holding 10 or more (255 when none), mid-tone
// (white - black) x 0.5 / 255.
void autoLevels (SxImageRgbaBytes& picture, float strength, const SxFloatRect* rect = nullptr);
