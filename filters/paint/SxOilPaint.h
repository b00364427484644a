#pragma once

// Oil paint: every pixel takes the colours of the dominant brightness levels
// of its neighbourhood. A 256-bin luminance histogram of the neighbourhood
// (count and red, green, blue sums per bin) is weighted by (count / most)^8,
// and the bins' average colours are mixed by those weights. The neighbourhood
// is a disc or a brush mask scaled to the brush size; the brush form runs in
// two overlapping bands, the upper one on a worker thread.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// counts: 256 bins; sums: channelCount x 256 channel-major (channel 0, alpha,
// unused). Writes bytes 1 .. channelCount - 1 of outPixel.
void oilPaintBinAverage (const int32_t* counts, const int32_t* sums, float exponent, uint8_t* outPixel,
                         int channelCount) noexcept;

// In place over a disc of radius trunc(size) / 2. Alpha is kept.
void oilPaintDisc (SxImageRgbaBytes& image, float size);

// In place over the brush mask scaled to (trunc(size) + 1) squared pixels and
// centred on each pixel; mask bytes of 128 or more count. Alpha is kept.
void oilPaintRows (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size);

// oilPaintRows split at h / 2 into two bands overlapping by trunc(size) rows,
// the upper one rendered on a WeightedMaskThread; the same result as one band.
// One band on a single processor or when the overlap would pass the middle.
void oilPaint (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size);

class WeightedMaskThread : public juce::Thread
{
public:
    WeightedMaskThread (SxImageRgbaBytes* band, const SxImageAlphaByte* mask, float size);
    ~WeightedMaskThread() override;

    void run() override;

private:
    SxImageRgbaBytes* band;
    const SxImageAlphaByte* mask;
    float size;
};
