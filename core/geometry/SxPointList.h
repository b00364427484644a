#pragma once

#include "core/geometry/SxGeometry.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// An ordered list of points owned by value: poly-lines (torn paths, strokes)
// and polygons (closed by repeating the first point), with the size of the
// picture the points belong to (0, 0 when none is recorded).
class SxPointList
{
public:
    SxPointList() = default;
    SxPointList (std::initializer_list<SxFloatPoint> list) : points (list) {}

    int size() const { return (int) points.size(); }
    bool isEmpty() const { return points.empty(); }
    void add (SxFloatPoint p) { points.push_back (p); }
    void clear() { points.clear(); }

    SxFloatPoint& operator[] (int i) { return points[(size_t) i]; }
    const SxFloatPoint& operator[] (int i) const { return points[(size_t) i]; }

    auto begin() { return points.begin(); }
    auto end() { return points.end(); }
    auto begin() const { return points.begin(); }
    auto end() const { return points.end(); }

    // Compares the points only, not the reference size.
    bool operator== (const SxPointList& o) const { return points == o.points; }

    // Maps every point from a picture of oldSize to one of newSize (the modes
    // of SxFloatPoint::rescale, 1 = each axis by its own ratio) and records
    // newSize as the reference size.
    void transformPoints (SxFloatPoint newSize, SxFloatPoint oldSize, int mode);

    // Adds the offset to every point.
    SxPointList& translate (SxFloatPoint offset);

    // Keeps the first point, every point at least spacing from the last kept
    // one, and the last point.
    void thin (float spacing);

    // Thins this list in place, then returns points spaced about `spacing`
    // apart along it (corners cut), ending with the last point. The result
    // keeps this list's reference size.
    SxPointList resampled (float spacing);

    // Closes the polygon in place (appending the first point when the ends
    // differ) and sets the pixels strictly between each pair of edge
    // crossings of every row to value. Pixels outside the mask are skipped.
    void fillIntoMask (SxImageAlphaByte& mask, uint8_t value);

    // fillIntoMask of the closed polygon limited to the mask's rows
    // firstRow..lastRow: each of those rows gets the pixels the whole fill
    // gives it, so calls for disjoint rows may run at the same time. The
    // points are left as they are.
    void fillRowsIntoMask (SxImageAlphaByte& mask, uint8_t value, int firstRow, int lastRow) const;

    // The first point, then smoothInterpolate4 samples at t = 0, 0.05 ... 0.95
    // along every segment that has a neighbour on both sides.
    void smoothCurve();

    // Moves every inner point towards the midpoint of its neighbours by f.
    void relax (float f);

    // Each segment cut into n equal parts; n <= 1 copies the list.
    SxPointList subdivided (int n) const;

    // Removes points that turn sharply (smoothing the three neighbours on each
    // side) or lie closer than 4 pixels to their predecessor.
    void dropNearPoints();

    // Thins a copy at spacing 1 and draws its segments as one-pixel lines.
    void drawInto (SxImageRgbaBytes& image) const;
    void drawInto (SxImageAlphaByte& mask) const;

    // Separating-axis overlap test of two convex polygons.
    static bool convexOverlap (const SxPointList& a, const SxPointList& b);

    std::vector<SxFloatPoint> points;

    // Width and height of the picture the points belong to; (0, 0) for none.
    SxFloatPoint referenceSize;
};
