// Benchmark entry point: ImageMagick's policy for the run, then one JUCE
// initialiser for the whole run, as in the tests.
#include "bench/BenchPeers.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
#if LUMETRA_HAVE_MAGICK
    // Before anything can start MagickCore (libvips may load it too).
    lumetra::bench::useBenchmarkMagickPolicy();
#endif

    if (std::getenv ("JUCE_FONT_PATH") == nullptr)
        setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
