#include "core/support/SxTiming.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <sched.h>

namespace
{
std::atomic<int64_t> timingStart { 0 };
std::atomic<int> cachedCpuCount { -1 };

// The timing log is used from one thread at a time; the mutex only keeps two
// careless callers from freeing the logger under each other.
std::mutex timingLogMutex;
std::unique_ptr<juce::FileLogger> timingLogger;
juce::Logger* loggerBeforeTiming = nullptr;
int64_t timingLogStart = 0;

// Hands the framework log back to whoever had it before the timing log.
void detachTimingLoggerLocked()
{
    if (timingLogger != nullptr && juce::Logger::getCurrentLogger() == timingLogger.get())
        juce::Logger::setCurrentLogger (loggerBeforeTiming);
    loggerBeforeTiming = nullptr;
}

void writeLapLocked (const juce::String& text)
{
    if (timingLogger == nullptr)
        return;

    if (juce::Logger::getCurrentLogger() != timingLogger.get())
    {
        loggerBeforeTiming = juce::Logger::getCurrentLogger();
        juce::Logger::setCurrentLogger (timingLogger.get());
    }
    const auto seconds = (double) (juce::Time::currentTimeMillis() - timingLogStart) / 1000.0;
    juce::Logger::writeToLog (text + ":" + juce::String (seconds));
}
} // namespace

void startTiming()
{
    timingStart.store (juce::Time::currentTimeMillis(), std::memory_order_relaxed);
}

int64_t getTimingStart()
{
    return timingStart.load (std::memory_order_relaxed);
}

void logElapsed (const juce::String& text)
{
    const auto seconds = (double) (juce::Time::currentTimeMillis() - getTimingStart()) / 1000.0;
    juce::Logger::writeToLog (text + "Total : " + juce::String (seconds));
}

int getAvailableCpuCount()
{
    // The processors this process may run on: a process started under
    // taskset or in a container with a CPU set sees only those.
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
    {
        const int count = CPU_COUNT (&set);
        if (count >= 1)
            return count;
    }
    return juce::jmax (1, juce::SystemStats::getNumCpus());
}

int getNumCpusCached()
{
    auto count = cachedCpuCount.load (std::memory_order_relaxed);
    if (count < 0)
    {
        count = getAvailableCpuCount();
        cachedCpuCount.store (count, std::memory_order_relaxed);
    }
    return count;
}

void setNumCpusCachedForTesting (int count)
{
    cachedCpuCount.store (count >= 1 ? count : -1, std::memory_order_relaxed);
}

void openTimingLog (const juce::File& file)
{
    std::lock_guard<std::mutex> lock (timingLogMutex);
    detachTimingLoggerLocked();
    timingLogger = std::make_unique<juce::FileLogger> (file, juce::String(), 131072);
    timingLogStart = juce::Time::currentTimeMillis();
}

void logLap (const juce::String& text)
{
    std::lock_guard<std::mutex> lock (timingLogMutex);
    writeLapLocked (text);
}

void closeTimingLog (const juce::String& text)
{
    std::lock_guard<std::mutex> lock (timingLogMutex);
    writeLapLocked (text);
    detachTimingLoggerLocked();
    timingLogger.reset();
}
