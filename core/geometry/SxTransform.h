#pragma once

#include "core/geometry/SxGeometry.h"

#include <cmath>
#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxSegment;

// A rotated rectangle in document pixels: a centre, an orientation in radians
// (positive turns counter-clockwise on screen) and a size. update() derives the
// four corners (0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right in the
// item's own frame) and a cached mapping to and from the unit square; every
// query below relies on update() having run after the last change.
//
// A transform of zero width or height (or one whose numbers are not finite)
// covers nothing: its mapping sends every point to the middle of the unit
// square and its coverage is 0.
class SxTransform
{
public:
    SxTransform() = default;
    SxTransform (SxFloatPoint centre, double angle, SxFloatPoint size)
        : center (centre), orientation (angle), scale (size) {}
    virtual ~SxTransform() = default;

    SxTransform (const SxTransform&) = default;
    SxTransform& operator= (const SxTransform&) = default;

    // Recomputes the corners and the cached inverse mapping.
    virtual void update();

    // Rescales the centre and the size from a document of oldSize to one of
    // newSize (the modes of SxFloatPoint::rescale; the size never takes the
    // centring term). The corners stay stale until update().
    virtual void rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode);

    // Whole-number bounding box of the corners (right and bottom exclusive-1).
    SxFloatRect getBoundingBox() const;

    void documentToUnit (SxFloatPoint& p) const;
    void unitToDocument (SxFloatPoint& p) const;

    // 1 inside; with soft, fades to 0 over one pixel outside the edges.
    float coverageAt (float x, float y, bool soft) const;
    bool contains (SxFloatPoint p) const;
    bool intersectsRect (const SxFloatRect& r) const;

    // Handles 0-3 are the corners, 4 top, 5 bottom, 6 left, 7 right edge middles.
    SxFloatPoint getHandlePosition (int handle) const;

    // Resizes by dragging a handle to target, the opposite corner or edge
    // staying in place. lockOrSymmetric locks the aspect ratio for corners
    // and moves both edges for edge handles. Call update() afterwards.
    void dragHandle (int handle, SxFloatPoint target, bool lockOrSymmetric, bool keepCentre, SxFloatPoint minimumSize);

    // Rebuilds this transform from its corners carried from oldFrame's unit
    // square into newFrame's.
    void remapCorners (SxTransform newFrame, SxTransform oldFrame);

    // Draws src stretched over the rectangle into dest (source-over), limited
    // to the bounding box grown by 2 pixels, the destination and the optional clip.
    void renderImage (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, const SxFloatRect* clip,
                      bool soft, bool bilinear, float opacity);

    // renderImage into a picture that holds only part of a destination of
    // destWidth x destHeight: the window's pixel (0, 0) is the destination's
    // pixel (windowX, windowY). The pixels drawn are renderImage's, limited
    // to the window.
    void renderImageInWindow (SxImageRgbaBytes& window, int windowX, int windowY, int destWidth, int destHeight,
                              const SxImageRgbaBytes& src, const SxFloatRect* clip, bool soft, bool bilinear,
                              float opacity);

    // renderImageInWindow limited to the destination's rows firstRow..lastRow
    // (inclusive): each row's pixels are those of the whole call, so calls for
    // disjoint row ranges may run at the same time on one window.
    void renderImageInWindowRows (SxImageRgbaBytes& window, int windowX, int windowY, int destWidth,
                                  int destHeight, const SxImageRgbaBytes& src, const SxFloatRect* clip, bool soft,
                                  bool bilinear, float opacity, int firstRow, int lastRow);

    // True when one lies wholly inside the other or their outlines meet.
    bool overlaps (SxTransform other) const;

    // Bounding box of the intersection of the two outlines, or kSxEmptyRect.
    SxFloatRect intersectionBounds (const SxTransform& other) const;

    // As renderImage, but only where the pixel also falls inside sourceFrame,
    // whose unit coordinates pick the source pixel (nearest).
    void renderImageFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, const SxTransform& sourceFrame,
                          const SxFloatRect* clip, bool soft, float opacity);

    // Draws a mask stretched over the rectangle: d + (255 - d) s / 255.
    void renderMask (SxImageAlphaByte& dest, const SxImageAlphaByte& src, const SxFloatRect* clip,
                     bool soft, bool bilinear, float opacity);

    // Writes the rectangle's coverage (x 255) into a mask the same way.
    void renderCoverage (SxImageAlphaByte& dest, const SxFloatRect* clip, bool soft, float opacity);

    // Composites colour, its alpha scaled by the mask sample, coverage and opacity.
    void renderMaskColored (SxImageRgbaBytes& dest, const SxImageAlphaByte& src, uint32_t colour,
                            const SxFloatRect* clip, bool soft, bool bilinear, float opacity);

    // A frame along the inside of the edges, max(w, h) x 20 x 0.004 x f wide.
    void renderFrameMask (SxImageAlphaByte& dest, float f, const SxFloatRect* clip);

    bool isDegenerate() const { return inverseLength == 0.0f; }

    // documentToUnit of the `count` pixels (x0 + i, y) of one row: u[i] and
    // v[i] are the values documentToUnit gives, several pixels at a time
    // where the vector unit allows.
    void rowToUnit (int y, int x0, int count, float* u, float* v) const;

    SxFloatPoint center;
    double orientation = 0.0;
    SxFloatPoint scale { 100.0f, 100.0f };
    SxFloatPoint corners[4];

    float invG = 0.0f;
    float invH = 0.0f;
    float invK = 0.0f;
    SxFloatPoint origin;
    float inverseLength = 0.0f;
    float axisX = 0.0f;
    float axisY = 0.0f;
    float vScale = 0.0f;

protected:
    // The pixel range a render walks: the grown bounding box clipped to the
    // destination and the clip; false when nothing is left.
    bool renderRange (int destWidth, int destHeight, const SxFloatRect* clip,
                      int& x0, int& y0, int& x1, int& y1);
};

// The cached inverse mapping over four corners, shared with SxQuadTransform.
// For a rectangle it is exact; for a free quadrilateral an approximation.
struct SxUnitMapping
{
    SxFloatPoint p1, p3;
    float reciprocalP1y = 0.0f;
    float invG = 0.0f;
    float invK = 0.0f;
    float invHNumerator = 0.0f;
    float invH = 0.0f;
    SxFloatPoint origin;
    float inverseLength = 0.0f;
    float axisX = 0.0f;
    float axisY = 0.0f;
    float vScale = 0.0f;

    // false (and every value 0) when the corners admit no mapping.
    bool compute (const SxFloatPoint corners[4], bool singlePrecisionLength);
};

// The mapping of a document point to (u, v) with the cached values (inline:
// the placement loops call it for every pixel).
inline void sxMapToUnit (SxFloatPoint& p, SxFloatPoint origin, float axisX, float axisY, float inverseLength,
                  float vScale, float invG, float invH, float invK)
{
    const float dx = p.x - origin.x;
    const float dy = p.y - origin.y;
    const float pu = (axisX * dx + axisY * dy) * inverseLength;
    const float q = (axisX * dy - axisY * dx) * vScale;
    const float t = invG * q + pu;

    // A rectangle (or any parallelogram) has invH = invK = 0: both
    // denominators are exactly 1 for finite values, and the quotients are
    // t and q themselves.
    if (invH == 0.0f && invK == 0.0f && std::isfinite (t) && std::isfinite (q))
    {
        p.x = t;
        p.y = q;
        return;
    }

    const float uDen = invH * q + 1.0f;
    const float vDen = t * invK + 1.0f;
    p.x = (float) ((double) t / (double) uDen);
    p.y = (float) ((double) q / (double) vDen);
}

// The bilinear blend of the four corners at (u, v).
SxFloatPoint sxBlendCorners (const SxFloatPoint corners[4], float u, float v);
