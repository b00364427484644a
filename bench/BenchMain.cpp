// Benchmark entry point: one JUCE initialiser for the whole run, as in the tests.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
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
