/*
 * Checks the removal of the "class " prefix, the processor count with its cache, the stored start
 * time and the lap log. The cached count, the start time and the current logger outlive a single
 * call, so the tests put them into a known state first or compare them with a value read before. A
 * count of zero or less clears the cache, and the next getNumCpusCached measures again.
 */
#include "core/properties/SxClassName.h"
#include "core/support/SxTiming.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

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
    EXPECT_EQ (getNumCpusCached(), getAvailableCpuCount());
}

TEST (TimingTest, ProcessorCountFollowsTheAffinity)
{
    // Narrowed to one or two of the processors it may use (as taskset does),
    // the count says so; the old set is given back afterwards.
    cpu_set_t saved;
    CPU_ZERO (&saved);
    ASSERT_EQ (sched_getaffinity (0, sizeof (saved), &saved), 0);
    EXPECT_EQ (getAvailableCpuCount(), CPU_COUNT (&saved));

    std::vector<int> allowed;
    // Allowed processors need not be numbered without gaps, so the narrowed sets are built from
    // the numbers found here and not from 0 and 1.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET (cpu, &saved))
            allowed.push_back (cpu);
    for (size_t wanted : { (size_t) 1, (size_t) 2 })
    {
        // With one allowed processor the pass for two is left out, not failed.
        if (allowed.size() < wanted)
            continue;
        cpu_set_t narrow;
        CPU_ZERO (&narrow);
        for (size_t i = 0; i < wanted; ++i)
            CPU_SET (allowed[i], &narrow);
        ASSERT_EQ (sched_setaffinity (0, sizeof (narrow), &narrow), 0);
        EXPECT_EQ (getAvailableCpuCount(), (int) wanted);
        // Cleared after the affinity changes: a count cached earlier would still be returned and
        // hide the new set.
        setNumCpusCachedForTesting (0);
        EXPECT_EQ (getNumCpusCached(), (int) wanted);
    }
    ASSERT_EQ (sched_setaffinity (0, sizeof (saved), &saved), 0);
    setNumCpusCachedForTesting (0);
    EXPECT_EQ (getNumCpusCached(), CPU_COUNT (&saved));
}

TEST (TimingTest, StartTimingStoresTheCurrentTime)
{
    // The clock is read on both sides of the call, so the stored time is bounded without assuming
    // how long the call takes.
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

    // Read after closeTimingLog, so the lap and the closing entry must both have reached the file
    // by then.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("first:0")) << text;
    EXPECT_TRUE (text.contains ("done:0")) << text;
}
