#pragma once

// Edge-preserving smoothing by averaging along streamlines: for each of a
// set of directions every pixel follows the direction field that the
// diffusion tensors give for that direction, averages the source colours met
// along a line of bounded length, and adds that average divided by the number
// of directions to the result.

#include "filters/smoothing/TensorFields.h"

// Parameters: amplitude A (the line budget grows with sqrt(2 A)), step length
// s counted per sample (must be above 0: otherwise nothing changes), angle
// step da in degrees (below 1 counts as 1), length factor d, an optional mask
// of the picture's size scaling the line length per pixel. A line takes at
// most maxLineSamples samples; an angle whose line has no sample (a budget not
// above 0) keeps the pixel's own value for that angle.

constexpr int maxLineSamples = 4096;

// R, G, B smoothed in place, alpha kept. Without a field the field is made
// from the picture's grey ((R + G + B) / 3). A mask of another size than the
// picture leaves the picture unchanged.
void smoothColourAlongTensorLines (SxImageRgbaBytes& picture, float amplitude, float step, float angleStep,
                                   float lengthFactor, const TensorField* field = nullptr,
                                   const SxImageAlphaByte* mask = nullptr);

// The algorithm on an 8-bit three-channel CImg image, replaced by its
// smoothed form; the field may have another size than the image (positions
// are mapped by the size ratio).
void integrateAlongTensorLines (cimg_library::CImg<unsigned char>& image, const TensorField& field, float amplitude,
                                float step, float angleStep, float lengthFactor, const SxImageAlphaByte* mask);
