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

// VectorOf<T, N>: N lanes of T, the way to name a vector whose width depends
// on a template's parameters. A typedef with such a vector_size written in
// the template itself is, while GCC (12) reads the template, its plain
// element type, and the vector built-ins (__builtin_convertvector,
// __builtin_shufflevector) on it fail to compile; named through this class
// template it is a dependent type, checked once the width is known.
template <typename T, int N> struct VectorType
{
    typedef T type __attribute__ ((vector_size (N * sizeof (T))));
};
template <typename T, int N> using VectorOf = typename VectorType<T, N>::type;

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
