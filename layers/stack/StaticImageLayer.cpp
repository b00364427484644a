#include "layers/stack/StaticImageLayer.h"

#include "rendering/SxRowBands.h"

#include <algorithm>

StaticImageLayer::StaticImageLayer() = default;
StaticImageLayer::~StaticImageLayer() = default;

Layer* StaticImageLayer::createNewInstance() const { return new StaticImageLayer(); }

juce::String StaticImageLayer::getClassName() const { return "StaticImageLayer"; }

SxImageRgbaBytes* StaticImageLayer::renderIfNeeded (LayerRenderParams& params)
{
    dirty = false;

    if (photo == nullptr || photo->isNull())
        return photo.get();

    params.bounds.clipTo (SxFloatRect (0.0f, 0.0f, (float) photo->width - 1.0f, (float) photo->height - 1.0f));

    // A new mask starts clear; only a kept one is cleared over the bounds
    // (clearing a new one would write every fresh page of it for nothing),
    // in row bands, so that the band threads write what may be its fresh
    // pages.
    if (coverageMask == nullptr || coverageMask->width != photo->width || coverageMask->height != photo->height)
        coverageMask = sxMakeRef<SxImageAlphaByte> (photo->width, photo->height);
    else
    {
        const auto& b = params.bounds;
        const int top = std::max (sxTruncToIntPinned (b.top), 0);
        const int bottom = std::min (sxTruncToIntPinned (b.bottom), coverageMask->height - 1);
        auto& mask = *coverageMask;
        if (top <= bottom)
            runInRowBands (mask.width, bottom - top + 1, [&] (int first, int last) {
                mask.fillRect (SxFloatRect (b.left, (float) (top + first), b.right, (float) (top + last)), 0);
            });
    }
    params.coverageMask = coverageMask.get();

    return photo.get();
}
