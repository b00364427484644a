// The hue-range adjustment, a shadows-and-highlights look and the palette
// remap next to the nearest work of libvips and ImageMagick (each on one
// core, in memory, in the same run), on 24-megapixel pictures (6000 x 4000):
// - hue ranges (master hue +30 degrees, saturation +20 %, blues lighter)
//   against libvips turning sRGB into LCh, shifting h and scaling C, and back;
// - the shadows-and-highlights look against libvips overlaying a wide
//   Gaussian blur of the grey by soft light;
// - the remap to a 64-colour palette of the picture with Floyd-Steinberg
//   dither against ImageMagick's QuantizeImage (-colors 64 -dither
//   FloydSteinberg).
// Every side copies its input inside the timed loop where it works in place.
#include "core/images/SxImageRgbaBytes.h"
#include "filters/hue/SxHueSaturation.h"
#include "filters/looks/SxShadowsHighlights.h"
#include "filters/palette/SxPaletteQuantise.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kFilterAdjustWidth = 6000;
constexpr int kFilterAdjustHeight = 4000;
// The cast widens the first factor, so the product is formed in 64 bits. It comes to 24,000,000
// and serves both as the item count of one pass and as the pixel count given to the memory
// counter.
constexpr int64_t kFilterAdjustPixels = (int64_t) kFilterAdjustWidth * kFilterAdjustHeight;

// Photo-like content: smooth colour gradients, blocks of other hues and a
// little noise, opaque.
const SxImageRgbaBytes& filterAdjustBenchPicture()
{
    // Built on the first call and then kept for the whole run, so the benchmarks share one picture
    // and must treat it as read-only. Each benchmark calls this before its timed loop, which keeps
    // the cost of building out of the measured time.
    static SxImageRgbaBytes* picture = []
    {
        auto* p = new SxImageRgbaBytes (kFilterAdjustWidth, kFilterAdjustHeight);
        // The fixed seed makes the noise the same in every run, so times from separate runs belong
        // to the same pixels.
        uint32_t s = 99;
        for (int y = 0; y < kFilterAdjustHeight; ++y)
            for (int x = 0; x < kFilterAdjustWidth; ++x)
            {
                s = s * 1664525u + 1013904223u;
                // The top four bits give noise from -8 to 7. They are taken because the low bits
                // of a generator that wraps at 2^32 repeat after short periods and would show as a
                // pattern.
                const int n = (int) (s >> 28) - 8;
                // Tiles of 300 x 200 pixels step through 0, 50, 100 and 150. Red rises by half of
                // that and blue falls by a third, so the hue jumps at tile borders while the
                // gradients run on.
                const int block = ((x / 300 + y / 200) % 4) * 50;
                auto c = [] (int v) { return (uint8_t) (v < 0 ? 0 : v > 255 ? 255 : v); };
                // The clamp is needed at both ends: red can reach 199 + 7 + 75 = 281, and red or
                // green can fall to -8 near the zero edge. At x = 0, y = 0 the first noise value
                // is -4, so red and green clamp from -4 to 0 and blue is 140 - 4 = 136.
                p->data[(int64_t) y * kFilterAdjustWidth + x] = SxPixel (255, c (x * 200 / kFilterAdjustWidth + n + block / 2),
                                                             c (y * 220 / kFilterAdjustHeight + n), c (140 + n - block / 3 + (x ^ y) % 32));
            }
        return p;
    }();
    return *picture;
}

using lumetra::bench::rgbaBytes;

SxHueSaturation benchHueSettings()
{
    // Only the entries named here change; the rest keep what the default constructor gives. Hue 30
    // and saturation 20 must stay in step with the offset 30.0 and the factor 1.2 of the libvips
    // benchmark, while the lightness entry has no counterpart there.
    SxHueSaturation hs;
    hs.hue[0] = 30.0;
    hs.saturation[0] = 20.0;
    hs.lightness[5] = 15.0;
    hs.overlap = 50.0;
    return hs;
}
} // namespace

static void BM_FilterHueRanges_Lumetra (benchmark::State& state)
{
    const SxImageRgbaBytes& source = filterAdjustBenchPicture();
    // The result goes to a picture of its own, so the shared source stays intact and the loop
    // needs no copy. It is allocated once, before timing.
    SxImageRgbaBytes dest (kFilterAdjustWidth, kFilterAdjustHeight);
    SxHueSaturation hs = benchHueSettings();
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        hs.applyToImage (source, dest);
        benchmark::DoNotOptimize (dest.data);
    }
    // Items are pixels, so the reported rate is pixels per second: two passes count 48,000,000.
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
// The count is fixed at two passes, so the library does not search for one, and the rate is taken
// from wall-clock time.
BENCHMARK (BM_FilterHueRanges_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

#if LUMETRA_HAVE_VIPS
static void BM_FilterHueRanges_VipsLch (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    // The conversion to R, G, B, A bytes happens once, outside the loop. libvips reads this buffer
    // in place and does not copy it, so the vector has to outlive every image made from it below.
    std::vector<uint8_t> rgba = rgbaBytes (filterAdjustBenchPicture());
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (rgba.data(), rgba.size(), kFilterAdjustWidth, kFilterAdjustHeight, 4, VIPS_FORMAT_UCHAR);
        // Raw memory carries no colour meaning. The tag tells vips_colourspace which space to
        // start from.
        in->Type = VIPS_INTERPRETATION_sRGB;
        // All start as null because the chain below stops at its first failure; the clean-up can
        // then tell which images were made.
        VipsImage *lch = nullptr, *moved = nullptr, *back = nullptr, *cast = nullptr;
        // One factor and one offset per band, in the order L, C, h, alpha, applied as a * value +
        // b. A colour with C = 50 and h = 40 becomes C = 60 and h = 70; L and alpha pass through
        // unchanged.
        const double a[4] = { 1.0, 1.2, 1.0, 1.0 }, b[4] = { 0.0, 0.0, 30.0, 0.0 };
        // These calls only link operations together. libvips computes pixels on demand, so the
        // real work is done in evaluateVips, and both the linking and the release count as part of
        // the timed pass.
        const bool ok = vips_colourspace (in, &lch, VIPS_INTERPRETATION_LCH, nullptr) == 0
                     && vips_linear (lch, &moved, a, b, 4, nullptr) == 0
                     && vips_colourspace (moved, &back, VIPS_INTERPRETATION_sRGB, nullptr) == 0
                     && vips_cast_uchar (back, &cast, nullptr) == 0;
        if (ok)
            lumetra::bench::evaluateVips (cast);
        else
        {
            // The message has to be handed over before the next line empties the buffer it lies
            // in.
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        // Each image is released once per pass, whether the chain succeeded or not; otherwise
        // every pass would leave a pipeline behind.
        for (VipsImage* v : { cast, back, moved, lch, in })
            if (v != nullptr)
                g_object_unref (v);
    }
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
BENCHMARK (BM_FilterHueRanges_VipsLch)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
#endif

static void BM_FilterShadowsHighlightsLook_Lumetra (benchmark::State& state)
{
    const SxImageRgbaBytes& source = filterAdjustBenchPicture();
    SxImageRgbaBytes dest (kFilterAdjustWidth, kFilterAdjustHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        // The destination comes first here, the reverse of applyToImage above.
        shadowsHighlightsLook (dest, source, 0.6f, 0.6f, 1.1f);
        benchmark::DoNotOptimize (dest.data);
    }
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
BENCHMARK (BM_FilterShadowsHighlightsLook_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

#if LUMETRA_HAVE_VIPS
// A wide blur of the grey overlaid onto the picture by soft light: the
// nearest libvips pipeline to a lightness-map overlay (sigma 100, the wide
// map's radius at this size divided by about 8).
static void BM_FilterShadowsHighlightsLook_VipsSoftLight (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    std::vector<uint8_t> rgba = rgbaBytes (filterAdjustBenchPicture());
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (rgba.data(), rgba.size(), kFilterAdjustWidth, kFilterAdjustHeight, 4, VIPS_FORMAT_UCHAR);
        in->Type = VIPS_INTERPRETATION_sRGB;
        VipsImage *grey = nullptr, *blurred = nullptr, *inverted = nullptr, *rgb = nullptr, *out = nullptr,
                  *cast = nullptr;
        // Both the input and the overlay are in sRGB when they meet, with the picture as the base
        // and the blurred map on top. Options are passed as name and value pairs, and the closing
        // null is what ends the list, so it must stay last in every call.
        const bool ok = vips_colourspace (in, &grey, VIPS_INTERPRETATION_B_W, nullptr) == 0
                     && vips_gaussblur (grey, &blurred, 100.0, nullptr) == 0
                     && vips_invert (blurred, &inverted, nullptr) == 0
                     && vips_colourspace (inverted, &rgb, VIPS_INTERPRETATION_sRGB, nullptr) == 0
                     && vips_composite2 (in, rgb, &out, VIPS_BLEND_MODE_SOFT_LIGHT, "compositing_space",
                                         VIPS_INTERPRETATION_sRGB, nullptr) == 0
                     && vips_cast_uchar (out, &cast, nullptr) == 0;
        if (ok)
            lumetra::bench::evaluateVips (cast);
        else
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
        }
        for (VipsImage* v : { cast, out, rgb, inverted, blurred, grey, in })
            if (v != nullptr)
                g_object_unref (v);
    }
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
BENCHMARK (BM_FilterShadowsHighlightsLook_VipsSoftLight)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
#endif

static void BM_FilterPaletteRemapDither_Lumetra (benchmark::State& state)
{
    const SxImageRgbaBytes& source = filterAdjustBenchPicture();
    SxImageRgbaBytes work (kFilterAdjustWidth, kFilterAdjustHeight);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        // The remap overwrites its picture. Without a new copy, the second pass would start from a
        // picture already cut down to the palette and would time a much easier job.
        work.copyPixelsFrom (source);
        benchmark::DoNotOptimize (extractPaletteAndRemap (work, 64, true));
    }
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
BENCHMARK (BM_FilterPaletteRemapDither_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

#if LUMETRA_HAVE_MAGICK
static void BM_FilterPaletteRemapDither_MagickColors (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    std::vector<uint8_t> rgba = rgbaBytes (filterAdjustBenchPicture());
    // ConstituteImage copies the bytes into an image of its own, in the channel order named by the
    // string. This original is only cloned afterwards, never quantised.
    Image* original = ConstituteImage (kFilterAdjustWidth, kFilterAdjustHeight, "RGBA", CharPixel, rgba.data(), single.exception);
    // Nothing else has been acquired yet, so returning here leaves nothing to release.
    if (original == nullptr)
    {
        state.SkipWithError ("ConstituteImage failed");
        return;
    }
    // A null argument asks for the default settings, of which the next three lines replace the
    // colour count and the dithering.
    QuantizeInfo* info = AcquireQuantizeInfo (nullptr);
    info->number_colors = 64;
    info->dither = MagickTrue;
    info->dither_method = FloydSteinbergDitherMethod;
    lumetra::bench::PeakMemoryCounter peak (state, (double) kFilterAdjustPixels);
    for (auto _ : state)
    {
        // Zero columns and rows mean a clone of the same size. It shares the original's pixels
        // until it is written to, so the actual copying falls inside QuantizeImage and is still
        // timed, like the copy on our side.
        Image* work = CloneImage (original, 0, 0, MagickTrue, single.exception);
        if (work == nullptr || QuantizeImage (info, work) == MagickFalse)
            state.SkipWithError ("QuantizeImage failed");
        if (work != nullptr)
            DestroyImage (work);
    }
    DestroyQuantizeInfo (info);
    DestroyImage (original);
    state.SetItemsProcessed (state.iterations() * kFilterAdjustPixels);
}
// One pass here against two for ours; the rates still compare, since both are per pixel.
BENCHMARK (BM_FilterPaletteRemapDither_MagickColors)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
#endif
