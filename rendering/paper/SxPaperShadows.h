#pragma once

// Shadows that raised paper casts on itself: for every light, each pixel
// looks along the light's direction over the height map and is darkened in
// the light's shadow colour where higher paper stands in the way. The entry
// points are members of SxShading (renderPaperShadows and its row worker
// renderPaperShadowsRows); the band worker is below.

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"

class SxHeightMap;
class SxImageRgbaBytes;
class SxShading;

// Runs renderPaperShadowsRows on its band. Holds borrowed references only;
// renderPaperShadows joins it before returning.
class ShadowPaperThread : public SxBandThread
{
public:
    ShadowPaperThread (const SxShading& shading, SxImageRgbaBytes& picture, const SxHeightMap& map, float lowest,
                       float highest, const SxFloatRect& band);
    ~ShadowPaperThread() override;

    void runRows (const SxFloatRect& rows) override;

private:
    const SxShading& shading;
    SxImageRgbaBytes& picture;
    const SxHeightMap& map;
    float lowest, highest;
};

// Rows per step of the paper shadows' bands (between cancel checks).
constexpr int sxPaperShadowRowsPerStep = 32;
