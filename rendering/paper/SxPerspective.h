#pragma once

// Perspective displacement: every pixel of a picture moves away from a centre
// point by the height under it, on row bands.

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

#include <juce_core/juce_core.h>

class SxHeightMap;
class SxImageRgbaBytes;
class SxMaterial;

// Displaces the target in place by the height map (of the target's size) and
// the prepared material's warp, away from the centre point: every pixel
// reads undisplaced pixels, kept aside only for the rows still to be read.
void renderPerspective (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material, SxFloatPoint centre);

// The whole picture at once on this thread, centred on the map, by the
// material's resolutionScale x warp.
void renderPerspectiveFromMapCentre (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material);

// Fills one band of the target from the undisplaced source (of the same size).
void renderPerspectiveRows (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, const SxHeightMap& map,
                            const SxMaterial& material, SxFloatPoint centre, const SxFloatRect& band);

// Rows per step of the perspective's bands (between cancel checks).
constexpr int sxPerspectiveRowsPerStep = 32;

// SxImageRgbaBytes::renderPerspective with a cancel check: false when the
// check stopped it (the target is then partly displaced).
bool renderPerspectiveInBands (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material,
                               SxFloatPoint centre, const SxCancelCheck& cancel);
