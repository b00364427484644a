#pragma once

#include "layers/stack/Layer.h"

// An effect layer whose effect can be computed band by band. The driver
// (renderDualBandEffect) splits the output picture at its middle row into
// an upper and a lower band that overlap by a margin, renders each band on
// its own worker thread and joins them back at the middle row.
//
// Each band render gets its own copy of the band's rows to draw into and a
// view of the same rows of the prepared output picture to read from. The two
// run at the same time: they must not touch shared state of the layer
// without their own locking.
class DualBandEffectLayer : public Layer
{
public:
    // Renders the upper (lower) band into `band`; `sourceView` shows the
    // same rows of the prepared output picture, read-only.
    virtual void renderTopBand (LayerRenderParams& params, SxImageRgbaBytes& band, const SxImageRgbaBytes& sourceView) = 0;
    virtual void renderBottomBand (LayerRenderParams& params, SxImageRgbaBytes& band, const SxImageRgbaBytes& sourceView) = 0;

    // The margin by which the bands overlap, in pixels of the 1024-pixel
    // reference (the driver multiplies it by the render scale).
    virtual float getBandOverlap() = 0;

    // The picture the bands are cut from and joined into: the layer's
    // output picture here.
    using Layer::getOutputImage;
    virtual SxImageRgbaBytes* getOutputImage();

    // Copies the picture composed so far into the output picture.
    virtual void prepareOutputImage (LayerRenderParams& params);
};

// Renders the layer into its output picture over two threads: the base
// layer render (add-ons and output allocation), prepareOutputImage, then the
// two bands. An overlap that would reach past the middle row renders the
// whole picture as one band (through renderTopBand).
void renderDualBandEffect (DualBandEffectLayer& layer, LayerRenderParams& params);
