#pragma once

// The operating-system type values and name texts of the program (its own,
// not the framework's), and the machine description of crash reports.

#include <juce_core/juce_core.h>

namespace SxSystemNames
{
// The type values, in the order they are tested.
enum OperatingSystemType
{
    unknownOS = 0,
    windows2000 = 16645,
    windowsXP = 16646,
    windowsVista = 16647,
    windows7 = 16648,
    windows8 = 16649,
    windows8_1 = 16657
};

// The first type whose version (major.minor, service pack 0.0) the given
// version reaches or passes; unknownOS when none.
int operatingSystemTypeFor (int major, int minor, int servicePackMajor, int servicePackMinor);

// "Windows 8.1 / 10", "Windows 8", ... "Windows 2000"; "Unknown OS" for any
// other value.
juce::String operatingSystemNameFor (int type);

// The running system's type and name. Only Windows versions are known, so
// on other systems this is unknownOS and "Unknown OS".
int getOperatingSystemType();
juce::String getOperatingSystemName();

// The eight "sysinfo" lines of a crash report joined by "\r\n", from the
// given facts (the running machine's with the overload below).
struct MachineFacts
{
    juce::String cpuVendor;
    int cpuSpeedMHz = 0;
    int numLogicalCpus = 0;
    int memoryMegabytes = 0;
    int osType = 0;
    bool os64Bit = true;
};

juce::String describeMachine (const MachineFacts& facts);
juce::String describeMachine();
} // namespace SxSystemNames
