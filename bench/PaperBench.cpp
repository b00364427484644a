// Paper effects on a 24-megapixel save (6000 x 4000) with a torn edge: the
// distance bevel at radius 30 and 170, the torn-edge render (style 0), drop
// shadows under one and three lights, creases with 1 and 10 lines, paper
// grain; and the box blur against OpenCV's box filter (the like-for-like
// peer), libvips (separable box convolution and Gaussian blur) and
// ImageMagick's blur on the same mask in the same run.
// The blurs, the bevel and the drop shadows run on one thread; the lit rim,
// the creases and the grain use their row bands, as in a real render. The
// blurs make their output inside the timed loop on every side, and every
// side of the blur comparison runs the same number of iterations.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/lighting/SxBevel.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxCrease.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/paper/SxRipEdge.h"
#include "rendering/SxRowBands.h"
#include "rendering/lighting/SxShading.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr int benchWidth = 6000, benchHeight = 4000;

// The left part of the picture, torn along a wandering, ragged line.
const SxImageAlphaByte& tornMask()
{
    static std::unique_ptr<SxImageAlphaByte> mask;
    if (mask == nullptr)
    {
        mask = std::make_unique<SxImageAlphaByte> (benchWidth, benchHeight);
        SxOctaveNoise coarse, fine;
        coarse.init (11);
        coarse.setSize (2000.0f);
        coarse.setScale (400.0f);
        fine.init (12);
        fine.setSize (40.0f);
        fine.setScale (6.0f);
        fine.setOctaves (3);
        for (int y = 0; y < benchHeight; ++y)
        {
            const float edge = 3000.0f + 1600.0f * (coarse.getValue (0.0f, (float) y) - 0.5f)
                             + 60.0f * (fine.getValue (0.0f, (float) y) - 0.5f);
            uint8_t* row = mask->data + (size_t) y * benchWidth;
            for (int x = 0; x < benchWidth; ++x)
            {
                const float d = edge - (float) x;
                row[x] = d >= 1.0f ? 255 : (d <= 0.0f ? 0 : (uint8_t) (d * 255.0f));
            }
        }
    }
    return *mask;
}

const SxImageRgbaBytes& paperPicture()
{
    static std::unique_ptr<SxImageRgbaBytes> picture;
    if (picture == nullptr)
    {
        picture = std::make_unique<SxImageRgbaBytes> (benchWidth, benchHeight);
        for (int y = 0; y < benchHeight; ++y)
            for (int x = 0; x < benchWidth; ++x)
                picture->data[(size_t) y * benchWidth + x] = SxPixel (255, (uint8_t) (200 + x % 40), (uint8_t) (190 + y % 50), 170);
    }
    return *picture;
}

void paperSetMegapixelRate (benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter ((double) benchWidth * benchHeight * (double) state.iterations() / 1.0e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_BevelMask (benchmark::State& state)
{
    const SxImageAlphaByte& mask = tornMask();
    SxImageAlphaByte out (benchWidth, benchHeight);
    std::memset (out.data, 0, (size_t) benchWidth * benchHeight);
    const int n = (int) state.range (0);
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        bevelMask (&mask, &out, n, false, nullptr);
        benchmark::DoNotOptimize (out.data);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_BevelMask)->Arg (30)->Arg (170)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void BM_BevelMaskRagged (benchmark::State& state)
{
    const SxImageAlphaByte& mask = tornMask();
    SxImageAlphaByte out (benchWidth, benchHeight);
    SxBevelRipOutside profile;
    profile.noise.setSeed (7);
    profile.noiseScale = 4.0f;
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        bevelMask (&mask, &out, (int) state.range (0), false, &profile);
        benchmark::DoNotOptimize (out.data);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_BevelMaskRagged)->Arg (170)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// The torn style at render scale 4 (bevels of 33, 66 and 99 pixels), lit by
// the default light, on the cached processor count's bands.
void BM_RenderRipEdge (benchmark::State& state)
{
    const SxImageRgbaBytes& face = paperPicture();
    tornMask();
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        state.PauseTiming();
        SxImageRgbaBytes target (benchWidth, benchHeight);
        SxImageAlphaByte rip (tornMask());
        SxImageAlphaByte rim (benchWidth, benchHeight);
        SxHeightMap map (benchWidth, benchHeight);
        SxShading shading;
        state.ResumeTiming();
        renderRipEdge (&target, &face, &rip, &map, &rim, 0.5f, 0.5f, SxPixel::makeWord (255, 240, 236, 228), 7000,
                       (int) state.range (0), 0.175f, 4.0f, true, state.range (1) != 0 ? &shading : nullptr, 0.5f);
        benchmark::DoNotOptimize (target.data);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_RenderRipEdge)->Args ({ 0, 1 })->Args ({ 0, 0 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

void BM_DropShadows (benchmark::State& state)
{
    const SxImageAlphaByte& mask = tornMask();
    const SxHeightMap map (benchWidth, benchHeight);
    SxShading shading;
    if (state.range (0) >= 3)
    {
        shading.addLight (new SxLight (0.1f, 0.3f, SxPixel (200, 255, 200, 120)));
        shading.addLight (new SxLight (0.6f, 0.7f, SxPixel (160, 120, 160, 255)));
    }
    paperPicture();
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        state.PauseTiming();
        SxImageRgbaBytes picture (paperPicture());
        for (size_t i = 0; i < (size_t) benchWidth * benchHeight; ++i)
            picture.data[i].a = mask.data[i];
        state.ResumeTiming();
        shading.renderDropShadowsHighQuality (&picture, &map, nullptr, 4.0f, 1.0f);
        benchmark::DoNotOptimize (picture.data);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_DropShadows)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

void BM_Creases (benchmark::State& state)
{
    const int lines = (int) state.range (0);
    SxSegmentList segments;
    SxCreaseList creases;
    for (int i = 0; i < lines; ++i)
    {
        segments.push_back (SxSegment ({ 300.0f + 500.0f * (float) i, 100.0f }, { 5700.0f - 400.0f * (float) i, 3900.0f }));
        SxCreaseData c;
        c.mCreaseType = i % 2;
        c.mSeed = i;
        creases.push_back (c);
    }
    SxHeightMap map (benchWidth, benchHeight);
    const SxImageAlphaByte& texture = tornMask();
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        map.renderCreases (nullptr, segments, creases, &texture);
        benchmark::DoNotOptimize (map.data);
    }
    state.counters["bands"] = (double) computeRowBands (getNumCpusCached(), benchHeight).size();
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_Creases)->Arg (1)->Arg (10)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

void BM_Grain (benchmark::State& state)
{
    SxImageAlphaByte grain (benchWidth, benchHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        grain.generateGrain (10.0f, 1.0f, 5);
        benchmark::DoNotOptimize (grain.data);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_Grain)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

//==============================================================================
// Box blur of the torn mask, radius r, into a new mask, against the peers on
// one thread. Every side runs this many iterations.
constexpr int blurIterations = 3;

void BM_BoxBlur (benchmark::State& state)
{
    const SxImageAlphaByte& mask = tornMask();
    setNumCpusCachedForTesting (1); // one thread, like the peers
    {
        lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
        for (auto _ : state)
        {
            SxImageAlphaByte out (benchWidth, benchHeight);
            boxBlurAlpha (&mask, &out, (float) state.range (0), nullptr);
            benchmark::DoNotOptimize (out.data);
        }
    }
    setNumCpusCachedForTesting (0);
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_BoxBlur)->Arg (5)->Arg (20)->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (blurIterations);

#if LUMETRA_HAVE_OPENCV
// OpenCV's box filter of the same square (the normalised mean, the border
// reflected) on one thread: the like-for-like peer of the box blur.
void BM_OpenCvBlur (benchmark::State& state)
{
    const SxImageAlphaByte& mask = tornMask();
    const int r = (int) state.range (0);
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    const cv::Mat in (benchHeight, benchWidth, CV_8UC1, mask.data);
    {
        lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
        for (auto _ : state)
        {
            cv::Mat out;
            cv::blur (in, out, cv::Size (2 * r + 1, 2 * r + 1));
            benchmark::DoNotOptimize (out.data);
        }
    }
    cv::setNumThreads (saved);
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_OpenCvBlur)->Arg (5)->Arg (20)->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (blurIterations);
#endif

#if LUMETRA_HAVE_VIPS

// The same box as a separable convolution with a row of ones.
void BM_VipsBoxConvsep (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    if (! single.started)
    {
        state.SkipWithError ("libvips did not start");
        return;
    }
    const SxImageAlphaByte& mask = tornMask();
    const int r = (int) state.range (0);
    VipsImage* box = vips_image_new_matrix (2 * r + 1, 1);
    for (int i = 0; i < 2 * r + 1; ++i)
        *VIPS_MATRIX (box, i, 0) = 1.0;
    vips_image_set_double (box, "scale", (double) (2 * r + 1));
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (mask.data, (size_t) benchWidth * benchHeight, benchWidth, benchHeight, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (vips_convsep (in, &out, box, "precision", VIPS_PRECISION_INTEGER, nullptr) != 0)
        {
            state.SkipWithError ("vips_convsep failed");
            g_object_unref (in);
            break;
        }
        lumetra::bench::evaluateVips (out);
        g_object_unref (out);
        g_object_unref (in);
    }
    g_object_unref (box);
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_VipsBoxConvsep)->Arg (5)->Arg (20)->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (blurIterations);

// The Gaussian of the same spread (sigma of a box of radius r).
void BM_VipsGaussblur (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    if (! single.started)
    {
        state.SkipWithError ("libvips did not start");
        return;
    }
    const SxImageAlphaByte& mask = tornMask();
    const int r = (int) state.range (0);
    const double sigma = std::sqrt (((2.0 * r + 1.0) * (2.0 * r + 1.0) - 1.0) / 12.0);
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (mask.data, (size_t) benchWidth * benchHeight, benchWidth, benchHeight, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (vips_gaussblur (in, &out, sigma, nullptr) != 0)
        {
            state.SkipWithError ("vips_gaussblur failed");
            g_object_unref (in);
            break;
        }
        lumetra::bench::evaluateVips (out);
        g_object_unref (out);
        g_object_unref (in);
    }
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_VipsGaussblur)->Arg (5)->Arg (20)->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (blurIterations);
#endif

#if LUMETRA_HAVE_MAGICK
// BlurImage (the -blur operator) of the same mask, sigma of a box of radius r.
void BM_MagickBlur (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    const SxImageAlphaByte& mask = tornMask();
    const int r = (int) state.range (0);
    const double sigma = std::sqrt (((2.0 * r + 1.0) * (2.0 * r + 1.0) - 1.0) / 12.0);
    ExceptionInfo* exception = single.exception;
    Image* image = ConstituteImage (benchWidth, benchHeight, "I", CharPixel, mask.data, exception);
    if (image == nullptr)
    {
        state.SkipWithError ("ConstituteImage failed");
        return;
    }
    lumetra::bench::PeakMemoryCounter peak (state, (double) benchWidth * benchHeight);
    for (auto _ : state)
    {
        Image* blurred = BlurImage (image, 0.0, sigma, exception);
        benchmark::DoNotOptimize (blurred);
        if (blurred != nullptr)
            DestroyImage (blurred);
    }
    DestroyImage (image);
    paperSetMegapixelRate (state);
}
BENCHMARK (BM_MagickBlur)->Arg (5)->Arg (20)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (blurIterations);
#endif
} // namespace
