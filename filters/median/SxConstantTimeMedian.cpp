#include "filters/median/SxConstantTimeMedian.h"

#include "filters/SxSourceApart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #include <immintrin.h>
#endif

namespace
{
// One kernel histogram of 16 coarse and 16 x 16 fine counts: 1088 bytes.
constexpr int kKernelHistogramBytes = (16 + 256) * (int) sizeof (int32_t);

inline void histogramAdd (const int32_t* from, int32_t* to) noexcept
{
#if defined(__SSE2__)
    for (int i = 0; i < 16; i += 4)
    {
        const __m128i a = _mm_loadu_si128 ((const __m128i*) (from + i));
        const __m128i b = _mm_loadu_si128 ((const __m128i*) (to + i));
        _mm_storeu_si128 ((__m128i*) (to + i), _mm_add_epi32 (a, b));
    }
#else
    for (int i = 0; i < 16; ++i)
        to[i] += from[i];
#endif
}

inline void histogramSub (const int32_t* from, int32_t* to) noexcept
{
#if defined(__SSE2__)
    for (int i = 0; i < 16; i += 4)
    {
        const __m128i a = _mm_loadu_si128 ((const __m128i*) (from + i));
        const __m128i b = _mm_loadu_si128 ((const __m128i*) (to + i));
        _mm_storeu_si128 ((__m128i*) (to + i), _mm_sub_epi32 (b, a));
    }
#else
    for (int i = 0; i < 16; ++i)
        to[i] -= from[i];
#endif
}

inline void histogramSubAdd (const int32_t* out, const int32_t* in, int32_t* to) noexcept
{
#if defined(__SSE2__)
    for (int i = 0; i < 16; i += 4)
    {
        const __m128i a = _mm_loadu_si128 ((const __m128i*) (out + i));
        const __m128i b = _mm_loadu_si128 ((const __m128i*) (in + i));
        const __m128i c = _mm_loadu_si128 ((const __m128i*) (to + i));
        _mm_storeu_si128 ((__m128i*) (to + i), _mm_add_epi32 (_mm_sub_epi32 (c, a), b));
    }
#else
    for (int i = 0; i < 16; ++i)
        to[i] += in[i] - out[i];
#endif
}

struct alignas (16) KernelHistogram
{
    int32_t coarse[16];
    int32_t fine[16][16];
};

// The picture's bytes copied when the filter reads and writes the same buffer.
void copyRows (const uint8_t* src, uint8_t* dst, int rowBytes, int height, int srcStride, int dstStride)
{
    for (int y = 0; y < height; ++y)
        std::memcpy (dst + (size_t) y * (size_t) dstStride, src + (size_t) y * (size_t) srcStride, (size_t) rowBytes);
}

//==============================================================================
// Radii 1 and 2: the median of the 9 or 25 values straight from a network of
// byte minima and maxima, sixteen bytes at a time. For windows this small the
// histograms cost more than the selection; the result is the same median with
// the same replicated border. The networks are Batcher's odd-even merge sorts
// of 16 and 32 values with the padding taken as the largest value, reduced to
// the comparisons the middle value depends on: in step (a, b) value a takes
// the minimum and b the maximum.
struct NetworkStep
{
    int a, b;
};

constexpr NetworkStep kMedianOf9[] = {
    { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 }, { 0, 2 }, { 1, 3 }, { 4, 6 }, { 5, 7 }, { 1, 2 }, { 5, 6 }, { 0, 4
    }, { 1, 5 }, { 2, 6 }, { 3, 7 }, { 2, 4 }, { 3, 5 }, { 1, 2 }, { 3, 4 }, { 5, 6 }, { 0, 8 }, { 4, 8 }, {
    2, 4 }, { 3, 5 }, { 3, 4 }
};
constexpr int kMedianOf9Output = 4;

constexpr NetworkStep kMedianOf25[] = {
    { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 }, { 8, 9 }, { 10, 11 }, { 12, 13 }, { 14, 15 }, { 16, 17 }, { 18, 19
    }, { 20, 21 }, { 22, 23 }, { 0, 2 }, { 1, 3 }, { 4, 6 }, { 5, 7 }, { 8, 10 }, { 9, 11 }, { 12, 14 }, { 13,
    15 }, { 16, 18 }, { 17, 19 }, { 20, 22 }, { 21, 23 }, { 1, 2 }, { 5, 6 }, { 9, 10 }, { 13, 14 }, { 17, 18
    }, { 21, 22 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 }, { 8, 12 }, { 9, 13 }, { 10, 14 }, { 11, 15 }, { 16,
    20 }, { 17, 21 }, { 18, 22 }, { 19, 23 }, { 2, 4 }, { 3, 5 }, { 10, 12 }, { 11, 13 }, { 18, 20 }, { 19, 21
    }, { 1, 2 }, { 3, 4 }, { 5, 6 }, { 9, 10 }, { 11, 12 }, { 13, 14 }, { 17, 18 }, { 19, 20 }, { 21, 22 }, {
    0, 8 }, { 1, 9 }, { 2, 10 }, { 3, 11 }, { 4, 12 }, { 5, 13 }, { 6, 14 }, { 7, 15 }, { 16, 24 }, { 4, 8 },
    { 5, 9 }, { 6, 10 }, { 7, 11 }, { 20, 24 }, { 2, 4 }, { 3, 5 }, { 6, 8 }, { 7, 9 }, { 10, 12 }, { 11, 13
    }, { 18, 20 }, { 19, 21 }, { 22, 24 }, { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, { 9, 10 }, { 11, 12 }, {
    13, 14 }, { 17, 18 }, { 19, 20 }, { 21, 22 }, { 23, 24 }, { 0, 16 }, { 1, 17 }, { 2, 18 }, { 3, 19 }, { 4,
    20 }, { 5, 21 }, { 6, 22 }, { 7, 23 }, { 8, 24 }, { 8, 16 }, { 9, 17 }, { 10, 18 }, { 11, 19 }, { 12, 20
    }, { 13, 21 }, { 6, 10 }, { 7, 11 }, { 12, 16 }, { 13, 17 }, { 10, 12 }, { 11, 13 }, { 11, 12 }
};
constexpr int kMedianOf25Output = 12;

template <int count, typename V, typename Min, typename Max>
inline void runNetwork (V* v, const NetworkStep (&steps)[count], Min&& lower, Max&& upper) noexcept
{
#if defined(__clang__)
 #pragma clang loop unroll(full)
#endif
    for (int i = 0; i < count; ++i)
    {
        const V lo = lower (v[steps[i].a], v[steps[i].b]);
        v[steps[i].b] = upper (v[steps[i].a], v[steps[i].b]);
        v[steps[i].a] = lo;
    }
}

#if defined(__x86_64__) && ! defined(__AVX2__)
 #define LUMETRA_MEDIAN_AVX2 1
// Thirty-two bytes of a row at a time with AVX2's byte minima and maxima (the
// same network, so the same medians); returns how many bytes it wrote, a
// multiple of 32.
template <int side, int count>
__attribute__ ((target ("avx2"))) int networkRowAvx2 (const uint8_t* const* rows, uint8_t* outRow, int rowBytes, int cn,
                                                      const NetworkStep (&steps)[count], int output)
{
    int p = 0;
    for (; p + 32 <= rowBytes; p += 32)
    {
        __m256i v[side * side];
        for (int d = 0; d < side; ++d)
            for (int c = 0; c < side; ++c)
                v[d * side + c] = _mm256_loadu_si256 ((const __m256i*) (rows[d] + p + c * cn));
#if defined(__clang__)
 #pragma clang loop unroll(full)
#endif
        for (int i = 0; i < count; ++i)
        {
            const __m256i lo = _mm256_min_epu8 (v[steps[i].a], v[steps[i].b]);
            v[steps[i].b] = _mm256_max_epu8 (v[steps[i].a], v[steps[i].b]);
            v[steps[i].a] = lo;
        }
        _mm256_storeu_si256 ((__m256i*) (outRow + p), v[output]);
    }
    return p;
}

const bool medianUseAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

template <int r>
void smallRadiusMedian (const uint8_t* src, uint8_t* dst, int width, int height, int srcStride, int dstStride, int cn)
{
    constexpr int side = 2 * r + 1;
    const auto& steps = [] () -> const auto& {
        if constexpr (r == 1)
            return kMedianOf9;
        else
            return kMedianOf25;
    }();
    constexpr int output = r == 1 ? kMedianOf9Output : kMedianOf25Output;

    const int rowBytes = width * cn;
    const int pad = r * cn;
    const int paddedBytes = rowBytes + 2 * pad;

    // The window's rows with their edge pixels repeated r times on each side.
    std::vector<uint8_t> padded ((size_t) side * (size_t) paddedBytes);
    auto padRow = [&] (uint8_t* out, const uint8_t* row)
    {
        for (int i = 0; i < r; ++i)
        {
            std::memcpy (out + i * cn, row, (size_t) cn);
            std::memcpy (out + pad + rowBytes + i * cn, row + rowBytes - cn, (size_t) cn);
        }
        std::memcpy (out + pad, row, (size_t) rowBytes);
    };

    // Each source row is padded once into the slot of its number modulo the
    // window's side: the rows of one window are consecutive, so they never
    // share a slot.
    int slotRow[side];
    for (int d = 0; d < side; ++d)
        slotRow[d] = -1;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* rows[side];
        for (int d = 0; d < side; ++d)
        {
            const int k = std::clamp (y + d - r, 0, height - 1);
            uint8_t* out = padded.data() + (size_t) (k % side) * (size_t) paddedBytes;
            if (slotRow[k % side] != k)
            {
                padRow (out, src + (size_t) k * (size_t) srcStride);
                slotRow[k % side] = k;
            }
            rows[d] = out;
        }

        uint8_t* outRow = dst + (size_t) y * (size_t) dstStride;
        int p = 0;
#if LUMETRA_MEDIAN_AVX2
        if (medianUseAvx2)
            p = networkRowAvx2<side> (rows, outRow, rowBytes, cn, steps, output);
#endif

#if defined(__SSE2__)
        auto block = [&] (int at)
        {
            __m128i v[side * side];
            for (int d = 0; d < side; ++d)
                for (int c = 0; c < side; ++c)
                    v[d * side + c] = _mm_loadu_si128 ((const __m128i*) (rows[d] + at + c * cn));
            runNetwork (v, steps, [] (__m128i a, __m128i b) { return _mm_min_epu8 (a, b); },
                        [] (__m128i a, __m128i b) { return _mm_max_epu8 (a, b); });
            _mm_storeu_si128 ((__m128i*) (outRow + at), v[output]);
        };

        for (; p + 16 <= rowBytes; p += 16)
            block (p);
        if (p < rowBytes && rowBytes >= 16)
        {
            block (rowBytes - 16); // the tail, overlapping the last whole block
            p = rowBytes;
        }
#endif

        for (; p < rowBytes; ++p)
        {
            uint8_t v[side * side];
            for (int d = 0; d < side; ++d)
                for (int c = 0; c < side; ++c)
                    v[d * side + c] = rows[d][p + c * cn];
            runNetwork (v, steps, [] (uint8_t a, uint8_t b) { return std::min (a, b); },
                        [] (uint8_t a, uint8_t b) { return std::max (a, b); });
            outRow[p] = v[output];
        }
    }
}
} // namespace

void histogramMulAdd (int factor, const int32_t* from, int32_t* to) noexcept
{
    for (int i = 0; i < 16; ++i)
        to[i] += factor * from[i];
}

void constantTimeMedianStripe (const uint8_t* src, uint8_t* dst, int stripeWidth, int height, int srcStride,
                               int dstStride, int r, int cn, bool padLeft, bool padRight)
{
    const int n = stripeWidth;

    if (n <= 0 || height <= 0 || r < 0 || cn < 1 || cn > 4)
        return;

    const int t = 2 * r * r + 2 * r;

    // Column histograms: coarse (n cn 16) and fine (n cn 256) counts.
    std::vector<int32_t> coarseCounts ((size_t) n * (size_t) cn * 16, 0);
    std::vector<int32_t> fineCounts ((size_t) n * (size_t) cn * 256, 0);
    int32_t* const hCoarse = coarseCounts.data();
    int32_t* const hFine = fineCounts.data();

    auto coarseOf = [&] (int c, int j) noexcept { return hCoarse + (size_t) 16 * ((size_t) n * (size_t) c + (size_t) j); };
    auto segmentOf = [&] (int c, int k, int j) noexcept
    {
        return hFine + (size_t) 16 * ((size_t) n * (size_t) (16 * c + k) + (size_t) j);
    };

    auto rowOf = [&] (int y) noexcept { return src + (size_t) y * (size_t) srcStride; };

    auto countRow = [&] (const uint8_t* row, int times) noexcept
    {
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < cn; ++c)
            {
                const int v = row[j * cn + c];
                coarseOf (c, j)[v >> 4] += times;
                segmentOf (c, v >> 4, j)[v & 15] += times;
            }
    };

    // Rows above the picture repeat row 0: row 0 counts r + 1 times, then rows
    // 0 .. r - 1 once more (rows below the last repeat the last).
    countRow (rowOf (0), r + 1);
    for (int i = 0; i < r; ++i)
        countRow (rowOf (std::min (i, height - 1)), 1);

    std::unique_ptr<KernelHistogram[]> kernels (new KernelHistogram[(size_t) cn]);
    int luc[4][16];

    const int firstColumn = padLeft ? 0 : r;
    const int lastColumn = padRight ? n - 1 : n - r - 1;

    for (int y = 0; y < height; ++y)
    {
        // Slide every column histogram down one row.
        {
            const uint8_t* out = rowOf (std::max (0, y - r - 1));
            const uint8_t* in = rowOf (std::min (height - 1, y + r));

            for (int j = 0; j < n; ++j)
                for (int c = 0; c < cn; ++c)
                {
                    const int vo = out[j * cn + c];
                    const int vi = in[j * cn + c];
                    int32_t* coarse = coarseOf (c, 0) + 16 * j;
                    --coarse[vo >> 4];
                    ++coarse[vi >> 4];
                    --segmentOf (c, vo >> 4, j)[vo & 15];
                    ++segmentOf (c, vi >> 4, j)[vi & 15];
                }
        }

        // The kernel starts anew on every row.
        for (int c = 0; c < cn; ++c)
        {
            KernelHistogram& h = kernels[(size_t) c];
            std::memset (&h, 0, sizeof (KernelHistogram));
            std::memset (luc[c], 0, sizeof (luc[c]));

            if (padLeft)
            {
                histogramMulAdd (r, coarseOf (c, 0), h.coarse);
                for (int j = 0; j < r; ++j)
                    histogramAdd (coarseOf (c, std::min (j, n - 1)), h.coarse);
            }
            else
            {
                for (int j = 0; j < 2 * r; ++j)
                    histogramAdd (coarseOf (c, j), h.coarse);
            }

            for (int k = 0; k < 16; ++k)
                histogramMulAdd (2 * r + 1, segmentOf (c, k, 0), h.fine[k]);
        }

        uint8_t* const outRow = dst + (size_t) y * (size_t) dstStride;

        for (int x = firstColumn; x <= lastColumn; ++x)
        {
            const int entering = std::min (x + r, n - 1);
            const int leaving = std::max (x - r, 0);

            for (int c = 0; c < cn; ++c)
            {
                KernelHistogram& h = kernels[(size_t) c];
                histogramAdd (coarseOf (c, entering), h.coarse);

                // The coarse bin where the running count passes t holds the median.
                int sum = 0;
                int k = 0;
                for (; k < 15; ++k)
                {
                    const int next = sum + h.coarse[k];
                    if (next > t)
                        break;
                    sum = next;
                }

                // Bring that segment up to date: built anew when it is more than
                // a kernel behind, slid column by column otherwise.
                int32_t* const segment = h.fine[k];
                int& last = luc[c][k];

                if (last <= x - r)
                {
                    std::memset (segment, 0, 16 * sizeof (int32_t));
                    const int end = std::min (x + r, n - 1);
                    for (int j = x - r; j <= end; ++j)
                        histogramAdd (segmentOf (c, k, j), segment);
                    if (end < x + r)
                        histogramMulAdd (x + r - end, segmentOf (c, k, n - 1), segment);
                    last = x + r + 1;
                }
                else
                {
                    for (; last < x + r + 1; ++last)
                        histogramSubAdd (segmentOf (c, k, std::max (last - 2 * r - 1, 0)),
                                         segmentOf (c, k, std::min (last, n - 1)), segment);
                }

                histogramSub (coarseOf (c, leaving), h.coarse);

                int b = 0;
                for (; b < 15; ++b)
                {
                    sum += segment[b];
                    if (sum > t)
                        break;
                }

                outRow[x * cn + c] = (uint8_t) (16 * k + b);
            }
        }
    }
}

void constantTimeMedian (const uint8_t* src, uint8_t* dst, int width, int height, int srcStride, int dstStride,
                         int r, int cn, int memoryBudget)
{
    if (width <= 0 || height <= 0 || cn < 1 || cn > 4 || src == nullptr || dst == nullptr)
        return;

    if (r <= 0)
    {
        copyRows (src, dst, width * cn, height, srcStride, dstStride);
        return;
    }

    if (r == 1)
    {
        smallRadiusMedian<1> (src, dst, width, height, srcStride, dstStride, cn);
        return;
    }
    if (r == 2)
    {
        smallRadiusMedian<2> (src, dst, width, height, srcStride, dstStride, cn);
        return;
    }

    // A picture narrower than the kernel is one stripe with both edges
    // replicated; the stripe arithmetic below needs width > 2r.
    if (width < 2 * r + 1)
    {
        constantTimeMedianStripe (src, dst, width, height, srcStride, dstStride, r, cn, true, true);
        return;
    }

    // Columns one stripe may hold; a kernel wider than that widens the stripes
    // so that each still moves on by at least two columns.
    int columns = std::max (1, memoryBudget / kKernelHistogramBytes);
    if (columns <= 2 * r)
        columns = 4 * r + 2;

    const int stripes = (int) std::ceil ((double) (width - 2 * r) / (double) (columns - 2 * r));
    const int stripeSize = (int) std::ceil ((double) (width + stripes * 2 * r - 2 * r) / (double) stripes);

    for (int i = 0; i < width; i += stripeSize - 2 * r)
    {
        int stripe = stripeSize;

        if (i + stripeSize - 2 * r >= width || width - (i + stripeSize - 2 * r) < 2 * r + 1)
            stripe = width - i;

        const bool padLeft = i == 0;
        const bool padRight = stripe == width - i;

        constantTimeMedianStripe (src + (size_t) i * (size_t) cn, dst + (size_t) i * (size_t) cn, stripe, height,
                                  srcStride, dstStride, r, cn, padLeft, padRight);

        if (padRight)
            break;
    }
}

void medianFilterConstantTime (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, int r)
{
    SxRef<SxImageRgbaBytes> copy;
    if (! sxSourceApart (src, dst, copy))
        return;

    const int stride = src->width * 4;
    constantTimeMedian ((const uint8_t*) src->data, (uint8_t*) dst->data, src->width, src->height, stride, stride,
                        r, 4, kConstantTimeMedianBudget);
}

void medianFilterMaskConstantTime (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int r)
{
    SxRef<SxImageAlphaByte> copy;
    if (! sxSourceApart (src, dst, copy))
        return;

    constantTimeMedian (src->data, dst->data, src->width, src->height, src->width, dst->width, r, 1,
                        kConstantTimeMedianBudget);
}

void medianFilterAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int r)
{
    medianFilterMaskConstantTime (src, dst, r);
}

//==============================================================================
MedianFilterAlphaThread::MedianFilterAlphaThread (SxImageAlphaByte* b, float rad)
    : juce::Thread ("MedianFilterAlphaThread"), band (b), radius (rad)
{
}

MedianFilterAlphaThread::~MedianFilterAlphaThread() = default;

void MedianFilterAlphaThread::run()
{
    medianFilterMaskConstantTime (band, band, (int) radius);
}

MedianFilterColorThread::MedianFilterColorThread (SxImageRgbaBytes* b, float rad)
    : juce::Thread ("MedianFilterColorThread"), band (b), radius (rad)
{
}

MedianFilterColorThread::~MedianFilterColorThread() = default;

void MedianFilterColorThread::run()
{
    medianFilterConstantTime (band, band, (int) radius);
}

//==============================================================================
namespace
{
// The two-band split: the upper band (rows 0 .. half + r - 1) on a worker, the
// lower band (rows half - r .. h - 1) on the calling thread, each filtered as a
// picture of its own. Rows half - 1 and half see a whole kernel inside their
// band, so the assembled picture equals the one-band result. The worker is
// always waited for: it cannot stop part-way, and it writes into its band.
template <typename Image, typename Worker, typename Filter>
void filterInTwoBands (Image& image, float radius, int bytesPerPixel, Filter&& filterInPlace)
{
    const int r = radius > 0.0f ? (int) radius : 0;
    const int w = image.width;
    const int h = image.height;
    const int half = h / 2;

    if (image.isNull() || r == 0)
        return;

    // Bands that would reach past each other's middle: one band.
    if (r >= half)
    {
        filterInPlace (&image, r);
        return;
    }

    const size_t rowBytes = (size_t) w * (size_t) bytesPerPixel;
    auto rowOf = [rowBytes] (Image& im, int y) { return (uint8_t*) im.data + (size_t) y * rowBytes; };

    SxRef<Image> top = SxRef<Image>::adopt (new Image (w, half + r));
    SxRef<Image> bottom = SxRef<Image>::adopt (new Image (w, h - half + r));

    if (top->isNull() || bottom->isNull())
    {
        filterInPlace (&image, r);
        return;
    }

    std::memcpy (rowOf (*top, 0), rowOf (image, 0), rowBytes * (size_t) (half + r));
    std::memcpy (rowOf (*bottom, 0), rowOf (image, half - r), rowBytes * (size_t) (h - half + r));

    Worker worker (top.get(), (float) r);
    const bool started = worker.startThread();

    filterInPlace (bottom.get(), r);

    if (started)
        worker.waitForThreadToExit (-1);
    else
        worker.run();

    std::memcpy (rowOf (image, 0), rowOf (*top, 0), rowBytes * (size_t) half);
    std::memcpy (rowOf (image, half), rowOf (*bottom, r), rowBytes * (size_t) (h - half));
}
} // namespace

void SxImageRgbaBytes::medianFilterThreaded (float radius)
{
    filterInTwoBands<SxImageRgbaBytes, MedianFilterColorThread> (
        *this, radius, 4, [] (SxImageRgbaBytes* band, int r) { medianFilterConstantTime (band, band, r); });
}

void SxImageAlphaByte::medianFilterThreaded (float radius)
{
    filterInTwoBands<SxImageAlphaByte, MedianFilterAlphaThread> (
        *this, radius, 1, [] (SxImageAlphaByte* band, int r) { medianFilterMaskConstantTime (band, band, r); });
}
