// Resizing and rotated-rectangle rendering of a 24-megapixel picture, with
// libvips doing the same work on the same pixels in memory as the peer. Both
// sides make their output picture inside the timed loop. Our bilinear halving
// samples 2 x 2 pixels per output pixel, as libvips' affine does; its resize
// with the linear kernel smooths over a wider area first, and says so in its
// name.
#include "core/images/SxImageRgbaBytes.h"
#include "core/geometry/SxTransform.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
constexpr int pictureWidth = 6000;
constexpr int pictureHeight = 4000;

// A deterministic picture with detail everywhere, made once per run.
const SxImageRgbaBytes& geometryPhoto()
{
    static std::unique_ptr<SxImageRgbaBytes> image = []
    {
        auto p = std::make_unique<SxImageRgbaBytes> (pictureWidth, pictureHeight);
        uint32_t state = 12345;
        for (int y = 0; y < pictureHeight; ++y)
        {
            SxPixel* row = p->getRow (y);
            for (int x = 0; x < pictureWidth; ++x)
            {
                state = state * 1664525u + 1013904223u;
                row[x] = SxPixel (255, (uint8_t) (x + (state >> 28)), (uint8_t) (y + (state >> 24)), (uint8_t) (state >> 16));
            }
        }
        return p;
    }();
    return *image;
}

void geometrySetPixelCounters (benchmark::State& state)
{
    state.counters["Mpx/s"] = benchmark::Counter ((double) state.iterations() * pictureWidth * pictureHeight / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void resizeHalf (benchmark::State& state, int type)
{
    const SxImageRgbaBytes& source = geometryPhoto();
    lumetra::bench::PeakMemoryCounter peak (state, (double) pictureWidth * pictureHeight);
    for (auto _ : state)
    {
        SxImageRgbaBytes copy (pictureWidth, pictureHeight, source.data); // no copy: resize allocates anew
        copy.resize (pictureWidth / 2, pictureHeight / 2, type);
        benchmark::DoNotOptimize (copy.data);
    }
    geometrySetPixelCounters (state);
}

void BM_LumetraResizeBilinearHalf (benchmark::State& state) { resizeHalf (state, 1); }
void BM_LumetraResizeAreaAverageHalf (benchmark::State& state) { resizeHalf (state, 3); }

// The picture at half its width and height, which the enlarging runs double.
const SxImageRgbaBytes& quarterPhoto()
{
    static std::unique_ptr<SxImageRgbaBytes> image = []
    {
        auto q = std::make_unique<SxImageRgbaBytes> (pictureWidth / 2, pictureHeight / 2);
        q->resampleFrom (geometryPhoto(), { 0, 0, pictureWidth - 1, pictureHeight - 1 },
                         { 0, 0, pictureWidth / 2 - 1, pictureHeight / 2 - 1 }, 3);
        return q;
    }();
    return *image;
}

void BM_LumetraResizeBilinearDouble (benchmark::State& state)
{
    const SxImageRgbaBytes& quarter = quarterPhoto();
    lumetra::bench::PeakMemoryCounter peak (state, (double) pictureWidth * pictureHeight);
    for (auto _ : state)
    {
        SxImageRgbaBytes copy (quarter.width, quarter.height, quarter.data); // resize allocates anew
        copy.resize (pictureWidth, pictureHeight, 1);
        benchmark::DoNotOptimize (copy.data);
    }
    geometrySetPixelCounters (state);
}

// The same enlargement into a picture that already exists (no allocation).
void BM_LumetraResampleBilinearDoubleInto (benchmark::State& state)
{
    const SxImageRgbaBytes& quarter = quarterPhoto();
    SxImageRgbaBytes dest (pictureWidth, pictureHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) pictureWidth * pictureHeight);
    for (auto _ : state)
    {
        dest.resampleFrom (quarter, { 0, 0, (float) quarter.width - 1, (float) quarter.height - 1 },
                           { 0, 0, pictureWidth - 1, pictureHeight - 1 }, 1);
        benchmark::DoNotOptimize (dest.data);
    }
    geometrySetPixelCounters (state);
}

// The picture turned by 10 degrees and scaled to fill most of a new
// 24-megapixel destination; argument 1 samples bilinearly (libvips' peer),
// 0 takes the nearest pixel.
void BM_LumetraTransformRender (benchmark::State& state)
{
    const SxImageRgbaBytes& source = geometryPhoto();
    lumetra::bench::PeakMemoryCounter peak (state, (double) pictureWidth * pictureHeight);
    for (auto _ : state)
    {
        SxImageRgbaBytes dest (pictureWidth, pictureHeight);
        SxTransform t ({ pictureWidth / 2.0f, pictureHeight / 2.0f }, 0.174533, { pictureWidth * 0.8f, pictureHeight * 0.8f });
        t.renderImage (dest, source, nullptr, true, state.range (0) != 0, 1.0f);
        benchmark::DoNotOptimize (dest.data);
    }
    geometrySetPixelCounters (state);
}

#if LUMETRA_HAVE_VIPS
bool startVips()
{
    static const bool started = []
    {
        if (! lumetra::bench::startVips())
            return false;
        vips_cache_set_max (0); // every iteration computes
        return true;
    }();
    return started;
}

// Runs one vips operation on the picture in memory and evaluates it into a
// memory buffer, with the benchmark's argument as the worker thread count.
// The peak memory is per pixel of the larger of input and output, as ours.
template <typename Operation>
void vipsRun (benchmark::State& state, Operation&& operation, const SxImageRgbaBytes& source = geometryPhoto())
{
    if (! startVips())
    {
        state.SkipWithError ("libvips did not start");
        return;
    }
    lumetra::bench::VipsThreads threads ((int) state.range (0));
    lumetra::bench::PeakMemoryCounter peak (state, (double) pictureWidth * pictureHeight);

    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (source.data, (size_t) source.width * source.height * 4,
                                                    source.width, source.height, 4, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (in == nullptr || operation (in, &out) != 0)
        {
            state.SkipWithError (vips_error_buffer());
            if (in != nullptr)
                g_object_unref (in);
            return;
        }
        lumetra::bench::evaluateVips (out);
        g_object_unref (out);
        g_object_unref (in);
    }
    geometrySetPixelCounters (state);
}

// Bilinear samples at half the size, 2 x 2 pixels each: the same work as our
// bilinear halving.
void BM_VipsAffineBilinearHalf (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out)
             { return vips_affine (in, out, 0.5, 0.0, 0.0, 0.5, "interpolate", vips_interpolate_bilinear_static(), nullptr); });
}

// The linear kernel widened to the reduction: it smooths as it halves.
void BM_VipsResizeLinearSmoothedHalf (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out)
             { return vips_resize (in, out, 0.5, "kernel", VIPS_KERNEL_LINEAR, nullptr); });
}

void BM_VipsResizeLinearDouble (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out)
             { return vips_resize (in, out, 2.0, "kernel", VIPS_KERNEL_LINEAR, nullptr); },
             quarterPhoto());
}

void BM_VipsShrinkHalf (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out) { return vips_shrink (in, out, 2.0, 2.0, nullptr); });
}

void BM_VipsResizeLanczosHalf (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out) { return vips_resize (in, out, 0.5, nullptr); });
}

void BM_VipsRotateScaleBilinear (benchmark::State& state)
{
    vipsRun (state, [] (VipsImage* in, VipsImage** out)
             {
                 return vips_similarity (in, out, "scale", 0.8, "angle", -10.0,
                                         "interpolate", vips_interpolate_bilinear_static(), nullptr);
             });
}

BENCHMARK (BM_VipsAffineBilinearHalf)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_VipsResizeLinearSmoothedHalf)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_VipsResizeLinearDouble)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_VipsShrinkHalf)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_VipsResizeLanczosHalf)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_VipsRotateScaleBilinear)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace

BENCHMARK (BM_LumetraResizeBilinearHalf)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraResizeAreaAverageHalf)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraResizeBilinearDouble)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraResampleBilinearDoubleInto)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraTransformRender)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
