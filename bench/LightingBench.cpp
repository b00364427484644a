// Relief lighting: SxShading::illuminate on a preview (1101 x 734) and a
// 24-megapixel save (6000 x 4000), with one and three lights, on 1 to 4 row
// bands; compared in the same run with ImageMagick's shade of the same height
// field in memory (one thread and four), and with a plain copy of the bytes.
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/lighting/SxShading.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
// One relief and picture per size, made once: value noise heights and a
// colourful picture.
struct Scene
{
    SxHeightMap map;
    std::unique_ptr<SxImageRgbaBytes> picture;
};

const Scene& sceneFor (int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[{ w, h }];
    if (slot == nullptr)
    {
        slot = std::make_unique<Scene>();
        slot->map = SxHeightMap (w, h);
        slot->picture = std::make_unique<SxImageRgbaBytes> (w, h);
        SxOctaveNoise noise;
        noise.init (3);
        noise.setSize (200.0f);
        noise.setScale (20.0f);
        for (int y = 0; y < h; ++y)
        {
            float* row = slot->map.getRow (y);
            SxPixel* px = slot->picture->data + (int64_t) y * w;
            for (int x = 0; x < w; ++x)
            {
                row[x] = noise.getValue ((float) x, (float) y);
                px[x] = SxPixel (255, (uint8_t) (x * 3), (uint8_t) (y * 5), (uint8_t) (x + y));
            }
        }
    }
    return *slot;
}

void lightingSetMegapixelRate (benchmark::State& state, int w, int h)
{
    state.counters["MP/s"] = benchmark::Counter ((double) w * (double) h * (double) state.iterations() / 1.0e6,
                                                 benchmark::Counter::kIsRate);
}

// Arguments: width, height, lights, processor count for the bands (1: one
// band, 2: two, 3 or more: four).
void BM_Illuminate (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    const int lightCount = (int) state.range (2);
    const auto& scene = sceneFor (w, h);
    SxImageRgbaBytes target (*scene.picture);

    SxShading shading;
    if (lightCount >= 3)
    {
        shading.addLight (new SxLight (0.1f, 0.3f, SxPixel (200, 255, 200, 120)));
        shading.addLight (new SxLight (0.6f, 0.7f, SxPixel (160, 120, 160, 255)));
    }
    SxMaterial material;
    material.prepare (const_cast<SxHeightMap*> (&scene.map), true);

    setNumCpusCachedForTesting ((int) state.range (3));
    lumetra::bench::PeakMemoryCounter peak (state, (double) w * h);
    for (auto _ : state)
    {
        shading.prepareLights (target, true);
        shading.illuminate (&target, target, nullptr, scene.map, material, 1.0f, nullptr);
        benchmark::DoNotOptimize (target.data);
        benchmark::ClobberMemory();
    }
    setNumCpusCachedForTesting (0);
    lightingSetMegapixelRate (state, w, h);
}

// The floor: copying the picture's bytes once.
void BM_CopyPictureBytes (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    const auto& scene = sceneFor (w, h);
    SxImageRgbaBytes target (w, h);
    const size_t bytes = (size_t) w * (size_t) h * sizeof (SxPixel);
    std::memcpy (target.data, scene.picture->data, bytes); // the pages exist before the timing starts
    lumetra::bench::PeakMemoryCounter peak (state, (double) w * h);
    for (auto _ : state)
    {
        std::memcpy (target.data, scene.picture->data, bytes);
        benchmark::DoNotOptimize (target.data);
        benchmark::ClobberMemory();
    }
    lightingSetMegapixelRate (state, w, h);
}

#if LUMETRA_HAVE_MAGICK
// ImageMagick's shade (the -shade operation) of the same height field, held
// in memory as a grey image; only the operation is timed, and it makes a new
// picture where ours lights the picture in place. Arguments: width, height,
// threads.
void BM_MagickShade (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    const auto& scene = sceneFor (w, h);
    lumetra::bench::MagickThreads threads ((int) state.range (2), state);
    ExceptionInfo* exception = threads.exception;

    Image* heights = ConstituteImage ((size_t) w, (size_t) h, "I", FloatPixel, scene.map.data, exception);
    if (heights == nullptr)
    {
        state.SkipWithError ("ImageMagick could not hold the height field");
        return;
    }
    lumetra::bench::PeakMemoryCounter peak (state, (double) w * h);
    for (auto _ : state)
    {
        Image* shaded = ShadeImage (heights, MagickTrue, 135.0, 45.0, exception);
        benchmark::DoNotOptimize (shaded);
        if (shaded != nullptr)
            DestroyImage (shaded);
    }
    DestroyImage (heights);
    lightingSetMegapixelRate (state, w, h);
}
#endif

void sizes (benchmark::internal::Benchmark* b, bool withLights)
{
    for (auto size : { std::pair<int, int> { 1101, 734 }, std::pair<int, int> { 6000, 4000 } })
    {
        if (! withLights)
        {
            b->Args ({ size.first, size.second });
            continue;
        }
        for (int lights : { 1, 3 })
            for (int cpus : { 1, 2, 4 })
                b->Args ({ size.first, size.second, lights, cpus });
    }
}
} // namespace

BENCHMARK (BM_Illuminate)
    ->Apply ([] (benchmark::internal::Benchmark* b) { sizes (b, true); })
    ->ArgNames ({ "w", "h", "lights", "cpus" })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK (BM_CopyPictureBytes)
    ->Apply ([] (benchmark::internal::Benchmark* b) { sizes (b, false); })
    ->ArgNames ({ "w", "h" })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

#if LUMETRA_HAVE_MAGICK
BENCHMARK (BM_MagickShade)
    ->Args ({ 1101, 734, 1 })
    ->Args ({ 1101, 734, 4 })
    ->Args ({ 6000, 4000, 1 })
    ->Args ({ 6000, 4000, 4 })
    ->ArgNames ({ "w", "h", "threads" })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
#endif
