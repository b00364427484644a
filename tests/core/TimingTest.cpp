#include "core/properties/SxClassName.h"
#include "core/support/SxTiming.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (ClassNameTest, StripsThePlatformPrefixInAnyCase)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        { "class Ripify", "Ripify" },
        { "Class RipTextLayer", "RipTextLayer" },
        { "CLASS TapeEffect", "TapeEffect" },
        { "cLaSs SubLayer", "SubLayer" },
        { "Ripify", "Ripify" },
        { "", "" },
        { "classRipify", "classRipify" },             // no blank: not the prefix
        { "Holder<class Ripify>", "Holder<Ripify>" }, // removed wherever it occurs
        { "class class X", "X" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stripClassPrefix (c.input), juce::String (c.expected)) << c.input;
}

TEST (TimingTest, ProcessorCountIsReadOnceAndCanBeOverridden)
{
    setNumCpusCachedForTesting (0);
    const int first = getNumCpusCached();
    EXPECT_GE (first, 1);
    EXPECT_EQ (getNumCpusCached(), first);

    setNumCpusCachedForTesting (3);
    EXPECT_EQ (getNumCpusCached(), 3);
    setNumCpusCachedForTesting (1);
    EXPECT_EQ (getNumCpusCached(), 1);

    setNumCpusCachedForTesting (-5); // forget the override
    EXPECT_EQ (getNumCpusCached(), juce::jmax (1, juce::SystemStats::getNumCpus()));
}

TEST (TimingTest, StartTimingStoresTheCurrentTime)
{
    const auto before = juce::Time::currentTimeMillis();
    startTiming();
    const auto after = juce::Time::currentTimeMillis();
    EXPECT_GE (getTimingStart(), before);
    EXPECT_LE (getTimingStart(), after);
}

TEST (TimingTest, TimingLogWritesLapsAndGivesTheLoggerBack)
{
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("timing.log");
    auto* before = juce::Logger::getCurrentLogger();

    logLap ("no log open"); // nothing to write to: harmless
    EXPECT_EQ (juce::Logger::getCurrentLogger(), before);

    openTimingLog (file);
    logLap ("first");
    closeTimingLog ("done");
    EXPECT_EQ (juce::Logger::getCurrentLogger(), before);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("first:0")) << text;
    EXPECT_TRUE (text.contains ("done:0")) << text;
}
