#include "filters/blur/SxRecursiveGaussian.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/support/SxVectorLanes.h"
#include "filters/SxFilterBytes.h"

#include <algorithm>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#if defined(__x86_64__)
 #include <immintrin.h>
#endif

#include <cstring>
#include <cmath>
#include <vector>

namespace
{
constexpr double kLargestSigma = 1000.0;
}

RecursiveGaussianCoefficients makeRecursiveGaussianCoefficients (double sigma)
{
    const double smallest = 1.0 / std::sqrt (-2.0 * std::log (1.0 / 255.0));
    if (! (sigma > 0.0))
        sigma = smallest;
    // Beyond about 1000 the denominators' sum cancels to noise in double
    // precision and the gain runs away; such a blur is flat anyway.
    sigma = std::min (sigma, kLargestSigma);

    const double k = std::sqrt (6.283185307179586) * sigma;
    const double a0 = 1.6803 / k, a1 = 3.735 / k, c0 = -0.6803 / k, c1 = -0.2598 / k;
    const double w0 = 0.6318 / sigma, w1 = 1.997 / sigma;
    const double b0 = -1.783 / sigma, b1 = -1.723 / sigma;

    const double cw0 = std::cos (w0), sw0 = std::sin (w0), cw1 = std::cos (w1), sw1 = std::sin (w1);

    RecursiveGaussianCoefficients c;
    double* n = c.n;
    double* d = c.d;
    n[0] = a0 + c0;
    n[1] = std::exp (b0) * (a1 * sw0 - (2.0 * c0 + a0) * cw0) + std::exp (b1) * (c1 * sw1 - (2.0 * a0 + c0) * cw1);
    n[2] = 2.0 * std::exp (b0 + b1) * (n[0] * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1) + c0 * std::exp (2.0 * b0)
         + a0 * std::exp (2.0 * b1);
    n[3] = std::exp (b0 + 2.0 * b1) * (a1 * sw0 - a0 * cw0) + std::exp (2.0 * b0 + b1) * (c1 * sw1 - c0 * cw1);
    n[4] = 0.0;

    d[0] = 0.0;
    d[1] = -2.0 * std::exp (b1) * cw1 - 2.0 * std::exp (b0) * cw0;
    d[2] = 4.0 * cw1 * cw0 * std::exp (b0 + b1) + std::exp (2.0 * b1) + std::exp (2.0 * b0);
    d[3] = -2.0 * cw0 * std::exp (b0 + 2.0 * b1) - 2.0 * cw1 * std::exp (2.0 * b0 + b1);
    d[4] = std::exp (2.0 * b0 + 2.0 * b1);

    c.m[0] = 0.0;
    for (int i = 1; i < 5; ++i)
        c.m[i] = n[i] - d[i] * n[0];
    for (int i = 0; i < 5; ++i)
        c.db[i] = d[i];

    const double t = 1.0 + d[1] + d[2] + d[3] + d[4];
    c.sf = (n[0] + n[1] + n[2] + n[3] + n[4]) / t;
    c.sb = (c.m[1] + c.m[2] + c.m[3] + c.m[4]) / t;
    for (int i = 0; i < 5; ++i)
    {
        c.ef[i] = c.sf * d[i];
        c.eb[i] = c.sb * d[i];
    }
    return c;
}

namespace
{
// The steady parts of both recursions for 16 neighbouring lanes stored
// side by side (across = 1), in vectors of four or eight doubles. The
// operations and their order per lane are those of the plain loops below,
// so the results are the same to the bit; only the speed differs. Built
// three times: for the baseline instruction set, for AVX2 and for AVX-512
// (never fused multiply-adds, which would change the rounding: the build
// turns contraction off), chosen when the program starts.
constexpr int kFastLanes = 16;
typedef double Vec4 __attribute__ ((vector_size (32)));
typedef uint8_t Bytes4 __attribute__ ((vector_size (4)));
typedef double Vec8 __attribute__ ((vector_size (64)));

inline __attribute__ ((always_inline)) Vec4 loadD (const double* p) { return loadLanes<Vec4> (p); }

// Bytes widened to doubles through int32: GCC (12) makes the direct
// conversion one scalar conversion a lane, but widens and converts a whole
// vector at a time this way, as clang does either way. Every value is exact.
template <typename V, typename B> inline __attribute__ ((always_inline)) V bytesToDoubles (B bytes)
{
    typedef VectorOf<int32_t, (int) (sizeof (V) / sizeof (double))> Ints;
    return __builtin_convertvector (__builtin_convertvector (bytes, Ints), V);
}

// Both recursions run in one loop, the forward one at sample k and the
// backward one at count - 5 - (k - 4), so that four (AVX2) or two (AVX-512)
// chains of each direction are in flight at once; the last four outputs of
// each recursion stay in registers instead of going through memory. The
// forward term n[4] x is left out: n[4] is 0, so it only adds 0 - p where
// the plain loop adds -p, which can change the sign of a zero sum and
// nothing else.
template <typename V>
inline __attribute__ ((always_inline)) void steadyBody (const uint8_t* first, ptrdiff_t along, int count,
                                                       const RecursiveGaussianCoefficients& c, double* forward,
                                                       double* backward, double* xs)
{
    constexpr int L = kFastLanes;
    constexpr int W = (int) (sizeof (V) / sizeof (double));
    constexpr int J = L / W;
    V n[4], d[5], m[5], db[5];
    for (int i = 0; i < 5; ++i)
    {
        if (i < 4)
            n[i] = V {} + c.n[i];
        d[i] = V {} + c.d[i];
        m[i] = V {} + c.m[i];
        db[i] = V {} + c.db[i];
    }

    // Every sample turned into a double once (both recursions read each
    // sample up to nine times).
    typedef VectorOf<uint8_t, W> Bytes;
    for (int k = 0; k < count; ++k)
    {
        const uint8_t* x = first + k * along;
        double* out = xs + (ptrdiff_t) k * L;
        for (int j = 0; j < J; ++j)
            storeLanes (out + j * W, bytesToDoubles<V> (loadLanes<Bytes> (x + j * W)));
    }
    if (count <= 4)
        return;

    // f1..f4: forward outputs at k - 1 .. k - 4; b1..b4: backward outputs at
    // kb + 1 .. kb + 4.
    V f1[J], f2[J], f3[J], f4[J], b1[J], b2[J], b3[J], b4[J];
    for (int j = 0; j < J; ++j)
    {
        f1[j] = loadLanes<V> (forward + 3 * L + j * W);
        f2[j] = loadLanes<V> (forward + 2 * L + j * W);
        f3[j] = loadLanes<V> (forward + 1 * L + j * W);
        f4[j] = loadLanes<V> (forward + j * W);
        b1[j] = loadLanes<V> (backward + (ptrdiff_t) (count - 4) * L + j * W);
        b2[j] = loadLanes<V> (backward + (ptrdiff_t) (count - 3) * L + j * W);
        b3[j] = loadLanes<V> (backward + (ptrdiff_t) (count - 2) * L + j * W);
        b4[j] = loadLanes<V> (backward + (ptrdiff_t) (count - 1) * L + j * W);
    }
    for (int k = 4, kb = count - 5; k < count; ++k, --kb)
    {
        const double* x = xs + (ptrdiff_t) k * L;
        const double* xb = xs + (ptrdiff_t) kb * L;
        double* y = forward + (ptrdiff_t) k * L;
        double* yb = backward + (ptrdiff_t) kb * L;
        for (int j = 0; j < J; ++j)
        {
            const int l = j * W;
            // d[0] is 0: the first term is n[0] x alone.
            V v = n[0] * loadLanes<V> (x + l);
            v += n[1] * loadLanes<V> (x + l - L) - d[1] * f1[j];
            v += n[2] * loadLanes<V> (x + l - 2 * L) - d[2] * f2[j];
            v += n[3] * loadLanes<V> (x + l - 3 * L) - d[3] * f3[j];
            v -= d[4] * f4[j];
            storeLanes (y + l, v);
            f4[j] = f3[j];
            f3[j] = f2[j];
            f2[j] = f1[j];
            f1[j] = v;

            V u = m[1] * loadLanes<V> (xb + l + L) - db[1] * b1[j];
            u += m[2] * loadLanes<V> (xb + l + 2 * L) - db[2] * b2[j];
            u += m[3] * loadLanes<V> (xb + l + 3 * L) - db[3] * b3[j];
            u += m[4] * loadLanes<V> (xb + l + 4 * L) - db[4] * b4[j];
            storeLanes (yb + l, u);
            b4[j] = b3[j];
            b3[j] = b2[j];
            b2[j] = b1[j];
            b1[j] = u;
        }
    }
}

typedef int32_t Int4 __attribute__ ((vector_size (16)));

// forward + backward as bytes, truncated and clamped like truncToByte (the
// sums are finite: bytes through finite coefficients).
inline __attribute__ ((always_inline)) void storeBody (const double* forward, const double* backward, uint8_t* out,
                                                      size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time: truncate to int32, then the saturating packs clamp
    // to 0..255 on the way down to bytes.
    for (; i + 16 <= n; i += 16)
    {
        __m128i q[4];
        for (int j = 0; j < 4; ++j)
        {
            const Vec4 v = loadD (forward + i + 4 * j) + loadD (backward + i + 4 * j);
            const Int4 iv = __builtin_convertvector (v, Int4);
            std::memcpy (&q[j], &iv, sizeof (Int4));
        }
        const __m128i bytes = _mm_packus_epi16 (_mm_packs_epi32 (q[0], q[1]), _mm_packs_epi32 (q[2], q[3]));
        _mm_storeu_si128 ((__m128i*) (out + i), bytes);
    }
#endif
    const Int4 zeroI = { 0, 0, 0, 0 };
    const Int4 top = { 255, 255, 255, 255 };
    for (; i + 4 <= n; i += 4)
    {
        const Vec4 v = loadD (forward + i) + loadD (backward + i);
        Int4 iv = __builtin_convertvector (v, Int4);
        iv &= (Int4) (iv > zeroI);
        const Int4 over = (Int4) (iv > top);
        iv = (iv & ~over) | (top & over);
        const Bytes4 b = __builtin_convertvector (iv, Bytes4);
        std::memcpy (out + i, &b, 4);
    }
    for (; i < n; ++i)
    {
        double v = forward[i] + backward[i];
        v = v >= 0.0 ? v : 0.0;
        v = v <= 255.0 ? v : 255.0;
        out[i] = (uint8_t) (int) v;
    }
}

#if defined(__x86_64__) && ! defined(__FMA__)
__attribute__ ((target ("avx2"))) void steadyAvx2 (const uint8_t* first, ptrdiff_t along, int count,
                                                  const RecursiveGaussianCoefficients& c, double* forward,
                                                  double* backward, double* xs)
{
    steadyBody<Vec4> (first, along, count, c, forward, backward, xs);
}

// Eight lanes a vector; -ffp-contract=off keeps the multiplies and adds
// apart although the instruction set has fused ones.
__attribute__ ((target ("avx512f"))) void steadyAvx512 (const uint8_t* first, ptrdiff_t along, int count,
                                                       const RecursiveGaussianCoefficients& c, double* forward,
                                                       double* backward, double* xs)
{
    steadyBody<Vec8> (first, along, count, c, forward, backward, xs);
}

__attribute__ ((target ("avx2"))) void storeAvx2 (const double* forward, const double* backward, uint8_t* out, size_t n)
{
    storeBody (forward, backward, out, n);
}

// storeBody sixteen at a time: truncated to int32, clamped to 0..255 and
// narrowed, for the instruction sets with vectors of sixteen int32.
inline __attribute__ ((always_inline)) void storeBodyWide (const double* forward, const double* backward,
                                                          uint8_t* out, size_t n)
{
    typedef double Vec16 __attribute__ ((vector_size (128)));
    typedef int32_t Int16 __attribute__ ((vector_size (64)));
    typedef uint8_t Bytes16 __attribute__ ((vector_size (16)));
    const Int16 top = Int16 {} + 255;
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        Int16 q = __builtin_convertvector (loadLanes<Vec16> (forward + i) + loadLanes<Vec16> (backward + i), Int16);
        q &= (Int16) (q > 0);
        const Int16 over = (Int16) (q > top);
        q = (q & ~over) | (top & over);
        storeLanes (out + i, __builtin_convertvector (q, Bytes16));
    }
    storeBody (forward + i, backward + i, out + i, n - i);
}

__attribute__ ((target ("avx512f"))) void storeAvx512 (const double* forward, const double* backward, uint8_t* out,
                                                      size_t n)
{
    storeBodyWide (forward, backward, out, n);
}
#endif

void steadyBaseline (const uint8_t* first, ptrdiff_t along, int count, const RecursiveGaussianCoefficients& c,
                     double* forward, double* backward, double* xs)
{
    steadyBody<Vec4> (first, along, count, c, forward, backward, xs);
}

void storeBaseline (const double* forward, const double* backward, uint8_t* out, size_t n)
{
    storeBody (forward, backward, out, n);
}

using SteadyFn = void (*) (const uint8_t*, ptrdiff_t, int, const RecursiveGaussianCoefficients&, double*, double*,
                           double*);
using StoreFn = void (*) (const double*, const double*, uint8_t*, size_t);

// Which of the builds above the processor can run, asked once.
#if defined(__x86_64__) && ! defined(__FMA__)
const bool useAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
const bool useAvx512 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0;
}();
const bool useAvx512Bw = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512bw") != 0;
}();
#endif

void fastSteady (const uint8_t* first, ptrdiff_t along, int count, const RecursiveGaussianCoefficients& c,
                 double* forward, double* backward)
{
    // One scratch line per thread, kept between calls.
    thread_local std::vector<double> xs;
    if (xs.size() < (size_t) count * kFastLanes)
        xs.resize ((size_t) count * kFastLanes);
#if defined(__x86_64__) && ! defined(__FMA__)
    if (useAvx512)
    {
        steadyAvx512 (first, along, count, c, forward, backward, xs.data());
        return;
    }
    if (useAvx2)
    {
        steadyAvx2 (first, along, count, c, forward, backward, xs.data());
        return;
    }
#endif
    steadyBaseline (first, along, count, c, forward, backward, xs.data());
}

// The recursions of `lanes` parallel lines at once: lane l, sample k is
// first[k x along + l x across]; the outputs go to forward[k x lanes + l] and
// backward[k x lanes + l]. Every lane gets exactly the arithmetic of a line
// run alone (the sums are taken in the same order), so interleaving lines
// only changes the speed.
void recursiveLines (const uint8_t* first, ptrdiff_t along, ptrdiff_t across, int count, int lanes,
                     const RecursiveGaussianCoefficients& c, double* forward, double* backward)
{
    if (count <= 0 || lanes <= 0)
        return;
    const double* n = c.n;
    const double* d = c.d;
    const double* m = c.m;
    const double* db = c.db;

    // Forward, the first (up to) four samples with the edge terms.
    for (int k = 0; k < std::min (count, 4); ++k)
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* line = first + l * across;
            double y = 0.0;
            for (int i = 0; i <= k; ++i)
                y += n[i] * (double) line[(k - i) * along] - d[i] * (i == 0 ? 0.0 : forward[(k - i) * lanes + l]);
            const double x0 = (double) line[0];
            for (int i = k + 1; i <= 4; ++i)
                y += (n[i] - c.ef[i]) * x0;
            forward[k * lanes + l] = y;
        }

    const bool fast = across == 1 && lanes == kFastLanes;

    // Forward, steady part: nine multiply-adds a sample.
    for (int k = 4; ! fast && k < count; ++k)
    {
        const uint8_t* x = first + k * along;
        double* y = forward + (ptrdiff_t) k * lanes;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* xl = x + l * across;
            double v = n[0] * (double) xl[0];
            v += n[1] * (double) xl[-along] - d[1] * y[l - lanes];
            v += n[2] * (double) xl[-2 * along] - d[2] * y[l - 2 * lanes];
            v += n[3] * (double) xl[-3 * along] - d[3] * y[l - 3 * lanes];
            v += n[4] * (double) xl[-4 * along] - d[4] * y[l - 4 * lanes];
            y[l] = v;
        }
    }

    // Backward, the last (up to) four samples with the edge terms.
    for (int j = 0; j < std::min (count, 4); ++j)
    {
        const int k = count - 1 - j;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* line = first + l * across;
            double y = 0.0;
            for (int i = 1; i <= j; ++i)
                y += m[i] * (double) line[(k + i) * along] - db[i] * backward[(k + i) * lanes + l];
            const double xl = (double) line[(count - 1) * along];
            for (int i = j + 1; i <= 4; ++i)
                y += (m[i] - c.eb[i]) * xl;
            backward[k * lanes + l] = y;
        }
    }

    if (fast)
        fastSteady (first, along, count, c, forward, backward);

    // Backward, steady part: eight multiply-adds a sample.
    for (int k = count - 5; ! fast && k >= 0; --k)
    {
        const uint8_t* x = first + k * along;
        double* y = backward + (ptrdiff_t) k * lanes;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* xl = x + l * across;
            double v = m[1] * (double) xl[along] - db[1] * y[l + lanes];
            v += m[2] * (double) xl[2 * along] - db[2] * y[l + 2 * lanes];
            v += m[3] * (double) xl[3 * along] - db[3] * y[l + 3 * lanes];
            v += m[4] * (double) xl[4 * along] - db[4] * y[l + 4 * lanes];
            y[l] = v;
        }
    }
}
} // namespace

void recursiveGaussianLines (const uint8_t* first, ptrdiff_t along, ptrdiff_t across, int count, int lanes,
                             const RecursiveGaussianCoefficients& c, double* forward, double* backward)
{
    recursiveLines (first, along, across, count, lanes, c, forward, backward);
}

void recursiveGaussianLine (const uint8_t* first, int stride, int count, const RecursiveGaussianCoefficients& c,
                            double* forward, double* backward)
{
    recursiveLines (first, stride, 0, count, 1, c, forward, backward);
}

namespace
{
// truncToByte over a run of sums.
void storeBytes (const double* forward, const double* backward, uint8_t* out, size_t n)
{
#if defined(__x86_64__) && ! defined(__FMA__)
    if (useAvx512)
    {
        storeAvx512 (forward, backward, out, n);
        return;
    }
    if (useAvx2)
    {
        storeAvx2 (forward, backward, out, n);
        return;
    }
#endif
    storeBaseline (forward, backward, out, n);
}
} // namespace

void storeRecursiveSum (const double* forward, const double* backward, uint8_t* dst, int stride, int count)
{
    for (int k = 0; k < count; ++k)
        dst[(ptrdiff_t) k * stride] = truncToByte (forward[k] + backward[k]);
}

void storeRecursiveLines (const double* forward, const double* backward, uint8_t* dst, ptrdiff_t along,
                          ptrdiff_t across, int count, int lanes)
{
    for (int k = 0; k < count; ++k)
    {
        const double* f = forward + (ptrdiff_t) k * lanes;
        const double* b = backward + (ptrdiff_t) k * lanes;
        uint8_t* out = dst + k * along;
        for (int l = 0; l < lanes; ++l)
            out[l * across] = truncToByte (f[l] + b[l]);
    }
}

namespace
{
// Turns a 16 x 16 tile of bytes on its side: dst row j, column i = src row i,
// column j. Four rounds of byte interleaving do it in registers.
void transposeTile16 (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride)
{
#if defined(__SSE2__)
    __m128i a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_loadu_si128 ((const __m128i*) (src + i * srcStride));
    // Two rounds a pass, from a to b and back, so that no round copies.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < 8; ++i)
        {
            b[2 * i] = _mm_unpacklo_epi8 (a[i], a[i + 8]);
            b[2 * i + 1] = _mm_unpackhi_epi8 (a[i], a[i + 8]);
        }
        for (int i = 0; i < 8; ++i)
        {
            a[2 * i] = _mm_unpacklo_epi8 (b[i], b[i + 8]);
            a[2 * i + 1] = _mm_unpackhi_epi8 (b[i], b[i + 8]);
        }
    }
    for (int j = 0; j < 16; ++j)
        _mm_storeu_si128 ((__m128i*) (dst + j * dstStride), a[j]);
#else
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            dst[j * dstStride + i] = src[i * srcStride + j];
#endif
}
} // namespace

void recursiveGaussianRows (const uint8_t* first, ptrdiff_t stride, int count, int lanes,
                            const RecursiveGaussianCoefficients& c, double* forward, double* backward, uint8_t* block)
{
    if (lanes != kFastLanes || count <= 0)
    {
        recursiveLines (first, 1, stride, count, lanes, c, forward, backward);
        return;
    }
    const int tiled = count / 16 * 16;
    for (int k = 0; k < tiled; k += 16)
        transposeTile16 (first + k, stride, block + (size_t) k * 16, 16);
    for (int l = 0; l < 16; ++l)
        for (int k = tiled; k < count; ++k)
            block[(size_t) k * 16 + l] = first[l * stride + k];
    recursiveLines (block, 16, 1, count, 16, c, forward, backward);
}

void storeRecursiveRows (const double* forward, const double* backward, uint8_t* first, ptrdiff_t stride, int count,
                         int lanes, uint8_t* block)
{
    if (lanes != kFastLanes || count <= 0)
    {
        storeRecursiveLines (forward, backward, first, 1, stride, count, lanes);
        return;
    }
    storeBytes (forward, backward, block, (size_t) count * 16);
    const int tiled = count / 16 * 16;
    for (int k = 0; k < tiled; k += 16)
        transposeTile16 (block + (size_t) k * 16, 16, first + k, stride);
    for (int l = 0; l < 16; ++l)
        for (int k = tiled; k < count; ++k)
            first[l * stride + k] = block[(size_t) k * 16 + l];
}

// Loops over a strip's vectors run unrolled, so that each vector's last
// outputs live in registers of their own.
#if defined(__clang__)
 #define SX_UNROLLED _Pragma ("unroll")
#else
 #define SX_UNROLLED _Pragma ("GCC unroll 8")
#endif

namespace
{
// Whole strips of neighbouring lines, for the two-dimensional blur: the
// forward recursion runs down the strip and keeps its outputs, then the
// backward one runs up it, adds the forward output of each sample and
// stores the byte at once, so the backward outputs never go to memory. The
// samples are turned into doubles as they are read, into a ring of the last
// eight; the last four outputs stay in registers. Each lane gets the
// arithmetic of recursiveLines, in the same order, so the bytes are the
// same; a strip of four vectors keeps enough independent chains in flight
// to hide the latency of each step's multiply and five adds.
template <typename V, int J>
struct StripRecursion
{
    static constexpr int W = (int) (sizeof (V) / sizeof (double));
    static constexpr int L = W * J; // lanes a strip
    static constexpr int kRing = 8;
    typedef VectorOf<uint8_t, W> Bytes;
    typedef VectorOf<int32_t, W> Ints;

    static inline __attribute__ ((always_inline)) V splat (double v) { return V {} + v; }

    // Sample k's lanes, turned into doubles, into their place in the ring.
    static inline __attribute__ ((always_inline)) void take (const uint8_t* bytes, double* ring, int k)
    {
        double* out = ring + (k & (kRing - 1)) * L;
        SX_UNROLLED
        for (int j = 0; j < J; ++j)
            storeLanes (out + j * W, bytesToDoubles<V> (loadLanes<Bytes> (bytes + j * W)));
    }

    static inline __attribute__ ((always_inline)) V sample (const double* ring, int k, int j)
    {
        return loadLanes<V> (ring + (k & (kRing - 1)) * L + j * W);
    }

    // forward + backward of a strip's lanes as bytes, clamped and truncated
    // like truncToByte (the sums are finite: bytes through finite
    // coefficients); two vectors at a time, joined, where they are of eight.
    static inline __attribute__ ((always_inline)) void storeSums (const V (&sum)[J], uint8_t* out)
    {
        if constexpr (W == 8 && J % 2 == 0)
        {
            typedef int32_t Ints16 __attribute__ ((vector_size (64)));
            typedef uint8_t Bytes16 __attribute__ ((vector_size (16)));
            const Ints16 top = Ints16 {} + 255;
            SX_UNROLLED
            for (int j = 0; j < J; j += 2)
            {
                const Ints a = __builtin_convertvector (sum[j], Ints);
                const Ints b = __builtin_convertvector (sum[j + 1], Ints);
                Ints16 q = __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
                q = q > 0 ? q : 0;
                q = q < top ? q : top;
                storeLanes (out + j * W, __builtin_convertvector (q, Bytes16));
            }
        }
        else
        {
            const Ints top = Ints {} + 255;
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
            {
                Ints q = __builtin_convertvector (sum[j], Ints);
                q = q > 0 ? q : 0;
                q = q < top ? q : top;
                storeLanes (out + j * W, __builtin_convertvector (q, Bytes));
            }
        }
    }

    // The forward recursion over samples 0 .. count - 1 (count >= 8): sample
    // k's bytes at bytes + (k - k0) x along, for k = k0 .. k1 - 1, a range at
    // a time; the outputs go to forward[k x L ..]. The first range starts
    // at 0 and holds at least four samples.
    template <bool Prefetch>
    static inline __attribute__ ((always_inline)) void forwardRange (const uint8_t* bytes, ptrdiff_t along, int k0,
                                                                     int k1, const RecursiveGaussianCoefficients& c,
                                                                     double* ring, double* forward, V (&state)[4][J])
    {
        int k = k0;
        if (k0 == 0)
        {
            // The first four samples, with the edge terms.
            for (; k < 4; ++k)
            {
                take (bytes + k * along, ring, k);
                SX_UNROLLED
                for (int j = 0; j < J; ++j)
                {
                    V y = V {};
                    for (int i = 0; i <= k; ++i)
                    {
                        const V before = i == 0 ? V {} : loadLanes<V> (forward + (ptrdiff_t) (k - i) * L + j * W);
                        y += splat (c.n[i]) * sample (ring, k - i, j) - splat (c.d[i]) * before;
                    }
                    const V x0 = sample (ring, 0, j);
                    for (int i = k + 1; i <= 4; ++i)
                        y += splat (c.n[i] - c.ef[i]) * x0;
                    storeLanes (forward + (ptrdiff_t) k * L + j * W, y);
                }
            }
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
                for (int i = 0; i < 4; ++i)
                    state[i][j] = loadLanes<V> (forward + (ptrdiff_t) (3 - i) * L + j * W);
        }

        const V n0 = splat (c.n[0]), n1 = splat (c.n[1]), n2 = splat (c.n[2]), n3 = splat (c.n[3]);
        const V d1 = splat (c.d[1]), d2 = splat (c.d[2]), d3 = splat (c.d[3]), d4 = splat (c.d[4]);
        V f1[J], f2[J], f3[J], f4[J];
        SX_UNROLLED
        for (int j = 0; j < J; ++j)
        {
            f1[j] = state[0][j];
            f2[j] = state[1][j];
            f3[j] = state[2][j];
            f4[j] = state[3][j];
        }
        // The forward term n[4] x is left out: n[4] is 0, so it only adds
        // 0 - p where the plain loop adds -p, which can change the sign of a
        // zero sum and nothing else.
        // One sample: its output replaces the oldest of the four kept
        // (f4), so that four samples in a row, each passing the outputs in
        // a turned order, leave them where they started without a copy.
        const auto step = [&] (int k, V (&f1)[J], V (&f2)[J], V (&f3)[J], V (&f4)[J])
            __attribute__ ((always_inline))
        {
            // Where the samples are a picture's width apart, the rows
            // further on are asked for early.
            if constexpr (Prefetch)
                if (k + 16 < k1)
                    __builtin_prefetch (bytes + (ptrdiff_t) (k - k0 + 16) * along);
            take (bytes + (ptrdiff_t) (k - k0) * along, ring, k);
            double* y = forward + (ptrdiff_t) k * L;
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
            {
                V v = n0 * sample (ring, k, j);
                v += n1 * sample (ring, k - 1, j) - d1 * f1[j];
                v += n2 * sample (ring, k - 2, j) - d2 * f2[j];
                v += n3 * sample (ring, k - 3, j) - d3 * f3[j];
                v -= d4 * f4[j];
                storeLanes (y + j * W, v);
                f4[j] = v;
            }
        };
        for (; k + 4 <= k1; k += 4)
        {
            step (k, f1, f2, f3, f4);
            step (k + 1, f4, f1, f2, f3);
            step (k + 2, f3, f4, f1, f2);
            step (k + 3, f2, f3, f4, f1);
        }
        for (; k < k1; ++k)
        {
            step (k, f1, f2, f3, f4);
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
            {
                const V v = f4[j];
                f4[j] = f3[j];
                f3[j] = f2[j];
                f2[j] = f1[j];
                f1[j] = v;
            }
        }
        SX_UNROLLED
        for (int j = 0; j < J; ++j)
        {
            state[0][j] = f1[j];
            state[1][j] = f2[j];
            state[2][j] = f3[j];
            state[3][j] = f4[j];
        }
    }

    // The backward recursion over k = k1 - 1 down to k0, sample k's bytes at
    // bytes + (k - k0) x along; the byte of forward + backward of sample k
    // goes to out + (k - k0) x outAlong, after sample k has been read (so
    // that out may be where the bytes are). The first range ends at count
    // and holds at least four samples.
    template <bool Prefetch>
    static inline __attribute__ ((always_inline)) void backwardRange (const uint8_t* bytes, ptrdiff_t along, int k0,
                                                                      int k1, int count,
                                                                      const RecursiveGaussianCoefficients& c,
                                                                      double* ring, const double* forward,
                                                                      uint8_t* out, ptrdiff_t outAlong,
                                                                      V (&state)[4][J])
    {
        int k = k1 - 1;
        if (k1 == count)
        {
            // The last four samples, with the edge terms.
            V b[4][J];
            for (int e = 0; e < 4; ++e, --k)
            {
                take (bytes + (ptrdiff_t) (k - k0) * along, ring, k);
                V sums[J];
                SX_UNROLLED
                for (int j = 0; j < J; ++j)
                {
                    V y = V {};
                    for (int i = 1; i <= e; ++i)
                        y += splat (c.m[i]) * sample (ring, k + i, j) - splat (c.db[i]) * b[i - 1][j];
                    const V xl = sample (ring, count - 1, j);
                    for (int i = e + 1; i <= 4; ++i)
                        y += splat (c.m[i] - c.eb[i]) * xl;
                    for (int i = e; i > 0; --i)
                        b[i][j] = b[i - 1][j];
                    b[0][j] = y;
                    sums[j] = loadLanes<V> (forward + (ptrdiff_t) k * L + j * W) + y;
                }
                storeSums (sums, out + (ptrdiff_t) (k - k0) * outAlong);
            }
            for (int i = 0; i < 4; ++i)
                SX_UNROLLED
                for (int j = 0; j < J; ++j)
                    state[i][j] = b[i][j];
        }

        const V m1 = splat (c.m[1]), m2 = splat (c.m[2]), m3 = splat (c.m[3]), m4 = splat (c.m[4]);
        const V d1 = splat (c.db[1]), d2 = splat (c.db[2]), d3 = splat (c.db[3]), d4 = splat (c.db[4]);
        V b1[J], b2[J], b3[J], b4[J];
        SX_UNROLLED
        for (int j = 0; j < J; ++j)
        {
            b1[j] = state[0][j];
            b2[j] = state[1][j];
            b3[j] = state[2][j];
            b4[j] = state[3][j];
        }
        // One sample, its output in place of the oldest kept, as forward.
        const auto step = [&] (int k, V (&b1)[J], V (&b2)[J], V (&b3)[J], V (&b4)[J]) __attribute__ ((always_inline))
        {
            if constexpr (Prefetch)
                if (k - 16 >= k0)
                    __builtin_prefetch (out + (ptrdiff_t) (k - k0 - 16) * outAlong, 1);
            take (bytes + (ptrdiff_t) (k - k0) * along, ring, k);
            const double* f = forward + (ptrdiff_t) k * L;
            V sums[J];
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
            {
                V u = m1 * sample (ring, k + 1, j) - d1 * b1[j];
                u += m2 * sample (ring, k + 2, j) - d2 * b2[j];
                u += m3 * sample (ring, k + 3, j) - d3 * b3[j];
                u += m4 * sample (ring, k + 4, j) - d4 * b4[j];
                sums[j] = loadLanes<V> (f + j * W) + u;
                b4[j] = u;
            }
            storeSums (sums, out + (ptrdiff_t) (k - k0) * outAlong);
        };
        for (; k - 3 >= k0; k -= 4)
        {
            step (k, b1, b2, b3, b4);
            step (k - 1, b4, b1, b2, b3);
            step (k - 2, b3, b4, b1, b2);
            step (k - 3, b2, b3, b4, b1);
        }
        for (; k >= k0; --k)
        {
            step (k, b1, b2, b3, b4);
            SX_UNROLLED
            for (int j = 0; j < J; ++j)
            {
                const V u = b4[j];
                b4[j] = b3[j];
                b3[j] = b2[j];
                b2[j] = b1[j];
                b1[j] = u;
            }
        }
        SX_UNROLLED
        for (int j = 0; j < J; ++j)
        {
            state[0][j] = b1[j];
            state[1][j] = b2[j];
            state[2][j] = b3[j];
            state[3][j] = b4[j];
        }
    }

    // Columns x0 .. x0 + L - 1 of the source blurred down into the same
    // columns of the destination (h >= 8).
    static inline __attribute__ ((always_inline)) void columns (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst,
                                                                ptrdiff_t dstStride, int h,
                                                                const RecursiveGaussianCoefficients& c,
                                                                double* forward)
    {
        alignas (64) double ring[kRing * L];
        V state[4][J];
        forwardRange<true> (src, srcStride, 0, h, c, ring, forward, state);
        backwardRange<true> (src, srcStride, 0, h, h, c, ring, forward, dst, dstStride, state);
    }

};

#if defined(__x86_64__) && ! defined(__FMA__)
using Strip512 = StripRecursion<Vec8, 4>;

// The rounds of transposeTile16 in each quarter of sixteen registers: row i
// of each quarter's 16 x 16 tile in a[i] becomes column i.
__attribute__ ((target ("avx512f,avx512bw"), always_inline)) inline void turnQuarters (__m512i (&a)[16])
{
    __m512i b[16];
    // Two rounds a pass, from a to b and back, so that no round copies.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < 8; ++i)
        {
            b[2 * i] = _mm512_unpacklo_epi8 (a[i], a[i + 8]);
            b[2 * i + 1] = _mm512_unpackhi_epi8 (a[i], a[i + 8]);
        }
        for (int i = 0; i < 8; ++i)
        {
            a[2 * i] = _mm512_unpacklo_epi8 (b[i], b[i + 8]);
            a[2 * i + 1] = _mm512_unpackhi_epi8 (b[i], b[i + 8]);
        }
    }
}

// Sixteen rows of 64 bytes turned on their side: dst + c x dstStride gets
// the sixteen bytes of column c. Four 16 x 16 tiles at once, one in each
// quarter of the registers.
__attribute__ ((target ("avx512f,avx512bw"))) void turnRows64 (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst,
                                                             ptrdiff_t dstStride)
{
    __m512i a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = _mm512_loadu_si512 (src + i * srcStride);
    turnQuarters (a);
    // The zero-masked extract under a mask of all lanes is the plain one; the
    // plain intrinsic's undefined filler sets off GCC's -Wuninitialized.
    const __mmask8 all = (__mmask8) -1;
    for (int j = 0; j < 16; ++j)
    {
        _mm_storeu_si128 ((__m128i*) (dst + j * dstStride), _mm512_maskz_extracti32x4_epi32 (all, a[j], 0));
        _mm_storeu_si128 ((__m128i*) (dst + (16 + j) * dstStride), _mm512_maskz_extracti32x4_epi32 (all, a[j], 1));
        _mm_storeu_si128 ((__m128i*) (dst + (32 + j) * dstStride), _mm512_maskz_extracti32x4_epi32 (all, a[j], 2));
        _mm_storeu_si128 ((__m128i*) (dst + (48 + j) * dstStride), _mm512_maskz_extracti32x4_epi32 (all, a[j], 3));
    }
}

// The other way: src + c x srcStride holds sixteen bytes for column c
// (c = 0 .. 63); row i of dst gets byte i of each.
__attribute__ ((target ("avx512f,avx512bw"))) void turnBackRows64 (const uint8_t* src, ptrdiff_t srcStride,
                                                                 uint8_t* dst, ptrdiff_t dstStride)
{
    __m512i a[16];
    for (int j = 0; j < 16; ++j)
    {
        __m512i v = _mm512_castsi128_si512 (_mm_loadu_si128 ((const __m128i*) (src + j * srcStride)));
        v = _mm512_inserti32x4 (v, _mm_loadu_si128 ((const __m128i*) (src + (16 + j) * srcStride)), 1);
        v = _mm512_inserti32x4 (v, _mm_loadu_si128 ((const __m128i*) (src + (32 + j) * srcStride)), 2);
        a[j] = _mm512_inserti32x4 (v, _mm_loadu_si128 ((const __m128i*) (src + (48 + j) * srcStride)), 3);
    }
    turnQuarters (a);
    for (int i = 0; i < 16; ++i)
        _mm512_storeu_si512 (dst + i * dstStride, a[i]);
}

// The strips' loops are scheduled by the model of a processor with two
// multiply and two add pipes (tune=znver3): on the AMD processors measured
// it orders them for about a twentieth fewer cycles than the generic model.
// The instructions, and so the arithmetic, are the same.

// The columns of whole strips, left to right; returns how many were blurred.
__attribute__ ((target ("avx512f,tune=znver3"))) int
    stripColumnsAvx512 (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int w, int h,
                        const RecursiveGaussianCoefficients& c, double* forward)
{
    int x0 = 0;
    for (; x0 + Strip512::L <= w; x0 += Strip512::L)
        Strip512::columns (src + x0, srcStride, dst + x0, dstStride, h, c, forward);
    return x0;
}

// The rows of whole strips, top to bottom, in place; returns how many. A
// strip's rows are turned on their side into `block` (w x 32 bytes) whole
// for the forward recursion; the backward one runs over it 64 samples at a
// time, its bytes turned back into the rows as each range is done.
__attribute__ ((target ("avx512f,avx512bw,tune=znver3"))) int
    stripRowsAvx512 (uint8_t* first, ptrdiff_t stride, int w, int h, const RecursiveGaussianCoefficients& c,
                     double* forward, uint8_t* block)
{
    constexpr int L = Strip512::L;
    constexpr int kRange = 64;
    alignas (64) double ring[Strip512::kRing * L];
    uint8_t tile[(kRange + 4) * L];
    Vec8 state[4][Strip512::L / 8];
    int y0 = 0;
    for (; y0 + L <= h; y0 += L)
    {
        uint8_t* rows = first + y0 * stride;
        int k = 0;
        for (; k + 64 <= w; k += 64)
            for (int l0 = 0; l0 < L; l0 += 16)
                turnRows64 (rows + l0 * stride + k, stride, block + (size_t) k * L + l0, L);
        for (; k + 16 <= w; k += 16)
            for (int l0 = 0; l0 < L; l0 += 16)
                transposeTile16 (rows + l0 * stride + k, stride, block + (size_t) k * L + l0, L);
        for (; k < w; ++k)
            for (int l = 0; l < L; ++l)
                block[(size_t) k * L + l] = rows[l * stride + k];

        Strip512::forwardRange<false> (block, L, 0, w, c, ring, forward, state);

        // Ranges from the last back; the last takes the rest when fewer
        // than four samples would be left after it.
        for (int k1 = w; k1 > 0;)
        {
            int k0 = k1 - kRange;
            if (k1 == w)
            {
                k0 = (w - 1) / kRange * kRange;
                if (k0 > 0 && w - k0 < 4)
                    k0 -= kRange;
            }
            Strip512::backwardRange<false> (block + (size_t) k0 * L, L, k0, k1, w, c, ring, forward, tile, L, state);
            // The next strip's rows at these samples, asked for while this
            // strip's arithmetic runs, so that turning them is not left
            // waiting for memory.
            if (y0 + 2 * L <= h)
                for (int l = 0; l < L; ++l)
                    for (int p = k0; p < k1; p += 64)
                        _mm_prefetch ((const char*) (rows + (ptrdiff_t) (L + l) * stride + p), _MM_HINT_T1);
            int j = k0;
            for (; j + 64 <= k1; j += 64)
                for (int l0 = 0; l0 < L; l0 += 16)
                    turnBackRows64 (tile + (j - k0) * L + l0, L, rows + l0 * stride + j, stride);
            for (; j + 16 <= k1; j += 16)
                for (int l0 = 0; l0 < L; l0 += 16)
                    transposeTile16 (tile + (j - k0) * L + l0, L, rows + l0 * stride + j, stride);
            for (; j < k1; ++j)
                for (int l = 0; l < L; ++l)
                    rows[l * stride + j] = tile[(j - k0) * L + l];
            k1 = k0;
        }
    }
    return y0;
}
#endif

constexpr int kStripLanes = 32;

int stripColumns (const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int w, int h,
                  const RecursiveGaussianCoefficients& c, double* forward)
{
#if defined(__x86_64__) && ! defined(__FMA__)
    if (useAvx512 && h >= 8)
        return stripColumnsAvx512 (src, srcStride, dst, dstStride, w, h, c, forward);
#endif
    (void) src, (void) srcStride, (void) dst, (void) dstStride, (void) w, (void) h, (void) c, (void) forward;
    return 0;
}

int stripRows (uint8_t* first, ptrdiff_t stride, int w, int h, const RecursiveGaussianCoefficients& c,
               double* forward, uint8_t* block)
{
#if defined(__x86_64__) && ! defined(__FMA__)
    if (useAvx512Bw && w >= 8)
        return stripRowsAvx512 (first, stride, w, h, c, forward, block);
#endif
    (void) first, (void) stride, (void) w, (void) h, (void) c, (void) forward, (void) block;
    return 0;
}
} // namespace

void recursiveGaussianBlur (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double sigma)
{
    if (source.isNull() || destination.isNull())
        return;
    recursiveGaussianBlurBytes (source.data, source.width, destination.data, destination.width,
                                std::min (source.width, destination.width), std::min (source.height, destination.height),
                                sigma);
}

void recursiveGaussianBlurBytes (const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                                 ptrdiff_t destinationStride, int w, int h, double sigma)
{
    if (w <= 0 || h <= 0)
        return;

    const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (sigma);
    constexpr int maxLanes = kFastLanes;
    // Scratch kept per thread between calls: a fresh block of this size
    // would come from the system, zeroed, page by page on every call.
    // The strips use the forward outputs and the turned block only; the
    // backward outputs serve the narrower line passes.
    const size_t side = (size_t) std::max (w, h);
    const size_t scratch = side * std::max (maxLanes, kStripLanes);
    thread_local std::vector<double> forward, backward;
    thread_local std::vector<uint8_t> block;
    if (forward.size() < scratch + 8)
    {
        forward.resize (scratch + 8);
        block.resize (scratch);
    }
    if (backward.size() < side * maxLanes)
        backward.resize (side * maxLanes);

    // Columns of the source straight into the destination, several
    // neighbouring columns at a time (lane = column). A strip's recursions
    // finish before its bytes are stored and no strip reads another's
    // columns, so the destination may be the source.
    // The strips' forward outputs start on a cache line, so that none of
    // their vectors straddles two.
    double* const lined = (double*) (((uintptr_t) forward.data() + 63) & ~(uintptr_t) 63);
    int x0 = stripColumns (source, sourceStride, destination, destinationStride, w, h, c, lined);
    for (; x0 < w; x0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, w - x0);
        recursiveLines (source + x0, sourceStride, 1, h, lanes, c, forward.data(), backward.data());
        storeBytes (forward.data(), backward.data(), block.data(), (size_t) h * lanes);
        uint8_t* column = destination + x0;
        if (lanes == maxLanes)
            for (int k = 0; k < h; ++k)
                std::memcpy (column + (ptrdiff_t) k * destinationStride, block.data() + (size_t) k * maxLanes, maxLanes);
        else
            for (int k = 0; k < h; ++k)
                std::memcpy (column + (ptrdiff_t) k * destinationStride, block.data() + (size_t) k * lanes, (size_t) lanes);
    }

    // Rows of the destination in place, several rows at a time: a block of
    // rows is turned on its side (sample k of row l at k x lanes + l), so that
    // the rows' samples lie side by side like the columns' did, and back.
    int y0 = stripRows (destination, destinationStride, w, h, c, lined, block.data());
    for (; y0 < h; y0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, h - y0);
        uint8_t* rows = destination + (ptrdiff_t) y0 * destinationStride;
        const ptrdiff_t stride = destinationStride;
        const int tiled = lanes == 16 ? w / 16 * 16 : 0;
        for (int k = 0; k < tiled; k += 16)
            transposeTile16 (rows + k, stride, block.data() + (size_t) k * 16, 16);
        for (int l = 0; l < lanes; ++l)
            for (int k = tiled; k < w; ++k)
                block[(size_t) k * lanes + l] = rows[l * stride + k];

        recursiveLines (block.data(), lanes, 1, w, lanes, c, forward.data(), backward.data());
        storeBytes (forward.data(), backward.data(), block.data(), (size_t) w * lanes);

        for (int k = 0; k < tiled; k += 16)
            transposeTile16 (block.data() + (size_t) k * 16, 16, rows + k, stride);
        for (int l = 0; l < lanes; ++l)
            for (int k = tiled; k < w; ++k)
                rows[l * stride + k] = block[(size_t) k * lanes + l];
    }
}
