#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPointList.h"

#include <juce_core/juce_core.h>

#include <vector>

// One anchor of a cubic Bezier path: the point the curve passes through, the
// incoming control point (used by the segment that ends here) and the
// outgoing one (used by the segment that starts here).
struct SxBezierPoint
{
    SxFloatPoint mAnchor;
    SxFloatPoint mHandle1;
    SxFloatPoint mHandle2;

    bool operator== (const SxBezierPoint& o) const
    {
        return mAnchor == o.mAnchor && mHandle1 == o.mHandle1 && mHandle2 == o.mHandle2;
    }
};

// One cubic segment: its control points and polynomial coefficients.
struct SxCubicSegment
{
    SxFloatPoint p0, p1, p2, p3;
    double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;

    SxCubicSegment() = default;
    SxCubicSegment (SxFloatPoint p0, SxFloatPoint p1, SxFloatPoint p2, SxFloatPoint p3);

    // The point at parameter t (0 at p0, 1 at p3), evaluated in double.
    SxFloatPoint pointAt (double t) const;
};

// A cubic Bezier path: anchors with their handles, closed or open, and
// whether the outline encloses ink (the tracer marks holes false). Segment i
// runs from anchor i to anchor i + 1; on a closed curve the last segment
// returns to anchor 0. A curve of one anchor has one degenerate segment from
// the anchor toward its outgoing handle and back.
class SxBezierCurve
{
public:
    SxBezierCurve() = default;
    SxBezierCurve (const SxBezierCurve&) = default;
    SxBezierCurve& operator= (const SxBezierCurve&) = default;
    virtual ~SxBezierCurve() = default;

    // A new heap copy of the anchors and the closed flag; its PositivePath
    // is true whatever this curve holds. The caller deletes it.
    SxBezierCurve* clone() const;

    // The number of segments sampling visits: max(1, n - 1) open, max(1, n)
    // closed (0 for an empty curve).
    int getNumSegments() const;

    // The cubic of segment i (0 <= i < getNumSegments()).
    SxCubicSegment getSegment (int index) const;

    // Appends samples of every segment at t = 0, dt, 2 dt ... up to 1
    // (dt = 1 / samplesPerSegment), so join points appear twice; a closed
    // curve then repeats its first point when it differs from the last in
    // both coordinates.
    void sampleInto (SxPointList& out, float samplesPerSegment) const;

    // Samples as sampleInto and cuts the samples into pieces, each ending at
    // the first sample whose running length passes pieceLength; neighbours
    // share their boundary sample and a shorter tail is dropped.
    void sampleInPieces (std::vector<SxPointList>& pieces, float pieceLength, float samplesPerSegment) const;

    // Appends a smooth interpolating curve through the anchors (handles
    // ignored).
    void sampleSmoothInto (SxPointList& out, float samplesPerSegment) const;

    // The centre of the box around the anchors and the inner handles; (0, 0)
    // for an empty curve.
    SxFloatPoint getCentre() const;

    // Whether the anchor-to-anchor length (without the closing stretch) is at
    // most `length`.
    bool isNoLongerThan (float length) const;

    void translate (SxFloatPoint offset);
    void rotateAndScale (double angle, SxFloatPoint centre, float scale);

    // Pulls the handles of the inner anchors toward handles on the tangent
    // through their neighbours, at half the neighbour distances.
    void smoothHandles (float amount);

    // Moves inner anchors toward their neighbours' midpoint (in order, each
    // using the already moved predecessor), then smooths the handles.
    void relaxAnchors (float amount);

    // New heap curves, each covering a little more than `length` of
    // anchor-to-anchor length; the final piece ends with its last anchor
    // twice. The caller deletes them.
    std::vector<SxBezierCurve*> splitByLength (float length) const;

    // Drops anchors closer than minDistance to the last kept one; the first
    // and the last anchor always stay.
    void simplify (float minDistance);

    // Stores the curve as a child set (XML text) under `key` of `parent`:
    // "Closed", "PositivePath", "PointCount" and six numbers per anchor.
    virtual void saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const;

    // Replaces the curve from the child set under `key`. A missing key, text
    // that is not a stored curve (a stored set with its "PointCount"), or an
    // anchor count that the set cannot hold leaves the curve unchanged and
    // says why in `reason` when given; missing numbers, and numbers that are
    // not finite or too large for a float, read as 0. Returns whether the
    // curve was replaced.
    virtual bool loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key,
                                      juce::String* reason = nullptr);

    std::vector<SxBezierPoint> points;
    bool Closed = false;
    bool PositivePath = true;
};
