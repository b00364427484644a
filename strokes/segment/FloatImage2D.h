#pragma once

// Plain two-dimensional pixel buffers of the segmentation code, with row
// tables, and the separable Gaussian smoothing that runs on each channel
// before edge weights are measured.

#include <cstdint>
#include <memory>
#include <vector>

// One channel of floats, width x height, rows back to back.
class FloatImage2D
{
public:
    // Allocates data and the row table; zeroFill sets every value to 0,
    // otherwise the caller writes every element before reading it. Negative
    // sizes count as 0.
    FloatImage2D (int width, int height, bool zeroFill);

    FloatImage2D (const FloatImage2D&) = delete;
    FloatImage2D& operator= (const FloatImage2D&) = delete;

    // Convolves every row with the mirrored half kernel (samples outside the
    // row repeat its edge pixel) and writes the result transposed: row y,
    // column x lands at destination row x, column y. The destination must be
    // height wide and width high.
    void convolveRowsTransposed (FloatImage2D& destination, const std::vector<float>& kernel) const;

    float* data = nullptr;
    std::vector<float*> rows;
    int width = 0;
    int height = 0;

private:
    std::unique_ptr<float[]> storage;
};

// Three bytes a pixel, R, G, B; row y starts at data + y x width x 3.
class SegmentationForest;
struct SxPixel;

class RgbImage2D
{
public:
    RgbImage2D (int width, int height, bool zeroFill);

    RgbImage2D (const RgbImage2D&) = delete;
    RgbImage2D& operator= (const RgbImage2D&) = delete;

    // Graph-based segmentation (SxGraphSegmentation.cpp). The results belong
    // to the caller.
    //
    // The forest, its roots coloured: a random colour per region (three draws
    // of the runtime's generator per vertex) or, without randomColours, the
    // region's mean colour with alpha 255.
    std::unique_ptr<SegmentationForest> segment (float sigma, float k, int minSize, int& setCount, bool randomColours) const;
    // A picture of the regions, each in a random or its mean colour.
    std::unique_ptr<RgbImage2D> segmentToColours (float sigma, float k, int minSize, int& setCount, bool randomColours) const;
    // A picture of the regions, each in a colour drawn from the palette.
    // With an empty palette there is nothing to draw from: no picture and a
    // set count of 0.
    std::unique_ptr<RgbImage2D> segmentWithPalette (float sigma, float k, int minSize, int& setCount,
                                                    const std::vector<SxPixel>& palette) const;

    uint8_t* data = nullptr;
    std::vector<uint8_t*> rows;
    int width = 0;
    int height = 0;

private:
    std::unique_ptr<uint8_t[]> storage;
};

// The one-sided Gaussian kernel for sigma (at least 0.01): ceil(4 sigma) + 1
// taps, tap i used at distance i on both sides.
std::vector<float> makeHalfGaussianKernel (float sigma);

// Scales the taps so that the mirrored two-sided kernel sums to 1.
void normalizeHalfKernel (std::vector<float>& kernel);

// A smoothed copy of the source (same size); the source is unchanged.
std::unique_ptr<FloatImage2D> smoothFloatImage (const FloatImage2D& source, float sigma);
