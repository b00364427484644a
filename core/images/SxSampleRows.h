#pragma once

// Bilinear sampling from two rows of a picture, for loops that keep the rows
// they read somewhere other than one picture.

#include "core/images/SxBilinearSample.h"
#include "core/images/SxPixel.h"

// The bilinear sample between two rows of a picture `width` pixels wide
// (row1 may be row0), at column x (clamped into the row) and fy (0 .. 1) of
// the way from row0 to row1: SxImageRgbaBytes::sampleAt's bilinear value at
// (x, y) for the rows int (y) and the one below it, with fy = y - int (y).
// Inline: the displacing loops call it for every pixel.
[[gnu::always_inline]] inline SxPixel sxSampleRowsBilinear (const SxPixel* row0, const SxPixel* row1, int width, float x, float fy)
{
    x = sxbilinear::clampCoordinate (x, width);
    const int x0 = (int) x;
    const int x1 = x0 < width - 1 ? x0 + 1 : x0;
    return sxbilinear::bilinearFromRows (row0, row1, x0, x1, x - (float) x0, fy);
}

#if defined(__SSE2__)
// sxbilinear::bilinearFromRows for two neighbouring columns (x0 and x0 + 1,
// both inside the rows): each row's two pixels come in with one load, then
// the same three blends.
[[gnu::always_inline]] inline SxPixel sxSampleRowsBilinearPair (const SxPixel* row0, const SxPixel* row1, int x0, float fx, float fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (row0 + x0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (row1 + x0)), zero);
    const __m128 tx = _mm_set1_ps (fx), rx = _mm_set1_ps (1.0f - fx);
    const __m128 above = sxbilinear::mixLanes (_mm_cvtepi32_ps (_mm_unpacklo_epi16 (top, zero)),
                                               _mm_cvtepi32_ps (_mm_unpackhi_epi16 (top, zero)), tx, rx);
    const __m128 below = sxbilinear::mixLanes (_mm_cvtepi32_ps (_mm_unpacklo_epi16 (bottom, zero)),
                                               _mm_cvtepi32_ps (_mm_unpackhi_epi16 (bottom, zero)), tx, rx);
    const __m128 result = sxbilinear::mixLanes (above, below, _mm_set1_ps (fy), _mm_set1_ps (1.0f - fy));

    const __m128i i32 = _mm_cvttps_epi32 (result);
    const __m128i i16 = _mm_packs_epi32 (i32, i32);
    return SxPixel::fromWord ((uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (i16, i16)));
}
#endif
