#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPointList.h"

#include <vector>

class SxBrush;
class SxImageRgbaBytes;

// A liquify-style field of displacement vectors, one (dx, dy) per pixel,
// rows top-down: a pixel's vector says from where, relative to the pixel,
// the warp fetches its colour.
struct SxDisplacementMap
{
    // An empty map.
    SxDisplacementMap() = default;

    // width x height zero vectors; a negative size or one of more than 2^28
    // vectors gives an empty map.
    SxDisplacementMap (int width, int height);

    bool isEmpty() const noexcept { return width <= 0 || height <= 0; }

    SxFloatPoint& at (int x, int y) noexcept { return data[(size_t) y * (size_t) width + (size_t) x]; }
    const SxFloatPoint& at (int x, int y) const noexcept { return data[(size_t) y * (size_t) width + (size_t) x]; }

    std::vector<SxFloatPoint> data;
    int width = 0;
    int height = 0;
};

// The dab modes of displacement strokes.
enum SxDisplacementMode : int
{
    sxDisplaceRestore = 0,        // shrinks the vectors towards 0
    sxDisplacePush = 1,           // pushes along the stroke
    sxDisplacePinch = 2,          // samples nearer the dab centre
    sxDisplaceBloat = 3,          // samples farther from the dab centre
    sxDisplaceTwirlDown = 4,      // twirl, sample angle decreasing
    sxDisplaceTwirlUp = 5         // twirl, sample angle increasing
};

// One stroke of displacement: its path in map pixels, the brush diameter,
// the mode and the strength (the brush's opacity, scaling every dab).
struct SxDisplacementStroke
{
    SxPointList points;
    float diameter = 10.0f;
    int mode = sxDisplacePush;
    float strength = 1.0f;
};

// Redraws the destination inside the limit (default the whole destination,
// otherwise clamped into it) from the source sampled bilinearly at each
// pixel plus its vector times the strength; a position that falls outside
// the picture takes the source pixel at the same place. Source and
// destination are distinct pictures of one size; pixels the map does not
// cover are copied unchanged.
void warpImageByDisplacement (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                              const SxDisplacementMap& map, float strength, const SxFloatRect* limit = nullptr);

// Renders the strokes in list order.
void renderDisplacementStrokes (SxDisplacementMap& map, const std::vector<SxDisplacementStroke>& strokes);

// Renders one stroke: a brush of its truncated diameter, softness 1 and its
// strength as opacity; a path of two or more points is resampled at a fifth
// of the stamp width and each point gets a dab (the previous point as the
// dab's previous centre); one point gets one dab; no points, nothing.
void renderDisplacementStroke (SxDisplacementMap& map, const SxDisplacementStroke& stroke);

// One dab centred on cur (prev is the previous dab's centre). Modes outside
// 0..5 leave the map unchanged.
void applyDisplacementDab (SxDisplacementMap& map, SxFloatPoint cur, SxFloatPoint prev, float dabStrength,
                           SxBrush& brush, int mode);
