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

// Functions defined between SX_AVX2_BEGIN (or SX_AVX2_FMA_BEGIN) and
// SX_AVX2_END are compiled for AVX2 (and fused multiply-adds), to be called
// only where the processor has them.
#if defined(__clang__)
#define SX_AVX2_BEGIN _Pragma ("clang attribute push (__attribute__ ((target (\"avx2\"))), apply_to = function)")
#define SX_AVX2_FMA_BEGIN _Pragma ("clang attribute push (__attribute__ ((target (\"avx2,fma\"))), apply_to = function)")
#define SX_AVX2_END _Pragma ("clang attribute pop")
#else
#define SX_AVX2_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2\")")
#define SX_AVX2_FMA_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2,fma\")")
#define SX_AVX2_END _Pragma ("GCC pop_options")
#endif
