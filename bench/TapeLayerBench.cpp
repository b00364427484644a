// The tape layer's whole render, as the composite runs it: one strip across
// a picture (a masking-tape strip with a cut, or a duct-tape strip, whose
// material carries the reflection picture), at the preview size of 1101
// pixels on one processor and at 6000 x 4000 at full quality on four, beside
// the paper layer's figures (PaperLayerBench.cpp). The strip covers the same
// share of the picture at both sizes.
//
// Counters: the milliseconds of each stage of the layer's render (averaged
// over the iterations) and the peak memory of the render in bytes per
// document pixel (the rise of the process's peak resident size during the
// first render, the peak being reset first).
#include "bench/LayerBenchSupport.h"
#include "core/images/SxImageAlphaByte.h"
#include "layers/tape/TapeEffect.h"

#include <cmath>

namespace
{
using namespace lumetra::bench;

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; style 1 (masking, with a cut) or 2 (duct).
void BM_TapeLayerRender (benchmark::State& state)
{
    useBuildPack();
    const LayerBenchSize size (state);
    const bool full = size.full;
    const int style = (int) state.range (1);
    const int w = size.w, h = size.h;

    Document main;
    main.setPreviewScale ((float) std::max (w, h) / 1024.0f);
    main.setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h)));
    const auto below = makeGradientPhoto (w, h); // the picture composed so far
    SxImageAlphaByte coverage (w, h);            // the photo layer's coverage mask

    TapeEffect tape;
    tape.setCallback (&main);
    setBenchTapeSettings (tape, style, w, h);
    if (style == 1)
    {
        SxPointList cut;
        for (int i = 0; i < 120; ++i)
        {
            const float t = (float) i / 120.0f * 6.2831853f;
            cut.add ({ (float) w * (0.45f + 0.07f * std::cos (t)), (float) h * (0.45f + 0.1f * std::sin (t)) });
        }
        tape.addCutPath (cut);
    }

    LayerRenderParams params;
    params.scale = main.getPreviewScale();
    params.imageSoFar = below.get();
    params.baseImage = nullptr;
    params.coverageMask = &coverage;
    params.fullQuality = full;
    params.bounds = { 0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f };

    StageClock<TapeEffect::RenderStageTimes> clock (TapeEffect::stageTimes);
    auto& times = clock.times;

    // The first render also measures the peak memory.
    const int64_t peak = peakRiseDuring ([&] { tape.renderIfNeeded (params); });
    times = {};

    for (auto _ : state)
    {
        tape.setNeedsRender (true);
        auto* result = tape.renderIfNeeded (params);
        benchmark::DoNotOptimize (result);
    }

    const double n = (double) state.iterations();
    state.counters["setUp_ms"] = times.setUp / n;
    state.counters["strip_ms"] = times.strip / n;
    state.counters["lighting_ms"] = times.lighting / n;
    state.counters["shadows_ms"] = times.shadows / n;
    state.counters["preview_ms"] = times.preview / n;
    setPeakCounter (state, peak, size);
}
} // namespace

BENCHMARK (BM_TapeLayerRender)
    ->ArgNames ({ "full6000x4000", "style" })
    ->Args ({ 0, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 1, 1 })
    ->Args ({ 1, 2 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
