#pragma once

// Printed-screen looks: the newsprint halftone renders red, green and blue
// each through a rotated, tiled threshold matrix built from a spot function,
// with an optional tent-weighted anti-aliasing over an oversampled grid; the
// pattern threshold compares every channel with a grey pattern picture.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

double spotRound (double sx, double sy);
double spotLine (double sx, double sy);
double spotDiamond (double sx, double sy);
double spotPSSquare (double sx, double sy);
double spotPSDiamond (double sx, double sy);

struct SpotFunction
{
    const char* name;
    double (*function) (double, double);
    bool balanced;
};

constexpr int kSpotFunctionCount = 5;
extern const SpotFunction spotFunctionTable[kSpotFunctionCount];

struct SpotValue
{
    int index;
    double value;
};

// Orders two records by value only: -1, 0 or +1.
int compareSpotValues (const SpotValue& a, const SpotValue& b) noexcept;

// A width x width threshold matrix, row-major, for spot function spotIndex.
// Unbalanced functions get evenly spread thresholds k x 255 / width^2 in the
// order of their spot values; the balanced one trunc(254 x value). Empty when
// the index is outside the table or the width below 1.
std::vector<uint8_t> buildSpotThresholdMatrix (int spotIndex, int width);

// Screens src into dst (src at least as large as dst; they may be the same
// picture). cellSize's sign is ignored and values below 1 count as 1;
// oversample below 1 counts as 1. Screen mode 0 puts all channels at 15
// degrees, mode 3 at 45, any other mode red 15, green 75, blue 0. A spot
// index outside 0..4 leaves dst unchanged. Alpha is copied.
void newsprintHalftone (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float cellSize, int oversample,
                        int screenMode, int spotIndex);

// Each channel of dst is 255 where the pattern byte (sampled at the same
// place) is below the source channel, else 0; alpha copied.
void thresholdByPattern (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, const SxImageAlphaByte& pattern);
