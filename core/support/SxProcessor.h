#pragma once

// What the processor running the program offers beyond the instruction set
// the program is built for, asked once: pixel loops with wider lanes take
// their path only where it is there.

#if defined(__x86_64__) || defined(__i386__)
inline bool sxProcessorHasAvx2() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx2") != 0;
    return has;
}
#endif
