#pragma once

#include "core/geometry/SxSegment.h"
#include "strokes/stroke/SxStroke.h"

#include <vector>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Short pencil strokes that follow a photograph's lines: a line map of the
// picture, straight segments found in it, neighbouring segments of similar
// direction chained into paths, jittered, smoothed and cut into strokes
// coloured from the picture. Density (a percentage) sets how many segments
// start a path; the seed makes the jitter repeatable. The brush gives every
// stroke its diameter; the picture is only read.

// The line maps come from the photocopy filter (mask radius = photocopyRadius).
void buildSegmentStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, int density, int seed,
                          float photocopyRadius, const SxBrush& brush);

// The line map comes from the edge-mask filter with the given softness.
void buildEdgeSegmentStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, int density, int seed,
                              const SxBrush& brush, float edgeSoftness);

// The stages of the two generators, for callers that measure them.
// The two line maps of buildSegmentStrokes (false when a copy of the picture
// cannot be made).
bool makePhotocopyLineMaps (const SxImageRgbaBytes& picture, float photocopyRadius, SxImageAlphaByte& mapA,
                            SxImageAlphaByte& mapB);
// The edge line map of buildEdgeSegmentStrokes.
bool makeEdgeLineMap (const SxImageRgbaBytes& picture, float edgeSoftness, SxImageAlphaByte& map);
// detectLineSegments with the generators' parameters (5, 50, 4, 1).
void detectStrokeSegments (const SxImageAlphaByte& map, std::vector<SxSegment>& segments);

// The spacing of the segments that start a path: about 1000 / density / 1.5,
// at least 1 (density 0 or less gives 1).
int segmentSeedStep (int segmentCount, int density);

// The chaining and cutting step of both generators, over a detected list:
// paths start at every segmentSeedStep-th segment; the jitter counter starts
// at 0 for each call.
void chainSegmentsIntoStrokes (const SxImageRgbaBytes& picture, const std::vector<SxSegment>& segments,
                               SxStrokeList& strokes, int density, int seed, float diameter);
