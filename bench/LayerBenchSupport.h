#pragma once

// What the layer-render benchmarks share: the build's pack, a photo-like
// gradient picture, the document a photo opens as (a photo layer over which
// the layers go), the benchmark's size and processors, and the peak memory
// of a render: the rise of the process's peak resident size while it runs,
// the memory freed before it handed back to the system and the peak reset
// first.
#include "bench/GradientPhoto.h"
#include "bench/SheetDocuments.h"
#include "core/content/SxResourcePack.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "layers/document/Document.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "resources/LumetraResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace lumetra::bench
{
// The process's peak resident size in bytes (VmHWM).
inline int64_t peakResidentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return (int64_t) std::stoll (line.substr (6)) * 1024;
    return 0;
}

// Hands the memory the process has freed back to the system (so that a
// render reusing it cannot hide what it uses: the band threads' malloc
// arenas keep what earlier renders freed) and resets the peak resident size
// to what the process holds now; false when the peak could not be reset.
inline bool resetPeakResident()
{
    malloc_trim (0);
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return (bool) clear;
}

// The most memory the process held at once while render ran, beyond what it
// held when render started, in bytes; -1 when the peak could not be reset
// (the process's earlier peak would then be read).
template <typename Render>
int64_t peakRiseDuring (Render&& render)
{
    if (! resetPeakResident())
    {
        render();
        return -1;
    }
    const int64_t before = peakResidentBytes();
    render();
    return std::max<int64_t> (peakResidentBytes() - before, 0);
}

// Starts the resources once and uses the pack the build makes, one folder up
// from the benchmark.
inline void useBuildPack()
{
    static const bool ready = [] {
        lumetra::resources::initialise();
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto pack = exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin");
        if (pack.existsAsFile())
            setResourcePackFile (pack);
        return true;
    }();
    (void) ready;
}

// A case's size from its first argument: 0 the preview of 1101 pixels on one
// processor, 1 6000 x 4000 at full quality on four. The processors are given
// back when it goes.
struct LayerBenchSize
{
    explicit LayerBenchSize (const benchmark::State& state)
        : full (state.range (0) == 1), w (full ? 6000 : 1101), h (full ? 4000 : 734)
    {
        setNumCpusCachedForTesting (full ? 4 : 1);
    }

    ~LayerBenchSize() { setNumCpusCachedForTesting (0); }

    double pixels() const { return (double) w * h; }

    const bool full;
    const int w, h;
};

// A layer class's stage clock for the life of one case: the stage times are
// collected while it exists.
template <typename Times>
struct StageClock
{
    explicit StageClock (Times*& slot) : slot (slot) { slot = &times; }
    ~StageClock() { slot = nullptr; }

    Times times {};
    Times*& slot;
};

// The document a photo opens as: its photo and a transparent preview shown
// by the photo layer (or the photo itself when photoShown), the layers
// appended over it.
struct PhotoDocument
{
    PhotoDocument (int w, int h, bool fullQualityRender, bool photoShown = false) : fullQuality (fullQualityRender)
    {
        main.setPhoto (makeGradientPhoto (w, h));
        main.setPreview (photoShown ? main.getPhoto() : SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h)));
        main.startPhotoLayer (main.getPreview()); // effects scaled to the w x h preview
    }

    Document main;
    // The request of the document's composites: its quality at its scale.
    CompositeRequest request() const { return main.previewRequest().withFullQuality (fullQuality); }

    bool fullQuality;
    LayerManager& manager = main.getLayerManager();
};

// A "Heart" shape layer two thirds of the document's height, drawing the
// document's photo.
inline std::unique_ptr<RipShapeLayer> makeBenchShapeLayer (Document& main, int w, int h)
{
    auto layer = std::make_unique<RipShapeLayer>();
    layer->setCallback (&main);
    layer->shapeImagePath = "Heart";
    layer->imageStyleMode = 3;
    setBenchSheetSettings (*layer);
    const float side = (float) h * 2.0f / 3.0f;
    for (SxTransform* t : { (SxTransform*) &layer->getRipItem(), (SxTransform*) &layer->getBackgroundItem() })
    {
        t->center = { (float) w * 0.5f, (float) h * 0.5f };
        t->scale = { side, side };
        t->update();
    }
    layer->applyImageStyle();
    return layer;
}

// A "Ribbon Natural" object layer a third of the smaller side, in the middle.
inline std::unique_ptr<RipObjectLayer> makeBenchObjectLayer (Document& main, int w, int h)
{
    auto layer = std::make_unique<RipObjectLayer>();
    layer->setCallback (&main);
    SxPropertySet set;
    set.setValue ("objectFileName", "Ribbon Natural");
    layer->loadFromPropertySet (set, LayerSaveOptions::text());
    layer->depthStrength = 0.7f;
    layer->radiusStrength = 0.5f;
    const float side = (float) std::min (w, h) / 3.0f;
    auto& item = layer->getObjectItem();
    item.center = { (float) w * 0.5f, (float) h * 0.5f };
    item.scale = { side, side };
    item.orientation = 0.2;
    item.update();
    return layer;
}

// A tape strip of that style across a w x h document.
inline void setBenchTapeSettings (TapeEffect& tape, int style, int w, int h)
{
    tape.tapeStyle = style;
    tape.seed = 0.3f;
    tape.serration = 0.4f;
    tape.wrinkle = 0.6f;
    tape.wrinkleScale = 0.45f;
    tape.textureStrength = 0.55f;
    tape.ripColorStrength = 0.4f;
    auto& strip = tape.getTapeItem();
    strip.center = { (float) w * 0.5f, (float) h * 0.45f };
    strip.scale = { (float) w * 0.6f, (float) h * 0.12f };
    strip.orientation = -0.35;
    strip.update();
}

// The peak memory of a layer case: of the document's first render (every
// layer and everything the layers keep between renders made from nothing)
// and of one more render of the layer alone, as the timed loop renders it
// (the other layers' pictures and the layer's caches already there).
// Either is -1 when it could not be measured.
struct LayerPeaks
{
    int64_t firstRender = -1;
    int64_t render = -1;
};

// Renders the document's composite once and the layer once more, measuring
// the peak memory of each, then the layer once more unmeasured, and then in
// the timed loop with the layer asked to render again each time; the stage
// times of the renders before the loop are dropped.
template <typename Times>
LayerPeaks timeComposite (benchmark::State& state, PhotoDocument& document, Layer& layer, Times& times)
{
    auto& manager = document.manager;
    const auto request = document.request().withOwnership (true);
    LayerPeaks peaks;
    peaks.firstRender = peakRiseDuring ([&] { manager.renderComposite (request); });
    peaks.render = peakRiseDuring ([&] {
        layer.setNeedsRender (true);
        manager.renderComposite (request);
    });
    // The measuring handed the freed memory back to the system: one more
    // render lets the allocator hold again what renders reuse, as it does
    // between the timed renders, so that the first of them is not slowed by
    // fresh pages.
    layer.setNeedsRender (true);
    manager.renderComposite (request);
    times = {};

    for (auto _ : state)
    {
        layer.setNeedsRender (true);
        auto result = manager.renderComposite (request);
        benchmark::DoNotOptimize (result.get());
    }
    return peaks;
}

// The counter "peak_B/px": the peak memory per document pixel (left out
// when it could not be measured).
inline void setPeakCounter (benchmark::State& state, int64_t peak, const LayerBenchSize& size)
{
    if (peak >= 0)
        state.counters["peak_B/px"] = (double) peak / size.pixels();
}

// The counters "peak_B/px" (a render of the layer, as the timed loop does
// it) and "first_peak_B/px" (the document's first render), per document
// pixel.
inline void setPeakCounters (benchmark::State& state, const LayerPeaks& peaks, const LayerBenchSize& size)
{
    setPeakCounter (state, peaks.render, size);
    if (peaks.firstRender >= 0)
        state.counters["first_peak_B/px"] = (double) peaks.firstRender / size.pixels();
}
} // namespace lumetra::bench
