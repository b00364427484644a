/*
 * Reads milliseconds from a replaceable function, kept in a function-local static so that it
 * exists before its first use.
 */
#include "widgets/SxClock.h"

namespace
{
std::function<juce::int64()>& source()
{
    static std::function<juce::int64()> installed;
    return installed;
}
} // namespace

juce::int64 SxClock::now()
{
    if (auto& s = source())
        return s();

    return (juce::int64) juce::Time::getMillisecondCounter();
}

void SxClock::setSource (std::function<juce::int64()> newSource)
{
    source() = std::move (newSource);
}
