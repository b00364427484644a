#pragma once

// The program started under an address-space limit, as `prlimit --as` starts
// it: a started program takes the limits of the process that starts it, so
// while one of these lives this test's own (soft) limit is lowered to
// `bytes`, and a program started meanwhile runs under it for good. The limit
// goes back when it ends. The test process maps a few dozen megabytes, far
// below any limit a program could start under.

#include "tests/e2e/support/UserSteps.h"

#include <juce_core/juce_core.h>

#include <sys/resource.h>

namespace lumetra::e2e
{
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit (juce::int64 bytes)
    {
        if (getrlimit (RLIMIT_AS, &before) != 0 || bytes <= 0
            || (before.rlim_max != RLIM_INFINITY && (rlim_t) bytes > before.rlim_max))
            return;
        const rlimit lowered { (rlim_t) bytes, before.rlim_max };
        set = setrlimit (RLIMIT_AS, &lowered) == 0;
    }

    ~AddressSpaceLimit()
    {
        if (set)
            setrlimit (RLIMIT_AS, &before);
    }

    AddressSpaceLimit (const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator= (const AddressSpaceLimit&) = delete;

    bool isSet() const { return set; }

private:
    rlimit before {};
    bool set = false;
};

// What a running program has mapped now (its address space, as a limit
// counts it); -1 when it cannot be read.
inline juce::int64 mappedBytesOf (pid_t process)
{
    const auto status = juce::File ("/proc/" + juce::String (process) + "/status").loadFileAsString();
    if (! status.contains ("VmSize:"))
        return -1;
    return status.fromFirstOccurrenceOf ("VmSize:", false, false).trim().getLargeIntValue() * 1024;
}

// Sets a running program's address-space limit (soft and hard) to `bytes`,
// as `prlimit --as --pid` does.
inline bool limitAddressSpaceOf (pid_t process, juce::int64 bytes)
{
    const rlimit limit { (rlim_t) bytes, (rlim_t) bytes };
    return bytes > 0 && ::prlimit (process, RLIMIT_AS, &limit, nullptr) == 0;
}

// Starts the program with `file` under the limit and waits for its
// window, the pointer then resting on it; none (and a failure, with how the
// program ended) when the window does not show.
inline std::unique_ptr<ProgramRun> startLimited (ProgramUser& user, const juce::File& file, juce::int64 limit)
{
    std::unique_ptr<ProgramRun> run;
    {
        const AddressSpaceLimit limited (limit);
        if (! limited.isSet())
        {
            ADD_FAILURE() << "the address-space limit could not be set";
            return nullptr;
        }
        run = user.start ({ file.getFullPathName() });
    }
    const auto window = run->waitForMainWindow (60s);
    if (! window)
    {
        tellHowItEnded (*run);
        return nullptr;
    }
    user.screen().moveTo (window->content.getCentre());
    return run;
}
} // namespace lumetra::e2e
