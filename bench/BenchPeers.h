#pragma once

// The peer libraries the benchmarks compare with, when the build has them:
// their headers and starting each once per run. Thread counts and caches are
// set by each benchmark, as its comparison needs.
#include <benchmark/benchmark.h>

#if LUMETRA_HAVE_VIPS
 #include <vips/vips.h>
#endif

#if LUMETRA_HAVE_MAGICK
 #include <magick/MagickCore.h>
#endif

namespace lumetra::bench
{
#if LUMETRA_HAVE_VIPS
// Starts libvips on the first call; false when it could not start.
inline bool startVips()
{
    static const bool started = VIPS_INIT ("lumetra_bench") == 0;
    return started;
}

// Evaluates a libvips picture into memory and drops the pixels: the work a
// benchmark measures. False when libvips failed.
inline bool evaluateVips (VipsImage* image)
{
    size_t size = 0;
    void* pixels = vips_image_write_to_memory (image, &size);
    benchmark::DoNotOptimize (pixels);
    g_free (pixels);
    return pixels != nullptr;
}
#endif

#if LUMETRA_HAVE_MAGICK
// Starts MagickCore on the first call.
inline void startMagick()
{
    static const bool started = []
    {
        if (IsMagickCoreInstantiated() == MagickFalse)
            MagickCoreGenesis ("lumetra_bench", MagickFalse);

        return true;
    }();

    (void) started;
}
#endif
} // namespace lumetra::bench
