// The filter library's shared routines next to the same work in OpenCV and
// libvips (each single-threaded, in memory, in the same run): the recursive
// Gaussian at the sigmas the program uses (2, 2.2 and 3.3; the argument is
// in tenths), the Lab conversion and the normal blend of two pictures, all
// on 24-megapixel pictures (6000 x 4000). Both sides make their output
// pictures outside the timed loop where they can. libvips blurs at its
// accurate setting (a float kernel), the accuracy of ours.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/blur/SxRecursiveGaussian.h"
#include "filters/colour/SxColourSpaces.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <vector>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

namespace
{
constexpr int kFilterFoundationsWidth = 6000;
constexpr int kFilterFoundationsHeight = 4000;
constexpr int64_t kFilterFoundationsPixels = (int64_t) kFilterFoundationsWidth * kFilterFoundationsHeight;

// Photo-like content: smooth gradients with a little noise, so that blurs
// and colour conversions see varied values.
void fillPhoto (SxImageRgbaBytes& image, uint32_t seed, bool opaque)
{
    // The same seed gives the same picture, so the Lab benchmarks all pass 3, while the blend
    // passes 1 and 2 to get two different pictures.
    uint32_t s = seed;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            s = s * 1664525u + 1013904223u;
            // Noise from 0 to 15, taken from the top four bits. The alpha below uses the eight
            // bits beneath them, so the two do not share bits.
            const int n = (int) (s >> 28);
            // Colours wrap at 256 and are not clamped. At x = 5999 with noise 15, red is 249 + 15
            // = 264, which becomes 8, so the far end of each gradient holds sharp jumps as well as
            // smooth slopes.
            image.data[(int64_t) y * image.width + x] = SxPixel (opaque ? 255 : (uint8_t) (s >> 20),
                                                                 (uint8_t) ((x / 24 + n) & 255),
                                                                 (uint8_t) ((y / 16 + n) & 255),
                                                                 (uint8_t) (((x + y) / 40 + n) & 255));
        }
}

void filterFoundationsFillMask (SxImageAlphaByte& mask)
{
    uint32_t s = 7;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            s = s * 1664525u + 1013904223u;
            // The ramp wraps about every 597 columns and every 1280 rows, which gives the blur
            // hard edges between the smooth stretches.
            mask.data[(int64_t) y * mask.width + x] = (uint8_t) (((x * 3) / 7 + (y / 5) + (int) (s >> 28)) & 255);
        }
}

using lumetra::bench::rgbaBytes;

#if LUMETRA_HAVE_OPENCV
// OpenCV on one thread for the life of one benchmark.
struct OpenCvThreads
{
    // The old count is read in the initialiser, before the body changes it. Swapping that order
    // would save the new value and make the destructor restore nothing.
    explicit OpenCvThreads (int threads) : saved (cv::getNumThreads()) { cv::setNumThreads (threads); }
    // Runs however the benchmark function is left, so the process-wide setting does not leak into
    // the benchmarks that follow.
    ~OpenCvThreads() { cv::setNumThreads (saved); }
    int saved;
};
#endif
} // namespace

//==============================================================================
// Gaussian blur of a 24-megapixel grey picture.
static void BM_FilterGaussian_Lumetra (benchmark::State& state)
{
    // Both pictures are allocated before timing, and the blur reads one and writes the other, so
    // every pass filters the same input.
    SxImageAlphaByte source (kFilterFoundationsWidth, kFilterFoundationsHeight), out (kFilterFoundationsWidth, kFilterFoundationsHeight);
    filterFoundationsFillMask (source);
    // Benchmark arguments are whole numbers, hence the tenths: 22 becomes 2.2.
    const double sigma = (double) state.range (0) / 10.0;
    lumetra::bench::OneBandThread single;
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        recursiveGaussianBlur (source, out, sigma);
        benchmark::DoNotOptimize (out.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
// No iteration count is given, so the library repeats each sigma until its time is long enough to
// trust.
BENCHMARK (BM_FilterGaussian_Lumetra)->ArgName ("sigma_tenths")->Arg (20)->Arg (22)->Arg (33)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_OPENCV
static void BM_FilterGaussian_OpenCv (benchmark::State& state)
{
    // Declared first and so destroyed last, which keeps the limit in force for everything below.
    OpenCvThreads single (1);
    SxImageAlphaByte source (kFilterFoundationsWidth, kFilterFoundationsHeight);
    filterFoundationsFillMask (source);
    // A header over the mask's own memory with no stride given, so it relies on the rows lying one
    // after another without gaps. The source must outlive it.
    const cv::Mat in (kFilterFoundationsHeight, kFilterFoundationsWidth, CV_8UC1, source.data);
    cv::Mat out (kFilterFoundationsHeight, kFilterFoundationsWidth, CV_8UC1);
    const double sigma = (double) state.range (0) / 10.0;
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        // An empty size makes OpenCV derive the kernel from sigma. For bytes that is about six
        // sigma plus one, made odd: 13 taps at 2, 15 at 2.2 and 21 at 3.3, so its work grows with
        // the argument. The border mode repeats the edge pixels outwards.
        cv::GaussianBlur (in, out, cv::Size (0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize (out.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterGaussian_OpenCv)->ArgName ("sigma_tenths")->Arg (20)->Arg (22)->Arg (33)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_VIPS
static void BM_FilterGaussian_Vips (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageAlphaByte source (kFilterFoundationsWidth, kFilterFoundationsHeight);
    filterFoundationsFillMask (source);
    const double sigma = (double) state.range (0) / 10.0;
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        // The length is in bytes and equals the pixel count only because there is one band of one
        // byte. The image points at the mask's memory without copying it.
        VipsImage* in = vips_image_new_from_memory (source.data, (size_t) kFilterFoundationsPixels, kFilterFoundationsWidth, kFilterFoundationsHeight, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (vips_gaussblur (in, &out, sigma, "precision", VIPS_PRECISION_FLOAT, nullptr) == 0)
        {
            // The blur call only sets up the operation; the pixels are computed here. The output
            // is released in this branch alone, since a failed call leaves none.
            lumetra::bench::evaluateVips (out);
            g_object_unref (out);
        }
        else
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        g_object_unref (in);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterGaussian_Vips)->ArgName ("sigma_tenths")->Arg (20)->Arg (22)->Arg (33)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

//==============================================================================
// sRGB bytes to Lab: ours writes the byte Lab form, OpenCV its 8-bit Lab,
// libvips float Lab (the only form it makes).
static void BM_FilterLab_Lumetra (benchmark::State& state)
{
    SxImageRgbaBytes source (kFilterFoundationsWidth, kFilterFoundationsHeight), out (kFilterFoundationsWidth, kFilterFoundationsHeight);
    fillPhoto (source, 3, true);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    lumetra::bench::OneBandThread single;
    for (auto _ : state)
    {
        // Source first, destination second, the opposite of blendNormal further down.
        convertToLab (source, out);
        benchmark::DoNotOptimize (out.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterLab_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_OPENCV
static void BM_FilterLab_OpenCv (benchmark::State& state)
{
    OpenCvThreads single (1);
    SxImageRgbaBytes source (kFilterFoundationsWidth, kFilterFoundationsHeight);
    fillPhoto (source, 3, true);
    std::vector<uint8_t> rgba = rgbaBytes (source);
    const cv::Mat in (kFilterFoundationsHeight, kFilterFoundationsWidth, CV_8UC4, rgba.data());
    // Size and type match what cvtColor produces, so it writes into this buffer and does not
    // allocate one inside the loop.
    cv::Mat out (kFilterFoundationsHeight, kFilterFoundationsWidth, CV_8UC3);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        // The input has four channels and the result three: OpenCV takes the first three as R, G,
        // B and ignores alpha.
        cv::cvtColor (in, out, cv::COLOR_RGB2Lab);
        benchmark::DoNotOptimize (out.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterLab_OpenCv)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_VIPS
static void BM_FilterLab_VipsFloat (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageRgbaBytes source (kFilterFoundationsWidth, kFilterFoundationsHeight);
    fillPhoto (source, 3, true);
    std::vector<uint8_t> rgba = rgbaBytes (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (rgba.data(), rgba.size(), kFilterFoundationsWidth, kFilterFoundationsHeight, 4, VIPS_FORMAT_UCHAR);
        in->Type = VIPS_INTERPRETATION_sRGB;
        VipsImage* out = nullptr;
        // The starting space comes from the tag set above. No cast back to bytes follows, so the
        // timed result is the float picture, with alpha carried along as a fourth band.
        if (vips_colourspace (in, &out, VIPS_INTERPRETATION_LAB, nullptr) == 0)
        {
            lumetra::bench::evaluateVips (out);
            g_object_unref (out);
        }
        else
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        g_object_unref (in);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterLab_VipsFloat)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

//==============================================================================
// The straight-alpha normal blend of two 24-megapixel pictures into a third.
static void BM_FilterBlendNormal_Lumetra (benchmark::State& state)
{
    SxImageRgbaBytes base (kFilterFoundationsWidth, kFilterFoundationsHeight), layer (kFilterFoundationsWidth, kFilterFoundationsHeight), out (kFilterFoundationsWidth, kFilterFoundationsHeight);
    // Neither picture is opaque. Over a fully opaque layer a normal blend would just give the
    // layer back, and the alpha arithmetic would not be exercised.
    fillPhoto (base, 1, false);
    fillPhoto (layer, 2, false);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    lumetra::bench::OneBandThread single;
    for (auto _ : state)
    {
        // The destination comes first, then the lower picture, then the one laid over it.
        blendNormal (out, base, layer);
        benchmark::DoNotOptimize (out.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterBlendNormal_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
static void BM_FilterBlendNormal_VipsComposite (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageRgbaBytes base (kFilterFoundationsWidth, kFilterFoundationsHeight), layer (kFilterFoundationsWidth, kFilterFoundationsHeight);
    fillPhoto (base, 1, false);
    fillPhoto (layer, 2, false);
    // Both conversions are done once, before timing. The images made in the loop read these two
    // buffers directly, so they must stay alive and unchanged until the end.
    auto b = rgbaBytes (base), l = rgbaBytes (layer);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterFoundationsPixels);
    for (auto _ : state)
    {
        VipsImage* vb = vips_image_new_from_memory (b.data(), b.size(), kFilterFoundationsWidth, kFilterFoundationsHeight, 4, VIPS_FORMAT_UCHAR);
        VipsImage* vl = vips_image_new_from_memory (l.data(), l.size(), kFilterFoundationsWidth, kFilterFoundationsHeight, 4, VIPS_FORMAT_UCHAR);
        vb->Type = VIPS_INTERPRETATION_sRGB;
        vl->Type = VIPS_INTERPRETATION_sRGB;
        VipsImage* out = nullptr;
        // The base goes first and the overlay second, as in blendNormal. Colours are taken as not
        // premultiplied, which is the libvips default and matches the straight alpha of our blend.
        if (vips_composite2 (vb, vl, &out, VIPS_BLEND_MODE_OVER, "compositing_space", VIPS_INTERPRETATION_sRGB, nullptr) == 0)
        {
            // The cast gives byte output like ours. It holds its own reference to the composite,
            // so the release order of the two does not matter.
            VipsImage* cast = nullptr;
            if (vips_cast_uchar (out, &cast, nullptr) == 0)
            {
                lumetra::bench::evaluateVips (cast);
                g_object_unref (cast);
            }
            // Placed outside the inner branch so that the composite is released whether or not the
            // cast worked.
            g_object_unref (out);
        }
        else
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        // The inputs are made anew in every pass and released on both paths; the byte buffers
        // beneath them remain for the next pass.
        g_object_unref (vb);
        g_object_unref (vl);
    }
    state.SetItemsProcessed (state.iterations() * kFilterFoundationsPixels);
}
BENCHMARK (BM_FilterBlendNormal_VipsComposite)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif
