#pragma once

// Small layer types for the stack tests: they count their renders and draw
// one semi-transparent colour over the picture below, inside the render
// bounds only (as every real layer type must).

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "layers/document/Document.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "tests/support/LayerStackSupport.h"

#include <memory>
#include <vector>

namespace layertest
{
class StubLayer : public Layer
{
public:
    StubLayer (const juce::String& className, bool dependsOnBelow)
        : stubClassName (className)
    {
        rerenderWhenBelowChanges = dependsOnBelow;
        ++liveCount();
        static int made = 0;
        serial = ++made;
        lifeEvents().push_back (serial);
    }

    ~StubLayer() override
    {
        --liveCount();
        lifeEvents().push_back (-serial);
    }

    Layer* createNewInstance() const override { return new StubLayer (stubClassName, rerenderWhenBelowChanges); }
    juce::String getClassName() const override { return stubClassName; }

    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override
    {
        Layer::saveToPropertySet (set, options);
        setPropertyInt (set, "stubValue", value);
        setPropertyInt (set, "stubColour", (int) colour);
    }

    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override
    {
        Layer::loadFromPropertySet (set, options);
        value = set.getIntValue ("stubValue", 0);
        colour = (uint32_t) set.getIntValue ("stubColour", (int) defaultColour);
        ++loads;
    }

    void render (LayerRenderParams& params) override
    {
        Layer::render (params);
        ++renders;
        lastBounds = params.bounds;

        auto& out = *outputImage;
        SxFloatRect area = params.bounds;
        area.clipTo ({ 0.0f, 0.0f, (float) out.width - 1.0f, (float) out.height - 1.0f });

        for (int y = (int) area.top; y <= (int) area.bottom; ++y)
            for (int x = (int) area.left; x <= (int) area.right; ++x)
                compositePixelOver (out.getRow (y)[x], colour);
    }

    static int& liveCount()
    {
        static int count = 0;
        return count;
    }

    // The serials of the stub layers made (positive) and deleted
    // (negative), in order, since it was last emptied.
    static std::vector<int>& lifeEvents()
    {
        static std::vector<int> events;
        return events;
    }

    // Red at alpha 128 in the packed word A | R << 8 | G << 16 | B << 24.
    static constexpr uint32_t defaultColour = SxPixel::makeWord (128, 200, 10, 20);

    juce::String stubClassName;
    int value = 0;
    uint32_t colour = defaultColour;
    int renders = 0;
    int loads = 0;
    // Tells this object from any other made in the process.
    int serial = 0;
    SxFloatRect lastBounds;
};

// Paper-like: a change below does not re-render it.
inline std::unique_ptr<StubLayer> makePaper() { return std::make_unique<StubLayer> (LayerClassNames::paper, false); }

// Tape-like: re-rendered whenever a layer below changes.
inline std::unique_ptr<StubLayer> makeTape() { return std::make_unique<StubLayer> (LayerClassNames::tape, true); }

// Registers one stub prototype per stored class name, once per process.
inline void registerStubPrototypes()
{
    static const bool done = [] {
        registerLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::paper, false));
        registerLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::text, false));
        registerLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::shape, false));
        registerLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::tape, true));
        registerLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::object, false));
        registerSubLayerPrototype (std::make_unique<StubLayer> (LayerClassNames::creaseSubLayer, true));
        return true;
    }();
    (void) done;
}

// The document, counting what the stack and the layers ask of it; effects
// at their 1024-pixel size unless a test fixes another scale.
class RecordingCallback : public Document
{
public:
    RecordingCallback() { setPreviewScale (1.0f); }

    void renderRequested (bool, const SxFloatRect* region) override
    {
        ++renderRequests;
        lastRegionWasWhole = region == nullptr;
    }
    void autoRenderRequested (bool overlay, const SxFloatRect* region) override { renderRequested (overlay, region); }
    void activateDefaultTool() override { ++defaultToolCalls; }

    void layerChanged() override { ++changes; }
    void renderRect (const SxFloatRect& rect, bool overlay) override
    {
        ++renderRects;
        lastRenderRect = rect;
        lastOverlay = overlay;
    }

    int renderRequests = 0;
    bool lastRegionWasWhole = false;
    int defaultToolCalls = 0;
    int changes = 0;
    int renderRects = 0;
    SxFloatRect lastRenderRect;
    bool lastOverlay = false;
};

// An opaque photo of the given size with a gradient, so that every pixel
// differs from its neighbours.
inline SxRef<SxImageRgbaBytes> makePhoto (int width, int height)
{
    auto photo = sxMakeRef<SxImageRgbaBytes> (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->getRow (y)[x] = SxPixel (255, (uint8_t) (x * 7), (uint8_t) (y * 5), (uint8_t) (x + y));
    return photo;
}

// A stack of the photo and the given layers, bottom to top.
struct Stack
{
    explicit Stack (std::vector<std::unique_ptr<StubLayer>> layers, int width = 16, int height = 12)
    {
        photo = &lumetra::test::startPhotoStack (manager, callback, makePhoto (width, height));

        for (auto& l : layers)
        {
            l->setCallback (&callback);
            stubs.push_back (&lumetra::test::appendToStack (manager, std::move (l)));
        }
    }

    // Renders everything and forgets the counts.
    void settle()
    {
        manager.renderComposite (callback.previewRequest());
        resetCounts();
    }

    void resetCounts()
    {
        for (auto* s : stubs)
            s->renders = 0;
        callback.renderRequests = 0;
    }

    std::vector<int> renderCounts() const
    {
        std::vector<int> counts;
        for (auto* s : stubs)
            counts.push_back (s->renders);
        return counts;
    }

    std::vector<bool> dirtyFlags() const
    {
        std::vector<bool> flags;
        for (auto* s : stubs)
            flags.push_back (s->needsRender());
        return flags;
    }

    RecordingCallback callback;
    LayerManager& manager = callback.getLayerManager();
    StaticImageLayer* photo = nullptr;
    std::vector<StubLayer*> stubs;
};

inline std::vector<std::unique_ptr<StubLayer>> layersOf (const char* kinds)
{
    std::vector<std::unique_ptr<StubLayer>> list;
    for (const char* k = kinds; *k != 0; ++k)
        list.push_back (*k == 'T' ? makeTape() : makePaper());
    return list;
}

inline bool samePicture (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * 4) == 0;
}
} // namespace layertest
