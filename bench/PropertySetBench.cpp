// Writing and reading back a property set that holds a 24-megapixel picture,
// the size of a project made from a 6000 x 4000 photograph: the picture is
// packed (zlib level 9, base-64 text) into the layer's XML value, and the
// project set is written in the stream form; reading does the reverse.
//
// Peers, in the same run, doing the nearest equivalent work: a lossless
// zlib-compressed picture in memory and back, that is PNG with 8-bit R, G,
// B and A at compression 9 without row filters, with libvips and with
// MagickCore, each on one thread as ours. Every side runs the same number of
// iterations.
//
// Counters: "peak_B/px" is the rise of the process's peak resident memory
// during the timed iterations (freed memory handed back and the peak reset
// before them) per pixel; "bytes_MB" is the size of what was written.
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"

#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace
{
constexpr int propertySetPhotoWidth = 6000;
constexpr int propertySetPhotoHeight = 4000;

// A photograph-like picture: smooth colour gradients with a little grain, so
// that it compresses about as well as a real propertySetPhoto does.
const SxImageRgbaBytes& propertySetPhoto()
{
    static const SxImageRgbaBytes picture = []
    {
        SxImageRgbaBytes image (propertySetPhotoWidth, propertySetPhotoHeight);
        uint32_t state = 12345;

        for (int y = 0; y < propertySetPhotoHeight; ++y)
        {
            for (int x = 0; x < propertySetPhotoWidth; ++x)
            {
                state = state * 1664525u + 1013904223u;
                auto grain = (int) ((state >> 24) & 7) - 3;
                auto fx = (float) x / propertySetPhotoWidth, fy = (float) y / propertySetPhotoHeight;
                auto channel = [grain] (float v) { return (uint8_t) std::clamp ((int) (v * 255.0f) + grain, 0, 255); };

                image.data[(size_t) y * propertySetPhotoWidth + (size_t) x] =
                    SxPixel (255, channel (0.5f + 0.4f * std::sin (fx * 7.0f + fy * 3.0f)),
                             channel (0.5f + 0.4f * std::cos (fx * 4.0f - fy * 5.0f)), channel (0.3f + 0.6f * fx * fy));
            }
        }

        return image;
    }();

    return picture;
}

constexpr double propertySetPhotoPixels = (double) propertySetPhotoWidth * propertySetPhotoHeight;

// Every side of the comparison runs this many iterations.
constexpr int iterations = 2;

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
    const auto& picture = propertySetPhoto();
    double size = 0;
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        auto bytes = writeProject (picture);
        size = (double) bytes.getSize() / (1024.0 * 1024.0);
        benchmark::DoNotOptimize (bytes.getData());
    }

    state.counters["bytes_MB"] = size;
}

void BM_PropertySetRead24MP (benchmark::State& state)
{
    auto bytes = writeProject (propertySetPhoto());
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        SxPropertySet project;
        juce::MemoryInputStream in (bytes, false);
        project.readFromStream (in);
        auto layer = createPropertySetFromXmlValue (project, "layer0");
        auto picture = layer.getImageByPath ("sourceImage");

        if (picture == nullptr || picture->width != propertySetPhotoWidth)
            state.SkipWithError ("the picture did not read back");

        benchmark::DoNotOptimize (picture);
    }
}

BENCHMARK (BM_PropertySetWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();
BENCHMARK (BM_PropertySetRead24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();

#if LUMETRA_HAVE_VIPS
VipsImage* vipsPhoto()
{
    lumetra::bench::startVips();
    const auto& picture = propertySetPhoto();

    // Our pixels are A, R, G, B in memory; the peer gets the same bytes as a
    // four-band picture.
    return vips_image_new_from_memory (picture.data, (size_t) propertySetPhotoWidth * propertySetPhotoHeight * 4, propertySetPhotoWidth, propertySetPhotoHeight, 4,
                                       VIPS_FORMAT_UCHAR);
}

void BM_PeerVipsPngWrite24MP (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    auto* image = vipsPhoto();
    double size = 0;
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        void* buffer = nullptr;
        size_t length = 0;

        if (vips_pngsave_buffer (image, &buffer, &length, "compression", 9, "filter", VIPS_FOREIGN_PNG_FILTER_NONE,
                                 nullptr) != 0)
            state.SkipWithError ("vips_pngsave_buffer failed");

        size = (double) length / (1024.0 * 1024.0);
        g_free (buffer);
    }

    g_object_unref (image);
    state.counters["bytes_MB"] = size;
}

void BM_PeerVipsPngRead24MP (benchmark::State& state)
{
    lumetra::bench::VipsThreads single (1);
    auto* image = vipsPhoto();
    void* buffer = nullptr;
    size_t length = 0;
    vips_pngsave_buffer (image, &buffer, &length, "compression", 9, "filter", VIPS_FOREIGN_PNG_FILTER_NONE, nullptr);
    g_object_unref (image);
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        VipsImage* back = nullptr;
        size_t pixelBytes = 0;

        if (vips_pngload_buffer (buffer, length, &back, nullptr) != 0)
        {
            state.SkipWithError ("vips_pngload_buffer failed");
            break;
        }

        // Decode every pixel into memory, as the property set does.
        auto* pixels = vips_image_write_to_memory (back, &pixelBytes);
        benchmark::DoNotOptimize (pixels);
        g_free (pixels);
        g_object_unref (back);
    }

    g_free (buffer);
}

BENCHMARK (BM_PeerVipsPngWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();
BENCHMARK (BM_PeerVipsPngRead24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();
#endif

#if LUMETRA_HAVE_MAGICK
Image* magickPhoto (ExceptionInfo* exception)
{
    return ConstituteImage ((size_t) propertySetPhotoWidth, (size_t) propertySetPhotoHeight, "ARGB", CharPixel, propertySetPhoto().data, exception);
}

// True when a PNG holds 8-bit R, G, B and A and every row is stored without
// a filter.
bool isUnfilteredRgba (const unsigned char* png, size_t length)
{
    size_t at = 8, width = 0, height = 0;
    std::vector<unsigned char> compressed;
    bool rgba = false;

    while (at + 12 <= length)
    {
        const size_t size = ((size_t) png[at] << 24) | ((size_t) png[at + 1] << 16) | ((size_t) png[at + 2] << 8) | png[at + 3];
        const unsigned char* type = png + at + 4;

        if (at + 12 + size > length)
            return false;

        if (std::memcmp (type, "IHDR", 4) == 0 && size >= 13)
        {
            width = ((size_t) type[4] << 24) | ((size_t) type[5] << 16) | ((size_t) type[6] << 8) | type[7];
            height = ((size_t) type[8] << 24) | ((size_t) type[9] << 16) | ((size_t) type[10] << 8) | type[11];
            rgba = type[12] == 8 && type[13] == 6;
        }
        else if (std::memcmp (type, "IDAT", 4) == 0)
        {
            compressed.insert (compressed.end(), type + 4, type + 4 + size);
        }

        at += 12 + size;
    }

    const size_t stride = width * 4 + 1;
    std::vector<unsigned char> rows (stride * height);
    auto rowsLength = (uLongf) rows.size();

    if (! rgba || rows.empty()
        || uncompress (rows.data(), &rowsLength, compressed.data(), (uLong) compressed.size()) != Z_OK
        || rowsLength != rows.size())
        return false;

    for (size_t y = 0; y < height; ++y)
        if (rows[y * stride] != 0)
            return false;

    return true;
}

// An ImageInfo that writes PNG as the comment at the top says: 8-bit R, G,
// B and A even for an opaque picture (PNG32), zlib level 9, no row filter.
// ImageMagick's numbering of the filter define has differed between
// versions, so the value that gives unfiltered rows is found on a small
// picture first; null when none does.
ImageInfo* unfilteredPngInfo (ExceptionInfo* exception)
{
    const SxImageRgbaBytes& picture = propertySetPhoto();
    Image* sample = ConstituteImage (64, 1, "ARGB", CharPixel, picture.data, exception);

    if (sample == nullptr)
        return nullptr;

    for (const char* filter : { "0", "1" })
    {
        ImageInfo* info = AcquireImageInfo();
        std::strcpy (info->magick, "PNG32");
        std::strcpy (sample->magick, "PNG32");
        SetImageOption (info, "png:compression-level", "9");
        SetImageOption (info, "png:compression-filter", filter);
        SetImageOption (info, "png:compression-strategy", "0");
        SetImageOption (info, "png:exclude-chunk", "all");

        size_t length = 0;
        auto* blob = static_cast<unsigned char*> (ImageToBlob (info, sample, &length, exception));
        const bool unfiltered = blob != nullptr && isUnfilteredRgba (blob, length);
        RelinquishMagickMemory (blob);

        if (unfiltered)
        {
            DestroyImage (sample);
            return info;
        }

        DestroyImageInfo (info);
    }

    DestroyImage (sample);
    return nullptr;
}

void BM_PeerMagickPngWrite24MP (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    auto* info = unfilteredPngInfo (single.exception);
    auto* image = info != nullptr ? magickPhoto (single.exception) : nullptr;

    if (image == nullptr)
    {
        state.SkipWithError ("MagickCore does not write unfiltered 8-bit RGBA PNG here");
        if (info != nullptr)
            DestroyImageInfo (info);
        return;
    }

    std::strcpy (image->magick, "PNG32");
    double size = 0;
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        size_t length = 0;
        auto* blob = ImageToBlob (info, image, &length, single.exception);

        if (blob == nullptr)
            state.SkipWithError ("ImageToBlob failed");

        size = (double) length / (1024.0 * 1024.0);
        RelinquishMagickMemory (blob);
    }

    DestroyImage (image);
    DestroyImageInfo (info);
    state.counters["bytes_MB"] = size;
}

void BM_PeerMagickPngRead24MP (benchmark::State& state)
{
    lumetra::bench::MagickThreads single (1, state);
    auto* info = unfilteredPngInfo (single.exception);
    auto* image = info != nullptr ? magickPhoto (single.exception) : nullptr;

    if (image == nullptr)
    {
        state.SkipWithError ("MagickCore does not write unfiltered 8-bit RGBA PNG here");
        if (info != nullptr)
            DestroyImageInfo (info);
        return;
    }

    std::strcpy (image->magick, "PNG32");
    size_t length = 0;
    auto* blob = ImageToBlob (info, image, &length, single.exception);
    DestroyImage (image);
    std::strcpy (info->magick, "PNG");
    lumetra::bench::PeakMemoryCounter peak (state, propertySetPhotoPixels);

    for (auto _ : state)
    {
        auto* back = blob != nullptr ? BlobToImage (info, blob, length, single.exception) : nullptr;

        if (back == nullptr)
        {
            state.SkipWithError ("BlobToImage failed");
            break;
        }

        // The picture is decoded whole into MagickCore's pixel cache.
        benchmark::DoNotOptimize (back);
        DestroyImage (back);
    }

    RelinquishMagickMemory (blob);
    DestroyImageInfo (info);
}

BENCHMARK (BM_PeerMagickPngWrite24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();
BENCHMARK (BM_PeerMagickPngRead24MP)->Unit (benchmark::kMillisecond)->Iterations (iterations)->UseRealTime();
#endif
} // namespace
