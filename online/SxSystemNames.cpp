/*
 * Turns Windows version numbers into type values and names through one table, and formats machine
 * facts as text. The parameterless describeMachine gathers the facts and hands them to its
 * overload, which looks the name up from the type. The type it gathers is unknownOS, so its text
 * reads "Unknown OS".
 */
#include "online/SxSystemNames.h"

namespace
{
struct Row
{
    int type, major, minor;
    const char* name;
};

// Newest first: the lookup takes the first row the version reaches, so an older row placed higher
// would hide the newer ones below it.
constexpr Row rows[] = {
    { SxSystemNames::windows8_1, 6, 3, "Windows 8.1 / 10" }, { SxSystemNames::windows8, 6, 2, "Windows 8" },
    { SxSystemNames::windows7, 6, 1, "Windows 7" },          { SxSystemNames::windowsVista, 6, 0, "Windows Vista" },
    { SxSystemNames::windowsXP, 5, 1, "Windows XP" },        { SxSystemNames::windows2000, 5, 0, "Windows 2000" },
};
} // namespace

namespace SxSystemNames
{
// Version 6.1 with service pack 1 misses 6.3 and 6.2 on the minor number, then reaches 6.1 and
// gives windows7. Version 10.0 passes the first row on its major number alone, and 5.2 lands on
// windowsXP. Anything below 5.0 reaches no row.
int operatingSystemTypeFor (int major, int minor, int servicePackMajor, int servicePackMinor)
{
    for (auto& row : rows)
    {
        // Greater than or equal on (major, minor, service pack major, minor)
        // against (row major, row minor, 0, 0).
        const bool reaches = major != row.major ? major > row.major
                           : minor != row.minor ? minor > row.minor
                           : servicePackMajor != 0 ? servicePackMajor > 0
                                                   : servicePackMinor >= 0;
        if (reaches)
            return row.type;
    }

    return unknownOS;
}

juce::String operatingSystemNameFor (int type)
{
    for (auto& row : rows)
        if (row.type == type)
            return row.name;

    return "Unknown OS";
}

int getOperatingSystemType()
{
   #if JUCE_WINDOWS
    // Not built for Windows here; the table above is what a Windows build
    // would test against.
   #endif
    return unknownOS;
}

juce::String getOperatingSystemName() { return operatingSystemNameFor (getOperatingSystemType()); }

juce::String describeMachine (const MachineFacts& facts)
{
    juce::StringArray lines;
    lines.add ("App Architecture : x64");
    lines.add ("CPU Vendor : " + facts.cpuVendor);
    lines.add ("CPU Speed : " + juce::String (facts.cpuSpeedMHz) + " mhz");
    lines.add ("CPU Num of Cores/Threads : " + juce::String (facts.numLogicalCpus));
    lines.add ("Memory Size : " + juce::String (facts.memoryMegabytes) + " mbs");
    lines.add ("OS Name : " + operatingSystemNameFor (facts.osType));
    lines.add (juce::String ("OS Architecture : ") + (facts.os64Bit ? "x64" : "x32"));
    lines.add ("OS Type : " + juce::String (facts.osType));
    // The separator goes between lines only, so the text has no line end after the last one.
    return lines.joinIntoString ("\r\n");
}

juce::String describeMachine()
{
    MachineFacts facts;
    facts.cpuVendor = juce::SystemStats::getCpuVendor();
    facts.cpuSpeedMHz = juce::SystemStats::getCpuSpeedInMegahertz();
    facts.numLogicalCpus = juce::SystemStats::getNumCpus();
    facts.memoryMegabytes = juce::SystemStats::getMemorySizeInMegabytes();
    facts.osType = getOperatingSystemType();
    // A constant like the "x64" architecture line, not a query of the system.
    facts.os64Bit = true;
    return describeMachine (facts);
}
} // namespace SxSystemNames
