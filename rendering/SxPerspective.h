#pragma once

// Perspective displacement: every pixel of a picture moves away from a centre
// point by the height under it (SxImageRgbaBytes::renderPerspective and
// renderPerspectiveRows), on row bands.

#include "core/SxGeometry.h"

#include <juce_core/juce_core.h>


class SxHeightMap;
class SxImageRgbaBytes;
class SxMaterial;

// Fills its band of the target from the undisplaced source.
class PerspectiveThread : public juce::Thread
{
public:
    PerspectiveThread (const SxImageRgbaBytes* source, SxImageRgbaBytes* target, const SxHeightMap* map,
                       const SxMaterial* material, SxFloatPoint centre, SxFloatRect band);
    ~PerspectiveThread() override;
    void run() override;

    const SxImageRgbaBytes* source = nullptr;
    SxImageRgbaBytes* target = nullptr;
    const SxHeightMap* map = nullptr;
    const SxMaterial* material = nullptr;
    SxFloatPoint centre;
    SxFloatRect band;
};
