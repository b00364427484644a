#pragma once

// Gradient-magnitude edges of masks and colour pictures, and the edge-mask
// recipes on them: a glow of edges computed at a reduced working size, and
// the soft, contrasty edge lines of makeEdgeMask. Sources and destinations
// have the same size; a source may be its destination (the filter then reads
// a copy).

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

// |Gv| + |Gh| of the 3 x 3 Sobel kernels, clamped to 255; the first and last
// rows and columns become 0.
void sobelEdgesAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst);

// The same for R, G and B separately; the destination's alpha stays.
void sobelEdgesRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst);

// Every non-zero byte v becomes trunc(5 x strength x v), clamped to 0..255;
// 0 stays 0.
void amplifyEdges (SxImageAlphaByte& mask, float strength);

// The edges of the source at a working size that fits a square of side
// workingSize, amplified by strength, blurred and scaled back into dst. A
// working size below 2 leaves no room for an edge: dst becomes all 0.
void edgeGlowAtWorkingSize (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float strength, float workingSize);

// The edge mask of a grey mask: dst = soft edges of the median of src (radius
// trunc((9 median + 3) x scale)), amplified by strength, through a contrast
// curve and a blur of radius 1.75 scale; with inner above 0 a blurred copy of
// src's pixels below trunc(27 inner) is screened on. src is scratch: it ends
// holding the median, inverted when keepPolarity is false.
void makeEdgeMask (SxImageAlphaByte* src, SxImageAlphaByte* dst, float strength, float median, float inner,
                   bool keepPolarity, float scale);

// makeEdgeMask at a working size that fits a square of side workingSize, the
// result scaled back into the mask.
void makeEdgeMaskAtWorkingSize (SxImageAlphaByte* mask, float strength, float softness, float workingSize);
