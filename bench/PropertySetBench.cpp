// Writing and reading back a property set that holds a 24-megapixel picture,
// the size of a project made from a 6000 x 4000 photograph: the picture is
// packed (zlib level 9, base-64 text) into the layer's XML value, and the
// project set is written in the stream form; reading does the reverse.
//
// Peers, in the same run, doing the nearest equivalent work: a lossless
// zlib-compressed picture in memory and back, that is PNG at compression 9
// without row filters, with libvips and with MagickCore.
//
// Counters: "peak_MB" is the growth of the process's peak resident memory
// during one iteration (the peak is reset before it); "bytes_MB" is the size
// of what was written.
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
constexpr int photoWidth = 6000;
constexpr int photoHeight = 4000;

// A photograph-like picture: smooth colour gradients with a little grain, so
// that it compresses about as well as a real photo does.
const SxImageRgbaBytes& photo()
{
    static const SxImageRgbaBytes picture = []
    {
        SxImageRgbaBytes image (photoWidth, photoHeight);
        uint32_t state = 12345;

        for (int y = 0; y < photoHeight; ++y)
        {
            for (int x = 0; x < photoWidth; ++x)
            {
                state = state * 1664525u + 1013904223u;
                auto grain = (int) ((state >> 24) & 7) - 3;
                auto fx = (float) x / photoWidth, fy = (float) y / photoHeight;
                auto channel = [grain] (float v) { return (uint8_t) std::clamp ((int) (v * 255.0f) + grain, 0, 255); };

                image.data[(size_t) y * photoWidth + (size_t) x] =
                    SxPixel (255, channel (0.5f + 0.4f * std::sin (fx * 7.0f + fy * 3.0f)),
                             channel (0.5f + 0.4f * std::cos (fx * 4.0f - fy * 5.0f)), channel (0.3f + 0.6f * fx * fy));
            }
        }

        return image;
    }();

    return picture;
}

// Peak resident memory of the process, reset before each measured step.
long readStatusKilobytes (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::atol (line.c_str() + std::strlen (field));

    return 0;
}

struct PeakMemory
{
    PeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
        baseline = readStatusKilobytes ("VmRSS:");
    }

    double growthMegabytes() const { return (double) (readStatusKilobytes ("VmHWM:") - baseline) / 1024.0; }

    long baseline;
};

juce::MemoryBlock writeProject (const SxImageRgbaBytes& picture)
{
    SxPropertySet layer;
    layer.setValue ("layerType", "StaticImageLayer");
    layer.addImage (const_cast<SxImageRgbaBytes*> (&picture), "sourceImage");

    SxPropertySet project;
    project.setValue ("layerCount", "1");
    layer.storeAsXmlValue (project, "layer0");
    layer.removeImage (const_cast<SxImageRgbaBytes*> (&picture));

    // The program writes the stream form to a file; here it goes to memory
    // reserved up front, so that only the writing itself is measured.
    size_t size = 4;
    for (int i = 0; i < project.getAllProperties().size(); ++i)
        size += (size_t) project.getAllProperties().getAllKeys()[i].getNumBytesAsUTF8()
              + (size_t) project.getAllProperties().getAllValues()[i].getNumBytesAsUTF8() + 2;

    juce::MemoryBlock block (size);
    juce::MemoryOutputStream out (block, false);
    project.writeToStream (out);
    block.setSize (out.getDataSize());
    return block;
}

void BM_PropertySetWrite24MP (benchmark::State& state)
{
    const auto& picture = photo();
    double peak = 0, size = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        auto bytes = writeProject (picture);
        peak = std::max (peak, memory.growthMegabytes());
        size = (double) bytes.getSize() / (1024.0 * 1024.0);
        benchmark::DoNotOptimize (bytes.getData());
    }

    state.counters["peak_MB"] = peak;
    state.counters["bytes_MB"] = size;
}

void BM_PropertySetRead24MP (benchmark::State& state)
{
    auto bytes = writeProject (photo());
    double peak = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        SxPropertySet project;
        juce::MemoryInputStream in (bytes, false);
        project.readFromStream (in);
        auto layer = createPropertySetFromXmlValue (project, "layer0");
        auto picture = layer.getImageByPath ("sourceImage");

        if (picture == nullptr || picture->width != photoWidth)
            state.SkipWithError ("the picture did not read back");

        peak = std::max (peak, memory.growthMegabytes());
        benchmark::DoNotOptimize (picture);
    }

    state.counters["peak_MB"] = peak;
}

BENCHMARK (BM_PropertySetWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_PropertySetRead24MP)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

#if LUMETRA_HAVE_VIPS
VipsImage* vipsPhoto()
{
    lumetra::bench::startVips();
    const auto& picture = photo();

    // Our pixels are A, R, G, B in memory; the peer gets the same bytes as a
    // four-band picture.
    return vips_image_new_from_memory (picture.data, (size_t) photoWidth * photoHeight * 4, photoWidth, photoHeight, 4,
                                       VIPS_FORMAT_UCHAR);
}

void BM_PeerVipsPngWrite24MP (benchmark::State& state)
{
    auto* image = vipsPhoto();
    double peak = 0, size = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        void* buffer = nullptr;
        size_t length = 0;

        if (vips_pngsave_buffer (image, &buffer, &length, "compression", 9, "filter", VIPS_FOREIGN_PNG_FILTER_NONE,
                                 nullptr) != 0)
            state.SkipWithError ("vips_pngsave_buffer failed");

        peak = std::max (peak, memory.growthMegabytes());
        size = (double) length / (1024.0 * 1024.0);
        g_free (buffer);
    }

    g_object_unref (image);
    state.counters["peak_MB"] = peak;
    state.counters["bytes_MB"] = size;
}

void BM_PeerVipsPngRead24MP (benchmark::State& state)
{
    auto* image = vipsPhoto();
    void* buffer = nullptr;
    size_t length = 0;
    vips_pngsave_buffer (image, &buffer, &length, "compression", 9, "filter", VIPS_FOREIGN_PNG_FILTER_NONE, nullptr);
    g_object_unref (image);
    double peak = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        VipsImage* back = nullptr;
        size_t pixelBytes = 0;

        if (vips_pngload_buffer (buffer, length, &back, nullptr) != 0)
        {
            state.SkipWithError ("vips_pngload_buffer failed");
            break;
        }

        // Decode every pixel into memory, as the property set does.
        auto* pixels = vips_image_write_to_memory (back, &pixelBytes);
        peak = std::max (peak, memory.growthMegabytes());
        benchmark::DoNotOptimize (pixels);
        g_free (pixels);
        g_object_unref (back);
    }

    g_free (buffer);
    state.counters["peak_MB"] = peak;
}

BENCHMARK (BM_PeerVipsPngWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_PeerVipsPngRead24MP)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
Image* magickPhoto (ExceptionInfo* exception)
{
    lumetra::bench::startMagick();

    return ConstituteImage ((size_t) photoWidth, (size_t) photoHeight, "ARGB", CharPixel, photo().data, exception);
}

void BM_PeerMagickPngWrite24MP (benchmark::State& state)
{
    auto* exception = AcquireExceptionInfo();
    auto* image = magickPhoto (exception);
    auto* info = AcquireImageInfo();
    std::strcpy (info->magick, "PNG");
    std::strcpy (image->magick, "PNG");
    info->quality = 90; // zlib level 9, no row filter
    double peak = 0, size = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        size_t length = 0;
        auto* blob = ImageToBlob (info, image, &length, exception);

        if (blob == nullptr)
            state.SkipWithError ("ImageToBlob failed");

        peak = std::max (peak, memory.growthMegabytes());
        size = (double) length / (1024.0 * 1024.0);
        RelinquishMagickMemory (blob);
    }

    DestroyImage (image);
    DestroyImageInfo (info);
    DestroyExceptionInfo (exception);
    state.counters["peak_MB"] = peak;
    state.counters["bytes_MB"] = size;
}

void BM_PeerMagickPngRead24MP (benchmark::State& state)
{
    auto* exception = AcquireExceptionInfo();
    auto* image = magickPhoto (exception);
    auto* info = AcquireImageInfo();
    std::strcpy (info->magick, "PNG");
    std::strcpy (image->magick, "PNG");
    info->quality = 90;
    size_t length = 0;
    auto* blob = ImageToBlob (info, image, &length, exception);
    DestroyImage (image);
    double peak = 0;

    for (auto _ : state)
    {
        PeakMemory memory;
        auto* back = BlobToImage (info, blob, length, exception);

        if (back == nullptr)
        {
            state.SkipWithError ("BlobToImage failed");
            break;
        }

        peak = std::max (peak, memory.growthMegabytes());
        DestroyImage (back);
    }

    RelinquishMagickMemory (blob);
    DestroyImageInfo (info);
    DestroyExceptionInfo (exception);
    state.counters["peak_MB"] = peak;
}

// MagickCore's PNG writer takes about forty seconds here: one iteration each.
BENCHMARK (BM_PeerMagickPngWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_PeerMagickPngRead24MP)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
#endif
} // namespace
