#include "filters/blur/SxRecursiveGaussian.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/support/SxVectorLanes.h"
#include "filters/SxFilterBytes.h"

#include <algorithm>

#if defined(__SSE2__)
 #include <emmintrin.h>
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
    typedef uint8_t Bytes __attribute__ ((vector_size (W)));
    for (int k = 0; k < count; ++k)
    {
        const uint8_t* x = first + k * along;
        double* out = xs + (ptrdiff_t) k * L;
        for (int j = 0; j < J; ++j)
            storeLanes (out + j * W, __builtin_convertvector (loadLanes<Bytes> (x + j * W), V));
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

void recursiveGaussianBlur (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double sigma)
{
    if (source.isNull() || destination.isNull())
        return;
    const int w = std::min (source.width, destination.width);
    const int h = std::min (source.height, destination.height);
    if (w <= 0 || h <= 0)
        return;

    const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (sigma);
    constexpr int maxLanes = kFastLanes;
    // Scratch kept per thread between calls: a fresh block of this size
    // would come from the system, zeroed, page by page on every call.
    const size_t scratch = (size_t) std::max (w, h) * maxLanes;
    thread_local std::vector<double> forward, backward;
    thread_local std::vector<uint8_t> block;
    if (forward.size() < scratch)
    {
        forward.resize (scratch);
        backward.resize (scratch);
        block.resize (scratch);
    }

    // Columns of the source straight into the destination, several
    // neighbouring columns at a time (lane = column). A strip's recursions
    // finish before its bytes are stored and no strip reads another's
    // columns, so the destination may be the source.
    for (int x0 = 0; x0 < w; x0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, w - x0);
        recursiveLines (source.data + x0, source.width, 1, h, lanes, c, forward.data(), backward.data());
        storeBytes (forward.data(), backward.data(), block.data(), (size_t) h * lanes);
        uint8_t* column = destination.data + x0;
        if (lanes == maxLanes)
            for (int k = 0; k < h; ++k)
                std::memcpy (column + (int64_t) k * destination.width, block.data() + (size_t) k * maxLanes, maxLanes);
        else
            for (int k = 0; k < h; ++k)
                std::memcpy (column + (int64_t) k * destination.width, block.data() + (size_t) k * lanes, (size_t) lanes);
    }

    // Rows of the destination in place, several rows at a time: a block of
    // rows is turned on its side (sample k of row l at k x lanes + l), so that
    // the rows' samples lie side by side like the columns' did, and back.
    for (int y0 = 0; y0 < h; y0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, h - y0);
        uint8_t* rows = destination.data + (int64_t) y0 * destination.width;
        const ptrdiff_t stride = destination.width;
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
