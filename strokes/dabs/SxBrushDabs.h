#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "strokes/stroke/SxStroke.h"

#include <cstdint>

class SxBrush;
class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Dabs: one imprint of a brush stamp centred on a point, over colour
// pictures, masks and height maps. Every dab covers the stamp's footprint
// clipped to the target; a stamp byte b under a limiting-mask byte m (255
// without a mask) gives the weight a = b x m / 255 rounded, and pixels with
// b or m 0 are left alone. A limiting mask has the target's size unless an
// operation says otherwise.

// Lays the colour over each covered pixel with the extra alpha a (stamp at
// `scale`). A limiting mask of another width is sampled bilinearly at
// (x G, y G), G = mask width / target width.
void paintBrushDab (SxImageRgbaBytes& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    SxPixel colour, SxBrush& brush, float scale = 1.0f);

// Lowers each covered pixel's alpha by a (not below 0); colour bytes stay.
void eraseBrushDab (SxImageRgbaBytes& target, const SxImageAlphaByte* limit, SxFloatPoint centre, SxBrush& brush);

// Lays the source pixel at the same place over each covered pixel with the
// extra alpha a, inside the optional limit rectangle (clamped into the
// target, edges truncated). The source has the target's size; pixels outside
// it are skipped. A limiting mask of another width is sampled as for
// paintBrushDab.
void cloneBrushDab (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte* limit,
                    SxFloatPoint centre, SxBrush& brush, const SxFloatRect* limitRect = nullptr, float scale = 1.0f);

// Mask paint: v = trunc(a / 255 x value), p = p + trunc(v x (255 - p) / 255).
void paintBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    uint8_t value, SxBrush& brush);

// Mask erase: p = clamp(trunc(p - a x amount), 0, 255).
void eraseBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    SxBrush& brush, float amount);

// Height-map paint: h = h + a / 255 x value x (1 - h).
void paintHeightMapDab (SxHeightMap& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                        float value, SxBrush& brush);

// Stamps every point of every stroke into the mask, in order and without
// resampling, with a brush of the stroke's truncated diameter, softness 0.5
// and opacity 1: style 1 erases by the stroke's opacity, other styles paint
// with the value trunc(opacity x 255) (opacity up to 1) or trunc(opacity)
// beyond, low 8 bits. The brush is cached between calls and rebuilt only
// when a stroke needs another truncated diameter; calls from several
// threads at once are safe.
void renderStrokesIntoMask (SxImageAlphaByte& target, const SxStrokeList& strokes);
