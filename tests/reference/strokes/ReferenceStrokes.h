#pragma once

// The stroke library's polygon clipper, mask tracer and SEEDS superpixels as
// they were before they were made faster, kept unchanged: the tests check
// that the new ones give the same contours, curves and labels, and the
// benchmarks time them as "before" in the same run as the new ones and the
// peers.

#include "strokes/clip/GpcClipper.h"
#include "strokes/curves/SxBezierCurve.h"
#include "tests/reference/strokes/ReferenceSeeds.h"

#include <vector>

class SxImageAlphaByte;

namespace lumetra::reference
{
// gpcPolygonClip as it was. It follows a null contour on some degenerate
// input (edges of a few whole values meeting), so it is given only polygons
// in general position.
bool gpcPolygonClipAsBefore (GpcOperation op, GpcPolygon& subject, GpcPolygon& clip, GpcPolygon& result);

// traceMaskToClosedCurves as it was.
void traceMaskToClosedCurvesAsBefore (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                                      int turdSize, int low, int high);
} // namespace lumetra::reference
