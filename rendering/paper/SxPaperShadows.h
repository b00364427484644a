#pragma once

// Shadows that raised paper casts on itself: for every light, each pixel
// looks along the light's direction over the height map and is darkened in
// the light's shadow colour where higher paper stands in the way. The entry
// points are members of SxShading (renderPaperShadows and its row worker
// renderPaperShadowsRows), run in row bands.

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

class SxHeightMap;
class SxImageRgbaBytes;
class SxShading;

// Rows per step of the paper shadows' bands (between cancel checks).
constexpr int sxPaperShadowRowsPerStep = 32;
