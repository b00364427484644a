// Row bands at preview size (1101 x 734): what starting and joining the band
// workers on every call costs, against the threads the runner keeps between
// calls, on the lightest work there is and on the lighting; and the banded
// renders themselves (on the kept threads) for scale.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/paper/SxGrain.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxIlluminate.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/paper/SxPerspective.h"
#include "rendering/SxRowBands.h"
#include "rendering/lighting/SxShading.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kPreviewW = 1101, kPreviewH = 734;

// The lightest band work there is: one pass of writes over the rows.
struct RowWork
{
    std::vector<SxPixel> pixels = std::vector<SxPixel> ((size_t) kPreviewW * kPreviewH);

    void rows (int top, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            std::memset (pixels.data() + (size_t) y * kPreviewW, y & 0xff, (size_t) kPreviewW * sizeof (SxPixel));
    }
};

// Arg 0: a worker started and joined per band and call; 1: the kept threads.
void BM_RowBands_LightestWork (benchmark::State& state)
{
    setNumCpusCachedForTesting (4);
    RowWork work;
    SxRowBandOptions options;
    options.reuseThreads = state.range (0) != 0;
    for (auto _ : state)
    {
        runInRowBands (kPreviewW, kPreviewH, [&] (int top, int bottom) { work.rows (top, bottom); }, options);
        benchmark::DoNotOptimize (work.pixels.data());
    }
    setNumCpusCachedForTesting (0);
    state.SetLabel (options.reuseThreads ? "kept threads" : "threads per call");
}
BENCHMARK (BM_RowBands_LightestWork)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (0.5);

// The banded renders at the same size, on four bands, for scale.
struct PreviewScene
{
    SxHeightMap map { kPreviewW, kPreviewH };
    SxImageRgbaBytes picture { kPreviewW, kPreviewH };
    SxMaterial material;
    SxShading shading;

    PreviewScene()
    {
        SxOctaveNoise noise;
        noise.init (3);
        noise.setSize (200.0f);
        noise.setScale (20.0f);
        for (int y = 0; y < kPreviewH; ++y)
            for (int x = 0; x < kPreviewW; ++x)
            {
                map.getRow (y)[x] = noise.getValue ((float) x, (float) y);
                picture.data[(size_t) y * kPreviewW + (size_t) x] = SxPixel (255, (uint8_t) (x * 3), (uint8_t) (y * 5), (uint8_t) (x + y));
            }
        material.warp = 0.3f;
        material.prepare (&map, false);
        shading.prepareLights (picture, true);
    }
};

const PreviewScene& previewScene()
{
    static const PreviewScene scene;
    return scene;
}

// The lighting's banding as SxShading::illuminate does it. Args: kept
// threads (0 or 1), rows per step (0: whole bands).
void BM_RowBands_PreviewLighting (benchmark::State& state)
{
    setNumCpusCachedForTesting (4);
    const auto& scene = previewScene();
    SxImageRgbaBytes target (kPreviewW, kPreviewH);
    SxRowBandOptions options;
    options.rowsPerStep = (int) state.range (1);
    options.reuseThreads = state.range (0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy (target.data, scene.picture.data, (size_t) kPreviewW * kPreviewH * sizeof (SxPixel));
        state.ResumeTiming();
        runInRowBands (
            kPreviewW, kPreviewH,
            [&] (int top, int bottom) {
                scene.shading.illuminateRows (&target, target, nullptr, scene.map, scene.material, 1.0f,
                                              rowsRect (kPreviewW, top, bottom));
            },
            options);
        benchmark::DoNotOptimize (target.data);
    }
    setNumCpusCachedForTesting (0);
    state.SetLabel ((juce::String (options.reuseThreads ? "kept threads" : "threads per call")
                     + (options.rowsPerStep > 0 ? ", steps of " + juce::String (options.rowsPerStep) + " rows"
                                                : juce::String (", whole bands")))
                        .toStdString());
}
// Whole bands on workers per call (as before cancelling), then steps as the
// lighting takes them, per call and on the kept threads.
BENCHMARK (BM_RowBands_PreviewLighting)
    ->Args ({ 0, 0 })->Args ({ 0, sxIlluminateRowsPerStep })->Args ({ 1, sxIlluminateRowsPerStep })->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (0.5);

void BM_RowBands_PreviewRender (benchmark::State& state)
{
    setNumCpusCachedForTesting (4);
    const auto& scene = previewScene();
    SxImageRgbaBytes target (kPreviewW, kPreviewH);
    SxImageAlphaByte grain (kPreviewW, kPreviewH);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy (target.data, scene.picture.data, (size_t) kPreviewW * kPreviewH * sizeof (SxPixel));
        state.ResumeTiming();
        switch (state.range (0))
        {
            case 0: scene.shading.illuminate (&target, target, nullptr, scene.map, scene.material, 1.0f, nullptr); break;
            case 1: renderPerspectiveInBands (target, scene.map, scene.material, SxFloatPoint (550.0f, 367.0f), {}); break;
            default: generateGrainInBands (grain, 12.0f, 1.0f, 5, {}); break;
        }
        benchmark::DoNotOptimize (target.data);
        benchmark::DoNotOptimize (grain.data);
    }
    setNumCpusCachedForTesting (0);
    state.SetLabel (state.range (0) == 0 ? "lighting" : state.range (0) == 1 ? "perspective" : "grain");
}
BENCHMARK (BM_RowBands_PreviewRender)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (0.5);
} // namespace
