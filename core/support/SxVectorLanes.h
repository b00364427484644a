#pragma once

// Vectors of lanes (the compiler's vector extension) read from and written
// to memory of any alignment. The pixel loops that use them are inlined
// whole into functions built for one instruction set each, so a vector never
// crosses a call boundary and the note about their calling convention
// (-Wpsabi) does not apply: it is silenced for the files that include this.

#include <cstring>

#if defined(__clang__)
 #pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <typename V> inline __attribute__ ((always_inline)) V loadLanes (const void* p)
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V> inline __attribute__ ((always_inline)) void storeLanes (void* p, V v)
{
    std::memcpy (p, &v, sizeof (V));
}
