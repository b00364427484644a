#pragma once

#include "core/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

class SxPropertySet;
class SxTransform;

// A line segment from mPt1 to mPt2 with cached direction data. The derived
// fields are filled only by computeDirection; after the end points change they
// are stale until that call.
class SxSegment
{
public:
    SxSegment() = default;
    SxSegment (SxFloatPoint p1, SxFloatPoint p2) : mPt1 (p1), mPt2 (p2) {}
    SxSegment (const SxSegment&) = default;
    SxSegment& operator= (const SxSegment&) = default;
    virtual ~SxSegment() = default;

    // Saved as a child property set under key with "mPt1.x", "mPt1.y",
    // "mPt2.x", "mPt2.y"; the derived fields are not saved.
    virtual void saveToPropertySet (SxPropertySet& parent, const juce::String& key) const;

    // Reads the end points back; nothing changes when the key is absent.
    virtual void loadFromPropertySet (SxPropertySet& parent, const juce::String& key);

    float distanceToPoint (SxFloatPoint p) const;

    // Integer crossing test of the two segments; ends touching count.
    bool intersectWith (const SxSegment& other, SxFloatPoint& crossing) const;

    // 0 when the segments cross, else the least end-to-segment distance,
    // never more than 65535.
    float distanceToSegment (const SxSegment& other) const;

    // Fills the derived fields (nudging a vertical or horizontal segment by
    // 0.01) and returns the length.
    double computeDirection();

    // The segment along edge k of a transform: 0 corner 0 to 1, 1 corner 1 to
    // 3, 2 corner 3 to 2, 3 corner 2 to 0; derived fields zero.
    static SxSegment fromTransformEdge (const SxTransform& t, int k);

    SxFloatPoint mPt1;
    SxFloatPoint mPt2;

    double mDx = 0.0;
    double mDy = 0.0;
    double mLength = 0.0;
    double mDirX = 0.0;
    double mDirY = 0.0;
    double mInvLength = 0.0;
};
