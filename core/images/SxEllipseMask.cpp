/*
 * Draws a rotated ellipse as feathered coverage, a polygon outline or small squares at its side
 * midpoints, on grey masks and colour pictures. The area drawing asks coverageAt about the pixels
 * of the bounding box, and coverageAt works in the unit frame reached through toUnit. Outline
 * points, side midpoints and corners go the other way, from fixed unit positions through fromUnit.
 * Both directions share the cosine and sine that update() caches, so a new angle or new radii must
 * be followed by update() before any drawing or query.
 */
#include "core/images/SxEllipseMask.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"

#include <algorithm>
#include <cmath>

SxEllipseMask::SxEllipseMask (SxFloatPoint c, SxFloatPoint r, double a, float f)
    : centre (c), radii (r), angle (a), feather (f)
{
    update();
}

// The centre and the feather are read directly, so changing only those needs no update(). Radii
// are used both directly (fromUnit, the box) and through the cached reciprocals (toUnit), and the
// two disagree until this has run.
void SxEllipseMask::update()
{
    cosAngle = (float) std::cos (angle);
    sinAngle = (float) std::sin (angle);
    // a zero radius has no inside: its reciprocal stays 0 and coverage is 0
    inverseRadiusX = radii.x != 0.0f ? 1.0f / radii.x : 0.0f;
    inverseRadiusY = radii.y != 0.0f ? 1.0f / radii.y : 0.0f;
}

SxFloatPoint SxEllipseMask::toUnit (SxFloatPoint p) const
{
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    // Undoes the ellipse's turn with y pointing down; fromUnit applies the transposed rotation, so
    // the signs in the two must change together.
    const float lx = dx * cosAngle - dy * sinAngle;
    const float ly = dx * sinAngle + dy * cosAngle;
    return { lx * inverseRadiusX, ly * inverseRadiusY };
}

SxFloatPoint SxEllipseMask::fromUnit (SxFloatPoint u) const
{
    const float lx = u.x * radii.x, ly = u.y * radii.y;
    return { centre.x + lx * cosAngle + ly * sinAngle, centre.y - lx * sinAngle + ly * cosAngle };
}

float SxEllipseMask::coverageAt (SxFloatPoint p) const
{
    // With a reciprocal of 0, toUnit flattens that axis to 0 and far points would seem to be
    // inside, so this test has to come first.
    if (inverseRadiusX == 0.0f || inverseRadiusY == 0.0f)
        return 0.0f;

    const SxFloatPoint u = toUnit (p);
    const float r = std::sqrt (u.x * u.x + u.y * u.y);
    // Written as a negation so that a NaN radius also counts as outside.
    if (! (r <= 1.0f))
        return 0.0f;
    if (feather <= 0.0f)
        return 1.0f;

    // pixels to the edge along the ray from the centre
    const float distance = std::sqrt (square (p.x - centre.x) + square (p.y - centre.y));
    // The edge lies distance / r pixels from the centre, which leaves distance / r - distance to
    // go. For a circle of radius 50 with feather 10, a point 45 pixels out has r = 0.9, inside =
    // 5, t = 0.5 and coverage 0.5. The centre has no ray to follow, so it takes the full feather
    // and gets 1.
    const float inside = r > 0.0f ? (1.0f - r) * distance / r : feather;
    const float t = std::min (inside / feather, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

SxFloatRect SxEllipseMask::getBoundingBox() const
{
    // Half the width and height of the turned ellipse itself, tighter than the box around its
    // turned corners: radii 50 and 20 at a quarter turn give about 20 across and 50 down.
    const float ex = std::sqrt (square (radii.x * cosAngle) + square (radii.y * sinAngle));
    const float ey = std::sqrt (square (radii.x * sinAngle) + square (radii.y * cosAngle));
    return { std::floor (centre.x - ex), std::floor (centre.y - ey), std::ceil (centre.x + ex), std::ceil (centre.y + ey) };
}

SxFloatPoint SxEllipseMask::getSideMidpoint (int side) const
{
    static const SxFloatPoint unit[] = { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } };
    return fromUnit (unit[std::clamp (side, 0, 3)]);
}

SxFloatPoint SxEllipseMask::getCorner (int k) const
{
    static const SxFloatPoint unit[] = { { -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 } };
    return fromUnit (unit[std::clamp (k, 0, 3)]);
}

SxFloatPoint SxEllipseMask::pointAtAngle (double a) const
{
    // The sine is negated because y grows downwards: a quarter turn gives the top of the unit
    // circle, not the bottom.
    return fromUnit ({ (float) std::cos (a), (float) -std::sin (a) });
}

void SxEllipseMask::rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    centre.rescale (newSize, oldSize, mode);
    // Mode 4 becomes 3 for the radii because they are lengths and must not be shifted as a
    // position is.
    radii.rescale (newSize, oldSize, mode == 4 ? 3 : mode);
    update();
}

namespace
{
// The pixel rows and columns of a box inside a picture of w x h.
bool boxRange (const SxFloatRect& box, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    // All four results are inclusive, so callers loop with <=; a box wholly outside the picture
    // ends with a start beyond its end and gives false.
    x0 = std::max (sxTruncToInt (box.left), 0);
    y0 = std::max (sxTruncToInt (box.top), 0);
    x1 = std::min (sxTruncToInt (box.right), w - 1);
    y1 = std::min (sxTruncToInt (box.bottom), h - 1);
    return x0 <= x1 && y0 <= y1;
}

int outlineSegments (const SxEllipseMask& e, float segmentLength)
{
    const float rx = std::abs (e.radii.x), ry = std::abs (e.radii.y);
    // Ramanujan's approximation of an ellipse's perimeter. Radii of 50 and 50 give about 314,
    // hence 10 segments of length 30 or 62 of length 5.
    const float circumference = 3.141592f * (3.0f * (rx + ry) - std::sqrt ((3.0f * rx + ry) * (rx + 3.0f * ry)));
    // Tested before the conversion to int, which has no defined result for infinity or NaN; 0
    // segments makes walkOutline draw nothing.
    if (! std::isfinite (circumference))
        return 0;
    return std::clamp ((int) (circumference / segmentLength), 8, 100000);
}

template <typename DrawSegment>
void walkOutline (const SxEllipseMask& e, float segmentLength, DrawSegment&& draw)
{
    const int n = outlineSegments (e, segmentLength);
    SxFloatPoint previous = e.pointAtAngle (0.0);
    for (int i = 1; i <= n; ++i)
    {
        // Each angle is computed from i rather than by adding steps, so errors don't build up and
        // the last point meets the first to within rounding.
        const SxFloatPoint next = e.pointAtAngle (2.0 * 3.141592 * i / n);
        draw (previous, next);
        previous = next;
    }
}
} // namespace

void SxEllipseMask::renderCoverage (SxImageAlphaByte& mask) const
{
    int x0, y0, x1, y1;
    if (mask.data == nullptr || ! boxRange (getBoundingBox(), mask.width, mask.height, x0, y0, x1, y1))
        return;

    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        // Taking the maximum lets several ellipses share one mask in any order, and never lowers
        // what is already there.
        for (int x = x0; x <= x1; ++x)
            row[x] = std::max (row[x], (uint8_t) (int) (coverageAt ({ (float) x, (float) y }) * 255.0f));
    }
}

void SxEllipseMask::renderCoverage (SxImageRgbaBytes& image, uint32_t colour) const
{
    int x0, y0, x1, y1;
    if (image.data == nullptr || ! boxRange (getBoundingBox(), image.width, image.height, x0, y0, x1, y1))
        return;

    const int alpha = (int) (colour & 0xff);
    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = image.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            // The lowest byte of colour is its alpha: 128 at coverage 0.5 becomes 64, while the
            // upper three bytes pass through unchanged.
            const int a = (int) (coverageAt ({ (float) x, (float) y }) * (float) alpha);
            compositePixelOver (row[x], (colour & 0xffffff00u) | (uint32_t) a);
        }
    }
}

void SxEllipseMask::renderOutline (SxImageAlphaByte& mask) const
{
    walkOutline (*this, 30.0f, [&mask] (SxFloatPoint a, SxFloatPoint b) { mask.drawLine (a, b, 255); });
}

void SxEllipseMask::renderOutline (SxImageRgbaBytes& image, uint32_t colour) const
{
    walkOutline (*this, 5.0f, [&] (SxFloatPoint a, SxFloatPoint b) { image.drawLine (a, b, colour); });
}

void SxEllipseMask::renderHandles (SxImageAlphaByte& mask) const
{
    for (int side = 0; side < 4; ++side)
    {
        const SxFloatPoint p = getSideMidpoint (side);
        int x0, y0, x1, y1;
        // Two pixels either side of the midpoint, both ends included, make five: a midpoint at x =
        // 10.4 covers columns 8 to 12.
        if (mask.data != nullptr && boxRange ({ p.x - 2, p.y - 2, p.x + 2, p.y + 2 }, mask.width, mask.height, x0, y0, x1, y1))
            mask.fillRect ({ (float) x0, (float) y0, (float) x1, (float) y1 }, 255);
    }
}

void SxEllipseMask::renderHandles (SxImageRgbaBytes& image, uint32_t colour) const
{
    for (int side = 0; side < 4; ++side)
    {
        const SxFloatPoint p = getSideMidpoint (side);
        int x0, y0, x1, y1;
        if (image.data != nullptr && boxRange ({ p.x - 2, p.y - 2, p.x + 2, p.y + 2 }, image.width, image.height, x0, y0, x1, y1))
        {
            SxFloatRect r ((float) x0, (float) y0, (float) x1, (float) y1);
            image.fillRect (r, colour);
        }
    }
}

bool SxEllipseMask::contains (SxFloatPoint p) const
{
    const auto u = toUnit (p);
    const double d = std::sqrt ((double) u.x * u.x + (double) u.y * u.y);
    const double f = feather;
    const double edge = std::min (1.0, std::max ((d - f) / (1.0 - f), 0.0));
    return 1.0 - edge > 0.0;
}

SxFloatPoint SxEllipseMask::getEdgeMidpoint (int side) const
{
    // Any other side is answered with a default point, whereas getSideMidpoint clamps it to the
    // nearest valid side.
    return side >= 0 && side <= 3 ? getSideMidpoint (side) : SxFloatPoint();
}
