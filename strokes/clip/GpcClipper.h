#pragma once

// Polygon clipping by Vatti's scan-beam sweep: a subject and a clip polygon,
// each any number of contours (holes, self-intersections and coincident
// edges allowed), combined by difference, intersection, exclusive-or or
// union into a result polygon whose contours carry outer/hole flags.
//
// Every polygon, the result included, belongs to the caller, who frees it
// with gpcFreePolygon. A clip never ends the process: when memory runs out it
// writes "gpc malloc failure: <what>" to standard error, frees everything it
// made, leaves the result empty (an input that is also the result is left as
// it came in), gives every input its own vertex counts back and returns false.
// A polygon that is not well formed (a vertex that is not a finite number, a
// negative count, a missing array) or an unknown operation fails the clip
// the same way, without a message. Degenerate input (vertices and edges
// meeting anywhere) is clipped.
//
// The clip keeps one block of its working memory (as much as its last clip
// used, at most 8 MB) for the next clip on the same thread.

// One vertex.
struct GpcVertex
{
    double x = 0.0;
    double y = 0.0;
};

// One contour, implicitly closed (the last vertex joins the first).
struct GpcVertexList
{
    int numVertices = 0;
    GpcVertex* vertex = nullptr;
};

// A polygon: hole[i] is 1 when contour i is a hole.
struct GpcPolygon
{
    int numContours = 0;
    int* hole = nullptr;
    GpcVertexList* contour = nullptr;
};

// Its own underlying type, so that a caller's value out of the range below is
// a value the clip can refuse rather than one the type cannot hold.
enum GpcOperation : int
{
    gpcDifference = 0,   // subject minus clip
    gpcIntersection = 1, // subject and clip
    gpcExclusiveOr = 2,  // either but not both
    gpcUnion = 3         // either
};

// Appends a copy of the contour with the given hole flag; a contour of no
// vertices gets no vertex array. False (and the polygon unchanged) when
// memory runs out.
bool gpcAddContour (GpcPolygon& polygon, const GpcVertexList& contour, int hole);

// result = subject <op> clip. The result's previous arrays are not freed,
// except that result may be the very polygon passed as subject or clip: that
// input is then replaced by the result. False when memory ran out or the
// input is not well formed (see above).
bool gpcPolygonClip (GpcOperation op, GpcPolygon& subject, GpcPolygon& clip, GpcPolygon& result);

// Frees every contour's vertices, the hole and contour arrays; numContours 0.
void gpcFreePolygon (GpcPolygon& polygon);

// For tests of the out-of-memory path: the allocation that comes `count`
// labelled allocations from now fails (0: the next one); a negative count
// turns the injected failure off. Process-wide, one thread at a time.
void gpcFailAllocationAfter (int count);
