#pragma once
// The settings object a test's product keeps. The program keeps its own to
// the end of the process and writes it where it saves it; this one never
// writes by a timer of its own either, so nothing is written into the
// test's home after the test has ended and taken the home away.

#include <juce_data_structures/juce_data_structures.h>

namespace lumetra::test
{
inline juce::PropertiesFile* testSettingsAt (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    return new juce::PropertiesFile (file, options);
}
} // namespace lumetra::test
