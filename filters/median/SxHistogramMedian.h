#pragma once

// The square-window median of colour pictures by sliding per-row histograms:
// every row keeps the 256-bin counts of its window's red, green and blue,
// which slide one column to the right at a time. Borders are replicated.

#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>

// The first index whose running sum of the 256 counts reaches the target;
// 0 when none does.
int histogramPercentile (const int32_t* counts, int64_t target) noexcept;

// dest receives the median of source's red, green and blue over the
// (2r + 1) square, r = round(radius); dest's pixels keep their own alpha.
// A radius of 0 (or less), or one whose triple exceeds the width or the
// height, copies the source. source may be dest; both have the same size.
void medianFilterRgba (const SxImageRgbaBytes* source, SxImageRgbaBytes* dest, float radius);

// The same median, each destination pixel taking the alpha of the source
// pixel at its place (the region tools' median); the copies are as above.
void medianFilter (const SxImageRgbaBytes* source, SxImageRgbaBytes* dest, float radius);
