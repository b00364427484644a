#pragma once

// Perspective displacement: every pixel of a picture moves away from a centre
// point by the height under it (SxImageRgbaBytes::renderPerspective and
// renderPerspectiveRows), on row bands.

#include "core/SxGeometry.h"
#include "rendering/SxRowBands.h"

#include <juce_core/juce_core.h>

class SxHeightMap;
class SxImageRgbaBytes;
class SxMaterial;

// Fills its band of the target from the undisplaced source.
class PerspectiveThread : public SxBandThread
{
public:
    PerspectiveThread (const SxImageRgbaBytes* source, SxImageRgbaBytes* target, const SxHeightMap* map,
                       const SxMaterial* material, SxFloatPoint centre, SxFloatRect band);
    ~PerspectiveThread() override;
    void runRows (const SxFloatRect& rows) override;

    const SxImageRgbaBytes* source = nullptr;
    SxImageRgbaBytes* target = nullptr;
    const SxHeightMap* map = nullptr;
    const SxMaterial* material = nullptr;
    SxFloatPoint centre;
};

// Rows per step of the perspective's bands (between cancel checks).
constexpr int sxPerspectiveRowsPerStep = 32;

// SxImageRgbaBytes::renderPerspective with a cancel check: false when the
// check stopped it (the target is then partly displaced).
bool renderPerspectiveInBands (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material,
                               SxFloatPoint centre, const SxCancelCheck& cancel);
