#pragma once

#include <juce_core/juce_core.h>

// What host detection needs to know about the process that started us.
namespace lumetra::platform
{
struct ProcessIds
{
    int pid = 0;       // this process
    int parentPid = 0; // the process that started it (or the one that adopted it)
};

ProcessIds getProcessIds();

// The full path of a process's executable, read from /proc. Empty when the
// process does not exist or its executable cannot be read (another user's
// process, a kernel thread).
juce::String getProcessExecutable (int pid);

// The executable of the parent process; empty when it cannot be read.
juce::String getParentExecutable();

// The one line host detection prints on standard output:
// "PID: <pid>; PPID: <parent>" and a line end.
juce::String formatProcessIdLine (const ProcessIds& ids);
} // namespace lumetra::platform
