#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxSegment.h"

#include <vector>

class SxImageAlphaByte;

// Straight strokes in a grey line map. From seeds on a coarse grid the bright
// region around each seed is flood-filled (within a square around the seed),
// and the reached pixel farthest from the seed whose straight line back to it
// stays bright becomes the end of one segment. Pixels crossed by a segment no
// longer seed. Seeds and filled pixels need a value above 100; the straight
// line accepts 100 and more.

// True when every pixel of the Bresenham line between the truncated ends,
// both included, is at least threshold; pixels outside the mask fail.
bool lineStaysAtOrAbove (const SxImageAlphaByte& mask, SxFloatPoint from, SxFloatPoint to, int threshold);

// Appends one segment (seed -> chosen end) per seed that finds an end.
// near = trunc(0.7 minLength): an end lies more than near from the seed in x
// or y; far = trunc(0.7 maxLength): the fill stops at a pixel more than far
// away and an end lies less than far away in both; seeds every
// max(trunc(scanStep), 1) pixels; the fill steps by neighbourStep.
void detectLineSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments, float minLength,
                         float maxLength, float scanStep, float neighbourStep);
