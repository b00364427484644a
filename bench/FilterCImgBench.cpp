// CImg filters and the Fourier-series equalisation, each next to a peer doing
// the same job on one core: the bilateral blur against OpenCV's
// bilateralFilter, the Lanczos resize against libvips' resize with the
// Lanczos-3 kernel, and the equalisation of a 24-megapixel photo-like picture
// against OpenCV's CLAHE on the L channel of Lab (a different method for the
// same job: local contrast equalisation of a colour picture).
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgFilters.h"
#include "filters/equalise/FourierEqualise.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <vector>

namespace
{
// Smooth shapes with a little grain: the bilateral grid and the equalisation
// behave on it as on a photo (flat noise would be their worst case).
void fillPhotoLike (SxImageRgbaBytes& picture)
{
    // The seed is fixed and each benchmark fills its own source, so both sides of a pair get
    // identical pixels.
    uint32_t s = 12345u;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            s = s * 1664525u + 1013904223u;
            // Positions are scaled to 0..1, so the same shapes fill a picture of any size, while
            // the grain stays one pixel wide.
            const float u = (float) x / (float) picture.width, v = (float) y / (float) picture.height;
            const int grain = (int) (s >> 28) - 8;
            // Scales to bytes, adds grain from -8 to 7 and clamps. At x = 0, y = 0 the grain is
            // -8, a is 0.5 and b is 1: red and green are both 0.5, giving 127 - 8 = 119, and blue
            // is 0.65, giving 165 - 8 = 157.
            auto channel = [grain] (float f) { return (uint8_t) std::max (0, std::min (255, (int) (f * 255.0f) + grain)); };
            const float a = 0.5f + 0.5f * std::sin (9.0f * u + 4.0f * v * v);
            const float b = 0.5f + 0.5f * std::cos (7.0f * v - 3.0f * u);
            picture.data[(size_t) y * (size_t) picture.width + (size_t) x] = SxPixel (255, channel (0.2f + 0.6f * a * b), channel (0.3f + 0.4f * a), channel (0.15f + 0.5f * b * b));
        }
}

std::vector<uint8_t> rgbBytes (const SxImageRgbaBytes& picture, int channels)
{
    // Pixels are packed without row padding, which is the layout the peers assume when no stride
    // is given. The channel count must be at least 3, since three bytes are written per pixel;
    // with 3 channels, pixel 5 starts at byte 15 and alpha is dropped.
    std::vector<uint8_t> out ((size_t) picture.getPixelCount() * (size_t) channels);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        const SxPixel p = picture.data[i];
        uint8_t* o = out.data() + (size_t) i * (size_t) channels;
        o[0] = p.r;
        o[1] = p.g;
        o[2] = p.b;
        if (channels == 4)
            o[3] = p.a;
    }
    return out;
}

constexpr int kBilateralW = 1024, kBilateralH = 768;
// Shared by both bilateral benchmarks, which take the two in opposite order: ours spatial first,
// OpenCV range first.
constexpr float kSpatialSigma = 5.0f, kRangeSigma = 30.0f;

void BM_FilterBilateral_Lumetra (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    SxImageRgbaBytes source (kBilateralW, kBilateralH);
    fillPhotoLike (source);
    SxImageRgbaBytes picture (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        // The blur works in place, so each pass has to start from the unblurred source; otherwise
        // later passes would smooth an already smooth picture.
        picture.copyPixelsFrom (source);
        blurColourBilateral (picture, kSpatialSigma, kRangeSigma, 10.0f, 1);
        benchmark::DoNotOptimize (picture.data);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterBilateral_Lumetra)->Unit (benchmark::kMillisecond);

#if LUMETRA_HAVE_OPENCV
void BM_FilterBilateral_OpenCV (benchmark::State& state)
{
    SxImageRgbaBytes source (kBilateralW, kBilateralH);
    fillPhotoLike (source);
    // Three channels, because bilateralFilter accepts only one or three. The Mat below is a header
    // over these bytes and does not own them.
    std::vector<uint8_t> bytes = rgbBytes (source, 3);
    const cv::Mat in (kBilateralH, kBilateralW, CV_8UC3, bytes.data());
    // The thread count is global to OpenCV. It is put back after the loop so that later benchmarks
    // in the same process do not inherit the limit.
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    cv::Mat out;
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        // A diameter of -1 lets OpenCV derive the window from the spatial sigma: a radius of 1.5 *
        // 5, rounded to 8, gives 17 pixels across. The first pass allocates the output and later
        // passes reuse it.
        cv::bilateralFilter (in, out, -1, kRangeSigma, kSpatialSigma);
        benchmark::DoNotOptimize (out.data);
    }
    cv::setNumThreads (saved);
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterBilateral_OpenCV)->Unit (benchmark::kMillisecond);
#endif

constexpr int kResizeW = 2400, kResizeH = 1600;

// Lanczos resize to half size and to one and a half times the size.
void BM_FilterLanczos_Lumetra (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    // The argument is a percentage: 50 gives 1200 x 800 and 150 gives 3600 x 2400.
    const double scale = (double) state.range (0) / 100.0;
    SxImageRgbaBytes source (kResizeW, kResizeH);
    fillPhotoLike (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        // The resize replaces the picture with one of another size, so every pass needs a new copy
        // at full size.
        SxImageRgbaBytes picture (source);
        resizeLanczos (picture, (float) (kResizeW * scale), (float) (kResizeH * scale));
        benchmark::DoNotOptimize (picture.data);
    }
    // The count is of source pixels, 3,840,000 a pass at either scale, so the rates for 50 and 150
    // do not reflect their different output sizes.
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterLanczos_Lumetra)->Arg (50)->Arg (150)->Unit (benchmark::kMillisecond);

#if LUMETRA_HAVE_VIPS
void BM_FilterLanczos_Vips (benchmark::State& state)
{
    const double scale = (double) state.range (0) / 100.0;
    lumetra::bench::VipsThreads threads (1);
    SxImageRgbaBytes source (kResizeW, kResizeH);
    fillPhotoLike (source);
    std::vector<uint8_t> bytes = rgbBytes (source, 4);
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        // The copy into a picture of its own is on both sides.
        std::vector<uint8_t> copy (bytes);
        // The image reads straight from the copy. Both images are released before the end of the
        // loop body, where the copy is destroyed.
        VipsImage* in = vips_image_new_from_memory (copy.data(), copy.size(), kResizeW, kResizeH, 4, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        // The evaluation is reached only when the resize was set up, so it is not given a null
        // image. The one scale applies to both axes, and a failure of either step is reported the
        // same way.
        if (vips_resize (in, &out, scale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) != 0 || ! lumetra::bench::evaluateVips (out))
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        if (out != nullptr)
            g_object_unref (out);
        g_object_unref (in);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterLanczos_Vips)->Arg (50)->Arg (150)->Unit (benchmark::kMillisecond);
#endif

// 6000 x 4000: 24 megapixels.
constexpr int kEqualiseW = 6000, kEqualiseH = 4000;

void BM_FilterEqualise24MP_Lumetra (benchmark::State& state)
{
    lumetra::bench::OneBandThread single; // one thread, like the peers
    SxImageRgbaBytes source (kEqualiseW, kEqualiseH);
    fillPhotoLike (source);
    // Source and result are separate pictures, so no copy is needed between passes. The call below
    // takes the destination first.
    SxImageRgbaBytes picture (kEqualiseW, kEqualiseH);
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        equalizeHistogramFourier (picture, source, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f);
        benchmark::DoNotOptimize (picture.data);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterEqualise24MP_Lumetra)->Unit (benchmark::kMillisecond)->Iterations (2);

#if LUMETRA_HAVE_OPENCV
void BM_FilterEqualise24MP_OpenCVClahe (benchmark::State& state)
{
    SxImageRgbaBytes source (kEqualiseW, kEqualiseH);
    fillPhotoLike (source);
    std::vector<uint8_t> bytes = rgbBytes (source, 3);
    const cv::Mat in (kEqualiseH, kEqualiseW, CV_8UC3, bytes.data());
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    // The clip limit is 2.0 and the grid is 8 x 8 tiles, each 750 x 500 pixels at this size. The
    // object is made once, outside the timing.
    auto clahe = cv::createCLAHE (2.0, cv::Size (8, 8));
    cv::Mat lab, out;
    std::vector<cv::Mat> planes;
    lumetra::bench::PeakMemoryCounter peak (state, (double) source.getPixelCount());
    for (auto _ : state)
    {
        // The bytes are in R, G, B order, so the RGB codes are needed in both directions; the BGR
        // ones would swap red and blue and change the lightness being equalised.
        cv::cvtColor (in, lab, cv::COLOR_RGB2Lab);
        cv::split (lab, planes);
        // Only plane 0, the lightness, is equalised; planes 1 and 2 keep their colour values. The
        // split made separate copies, so the merge is what brings the change back into the Lab
        // picture.
        clahe->apply (planes[0], planes[0]);
        cv::merge (planes, lab);
        cv::cvtColor (lab, out, cv::COLOR_Lab2RGB);
        benchmark::DoNotOptimize (out.data);
    }
    cv::setNumThreads (saved);
    state.SetItemsProcessed ((int64_t) state.iterations() * source.getPixelCount());
}
BENCHMARK (BM_FilterEqualise24MP_OpenCVClahe)->Unit (benchmark::kMillisecond)->Iterations (2);
#endif
} // namespace
