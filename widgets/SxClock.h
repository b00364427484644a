#pragma once

// The millisecond clock that user-interface animation measures time with.
// Tests install their own source so that nothing waits for real time.

#include <juce_core/juce_core.h>

#include <functional>

namespace SxClock
{
// Milliseconds from the installed source; the platform's millisecond
// counter when none is installed.
juce::int64 now();

// Installs a source; an empty function restores the platform clock.
void setSource (std::function<juce::int64()> source);
} // namespace SxClock
