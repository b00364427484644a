// Decoding a 24-megapixel camera JPEG (6000 x 4000, EXIF orientation 6)
// into an upright picture: our loadImageFile against libvips and
// MagickCore decoding and turning the same file in the same run, each on
// one thread. Compare the times as ratios.

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"

#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The size as stored in the file. Orientation 6 asks for a quarter turn, so an upright decode is
// 4000 wide and 6000 high.
constexpr int decodePhotoWidth = 6000;
constexpr int decodePhotoHeight = 4000;

// Decoded megapixels per second.
void decodeSetPhotoRate (benchmark::State& state)
{
    // The library multiplies this per-iteration value by the iteration count and divides by the
    // elapsed time: 24 megapixels at 100 ms an iteration show as 240.
    state.counters["Mpix/s"] = benchmark::Counter ((double) decodePhotoWidth * decodePhotoHeight / 1.0e6,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// An EXIF block with orientation 6, little-endian.
juce::MemoryBlock exifOrientation6()
{
    // The TIFF header starts at 'I', 'I', after the six identifier bytes, and its offset 8 counts
    // from there to the entry count. The last four zero bytes say that no further directory
    // follows.
    const juce::uint8 bytes[] = { 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                  1, 0,                               // one entry
                                  0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, // Orientation = 6
                                  0, 0, 0, 0 };
    return juce::MemoryBlock (bytes, sizeof (bytes));
}

const juce::File& decodePhotoFile()
{
    // Written once per process, on the first call. The benchmarks call this before their loop and
    // before PeakMemoryCounter takes its baseline, so neither the time nor the memory of encoding
    // is counted.
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumetra_decode_bench_24mp.jpg");
        juce::Image photo = makeBenchPhoto (decodePhotoWidth, decodePhotoHeight);
        auto* props = photo.getProperties();
        props->set ("markerCount", 1);
        // 225 is 0xE1, the APP1 marker that carries EXIF in a JPEG.
        props->set ("Marker0", 225);
        props->set ("MarkerData0", exifOrientation6().toBase64Encoding());
        // FileOutputStream appends to an existing file, so a picture left by an earlier run has to
        // go first.
        f.deleteFile();
        juce::FileOutputStream out (f);
        SxJpegImageFormat jpeg (0.9f);
        jpeg.writeImageToStream (photo, out);
        return f;
    }();
    return file;
}

void BM_DecodeJpeg24MP_Lumetra (benchmark::State& state)
{
    const auto& file = decodePhotoFile();
    lumetra::bench::PeakMemoryCounter peak (state, (double) decodePhotoWidth * decodePhotoHeight);
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> image (loadImageFile (file));
        // The upright width is the stored height, 4000; a decode that ignored the orientation
        // would be 6000 wide and count as failed.
        if (image == nullptr || image->width != decodePhotoHeight)
        {
            state.SkipWithError ("decode failed");
            break;
        }
        benchmark::DoNotOptimize (image->data);
    }
    state.counters["MB_file"] = (double) file.getSize() / 1.0e6;
    decodeSetPhotoRate (state);
}
BENCHMARK (BM_DecodeJpeg24MP_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
void BM_DecodeJpeg24MP_Vips (benchmark::State& state)
{
    // Starts libvips before the peak memory baseline is taken, so its start-up memory stays out of
    // the result.
    lumetra::bench::VipsThreads single (1);
    if (! single.started)
    {
        state.SkipWithError ("libvips did not start");
        return;
    }
    const auto path = decodePhotoFile().getFullPathName();
    lumetra::bench::PeakMemoryCounter peak (state, (double) decodePhotoWidth * decodePhotoHeight);

    for (auto _ : state)
    {
        VipsImage* decoded = nullptr;
        VipsImage* upright = nullptr;
        // These calls mostly set up a pipeline; the bulk of the decoding and turning runs when
        // evaluateVips asks for the pixels. If the load fails, the turn is skipped; if the turn
        // fails, decoded still holds a reference to release.
        if (vips_jpegload (path.toRawUTF8(), &decoded, nullptr) != 0
            || vips_autorot (decoded, &upright, nullptr) != 0)
        {
            state.SkipWithError ("libvips decode failed");
            if (decoded != nullptr)
                g_object_unref (decoded);
            break;
        }
        lumetra::bench::evaluateVips (upright);
        g_object_unref (upright);
        g_object_unref (decoded);
    }
    decodeSetPhotoRate (state);
}
BENCHMARK (BM_DecodeJpeg24MP_Vips)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
void BM_DecodeJpeg24MP_Magick (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    const auto path = decodePhotoFile().getFullPathName();
    lumetra::bench::PeakMemoryCounter peak (state, (double) decodePhotoWidth * decodePhotoHeight);

    for (auto _ : state)
    {
        // Acquired anew in each iteration, like the info below, so both ways out of the loop body
        // must release them.
        ExceptionInfo* exception = AcquireExceptionInfo();
        ImageInfo* info = AcquireImageInfo();
        CopyMagickString (info->filename, path.toRawUTF8(), MaxTextExtent);
        Image* decoded = ReadImage (info, exception);
        // AutoOrientImage returns a new image and leaves its input alone, so both are destroyed
        // separately.
        Image* upright = decoded != nullptr ? AutoOrientImage (decoded, decoded->orientation, exception) : nullptr;
        if (upright == nullptr)
        {
            state.SkipWithError ("MagickCore decode failed");
            if (decoded != nullptr)
                DestroyImage (decoded);
            DestroyImageInfo (info);
            DestroyExceptionInfo (exception);
            break;
        }
        benchmark::DoNotOptimize (upright);
        DestroyImage (upright);
        DestroyImage (decoded);
        DestroyImageInfo (info);
        DestroyExceptionInfo (exception);
    }
    decodeSetPhotoRate (state);
}
BENCHMARK (BM_DecodeJpeg24MP_Magick)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace
