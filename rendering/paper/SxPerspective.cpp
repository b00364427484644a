#include "rendering/paper/SxPerspective.h"
#include "core/support/SxProcessor.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSampleRows.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxDisplaceInline.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// Two bilinear samples of sxSampleRowsBilinearPair at once, one in each half
// of the lanes: the same operations per channel, so the same pixels. Pixel k
// reads columns c0[k] and c0[k] + 1 (both inside) of rows r0[k] and r1[k].
SX_AVX2_BEGIN
__m256 mixEight (__m256 c, __m256 o, __m256 t, __m256 rest)
{
    const __m256 v = _mm256_add_ps (_mm256_mul_ps (o, t), _mm256_mul_ps (c, rest));
    const __m256 limited = _mm256_min_ps (_mm256_max_ps (v, _mm256_setzero_ps()), _mm256_set1_ps (255.0f));
    return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (limited));
}

// The channels of pixels a and b in the low and high lanes of `left`, and
// of the pixels after them in those of `right`: one load a pair.
void channelsOfPairs (const SxPixel* a, const SxPixel* b, __m256& left, __m256& right)
{
    const __m128i both = _mm_unpacklo_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a)),
                                             _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (b)));
    left = _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (both));
    right = _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_srli_si128 (both, 8)));
}

void sampleTwo (const SxPixel* top0, const SxPixel* bottom0, const SxPixel* top1, const SxPixel* bottom1,
                float fx0, float fy0, float fx1, float fy1, SxPixel* out)
{
    const __m256 tx = _mm256_setr_ps (fx0, fx0, fx0, fx0, fx1, fx1, fx1, fx1);
    const float rx0 = 1.0f - fx0, rx1 = 1.0f - fx1, ry0 = 1.0f - fy0, ry1 = 1.0f - fy1;
    const __m256 rx = _mm256_setr_ps (rx0, rx0, rx0, rx0, rx1, rx1, rx1, rx1);
    __m256 topLeft, topRight, bottomLeft, bottomRight;
    channelsOfPairs (top0, top1, topLeft, topRight);
    channelsOfPairs (bottom0, bottom1, bottomLeft, bottomRight);
    const __m256 above = mixEight (topLeft, topRight, tx, rx);
    const __m256 below = mixEight (bottomLeft, bottomRight, tx, rx);
    const __m256 result = mixEight (above, below, _mm256_setr_ps (fy0, fy0, fy0, fy0, fy1, fy1, fy1, fy1),
                                    _mm256_setr_ps (ry0, ry0, ry0, ry0, ry1, ry1, ry1, ry1));
    const __m256i i32 = _mm256_cvttps_epi32 (result);
    const __m128i i16 = _mm_packs_epi32 (_mm256_castsi256_si128 (i32), _mm256_extracti128_si256 (i32, 1));
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (out), _mm_packus_epi16 (i16, i16));
}

// What the displacement of one row needs, for displaceEight.
struct DisplaceRowSetup
{
    const SxPixel* const* rows;
    SxPixel* out;
    const float* mapRow;
    const int* column;
    const float* direction;
    int x0, y, width, height;
    float amount, dy, mw, mh;
    bool flatStays;
};

// Pixels x0 + i .. x0 + i + 7 of the row, eight lanes at a time with the
// operations of Displacer::displaceRow's four-wide step (so the same
// pixels): the displaced points, then the samples two by two where both
// read two columns inside, else one by one.
void displaceEight (const DisplaceRowSetup& k, int i)
{
    const __m256 zero = _mm256_setzero_ps();
    const int x = k.x0 + i;
    const __m256 xs = _mm256_add_ps (_mm256_set1_ps ((float) x), _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    const int* c = k.column + i;
    const __m256 v = _mm256_setr_ps (k.mapRow[c[0]], k.mapRow[c[1]], k.mapRow[c[2]], k.mapRow[c[3]], k.mapRow[c[4]],
                                     k.mapRow[c[5]], k.mapRow[c[6]], k.mapRow[c[7]]);
    if (k.flatStays && _mm256_movemask_ps (_mm256_cmp_ps (v, zero, _CMP_EQ_OQ)) == 0xff)
    {
        std::memcpy (k.out + x, k.rows[k.y] + x, 8 * sizeof (SxPixel));
        return;
    }
    const auto select = [] (__m256 mask, __m256 a, __m256 b) { return _mm256_blendv_ps (b, a, mask); };
    const auto clampLanes = [&] (__m256 value, __m256 last) {
        return select (_mm256_cmp_ps (value, zero, _CMP_LT_OQ), zero, select (_mm256_cmp_ps (last, value, _CMP_LT_OQ), last, value));
    };
    const __m256 two75 = _mm256_set1_ps (2.75f), amount = _mm256_set1_ps (k.amount);
    const __m256 infinity = _mm256_set1_ps (std::numeric_limits<float>::infinity());
    const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 rowY = _mm256_set1_ps ((float) k.y);
    const __m256 finite = _mm256_cmp_ps (_mm256_and_ps (v, magnitude), infinity, _CMP_LT_OQ);
    const __m256 dx = _mm256_loadu_ps (k.direction + i);
    __m256 nx = _mm256_sub_ps (xs, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (v, dx), two75), amount));
    __m256 ny = _mm256_sub_ps (rowY, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (v, _mm256_set1_ps (k.dy)), two75), amount));
    const __m256 mapWidth = _mm256_set1_ps (k.mw), mapHeight = _mm256_set1_ps (k.mh);
    nx = _mm256_and_ps (_mm256_cmp_ps (nx, zero, _CMP_GE_OQ),
                        select (_mm256_cmp_ps (nx, mapWidth, _CMP_GE_OQ), _mm256_set1_ps (k.mw - 1.0f), nx));
    ny = _mm256_and_ps (_mm256_cmp_ps (ny, zero, _CMP_GE_OQ),
                        select (_mm256_cmp_ps (ny, mapHeight, _CMP_GE_OQ), _mm256_set1_ps (k.mh - 1.0f), ny));
    const __m256 px = clampLanes (select (finite, nx, xs), _mm256_set1_ps ((float) (k.width - 1)));
    const __m256 py = clampLanes (select (finite, ny, rowY), _mm256_set1_ps ((float) (k.height - 1)));

    const __m256i columns0 = _mm256_cvttps_epi32 (px), rows0 = _mm256_cvttps_epi32 (py);
    alignas (32) float fxs[8], fys[8];
    alignas (32) int xs0[8], ys0[8];
    _mm256_store_ps (fxs, _mm256_sub_ps (px, _mm256_cvtepi32_ps (columns0)));
    _mm256_store_ps (fys, _mm256_sub_ps (py, _mm256_cvtepi32_ps (rows0)));
    _mm256_store_si256 (reinterpret_cast<__m256i*> (xs0), columns0);
    _mm256_store_si256 (reinterpret_cast<__m256i*> (ys0), rows0);
    const int lastRow = k.height - 1, lastColumn = k.width - 1;
    for (int j = 0; j < 8; j += 2)
    {
        if (xs0[j] < lastColumn && xs0[j + 1] < lastColumn)
        {
            const int r0 = ys0[j], r1 = r0 < lastRow ? r0 + 1 : r0;
            const int s0 = ys0[j + 1], s1 = s0 < lastRow ? s0 + 1 : s0;
            sampleTwo (k.rows[r0] + xs0[j], k.rows[r1] + xs0[j], k.rows[s0] + xs0[j + 1], k.rows[s1] + xs0[j + 1],
                       fxs[j], fys[j], fxs[j + 1], fys[j + 1], k.out + x + j);
            continue;
        }
        for (int m = j; m < j + 2; ++m)
        {
            const int r0 = ys0[m], c0 = xs0[m];
            const int r1 = r0 < lastRow ? r0 + 1 : r0;
            k.out[x + m] = c0 < lastColumn ? sxSampleRowsBilinearPair (k.rows[r0], k.rows[r1], c0, fxs[m], fys[m])
                                           : sxbilinear::bilinearFromRows (k.rows[r0], k.rows[r1], c0, c0, fxs[m], fys[m]);
        }
    }
}
SX_AVX2_END

#define LUMETRA_DISPLACE_AVX2 1
#endif

// Fills rows of the target from an undisplaced picture of its size, whose
// row r is rows[r], sampled bilinearly where each pixel's displaced point
// lands. The displacement's direction across and the map column depend on
// the column alone, and are taken once per render.
class Displacer
{
public:
    Displacer (const SxImageRgbaBytes& target, const SxHeightMap& map, SxFloatPoint centreToUse, float amountToUse,
               float left, float right)
        : heightMap (map), centre (centreToUse), amount (amountToUse), width (target.width), height (target.height),
          x0 (std::max (0, sxTruncToInt (left))), moves (! map.isEmpty()), mw ((float) map.width),
          mh ((float) map.height)
    {
        const float last = std::min (right, (float) (width - 1));
        for (int x = x0; (float) x <= last; ++x)
            ++count;
        if (! moves)
            return;
        directions.resize ((size_t) count);
        columns.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            directions[(size_t) i] = sxDisplaceDirection ((float) (x0 + i), centre.x, mw);
            columns[(size_t) i] = sxDisplaceIndex ((float) (x0 + i), map.width);
        }
    }

    // Fills row y of the target (whose pixels are `out`).
    void displaceRow (const SxPixel* const* rows, SxPixel* out, int y) const
    {
        if (count <= 0)
            return;
        if (! moves)
        {
            // Without heights no point moves: every pixel samples itself.
            for (int x = x0; x < x0 + count; ++x)
                out[x] = sample (rows, (float) x, (float) y);
            return;
        }

        const float dy = sxDisplaceDirection ((float) y, centre.y, mh);
        const float* mapRow = heightMap.getRow (sxDisplaceIndex ((float) y, heightMap.height));
        const float py = (float) y;
        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time: the displaced point and its clamping with
        // the operations of sxDisplaceByHeight and std::clamp, lane by lane
        // (so the same values); a height that is not finite keeps the
        // pixel's own point. The samples then pixel by pixel.
        const __m128 two75 = _mm_set1_ps (2.75f), amountLanes = _mm_set1_ps (amount);
        const __m128 zero = _mm_setzero_ps(), mapWidth = _mm_set1_ps (mw), mapHeight = _mm_set1_ps (mh);
        const __m128 mapLastX = _mm_set1_ps (mw - 1.0f), mapLastY = _mm_set1_ps (mh - 1.0f);
        const __m128 lastX = _mm_set1_ps ((float) (width - 1)), lastY = _mm_set1_ps ((float) (height - 1));
        const __m128 rowY = _mm_set1_ps (py), dyLanes = _mm_set1_ps (dy);
        const __m128 infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto select = [] (__m128 mask, __m128 a, __m128 b) {
            return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
        };
        // std::clamp (v, 0, last) of values that are numbers.
        const auto clampLanes = [&] (__m128 v, __m128 last) {
            return select (_mm_cmplt_ps (v, zero), zero, select (_mm_cmplt_ps (last, v), last, v));
        };
        const int* column = columns.data();
        const float* direction = directions.data();
        // A height of 0 leaves a pixel where it is when the map has the
        // picture's size and the amount is a number.
        const bool flatStays = heightMap.width == width && heightMap.height == height && std::isfinite (amount);
#if defined(LUMETRA_DISPLACE_AVX2)
        const bool avx2 = sxProcessorHasAvx2();
        if (avx2)
        {
            const DisplaceRowSetup setup { rows, out, mapRow, column, direction, x0, y, width, height,
                                           amount, dy, mw, mh, flatStays };
            for (; i + 8 <= count; i += 8)
                displaceEight (setup, i);
        }
#endif
        for (; i + 4 <= count; i += 4)
        {
            const int x = x0 + i;
            const __m128 xs = _mm_setr_ps ((float) x, (float) (x + 1), (float) (x + 2), (float) (x + 3));
            const __m128 v = _mm_setr_ps (mapRow[column[i]], mapRow[column[i + 1]], mapRow[column[i + 2]],
                                          mapRow[column[i + 3]]);
            if (flatStays && _mm_movemask_ps (_mm_cmpeq_ps (v, zero)) == 15)
            {
                // No height: each point is the pixel itself, whose sample
                // (both weights 0) is that pixel.
                std::memcpy (out + x, rows[y] + x, 4 * sizeof (SxPixel));
                continue;
            }
            const __m128 finite = _mm_cmplt_ps (_mm_and_ps (v, magnitude), infinity);
            const __m128 dx = _mm_loadu_ps (direction + i);
            __m128 nx = _mm_sub_ps (xs, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (v, dx), two75), amountLanes));
            __m128 ny = _mm_sub_ps (rowY, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (v, dyLanes), two75), amountLanes));
            nx = _mm_and_ps (_mm_cmpge_ps (nx, zero), select (_mm_cmpge_ps (nx, mapWidth), mapLastX, nx));
            ny = _mm_and_ps (_mm_cmpge_ps (ny, zero), select (_mm_cmpge_ps (ny, mapHeight), mapLastY, ny));
            const __m128 px = clampLanes (select (finite, nx, xs), lastX);
            const __m128 pyLanes = clampLanes (select (finite, ny, rowY), lastY);

            // The sampler's columns and rows: the points lie inside the
            // picture, where its own clamping changes nothing.
            const __m128i columns0 = _mm_cvttps_epi32 (px);
            const __m128i rows0 = _mm_cvttps_epi32 (pyLanes);
            alignas (16) float fxs[4], fys[4];
            alignas (16) int xs0[4], ys0[4];
            _mm_store_ps (fxs, _mm_sub_ps (px, _mm_cvtepi32_ps (columns0)));
            _mm_store_ps (fys, _mm_sub_ps (pyLanes, _mm_cvtepi32_ps (rows0)));
            _mm_store_si128 ((__m128i*) xs0, columns0);
            _mm_store_si128 ((__m128i*) ys0, rows0);
            int k = 0;
#if defined(LUMETRA_DISPLACE_AVX2)
            // Two pixels at a time where both read two columns inside.
            if (avx2)
                for (; k < 4 && xs0[k] < width - 1 && xs0[k + 1] < width - 1; k += 2)
                {
                    const int r0 = ys0[k], r1 = r0 < height - 1 ? r0 + 1 : r0;
                    const int s0 = ys0[k + 1], s1 = s0 < height - 1 ? s0 + 1 : s0;
                    sampleTwo (rows[r0] + xs0[k], rows[r1] + xs0[k], rows[s0] + xs0[k + 1], rows[s1] + xs0[k + 1],
                               fxs[k], fys[k], fxs[k + 1], fys[k + 1], out + x + k);
                }
#endif
            for (; k < 4; ++k)
            {
                const int r0 = ys0[k], c0 = xs0[k];
                const int r1 = r0 < height - 1 ? r0 + 1 : r0;
                out[x + k] = c0 < width - 1 ? sxSampleRowsBilinearPair (rows[r0], rows[r1], c0, fxs[k], fys[k])
                                            : sxbilinear::bilinearFromRows (rows[r0], rows[r1], c0, c0, fxs[k], fys[k]);
            }
        }
#endif
        for (; i < count; ++i)
        {
            const int x = x0 + i;
            SxFloatPoint p ((float) x, py);
            sxDisplaceByHeight (p, directions[(size_t) i], dy, mapRow[columns[(size_t) i]], mw, mh, amount);
            out[x] = sample (rows, p.x, p.y);
        }
    }

private:
    // The sample at a point that is a number: held inside the picture.
    SxPixel sample (const SxPixel* const* rows, float x, float y) const
    {
        const float px = std::clamp (x, 0.0f, (float) (width - 1));
        const float py = std::clamp (y, 0.0f, (float) (height - 1));
        const int r0 = (int) py;
        const int r1 = r0 < height - 1 ? r0 + 1 : r0;
        return sxSampleRowsBilinear (rows[r0], rows[r1], width, px, py - (float) r0);
    }

    const SxHeightMap& heightMap;
    const SxFloatPoint centre;
    const float amount;
    const int width, height, x0;
    int count = 0;
    const bool moves;
    const float mw, mh;
    std::vector<float> directions;
    std::vector<int> columns;
};

// The row pointers of a whole picture.
std::vector<const SxPixel*> rowsOf (const SxImageRgbaBytes& picture)
{
    std::vector<const SxPixel*> rows ((size_t) picture.height);
    for (int r = 0; r < picture.height; ++r)
        rows[(size_t) r] = picture.getRow (r);
    return rows;
}

void displaceFromCopy (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxHeightMap& map,
                       SxFloatPoint centre, float amount, const SxFloatRect& band)
{
    const Displacer displacer (target, map, centre, amount, band.left, band.right);
    const auto rows = rowsOf (source);
    const int y0 = std::max (0, sxTruncToInt (band.top));
    const float bottom = std::min (band.bottom, (float) (target.height - 1));
    for (int y = y0; (float) y <= bottom; ++y)
        displacer.displaceRow (rows.data(), target.getRow (y), y);
}

// The rows of the undisplaced picture that displaceRows reads for each row
// of the target: a row's points move along y by its heights times a factor
// of the row alone, monotonically, so the row's lowest and highest heights
// bound them. Rows whose bound cannot be trusted (heights so large that
// the product overflows) read from anywhere.
struct RowReach
{
    int first = 0, last = 0;
};

std::vector<RowReach> findRowReaches (const SxImageRgbaBytes& target, const SxHeightMap& map, SxFloatPoint centre,
                                      float amount)
{
    const int height = target.height;
    struct Range
    {
        float low = 0.0f, high = 0.0f;
        bool finite = false, other = false;
    };
    // The lowest and highest finite height of a row (any zero's sign is
    // of no matter: it moves no point), and whether any is not finite.
    const auto rangeOf = [] (const float* row, int count) {
        float low = std::numeric_limits<float>::infinity(), high = -low;
        bool other = false;
        int x = 0;
#if defined(__SSE2__)
        const __m128 infinity = _mm_set1_ps (low), minusInfinity = _mm_set1_ps (high);
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        __m128 lows = infinity, highs = minusInfinity, others = _mm_setzero_ps();
        for (; x + 4 <= count; x += 4)
        {
            const __m128 v = _mm_loadu_ps (row + x);
            const __m128 finite = _mm_cmplt_ps (_mm_and_ps (v, magnitude), infinity);
            lows = _mm_min_ps (lows, _mm_or_ps (_mm_and_ps (finite, v), _mm_andnot_ps (finite, infinity)));
            highs = _mm_max_ps (highs, _mm_or_ps (_mm_and_ps (finite, v), _mm_andnot_ps (finite, minusInfinity)));
            others = _mm_or_ps (others, _mm_andnot_ps (finite, _mm_castsi128_ps (_mm_set1_epi32 (-1))));
        }
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, lows);
        for (const float v : lanes)
            low = std::min (low, v);
        _mm_store_ps (lanes, highs);
        for (const float v : lanes)
            high = std::max (high, v);
        other = _mm_movemask_ps (others) != 0;
#endif
        for (; x < count; ++x)
        {
            const float v = row[x];
            if (! std::isfinite (v))
            {
                other = true;
                continue;
            }
            low = std::min (low, v);
            high = std::max (high, v);
        }
        Range range;
        range.finite = low <= high;
        range.other = other;
        if (range.finite)
        {
            range.low = low;
            range.high = high;
        }
        return range;
    };
    std::vector<Range> ranges ((size_t) map.height);
    SxRowBandOptions options;
    options.name = "PerspectiveReachThread";
    runInRowBands (
        map.width, map.height,
        [&] (int top, int bottom) {
            for (int r = top; r <= bottom; ++r)
                ranges[(size_t) r] = rangeOf (map.getRow (r), map.width);
        },
        options);

    const float mw = (float) map.width, mh = (float) map.height;
    std::vector<RowReach> reaches ((size_t) height);
    for (int y = 0; y < height; ++y)
    {
        const Range& range = ranges[(size_t) sxDisplaceIndex ((float) y, map.height)];
        const float dy = sxDisplaceDirection ((float) y, centre.y, mh);
        int first = y, last = y < height - 1 ? y + 1 : y;
        bool anywhere = false;
        auto include = [&] (float v) {
            if (! std::isfinite (v * dy * 2.75f * amount))
            {
                anywhere = true;
                return;
            }
            SxFloatPoint p (0.0f, (float) y);
            sxDisplaceByHeight (p, 0.0f, dy, v, mw, mh, amount);
            const float py = p.y == p.y ? std::clamp (p.y, 0.0f, (float) (height - 1)) : (float) y;
            const int r0 = (int) py;
            // A row of room on either side for rounding.
            first = std::min (first, std::max (r0 - 1, 0));
            last = std::max (last, std::min (r0 + 2, height - 1));
        };
        if (range.finite)
        {
            include (range.low);
            include (range.high);
        }
        reaches[(size_t) y] = anywhere ? RowReach { 0, height - 1 } : RowReach { first, last };
    }
    return reaches;
}

// A buffer of pixels left as the allocator gives it: whoever fills it first
// touches its pages.
class RowStore
{
public:
    bool allocate (size_t pixels)
    {
        if (pixels == 0)
            return true;
        data.reset (static_cast<SxPixel*> (std::malloc (pixels * sizeof (SxPixel))));
        return data != nullptr;
    }

    SxPixel* row (int r, int width) const noexcept { return data.get() + (size_t) r * (size_t) width; }

private:
    struct Free
    {
        void operator() (SxPixel* p) const noexcept { std::free (p); }
    };
    std::unique_ptr<SxPixel, Free> data;
};

// Rows of pixels in a buffer someone else owns.
struct RowView
{
    SxPixel* data = nullptr;

    SxPixel* row (int r, int width) const noexcept { return data + (size_t) r * (size_t) width; }
};

// What one band of the in-place displacement keeps: the rows all its rows
// read (reach), the ring of its own rows it has saved (ringRows long: the
// most any of its rows reads of its own rows above it, itself included),
// and its halo, the undisplaced rows of its own that other bands read: the
// first ones (read by the bands above) and the last ones (read by the bands
// below), one run when they meet.
struct BandPlan
{
    SxRowBand band;
    RowReach reach;
    int ringRows = 1;
    SxRowBand haloFirst, haloLast; // rows of the band, possibly empty
    RowView ring, halo;
    std::vector<const SxPixel*> rows; // while displacing: where each row it reads is

    int haloRows() const noexcept
    {
        return (haloFirst.bottom - haloFirst.top + 1) + (haloLast.bottom - haloLast.top + 1);
    }

    // The halo row holding row r of the band, or -1 when it holds none.
    int haloSlot (int r) const noexcept
    {
        if (r >= haloFirst.top && r <= haloFirst.bottom)
            return r - haloFirst.top;
        if (r >= haloLast.top && r <= haloLast.bottom)
            return (haloFirst.bottom - haloFirst.top + 1) + r - haloLast.top;
        return -1;
    }
};

std::vector<BandPlan> planBands (const std::vector<SxRowBand>& bands, const std::vector<RowReach>& reaches)
{
    std::vector<BandPlan> plans;
    for (const auto& band : bands)
    {
        if (band.isEmpty())
            continue;
        BandPlan plan;
        plan.band = band;
        plan.reach = { band.top, band.bottom };
        for (int y = band.top; y <= band.bottom; ++y)
        {
            const RowReach& r = reaches[(size_t) y];
            plan.reach.first = std::min (plan.reach.first, r.first);
            plan.reach.last = std::max (plan.reach.last, r.last);
            plan.ringRows = std::max (plan.ringRows, y - std::max (r.first, band.top) + 1);
        }
        plans.push_back (std::move (plan));
    }
    for (auto& plan : plans)
    {
        // The rows of this band that the other bands read: every band reads
        // one run of rows around its own.
        int firstEnd = plan.band.top - 1, lastStart = plan.band.bottom + 1;
        for (const auto& other : plans)
        {
            if (other.band.bottom < plan.band.top)
                firstEnd = std::max (firstEnd, std::min (other.reach.last, plan.band.bottom));
            else if (other.band.top > plan.band.bottom)
                lastStart = std::min (lastStart, std::max (other.reach.first, plan.band.top));
        }
        if (lastStart <= firstEnd + 1)
        {
            plan.haloFirst = plan.band;
            plan.haloLast = { plan.band.bottom + 1, plan.band.bottom };
        }
        else
        {
            plan.haloFirst = { plan.band.top, firstEnd };
            plan.haloLast = { lastStart, plan.band.bottom };
        }
    }
    return plans;
}
} // namespace

void renderPerspectiveRows (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, const SxHeightMap& map,
                            const SxMaterial& material, SxFloatPoint centre, const SxFloatRect& band)
{
    if (source == nullptr || source->data == nullptr || target.data == nullptr || map.data == nullptr)
        return;
    if (source->width != target.width || source->height != target.height)
        return;
    const float amount = material.warp * (float) std::max (target.width, target.height) / 1024.0f;
    displaceFromCopy (*source, target, map, centre, amount, band);
}

void renderPerspectiveFromMapCentre (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || map.isEmpty())
        return;

    const SxImageRgbaBytes copy (target);
    if (copy.data == nullptr)
        return;

    const SxFloatPoint centre ((float) map.width * 0.5f, (float) map.height * 0.5f);
    const float amount = material.resolutionScale * material.warp;
    displaceFromCopy (copy, target, map, centre, amount,
                      SxFloatRect (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1)));
}

void renderPerspective (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material, SxFloatPoint centre)
{
    renderPerspectiveInBands (target, map, material, centre, {});
}

bool renderPerspectiveInBands (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material,
                               SxFloatPoint centre, const SxCancelCheck& cancel)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || map.data == nullptr || map.width <= 0
        || map.height <= 0)
        return true;

    const int width = target.width, height = target.height;
    const float amount = material.warp * (float) std::max (width, height) / 1024.0f;
    const size_t rowBytes = (size_t) width * sizeof (SxPixel);

    SxRowBandOptions options;
    options.rowsPerStep = sxPerspectiveRowsPerStep;
    options.cancel = &cancel;
    options.name = "PerspectiveThread";
    SxRowBandOptions copyOptions;
    copyOptions.name = "PerspectiveCopyThread";

    const Displacer displacer (target, map, centre, amount, 0.0f, (float) (width - 1));
    const auto reaches = findRowReaches (target, map, centre, amount);
    const int processors = getNumCpusCached();
    const auto bands = computeRowBands (processors, height);
    const auto keptRowsOf = [] (const std::vector<BandPlan>& plans) {
        size_t rows = 0;
        for (const auto& plan : plans)
            rows += (size_t) plan.ringRows + (size_t) plan.haloRows();
        return rows;
    };
    // The in-place pass runs in pieces, two a band, each taken by whichever
    // thread is free: how long a row takes depends on where its points
    // fall, so bands of equal rows may end far apart. Each piece keeps its
    // own halo (more pieces would keep more rows at the render's peak);
    // when the pieces would keep too many rows, the bands do it.
    std::vector<SxRowBand> halves;
    for (const auto& band : bands)
        for (int i = 0; i < 2; ++i)
        {
            const int rows = band.bottom - band.top + 1;
            const SxRowBand half { band.top + rows * i / 2, band.top + rows * (i + 1) / 2 - 1 };
            if (! half.isEmpty())
                halves.push_back (half);
        }
    auto plans = planBands (halves, reaches);
    if (keptRowsOf (plans) * 2 > (size_t) height)
        plans = planBands (bands, reaches);

    if (keptRowsOf (plans) * 2 > (size_t) height)
    {
        // The rows the bands read of each other's are most of the picture:
        // every band reads undisplaced pixels from one private copy, made in
        // the same bands first, so that the band threads write its fresh
        // pages, before any band displaces.
        RowStore copy;
        if (! copy.allocate ((size_t) width * (size_t) height))
            return true;
        runRowBands (bands, [&] (int top, int bottom) {
            std::memcpy (copy.row (top, width), target.getRow (top), (size_t) (bottom - top + 1) * rowBytes);
        }, copyOptions);
        std::vector<const SxPixel*> rows ((size_t) height);
        for (int r = 0; r < height; ++r)
            rows[(size_t) r] = copy.row (r, width);
        return runRowBands (
            bands,
            [&] (int top, int bottom) {
                for (int y = top; y <= bottom; ++y)
                    displacer.displaceRow (rows.data(), target.getRow (y), y);
            },
            options);
    }

    // One banded pass that displaces every band in place, each band running
    // to its end without waiting for the others. Before it, in the same
    // bands, each band saves the undisplaced rows of its own that the other
    // bands read (its halo). A band then reads
    // the rows of other bands from their halos, its own rows above the one
    // it fills (and that one) from its ring, where each row goes just before
    // it is displaced, and its rows below straight from the picture, not yet
    // written.
    const auto planOf = [&plans] (int row) -> BandPlan& {
        for (auto& plan : plans)
            if (row >= plan.band.top && row <= plan.band.bottom)
                return plan;
        jassertfalse;
        return plans.front();
    };
    std::vector<SxRowBand> pieces;
    for (const auto& plan : plans)
        pieces.push_back (plan.band);
    // Every band's halo and ring in one buffer.
    const size_t keptRows = keptRowsOf (plans);
    RowStore kept;
    if (! kept.allocate (std::max<size_t> (keptRows, 1) * (size_t) width))
        return true;
    size_t nextRow = 0;
    for (auto& plan : plans)
    {
        plan.halo.data = kept.row ((int) nextRow, width);
        nextRow += (size_t) plan.haloRows();
        plan.ring.data = kept.row ((int) nextRow, width);
        nextRow += (size_t) plan.ringRows;
    }
    // Piece i is plan i's band.
    runRowPieces (pieces, [&] (size_t i, int top, int bottom) {
        const BandPlan& plan = plans[i];
        for (int y = std::max (top, plan.band.top); y <= bottom; ++y)
            if (const int slot = plan.haloSlot (y); slot >= 0)
                std::memcpy (plan.halo.row (slot, width), target.getRow (y), rowBytes);
    }, copyOptions);

    return runRowPieces (
        pieces,
        [&] (size_t i, int top, int bottom) {
            BandPlan& plan = plans[i];
            if (top == plan.band.top)
            {
                // The rows this band reads: other bands' from their halos,
                // its own from the picture until they go into the ring.
                plan.rows.assign ((size_t) height, nullptr);
                for (int r = plan.reach.first; r <= plan.reach.last; ++r)
                {
                    if (r >= plan.band.top && r <= plan.band.bottom)
                    {
                        plan.rows[(size_t) r] = target.getRow (r);
                        continue;
                    }
                    const BandPlan& owner = planOf (r);
                    const int slot = owner.haloSlot (r);
                    jassert (slot >= 0);
                    plan.rows[(size_t) r] = slot >= 0 ? owner.halo.row (slot, width) : target.getRow (r);
                }
            }
            for (int y = top; y <= bottom; ++y)
            {
                SxPixel* saved = plan.ring.row (y % plan.ringRows, width);
                std::memcpy (saved, target.getRow (y), rowBytes);
                plan.rows[(size_t) y] = saved;
                displacer.displaceRow (plan.rows.data(), target.getRow (y), y);
            }
        },
        options);
}
