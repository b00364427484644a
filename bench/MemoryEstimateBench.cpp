// The memory estimate against what each way of making a document's layers
// really takes, for each kind of layer: the layers added from the add menu,
// brought back by undo, and opened from a project, each followed by the
// preview's render and a full-size render (a save). Each runs in a process
// of its own (lumetra_memory_path), whose address space's peak beyond what
// it mapped before the document is the path's. Counters: "estimate_mb" the
// estimate the path's check weighed, "peak_mb" the address space's peak,
// "resident_mb" the peak of the pages touched, "estimate_over_peak" the
// estimate over the larger peak (above 1 where the estimate holds).
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/ProcessRun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace lumetra::bench
{
namespace
{
const char* const paths[] = { "add", "undo", "project" };
const char* const kinds[] = { "paper", "text", "shape", "tape", "object", "covering-text" };

struct PathRun
{
    bool ok = false;
    long long estimateKib = 0, peakKib = 0, residentKib = 0;
    int layers = 0;
};

// Runs lumetra_memory_path with the arguments; its report.
PathRun runPath (std::vector<std::string> args)
{
    PathRun run;
    std::string line;
    int status = 0;
    if (! runToItsEnd (LUMETRA_MEMORY_PATH, std::move (args), line, status))
        return run;
    run.ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    if (run.ok && ! line.empty())
        run.ok = std::sscanf (line.c_str(), "estimate_kib=%lld peak_kib=%lld resident_kib=%lld layers=%d", &run.estimateKib,
                              &run.peakKib, &run.residentKib, &run.layers)
                 == 4;
    return run;
}

// Arguments: the path, the kind (indices into the lists above), the
// photo's width and height, and the layers of the kind added.
void BM_MemoryEstimate (benchmark::State& state)
{
    const std::string path = paths[state.range (0)], kind = kinds[state.range (1)];
    const auto width = std::to_string (state.range (2)), height = std::to_string (state.range (3));
    const auto count = std::to_string (state.range (4));
    state.SetLabel (path + " " + kind + " " + width + "x" + height + " +" + count);
    const auto folder = juce::File::createTempFile ("memory-path");
    folder.createDirectory();
    PathRun run;
    for (auto _ : state)
    {
        if (path == "project" && ! runPath ({ "write", kind, width, height, count, folder.getFullPathName().toStdString() }).ok)
            break;
        run = runPath ({ path, kind, width, height, count, folder.getFullPathName().toStdString() });
    }
    folder.deleteRecursively();
    if (! run.ok)
    {
        state.SkipWithError ("the path did not run to its end");
        return;
    }
    const auto peak = std::max (run.peakKib, run.residentKib);
    state.counters["estimate_mb"] = (double) run.estimateKib / 1024.0;
    state.counters["peak_mb"] = (double) run.peakKib / 1024.0;
    state.counters["resident_mb"] = (double) run.residentKib / 1024.0;
    state.counters["estimate_over_peak"] = peak > 0 ? (double) run.estimateKib / (double) peak : 0.0;
    state.counters["layers"] = run.layers;
}

void memoryEstimateCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "path", "kind", "width", "height", "layers" });
    // Every kind on every path: a 2000 x 1500 photo with eight layers, as
    // the estimate's test measures them in the window.
    for (int path = 0; path < 3; ++path)
        for (int kind = 0; kind < 5; ++kind)
            b->Args ({ path, kind, 2000, 1500, 8 });
    // A 6000 x 4000 photo, where the full-size render takes most: a few
    // sheets, strips and objects.
    for (int path = 0; path < 3; ++path)
        for (const int kind : { 0, 3, 4 })
            b->Args ({ path, kind, 6000, 4000, 3 });
    // Text boxes enlarged over the whole document, whose letters' masks
    // take most at the full size: thirteen over a 4000 x 3000 photo, four
    // over a 6000 x 4000 one.
    for (int path = 0; path < 3; ++path)
    {
        b->Args ({ path, 5, 4000, 3000, 13 });
        b->Args ({ path, 5, 6000, 4000, 4 });
    }
}

BENCHMARK (BM_MemoryEstimate)->Apply (memoryEstimateCases)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
} // namespace lumetra::bench
