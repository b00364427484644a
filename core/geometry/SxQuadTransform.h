#pragma once

#include "core/geometry/SxGeometry.h"

// A mapping over four free corners (0 top-left, 1 bottom-left, 2 top-right,
// 3 bottom-right). Document points map to (u, v) by the same cached inverse as
// SxTransform, which is exact for parallelograms and an approximation for
// other quadrilaterals; (u, v) are then multiplied by outputScale.
class SxQuadTransform
{
public:
    SxQuadTransform() = default;
    SxQuadTransform (SxFloatPoint topLeft, SxFloatPoint bottomLeft, SxFloatPoint topRight, SxFloatPoint bottomRight);
    virtual ~SxQuadTransform() = default;

    // Recomputes the inverse mapping from the corners. Corners that admit no
    // mapping (corner 0 on corner 2, or all on one line) map everything to the
    // middle of the unit square.
    virtual void update();

    // The mean of the four corners.
    virtual SxFloatPoint getCentre() const;
    virtual SxFloatPoint getCorner (int index) const;

    // Sets a corner; call update() afterwards.
    virtual void setCorner (int index, SxFloatPoint p);

    void documentToUnit (SxFloatPoint& p) const;
    void unitToDocument (SxFloatPoint& p) const;

    // corner 0.x <= x <= corner 2.x and corner 0.y <= y <= corner 3.y
    bool containsAxisAligned (SxFloatPoint p) const;

    SxFloatPoint corners[4];
    SxFloatPoint p1, p3;
    float reciprocalP1y = 0.0f;
    float invG = 0.0f;
    float invK = 0.0f;
    float invHNumerator = 0.0f;
    float invH = 0.0f;
    float invKAgain = 0.0f;
    SxFloatPoint origin;
    float inverseLength = 0.0f;
    float axisX = 0.0f;
    float axisY = 0.0f;
    float vScale = 0.0f;
    SxFloatPoint outputScale { 1.0f, 1.0f };
};
