/*
 * Converts points between document space and scaled unit space over four free corners. update()
 * caches the inverse coefficients that documentToUnit() reads, while unitToDocument() blends the
 * live corners. After a corner moves, the two directions agree again only once update() has run.
 */
#include "core/geometry/SxQuadTransform.h"
#include "core/geometry/SxTransform.h"

SxQuadTransform::SxQuadTransform (SxFloatPoint topLeft, SxFloatPoint bottomLeft, SxFloatPoint topRight,
                                  SxFloatPoint bottomRight)
{
    corners[0] = topLeft;
    corners[1] = bottomLeft;
    corners[2] = topRight;
    corners[3] = bottomRight;
    // During construction this virtual call runs this class's update(), even when a derived object
    // is being built.
    update();
}

void SxQuadTransform::update()
{
    SxUnitMapping m;
    m.compute (corners, true);

    p1 = m.p1;
    p3 = m.p3;
    reciprocalP1y = m.reciprocalP1y;
    invG = m.invG;
    invK = m.invK;
    invHNumerator = m.invHNumerator;
    invH = m.invH;
    invKAgain = m.invK;
    origin = corners[0];
    inverseLength = m.inverseLength;
    axisX = m.axisX;
    axisY = m.axisY;
    vScale = m.vScale;
}

SxFloatPoint SxQuadTransform::getCentre() const
{
    const float x = corners[0].x + corners[1].x + corners[2].x + corners[3].x;
    const float y = corners[0].y + corners[1].y + corners[2].y + corners[3].y;
    return { x * 0.25f, y * 0.25f };
}

SxFloatPoint SxQuadTransform::getCorner (int index) const
{
    return index >= 0 && index < 4 ? corners[index] : SxFloatPoint();
}

void SxQuadTransform::setCorner (int index, SxFloatPoint p)
{
    if (index >= 0 && index < 4)
        corners[index] = p;
}

void SxQuadTransform::documentToUnit (SxFloatPoint& p) const
{
    // A zero inverseLength marks corners without a mapping. The middle is still scaled below, so
    // an outputScale of (200, 100) gives (100, 50).
    if (inverseLength == 0.0f)
        p = { 0.5f, 0.5f };
    else
        sxMapToUnit (p, origin, axisX, axisY, inverseLength, vScale, invG, invH, invK);

    p.x *= outputScale.x;
    p.y *= outputScale.y;
}

void SxQuadTransform::unitToDocument (SxFloatPoint& p) const
{
    // Dividing undoes outputScale, so neither component may be zero.
    p = sxBlendCorners (corners, p.x / outputScale.x, p.y / outputScale.y);
}

bool SxQuadTransform::containsAxisAligned (SxFloatPoint p) const
{
    return corners[0].x <= p.x && p.x <= corners[2].x && corners[0].y <= p.y && p.y <= corners[3].y;
}
