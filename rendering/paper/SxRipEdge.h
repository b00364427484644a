#pragma once

// The torn edge of a paper layer: a rim of bare paper between an outer and
// an inner outline (distance bevels shaped by the torn profiles), the paper's
// own face inside, and for the torn style a lit relief along the rim, and
// the fibres along the rim, with the mask screen and the colour tint that the
// paper layer's render uses.

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

#include <cstdint>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxShading;
struct SxPixel;

// Styles: 0 torn, 1 straight, 2 torn outline without relief, 3 flat.
// target, source, ripMask (changed in place), heightMap and rimMask are of
// one size; heightMap and rimMask may be null; shading may be null. The
// target may be the source itself: the sheet then replaces the source's
// pixels, as if drawn into a transparent target.
// The cancel check (a render's) is asked between the steps and by the
// lighting's bands; false when it stopped the work, which leaves every
// picture and map half made. `ripMaskDone`, when given, is called once the
// rip mask holds its result and is read no more (the caller may let it go
// then).
bool renderRipEdge (SxImageRgbaBytes* target, const SxImageRgbaBytes* source, SxImageAlphaByte* ripMask,
                    SxHeightMap* heightMap, SxImageAlphaByte* rimMask, float width, float smoothing,
                    uint32_t rimColor, int seed, int style, float heightScale, float scale, bool fullQuality,
                    SxShading* shading, float textureDepthFactor, const SxCancelCheck& cancel = {},
                    const std::function<void()>& ripMaskDone = {});

// Scatters short soft fibre strokes over the target where a repeatable
// random value at each rim-mask pixel falls below mask x (1 / density)^2 /
// scale; each stroke about length x scale long in a random direction, in the
// colour given or (useSourceColor with a colour source) the source's colour
// there. The rim mask has the target's size. Not for two threads at once:
// the random values reseed the shared generator.
void drawPaperFibres (SxImageRgbaBytes& target, const SxImageRgbaBytes* colourSource, const SxImageAlphaByte* rimMask,
                      float density, float length, bool useSourceColor, uint32_t colour, float strokeWidth, float scale);

// One soft stroke from p0 to p1, its width and alpha going from the start's
// to the end's, blended over the target; a stroke without length draws
// nothing.
void drawFibreStroke (SxImageRgbaBytes& target, uint32_t colour, SxFloatPoint p0, float w0, float a0, SxFloatPoint p1,
                      float w1, float a1, float softness);

// Screens the other mask onto this one: v + (255 - v) x o / 255, over the area
// both share (limited to the rectangle when one is given).
void screenWith (SxImageAlphaByte& mask, const SxImageAlphaByte& other, const SxFloatRect* rect);

// Tints the pixel toward a colour word by a strength: mid-grey pixels take the
// full colour, dark ones stay dark and light ones light; alpha stays.
void tint (SxPixel& pixel, uint32_t colour, float strength);
