#pragma once

// A small document for the paper-layer tests: a photo layer and paper layers
// over it, in a document with a working picture, a full-size photo and an
// undo image cache.

#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerManager.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/undo/SxUndoImageCache.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tests/support/LayerStackSupport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace papertest
{
// An opaque picture with smooth colour changes.
inline SxRef<SxImageRgbaBytes> makeGradient (int width, int height)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->getRow (y)[x] = SxPixel (255, (uint8_t) (40 + x * 180 / width), (uint8_t) (60 + y * 150 / height),
                                            (uint8_t) (200 - x * 100 / width));
    return photo;
}

// The document with an undo image cache, counting the undo states asked for;
// effects at half their 1024-pixel size unless a test fixes another scale.
class MainStandIn : public Document
{
public:
    MainStandIn() { setPreviewScale (0.5f); }

    void layerChanged() override { ++changes; }
    SxUndoImageCache* getUndoImageCache() override { return withCache ? &cache : nullptr; }

    SxUndoImageCache cache;
    bool withCache = true;
    int changes = 0;
};

// A paper layer with fixed settings (no random values left), a white light
// from the top left and the given edge and background styles.
inline void setFixedSettings (Ripify& paper, int edgeStyle, int imageStyle)
{
    paper.seed = 0.37f;
    paper.curl = 0.2f;
    paper.wrinkle = 0.0f;
    paper.ripStyleMode = edgeStyle;
    paper.ripWidth = 0.4f;
    paper.ripSmoothing = 0.6f;
    paper.ripFiberLength = 0.5f;
    paper.ripFiberAmount = 0.6f;
    paper.ripColor = SxPixel (255, 229, 229, 229);
    paper.imageStyleMode = imageStyle;
    paper.backgroundColor = SxPixel (255, 200, 30, 40);
    paper.ripBumpMaskFileName = "Texture06_t";
    paper.ripBumpMaskStrength = 0.1f;
    paper.paperTextureImagePath = "";
    paper.getShading().removeAllLights();
    auto* light = new SxLight (-0.375f, 0.5f, SxPixel (127, 255, 255, 255));
    light->selected = true;
    paper.getShading().addLight (light);
    paper.getShading().shadowsEnabled = true;
}

// A closed path of n points around an ellipse.
inline SxPointList ellipsePath (SxFloatPoint centre, float rx, float ry, int n, float wobble = 0.0f)
{
    SxPointList path;
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) n * 6.2831853f;
        const float k = 1.0f + wobble * std::sin (t * 5.0f);
        path.add ({ centre.x + rx * k * std::cos (t), centre.y + ry * k * std::sin (t) });
    }
    return path;
}

// The document every layer type's tests start from: the document and its
// stack with the photo layer. The document's photo is the
// original picture; the photo layer shows a transparent picture of its size
// (as in a document started from a photo) or the photo itself.
struct PhotoDocument
{
    explicit PhotoDocument (int width = 96, int height = 64, bool photoInPhotoLayer = false)
    {
        main.setPhoto (makeGradient (width, height));
        main.setPreview (photoInPhotoLayer ? main.getPhoto()
                                           : SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height)));
        main.startPhotoLayer (main.getPreview());
    }

    // A new layer of the type for this document, not yet in the stack.
    template <typename LayerType, typename... Args>
    std::unique_ptr<LayerType> makeLayer (Args&&... args)
    {
        return lumetra::test::makeLayer<LayerType> (main, std::forward<Args> (args)...);
    }

    // Puts the layer on top of the stack.
    template <typename LayerType>
    LayerType& append (std::unique_ptr<LayerType> layer)
    {
        return lumetra::test::appendToStack (manager, std::move (layer));
    }

    MainStandIn main;
    LayerManager& manager = main.getLayerManager();
};

// Photo layer and paper layers.
struct PaperDocument : PhotoDocument
{
    explicit PaperDocument (int width = 96, int height = 64, bool photoInPhotoLayer = false)
        : PhotoDocument (width, height, photoInPhotoLayer)
    {
    }

    // A paper layer placed over the middle of the document.
    Ripify& addPaper (int edgeStyle, int imageStyle, SxFloatPoint centre, SxFloatPoint size)
    {
        auto paper = makeLayer<Ripify>();
        setFixedSettings (*paper, edgeStyle, imageStyle);
        auto& item = paper->getBackgroundItem();
        item.center = centre;
        item.scale = size;
        item.orientation = 0.0;
        item.update();
        copyPlacement (paper->getRipItem(), item);
        return append (std::move (paper));
    }

    SxRef<SxImageRgbaBytes> render (bool fullQuality = false, const SxFloatRect* region = nullptr)
    {
        auto result = manager.renderComposite (main.previewRequest().withFullQuality (fullQuality).withRegion (region));
        if (result == nullptr)
            return {};
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*result));
    }
};

// The keys of a set, in their stored order.
inline juce::StringArray keysOf (const juce::PropertySet& set)
{
    return const_cast<juce::PropertySet&> (set).getAllProperties().getAllKeys();
}

inline bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * 4) == 0;
}

// No resource pack while it lives: pictures then depend on the layer and
// the algorithms alone.
struct NoPack
{
    NoPack() { setResourcePackFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no pack.bin")); }
    ~NoPack() { setResourcePackFile ({}); }
};

// Restores the processor count the band split reads.
struct ProcessorCount
{
    explicit ProcessorCount (int n) { setNumCpusCachedForTesting (n); }
    ~ProcessorCount() { setNumCpusCachedForTesting (0); }
};

// Replaces a layer class's random draws (its static randomDraw) by a known
// sequence while it lives.
template <typename LayerClass>
struct ScriptedDrawsOf
{
    ScriptedDrawsOf() { LayerClass::randomDraw = [] { return ScriptedDrawsOf::value (next()++); }; }
    ~ScriptedDrawsOf()
    {
        LayerClass::randomDraw = nullptr;
        next() = 0;
    }
    static int& next()
    {
        static int n = 0;
        return n;
    }
    static float value (int i) { return std::fmod (0.137f + 0.291f * (float) i, 1.0f); }
    int count() const { return next(); }
};
} // namespace papertest
