// Benchmark entry point: ImageMagick's policy for the run, then one JUCE
// initialiser for the whole run, as in the tests.
#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Google Benchmark's CSV writer takes its columns from the counters of the
// first batch of runs it sees and stops at a later run with a counter of its
// own. This one keeps every run and hands them over in one batch at the end,
// so the columns are those of all runs and a run without a counter leaves
// its field empty.
class WholeRunCsvReporter : public benchmark::CSVReporter
{
public:
    void ReportRuns (const std::vector<Run>& reports) override { runs.insert (runs.end(), reports.begin(), reports.end()); }

    void Finalize() override
    {
        if (! runs.empty())
            benchmark::CSVReporter::ReportRuns (runs);
        runs.clear();
        benchmark::CSVReporter::Finalize();
    }

private:
    std::vector<Run> runs;
};

bool hasArgument (int argc, char** argv, const char* argument)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], argument) == 0)
            return true;
    return false;
}
} // namespace

int main (int argc, char** argv)
{
#if LUMETRA_HAVE_MAGICK
    // Before anything can start MagickCore (libvips may load it too).
    lumetra::bench::useBenchmarkMagickPolicy();
    lumetra::bench::startMagick();
    lumetra::bench::removeBenchmarkMagickPolicy();
#endif

    if (std::getenv ("JUCE_FONT_PATH") == nullptr)
        setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    const bool csvDisplay = hasArgument (argc, argv, "--benchmark_format=csv");
    const bool csvFile = hasArgument (argc, argv, "--benchmark_out_format=csv");
    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    if (csvDisplay || csvFile)
    {
        WholeRunCsvReporter display, file;
        if (! csvDisplay)
            ::benchmark::RunSpecifiedBenchmarks (nullptr, &file);
        else if (csvFile)
            ::benchmark::RunSpecifiedBenchmarks (&display, &file);
        else
            ::benchmark::RunSpecifiedBenchmarks (&display);
    }
    else
        ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
