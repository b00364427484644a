#pragma once

// Process-wide timing helpers and the processor count that the row-band
// renders split their work by.

#include <juce_core/juce_core.h>

#include <cstdint>

// Stores the current time (milliseconds since the epoch) as the timing start.
void startTiming();

// The timing start stored by startTiming (0 before the first call).
int64_t getTimingStart();

// Writes text + "Total : " + the seconds since the timing start to the
// framework log.
void logElapsed (const juce::String& text);

// The number of logical processors this process may run on (its CPU
// affinity, which taskset and container CPU sets narrow; the machine's count
// when the affinity cannot be read). At least 1.
int getAvailableCpuCount();

// getAvailableCpuCount read once per process and then kept. Safe to call
// from any thread: concurrent first readers store the same value.
int getNumCpusCached();

// Replaces the cached processor count (tests use this to choose the band
// split); a value below 1 forgets the override and makes the next
// getNumCpusCached read the system again.
void setNumCpusCachedForTesting (int count);

// A timing log in a file: openTimingLog replaces any previous log and records
// the current time; logLap writes text + ":" + the seconds since the open;
// closeTimingLog writes a last lap, detaches and deletes the log (the logger
// that was current before the first lap becomes current again).
void openTimingLog (const juce::File& file);
void logLap (const juce::String& text);
void closeTimingLog (const juce::String& text);
