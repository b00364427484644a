#pragma once

// Process-wide look-up tables with which the colour filters blend a colour
// into a pixel by an 8-bit weight without multiplying, the two ramps that
// turn a pixel's R + G + B into a mid-tone weight, and a generator of
// jittered grid points.

#include "core/geometry/SxPointList.h"
#include "core/images/SxPixel.h"

#include <cstdint>

// The four tables. Each is built once (on the first call of its builder,
// safely when several threads call at once) and lives until the process
// ends; a table not built yet is null.
struct SxBlendTables
{
    // 256 x 256: entry [w x 256 + v] = trunc(v x (w / 255)), in float.
    const int32_t* mul = nullptr;
    // 256 x 256: entry [w x 256 + v] = trunc((1 - w / 255) x v), in float.
    const int32_t* inv = nullptr;
    // 766 floats for s = R + G + B: (s / 765) x 2 x 255, rising 0 .. 510.
    const float* dark = nullptr;
    // 766 floats: (1 - (s / 765 - 0.5) x 2) x 255, falling 510 .. 0.
    const float* light = nullptr;
};

const SxBlendTables& blendTables() noexcept;

// Builds mul and inv (once).
void buildAlphaBlendTables();
// Builds mul and inv, then dark and light (once).
void buildSumRampTables();

// The weight a reader takes for the sum s = R + G + B (0..765): dark(s) up
// to 382, light(s) above, truncated; about 255 at mid-grey, 0 at black and
// white. Builds the ramps on first use.
int sumRampWeight (int sum);

// For each of R, G, B: dst = inv(src.a, dst) + mul(src.a, src), the low byte
// of each table entry, added as bytes. dst's alpha is not changed. Builds the
// tables on first use.
void blendPixelByAlpha (SxPixel& dst, const SxPixel& src);

// The same with the weight row (opacity x src.a) >> 8: opacity 256 is
// blendPixelByAlpha, 0 leaves dst as it was. Opacity is limited to 0..256.
void blendPixelByAlphaOpacity (SxPixel& dst, const SxPixel& src, int opacity);

// Points near the nodes of a grid of the given spacing, each within half a
// spacing of its node: int(h / s + 2) rows of int(w / s + 2) columns, row by
// row, jittered by the shared generator seeded with `seed` (so a seed always
// gives the same list). A spacing below 1, a negative size or a grid of more
// than 16M points gives an empty list.
SxPointList makeJitteredGrid (int width, int height, int spacing, int seed);
