#pragma once

// Bounded 2-D rays: a ray runs from start to start + dir.

#include "strokes/math/SxVectorMath.h"

struct SxRay2
{
    SxVec2 start;
    SxVec2 dir;
};

// True and the crossing point when the ray crosses the segment p1-p2; nearly
// parallel lines (|denominator| below 1/64) never cross. Points within 1/64
// outside both bounding boxes still count.
bool ray2IntersectSegment (const SxRay2* ray, const SxVec2* p1, const SxVec2* p2, SxVec2* outPoint);

// True, the crossing nearest to the ray's start among the triangle's edges
// and (when outNormal is given) that edge's unit normal. A crossing 10000 or
// more from the start is no crossing.
bool ray2IntersectTriangle (const SxRay2* ray, const SxVec2* p1, const SxVec2* p2, const SxVec2* p3,
                            SxVec2* outPoint, SxVec2* outNormal);

// The unit normal (-d.y, d.x) / |d| of the edge a -> b, d = b - a.
SxVec2* edgeNormal2d (const SxVec2* a, const SxVec2* b, SxVec2* out);
