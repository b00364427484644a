#include "rendering/filters/SxBlur.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxRowBands.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxTiming.h"
#include "core/support/SxVectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
inline int truncateToInt (float v) { return (int) v; }

inline uint8_t* bytesOf (SxImageRgbaBytes* image) { return reinterpret_cast<uint8_t*> (image->data); }
inline const uint8_t* bytesOf (const SxImageRgbaBytes* image) { return reinterpret_cast<const uint8_t*> (image->data); }
inline uint8_t* bytesOf (SxImageAlphaByte* image) { return image->data; }
inline const uint8_t* bytesOf (const SxImageAlphaByte* image) { return image->data; }

// The area a blur writes: inclusive columns x0..x1 and rows y0..y1.
struct BlurArea
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool isEmpty() const { return x1 < x0 || y1 < y0; }
};

// Area of the box blurs: the whole W x H, or the rectangle limited to it.
// Left and top below 0 are raised to 0, and right and bottom never pass the
// smaller of the two images, so no call writes outside either image.
BlurArea boxArea (const SxFloatRect* rect, int W, int H, int srcW, int srcH)
{
    BlurArea a;
    if (rect == nullptr)
    {
        a.x1 = W - 1;
        a.y1 = H - 1;
        return a;
    }
    a.x0 = std::max (0, truncateToInt (rect->left));
    a.y0 = std::max (0, truncateToInt (rect->top));
    a.x1 = truncateToInt (std::min ((float) truncateToInt (rect->right), (float) (srcW - 1)));
    a.y1 = truncateToInt (std::min ((float) truncateToInt (rect->bottom), (float) (srcH - 1)));
    a.x1 = std::min (a.x1, W - 1);
    a.y1 = std::min (a.y1, H - 1);
    return a;
}

// The byte box blur's two row steps, written once over vectors of eight
// 32-bit lanes and built for the baseline instruction set and for AVX2
// (chosen when the program starts). Integer sums are exact, and each mean is
// the same single-precision division as one pixel's, so both give the same
// bytes as the plain loops.
typedef uint32_t BoxU32x8 __attribute__ ((vector_size (32)));
typedef int32_t BoxI32x8 __attribute__ ((vector_size (32)));
typedef float BoxF32x8 __attribute__ ((vector_size (32)));
typedef uint8_t BoxU8x8 __attribute__ ((vector_size (8)));

// The sums of each channel over lanes 0..k of eight lanes holding 8 / C
// pixels of C channels.
template <int C> inline __attribute__ ((always_inline)) BoxU32x8 boxInclusiveScan (BoxU32x8 v)
{
    static_assert (C == 1 || C == 2 || C == 4, "whole pixels in eight lanes");
    const BoxU32x8 z = { 0, 0, 0, 0, 0, 0, 0, 0 };
    if constexpr (C == 1)
        v += __builtin_shufflevector (z, v, 0, 8, 9, 10, 11, 12, 13, 14);
    if constexpr (C <= 2)
        v += __builtin_shufflevector (z, v, 0, 1, 8, 9, 10, 11, 12, 13);
    v += __builtin_shufflevector (z, v, 0, 1, 2, 3, 8, 9, 10, 11);
    return v;
}

// The running totals of the last pixel of eight lanes, in every pixel's place.
template <int C> inline __attribute__ ((always_inline)) BoxU32x8 boxLastPixel (BoxU32x8 v)
{
    if constexpr (C == 1)
        return __builtin_shufflevector (v, v, 7, 7, 7, 7, 7, 7, 7, 7);
    else if constexpr (C == 2)
        return __builtin_shufflevector (v, v, 6, 7, 6, 7, 6, 7, 6, 7);
    else
        return __builtin_shufflevector (v, v, 4, 5, 6, 7, 4, 5, 6, 7);
}

// colSum[i] gains added[i] and loses removed[i] (either may be absent), and
// prefix[C + i] becomes the sum of colSum over the pixels up to i's, channel
// by channel (prefix[0 .. C - 1] is 0). n is a whole number of pixels.
template <int C>
inline __attribute__ ((always_inline)) void boxUpdateAndScanBody (const uint8_t* added, const uint8_t* removed,
                                                                 uint32_t* colSum, uint32_t* prefix, int n)
{
    for (int c = 0; c < C; ++c)
        prefix[c] = 0;
    BoxU32x8 carry = { 0, 0, 0, 0, 0, 0, 0, 0 };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        BoxU32x8 s = loadLanes<BoxU32x8> (colSum + i);
        if (added != nullptr)
            s += __builtin_convertvector (loadLanes<BoxU8x8> (added + i), BoxU32x8);
        if (removed != nullptr)
            s -= __builtin_convertvector (loadLanes<BoxU8x8> (removed + i), BoxU32x8);
        storeLanes (colSum + i, s);
        // The carry gains the block's own total, so that the next block
        // waits for one addition only (whole numbers add in any order).
        const BoxU32x8 scanned = boxInclusiveScan<C> (s);
        storeLanes (prefix + C + i, scanned + carry);
        carry += boxLastPixel<C> (scanned);
    }
    for (; i < n; ++i)
    {
        uint32_t s = colSum[i];
        if (added != nullptr)
            s += added[i];
        if (removed != nullptr)
            s -= removed[i];
        colSum[i] = s;
        prefix[C + i] = prefix[i] + s;
    }
}

// out[i] = trunc ((hi[i] - lo[i]) / (rows x cols[i])) for n channel values.
inline __attribute__ ((always_inline)) void boxMeansBody (const uint32_t* hi, const uint32_t* lo, const float* cols,
                                                          float rows, uint8_t* out, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const BoxU32x8 sum = loadLanes<BoxU32x8> (hi + i) - loadLanes<BoxU32x8> (lo + i);
        const BoxF32x8 count = rows * loadLanes<BoxF32x8> (cols + i);
        const BoxF32x8 mean = __builtin_convertvector ((BoxI32x8) sum, BoxF32x8) / count;
        storeLanes (out + i, __builtin_convertvector (__builtin_convertvector (mean, BoxI32x8), BoxU8x8));
    }
    for (; i < n; ++i)
        out[i] = (uint8_t) truncateToInt ((float) (hi[i] - lo[i]) / (rows * cols[i]));
}

// The same truncated means where every count is one value c of at most
// kBoxReciprocalLimit: a sum s is a whole number, so s / c lies at least 1 / c
// from the next whole number above unless it is one, and trunc (s x (1 / c)
// + 0.5 / c) in single precision is off from s / c by under 7e-5 (the sums
// of bytes give means of at most 255), less than 0.5 / c: the same whole
// part as the division's.
constexpr float kBoxReciprocalLimit = 7000.0f;

inline __attribute__ ((always_inline)) void boxEvenMeansBody (const uint32_t* hi, const uint32_t* lo, float count,
                                                              uint8_t* out, int n)
{
    const float reciprocal = 1.0f / count, half = 0.5f / count;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const BoxU32x8 sum = loadLanes<BoxU32x8> (hi + i) - loadLanes<BoxU32x8> (lo + i);
        const BoxF32x8 mean = __builtin_convertvector ((BoxI32x8) sum, BoxF32x8) * reciprocal + half;
        storeLanes (out + i, __builtin_convertvector (__builtin_convertvector (mean, BoxI32x8), BoxU8x8));
    }
    for (; i < n; ++i)
        out[i] = (uint8_t) truncateToInt ((float) (hi[i] - lo[i]) * reciprocal + half);
}

template <int C>
void boxUpdateAndScanBaseline (const uint8_t* a, const uint8_t* r, uint32_t* s, uint32_t* p, int n)
{
    boxUpdateAndScanBody<C> (a, r, s, p, n);
}

void boxMeansBaseline (const uint32_t* hi, const uint32_t* lo, const float* cols, float rows, uint8_t* out, int n)
{
    boxMeansBody (hi, lo, cols, rows, out, n);
}

void boxEvenMeansBaseline (const uint32_t* hi, const uint32_t* lo, float count, uint8_t* out, int n)
{
    boxEvenMeansBody (hi, lo, count, out, n);
}

#if defined(__x86_64__) && ! defined(__AVX2__)
template <int C>
__attribute__ ((target ("avx2"))) void boxUpdateAndScanAvx2 (const uint8_t* a, const uint8_t* r, uint32_t* s,
                                                             uint32_t* p, int n)
{
    boxUpdateAndScanBody<C> (a, r, s, p, n);
}

__attribute__ ((target ("avx2"))) void boxMeansAvx2 (const uint32_t* hi, const uint32_t* lo, const float* cols,
                                                      float rows, uint8_t* out, int n)
{
    boxMeansBody (hi, lo, cols, rows, out, n);
}

__attribute__ ((target ("avx2"))) void boxEvenMeansAvx2 (const uint32_t* hi, const uint32_t* lo, float count,
                                                          uint8_t* out, int n)
{
    boxEvenMeansBody (hi, lo, count, out, n);
}

bool boxHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}
#else
bool boxHasAvx2() { return false; }
#endif

const bool boxUseAvx2 = boxHasAvx2();

template <int C>
void boxUpdateAndScan (const uint8_t* a, const uint8_t* r, uint32_t* s, uint32_t* p, int n)
{
#if defined(__x86_64__) && ! defined(__AVX2__)
    if (boxUseAvx2)
        return boxUpdateAndScanAvx2<C> (a, r, s, p, n);
#endif
    boxUpdateAndScanBaseline<C> (a, r, s, p, n);
}

void boxMeans (const uint32_t* hi, const uint32_t* lo, const float* cols, float rows, uint8_t* out, int n)
{
#if defined(__x86_64__) && ! defined(__AVX2__)
    if (boxUseAvx2)
        return boxMeansAvx2 (hi, lo, cols, rows, out, n);
#endif
    boxMeansBaseline (hi, lo, cols, rows, out, n);
}

void boxEvenMeans (const uint32_t* hi, const uint32_t* lo, float count, uint8_t* out, int n)
{
#if defined(__x86_64__) && ! defined(__AVX2__)
    if (boxUseAvx2)
        return boxEvenMeansAvx2 (hi, lo, count, out, n);
#endif
    boxEvenMeansBaseline (hi, lo, count, out, n);
}

// How a box mean is stored back into a pixel channel.
template <typename T> inline T storeMean (float sum, float count) { return (T) truncateToInt (sum / count); }
template <> inline float storeMean<float> (float sum, float count) { return sum / count; }

// Box blur of C interleaved channels of type T. Per column a sum over the
// window's rows is kept; along a row a running sum over the window's columns.
// Sums are exact integers below 2^24 for bytes up to radius 127, where the
// integer accumulator gives the same values as single precision; beyond
// that (and for other pixel types) single-precision sums are used.
template <typename T, int C, typename Acc>
void boxBlurPlaneImpl (const T* src, int srcStride, T* dst, int dstStride, int W, int H, int r, const BlurArea& area)
{
    // In place, the rows that leave the window have been overwritten by then:
    // the last r + 1 original rows of the area are kept in a ring.
    const bool inPlace = (const void*) src == (const void*) dst;
    const int cx0 = std::max (area.x0 - r - 1, 0);
    const int cx1 = std::min (area.x1 + r, W - 1);
    const int ncols = cx1 - cx0 + 1;

    std::vector<Acc> colSum ((size_t) ncols * C, Acc (0));
    std::vector<Acc> rowSum ((size_t) (area.x1 - area.x0 + 1) * C);
    std::vector<float> colsIn ((size_t) (area.x1 - area.x0 + 1));
    for (int x = area.x0; x <= area.x1; ++x)
        colsIn[(size_t) (x - area.x0)] = (float) (std::min (x + r, W - 1) - std::max (x - r, 0) + 1);

    const size_t ringRowLength = (size_t) ncols * C;
    std::vector<T> ring (inPlace ? ringRowLength * (size_t) (r + 1) : 0);
    auto originalRow = [&] (int y) -> const T* {
        if (inPlace && y >= area.y0 && y < area.y0 + (area.y1 - area.y0 + 1))
            return ring.data() + (size_t) (y % (r + 1)) * ringRowLength;
        return src + (size_t) y * (size_t) srcStride + (size_t) cx0 * C;
    };

    // Bytes summed in 32-bit integers: sixteen at a time where the vector
    // unit allows (the same integer sums).
    constexpr bool byteSums = std::is_same_v<T, uint8_t> && std::is_same_v<Acc, uint32_t>;

    auto addRow = [&] (int y, bool add) {
        const T* row = add ? src + (size_t) y * (size_t) srcStride + (size_t) cx0 * C : originalRow (y);
        Acc* s = colSum.data();
        const int n = ncols * C;
        int i = 0;
#if defined(__SSE2__)
        if constexpr (byteSums)
        {
            const __m128i zero = _mm_setzero_si128();
            for (; i + 16 <= n; i += 16)
            {
                const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (row + i));
                const __m128i lo = _mm_unpacklo_epi8 (b, zero), hi = _mm_unpackhi_epi8 (b, zero);
                const __m128i parts[4] = { _mm_unpacklo_epi16 (lo, zero), _mm_unpackhi_epi16 (lo, zero),
                                           _mm_unpacklo_epi16 (hi, zero), _mm_unpackhi_epi16 (hi, zero) };
                for (int k = 0; k < 4; ++k)
                {
                    auto* at = reinterpret_cast<__m128i*> (s + i + 4 * k);
                    const __m128i sum = _mm_loadu_si128 (at);
                    _mm_storeu_si128 (at, add ? _mm_add_epi32 (sum, parts[k]) : _mm_sub_epi32 (sum, parts[k]));
                }
            }
        }
#endif
        if (add)
            for (; i < n; ++i) s[i] += (Acc) row[i];
        else
            for (; i < n; ++i) s[i] -= (Acc) row[i];
    };

    for (int y = std::max (area.y0 - r - 1, 0); y <= std::min (area.y0 + r - 1, H - 1); ++y)
        addRow (y, true);

    if constexpr (byteSums && (C == 1 || C == 4))
    {
        // Bytes: each row brings the column sums up to date and takes their
        // running sums along the row in the same pass; a pixel's window sum
        // is then the difference of two running sums, so that whole rows of
        // means are taken eight values at a time. The running sums may wrap
        // around 2^32; their differences, the window sums, are exact.
        const int nOut = area.x1 - area.x0 + 1;
        std::vector<uint32_t> prefix ((size_t) (ncols + 1) * C);
        std::vector<float> colsOf ((size_t) nOut * C);
        for (int i = 0; i < nOut * C; ++i)
            colsOf[(size_t) i] = colsIn[(size_t) (i / C)];
        const int inner0 = std::max (area.x0, r), inner1 = std::min (area.x1, W - 1 - r);
        for (int y = area.y0; y <= area.y1; ++y)
        {
            const T* added = y + r < H ? src + (size_t) (y + r) * (size_t) srcStride + (size_t) cx0 * C : nullptr;
            const T* removed = y - r - 1 >= 0 ? originalRow (y - r - 1) : nullptr;
            boxUpdateAndScan<C> (added, removed, colSum.data(), prefix.data(), ncols * C);
            const float rowsIn = (float) (std::min (y + r, H - 1) - std::max (y - r, 0) + 1);

            if (inPlace)
                std::memcpy (ring.data() + (size_t) (y % (r + 1)) * ringRowLength,
                             src + (size_t) y * (size_t) srcStride + (size_t) cx0 * C, ringRowLength * sizeof (T));

            T* d = dst + (size_t) y * (size_t) dstStride + (size_t) area.x0 * C;
            const uint32_t* p = prefix.data();
            auto edge = [&] (int x) {
                const int lo = std::max (x - r, 0) - cx0, hi = std::min (x + r, W - 1) - cx0 + 1;
                const float count = rowsIn * colsIn[(size_t) (x - area.x0)];
                for (int c = 0; c < C; ++c)
                    d[(x - area.x0) * C + c] = (T) truncateToInt ((float) (p[hi * C + c] - p[lo * C + c]) / count);
            };
            if (inner0 <= inner1)
            {
                for (int x = area.x0; x < inner0; ++x)
                    edge (x);
                // Inside, every window has 2r + 1 columns.
                const float count = rowsIn * (float) (2 * r + 1);
                if (count <= kBoxReciprocalLimit)
                    boxEvenMeans (p + (size_t) (inner0 + r + 1 - cx0) * C, p + (size_t) (inner0 - r - cx0) * C, count,
                                  d + (inner0 - area.x0) * C, (inner1 - inner0 + 1) * C);
                else
                    boxMeans (p + (size_t) (inner0 + r + 1 - cx0) * C, p + (size_t) (inner0 - r - cx0) * C,
                              colsOf.data() + (size_t) (inner0 - area.x0) * C, rowsIn, d + (inner0 - area.x0) * C,
                              (inner1 - inner0 + 1) * C);
                for (int x = inner1 + 1; x <= area.x1; ++x)
                    edge (x);
            }
            else
                for (int x = area.x0; x <= area.x1; ++x)
                    edge (x);
        }
        return;
    }

    for (int y = area.y0; y <= area.y1; ++y)
    {
        if (y + r < H) addRow (y + r, true);
        if (y - r - 1 >= 0) addRow (y - r - 1, false);

        const float rowsIn = (float) (std::min (y + r, H - 1) - std::max (y - r, 0) + 1);

        // Running sum over the columns of the window.
        Acc run[C];
        for (int c = 0; c < C; ++c) run[c] = Acc (0);
        for (int x = std::max (area.x0 - r - 1, 0); x <= std::min (area.x0 + r - 1, W - 1); ++x)
            for (int c = 0; c < C; ++c) run[c] += colSum[(size_t) (x - cx0) * C + c];

        // Column x + r enters while x + r < W, column x - r - 1 leaves once
        // x > r: the row splits into spans where both stay the same.
        Acc* out = rowSum.data();
        auto span = [&] (int from, int to, auto entering, auto leaving) {
            // A private copy of the sums, which the compiler keeps in registers.
            Acc sums[C];
            for (int c = 0; c < C; ++c) sums[c] = run[c];
            const Acc* sum = colSum.data();
            Acc* o = out;
            for (int x = from; x <= to; ++x)
            {
                if constexpr (decltype (entering)::value)
                    for (int c = 0; c < C; ++c) sums[c] += sum[(size_t) (x + r - cx0) * C + c];
                if constexpr (decltype (leaving)::value)
                    for (int c = 0; c < C; ++c) sums[c] -= sum[(size_t) (x - r - 1 - cx0) * C + c];
                for (int c = 0; c < C; ++c) *o++ = sums[c];
            }
            out = o;
            for (int c = 0; c < C; ++c) run[c] = sums[c];
        };
        const int lastEntering = W - 1 - r, firstLeaving = r + 1;
        for (int from = area.x0; from <= area.x1;)
        {
            int to = area.x1;
            if (from <= lastEntering) to = std::min (to, lastEntering);
            if (from < firstLeaving) to = std::min (to, firstLeaving - 1);
            const bool entering = from <= lastEntering, leaving = from >= firstLeaving;
            if (entering && leaving) span (from, to, std::true_type(), std::true_type());
            else if (entering) span (from, to, std::true_type(), std::false_type());
            else if (leaving) span (from, to, std::false_type(), std::true_type());
            else span (from, to, std::false_type(), std::false_type());
            from = to + 1;
        }

        if (inPlace)
            std::memcpy (ring.data() + (size_t) (y % (r + 1)) * ringRowLength,
                         src + (size_t) y * (size_t) srcStride + (size_t) cx0 * C, ringRowLength * sizeof (T));

        T* d = dst + (size_t) y * (size_t) dstStride + (size_t) area.x0 * C;
        const int n = area.x1 - area.x0 + 1;
        int i = 0;
#if defined(__SSE2__)
        if constexpr (byteSums && C == 1)
        {
            // The sums are below 2^24: as 32-bit integers they convert to the
            // same floats, and each lane divides and truncates as one pixel.
            const __m128 rows = _mm_set1_ps (rowsIn);
            for (; i + 4 <= n; i += 4)
            {
                const __m128 sum = _mm_cvtepi32_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (rowSum.data() + i)));
                const __m128 count = _mm_mul_ps (rows, _mm_loadu_ps (colsIn.data() + i));
                const __m128i mean = _mm_cvttps_epi32 (_mm_div_ps (sum, count));
                const __m128i words = _mm_packs_epi32 (mean, mean);
                const uint32_t four = (uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (words, words));
                std::memcpy (d + i, &four, 4);
            }
        }
#endif
        for (; i < n; ++i)
        {
            const float count = rowsIn * colsIn[(size_t) i];
            for (int c = 0; c < C; ++c)
                d[i * C + c] = storeMean<T> ((float) rowSum[(size_t) i * C + c], count);
        }
    }
}

template <typename T, int C>
void boxBlurPlane (const T* src, int srcStride, T* dst, int dstStride, int W, int H, int r, const BlurArea& area)
{
    if (area.isEmpty() || W <= 0 || H <= 0)
        return;

    // src and dst may share their buffer: with a tall window a private copy
    // is as cheap as the ring of rows. Only the rows the area's windows read
    // are copied, a large copy in row bands so that the band threads first
    // write its fresh pages; the rows outside are never touched.
    std::unique_ptr<T[]> copy;
    auto copySource = [&] {
        const size_t n = (size_t) srcStride * (size_t) H;
        copy.reset (new T[n]);
        sxPreferHugePages (copy.get(), n * sizeof (T));
        const int first = std::max (area.y0 - r - 1, 0);
        const int last = std::min (area.y1 + r, H - 1);
        const T* from = src;
        T* to = copy.get();
        const size_t stride = (size_t) srcStride;
        auto copyRows = [from, to, stride, first] (int top, int bottom) {
            std::copy (from + (size_t) (first + top) * stride, from + (size_t) (first + bottom + 1) * stride,
                       to + (size_t) (first + top) * stride);
        };
        const int rows = last - first + 1;
        if ((size_t) rows * stride * sizeof (T) < ((size_t) 1 << 20))
            copyRows (0, rows - 1);
        else
        {
            SxRowBandOptions options;
            options.name = "BlurCopyThread";
            runInRowBands (srcStride, rows, copyRows, options);
        }
        src = copy.get();
    };
    if (src == dst && (long long) (r + 1) >= (long long) H)
        copySource();

    const long long window = (long long) (2 * r + 1) * (2 * r + 1);
    if (sizeof (T) == 1 && window * 255 < (1LL << 24))
    {
        // Integer sums do not depend on where a band starts its column sums:
        // large areas run in row bands, each band summing its own window
        // from the source. In place, the bands read a private copy.
        const int rows = area.y1 - area.y0 + 1;
        if (getNumCpusCached() < 2 || rows < 64 || (long long) rows * (area.x1 - area.x0 + 1) < 65536)
        {
            boxBlurPlaneImpl<T, C, uint32_t> (src, srcStride, dst, dstStride, W, H, r, area);
            return;
        }
        if (src == dst && copy == nullptr)
            copySource();
        SxRowBandOptions options;
        options.name = "BlurBandThread";
        runInRowBands (
            area.x1 - area.x0 + 1, rows,
            [&] (int top, int bottom) {
                BlurArea part = area;
                part.y0 = area.y0 + top;
                part.y1 = area.y0 + bottom;
                boxBlurPlaneImpl<T, C, uint32_t> (src, srcStride, dst, dstStride, W, H, r, part);
            },
            options);
        return;
    }
    boxBlurPlaneImpl<T, C, float> (src, srcStride, dst, dstStride, W, H, r, area);
}

constexpr int channelsOf (const SxImageAlphaByte*) { return 1; }
constexpr int channelsOf (const SxImageRgbaBytes*) { return 4; }

// Copies the pixels the two pictures share.
template <typename Image>
void copyPixels (const Image* src, Image* dst)
{
    if (src == dst)
        return;
    const size_t C = (size_t) channelsOf (dst);
    const int w = std::min (src->width, dst->width);
    const int h = std::min (src->height, dst->height);
    for (int y = 0; y < h; ++y)
        std::memcpy (bytesOf (dst) + (size_t) y * (size_t) dst->width * C, bytesOf (src) + (size_t) y * (size_t) src->width * C, (size_t) w * C);
}

// Each byte moves toward the other picture's byte by t, the same
// fixed-point mix as the masks use:
// (o x d + v x (256 - d) + 127) >> 8 with d = trunc(t x 256).
template <typename Image>
void blendTowards (Image* image, const Image* other, float t)
{
    const int C = channelsOf (image);
    const int d = truncateToInt (t * 256.0f);
    const int w = std::min (image->width, other->width);
    const int h = std::min (image->height, other->height);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* v = bytesOf (image) + (size_t) y * (size_t) image->width * (size_t) C;
        const uint8_t* o = bytesOf (other) + (size_t) y * (size_t) other->width * (size_t) C;
        for (int x = 0; x < w * C; ++x)
            v[x] = (uint8_t) ((o[x] * d + v[x] * (256 - d) + 127) >> 8);
    }
}

bool usable (const SxImageAlphaByte* image) { return image != nullptr && image->data != nullptr && image->width > 0 && image->height > 0; }
bool usable (const SxImageRgbaBytes* image) { return image != nullptr && image->data != nullptr && image->width > 0 && image->height > 0; }
bool usable (const SxHeightMap* map) { return map != nullptr && map->data != nullptr && map->width > 0 && map->height > 0; }

void boxBlurOf (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius) { boxBlurAlpha (src, dst, radius, nullptr); }
void boxBlurOf (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius) { boxBlurRgba (src, dst, radius); }

// Below 3 a fractional radius mixes the box blurs of the whole radii on
// either side; from 3 up two box passes of half the radius follow each other.
template <typename Image>
void fractionalBlur (const Image* src, Image* dst, float t)
{
    if (! usable (src) || ! usable (dst))
        return;
    if (! (t > 0.0f))
    {
        copyPixels (src, dst);
        return;
    }
    if (t < 3.0f)
    {
        const float c = std::ceil (t);
        const float f = 1.0f - (c - t);
        const float whole = (float) truncateToInt (t);
        if (f == 1.0f)
        {
            boxBlurOf (src, dst, whole);
            return;
        }
        Image tmp (src->width, src->height);
        boxBlurOf (src, &tmp, c);
        if (whole >= 1.0f)
            boxBlurOf (src, dst, whole);
        else
            copyPixels (src, dst);
        blendTowards (dst, &tmp, f);
        return;
    }
    boxBlurOf (src, dst, t * 0.5f);
    boxBlurOf (dst, dst, t * 0.5f);
}

// The fractional blurs of the whole radii on either side of t, mixed.
template <typename Image>
void interpolatedBlur (const Image* src, Image* dst, float t)
{
    if (! usable (src) || ! usable (dst))
        return;
    if (! (t == t))
        t = 0.0f;
    const float lo = (float) truncateToInt (t);
    const float hi = std::ceil (t);
    Image upper (src->width, src->height);
    fractionalBlur (src, &upper, hi);
    if (lo < 1.0f)
        copyPixels (src, dst);
    else
        fractionalBlur (src, dst, lo);
    blendTowards (dst, &upper, 1.0f - (hi - t));
}
} // namespace

//==============================================================================
Gray16Image::Gray16Image (int w, int h)
    : width (std::max (w, 0)), height (std::max (h, 0))
{
    data = new uint16_t[(size_t) width * (size_t) height]();
}

Gray16Image::Gray16Image (const Gray16Image& other)
    : Gray16Image (other.width, other.height)
{
    std::memcpy (data, other.data, (size_t) width * (size_t) height * sizeof (uint16_t));
}

Gray16Image::~Gray16Image() { delete[] data; }

void Gray16Image::copyPixelsFrom (const Gray16Image& other)
{
    if (other.width == width && other.height == height)
    {
        std::memcpy (data, other.data, (size_t) width * (size_t) height * sizeof (uint16_t));
        return;
    }
    // Pixel by pixel over the source's size, kept inside this picture.
    const int w = std::min (width, other.width);
    const int h = std::min (height, other.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[(size_t) y * (size_t) width + (size_t) x] = other.data[(size_t) y * (size_t) other.width + (size_t) x];
}

//==============================================================================
void boxBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius, const SxFloatRect* rect)
{
    if (! usable (src) || ! usable (dst))
        return;
    if (! (radius >= 0.5f)) // rounds to a radius below 1 (or is not a number)
    {
        copyPixels (src, dst);
        return;
    }
    const int r = truncateToInt (std::min (radius, 1.0e6f) + 0.5f);
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    const BlurArea area = boxArea (rect, W, H, src->width, src->height);
    boxBlurPlane<uint8_t, 1> (src->data, src->width, dst->data, dst->width, W, H, r, area);
}

void fractionalBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float t, const SxFloatRect*)
{
    fractionalBlur (src, dst, t);
}

void cosineBlurHeightMap (const SxHeightMap* src, SxHeightMap* dst, float radius, const SxFloatRect* rect)
{
    if (! usable (src) || ! usable (dst))
        return;
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    int r = radius > 0.0f ? truncateToInt (std::min (radius, 1.0e6f) + 0.5f) : 0;
    r = std::min (r, std::max (W, H));

    BlurArea a;
    if (rect == nullptr)
    {
        a.x1 = W - 1;
        a.y1 = H - 1;
    }
    else
    {
        a.x0 = std::max (truncateToInt (rect->left), 0);
        a.y0 = std::max (truncateToInt (rect->top), 0);
        a.x1 = std::min (truncateToInt (rect->right), dst->width - 1);
        a.y1 = std::min (truncateToInt (rect->bottom), dst->height - 1);
        a.x1 = std::min (a.x1, W - 1);
        a.y1 = std::min (a.y1, H - 1);
    }
    if (a.isEmpty())
        return;

    std::vector<float> weights ((size_t) r + 1);
    for (int k = 0; k <= r; ++k)
        weights[(size_t) k] = (std::cos ((float) k / (float) (r + 1) * 3.141592f) + 1.0f) * 0.5f;

    std::vector<float> copy;
    const float* s = src->data;
    const int sw = src->width;
    if (src == dst)
    {
        copy.assign (src->data, src->data + (size_t) src->width * (size_t) src->height);
        s = copy.data();
    }

    const int cx0 = std::max (a.x0 - r, 0);
    const int cx1 = std::min (a.x1 + r, W - 1);
    std::vector<float> V ((size_t) (cx1 - cx0 + 1));
    std::vector<float> S ((size_t) (cx1 - cx0 + 1));

    for (int y = a.y0; y <= a.y1; ++y)
    {
        const int yy0 = std::max (y - r, 0);
        const int yy1 = std::min (y + r, H - 1);
        for (int c = cx0; c <= cx1; ++c)
        {
            float v = 0.0f, sw8 = 0.0f;
            for (int yy = yy0; yy <= yy1; ++yy)
            {
                const float w = weights[(size_t) std::abs (yy - y)];
                v += w * s[(size_t) yy * (size_t) sw + (size_t) c];
                sw8 += w;
            }
            V[(size_t) (c - cx0)] = v;
            S[(size_t) (c - cx0)] = sw8;
        }
        float* out = dst->data + (size_t) y * (size_t) dst->width;
        for (int x = a.x0; x <= a.x1; ++x)
        {
            float num = 0.0f, den = 0.0f;
            const int c0 = std::max (x - r, 0);
            const int c1 = std::min (x + r, W - 1);
            for (int c = c0; c <= c1; ++c)
            {
                const float w = weights[(size_t) std::abs (c - x)];
                num += w * V[(size_t) (c - cx0)];
                den += w * S[(size_t) (c - cx0)];
            }
            out[x] = num / den;
        }
    }
}

SxRef<SxImageAlphaByte> cloneAlphaImage (const SxImageAlphaByte* src)
{
    if (src == nullptr)
        return nullptr;
    return sxMakeRef<SxImageAlphaByte> (*src);
}

//==============================================================================
void boxBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius)
{
    if (! usable (src) || ! usable (dst))
        return;
    if (! (radius >= 0.5f)) // rounds to a radius below 1 (or is not a number)
    {
        copyPixels (src, dst);
        return;
    }
    const int r = truncateToInt (std::min (radius, 1.0e6f) + 0.5f);
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    BlurArea area;
    area.x1 = W - 1;
    area.y1 = H - 1;
    boxBlurPlane<uint8_t, 4> (bytesOf (src), src->width * 4, bytesOf (dst), dst->width * 4, W, H, r, area);
}

void alphaWeightedBoxBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius)
{
    if (! usable (src) || ! usable (dst))
        return;
    if (! (radius >= 0.5f)) // rounds to a radius below 1 (or is not a number)
    {
        copyPixels (src, dst);
        return;
    }
    const int r = truncateToInt (std::min (radius, 1.0e6f) + 0.5f);
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);

    // Channels: alpha plainly; colour weighted by alpha / 255.
    std::vector<float> plane ((size_t) W * (size_t) H * 4);
    for (int y = 0; y < H; ++y)
    {
        const uint8_t* p = bytesOf (src) + (size_t) y * (size_t) src->width * 4;
        float* q = plane.data() + (size_t) y * (size_t) W * 4;
        for (int x = 0; x < W; ++x)
        {
            const float a = p[x * 4];
            const float wa = a / 255.0f;
            q[x * 4] = a;
            q[x * 4 + 1] = p[x * 4 + 1] * wa;
            q[x * 4 + 2] = p[x * 4 + 2] * wa;
            q[x * 4 + 3] = p[x * 4 + 3] * wa;
        }
    }
    std::vector<float> blurred (plane.size());
    BlurArea area;
    area.x1 = W - 1;
    area.y1 = H - 1;
    boxBlurPlane<float, 4> (plane.data(), W * 4, blurred.data(), W * 4, W, H, r, area);

    for (int y = 0; y < H; ++y)
    {
        const float* q = blurred.data() + (size_t) y * (size_t) W * 4;
        uint8_t* d = bytesOf (dst) + (size_t) y * (size_t) dst->width * 4;
        for (int x = 0; x < W; ++x)
        {
            const float a = q[x * 4];
            d[x * 4] = (uint8_t) std::clamp (truncateToInt (a), 0, 255);
            for (int c = 1; c < 4; ++c)
            {
                // Mean of colour x alpha / 255 over mean alpha / 255.
                const float v = a > 0.0f ? q[x * 4 + c] / (a / 255.0f) : 0.0f;
                d[x * 4 + c] = (uint8_t) std::clamp (truncateToInt (v), 0, 255);
            }
        }
    }
}

void boxBlurHeightMap (const SxHeightMap* src, SxHeightMap* dst, float radius, const SxFloatRect* rect)
{
    if (! usable (src) || ! usable (dst) || ! (radius == radius))
        return;
    const int r = std::max (1, truncateToInt (std::min (radius, 1.0e6f) + 0.5f));
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    BlurArea area;
    area.x1 = W - 1;
    area.y1 = H - 1;
    if (rect != nullptr)
    {
        area.x0 = std::clamp (truncateToInt (rect->left), 0, W - 1);
        area.y0 = std::clamp (truncateToInt (rect->top), 0, H - 1);
        area.x1 = std::clamp (truncateToInt (rect->right), 0, W - 1);
        area.y1 = std::clamp (truncateToInt (rect->bottom), 0, H - 1);
    }
    boxBlurPlane<float, 1> (src->data, src->width, dst->data, dst->width, W, H, r, area);
}

void boxBlurGray16 (const Gray16Image* src, Gray16Image* dst, float radius, const SxFloatRect* rect)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
        return;
    if (! (radius >= 0.5f)) // rounds to a radius below 1 (or is not a number)
    {
        if (src != dst)
            dst->copyPixelsFrom (*src);
        return;
    }
    const int r = truncateToInt (std::min (radius, 1.0e6f) + 0.5f);
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    const BlurArea area = boxArea (rect, W, H, src->width, src->height);
    boxBlurPlane<uint16_t, 1> (src->data, src->width, dst->data, dst->width, W, H, r, area);
}

void fractionalBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float t)
{
    fractionalBlur (src, dst, t);
}

void interpolatedBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float t)
{
    interpolatedBlur (src, dst, t);
}

void interpolatedBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float t)
{
    interpolatedBlur (src, dst, t);
}

void stackBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius)
{
    if (! usable (src) || ! usable (dst))
        return;
    int r = radius > 0.0f ? truncateToInt (std::min (radius, 1.0e6f)) : 0;
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    if (r < 1)
    {
        copyPixels (src, dst);
        return;
    }
    const uint32_t divisor = (uint32_t) (r + 1) * (uint32_t) (r + 1);

    // Pass 1: rows of the source into a working buffer; pass 2: its columns into dst.
    std::vector<uint8_t> work ((size_t) W * (size_t) H * 4);
    std::vector<uint8_t> line ((size_t) std::max (W, H) * 4);
    std::vector<uint8_t> out ((size_t) std::max (W, H) * 4);

    // Triangle weights r + 1 - |k| over a line of n pixels, edges repeated.
    auto blurLine = [&] (int n) {
        for (int c = 0; c < 4; ++c)
        {
            // sumIn: pixels entering on the right half; sumOut: the left half.
            uint64_t sum = 0, sumIn = 0, sumOut = 0;
            auto at = [&] (int i) -> uint32_t { return line[(size_t) std::clamp (i, 0, n - 1) * 4 + (size_t) c]; };
            for (int k = -r; k <= r; ++k)
            {
                const uint32_t v = at (k);
                sum += (uint64_t) v * (uint64_t) (r + 1 - std::abs (k));
                if (k <= 0) sumOut += v;
                if (k > 0) sumIn += v;
            }
            for (int i = 0; i < n; ++i)
            {
                out[(size_t) i * 4 + (size_t) c] = (uint8_t) (sum / divisor);
                // Move the window one pixel to the right.
                sum -= sumOut;
                sumOut -= at (i - r);
                const uint32_t entering = at (i + r + 1);
                sumIn += entering;
                sum += sumIn;
                const uint32_t centre = at (i + 1);
                sumIn -= centre;
                sumOut += centre;
            }
        }
    };

    for (int y = 0; y < H; ++y)
    {
        std::memcpy (line.data(), bytesOf (src) + (size_t) y * (size_t) src->width * 4, (size_t) W * 4);
        blurLine (W);
        std::memcpy (work.data() + (size_t) y * (size_t) W * 4, out.data(), (size_t) W * 4);
    }
    for (int x = 0; x < W; ++x)
    {
        for (int y = 0; y < H; ++y)
            std::memcpy (line.data() + (size_t) y * 4, work.data() + ((size_t) y * (size_t) W + (size_t) x) * 4, 4);
        blurLine (H);
        for (int y = 0; y < H; ++y)
            std::memcpy (bytesOf (dst) + ((size_t) y * (size_t) dst->width + (size_t) x) * 4, out.data() + (size_t) y * 4, 4);
    }
}

int makeGaussianCurve (double sigma, int** curve)
{
    const double a = 2.0 * sigma * sigma;
    double cd = std::ceil (std::sqrt (-std::log (1.0 / 255.0) * a));
    if (! (cd == cd) || cd < 0.0)
        cd = 0.0;
    cd = std::min (cd, 100000.0);
    const int c = (int) cd;
    int length = (int) (2.0 * c);
    if (length % 2 == 0)
        length += 1;
    int* taps = new int[(size_t) length];
    const int centre = length / 2;
    for (int k = 0; k < length; ++k)
    {
        const int i = k - centre;
        taps[k] = i == 0 ? 255 : (int) (std::exp (-(double) i * (double) i / a) * 255.0);
    }
    *curve = taps;
    return length;
}

void gaussianBlurAlpha (SxImageAlphaByte* image, float radius)
{
    if (! usable (image) || ! (radius == radius))
        return;
    const double d = std::abs ((double) radius * 1.35) + 1.0;
    const double sigma = std::sqrt (d * d / (-2.0 * std::log (1.0 / 255.0)));
    int* curve = nullptr;
    const int length = makeGaussianCurve (sigma, &curve);
    const int half = length / 2;
    long long total = 0;
    for (int k = 0; k < length; ++k)
        total += curve[k];

    const int W = image->width, H = image->height;
    std::vector<uint8_t> line ((size_t) std::max (W, H));
    std::vector<uint8_t> out ((size_t) std::max (W, H));
    // Taps beyond the line's ends all read the end pixel: their weights are
    // taken together from prefix sums of the curve.
    std::vector<long long> prefix ((size_t) length + 1, 0);
    for (int k = 0; k < length; ++k)
        prefix[(size_t) k + 1] = prefix[(size_t) k] + curve[k];
    auto blurLine = [&] (int n) {
        for (int i = 0; i < n; ++i)
        {
            const int kLo = std::max (0, half - i);
            const int kHi = std::min (length - 1, n - 1 - i + half);
            long long sum = prefix[(size_t) kLo] * line[0] + (prefix[(size_t) length] - prefix[(size_t) kHi + 1]) * line[(size_t) n - 1];
            for (int k = kLo; k <= kHi; ++k)
                sum += (long long) curve[k] * line[(size_t) (i - half + k)];
            out[(size_t) i] = (uint8_t) (sum / total);
        }
    };
    for (int x = 0; x < W; ++x)
    {
        for (int y = 0; y < H; ++y) line[(size_t) y] = image->data[(size_t) y * (size_t) W + (size_t) x];
        blurLine (H);
        for (int y = 0; y < H; ++y) image->data[(size_t) y * (size_t) W + (size_t) x] = out[(size_t) y];
    }
    for (int y = 0; y < H; ++y)
    {
        std::memcpy (line.data(), image->data + (size_t) y * (size_t) W, (size_t) W);
        blurLine (W);
        std::memcpy (image->data + (size_t) y * (size_t) W, out.data(), (size_t) W);
    }
    delete[] curve;
}

void motionBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float length, float angle, bool bothDirections)
{
    if (! usable (src) || ! usable (dst) || ! (length == length) || ! (angle == angle))
        return;
    const int L = truncateToInt (std::clamp (length, -100000.0f, 100000.0f));
    const int W = std::min (src->width, dst->width);
    const int H = std::min (src->height, dst->height);
    const int sx = truncateToInt (std::cos (angle) * (float) L);
    const int sy = truncateToInt (std::sin (angle) * (float) L);

    // Integer line stepping from (0, 0) to (sx, sy), optionally both ways.
    std::vector<std::pair<int, int>> offsets;
    auto walk = [&] (int ex, int ey) {
        int x = 0, y = 0;
        const int dx = std::abs (ex), dy = -std::abs (ey);
        const int stepX = ex < 0 ? -1 : 1, stepY = ey < 0 ? -1 : 1;
        int err = dx + dy;
        for (;;)
        {
            offsets.emplace_back (x, y);
            if (x == ex && y == ey) break;
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += stepX; }
            if (e2 <= dx) { err += dx; y += stepY; }
        }
    };
    walk (sx, sy);
    if (bothDirections)
    {
        const size_t forward = offsets.size();
        walk (-sx, -sy);
        offsets.erase (offsets.begin() + (long) forward); // the shared origin once only
    }

    // Samples further away than the picture is wide or tall never land in it.
    offsets.erase (std::remove_if (offsets.begin(), offsets.end(),
                                   [&] (const std::pair<int, int>& o) { return std::abs (o.first) >= W || std::abs (o.second) >= H; }),
                   offsets.end());

    std::vector<uint8_t> copy;
    const uint8_t* s = bytesOf (src);
    if (src == dst)
    {
        copy.assign (s, s + (size_t) src->width * (size_t) src->height * 4);
        s = copy.data();
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (const auto& o : offsets)
            {
                const int px = x + o.first, py = y + o.second;
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                const uint8_t* p = s + ((size_t) py * (size_t) src->width + (size_t) px) * 4;
                a += p[0];
                r += (uint64_t) p[1] * p[0];
                g += (uint64_t) p[2] * p[0];
                b += (uint64_t) p[3] * p[0];
                ++n;
            }
            if (n == 0 || a == 0) continue;
            uint8_t* d = bytesOf (dst) + ((size_t) y * (size_t) dst->width + (size_t) x) * 4;
            d[0] = (uint8_t) (a / n);
            d[1] = (uint8_t) (r / a);
            d[2] = (uint8_t) (g / a);
            d[3] = (uint8_t) (b / a);
        }
}
