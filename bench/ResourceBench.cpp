// Resource pack reads: a paper texture from the program's pack, read from the
// file and decoded into a grey picture, against libvips and MagickCore doing
// the same from the same bytes. Single-threaded throughout.
#include "core/images/SxImageAlphaByte.h"
#include "core/content/SxResourcePack.h"
#include "platform/SpecialFolders.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

namespace
{
// Times reading one texture out of the pack and turning it into grey pixels, with the peer
// versions compiled only when their LUMETRA_HAVE_ macro is nonzero. Each benchmark first calls
// usePack(), which points the pack reader at its file, and skips itself with an error when that
// fails. The peers fetch the item through itemBytes() inside the timed loop and decode from that
// block, while BM_PackCatalog times loading the catalogue alone.
const char* const textureGroup = "Paper_Texture_Maps";
const char* const textureItem = "Texture02_t"; // 1200 x 1200 JPEG
// Gives 1,440,000 pixels, handed to the peak memory counters; it has to change along with
// textureItem if the new texture has another size.
constexpr double texturePixels = 1200.0 * 1200.0;

// The static is initialised on the first call, so a failed lookup is remembered too and the file
// is not looked for again in this process.
bool usePack()
{
    // The build puts the pack in the build folder, one level above this program.
    static const bool found = []
    {
        const auto pack = lumetra::platform::getProgramFolder().getParentDirectory().getChildFile ("Lumetra.bin");
        if (! pack.existsAsFile())
            return false;
        // The path must be set before the group is counted, and a file without items in that group
        // counts as not found.
        setResourcePackFile (pack);
        return getPackGroupItemCount (textureGroup) > 0;
    }();
    return found;
}

juce::MemoryBlock itemBytes()
{
    juce::MemoryBlock block;
    readPackItemToMemoryBlock (textureGroup, textureItem, block);
    return block;
}

void BM_PackGrayTexture (benchmark::State& state)
{
    if (! usePack())
        return state.SkipWithError ("no Lumetra.bin beside the build");

    lumetra::bench::PeakMemoryCounter peak (state, texturePixels);
    for (auto _ : state)
    {
        // Declared inside the loop, so dropping the reference is timed along with the load.
        SxRef<SxImageAlphaByte> mask (loadPackGrayImage (textureGroup, textureItem));
        benchmark::DoNotOptimize (mask.get());
    }
}
BENCHMARK (BM_PackGrayTexture)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_PackCatalog (benchmark::State& state)
{
    if (! usePack())
        return state.SkipWithError ("no Lumetra.bin beside the build");

    for (auto _ : state)
        loadPackCatalog();
}
BENCHMARK (BM_PackCatalog)->Unit (benchmark::kMicrosecond)->UseRealTime();

#if LUMETRA_HAVE_VIPS
void BM_VipsGrayTexture (benchmark::State& state)
{
    if (! usePack())
        return state.SkipWithError ("no Lumetra.bin beside the build");

    lumetra::bench::VipsThreads single (1);
    if (! single.started)
        return state.SkipWithError ("libvips did not start");

    lumetra::bench::PeakMemoryCounter peak (state, texturePixels);
    for (auto _ : state)
    {
        // Reading the item is part of the work on both sides.
        const auto bytes = itemBytes();
        // libvips does not copy the buffer, so bytes has to outlive the image; it does, as both
        // references are dropped before the iteration ends.
        VipsImage* in = vips_image_new_from_buffer (bytes.getData(), bytes.getSize(), "", nullptr);
        VipsImage* grey = nullptr;
        size_t size = 0;
        void* pixels = nullptr;
        // libvips evaluates lazily: the pixels are computed when the grey image is written to
        // memory. If a step fails, pixels stays null.
        if (in != nullptr && vips_colourspace (in, &grey, VIPS_INTERPRETATION_B_W, nullptr) == 0)
            pixels = vips_image_write_to_memory (grey, &size);
        benchmark::DoNotOptimize (pixels);
        // g_free accepts null but g_object_unref does not, hence the checks below.
        g_free (pixels);
        if (grey != nullptr) g_object_unref (grey);
        if (in != nullptr) g_object_unref (in);
    }
}
BENCHMARK (BM_VipsGrayTexture)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
void BM_MagickGrayTexture (benchmark::State& state)
{
    if (! usePack())
        return state.SkipWithError ("no Lumetra.bin beside the build");

    lumetra::bench::MagickThreads single (1, state);
    lumetra::bench::PeakMemoryCounter peak (state, texturePixels);
    for (auto _ : state)
    {
        const auto bytes = itemBytes();
        ExceptionInfo* exception = AcquireExceptionInfo();
        ImageInfo* info = CloneImageInfo (nullptr);
        Image* image = BlobToImage (info, bytes.getData(), bytes.getSize(), exception);
        if (image != nullptr)
        {
            TransformImageColorspace (image, GRAYColorspace);
            // One byte per pixel, matching the single-channel "I" map and CharPixel of the export.
            std::vector<unsigned char> pixels (image->columns * image->rows);
            ExportImagePixels (image, 0, 0, image->columns, image->rows, "I", CharPixel, pixels.data(), exception);
            benchmark::DoNotOptimize (pixels.data());
            DestroyImage (image);
        }
        // Freed outside the null check, so a failed decode releases them too.
        DestroyImageInfo (info);
        DestroyExceptionInfo (exception);
    }
}
BENCHMARK (BM_MagickGrayTexture)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace
