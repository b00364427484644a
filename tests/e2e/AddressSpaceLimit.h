#pragma once

// The program started under an address-space limit, as `prlimit --as` starts
// it: a started program takes the limits of the process that starts it, so
// while one of these lives this test's own (soft) limit is lowered to
// `bytes`, and a program started meanwhile runs under it for good. The limit
// goes back when it ends. The test process maps a few dozen megabytes, far
// below any limit a program could start under.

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
} // namespace lumetra::e2e
