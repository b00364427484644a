#pragma once

// The torn edge of a paper layer: a rim of bare paper between an outer and
// an inner outline (distance bevels shaped by the torn profiles), the paper's
// own face inside, and for the torn style a lit relief along the rim. The
// fibres along the rim are SxImageRgbaBytes::drawPaperFibres, the mask screen
// SxImageAlphaByte::screenWith and the tint SxPixel::tint (all defined in
// SxRipEdge.cpp).

#include <cstdint>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxShading;

// Styles: 0 torn, 1 straight, 2 torn outline without relief, 3 flat.
// target, source, ripMask (changed in place), heightMap and rimMask are of
// one size; heightMap and rimMask may be null; shading may be null.
void renderRipEdge (SxImageRgbaBytes* target, const SxImageRgbaBytes* source, SxImageAlphaByte* ripMask,
                    SxHeightMap* heightMap, SxImageAlphaByte* rimMask, float width, float smoothing,
                    uint32_t rimColor, int seed, int style, float heightScale, float scale, bool fullQuality,
                    SxShading* shading, float textureDepthFactor);
