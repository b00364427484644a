// The paper layer's whole render, as a document renders it: the default
// "Background" document (a transparent photo layer with one paper layer
// drawing the photo, edge style 0, no torn path) and a sheet torn by an
// "Add Edge" path (style 0), each at the preview size of 1101 pixels on one
// processor and at 6000 x 4000 at full quality on four.
//
// Counters: the milliseconds of each stage of the layer's render (averaged
// over the iterations) and the peak memory of the render in bytes per
// document pixel (the rise of the process's peak resident size during the
// first render, the peak being reset first; the photo and the stack exist
// before it is measured). Goals: preview within 50 ms on one processor, full
// resolution within 2 s on four, peak under 40 bytes per pixel.
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "layers/stack/LayerManager.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/StaticImageLayer.h"
#include "tests/support/QuietStackMain.h"
#include "resources/LumetraResources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace
{
using MainStandIn = lumetra::test::QuietStackMain;

// The process's peak resident size in bytes (VmHWM), and a reset of it.
int64_t peakResidentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return (int64_t) std::stoll (line.substr (6)) * 1024;
    return 0;
}

void resetPeakResident()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
}

SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = photo->getRow (y);
        for (int x = 0; x < w; ++x)
            row[x] = SxPixel (255, (uint8_t) (x * 255 / w), (uint8_t) (y * 255 / h),
                              (uint8_t) (128 + 100 * std::sin ((float) (x + y) * 0.01f)));
    }
    return photo;
}

struct Document
{
    Document (int w, int h, bool torn, bool fullQuality)
    {
        main.original = makePhoto (w, h);
        main.preview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        main.scale = (float) std::max (w, h) / 1024.0f;
        manager.setListener (&main);
        manager.fullQuality = fullQuality;
        auto photoLayer = std::make_unique<StaticImageLayer>();
        photoLayer->setPhoto (main.preview);
        manager.appendLayer (std::move (photoLayer));

        auto layer = std::make_unique<Ripify>();
        layer->setCallback (&main);
        layer->name = "Background";
        layer->documentChanged (*main.preview, false);
        layer->imageStyleMode = 3;
        layer->ripStyleMode = 0;
        layer->seed = 0.42f;
        layer->curl = 0.25f;
        layer->ripWidth = 0.45f;
        layer->ripSmoothing = 0.6f;
        layer->ripFiberAmount = 0.45f;
        layer->ripFiberLength = 0.45f;
        layer->ripBumpMaskStrength = 0.1f;
        if (torn)
        {
            SxPointList path;
            for (int i = 0; i < 240; ++i)
            {
                const float t = (float) i / 240.0f * 6.2831853f;
                const float k = 1.0f + 0.06f * std::sin (t * 7.0f) + 0.03f * std::sin (t * 19.0f);
                path.add ({ (float) w * (0.5f + 0.36f * k * std::cos (t)), (float) h * (0.5f + 0.36f * k * std::sin (t)) });
            }
            layer->edgeMode = 0;
            layer->addTornPath (path, { (float) w, (float) h });
        }
        paper = static_cast<Ripify*> (manager.appendLayer (std::move (layer)));
    }

    MainStandIn main;
    LayerManager manager;
    Ripify* paper = nullptr;
};

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; torn path 0 or 1.
void BM_PaperLayerRender (benchmark::State& state)
{
    static const bool ready = [] {
        lumetra::resources::initialise();
        // The pack the build makes, one folder up from the benchmark.
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto pack = exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin");
        if (pack.existsAsFile())
            setResourcePackFile (pack);
        return true;
    }();
    (void) ready;

    const bool full = state.range (0) == 1;
    const bool torn = state.range (1) == 1;
    const int w = full ? 6000 : 1101, h = full ? 4000 : 734;
    setNumCpusCachedForTesting (full ? 4 : 1);

    Document doc (w, h, torn, full);
    Ripify::RenderStageTimes times;
    Ripify::stageTimes = &times;

    // The first render also measures the peak memory.
    resetPeakResident();
    const int64_t before = peakResidentBytes();
    doc.manager.renderComposite (nullptr, false, true);
    const int64_t peak = peakResidentBytes() - before;
    times = {};

    for (auto _ : state)
    {
        doc.paper->setNeedsRender (true);
        auto result = doc.manager.renderComposite (nullptr, false, true);
        benchmark::DoNotOptimize (result.get());
    }

    Ripify::stageTimes = nullptr;
    setNumCpusCachedForTesting (0);

    const double n = (double) state.iterations();
    state.counters["picture_ms"] = times.picture / n;
    state.counters["mask_ms"] = times.mask / n;
    state.counters["edge_ms"] = times.edge / n;
    state.counters["fibres_ms"] = times.fibres / n;
    state.counters["wrinkle_ms"] = times.wrinkle / n;
    state.counters["capture_ms"] = times.capture / n;
    state.counters["folds_ms"] = times.folds / n;
    state.counters["shadows_ms"] = times.shadows / n;
    state.counters["place_ms"] = times.place / n;
    state.counters["peak_B/px"] = (double) peak / ((double) w * h);
}
} // namespace

BENCHMARK (BM_PaperLayerRender)
    ->ArgNames ({ "full6000x4000", "torn" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
