#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "strokes/dabs/SxSmudgeDab.h"
#include "strokes/stroke/SxStroke.h"

#include <juce_core/juce_core.h>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Two stroke renderers beside the pencil renderer: stamps that can be taken
// from a table of 360 pre-turned stamps, and a wet brush that carries a tile
// of the stroke's colour along the path and smudges it into the picture.

// One dab: the stamp is entry stampIndexForAngle (angle) of the table, or the
// brush's stamp at scale 1 without one; each covered pixel with a stamp byte b
// above 0 gets the colour at b x opacity / 255.
void paintRotatedStampDab (SxImageRgbaBytes& destination, SxFloatPoint centre, SxPixel colour, SxBrush& brush,
                           float angle, float opacity, const SxStampTable* table);

// Draws the strokes onto a copy of the destination as the pencil renderer
// does (shuffle, optional resampling, tapered tails), without grain or
// texture, at angle 0, and lays the copy over the destination. The list is
// consumed; the source is not read. `random` drives the shuffle (null: the
// framework's system generator).
void renderRotatedStampStrokes (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, SxStrokeList& strokes,
                                SxBrush& brush, bool resample, juce::Random* random = nullptr);

// The brush's stamp turned by every whole degree, each a ceil(diameter)
// square tile.
SxStampTable makeTurnedStampTable (SxBrush& brush);

// Smudges every stroke of six or more points into the destination, in list
// order: a tile of the stroke's colour is carried from point to point with
// opacity 0.6 x opacity x stroke opacity, the stamp turned with the path's
// direction plus a curl that grows by a step fixed per stroke by the seed
// (within +-0.0775 radians). Shorter strokes change nothing. The list is
// consumed.
void renderSmudgeStrokes (SxImageRgbaBytes& destination, SxStrokeList& strokes, SxBrush& brush, float opacity,
                          int seed, bool resample, float pickUp);
