// Oil paint and the newsprint halftone on a 24-megapixel photo-like picture,
// one core each, next to ImageMagick's oil paint (-paint) at the same radius
// and its ordered dither (8 x 8) in the same run. The histogram median's
// peer, OpenCV's medianBlur, is measured in FilterMedianBench.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/paint/SxOilPaint.h"
#include "filters/screen/SxHalftone.h"

#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// 6000 x 4000 gives 24,000,000 pixels. The photo, the output pictures, the peak memory divisors
// and the item counts all use these two constants, which keeps the per-pixel figures of the cases
// comparable.
constexpr int kFilterPaintWidth = 6000;
constexpr int kFilterPaintHeight = 4000;

const SxImageRgbaBytes& paintPhoto()
{
    // Built on the first call and then shared by the cases, so whichever case calls first pays for
    // making it.
    static const SxImageRgbaBytes picture (makeBenchPhoto (kFilterPaintWidth, kFilterPaintHeight));
    return picture;
}

void filterPaintSetPixelCounters (benchmark::State& state)
{
    // The cast comes first so that the whole product is computed in 64 bits; 90 iterations of
    // 24,000,000 pixels would already pass the range of a 32-bit int.
    state.SetItemsProcessed ((int64_t) state.iterations() * kFilterPaintWidth * kFilterPaintHeight);
}

#if LUMETRA_HAVE_MAGICK
std::vector<uint8_t> rgbaBytesOf (const SxImageRgbaBytes& picture)
{
    // Four bytes a pixel, 96,000,000 for the photo. The channels are copied by name, so the R, G,
    // B, A order holds whatever the layout of SxPixel in memory.
    std::vector<uint8_t> bytes ((size_t) picture.getPixelCount() * 4);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        const SxPixel p = picture.data[i];
        bytes[(size_t) i * 4 + 0] = p.r;
        bytes[(size_t) i * 4 + 1] = p.g;
        bytes[(size_t) i * 4 + 2] = p.b;
        bytes[(size_t) i * 4 + 3] = p.a;
    }
    return bytes;
}
#endif
} // namespace

// The disc of radius r (size 2r).
static void BM_FilterPaint_OilPaintDisc (benchmark::State& state)
{
    const int r = (int) state.range (0);
    // Forces the shared photo into being before the memory counter and the timed loop start.
    benchmark::DoNotOptimize (paintPhoto().data);
    SxImageRgbaBytes work (kFilterPaintWidth, kFilterPaintHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterPaintWidth * kFilterPaintHeight);
    for (auto _ : state)
    {
        // The filter paints in place, so it needs a fresh copy of the photo per iteration; the
        // copying is kept off the clock.
        state.PauseTiming();
        work.copyPixelsFrom (paintPhoto());
        state.ResumeTiming();
        // The filter takes a size, not a radius: r = 3 is passed as 6.0.
        oilPaintDisc (work, (float) (2 * r));
    }
    filterPaintSetPixelCounters (state);
}
BENCHMARK (BM_FilterPaint_OilPaintDisc)->ArgName ("r")->Arg (3)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

#if LUMETRA_HAVE_MAGICK
static void BM_FilterPaint_OilPaintMagick (benchmark::State& state)
{
    const int r = (int) state.range (0);
    lumetra::bench::MagickThreads single (1, state);
    auto bytes = rgbaBytesOf (paintPhoto());
    // Made once, ahead of the counter, because OilPaintImage leaves its input alone and returns a
    // new picture.
    Image* in = ConstituteImage (kFilterPaintWidth, kFilterPaintHeight, "RGBA", CharPixel, bytes.data(), single.exception);
    {
        // The inner block ends the counter's life before the input picture is destroyed.
        lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterPaintWidth * kFilterPaintHeight);
        for (auto _ : state)
        {
            Image* out = OilPaintImage (in, (double) r, single.exception);
            if (out != nullptr)
                DestroyImage (out);
        }
    }
    DestroyImage (in);
    filterPaintSetPixelCounters (state);
}
BENCHMARK (BM_FilterPaint_OilPaintMagick)->ArgName ("r")->Arg (3)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
#endif

// Cell 8, no oversampling (two levels a channel, as the 8 x 8 ordered dither),
// and oversample 3 (17 levels); each channel at its own angle.
static void BM_FilterPaint_Halftone (benchmark::State& state)
{
    const int over = (int) state.range (0);
    benchmark::DoNotOptimize (paintPhoto().data);
    // Allocated once and overwritten by each iteration, so the timing holds no allocation of the
    // output.
    SxImageRgbaBytes out (kFilterPaintWidth, kFilterPaintHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterPaintWidth * kFilterPaintHeight);
    for (auto _ : state)
        newsprintHalftone (paintPhoto(), out, 8.0f, over, 1, 0);
    filterPaintSetPixelCounters (state);
}
BENCHMARK (BM_FilterPaint_Halftone)->ArgName ("oversample")->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

#if LUMETRA_HAVE_MAGICK
static void BM_FilterPaint_OrderedDitherMagick (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    auto bytes = rgbaBytesOf (paintPhoto());
    Image* in = ConstituteImage (kFilterPaintWidth, kFilterPaintHeight, "RGBA", CharPixel, bytes.data(), single.exception);
    {
        lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterPaintWidth * kFilterPaintHeight);
        for (auto _ : state)
        {
            state.PauseTiming();
            // Zero columns and rows ask for a clone of the same size. The dither changes its
            // picture in place, so the loop needs an undithered one each time.
            Image* work = CloneImage (in, 0, 0, MagickTrue, single.exception);
            state.ResumeTiming();
            OrderedPosterizeImage (work, "o8x8", single.exception);
            state.PauseTiming();
            DestroyImage (work);
            state.ResumeTiming();
        }
    }
    DestroyImage (in);
    filterPaintSetPixelCounters (state);
}
BENCHMARK (BM_FilterPaint_OrderedDitherMagick)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
#endif
