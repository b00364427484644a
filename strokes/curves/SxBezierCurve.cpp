/*
 * Turns cubic Bezier paths into sampled points, reshapes and cuts their anchors, and stores them
 * in property sets. The plain and the piecewise sampler both go through forEachSample, which asks
 * getNumSegments for the number of cubics, has getSegment build each one and hands points from
 * pointAt to a callback. The editing methods change the anchor list directly and treat handles as
 * absolute positions, so an anchor moved on its own leaves its handles behind. Loading depends on
 * the same key names and value order that saving uses.
 */
#include "strokes/curves/SxBezierCurve.h"

#include "core/images/SxPixelHelpers.h"
#include "core/properties/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// Sampling densities beyond this would only spin: the step no longer moves
// the parameter in any useful way.
constexpr double maxSamplesPerSegment = 1.0e6;

// The parameter step for a sampling density, or 0 when the density gives no
// samples (not a positive number).
double sampleStep (float samplesPerSegment)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is turned away
    // together with zero and negative densities.
    if (! (samplesPerSegment > 0.0f))
        return 0.0;
    return 1.0 / std::min ((double) samplesPerSegment, maxSamplesPerSegment);
}

// Walks the segments in order and calls fn with the points at t = 0, dt, 2 dt and so on. Density 4
// gives dt 0.25 and five points per segment, both ends included. Density 2.5 gives dt 0.4 and
// stops at 0.8, because 1.2 lies past the limit.
template <typename Fn>
void forEachSample (const SxBezierCurve& curve, float samplesPerSegment, Fn&& fn)
{
    const double dt = sampleStep (samplesPerSegment);
    if (dt == 0.0)
        return;

    const int segments = curve.getNumSegments();
    for (int i = 0; i < segments; ++i)
    {
        const SxCubicSegment segment = curve.getSegment (i);
        // The tenth of a step of slack keeps the end point when the repeated additions land
        // slightly above 1; it is too small to let a whole extra step in.
        for (double t = 0.0; t <= 1.0 + 0.1 * dt; t += dt)
            fn (segment.pointAt (t));
    }
}

// Saving and loading both index this table, so its order must match the order of the six values in
// each of them. The anchor number is put in front, which gives keys such as "0mAnchor.x".
const char* const anchorKeys[6] = { "mAnchor.x", "mAnchor.y", "mHandle1.x", "mHandle1.y", "mHandle2.x", "mHandle2.y" };
} // namespace

SxCubicSegment::SxCubicSegment (SxFloatPoint a, SxFloatPoint b, SxFloatPoint c, SxFloatPoint d)
    : p0 (a), p1 (b), p2 (c), p3 (d)
{
    // The coefficients build on each other: c first, then b from c, then a from both. Control x
    // values 0, 1, 2, 3 give cx = 3, bx = 0 and ax = 0, which is the straight run x = 3t. The
    // differences are taken in double so that float rounding does not enter them.
    cx = 3.0 * ((double) p1.x - (double) p0.x);
    bx = 3.0 * ((double) p2.x - (double) p1.x) - cx;
    ax = (double) p3.x - (double) p0.x - cx - bx;
    cy = 3.0 * ((double) p1.y - (double) p0.y);
    by = 3.0 * ((double) p2.y - (double) p1.y) - cy;
    ay = (double) p3.y - (double) p0.y - cy - by;
}

SxFloatPoint SxCubicSegment::pointAt (double t) const
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return { (float) (ax * t3 + bx * t2 + cx * t + (double) p0.x),
             (float) (ay * t3 + by * t2 + cy * t + (double) p0.y) };
}

SxBezierCurve* SxBezierCurve::clone() const
{
    auto* copy = new SxBezierCurve();
    copy->points = points;
    copy->Closed = Closed;
    return copy;
}

// A lone anchor on an open curve would give n - 1 = 0, hence the lower bound of 1. Four anchors
// give 3 segments open and 4 closed.
int SxBezierCurve::getNumSegments() const
{
    const int n = (int) points.size();
    if (n == 0)
        return 0;
    return std::max (1, n - 1 + (Closed ? 1 : 0));
}

SxCubicSegment SxBezierCurve::getSegment (int index) const
{
    const int n = (int) points.size();
    if (n == 0)
        return {};

    if (n == 1)
    {
        // The curve leaves toward the outgoing handle and comes back to the anchor; the incoming
        // handle plays no part.
        const auto& p = points[0];
        return SxCubicSegment (p.mAnchor, p.mHandle2, p.mAnchor, p.mAnchor);
    }

    const int i = std::clamp (index, 0, n - 1);
    // The last anchor joins anchor 0 on a closed curve. On an open one it is paired with itself,
    // which keeps the lookup in range for an index past the last real segment.
    const int j = (i == n - 1) ? (Closed ? 0 : i) : i + 1;
    return SxCubicSegment (points[(size_t) i].mAnchor, points[(size_t) i].mHandle2,
                           points[(size_t) j].mHandle1, points[(size_t) j].mAnchor);
}

void SxBezierCurve::sampleInto (SxPointList& out, float samplesPerSegment) const
{
    forEachSample (*this, samplesPerSegment, [&out] (SxFloatPoint p) { out.add (p); });

    if (Closed && ! out.isEmpty())
    {
        const SxFloatPoint first = out[0];
        const SxFloatPoint last = out[out.size() - 1];
        if (first.x != last.x && first.y != last.y)
            out.add (first);
    }
}

void SxBezierCurve::sampleInPieces (std::vector<SxPointList>& pieces, float pieceLength, float samplesPerSegment) const
{
    // An open curve of one anchor still counts as one segment in getNumSegments, so it has to be
    // excluded separately here.
    if (getNumSegments() == 0 || (! Closed && points.size() < 2))
        return;

    SxPointList working;
    SxFloatPoint previous = getSegment (0).p0;
    float running = 0.0f;

    forEachSample (*this, samplesPerSegment, [&] (SxFloatPoint p)
    {
        working.add (p);
        running += distanceBetween (previous, p);
        // With samples 3 apart and a pieceLength of 5, the running length reads 0, 3, 6, so the
        // first piece is cut at the third sample. That sample also opens the next piece and the
        // count restarts at 0. Whatever is left in working at the end is not handed out.
        if (running > pieceLength)
        {
            pieces.push_back (working);
            working.clear();
            working.add (p);
            running = 0.0f;
        }
        previous = p;
    });
}

void SxBezierCurve::sampleSmoothInto (SxPointList& out, float samplesPerSegment) const
{
    const int n = (int) points.size();
    if (n == 0 || ! (samplesPerSegment > 0.0f))
        return;

    std::vector<SxFloatPoint> anchors;
    anchors.reserve ((size_t) n + 1);
    for (const auto& p : points)
        anchors.push_back (p.mAnchor);
    // On an open curve the extra entry is read only when there is a single anchor: the loop below
    // still runs once then and needs anchors[1] to exist.
    anchors.push_back (points[(size_t) std::max (0, Closed ? n - 1 : n - 2)].mAnchor);

    const int count = (int) anchors.size();
    const int m = Closed ? count : count - 1;
    const float dt = (float) (1.0 / std::min ((double) samplesPerSegment, maxSamplesPerSegment));

    for (int i = 0; i < std::max (1, m - 1); ++i)
    {
        // Each stretch runs from b to c, with a and d as the outer neighbours that shape it. At
        // the ends a missing neighbour is replaced by the nearest anchor: three open anchors use
        // the index sets 0, 0, 1, 2 and 0, 1, 2, 2.
        const SxFloatPoint a = anchors[(size_t) std::max (0, i - 1)];
        const SxFloatPoint b = anchors[(size_t) i];
        const SxFloatPoint c = anchors[(size_t) i + 1];
        const SxFloatPoint d = anchors[(size_t) (i < m - 2 ? i + 2 : i + 1)];

        for (float t = 0.0f; t < 1.0f + dt; t += dt)
            out.add ({ smoothInterpolate4 (t, a.x, b.x, c.x, d.x), smoothInterpolate4 (t, a.y, b.y, c.y, d.y) });
    }
}

SxFloatPoint SxBezierCurve::getCentre() const
{
    if (points.empty())
        return {};

    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    auto take = [&] (SxFloatPoint p)
    {
        minX = std::min (minX, p.x);
        minY = std::min (minY, p.y);
        maxX = std::max (maxX, p.x);
        maxY = std::max (maxY, p.y);
    };

    // The first incoming and the last outgoing handle stay out of the box; on an open curve of
    // several anchors no segment uses them.
    for (size_t i = 0; i < points.size(); ++i)
    {
        take (points[i].mAnchor);
        if (i > 0)
            take (points[i].mHandle1);
        if (i + 1 < points.size())
            take (points[i].mHandle2);
    }

    return { (minX + maxX) / 2.0f, (minY + maxY) / 2.0f };
}

bool SxBezierCurve::isNoLongerThan (float length) const
{
    float sum = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        sum += distanceBetween (points[i - 1].mAnchor, points[i].mAnchor);
    // With fewer than two anchors the sum is 0, so any length from 0 up passes.
    return length >= sum;
}

void SxBezierCurve::translate (SxFloatPoint offset)
{
    for (auto& p : points)
    {
        p.mAnchor = p.mAnchor + offset;
        p.mHandle1 = p.mHandle1 + offset;
        p.mHandle2 = p.mHandle2 + offset;
    }
}

void SxBezierCurve::rotateAndScale (double angle, SxFloatPoint centre, float scale)
{
    const double c = std::cos (angle);
    const double s = std::sin (angle);
    auto turn = [&] (SxFloatPoint& p)
    {
        // Both offsets are taken before p is written, since the new y still needs the old x. A
        // quarter turn with scale 2 about the origin takes (1, 0) to (0, 2).
        const double dx = (double) p.x - (double) centre.x;
        const double dy = (double) p.y - (double) centre.y;
        p.x = (float) ((double) centre.x + (double) scale * (c * dx - s * dy));
        p.y = (float) ((double) centre.y + (double) scale * (s * dx + c * dy));
    };

    for (auto& p : points)
    {
        turn (p.mAnchor);
        turn (p.mHandle1);
        turn (p.mHandle2);
    }
}

// Reads only anchors and writes only handles, so the order of the visits does not affect the
// result. The first and last anchors keep their handles even on a closed curve, and fewer than
// three anchors means no change.
void SxBezierCurve::smoothHandles (float amount)
{
    const int n = (int) points.size();
    for (int i = 1; i < n - 1; ++i)
    {
        auto& p = points[(size_t) i];
        const SxFloatPoint before = points[(size_t) i - 1].mAnchor;
        const SxFloatPoint after = points[(size_t) i + 1].mAnchor;

        const SxFloatPoint span = after - before;
        const float spanLength = span.length();
        // Neighbours on one spot give no tangent: the handles then move
        // toward the anchor itself.
        const SxFloatPoint dir = spanLength > 0.0f ? span * (1.0f / spanLength) : SxFloatPoint();
        // Anchors at x = 0, 4, 10 give the middle one a back of 2 and an ahead of 3. An amount of
        // 1 then puts its handles at 2 and 7, and an amount of 0 leaves them where they were.
        const float back = 0.5f * distanceBetween (p.mAnchor, before);
        const float ahead = 0.5f * distanceBetween (after, p.mAnchor);

        p.mHandle1 = (p.mAnchor - dir * back) * amount + p.mHandle1 * (1.0f - amount);
        p.mHandle2 = (p.mAnchor + dir * ahead) * amount + p.mHandle2 * (1.0f - amount);
    }
}

void SxBezierCurve::relaxAnchors (float amount)
{
    const int n = (int) points.size();
    for (int i = 1; i < n - 1; ++i)
    {
        auto& p = points[(size_t) i];
        // For anchors at x = 0, 8, 8, 0 and amount 0.5, the second moves to 6; the third then
        // takes the midpoint of 6 and 0 and moves to 5.5. Walking the list the other way would
        // give a different shape.
        const SxFloatPoint mid = points[(size_t) i - 1].mAnchor.midpointWith (points[(size_t) i + 1].mAnchor);
        p.mAnchor = mid * amount + p.mAnchor * (1.0f - amount);
    }

    // Must come after the loop, because the handles did not move with their anchors and the
    // tangents depend on the final positions.
    smoothHandles (amount);
}

// Anchors at x = 0, 3, 6, 9 with length 5 give the pieces 0, 3, 6 and 6, 9, 9: neighbouring pieces
// share the anchor at the cut. The pieces keep the default flags, so they are open even when this
// curve is closed.
std::vector<SxBezierCurve*> SxBezierCurve::splitByLength (float length) const
{
    std::vector<SxBezierCurve*> result;
    if (points.size() < 2)
        return result;

    auto* current = new SxBezierCurve();
    current->points.push_back (points[0]);
    SxFloatPoint previous = points[0].mAnchor;
    float running = 0.0f;

    for (size_t i = 1; i < points.size(); ++i)
    {
        running += distanceBetween (points[i].mAnchor, previous);
        current->points.push_back (points[i]);
        if (running > length)
        {
            result.push_back (current);
            current = new SxBezierCurve();
            current->points.push_back (points[i]);
            running = 0.0f;
        }
        previous = points[i].mAnchor;
    }

    // Zero means that nothing with any length follows the last cut, so the piece just begun is
    // deleted instead of returned.
    if (running != 0.0f)
    {
        current->points.push_back (points.back());
        result.push_back (current);
    }
    else
    {
        delete current;
    }

    return result;
}

// Distances are measured from the last kept anchor, not the previous one, so short steps add up.
// With minDistance 2, anchors at x = 0, 1, 2, 5, 5.5 become 0, 2, 5, 5.5, the final one staying
// because it is last.
void SxBezierCurve::simplify (float minDistance)
{
    if (points.empty())
        return;

    std::vector<SxBezierPoint> kept;
    kept.reserve (points.size());
    kept.push_back (points[0]);

    for (size_t i = 1; i < points.size(); ++i)
        if (distanceBetween (points[i].mAnchor, kept.back().mAnchor) >= minDistance || i == points.size() - 1)
            kept.push_back (points[i]);

    points.swap (kept);
}

void SxBezierCurve::saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const
{
    SxPropertySet child;
    setPropertyInt (child, "Closed", Closed ? 1 : 0);
    setPropertyInt (child, "PositivePath", PositivePath ? 1 : 0);
    setPropertyInt (child, "PointCount", (int) points.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        const juce::String index ((int) i);
        const auto& p = points[i];
        const float values[6] = { p.mAnchor.x, p.mAnchor.y, p.mHandle1.x, p.mHandle1.y, p.mHandle2.x, p.mHandle2.y };
        for (int k = 0; k < 6; ++k)
            setPropertyFloat (child, index + anchorKeys[k], values[k]);
    }

    child.storeAsXmlValue (parent, key);
}

bool SxBezierCurve::loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key, juce::String* reason)
{
    // Every stored curve holds its anchor count.
    SxPropertySet child;
    if (! readStoredXmlValue (parent, key, "PointCount", child, reason))
        return false;

    // Every anchor needs six keys of its own: a larger count can only come
    // from a damaged set, which is refused before anything is reserved.
    const int pairs = child.getAllProperties().size();
    const int count = child.getIntValue ("PointCount", 0);
    // Runs before any member is touched, which is what leaves the curve unchanged on failure. A
    // saved curve of two anchors holds 3 + 12 = 15 entries, and 15 / 6 = 2, so a claimed count of
    // 3 is refused.
    if (count < 0 || count > pairs / 6)
    {
        if (reason != nullptr)
            *reason = "\"" + key + "\" claims " + juce::String (count) + " anchors, more than it holds";
        return false;
    }

    Closed = child.getIntValue ("Closed", 0) != 0;
    PositivePath = child.getIntValue ("PositivePath", 0) != 0;
    points.clear();
    points.reserve ((size_t) count);

    // The keys are spelt in one buffer: a String for each of them would cost
    // an allocation per key.
    char anchorKey[48];

    for (int i = 0; i < count; ++i)
    {
        float v[6];
        for (int k = 0; k < 6; ++k)
        {
            // The longest int takes 11 characters and the longest suffix 10, so the key and its
            // terminator fit the buffer.
            std::snprintf (anchorKey, sizeof (anchorKey), "%d%s", i, anchorKeys[k]);
            v[k] = readStoredFloat (child, juce::StringRef (anchorKey), 0.0f);
        }
        points.push_back ({ { v[0], v[1] }, { v[2], v[3] }, { v[4], v[5] } });
    }

    return true;
}
