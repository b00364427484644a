// The filter library's medians and edge mask on a 24-megapixel filterMedianPhoto-like
// picture, grey and colour, next to OpenCV's medianBlur (the same median
// with the same replicated border) in the same run. Everything runs on one
// core: OpenCV is held to one thread, and our medians are the single-band
// forms.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/edges/SxEdgeMasks.h"
#include "filters/median/SxConstantTimeMedian.h"
#include "filters/median/SxHistogramMedian.h"

#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"

#include <benchmark/benchmark.h>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

namespace
{
constexpr int kFilterMedianWidth = 6000;
constexpr int kFilterMedianHeight = 4000;

const SxImageRgbaBytes& filterMedianPhoto()
{
    static const SxImageRgbaBytes picture (makeBenchPhoto (kFilterMedianWidth, kFilterMedianHeight));
    return picture;
}

const SxImageAlphaByte& greyPhoto()
{
    static const SxImageAlphaByte mask (filterMedianPhoto());
    return mask;
}

// Made before any timing starts: the pictures are built on first use.
void preparePictures()
{
    benchmark::DoNotOptimize (filterMedianPhoto().data);
    benchmark::DoNotOptimize (greyPhoto().data);
}

void filterMedianSetPixelCounters (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * kFilterMedianWidth * kFilterMedianHeight);
}

// Radius, and which picture: 0 grey, 1 colour.
void medianArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "r", "colour" });
    for (int colour : { 0, 1 })
        for (int r : { 2, 10, 50 })
            b->Args ({ r, colour });
    b->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (1);
}
} // namespace

//==============================================================================
static void BM_FilterMedian_ConstantTime (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    const int r = (int) state.range (0);
    const bool colour = state.range (1) != 0;
    preparePictures();

    if (colour)
    {
        SxImageRgbaBytes out (kFilterMedianWidth, kFilterMedianHeight);
        lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterMedianWidth * kFilterMedianHeight);
        for (auto _ : state)
            medianFilterConstantTime (&filterMedianPhoto(), &out, r);
    }
    else
    {
        SxImageAlphaByte out (kFilterMedianWidth, kFilterMedianHeight);
        lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterMedianWidth * kFilterMedianHeight);
        for (auto _ : state)
            medianFilterMaskConstantTime (&greyPhoto(), &out, r);
    }

    filterMedianSetPixelCounters (state);
}
BENCHMARK (BM_FilterMedian_ConstantTime)->Apply (medianArgs);

// The sliding-histogram median filters R, G and B of colour pictures only.
static void BM_FilterMedian_SlidingHistogram (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    const int r = (int) state.range (0);

    if (state.range (1) == 0)
    {
        state.SkipWithError ("colour pictures only");
        for (auto _ : state)
        {
        }
        return;
    }

    preparePictures();
    SxImageRgbaBytes out (kFilterMedianWidth, kFilterMedianHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterMedianWidth * kFilterMedianHeight);
    for (auto _ : state)
        medianFilterRgba (&filterMedianPhoto(), &out, (float) r);

    filterMedianSetPixelCounters (state);
}
BENCHMARK (BM_FilterMedian_SlidingHistogram)->Apply ([] (benchmark::internal::Benchmark* b) {
    b->ArgNames ({ "r", "colour" });
    for (int r : { 2, 10, 50 })
        b->Args ({ r, 1 });
    b->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (1);
});

#if LUMETRA_HAVE_OPENCV
static void BM_FilterMedian_OpenCv (benchmark::State& state)
{
    const int r = (int) state.range (0);
    const bool colour = state.range (1) != 0;
    preparePictures();
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);

    cv::Mat in;
    if (colour)
        in = cv::Mat (kFilterMedianHeight, kFilterMedianWidth, CV_8UC4, (void*) filterMedianPhoto().data);
    else
        in = cv::Mat (kFilterMedianHeight, kFilterMedianWidth, CV_8UC1, (void*) greyPhoto().data);

    cv::Mat out (in.size(), in.type());
    {
        lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterMedianWidth * kFilterMedianHeight);
        for (auto _ : state)
            cv::medianBlur (in, out, 2 * r + 1);
    }

    cv::setNumThreads (saved);
    filterMedianSetPixelCounters (state);
}
BENCHMARK (BM_FilterMedian_OpenCv)->Apply (medianArgs);
#endif

//==============================================================================
// The edge mask the stroke library makes its line maps with (strength 0.75,
// inner threshold 0, polarity kept), at scale 1 on the whole picture; the
// source is scratch, so every iteration starts from a fresh copy.
static void BM_FilterMedian_MakeEdgeMask (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    preparePictures();
    SxImageAlphaByte src (greyPhoto()), dst (kFilterMedianWidth, kFilterMedianHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterMedianWidth * kFilterMedianHeight);

    for (auto _ : state)
    {
        state.PauseTiming();
        src.copyPixelsFrom (greyPhoto());
        state.ResumeTiming();
        makeEdgeMask (&src, &dst, 0.75f, (float) state.range (0) / 10.0f, 0.0f, true, 1.0f);
    }

    filterMedianSetPixelCounters (state);
}
BENCHMARK (BM_FilterMedian_MakeEdgeMask)
    ->ArgName ("median_x10")
    ->Arg (0)
    ->Arg (10)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (2);
