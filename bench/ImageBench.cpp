// Image type and mask helper benchmarks, each next to the same operation of
// libvips and MagickCore (single-threaded, in memory) where those are built in.
// Both sides make their output pictures inside the timed loop, except where
// both composite in place.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// 4,000,000 pixels for compositing and the round trip. The large mask has 16,000,000 pixels and
// shrinks to 1000 x 1000; the small one has 1,000,000 and grows to 2000 x 2000.
constexpr int kColourSide = 2000;
constexpr int kMaskSide = 4000;
constexpr int kSmallMaskSide = 1000;

// Deterministic, varied content.
void fillColour (SxImageRgbaBytes& image, uint32_t seed)
{
    uint32_t s = seed;
    for (int64_t i = 0; i < image.getPixelCount(); ++i)
    {
        // A linear congruential step that relies on unsigned wrap-around modulo 2^32. Seed 1 gives
        // 1015568748 as the first word, and the same seed always gives the same picture.
        s = s * 1664525u + 1013904223u;
        // The whole word becomes the pixel, so alpha varies along with the colours and the
        // compositing cases meet transparent, partial and opaque pixels.
        image.data[i] = SxPixel::fromWord (s);
    }
}

// Fills the mask with a pattern that depends on position alone, so the three libraries get
// identical input. The cast keeps the low eight bits: at x = 100, y = 50 the sum is 1350, the
// exclusive or with 12 gives 1354, and 74 is stored. Rows are addressed as tightly packed, width
// bytes apart.
void imageFillMask (SxImageAlphaByte& mask)
{
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = (uint8_t) ((x * 7 + y * 13) ^ (x >> 3));
}

using lumetra::bench::rgbaBytes;

#if LUMETRA_HAVE_VIPS
// Runs a vips operation to the end, into memory.
void imageFinish (VipsImage* out)
{
    // A vips operation only sets up a pipeline; the pixels are computed when it is evaluated, so
    // without this call the peer would be timed doing almost nothing. A failure ends the whole run
    // instead of leaving a time for work that was not done.
    if (! lumetra::bench::evaluateVips (out))
        std::abort();
    // Gives up the caller's reference, so a picture passed in here must not be released again by
    // the caller.
    g_object_unref (out);
}
#endif
} // namespace

//==============================================================================
// Straight-alpha source-over of one picture onto another, in place, as
// MagickCore's CompositeImage does too. libvips cannot composite in place or
// in bytes: it blends in float into a new picture, which the benchmark turns
// back into bytes; its name says so.
static void BM_CompositeOver_Lumetra (benchmark::State& state)
{
    SxImageRgbaBytes base (kColourSide, kColourSide), over (kColourSide, kColourSide);
    // Different seeds make the two pictures differ, so the blend does not mix a pixel with itself.
    fillColour (base, 1);
    fillColour (over, 2);
    const int64_t n = base.getPixelCount();
    lumetra::bench::PeakMemoryCounter peak (state, (double) n);

    for (auto _ : state)
    {
        // The result stays in base, and the next iteration composites onto it. The MagickCore case
        // builds up in mb in the same way.
        for (int64_t i = 0; i < n; ++i)
            compositePixelOver (base.data[i], over.data[i].toWord());
        // Makes the compiler treat the pixels as used, so it cannot drop the loop's work.
        benchmark::DoNotOptimize (base.data);
    }
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (BM_CompositeOver_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
static void BM_CompositeOver_VipsFloatIntoNewPicture (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageRgbaBytes base (kColourSide, kColourSide), over (kColourSide, kColourSide);
    fillColour (base, 1);
    fillColour (over, 2);
    // The vips pictures made in the loop read these vectors directly without copying them, so both
    // must outlive those pictures.
    auto b = rgbaBytes (base), o = rgbaBytes (over);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kColourSide * kColourSide);

    for (auto _ : state)
    {
        VipsImage* vb = vips_image_new_from_memory (b.data(), b.size(), kColourSide, kColourSide, 4, VIPS_FORMAT_UCHAR);
        VipsImage* vo = vips_image_new_from_memory (o.data(), o.size(), kColourSide, kColourSide, 4, VIPS_FORMAT_UCHAR);
        // Raw memory carries no colour meaning. Tagging both pictures as sRGB matches the
        // compositing space asked for below, so the blend needs no colour conversion.
        vb->Type = VIPS_INTERPRETATION_sRGB;
        vo->Type = VIPS_INTERPRETATION_sRGB;
        VipsImage* out = nullptr;
        if (vips_composite2 (vb, vo, &out, VIPS_BLEND_MODE_OVER, "compositing_space", VIPS_INTERPRETATION_sRGB, nullptr) == 0)
        {
            VipsImage* cast = nullptr;
            // The blend comes out in float. Evaluating the cast pulls the blend through with it,
            // so both are timed as one pipeline.
            if (vips_cast_uchar (out, &cast, nullptr) == 0)
                imageFinish (cast);
            // The cast holds its own reference to its input, so this one is released separately
            // from the one imageFinish drops.
            g_object_unref (out);
        }
        else
        {
            state.SkipWithError (vips_error_buffer());
            // The vips error buffer accumulates text; emptying it keeps this message out of the
            // next report.
            vips_error_clear();
        }
        g_object_unref (vb);
        g_object_unref (vo);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) kColourSide * kColourSide);
}
BENCHMARK (BM_CompositeOver_VipsFloatIntoNewPicture)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
static void BM_CompositeOver_Magick (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    SxImageRgbaBytes base (kColourSide, kColourSide), over (kColourSide, kColourSide);
    fillColour (base, 1);
    fillColour (over, 2);
    auto b = rgbaBytes (base), o = rgbaBytes (over);
    // ConstituteImage copies the bytes into a picture of its own, which is why both pictures are
    // made before the counter and the loop.
    Image* mb = ConstituteImage (kColourSide, kColourSide, "RGBA", CharPixel, b.data(), single.exception);
    Image* mo = ConstituteImage (kColourSide, kColourSide, "RGBA", CharPixel, o.data(), single.exception);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kColourSide * kColourSide);

    for (auto _ : state)
        benchmark::DoNotOptimize (CompositeImage (mb, OverCompositeOp, mo, 0, 0));

    DestroyImage (mb);
    DestroyImage (mo);
    state.SetItemsProcessed (state.iterations() * (int64_t) kColourSide * kColourSide);
}
BENCHMARK (BM_CompositeOver_Magick)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

//==============================================================================
// Shrinking a mask to a quarter of its side by area averaging.
static void BM_MaskShrinkArea_Lumetra (benchmark::State& state)
{
    SxImageAlphaByte source (kMaskSide, kMaskSide);
    imageFillMask (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kMaskSide * kMaskSide);

    for (auto _ : state)
    {
        // Made inside the loop so that its allocation is timed, as it is for the peers, which
        // return a new picture per call.
        SxImageAlphaByte target (kMaskSide / 4, kMaskSide / 4);
        // Type 3 averages areas: going from 4000 to 1000 a side, each target byte stands for a 4 x
        // 4 block of 16 source bytes.
        target.blitScaled (source, SxFloatRect (0, 0, kMaskSide, kMaskSide), SxFloatRect (0, 0, kMaskSide / 4, kMaskSide / 4), 3);
        benchmark::DoNotOptimize (target.data);
    }
    // Counts the 16,000,000 source pixels read, not the 1,000,000 written; the two peers count the
    // same way.
    state.SetItemsProcessed (state.iterations() * (int64_t) kMaskSide * kMaskSide);
}
BENCHMARK (BM_MaskShrinkArea_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
static void BM_MaskShrinkArea_Vips (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageAlphaByte source (kMaskSide, kMaskSide);
    imageFillMask (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kMaskSide * kMaskSide);

    for (auto _ : state)
    {
        // One band of bytes, wrapped without a copy, so source has to stay alive while the picture
        // is in use. The cast makes the byte count a size_t product.
        VipsImage* in = vips_image_new_from_memory (source.data, (size_t) kMaskSide * kMaskSide, kMaskSide, kMaskSide, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        // The factors say how many times smaller the result gets, so 4.0 means a quarter of the
        // side, whereas the scale given to vips_resize further down enlarges when above 1.
        if (vips_shrink (in, &out, 4.0, 4.0, nullptr) == 0)
            imageFinish (out);
        g_object_unref (in);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) kMaskSide * kMaskSide);
}
BENCHMARK (BM_MaskShrinkArea_Vips)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
static void BM_MaskShrinkArea_Magick (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    SxImageAlphaByte source (kMaskSide, kMaskSide);
    imageFillMask (source);
    // "I" reads one intensity byte a pixel, which fits the mask's layout.
    Image* in = ConstituteImage (kMaskSide, kMaskSide, "I", CharPixel, source.data, single.exception);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kMaskSide * kMaskSide);

    for (auto _ : state)
    {
        Image* out = ScaleImage (in, kMaskSide / 4, kMaskSide / 4, single.exception);
        benchmark::DoNotOptimize (out);
        if (out != nullptr)
            DestroyImage (out);
    }
    DestroyImage (in);
    state.SetItemsProcessed (state.iterations() * (int64_t) kMaskSide * kMaskSide);
}
BENCHMARK (BM_MaskShrinkArea_Magick)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

//==============================================================================
// Doubling a mask with bilinear sampling.
static void BM_MaskGrowBilinear_Lumetra (benchmark::State& state)
{
    SxImageAlphaByte source (kSmallMaskSide, kSmallMaskSide);
    imageFillMask (source);
    // The factor 4 turns the source size into the target's 4,000,000 pixels. Growing is measured
    // per output pixel, shrinking per input pixel: the larger picture in both cases.
    lumetra::bench::PeakMemoryCounter peak (state, (double) kSmallMaskSide * kSmallMaskSide * 4);

    for (auto _ : state)
    {
        SxImageAlphaByte target (kSmallMaskSide * 2, kSmallMaskSide * 2);
        // Type 1 samples bilinearly; the rectangles map the whole source onto the whole target,
        // twice as long on each side.
        target.blitScaled (source, SxFloatRect (0, 0, kSmallMaskSide, kSmallMaskSide),
                           SxFloatRect (0, 0, kSmallMaskSide * 2, kSmallMaskSide * 2), 1);
        benchmark::DoNotOptimize (target.data);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) kSmallMaskSide * kSmallMaskSide * 4);
}
BENCHMARK (BM_MaskGrowBilinear_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
static void BM_MaskGrowBilinear_Vips (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    SxImageAlphaByte source (kSmallMaskSide, kSmallMaskSide);
    imageFillMask (source);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kSmallMaskSide * kSmallMaskSide * 4);

    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (source.data, (size_t) kSmallMaskSide * kSmallMaskSide,
                                                    kSmallMaskSide, kSmallMaskSide, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        // When enlarging, the linear kernel amounts to bilinear interpolation, the counterpart of
        // type 1 above.
        if (vips_resize (in, &out, 2.0, "kernel", VIPS_KERNEL_LINEAR, nullptr) == 0)
            imageFinish (out);
        g_object_unref (in);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) kSmallMaskSide * kSmallMaskSide * 4);
}
BENCHMARK (BM_MaskGrowBilinear_Vips)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
static void BM_MaskGrowBilinear_Magick (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    SxImageAlphaByte source (kSmallMaskSide, kSmallMaskSide);
    imageFillMask (source);
    Image* in = ConstituteImage (kSmallMaskSide, kSmallMaskSide, "I", CharPixel, source.data, single.exception);
    lumetra::bench::PeakMemoryCounter peak (state, (double) kSmallMaskSide * kSmallMaskSide * 4);

    for (auto _ : state)
    {
        // The triangle filter is linear interpolation when enlarging, and a blur of 1.0 leaves its
        // width unchanged.
        Image* out = ResizeImage (in, kSmallMaskSide * 2, kSmallMaskSide * 2, TriangleFilter, 1.0, single.exception);
        benchmark::DoNotOptimize (out);
        if (out != nullptr)
            DestroyImage (out);
    }
    DestroyImage (in);
    state.SetItemsProcessed (state.iterations() * (int64_t) kSmallMaskSide * kSmallMaskSide * 4);
}
BENCHMARK (BM_MaskGrowBilinear_Magick)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

//==============================================================================
// Straight to premultiplied framework image and back.
static void BM_FrameworkRoundTrip_Lumetra (benchmark::State& state)
{
    SxImageRgbaBytes image (kColourSide, kColourSide);
    fillColour (image, 3);
    lumetra::bench::PeakMemoryCounter peak (state, (double) image.getPixelCount());

    for (auto _ : state)
    {
        // Starts as a null image in each iteration, so the conversion cannot reuse pixels from the
        // round before.
        juce::Image framework;
        image.toJuceImage (framework);
        SxImageRgbaBytes back (framework);
        benchmark::DoNotOptimize (back.data);
    }
    // A pixel counts once for the full round trip, so the rate covers both conversions together.
    state.SetItemsProcessed (state.iterations() * image.getPixelCount());
}
BENCHMARK (BM_FrameworkRoundTrip_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();
