#pragma once

// Bilinear sampling from two rows of a picture, for loops that keep the rows
// they read somewhere other than one picture.

#include "core/images/SxBilinearSample.h"
#include "core/images/SxPixel.h"

// The bilinear sample between two rows of a picture `width` pixels wide
// (row1 may be row0), at column x (clamped into the row) and fy (0 .. 1) of
// the way from row0 to row1: SxImageRgbaBytes::sampleAt's bilinear value at
// (x, y) for the rows int (y) and the one below it, with fy = y - int (y).
// Inline: the displacing loops call it for every pixel.
[[gnu::always_inline]] inline SxPixel sxSampleRowsBilinear (const SxPixel* row0, const SxPixel* row1, int width, float x, float fy)
{
    x = sxbilinear::clampCoordinate (x, width);
    const int x0 = (int) x;
    const int x1 = x0 < width - 1 ? x0 + 1 : x0;
    return sxbilinear::bilinearFromRows (row0, row1, x0, x1, x - (float) x0, fy);
}
