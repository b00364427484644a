/*
 * Asks the system for the ids of this process and its parent, and turns a process id into an
 * executable path by following its link under /proc.
 */
#include "platform/HostProcess.h"
#include "platform/Utf8Text.h"

#include <cstdio>
#include <limits.h>
#include <unistd.h>

namespace lumetra::platform
{
ProcessIds getProcessIds()
{
    return { (int) getpid(), (int) getppid() };
}

juce::String getProcessExecutable (int pid)
{
    if (pid <= 0)
        return {};

    char link[64];
    std::snprintf (link, sizeof (link), "/proc/%d/exe", pid);

    char target[PATH_MAX + 1];
    // readlink writes no terminating zero, so the length it returns must go along to the string
    // conversion.
    auto length = readlink (link, target, PATH_MAX);
    if (length <= 0)
        return {};
    return makeStringFromUtf8 (target, (size_t) length);
}

juce::String getParentExecutable()
{
    return getProcessExecutable (getProcessIds().parentPid);
}

juce::String formatProcessIdLine (const ProcessIds& ids)
{
    char line[64];
    std::snprintf (line, sizeof (line), "PID: %i; PPID: %i\n", ids.pid, ids.parentPid);
    return line;
}
} // namespace lumetra::platform
