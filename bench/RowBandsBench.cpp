// Row bands at preview size (1101 x 734): what starting and joining the band
// workers on every call costs, against a small pool of threads kept between
// calls doing the same split, and against the banded renders themselves.
// Decides whether the runner should keep its threads: only if the start-up
// cost is a visible part of a render at this size.
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxTiming.h"
#include "rendering/SxGrain.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxMaterial.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxPerspective.h"
#include "rendering/SxRowBands.h"
#include "rendering/SxShading.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kPreviewW = 1101, kPreviewH = 734;

// The lightest band work there is: one pass of writes over the rows.
struct RowWork
{
    std::vector<SxPixel> pixels = std::vector<SxPixel> ((size_t) kPreviewW * kPreviewH);

    void rows (const SxFloatRect& r)
    {
        for (int y = (int) r.top; y <= (int) r.bottom; ++y)
            std::memset (pixels.data() + (size_t) y * kPreviewW, y & 0xff, (size_t) kPreviewW * sizeof (SxPixel));
    }
};

struct RowWorker : SxBandThread
{
    RowWorker (const SxFloatRect& band, RowWork& w) : SxBandThread ("RowWorker", band), work (w) {}
    ~RowWorker() override { waitForBand (-1); }
    void runRows (const SxFloatRect& r) override { work.rows (r); }
    RowWork& work;
};

// Three threads kept alive between calls: each call hands them their bands
// and waits until all three are done. The calling thread runs the last band.
class KeptThreads
{
public:
    KeptThreads()
    {
        for (int i = 0; i < 3; ++i)
            threads.emplace_back ([this, i] { loop (i); });
    }
    ~KeptThreads()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }
        wake.notify_all();
        for (auto& t : threads)
            t.join();
    }

    void run (const std::vector<SxRowBand>& bands, const std::function<void (const SxFloatRect&)>& rows)
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            job = &rows;
            jobBands = &bands;
            pending = (int) bands.size() - 1;
            ++generation;
        }
        wake.notify_all();
        rows (rowBandRect (bands.back(), kPreviewW));
        std::unique_lock<std::mutex> lock (mutex);
        done.wait (lock, [this] { return pending == 0; });
    }

private:
    void loop (int index)
    {
        long seen = 0;
        for (;;)
        {
            const std::function<void (const SxFloatRect&)>* rows;
            SxFloatRect band;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [&] { return quitting || generation != seen; });
                if (quitting)
                    return;
                seen = generation;
                if (index + 1 >= (int) jobBands->size())
                    continue;
                rows = job;
                band = rowBandRect ((*jobBands)[(size_t) index], kPreviewW);
            }
            (*rows) (band);
            {
                std::lock_guard<std::mutex> lock (mutex);
                --pending;
            }
            done.notify_one();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void (const SxFloatRect&)>* job = nullptr;
    const std::vector<SxRowBand>* jobBands = nullptr;
    int pending = 0;
    long generation = 0;
    bool quitting = false;
};

void BM_RowBands_ThreadsPerCall (benchmark::State& state)
{
    setNumCpusCachedForTesting (4);
    RowWork work;
    for (auto _ : state)
    {
        runInRowBands (
            kPreviewW, kPreviewH,
            [&] (const SxFloatRect& band) -> std::unique_ptr<juce::Thread> { return std::make_unique<RowWorker> (band, work); },
            [&] (const SxFloatRect& r) { work.rows (r); });
        benchmark::DoNotOptimize (work.pixels.data());
    }
    setNumCpusCachedForTesting (0);
}
BENCHMARK (BM_RowBands_ThreadsPerCall)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (0.5);

void BM_RowBands_KeptThreads (benchmark::State& state)
{
    RowWork work;
    KeptThreads kept;
    const auto bands = computeRowBands (4, kPreviewH);
    const std::function<void (const SxFloatRect&)> rows = [&] (const SxFloatRect& r) { work.rows (r); };
    for (auto _ : state)
    {
        kept.run (bands, rows);
        benchmark::DoNotOptimize (work.pixels.data());
    }
}
BENCHMARK (BM_RowBands_KeptThreads)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (0.5);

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
