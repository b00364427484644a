/*
 * Measures distances and crossings between line segments, derives their unit direction and stores
 * their end points as nested XML. Crossings are decided on whole-number coordinates, whereas point
 * distances use the floats; distanceToSegment() tries the crossing first, then measures from the
 * ends. None of these tests reads the cached direction data, so they work without
 * computeDirection().
 */
#include "core/geometry/SxSegment.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/geometry/SxTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Coordinates are truncated to 64-bit integers; values beyond any sane
// document are held at a bound so that the products below stay exact.
int64_t truncCoordinate (float v)
{
    constexpr double bound = 1099511627776.0; // 2^40
    // Only NaN differs from itself, and converting it to an integer would be undefined.
    if (! (v == v))
        return 0;
    const double d = std::max (-bound, std::min ((double) v, bound));
    return (int64_t) d;
}

int signOf (__int128 v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

float SxSegment::distanceToPoint (SxFloatPoint p) const
{
    const SxFloatPoint d = mPt2 - mPt1;
    SxFloatPoint q = p - mPt1;

    if (! d.isZero())
    {
        // t is the projection of p, 0 at mPt1 and 1 at mPt2; below 0, q keeps its offset from
        // mPt1. For (0, 0)-(10, 0) and p = (13, 4), t is 1.3, q becomes (3, 4) and the distance 5.
        const float t = (q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y);

        if (t > 1.0f)
            q = p - mPt2;
        else if (t >= 0.0f)
            q = p - (mPt1 + d * t);
    }

    return std::sqrt (q.x * q.x + q.y * q.y);
}

bool SxSegment::intersectWith (const SxSegment& other, SxFloatPoint& crossing) const
{
    using I = __int128;
    const I x1 = truncCoordinate (mPt1.x), y1 = truncCoordinate (mPt1.y);
    const I x2 = truncCoordinate (mPt2.x), y2 = truncCoordinate (mPt2.y);
    const I x3 = truncCoordinate (other.mPt1.x), y3 = truncCoordinate (other.mPt1.y);
    const I x4 = truncCoordinate (other.mPt2.x), y4 = truncCoordinate (other.mPt2.y);

    // The sign of a1*x + b1*y + c1 tells the side of this line. For (0, 0)-(4, 4) against (0,
    // 4)-(4, 0), r3 is -16 and r4 is 16, so the other segment's ends lie on opposite sides. Zero
    // means an end on the line.
    const I a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
    const I r3 = a1 * x3 + b1 * y3 + c1;
    const I r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && signOf (r3) == signOf (r4))
        return false;

    const I a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
    const I r1 = a2 * x1 + b2 * y1 + c2;
    const I r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && signOf (r1) == signOf (r2))
        return false;

    // Zero for parallel lines, which have no single crossing point. When such segments overlap,
    // distanceToSegment() still reaches 0 through its end distances.
    const I denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;

    // Half the divisor, added with the numerator's sign, makes the truncating division round to
    // nearest: -80 / -32 becomes -96 / -32 = 3.
    const I offset = (denom < 0 ? -denom : denom) / 2;
    const I numX = b1 * c2 - b2 * c1;
    const I numY = a2 * c1 - a1 * c2;

    const I cx = (numX >= 0 ? numX + offset : numX - offset) / denom;
    const I cy = (numY >= 0 ? numY + offset : numY - offset) / denom;
    crossing = { (float) (double) cx, (float) (double) cy };
    return true;
}

float SxSegment::distanceToSegment (const SxSegment& other) const
{
    SxFloatPoint crossing;
    if (intersectWith (other, crossing))
        return 0.0f;

    float d = 65535.0f;
    d = std::min (d, other.distanceToPoint (mPt1));
    d = std::min (d, other.distanceToPoint (mPt2));
    d = std::min (d, distanceToPoint (other.mPt1));
    d = std::min (d, distanceToPoint (other.mPt2));
    return d;
}

double SxSegment::computeDirection()
{
    // The nudge moves the stored end point itself, so later distances and saves include it.
    if (mPt2.x == mPt1.x)
        mPt2.x += 0.01f;
    if (mPt2.y == mPt1.y)
        mPt2.y += 0.01f;

    mDx = (double) mPt2.x - (double) mPt1.x;
    mDy = (double) mPt2.y - (double) mPt1.y;
    mLength = std::sqrt (mDx * mDx + mDy * mDy);

    // At coordinates so large that the nudge is lost the length can still be
    // 0: the direction then stays zero rather than dividing by it.
    if (mLength == 0.0 || ! std::isfinite (mLength))
    {
        mDirX = mDirY = mInvLength = 0.0;
        return mLength;
    }

    mDirX = mDx / mLength;
    mDirY = mDy / mLength;
    mInvLength = 1.0 / mLength;
    return mLength;
}

SxSegment SxSegment::fromTransformEdge (const SxTransform& t, int k)
{
    switch (k)
    {
        // Corners are stored 0, 1, 3, 2 around the outline, hence this order; each edge starts
        // where the previous one ends.
        case 0: return SxSegment (t.corners[0], t.corners[1]);
        case 1: return SxSegment (t.corners[1], t.corners[3]);
        case 2: return SxSegment (t.corners[3], t.corners[2]);
        default: return SxSegment (t.corners[2], t.corners[0]);
    }
}

void SxSegment::saveToPropertySet (SxPropertySet& parent, const juce::String& key) const
{
    SxPropertySet set;
    setPropertyFloat (set, "mPt1.x", mPt1.x);
    setPropertyFloat (set, "mPt1.y", mPt1.y);
    setPropertyFloat (set, "mPt2.x", mPt2.x);
    setPropertyFloat (set, "mPt2.y", mPt2.y);
    set.storeAsXmlValue (parent, key);
}

void SxSegment::loadFromPropertySet (SxPropertySet& parent, const juce::String& key)
{
    if (! parent.containsKey (key))
        return;

    const auto xml = parseXmlSafely (parent.getValue (key));
    // Text that does not parse leaves both end points as they were.
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.restoreFromXml (*xml);
    mPt1 = { readStoredFloat (set, "mPt1.x", 0.0f), readStoredFloat (set, "mPt1.y", 0.0f) };
    mPt2 = { readStoredFloat (set, "mPt2.x", 0.0f), readStoredFloat (set, "mPt2.y", 0.0f) };
}
