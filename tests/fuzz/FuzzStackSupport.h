#pragma once

// Shared by the fuzz targets that read a stored stack into a layer manager.

#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "layers/document/Document.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"

#include <memory>

namespace fuzzstack
{
// Registers the program's real layer and sub-layer types, once.
inline void registerRealPrototypes()
{
    static const bool done = [] {
        registerPaperLayerPrototype();
        registerTextLayerPrototype();
        registerShapeLayerPrototype();
        registerTapeLayerPrototype();
        registerObjectLayerPrototype();
        registerCreaseSubLayerPrototype();
        return true;
    }();
    (void) done;
}

// What every run of a target reading real layers needs first: the real
// prototypes, row bands on this thread only (starting worker threads for
// pictures of a few pixels would cost far more than the renders), and no
// pack pictures (decoding textures would take most of each run, and the pack
// reader has a fuzz target of its own).
inline void prepareRealLayerRun()
{
    registerRealPrototypes();
    setNumCpusCachedForTesting (1);

    static const bool noPack = [] {
        setResourcePackFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no pack.bin"));
        return true;
    }();
    (void) noPack;
}

// A document of a 6 x 5 photo layer, with the effect sizes of a picture a few
// pixels wide, so that each input renders quickly (a paper layer's margins
// and bevels scale with it).
struct SmallDocument
{
    SmallDocument()
    {
        main.setPreviewScale (0.01f);
        main.startPhotoLayer (sxMakeRef<SxImageRgbaBytes> (6, 5));
    }

    Document main;
    LayerManager& manager = main.getLayerManager();
};
// A document as the program starts one from a photo, on a 64 x 48 photo: a
// transparent preview of the photo's size, shown by the photo layer, and the
// preview scale that follows from it. A stored stack read into it renders a
// preview in a few milliseconds whatever photo its file carries.
struct PreviewDocument
{
    PreviewDocument()
    {
        main.setPhoto (sxMakeRef<SxImageRgbaBytes> (64, 48));
        main.setPreview (sxMakeRef<SxImageRgbaBytes> (64, 48));
        main.startPhotoLayer (main.getPreview());
    }

    Document main;
    LayerManager& manager = main.getLayerManager();
};
} // namespace fuzzstack
