// The filter kernels the paper render, the pencil road and SEEDS lean on,
// each beside its OpenCV counterpart on a real photo: box blur (grey and
// colour, radius 5 and 25) against cv::blur, the recursive Gaussian at sigma
// 2, 2.2 and 3.3 against cv::GaussianBlur, the byte Lab conversion against
// cv::cvtColor and the radius-2 median (grey and colour) against
// cv::medianBlur.
//
// Like for like: the same bytes in, the same data type out, the output made
// outside the timed loop on both sides, OpenCV held to one thread
// (cv::setNumThreads (1)) and our row bands to one. Borders: ours replicate
// the edge (the Gaussian and the median) or average the pixels inside the
// picture (the box blur); OpenCV replicates, which costs it the same. The
// Gaussian peer is OpenCV's own 8-bit path, kernel 6 sigma + 1 wide, its
// usual call. Each case runs in three rounds, ours and the peer alternating,
// so that a busy machine slows both alike: read the smaller time of each
// side, and run the whole under `taskset -c N`.
//
// The photo is LUMETRA_BENCH_KERNEL_PHOTO when set, else a Debian wallpaper
// photo (mate-backgrounds: wood grain, 2560 x 1920); the synthetic benchmark
// photo when neither is there. The grey picture is its (R + G + B) / 3.
#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/blur/SxRecursiveGaussian.h"
#include "filters/colour/SxColourSpaces.h"
#include "filters/median/SxConstantTimeMedian.h"
#include "rendering/filters/SxBlur.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

namespace
{
const SxImageRgbaBytes& kernelPhoto()
{
    static const SxRef<SxImageRgbaBytes> picture =
        loadBenchPhoto ("LUMETRA_BENCH_KERNEL_PHOTO", "/usr/share/backgrounds/mate/nature/Wood.jpg", 2560, 1920);
    return *picture;
}

const SxImageAlphaByte& kernelGrey()
{
    static const SxImageAlphaByte grey (kernelPhoto());
    return grey;
}

// The photo's bytes as OpenCV reads them: R, G, B, A.
const std::vector<uint8_t>& kernelPhotoRgba()
{
    static const std::vector<uint8_t> bytes = lumetra::bench::rgbaBytes (kernelPhoto());
    return bytes;
}

int64_t photoPixels() { return kernelPhoto().getPixelCount(); }

// The setting each case is timed at: our row bands and OpenCV both at one
// thread for the life of the case.
struct OneThreadEach
{
    lumetra::bench::OneBandThread ours;
#if LUMETRA_HAVE_OPENCV
    int saved = cv::getNumThreads();
    OneThreadEach() { cv::setNumThreads (1); }
    ~OneThreadEach() { cv::setNumThreads (saved); }
#endif
};

void kernelPeersFinish (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * photoPixels());
    state.counters["MP/s"] = benchmark::Counter ((double) photoPixels() * 1e-6 * (double) state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

//==============================================================================
void boxGreyOurs (benchmark::State& state, int r)
{
    const SxImageAlphaByte& in = kernelGrey();
    SxImageAlphaByte out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        boxBlurAlpha (&in, &out, (float) r, nullptr);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void boxColourOurs (benchmark::State& state, int r)
{
    const SxImageRgbaBytes& in = kernelPhoto();
    SxImageRgbaBytes out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        boxBlurRgba (&in, &out, (float) r);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void gaussianOurs (benchmark::State& state, double sigma)
{
    const SxImageAlphaByte& in = kernelGrey();
    SxImageAlphaByte out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        recursiveGaussianBlur (in, out, sigma);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void labOurs (benchmark::State& state)
{
    const SxImageRgbaBytes& in = kernelPhoto();
    SxImageRgbaBytes out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        convertToLab (in, out);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void medianGreyOurs (benchmark::State& state, int r)
{
    const SxImageAlphaByte& in = kernelGrey();
    SxImageAlphaByte out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        medianFilterMaskConstantTime (&in, &out, r);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void medianColourOurs (benchmark::State& state, int r)
{
    const SxImageRgbaBytes& in = kernelPhoto();
    SxImageRgbaBytes out (in.width, in.height);
    OneThreadEach one;
    for (auto _ : state)
    {
        medianFilterConstantTime (&in, &out, r);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

// Not a timing: the picture converter against the pixel form for every one
// of the 2^24 colours (a few seconds, so outside the test command). The case
// fails with the first differing colour; "mismatches" counts them.
void labEveryColourCheck (benchmark::State& state)
{
    SxImageRgbaBytes colours (4096, 4096), lab (4096, 4096);
    for (int c = 0; c < (1 << 24); ++c)
        colours.data[c] = SxPixel (255, (uint8_t) (c >> 16), (uint8_t) (c >> 8), (uint8_t) c);
    long bad = 0;
    for (auto _ : state)
    {
        convertToLab (colours, lab);
        bad = 0;
        for (int c = 0; c < (1 << 24); ++c)
        {
            LabColor exact;
            pixelToLab (colours.data[c], exact);
            auto byteOf = [] (float v) { return (uint8_t) (v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v)); };
            if (lab.data[c] != SxPixel (255, byteOf (exact.l * 2.55f), byteOf (exact.a + 128.0f), byteOf (exact.b + 128.0f))
                && bad++ == 0)
                state.SkipWithError (("colour " + std::to_string (c) + " differs from the pixel form").c_str());
        }
    }
    state.counters["mismatches"] = (double) bad;
}

#if LUMETRA_HAVE_OPENCV
cv::Mat greyMat() { return cv::Mat (kernelGrey().height, kernelGrey().width, CV_8UC1, kernelGrey().data); }

cv::Mat colourMat()
{
    return cv::Mat (kernelPhoto().height, kernelPhoto().width, CV_8UC4, const_cast<uint8_t*> (kernelPhotoRgba().data()));
}

void boxPeer (benchmark::State& state, const cv::Mat& in, int r)
{
    cv::Mat out (in.rows, in.cols, in.type());
    OneThreadEach one;
    for (auto _ : state)
    {
        cv::blur (in, out, cv::Size (2 * r + 1, 2 * r + 1), cv::Point (-1, -1), cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void gaussianPeer (benchmark::State& state, double sigma)
{
    const cv::Mat in = greyMat();
    cv::Mat out (in.rows, in.cols, in.type());
    OneThreadEach one;
    for (auto _ : state)
    {
        cv::GaussianBlur (in, out, cv::Size (0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void labPeer (benchmark::State& state)
{
    const cv::Mat in = colourMat();
    cv::Mat out (in.rows, in.cols, CV_8UC3);
    OneThreadEach one;
    for (auto _ : state)
    {
        cv::cvtColor (in, out, cv::COLOR_RGB2Lab); // reads R, G, B of each four bytes
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}

void medianPeer (benchmark::State& state, const cv::Mat& in, int r)
{
    cv::Mat out (in.rows, in.cols, in.type());
    OneThreadEach one;
    for (auto _ : state)
    {
        cv::medianBlur (in, out, 2 * r + 1);
        benchmark::DoNotOptimize (out.data);
    }
    kernelPeersFinish (state);
}
#endif

// One case: ours, then the peer's, three rounds.
void registerPair (const std::string& name, std::function<void (benchmark::State&)> ours,
                   std::function<void (benchmark::State&)> peer)
{
    for (int round = 1; round <= 3; ++round)
    {
        const std::string suffix = "/round:" + std::to_string (round);
        benchmark::RegisterBenchmark (("BM_Kernel_" + name + "_Lumetra" + suffix).c_str(), ours)
            ->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (0.3);
#if LUMETRA_HAVE_OPENCV
        benchmark::RegisterBenchmark (("BM_Kernel_" + name + "_OpenCv" + suffix).c_str(), peer)
            ->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (0.3);
#else
        (void) peer;
#endif
    }
}

#if ! LUMETRA_HAVE_OPENCV
void noPeer (benchmark::State&) {}
 #define PEER(call) noPeer
#else
 #define PEER(call) [=] (benchmark::State& s) { call; }
#endif

const bool kernelPeersRegistered = []
{
    for (int r : { 5, 25 })
    {
        registerPair ("BoxGrey/r:" + std::to_string (r), [r] (benchmark::State& s) { boxGreyOurs (s, r); },
                      PEER (boxPeer (s, greyMat(), r)));
        registerPair ("BoxColour/r:" + std::to_string (r), [r] (benchmark::State& s) { boxColourOurs (s, r); },
                      PEER (boxPeer (s, colourMat(), r)));
    }
    for (int tenths : { 20, 22, 33 })
    {
        const double sigma = tenths / 10.0;
        registerPair ("Gaussian/sigma_tenths:" + std::to_string (tenths),
                      [sigma] (benchmark::State& s) { gaussianOurs (s, sigma); },
                      PEER (gaussianPeer (s, sigma)));
    }
    registerPair ("Lab", [] (benchmark::State& s) { labOurs (s); }, PEER (labPeer (s)));
    benchmark::RegisterBenchmark ("BM_Kernel_LabEveryColourCheck", labEveryColourCheck)
        ->Unit (benchmark::kMillisecond)->Iterations (1);
    registerPair ("MedianGrey/r:2", [] (benchmark::State& s) { medianGreyOurs (s, 2); },
                  PEER (medianPeer (s, greyMat(), 2)));
    registerPair ("MedianColour/r:2", [] (benchmark::State& s) { medianColourOurs (s, 2); },
                  PEER (medianPeer (s, colourMat(), 2)));
    return true;
}();
} // namespace
