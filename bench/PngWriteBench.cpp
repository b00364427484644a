// Writing a 24-megapixel picture as a PNG file: our picture writer (the
// saved picture's path: rows handed to the encoder, a temporary file renamed)
// against libvips saving the same R, G, B, A pixels from memory with its
// defaults (what "vips copy photo.jpg out.png" does), in the same run, each
// on one thread. Compare the times as a ratio; the counters give the files'
// sizes, and our file is read back and checked against the picture.
//
// The picture is a real photo (LUMETRA_BENCH_PNG_PHOTO, else a Debian
// wallpaper with fine detail) tiled to 6000 x 4000, so that the rows carry a
// camera photo's detail; without it the synthetic bench photo.

#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"

#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int pngWritePhotoWidth = 6000;
constexpr int pngWritePhotoHeight = 4000;

const SxImageRgbaBytes& pngWriteBenchPicture()
{
    static const SxRef<SxImageRgbaBytes> picture = []
    {
        const auto tile = loadBenchPhoto ("LUMETRA_BENCH_PNG_PHOTO", "/usr/share/backgrounds/mate/nature/RainDrops.jpg",
                                          pngWritePhotoWidth, pngWritePhotoHeight);
        auto made = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (pngWritePhotoWidth, pngWritePhotoHeight));
        for (int y = 0; y < pngWritePhotoHeight; ++y)
        {
            const SxPixel* from = tile->getRow (y % tile->height);
            SxPixel* row = made->getRow (y);
            for (int x = 0; x < pngWritePhotoWidth; x += tile->width)
                std::memcpy (row + x, from, sizeof (SxPixel) * (size_t) std::min (tile->width, pngWritePhotoWidth - x));
        }
        return made;
    }();
    return *picture;
}

juce::File benchTarget (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
}

void pngWriteSetPhotoRate (benchmark::State& state, const juce::File& written)
{
    state.counters["Mpix/s"] = benchmark::Counter ((double) pngWritePhotoWidth * pngWritePhotoHeight / 1.0e6,
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_file"] = (double) written.getSize() / 1.0e6;
}

void BM_PngWrite24MP_Lumetra (benchmark::State& state)
{
    const auto& picture = pngWriteBenchPicture();
    const auto target = benchTarget ("lumetra_png_write_bench.png");
    for (auto _ : state)
    {
        if (writePictureFile (picture, target, 300.0f, 300.0f, {}) != SxSaveResult::saved)
        {
            state.SkipWithError ("write failed");
            return;
        }
    }
    pngWriteSetPhotoRate (state, target);

    // The file holds the picture's pixels.
    const auto back = loadImageFile (target);
    const bool same = back != nullptr && back->width == picture.width && back->height == picture.height
                   && std::memcmp (back->data, picture.data, sizeof (SxPixel) * (size_t) picture.getPixelCount()) == 0;
    state.counters["pixels_kept"] = same ? 1.0 : 0.0;
    if (! same)
        state.SkipWithError ("the file's pixels differ from the picture's");
    target.deleteFile();
}
BENCHMARK (BM_PngWrite24MP_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

#if LUMETRA_HAVE_VIPS
void BM_PngWrite24MP_Vips (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    if (! single.started)
    {
        state.SkipWithError ("libvips did not start");
        return;
    }
    const auto bytes = lumetra::bench::rgbaBytes (pngWriteBenchPicture());
    const auto target = benchTarget ("lumetra_png_write_bench_vips.png");
    for (auto _ : state)
    {
        VipsImage* in = vips_image_new_from_memory (bytes.data(), bytes.size(), pngWritePhotoWidth, pngWritePhotoHeight, 4, VIPS_FORMAT_UCHAR);
        const bool ok = in != nullptr && vips_pngsave (in, target.getFullPathName().toRawUTF8(), nullptr) == 0;
        if (in != nullptr)
            g_object_unref (in);
        if (! ok)
        {
            state.SkipWithError (vips_error_buffer());
            vips_error_clear();
            return;
        }
    }
    pngWriteSetPhotoRate (state, target);
    target.deleteFile();
}
BENCHMARK (BM_PngWrite24MP_Vips)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
#endif
} // namespace
