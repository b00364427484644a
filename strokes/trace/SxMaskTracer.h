#pragma once

#include "strokes/curves/SxBezierCurve.h"

#include <vector>

class SxImageAlphaByte;

// Tracing the ink of a mask into Bezier outlines. Ink is every byte of at
// least 76 when low is -1, otherwise every byte in low..high (inclusive).
// Specks of fewer than turdSize pixels are dropped; corners are kept from a
// threshold of 1.0. Traced coordinates are mask pixels, y growing downward.
// Outlines come out in the tracer's order: each outline, then its holes.
//
// On failure "Error allocating parameters: %s\n" or "Error tracing bitmap:
// %s\n" goes to standard error (with the text of the current error number)
// and nothing is produced.

// Appends one new heap curve per traced path (the caller deletes them): an
// open curve whose last anchor repeats its first; holes have PositivePath
// false.
void traceMaskToCurves (std::vector<SxBezierCurve*>& curves, const SxImageAlphaByte& mask,
                        int turdSize, int low, int high);

// Appends one closed curve per traced path, one anchor per traced segment;
// each keeps its own sign (holes have PositivePath false).
void traceMaskToClosedCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                              int turdSize, int low, int high);

// Traces `source` and fills each outline, relaxed and smoothed by `amount`
// and sampled at 100 samples per segment, into `destination` in the
// tracer's order: outlines with 255, holes with 0, over what the destination
// holds. With a range (low != -1) the outermost rows and columns of the
// source count as background.
void smoothByTracing (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                      int turdSize, int low, int high, float amount);

// For tests: makes the next traces fail at one step (1 the parameters,
// 2 the trace itself; 0 none), as if memory ran out.
void setMaskTracerFailureForTesting (int step);
