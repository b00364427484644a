#pragma once

#include "core/images/SxPixel.h"
#include "strokes/stroke/SxStroke.h"

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Fills a picture's area with strokes laid out by a pattern type:
//   0: a jittered grid of straight hatch lines turned by the lightness under
//      them (angleRange degrees over lightness 0..255, plus baseAngle);
//   1: `count` straight strokes at random places and angles;
//   7, 9: copies of a small Bezier template scattered over a grid at random
//      angles and sizes.
// Grids hold about `count` cells and start half a stroke length outside the
// picture. `length` is the stroke length (or template size), `variation`
// (0..1) the random share of length and position, `diameter` every stroke's
// diameter and the position jitter. Colours come from the picture (a point
// outside reads transparent black) or are the fixed colour; strokes whose
// colour alpha or mask value is 10 or less are not kept. The mask (optional,
// the picture's size) can set the opacity of types 0 and 1. All randomness is
// position-seeded by `seed`, so the same arguments give the same strokes.
//
// The list is emptied first. The brush takes the diameter, the first
// stroke's opacity and softness 1 and rebuilds its stamp. Any other type
// leaves the list empty and the brush untouched.
void buildPatternStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte* mask, int type, int count,
                          int seed, float length, float variation, float diameter, float baseAngle, SxBrush& brush,
                          SxStrokeList& strokes, float angleRange, bool useMaskOpacity, bool colourFromPicture,
                          SxPixel fixedColour);
