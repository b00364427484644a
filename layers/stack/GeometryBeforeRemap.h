#pragma once

// What a layer's geometry was before remapToDocumentSize mapped it to another
// document size, for the inverse mapping to put back as it was.
//
// The full-size render maps every layer from the preview's size to the
// photo's and back. Scaling a float by new / old and then by old / new does
// not give the float back: each round trip would move a placement, a torn
// path or a crease by a rounding step, so that every save of an unchanged
// document rendered a slightly different picture and the document crept a
// little further with each one. The inverse mapping therefore takes the
// geometry kept here when it undoes the mapping it was kept for, and maps
// by the sizes only when it was not (a mapping between other sizes, or none
// before it).

#include "core/geometry/SxGeometry.h"

#include <optional>
#include <utility>

template <typename Geometry>
class GeometryBeforeRemap
{
public:
    // Keeps the geometry as it is before the mapping from oldSize to newSize.
    void keep (SxFloatPoint oldSize, SxFloatPoint newSize, Geometry geometry)
    {
        kept.emplace (Kept { oldSize, newSize, std::move (geometry) });
    }

    // The geometry kept before the mapping that remapFromDocumentSize with
    // these sizes (the same pair, in the same order) undoes; nothing for any
    // other pair. What was kept is forgotten either way.
    std::optional<Geometry> takeFor (SxFloatPoint oldSize, SxFloatPoint newSize)
    {
        std::optional<Kept> taken;
        taken.swap (kept);
        if (taken.has_value() && taken->oldSize == oldSize && taken->newSize == newSize)
            return std::move (taken->geometry);
        return std::nullopt;
    }

private:
    struct Kept
    {
        SxFloatPoint oldSize, newSize;
        Geometry geometry;
    };
    std::optional<Kept> kept;
};
