// The stroke library at full photo size: 10,000 strokes stamped into a
// 24-megapixel mask, and a 24-megapixel mask traced into curves beside
// potrace's own command line on the same bitmap (written as a PBM file).
#include "BenchPeers.h"

#include "core/images/SxImageAlphaByte.h"
#include "strokes/dabs/SxBrushDabs.h"
#include "strokes/stroke/SxStroke.h"
#include "strokes/trace/SxMaskTracer.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int maskWidth = 6000;
constexpr int maskHeight = 4000;
constexpr double maskPixels = (double) maskWidth * maskHeight;
constexpr int traceTurdSize = 10;

// 10,000 strokes of 20 points each, wandering across the mask, with
// diameters from 4 to 40 (with fractions, as generators make them) and a
// tenth of them erasing.
SxStrokeList makeStrokes()
{
    juce::Random random (1234);
    SxStrokeList strokes;
    strokes.reserve (10000);

    for (int i = 0; i < 10000; ++i)
    {
        SxPointList line;
        float x = random.nextFloat() * maskWidth;
        float y = random.nextFloat() * maskHeight;
        const float angle = random.nextFloat() * 6.2831855f;
        for (int p = 0; p < 20; ++p)
        {
            line.add ({ x, y });
            x += std::cos (angle) * 3.0f + random.nextFloat() - 0.5f;
            y += std::sin (angle) * 3.0f + random.nextFloat() - 0.5f;
        }

        strokes.emplace_back (line, SxPixel (255, 255, 255, 255), 0.3f + 0.7f * random.nextFloat());
        strokes.back().mDiameter = 4.0f + 36.0f * random.nextFloat();
        strokes.back().strokeStyle = i % 10 == 9 ? 1 : 0;
    }

    return strokes;
}

// Blobs, rings and specks over the whole mask: 4,000 discs, every third one
// with a hole, plus scattered specks.
const SxImageAlphaByte& traceMask()
{
    static SxImageAlphaByte mask = []
    {
        SxImageAlphaByte m (maskWidth, maskHeight);
        juce::Random random (99);
        for (int i = 0; i < 4000; ++i)
        {
            const float cx = random.nextFloat() * maskWidth;
            const float cy = random.nextFloat() * maskHeight;
            const float outer = 4.0f + random.nextFloat() * 40.0f;
            const float inner = i % 3 == 0 ? outer * 0.5f : -1.0f;
            const int x0 = std::max (0, (int) (cx - outer)), x1 = std::min (maskWidth - 1, (int) (cx + outer));
            const int y0 = std::max (0, (int) (cy - outer)), y1 = std::min (maskHeight - 1, (int) (cy + outer));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const float d = std::hypot ((float) x - cx, (float) y - cy);
                    if (d <= outer && d >= inner)
                        m.data[(size_t) y * maskWidth + (size_t) x] = 255;
                }
        }
        for (int i = 0; i < 20000; ++i)
            m.data[(size_t) random.nextInt (maskHeight) * maskWidth + (size_t) random.nextInt (maskWidth)] = 255;
        return m;
    }();
    return mask;
}

// The same bitmap as a PBM file (ink black), written once per run.
const juce::File& tracePbmFile()
{
    static juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumetra_bench_trace.pbm");
        const auto& mask = traceMask();
        juce::MemoryOutputStream out;
        out << "P4\n" << maskWidth << " " << maskHeight << "\n";
        std::vector<uint8_t> row ((size_t) (maskWidth + 7) / 8);
        for (int y = 0; y < maskHeight; ++y)
        {
            std::fill (row.begin(), row.end(), (uint8_t) 0);
            for (int x = 0; x < maskWidth; ++x)
                if (mask.data[(size_t) y * maskWidth + (size_t) x] >= 76)
                    row[(size_t) x / 8] |= (uint8_t) (0x80 >> (x % 8));
            out.write (row.data(), row.size());
        }
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    }();
    return file;
}

void BM_StrokesIntoMask24MP (benchmark::State& state)
{
    const SxStrokeList strokes = makeStrokes();
    SxImageAlphaByte mask (maskWidth, maskHeight);

    for (auto _ : state)
    {
        renderStrokesIntoMask (mask, strokes);
        benchmark::DoNotOptimize (mask.data);
    }

    state.counters["strokes/s"] = benchmark::Counter ((double) strokes.size() * (double) state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK (BM_StrokesIntoMask24MP)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);

void BM_TraceMask24MP_Lumetra (benchmark::State& state)
{
    const auto& mask = traceMask();
    size_t curves = 0;

    for (auto _ : state)
    {
        std::vector<SxBezierCurve> out;
        traceMaskToClosedCurves (out, mask, traceTurdSize, -1, -1);
        curves = out.size();
        benchmark::DoNotOptimize (out.data());
    }

    state.counters["curves"] = (double) curves;
    state.counters["Mpx/s"] = benchmark::Counter (maskPixels * 1.0e-6 * (double) state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK (BM_TraceMask24MP_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// potrace's command line on the PBM file of the same mask, with the same
// speckle limit and corner threshold, writing its SVG to /dev/null.
void BM_TraceMask24MP_PotraceCommandLine (benchmark::State& state)
{
    const std::string input = tracePbmFile().getFullPathName().toStdString();
    std::vector<std::string> args { "potrace", "-b", "svg", "-t", std::to_string (traceTurdSize), "-a", "1",
                                    "-o", "/dev/null", input };

    for (auto _ : state)
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        int status = -1;
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            waitpid (pid, &status, 0);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        posix_spawn_file_actions_destroy (&actions);

        if (pid < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        {
            state.SkipWithError ("potrace is missing or failed");
            return;
        }
        state.SetIterationTime (seconds);
    }

    state.counters["Mpx/s"] = benchmark::Counter (maskPixels * 1.0e-6 * (double) state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK (BM_TraceMask24MP_PotraceCommandLine)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);
} // namespace
