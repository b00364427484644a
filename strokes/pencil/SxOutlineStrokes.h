#pragma once

#include "strokes/stroke/SxStroke.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Outline strokes: a mask traced into Bezier curves, tidied (simplified by a
// distance, curves no longer than a minimum length dropped, handles smoothed;
// a value of exactly 0 switches its step off) and sampled into strokes
// coloured from the picture (diameter 10, softness 1, opacity 1), appended in
// the order made. The picture is only read.

// Traces one photocopy mask of the picture; every curve is cut into pieces of
// about 200 pixels and each piece comes with 1 to 10 jittered copies.
void buildPhotocopyOutlineStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, float simplifyDistance,
                                   float smoothing, float minimumLength);

// Traces two photocopy masks: of the picture, and of an inverted, blurred copy
// overlay-blended with it.
void buildSketchOutlineStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, float photocopyRadius,
                                float simplifyDistance, float smoothing, float minimumLength);

// Traces the given mask (ink = 76 and above) and cuts the curves into pieces
// of length 20 (a shorter tail is dropped).
void buildMaskOutlineStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, SxStrokeList& strokes,
                              float simplifyDistance, float smoothing, float minimumLength);

// Traces the band low..high of the given mask (low -1: 76 and above) without
// tidying, cut into pieces as buildMaskOutlineStrokes.
void buildMaskBandStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, int low, int high,
                           SxStrokeList& strokes);
