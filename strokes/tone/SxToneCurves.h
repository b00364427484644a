#pragma once

// Tone curves: a natural cubic spline through control points in the unit
// square (input 0..1 to output 0..1), evaluated on a grid of 1/255 steps, as
// used to shape pencil pressure and grey levels.
//
// Completing a point list: when the first point's x is not 0 a point
// (0, first y) goes in front; when the last point's x is not 1 a point
// (1, last y) is appended.

#include "core/geometry/SxPointList.h"

#include <vector>

// The curve through p1 .. p4 (completed on its own copy) at x. An x in no
// half-open interval [xa, xb) (below the first point, or at or beyond the
// last) gives p4.y unclamped; otherwise the value is clamped to 0..1.
float evaluateToneCurve4 (float x, SxFloatPoint p1, SxFloatPoint p2, SxFloatPoint p3, SxFloatPoint p4);

// The curve through the caller's points at x; the list is completed in place.
// Intervals are closed [xa, xb] (the first that holds x wins); outside every
// interval the result is the last point's y unclamped. An empty list gives 0.
float evaluateToneCurve (float x, SxPointList& points);

// 256 entries: entry i = trunc(evaluateToneCurve (i / 255) x 255). Every
// point's x is first clamped to 0..1 and the list completed, in place.
std::vector<int> buildToneCurveTable (SxPointList& points);
