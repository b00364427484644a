#pragma once

// What every benchmark shares: the peer libraries the benchmarks compare
// with, when the build has them (their headers, starting each once per run,
// thread limits that are given back afterwards), and the peak memory of a
// case, reported per pixel beside its time.
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if LUMETRA_HAVE_VIPS
 #include <vips/vips.h>
#endif

#if LUMETRA_HAVE_MAGICK
 #include <magick/MagickCore.h>
#endif

namespace lumetra::bench
{
//==============================================================================
// Peak memory of one benchmark case. Before the timed loop the memory the
// process has freed is handed back to the system (so that reusing it cannot
// hide new use) and the kernel's high-water mark of resident memory is reset
// to what the process holds now; afterwards the mark's rise over that is the
// most the case held at once beyond its prepared inputs.
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim (0);
        std::ofstream clear ("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        resetWorked = (bool) clear;
        baseline = readStatusKilobytes ("VmRSS:");
    }

    // The rise of the high-water mark in bytes; negative when the mark could
    // not be reset.
    double growthBytes() const
    {
        if (! resetWorked)
            return -1.0;

        return (double) (readStatusKilobytes ("VmHWM:") - baseline) * 1024.0;
    }

    static long readStatusKilobytes (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::atol (line.c_str() + std::strlen (field));

        return 0;
    }

private:
    bool resetWorked = false;
    long baseline = 0;
};

// Made just before a benchmark's timed loop: when it goes, the case's peak
// memory growth divided by the pixels one iteration works on becomes the
// counter "peak_B/px".
class PeakMemoryCounter
{
public:
    PeakMemoryCounter (benchmark::State& s, double pixelsPerIteration) : state (s), pixels (pixelsPerIteration) {}

    ~PeakMemoryCounter()
    {
        const double growth = memory.growthBytes();

        if (growth >= 0.0 && pixels > 0.0)
            state.counters["peak_B/px"] = benchmark::Counter (growth / pixels);
    }

private:
    benchmark::State& state;
    double pixels;
    PeakMemory memory;
};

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

// libvips with a given number of worker threads and no operation cache, for
// the life of one benchmark; the thread count is given back afterwards.
struct VipsThreads
{
    explicit VipsThreads (int threads)
    {
        started = startVips();
        saved = vips_concurrency_get();
        vips_concurrency_set (threads);
        vips_cache_set_max (0);
    }

    ~VipsThreads() { vips_concurrency_set (saved); }

    bool started = false;
    int saved = 1;
};
#endif

#if LUMETRA_HAVE_MAGICK
// ImageMagick's resource policy for the benchmarks. The system's policy may
// hold pixel caches to a few hundred megabytes, which sends a second large
// picture to a disk cache; the comparison is of in-memory work, so the run
// gives MagickCore a policy of its own, with limits above what any benchmark
// here needs. It is read when MagickCore starts, from the folder named by
// MAGICK_CONFIGURE_PATH: main writes it first, starts MagickCore and then
// removes the folder, so that no run (not even one that is killed or
// aborts) leaves it behind.
inline char* benchmarkMagickPolicyFolder()
{
    static char folder[] = "/tmp/lumetra_bench_magick_XXXXXX";
    return folder;
}

inline void removeBenchmarkMagickPolicy()
{
    const std::string folder (benchmarkMagickPolicyFolder());
    if (folder.find ("XXXXXX") != std::string::npos)
        return; // never made
    std::remove ((folder + "/policy.xml").c_str());
    std::remove (folder.c_str());
}

inline void useBenchmarkMagickPolicy()
{
    static const bool written = []
    {
        char* folder = benchmarkMagickPolicyFolder();
        if (mkdtemp (folder) == nullptr)
            return false;

        std::ofstream policy (std::string (folder) + "/policy.xml");
        policy << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE policymap [\n"
                  "  <!ELEMENT policymap (policy)*>\n"
                  "  <!ATTLIST policymap xmlns CDATA #FIXED ''>\n"
                  "  <!ELEMENT policy EMPTY>\n"
                  "  <!ATTLIST policy xmlns CDATA #FIXED '' domain NMTOKEN #REQUIRED\n"
                  "    name NMTOKEN #IMPLIED pattern CDATA #IMPLIED rights NMTOKEN #IMPLIED\n"
                  "    stealth NMTOKEN #IMPLIED value CDATA #IMPLIED>\n"
                  "]>\n"
                  "<policymap>\n"
                  "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"map\" value=\"16GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"area\" value=\"2GP\"/>\n"
                  "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
                  "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
                  "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                  "</policymap>\n";
        policy.close();

        if (! policy)
        {
            removeBenchmarkMagickPolicy();
            return false;
        }

        setenv ("MAGICK_CONFIGURE_PATH", folder, 1);
        return true;
    }();

    if (! written)
        std::fprintf (stderr, "lumetra_bench: could not write ImageMagick's policy; the system's limits apply\n");
}

// The memory limit MagickCore's pixel caches may use before it turns to disk.
constexpr MagickSizeType benchmarkMagickMemory = (MagickSizeType) 8 << 30;

// Starts MagickCore on the first call and says on the error stream when its
// memory limit is below the benchmark policy's (the comparison would then
// include disk caches).
inline void startMagick()
{
    static const bool started = []
    {
        if (IsMagickCoreInstantiated() == MagickFalse)
            MagickCoreGenesis ("lumetra_bench", MagickFalse);

        const auto memory = GetMagickResourceLimit (MemoryResource);

        if (memory < benchmarkMagickMemory)
            std::fprintf (stderr, "lumetra_bench: ImageMagick may hold only %llu MiB in memory; large pictures go to disk\n",
                          (unsigned long long) (memory >> 20));

        return true;
    }();

    (void) started;
}

// MagickCore with a given thread limit for the life of one benchmark; the
// limit is given back afterwards, and the exception record is shared. The
// case is labelled with the library's channel depth ("ImageMagick Q16":
// Debian's build works in 16 bits a channel, whatever the pictures hold).
struct MagickThreads
{
    MagickThreads (int threads, benchmark::State& state)
    {
        size_t depth = 0;
        GetMagickQuantumDepth (&depth);
        state.SetLabel ("ImageMagick Q" + std::to_string (depth));
        startMagick();
        saved = GetMagickResourceLimit (ThreadResource);
        SetMagickResourceLimit (ThreadResource, (MagickSizeType) threads);
        exception = AcquireExceptionInfo();
    }

    ~MagickThreads()
    {
        DestroyExceptionInfo (exception);
        SetMagickResourceLimit (ThreadResource, saved);
    }

    MagickSizeType saved = 1;
    ExceptionInfo* exception = nullptr;
};
#endif

//==============================================================================
// Our row bands split as for one processor for the life of one benchmark, so
// that ours gets no more threads than a one-thread peer; the count is given
// back afterwards.
class OneBandThread
{
public:
    OneBandThread() { setNumCpusCachedForTesting (1); }
    ~OneBandThread() { setNumCpusCachedForTesting (0); }

    OneBandThread (const OneBandThread&) = delete;
    OneBandThread& operator= (const OneBandThread&) = delete;
};

//==============================================================================
// The pixels of a colour image as R, G, B, A bytes, the layout the peers take.
inline std::vector<uint8_t> rgbaBytes (const SxImageRgbaBytes& image)
{
    std::vector<uint8_t> out ((size_t) image.getPixelCount() * 4);
    for (int64_t i = 0; i < image.getPixelCount(); ++i)
    {
        const SxPixel p = image.data[i];
        out[(size_t) i * 4 + 0] = p.r;
        out[(size_t) i * 4 + 1] = p.g;
        out[(size_t) i * 4 + 2] = p.b;
        out[(size_t) i * 4 + 3] = p.a;
    }
    return out;
}
} // namespace lumetra::bench
