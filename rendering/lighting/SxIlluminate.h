#pragma once

// Lighting of whole pictures on row bands (the band scheme itself is in
// SxRowBands.h).

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

#include <juce_core/juce_core.h>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxMaterial;
class SxShading;

// Clips a rectangle to a picture's pixels (0..width-1, 0..height-1) in place:
// an empty rectangle becomes the whole picture; edges outside are moved onto
// the picture's nearest edge.
void clipRectToPicture (SxFloatRect& rect, int width, int height);

// Rows per step of the lighting's bands: each step works out the heights of
// the row above and below it once more, so steps are kept long.
constexpr int sxIlluminateRowsPerStep = 64;
