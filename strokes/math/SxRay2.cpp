/*
 * Finds where a bounded ray meets a segment or the outline of a triangle. The segment test solves
 * for the crossing of the two infinite lines and then checks it against both bounding boxes; the
 * triangle test runs it on the three edges and keeps the nearest hit. Output arguments are written
 * only on success.
 */
#include "strokes/math/SxRay2.h"

#include <cmath>

namespace
{
bool insideBox (float x, float y, const SxVec2& a, const SxVec2& b)
{
    // The margin also gives horizontal and vertical segments, whose box has no thickness, room for
    // rounding.
    const float e = kSxMathEpsilon;
    return x >= minFloat (a.x, b.x) - e && x <= maxFloat (a.x, b.x) + e
        && y >= minFloat (a.y, b.y) - e && y <= maxFloat (a.y, b.y) + e;
}
} // namespace

bool ray2IntersectSegment (const SxRay2* ray, const SxVec2* p1, const SxVec2* p2, SxVec2* outPoint)
{
    const SxVec2 s = ray->start;
    const SxVec2 e { s.x + ray->dir.x, s.y + ray->dir.y };
    // Zero for a ray or segment of no length too, so those report no crossing.
    const float denom = (e.x - s.x) * (p2->y - p1->y) - (e.y - s.y) * (p2->x - p1->x);
    if (denom > -kSxMathEpsilon && denom < kSxMathEpsilon)
        return false;

    // The fraction along the ray: from (0, 0) with direction (10, 0) against (4, -2)-(4, 2), 16 /
    // 40 = 0.4 gives (4, 0).
    const float u = ((s.y - p1->y) * (p2->x - p1->x) - (s.x - p1->x) * (p2->y - p1->y)) / denom;
    const float x = s.x + u * (e.x - s.x);
    const float y = s.y + u * (e.y - s.y);
    if (! insideBox (x, y, *p1, *p2) || ! insideBox (x, y, s, e))
        return false;

    outPoint->x = x;
    outPoint->y = y;
    return true;
}

bool ray2IntersectTriangle (const SxRay2* ray, const SxVec2* p1, const SxVec2* p2, const SxVec2* p3,
                            SxVec2* outPoint, SxVec2* outNormal)
{
    const SxVec2* edges[3][2] = { { p1, p2 }, { p2, p3 }, { p3, p1 } };
    float best = 10000.0f;
    bool found = false;
    SxVec2 bestPoint {}, bestNormal {};

    for (auto& edge : edges)
    {
        SxVec2 point;
        if (! ray2IntersectSegment (ray, edge[0], edge[1], &point))
            continue;
        SxVec2 d;
        vec2Subtract (&d, &point, &ray->start);
        const float distance = vec2Length (&d);
        // The strict comparison lets the earlier edge win when the ray meets a shared corner.
        if (distance < best)
        {
            best = distance;
            bestPoint = point;
            edgeNormal2d (edge[0], edge[1], &bestNormal);
            found = true;
        }
    }

    if (! found)
        return false;
    *outPoint = bestPoint;
    if (outNormal != nullptr)
        *outNormal = bestNormal;
    return true;
}

SxVec2* edgeNormal2d (const SxVec2* a, const SxVec2* b, SxVec2* out)
{
    // The edge (0, 0) to (0, 4) gives (-1, 0); swapping its ends flips the normal, so the
    // triangle's winding decides which way it points. Equal ends give a zero normal.
    const SxVec2 n { -(b->y - a->y), b->x - a->x };
    return vec2Normalize (out, &n);
}
