#pragma once

// Eight-wide steps of the octave noise for processors with AVX2: each lane
// does the single-value operations in the same order, so the lanes give the
// single values bit for bit. Use them only where sxNoiseHasAvx2() is true.

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include "core/support/SxProcessor.h"

#include <immintrin.h>
#define SX_NOISE_EIGHT_WIDE 1

inline bool sxNoiseHasAvx2() noexcept
{
    return sxProcessorHasAvx2();
}

// Whether the first `octaves` weights are all numbers of at most 1 in size:
// then every running sum (of corner blends in 0..65535 times the weights)
// is a number far inside +-1e9 and needs no holding.
inline bool sxNoiseWeightsTame (const float* weights, int octaves) noexcept
{
    for (int i = 0; i < octaves; ++i)
        if (! (weights[i] >= -1.0f && weights[i] <= 1.0f))
            return false;
    return true;
}

SX_AVX2_BEGIN
namespace sxnoise
{
// A lattice coordinate held to +-1e9, a NaN taken as 0.
inline __m256 limitEight (__m256 u) noexcept
{
    const __m256 high = _mm256_set1_ps (1.0e9f), low = _mm256_set1_ps (-1.0e9f);
    const __m256 upper = _mm256_blendv_ps (high, u, _mm256_cmp_ps (u, high, _CMP_LT_OQ));
    const __m256 below = _mm256_blendv_ps (low, _mm256_setzero_ps(), _mm256_cmp_ps (u, u, _CMP_UNORD_Q));
    return _mm256_blendv_ps (below, upper, _mm256_cmp_ps (u, low, _CMP_GT_OQ));
}

// The cell of a coordinate c along one axis at one octave's step (the one
// below for negative coordinates; `below` is c < 0 as a lane mask) and the
// position inside it.
inline __m256i cellEight (__m256 c, __m256 step, __m256i below, __m256& fraction) noexcept
{
    const __m256 u = limitEight (_mm256_mul_ps (c, step));
    const __m256i cell = _mm256_add_epi32 (_mm256_cvttps_epi32 (u), below);
    fraction = _mm256_sub_ps (u, _mm256_cvtepi32_ps (cell));
    return cell;
}

inline __m256i belowZeroEight (__m256 c) noexcept
{
    return _mm256_castps_si256 (_mm256_cmp_ps (c, _mm256_setzero_ps(), _CMP_LT_OQ));
}

// t t (3 - 2 t).
inline __m256 smoothEight (__m256 t) noexcept
{
    return _mm256_mul_ps (_mm256_mul_ps (t, t), _mm256_sub_ps (_mm256_set1_ps (3.0f), _mm256_mul_ps (_mm256_set1_ps (2.0f), t)));
}

// The four corner values of eight lanes' cells.
struct CornersEight
{
    __m256 c00, c10, c01, c11;
};

// The same corners in every lane.
inline CornersEight sameCornersEight (float c00, float c10, float c01, float c11) noexcept
{
    return { _mm256_set1_ps (c00), _mm256_set1_ps (c10), _mm256_set1_ps (c01), _mm256_set1_ps (c11) };
}

// The corners blended along x by sx, then along y by sy.
inline __m256 blendEight (const CornersEight& c, __m256 sx, __m256 sy) noexcept
{
    const __m256 top = _mm256_add_ps (c.c00, _mm256_mul_ps (_mm256_sub_ps (c.c10, c.c00), sx));
    const __m256 bottom = _mm256_add_ps (c.c01, _mm256_mul_ps (_mm256_sub_ps (c.c11, c.c01), sx));
    return _mm256_add_ps (top, _mm256_mul_ps (_mm256_sub_ps (bottom, top), sy));
}

// The running integer sum after one more octave's weighted value. With
// `held` false the caller knows the sum stays far inside the lattice's
// limits (see sxNoiseWeightsTame), where holding it changes nothing.
inline __m256i accumulateEight (__m256i acc, __m256 value, float weight, bool held = true) noexcept
{
    const __m256 sum = _mm256_add_ps (_mm256_cvtepi32_ps (acc), _mm256_mul_ps (value, _mm256_set1_ps (weight)));
    return _mm256_cvttps_epi32 (held ? limitEight (sum) : sum);
}

// The sums as noise values in 0..1.
inline void storeValuesEight (float* out, __m256i acc) noexcept
{
    _mm256_storeu_ps (out, _mm256_mul_ps (_mm256_cvtepi32_ps (acc), _mm256_set1_ps (1.5259022e-05f)));
}

inline bool allLanes (__m256i mask) noexcept { return _mm256_movemask_epi8 (mask) == -1; }

} // namespace sxnoise
SX_AVX2_END
#endif
