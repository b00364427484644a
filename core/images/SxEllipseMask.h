#pragma once

#include "core/geometry/SxGeometry.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A rotated ellipse with a feathered edge: centre, radii, angle (same turning
// sense as SxTransform) and feather width in pixels. update() caches the
// cosine, sine and reciprocal radii that the mappings use.
class SxEllipseMask
{
public:
    SxEllipseMask() = default;
    SxEllipseMask (SxFloatPoint centre, SxFloatPoint radii, double angle, float feather);

    void update();

    // Document pixels to the unit frame (the ellipse is the unit circle) and back.
    SxFloatPoint toUnit (SxFloatPoint p) const;
    SxFloatPoint fromUnit (SxFloatPoint u) const;

    // 1 inside, 0 outside, a smoothstep over `feather` pixels inside the edge.
    float coverageAt (SxFloatPoint p) const;

    // Whole-pixel box around the rotated ellipse, edges inclusive.
    SxFloatRect getBoundingBox() const;

    // Middles of the sides of the rotated box: 0 top, 1 right, 2 bottom, 3 left.
    SxFloatPoint getSideMidpoint (int side) const;

    // Corners of the rotated box: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
    SxFloatPoint getCorner (int k) const;

    // The point of the outline at an angle of the ellipse's own frame.
    SxFloatPoint pointAtAngle (double a) const;

    // As SxFloatPoint::rescale for the centre and the radii (the radii never
    // take the centring term).
    void rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode);

    // Coverage x 255 into a mask (keeping the larger value), or a colour
    // composited with its alpha scaled by the coverage.
    void renderCoverage (SxImageAlphaByte& mask) const;
    void renderCoverage (SxImageRgbaBytes& image, uint32_t colour) const;

    // The outline as a polygon of about 30-pixel segments on masks (255) and
    // 5-pixel segments on colour images.
    void renderOutline (SxImageAlphaByte& mask) const;
    void renderOutline (SxImageRgbaBytes& image, uint32_t colour) const;

    // 5 x 5 squares at the four side midpoints.
    void renderHandles (SxImageAlphaByte& mask) const;
    void renderHandles (SxImageRgbaBytes& image, uint32_t colour) const;

    // Editors' view of the same ellipse: update() under the name they use,
    // whether a document point lies inside (the feather taken in the unit
    // frame), and the side midpoints with (0, 0) for any other side.
    void prepare() { update(); }
    bool contains (SxFloatPoint p) const;
    SxFloatPoint getEdgeMidpoint (int side) const;

    SxFloatPoint centre;
    SxFloatPoint radii { 50.0f, 50.0f };
    double angle = 0.0;
    float feather = 0.0f;

    float cosAngle = 1.0f;
    float sinAngle = 0.0f;
    float inverseRadiusX = 0.02f;
    float inverseRadiusY = 0.02f;

    // Selected in an editor's list of ellipses.
    bool selected = false;
};
