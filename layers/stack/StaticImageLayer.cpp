#include "layers/stack/StaticImageLayer.h"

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
    // (clearing a new one would write every fresh page of it for nothing).
    if (coverageMask == nullptr || coverageMask->width != photo->width || coverageMask->height != photo->height)
        coverageMask = sxMakeRef<SxImageAlphaByte> (photo->width, photo->height);
    else
        coverageMask->fillRect (params.bounds, 0);
    params.coverageMask = coverageMask.get();

    return photo.get();
}
