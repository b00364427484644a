#pragma once

// Bilinear sampling of a picture, shared by the picture's own sampling and
// the loops that sample a picture for every pixel (placing a picture), which
// inline it instead of calling out for each pixel.
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <cstdint>

namespace sxbilinear
{
// One channel of a blend towards a target: c x (1 - t) + o x t in single
// precision, truncated and limited to 0..255 (the blendPixelTowards rule).
inline uint8_t mixChannel (uint8_t current, uint8_t target, float t, float rest)
{
    const float v = (float) target * t + (float) current * rest;
    return v >= 255.0f ? 255 : (v > 0.0f ? (uint8_t) (int) v : 0);
}

[[maybe_unused]] inline SxPixel mixPixels (const SxPixel& c, const SxPixel& o, float t)
{
    const float rest = 1.0f - t;
    return SxPixel (mixChannel (c.a, o.a, t, rest), mixChannel (c.r, o.r, t, rest),
                    mixChannel (c.g, o.g, t, rest), mixChannel (c.b, o.b, t, rest));
}

// Bilinear sample from two rows: three blends, each truncated.
#if defined(__SSE2__)
// The same arithmetic four channels at a time: each lane computes
// o x t + c x (1 - t) in single precision, limits it to 0..255 and truncates,
// exactly as mixChannel does.
[[gnu::always_inline]] inline __m128 pixelLanes (const SxPixel& p)
{
    const uint32_t w = p.toWord();
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128 ((int) w);
    return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (bytes, zero), zero));
}

[[gnu::always_inline]] inline __m128 mixLanes (__m128 c, __m128 o, __m128 t, __m128 rest)
{
    const __m128 v = _mm_add_ps (_mm_mul_ps (o, t), _mm_mul_ps (c, rest));
    const __m128 limited = _mm_min_ps (_mm_max_ps (v, _mm_setzero_ps()), _mm_set1_ps (255.0f));
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (limited));
}

[[gnu::always_inline]] inline SxPixel bilinearFromRows (const SxPixel* row0, const SxPixel* row1, int x0, int x1, float fx, float fy)
{
    const __m128 tx = _mm_set1_ps (fx), rx = _mm_set1_ps (1.0f - fx);
    const __m128 top = mixLanes (pixelLanes (row0[x0]), pixelLanes (row0[x1]), tx, rx);
    const __m128 bottom = mixLanes (pixelLanes (row1[x0]), pixelLanes (row1[x1]), tx, rx);
    const __m128 result = mixLanes (top, bottom, _mm_set1_ps (fy), _mm_set1_ps (1.0f - fy));

    const __m128i i32 = _mm_cvttps_epi32 (result);
    const __m128i i16 = _mm_packs_epi32 (i32, i32);
    return SxPixel::fromWord ((uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (i16, i16)));
}
#else
[[gnu::always_inline]] inline SxPixel bilinearFromRows (const SxPixel* row0, const SxPixel* row1, int x0, int x1, float fx, float fy)
{
    const SxPixel top = mixPixels (row0[x0], row0[x1], fx);
    const SxPixel bottom = mixPixels (row1[x0], row1[x1], fx);
    return mixPixels (top, bottom, fy);
}
#endif

inline float clampCoordinate (float v, int size)
{
    const float last = (float) (size - 1);
    return v >= 0.0f ? (v <= last ? v : last) : 0.0f; // NaN goes to 0
}

// The bilinear sample at (x, y) already limited to the picture
// (clampCoordinate): the two rows and columns at and after the point, the
// last ones repeated at the edges.
[[gnu::always_inline]] inline SxPixel bilinearAtClamped (const SxPixel* data, int width, int height, float x, float y)
{
    const int y0 = (int) y;
    const int y1 = y0 < height - 1 ? y0 + 1 : y0;
    const int x0 = (int) x;
    const int x1 = x0 < width - 1 ? x0 + 1 : x0;
    const float fx = x - (float) x0;

    const SxPixel* row0 = data + (size_t) y0 * (size_t) width;
    const SxPixel* row1 = data + (size_t) y1 * (size_t) width;
    return bilinearFromRows (row0, row1, x0, x1, fx, y - (float) y0);
}
} // namespace sxbilinear

// What SxImageRgbaBytes::sampleAt gives with SxResampleType::bilinear.
[[gnu::always_inline]] inline SxPixel sxSampleBilinear (const SxImageRgbaBytes& src, float x, float y)
{
    if (src.data == nullptr || src.width <= 0 || src.height <= 0)
        return {};
    return sxbilinear::bilinearAtClamped (src.data, src.width, src.height, sxbilinear::clampCoordinate (x, src.width),
                                          sxbilinear::clampCoordinate (y, src.height));
}
