#pragma once

// The square-window median of colour pictures and masks in constant time per
// pixel: per-column histograms in two levels (16 coarse bins of 16 values and
// 16 x 16 fine bins), a kernel histogram that slides along the row, and a fine
// level brought up to date only for the segment that holds the median. The
// picture is cut into vertical stripes that overlap by 2r columns so that the
// column histograms of one stripe stay within a memory budget.
//
// Borders are replicated: rows above and below repeat the first and last row,
// columns left and right the first and last column. The median of the
// (2r + 1)^2 values is the first value at which the running count exceeds
// 2r^2 + 2r. Every byte of a pixel is filtered on its own (alpha included).

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The budget for the column histograms of one stripe, in bytes.
constexpr int kConstantTimeMedianBudget = 524288;

// Adds factor x each of the 16 counts of `from` to `to`.
void histogramMulAdd (int factor, const int32_t* from, int32_t* to) noexcept;

// Filters whole buffers of `cn` interleaved channels (1 to 4). The stripes hold
// (budget / 1088) columns each; a radius of 241 or more widens them, and a
// picture narrower than 2r + 1 is filtered as one stripe. Radius 0 copies;
// radii 1 and 2 take the same median from a selection network, which is
// cheaper than the histograms for windows that small. src and dst must not
// overlap.
void constantTimeMedian (const uint8_t* src, uint8_t* dst, int width, int height, int srcStride, int dstStride,
                         int r, int cn, int memoryBudget);

// Filters one stripe of `stripeWidth` columns. padLeft and padRight say that
// the stripe's first or last column is the picture's edge (replicated
// outward); the columns within r of an inner stripe edge are not written.
void constantTimeMedianStripe (const uint8_t* src, uint8_t* dst, int stripeWidth, int height, int srcStride,
                               int dstStride, int r, int cn, bool padLeft, bool padRight);

// Colour pictures of the same size (all four bytes); src may be dst.
void medianFilterConstantTime (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, int r);

// Masks of the same size; src may be dst.
void medianFilterMaskConstantTime (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int r);

// The mask median the other filters call: medianFilterMaskConstantTime.
void medianFilterAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int r);

// The band workers of the two-band drivers (SxImageRgbaBytes and
// SxImageAlphaByte ::medianFilterThreaded): each filters its band in place
// with the radius truncated to an integer. The band is not owned.
class MedianFilterAlphaThread : public juce::Thread
{
public:
    MedianFilterAlphaThread (SxImageAlphaByte* band, float radius);
    ~MedianFilterAlphaThread() override;

    void run() override;

private:
    SxImageAlphaByte* band;
    float radius;
};

class MedianFilterColorThread : public juce::Thread
{
public:
    MedianFilterColorThread (SxImageRgbaBytes* band, float radius);
    ~MedianFilterColorThread() override;

    void run() override;

private:
    SxImageRgbaBytes* band;
    float radius;
};
