#include "rendering/lighting/SxMaterial.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/support/SxProcessor.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxDisplaceInline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

SxMaterial::~SxMaterial() = default;

void SxMaterial::prepare (SxHeightMap* map, bool isFullQuality)
{
    heightMap = map;
    fullQuality = isFullQuality;

    const float g = 1.0f - (glossiness * 0.65f + 0.2f) + 0.1f;
    const float base = g * 10.0f;
    shininess = base * base;
    specularMultiplier = (1.0f - glossiness * 0.75f) * 2.0f + 1.0f;

    if (map != nullptr && ! map->isEmpty())
        resolutionScale = (float) std::max (map->width, map->height) / 1024.0f;
    else
        resolutionScale = 1.0f;
}

namespace
{
// The bilinear byte sampler of the relief texture (the grey picture's
// sampleAt of type 1), split into its row part and its column part.
struct RowTap
{
    const uint8_t* r0;
    const uint8_t* r1;
    int64_t fy;
};

using ColumnTap = SxTextureRows::ColumnTap;

inline RowTap rowTap (const SxImageAlphaByte& t, float y) noexcept
{
    const int h = t.height;
    const int y0 = std::clamp (sxTruncToIntPinned (y), 0, h - 1);
    const int y1 = std::clamp (y0 < h - 1 ? y0 + 1 : y0, 0, h - 1);
    const int64_t fy = sxTruncToIntPinned ((y - (float) y0) * 256.0f);
    return { t.data + (size_t) y0 * (size_t) t.width, t.data + (size_t) y1 * (size_t) t.width, fy };
}

inline ColumnTap columnTap (const SxImageAlphaByte& t, float x) noexcept
{
    const int w = t.width;
    // The position across is meant to lie in 0..w - 1; beyond that the edge
    // column is used.
    if (! (x >= 0.0f))
        x = 0.0f;
    else if (x > (float) (w - 1))
        x = (float) (w - 1);
    const int x0 = (int) x;
    return { x0, x0 < w - 1 ? x0 + 1 : x0, (int) ((x - (float) x0) * 256.0f) };
}

inline uint8_t sampleTaps (const RowTap& r, const ColumnTap& c) noexcept
{
    const int64_t top = ((r.r0[c.x0] * (256 - c.fx) + r.r0[c.x1] * c.fx + 127) >> 8) & 0xff;
    const int64_t bottom = ((r.r1[c.x0] * (256 - c.fx) + r.r1[c.x1] * c.fx + 127) >> 8) & 0xff;
    // Above the texture the weights extrapolate; the result stays in 0..255.
    const int64_t v = (top * (256 - r.fy) + bottom * r.fy + 127) >> 8;
    return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
}

#if defined(__SSE2__)
// heights[k] -= the height of byte samples[k] (heightOfByte, the same
// products in the same order), the samples clamped into 0 .. 255, for the
// four pixels from heights on, or with `need`, only where need[k] is not 0.
inline void subtractFour (float* heights, const uint8_t* need, __m128i samples, const SxMaterial& m) noexcept
{
    const __m128 bytes = _mm_min_ps (_mm_max_ps (_mm_cvtepi32_ps (samples), _mm_setzero_ps()), _mm_set1_ps (255.0f));
    const __m128 perByte = _mm_set1_ps ((m.fullQuality ? 1.0f : 1.35f) * 0.03f);
    const __m128 texture = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (perByte, bytes), _mm_set1_ps (m.textureDepth)), _mm_set1_ps (0.1f));
    const __m128 before = _mm_loadu_ps (heights);
    __m128 after = _mm_sub_ps (before, texture);
    if (need != nullptr)
    {
        uint32_t needed;
        std::memcpy (&needed, need, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i wide = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) needed), zero), zero);
        const __m128 skipped = _mm_castsi128_ps (_mm_cmpeq_epi32 (wide, zero));
        after = _mm_or_ps (_mm_and_ps (skipped, before), _mm_andnot_ps (skipped, after));
    }
    _mm_storeu_ps (heights, after);
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define SX_TEXTURE_EIGHT_WIDE 1
// What the warped rows need to know of one row, for the eight-wide path.
struct WarpedRow
{
    const SxMaterial* material;
    const SxImageAlphaByte* texture;
    const float* mapRow;            // the map row under the picture row
    const int* columnIndices;       // the map column under each column
    const float* columnDirections;  // the displacement's direction across
    bool mapColumnsFollow;          // the map column of column i is first + i
    int first;
    float py, dy, mw, mh, pictureWidth, pictureHeight;
};

SX_AVX2_BEGIN
inline __m256 selectTextureLanes (__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
}

// wrapped (a, t) of each of eight lanes, with the operations of the
// four-lane path.
__m256 wrapTextureLanes (__m256 a, float t)
{
    const __m256 tv = _mm256_set1_ps (t), t2 = _mm256_set1_ps (t + t), minusT = _mm256_set1_ps (-t),
                 minusT2 = _mm256_set1_ps (-(t + t));
    const __m256 inside = _mm256_and_ps (_mm256_cmp_ps (a, minusT, _CMP_GT_OQ), _mm256_cmp_ps (a, tv, _CMP_LT_OQ));
    const __m256 above = _mm256_and_ps (_mm256_cmp_ps (a, tv, _CMP_GE_OQ), _mm256_cmp_ps (a, t2, _CMP_LT_OQ));
    const __m256 below = _mm256_and_ps (_mm256_cmp_ps (a, minusT, _CMP_LT_OQ), _mm256_cmp_ps (a, minusT2, _CMP_GT_OQ));
    __m256 r = selectTextureLanes (inside, a, selectTextureLanes (above, _mm256_sub_ps (a, tv), _mm256_add_ps (a, tv)));
    const __m256 near = _mm256_or_ps (inside, _mm256_or_ps (above, below));
    int handled = _mm256_movemask_ps (near);
    if (handled != 255)
    {
        const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const __m256 small = _mm256_andnot_ps (near, _mm256_cmp_ps (_mm256_and_ps (a, magnitude), _mm256_set1_ps (8388608.0f), _CMP_LT_OQ));
        const __m256 count = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (_mm256_div_ps (_mm256_and_ps (a, small), tv)));
        __m256 rest = _mm256_sub_ps (a, _mm256_mul_ps (count, tv));
        const __m256 zero = _mm256_setzero_ps(), negative = _mm256_cmp_ps (a, zero, _CMP_LT_OQ);
        rest = _mm256_add_ps (rest, _mm256_and_ps (_mm256_andnot_ps (negative, _mm256_cmp_ps (rest, zero, _CMP_LT_OQ)), tv));
        rest = _mm256_sub_ps (rest, _mm256_and_ps (_mm256_andnot_ps (negative, _mm256_cmp_ps (rest, tv, _CMP_GE_OQ)), tv));
        rest = _mm256_sub_ps (rest, _mm256_and_ps (_mm256_and_ps (negative, _mm256_cmp_ps (rest, zero, _CMP_GT_OQ)), tv));
        rest = _mm256_add_ps (rest, _mm256_and_ps (_mm256_and_ps (negative, _mm256_cmp_ps (rest, minusT, _CMP_LE_OQ)), tv));
        r = selectTextureLanes (small, rest, r);
        handled |= _mm256_movemask_ps (small);
    }
    if (handled != 255)
    {
        alignas (32) float lanes[8], results[8];
        _mm256_store_ps (lanes, a);
        _mm256_store_ps (results, r);
        for (int k = 0; k < 8; ++k)
            if ((handled & (1 << k)) == 0)
                results[k] = std::fmod (lanes[k], t);
        r = _mm256_load_ps (results);
    }
    return r;
}

// The warped texture heights subtracted eight pixels at a time from column
// 0 on, as far as whole groups of eight go; returns the columns done. The
// texture is at least two texels wide, so a tap's two texels across can
// always be read as one pair of neighbours in one row.
int subtractWarpedEight (const WarpedRow& r, float* heights, const uint8_t* need, int count)
{
    const SxMaterial& m = *r.material;
    const SxImageAlphaByte& t = *r.texture;
    const float tw = (float) t.width, th = (float) t.height;
    const __m256 two75 = _mm256_set1_ps (2.75f), amount = _mm256_set1_ps (m.warp);
    const __m256 zero = _mm256_setzero_ps(), width = _mm256_set1_ps (r.mw), height = _mm256_set1_ps (r.mh);
    const __m256 lastX = _mm256_set1_ps (r.mw - 1.0f), lastY = _mm256_set1_ps (r.mh - 1.0f);
    const __m256 rowY = _mm256_set1_ps (r.py), dyv = _mm256_set1_ps (r.dy);
    const __m256 infinity = _mm256_set1_ps (std::numeric_limits<float>::infinity());
    const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const bool tile = m.tileTexture;
    const __m256 offsetX = _mm256_set1_ps (m.textureOffsetX), offsetY = _mm256_set1_ps (m.textureOffsetY);
    const __m256 scale = _mm256_set1_ps (m.textureScale), resolution = _mm256_set1_ps (m.resolutionScale);
    const __m256 stretchX = _mm256_set1_ps (tw / r.pictureWidth), stretchY = _mm256_set1_ps (th / r.pictureHeight);
    const __m256 lastU = _mm256_set1_ps (tw - 1.0f), lastV = _mm256_set1_ps (th);
    const __m256 texel = _mm256_set1_ps (256.0f);
    const __m256i lastRow = _mm256_set1_epi32 (t.height - 1), lastPairColumn = _mm256_set1_epi32 (t.width - 2);
    const __m256i rowBytes = _mm256_set1_epi32 (t.width);
    const __m256i whole = _mm256_set1_epi32 (256), half = _mm256_set1_epi32 (127), byteMask = _mm256_set1_epi32 (0xff);
    const __m256i iota = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 perByte = _mm256_set1_ps ((m.fullQuality ? 1.0f : 1.35f) * 0.03f);
    const __m256 depth = _mm256_set1_ps (m.textureDepth), tenth = _mm256_set1_ps (0.1f), top255 = _mm256_set1_ps (255.0f);

    // The pair of texels from byte offset p on, in the two halves of a lane.
    const uint8_t* const texels = t.data;
    auto pairs = [&] (__m256i p) {
        alignas (32) int at[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (at), p);
        auto pairAt = [&] (int k) { uint16_t w; std::memcpy (&w, texels + at[k], 2); return (int) w; };
        __m128i words = _mm_cvtsi32_si128 (pairAt (0));
        words = _mm_insert_epi16 (words, pairAt (1), 1);
        words = _mm_insert_epi16 (words, pairAt (2), 2);
        words = _mm_insert_epi16 (words, pairAt (3), 3);
        words = _mm_insert_epi16 (words, pairAt (4), 4);
        words = _mm_insert_epi16 (words, pairAt (5), 5);
        words = _mm_insert_epi16 (words, pairAt (6), 6);
        words = _mm_insert_epi16 (words, pairAt (7), 7);
        return _mm256_cvtepu8_epi16 (words);
    };

    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256i needed = _mm256_setzero_si256();
        if (need != nullptr)
        {
            uint64_t bytes;
            std::memcpy (&bytes, need + i, 8);
            if (bytes == 0)
                continue;
            needed = _mm256_cvtepu8_epi32 (_mm_cvtsi64_si128 ((long long) bytes));
        }
        const __m256 x = _mm256_cvtepi32_ps (_mm256_add_epi32 (_mm256_set1_epi32 (r.first + i), iota));
        const __m256 v = r.mapColumnsFollow ? _mm256_loadu_ps (r.mapRow + r.first + i)
                                            : _mm256_i32gather_ps (r.mapRow, _mm256_loadu_si256 ((const __m256i*) (r.columnIndices + i)), 4);
        const __m256 dxv = _mm256_loadu_ps (r.columnDirections + i);
        const __m256 finite = _mm256_cmp_ps (_mm256_and_ps (v, magnitude), infinity, _CMP_LT_OQ);
        __m256 nx = _mm256_sub_ps (x, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (v, dxv), two75), amount));
        __m256 ny = _mm256_sub_ps (rowY, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (v, dyv), two75), amount));
        nx = _mm256_and_ps (_mm256_cmp_ps (nx, zero, _CMP_GE_OQ), selectTextureLanes (_mm256_cmp_ps (nx, width, _CMP_GE_OQ), lastX, nx));
        ny = _mm256_and_ps (_mm256_cmp_ps (ny, zero, _CMP_GE_OQ), selectTextureLanes (_mm256_cmp_ps (ny, height, _CMP_GE_OQ), lastY, ny));
        nx = selectTextureLanes (finite, nx, x);
        ny = selectTextureLanes (finite, ny, rowY);

        __m256 u, w;
        if (tile)
        {
            u = wrapTextureLanes (_mm256_div_ps (_mm256_div_ps (_mm256_add_ps (nx, offsetX), scale), resolution), tw);
            w = wrapTextureLanes (_mm256_div_ps (_mm256_div_ps (_mm256_add_ps (ny, offsetY), scale), resolution), th);
        }
        else
        {
            u = _mm256_mul_ps (stretchX, nx);
            w = _mm256_mul_ps (stretchY, ny);
        }
        u = _mm256_and_ps (_mm256_cmp_ps (u, zero, _CMP_GT_OQ), _mm256_min_ps (u, lastU));
        w = _mm256_and_ps (_mm256_cmp_ps (w, zero, _CMP_GT_OQ), _mm256_min_ps (w, lastV));

        // The taps: across, the last column read as the pair that ends there
        // with all the weight on it (the same blend); down, the last row
        // repeated below the texture.
        const __m256i columns0 = _mm256_cvttps_epi32 (u);
        __m256i fxs = _mm256_cvttps_epi32 (_mm256_mul_ps (_mm256_sub_ps (u, _mm256_cvtepi32_ps (columns0)), texel));
        const __m256i onLast = _mm256_cmpgt_epi32 (columns0, lastPairColumn);
        fxs = _mm256_blendv_epi8 (fxs, whole, onLast);
        const __m256i pairColumns = _mm256_min_epi32 (columns0, lastPairColumn);
        const __m256i rows0 = _mm256_min_epi32 (_mm256_cvttps_epi32 (w), lastRow);
        const __m256i fys = _mm256_cvttps_epi32 (_mm256_mul_ps (_mm256_sub_ps (w, _mm256_cvtepi32_ps (rows0)), texel));
        const __m256i upperAt = _mm256_add_epi32 (_mm256_mullo_epi32 (rows0, rowBytes), pairColumns);
        const __m256i lowerAt = _mm256_add_epi32 (upperAt, _mm256_andnot_si256 (_mm256_cmpeq_epi32 (rows0, lastRow), rowBytes));

        const __m256i acrossWeights = _mm256_or_si256 (_mm256_sub_epi32 (whole, fxs), _mm256_slli_epi32 (fxs, 16));
        const __m256i downWeights = _mm256_or_si256 (_mm256_sub_epi32 (whole, fys), _mm256_slli_epi32 (fys, 16));
        const __m256i top = _mm256_and_si256 (
            _mm256_srai_epi32 (_mm256_add_epi32 (_mm256_madd_epi16 (pairs (upperAt), acrossWeights), half), 8), byteMask);
        const __m256i bottom = _mm256_and_si256 (
            _mm256_srai_epi32 (_mm256_add_epi32 (_mm256_madd_epi16 (pairs (lowerAt), acrossWeights), half), 8), byteMask);
        const __m256i samples = _mm256_srai_epi32 (
            _mm256_add_epi32 (_mm256_madd_epi16 (_mm256_or_si256 (top, _mm256_slli_epi32 (bottom, 16)), downWeights), half), 8);

        // heightOfByte of each sample, kept inside 0 .. 255.
        const __m256 bytes = _mm256_min_ps (_mm256_max_ps (_mm256_cvtepi32_ps (samples), zero), top255);
        const __m256 texture = _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (perByte, bytes), depth), tenth);
        const __m256 before = _mm256_loadu_ps (heights + i);
        __m256 after = _mm256_sub_ps (before, texture);
        if (need != nullptr)
            after = _mm256_blendv_ps (after, before, _mm256_castsi256_ps (_mm256_cmpeq_epi32 (needed, _mm256_setzero_si256())));
        _mm256_storeu_ps (heights + i, after);
    }
    return i;
}
SX_AVX2_END

#endif

bool hasTexture (const SxMaterial& m) noexcept
{
    return m.heightTexture != nullptr && m.heightTexture->data != nullptr && m.heightTexture->width > 0
        && m.heightTexture->height > 0;
}

bool isWarped (const SxMaterial& m) noexcept { return m.warp != 0.0f && m.heightMap != nullptr; }

// std::fmod (a, t) for a texture size t: positions within one size either
// side of the texture's range are wrapped by one subtraction or addition,
// which is exact there (the two values are within a factor of 2), and give
// the same value as the remainder.
inline float wrapped (float a, float t) noexcept
{
    if (a > -t && a < t)
        return a;
    if (a >= t && a < t + t)
        return a - t;
    if (a < -t && a > -(t + t))
        return a + t;
    return std::fmod (a, t);
}

// The texture position across (u) and down (v) of a picture position, kept
// inside the texture; the last column is the furthest the sampler may start
// from, so a position on the far edge reads that column.
inline float textureU (const SxMaterial& m, float x, float tw, float pictureWidth) noexcept
{
    const float u = m.tileTexture ? wrapped ((x + m.textureOffsetX) / m.textureScale / m.resolutionScale, tw)
                                  : tw / pictureWidth * x;
    return u > 0.0f ? std::min (u, tw - 1.0f) : 0.0f;
}

inline float textureV (const SxMaterial& m, float y, float th, float pictureHeight) noexcept
{
    const float v = m.tileTexture ? wrapped ((y + m.textureOffsetY) / m.textureScale / m.resolutionScale, th)
                                  : th / pictureHeight * y;
    return v > 0.0f ? std::min (v, th) : 0.0f;
}

inline float heightOfByte (const SxMaterial& m, int b) noexcept
{
    const float f = m.fullQuality ? 1.0f : 1.35f;
    return f * 0.03f * (float) b * m.textureDepth * 0.1f;
}

// The whole sample at a picture position; the material has a texture.
inline float textureHeightAt (const SxMaterial& m, float x, float y, float pictureWidth, float pictureHeight) noexcept
{
    if (isWarped (m))
    {
        SxFloatPoint p (x, y);
        const SxHeightMap& map = *m.heightMap;
        sxDisplacePointInline (p, SxFloatPoint ((float) map.width * 0.5f, (float) map.height * 0.5f), map, m.warp);
        x = p.x;
        y = p.y;
    }
    const SxImageAlphaByte& t = *m.heightTexture;
    const float tw = (float) t.width, th = (float) t.height;
    const float u = textureU (m, x, tw, pictureWidth);
    const float v = textureV (m, y, th, pictureHeight);
    return heightOfByte (m, sampleTaps (rowTap (t, v), columnTap (t, u)));
}
} // namespace

float SxMaterial::sampleTextureHeight (float x, float y, float pictureWidth, float pictureHeight) const
{
    if (! hasTexture (*this))
        return 0.0f;
    return textureHeightAt (*this, x, y, pictureWidth, pictureHeight);
}

//==============================================================================
SxTextureRows::SxTextureRows (const SxMaterial& m, int firstColumn, int columnCount, float width, float height)
    : material (m), first (firstColumn), count (std::max (columnCount, 0)), pictureWidth (width), pictureHeight (height)
{
    active = hasTexture (m);
    if (! active)
        return;
    for (int b = 0; b < 256; ++b)
        byteHeights[b] = heightOfByte (m, b);

    separable = ! isWarped (m);
    if (separable)
    {
        const float tw = (float) m.heightTexture->width;
        const int textureWidth = m.heightTexture->width;
        columns.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            ColumnTap c = columnTap (*m.heightTexture, textureU (m, (float) (first + i), tw, pictureWidth));
            // The last column alone is the same blend as all of the last
            // column beside the one before it, so every tap reads two
            // neighbouring texels.
            if (c.x1 == c.x0 && textureWidth > 1)
                c = { c.x0 - 1, c.x0, 256 };
            columns[(size_t) i] = c;
        }
        return;
    }

    const SxHeightMap& map = *m.heightMap;
    warpedRows = ! map.isEmpty();
    if (! warpedRows)
        return;
    const float mw = (float) map.width;
    columnDirections.resize ((size_t) count);
    columnIndices.resize ((size_t) count);
    mapColumnsFollow = true;
    for (int i = 0; i < count; ++i)
    {
        const float x = (float) (first + i);
        columnDirections[(size_t) i] = sxDisplaceDirection (x, mw * 0.5f, mw);
        columnIndices[(size_t) i] = sxDisplaceIndex (x, map.width);
        mapColumnsFollow = mapColumnsFollow && columnIndices[(size_t) i] == first + i;
    }
}

void SxTextureRows::subtract (float* heights, int y, const uint8_t* need) const
{
    if (! active)
        return;
    const SxImageAlphaByte& t = *material.heightTexture;
    if (warpedRows)
    {
        // The texture under each pixel's displaced point (as textureHeightAt
        // finds it), the direction across and the map column taken per column.
        const SxHeightMap& map = *material.heightMap;
        const float mw = (float) map.width, mh = (float) map.height;
        const float tw = (float) t.width, th = (float) t.height;
        const float py = (float) y;
        const float dy = sxDisplaceDirection (py, mh * 0.5f, mh);
        const float* mapRow = map.getRow (sxDisplaceIndex (py, map.height));
        int i = 0;
#if SX_TEXTURE_EIGHT_WIDE
        const int64_t texels = (int64_t) t.width * (int64_t) t.height;
        if (t.width >= 2 && texels <= std::numeric_limits<int>::max() && sxProcessorHasAvx2())
        {
            const WarpedRow row { &material, &t, mapRow, columnIndices.data(), columnDirections.data(), mapColumnsFollow,
                                  first, py, dy, mw, mh, pictureWidth, pictureHeight };
            i = subtractWarpedEight (row, heights, need, count);
        }
#endif
#if defined(__SSE2__)
        // Four pixels at a time: the displacement and the texture positions
        // with the same operations, lane by lane (so the same values); the
        // taps and samples then pixel by pixel.
        {
            const __m128 two75 = _mm_set1_ps (2.75f), amount = _mm_set1_ps (material.warp);
            const __m128 zero = _mm_setzero_ps(), width = _mm_set1_ps (mw), height = _mm_set1_ps (mh);
            const __m128 lastX = _mm_set1_ps (mw - 1.0f), lastY = _mm_set1_ps (mh - 1.0f);
            const __m128 rowY = _mm_set1_ps (py), dyv = _mm_set1_ps (dy);
            const __m128 infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
            const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const bool tile = material.tileTexture;
            const __m128 offsetX = _mm_set1_ps (material.textureOffsetX), offsetY = _mm_set1_ps (material.textureOffsetY);
            const __m128 scale = _mm_set1_ps (material.textureScale), resolution = _mm_set1_ps (material.resolutionScale);
            const __m128 stretchX = _mm_set1_ps (tw / pictureWidth), stretchY = _mm_set1_ps (th / pictureHeight);
            const __m128 texel = _mm_set1_ps (256.0f);
            const __m128i lastRow = _mm_set1_epi32 (t.height - 1);
            const __m128i whole = _mm_set1_epi32 (256), half = _mm_set1_epi32 (127), byteMask = _mm_set1_epi32 (0xff);
            auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
            // wrapped (a, t) of each lane; lanes outside the two sizes either
            // side take the remainder one by one.
            auto wrap = [&] (__m128 a, float t) {
                const __m128 tv = _mm_set1_ps (t), t2 = _mm_set1_ps (t + t), minusT = _mm_set1_ps (-t), minusT2 = _mm_set1_ps (-(t + t));
                const __m128 inside = _mm_and_ps (_mm_cmpgt_ps (a, minusT), _mm_cmplt_ps (a, tv));
                const __m128 above = _mm_and_ps (_mm_cmpge_ps (a, tv), _mm_cmplt_ps (a, t2));
                const __m128 below = _mm_and_ps (_mm_cmplt_ps (a, minusT), _mm_cmpgt_ps (a, minusT2));
                __m128 r = select (inside, a, select (above, _mm_sub_ps (a, tv), _mm_add_ps (a, tv)));
                const __m128 near = _mm_or_ps (inside, _mm_or_ps (above, below));
                int handled = _mm_movemask_ps (near);
                if (handled != 15)
                {
                    // Further out, below 2^23 in size: a less the whole
                    // sizes in it, which is the remainder itself (the size is
                    // a whole number, so every product and difference here
                    // is exact), the count of sizes put right by one where
                    // the quotient rounded across a whole number.
                    const __m128 small = _mm_andnot_ps (near, _mm_cmplt_ps (_mm_and_ps (a, magnitude), _mm_set1_ps (8388608.0f)));
                    const __m128 count = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_div_ps (_mm_and_ps (a, small), tv)));
                    __m128 rest = _mm_sub_ps (a, _mm_mul_ps (count, tv));
                    const __m128 zero = _mm_setzero_ps(), negative = _mm_cmplt_ps (a, zero);
                    // a >= 0: the remainder lies in 0 .. t; a < 0: in -t .. 0.
                    rest = _mm_add_ps (rest, _mm_and_ps (_mm_andnot_ps (negative, _mm_cmplt_ps (rest, zero)), tv));
                    rest = _mm_sub_ps (rest, _mm_and_ps (_mm_andnot_ps (negative, _mm_cmpge_ps (rest, tv)), tv));
                    rest = _mm_sub_ps (rest, _mm_and_ps (_mm_and_ps (negative, _mm_cmpgt_ps (rest, zero)), tv));
                    rest = _mm_add_ps (rest, _mm_and_ps (_mm_and_ps (negative, _mm_cmple_ps (rest, minusT)), tv));
                    r = select (small, rest, r);
                    handled |= _mm_movemask_ps (small);
                }
                if (handled != 15)
                {
                    alignas (16) float lanes[4], results[4];
                    _mm_store_ps (lanes, a);
                    _mm_store_ps (results, r);
                    for (int k = 0; k < 4; ++k)
                        if ((handled & (1 << k)) == 0)
                            results[k] = std::fmod (lanes[k], t);
                    r = _mm_load_ps (results);
                }
                return r;
            };
            for (; i + 4 <= count; i += 4)
            {
                if (need != nullptr && (need[i] | need[i + 1] | need[i + 2] | need[i + 3]) == 0)
                    continue;
                const __m128 x = _mm_setr_ps ((float) (first + i), (float) (first + i + 1), (float) (first + i + 2), (float) (first + i + 3));
                const int* column = columnIndices.data() + i;
                const __m128 v = _mm_setr_ps (mapRow[column[0]], mapRow[column[1]], mapRow[column[2]], mapRow[column[3]]);
                const __m128 dxv = _mm_loadu_ps (columnDirections.data() + i);
                const __m128 finite = _mm_cmplt_ps (_mm_and_ps (v, magnitude), infinity);
                __m128 nx = _mm_sub_ps (x, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (v, dxv), two75), amount));
                __m128 ny = _mm_sub_ps (rowY, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (v, dyv), two75), amount));
                nx = _mm_and_ps (_mm_cmpge_ps (nx, zero), select (_mm_cmpge_ps (nx, width), lastX, nx));
                ny = _mm_and_ps (_mm_cmpge_ps (ny, zero), select (_mm_cmpge_ps (ny, height), lastY, ny));
                nx = select (finite, nx, x);
                ny = select (finite, ny, rowY);

                __m128 u, w;
                if (tile)
                {
                    u = wrap (_mm_div_ps (_mm_div_ps (_mm_add_ps (nx, offsetX), scale), resolution), tw);
                    w = wrap (_mm_div_ps (_mm_div_ps (_mm_add_ps (ny, offsetY), scale), resolution), th);
                }
                else
                {
                    u = _mm_mul_ps (stretchX, nx);
                    w = _mm_mul_ps (stretchY, ny);
                }
                u = _mm_and_ps (_mm_cmpgt_ps (u, zero), _mm_min_ps (u, _mm_set1_ps (tw - 1.0f)));
                w = _mm_and_ps (_mm_cmpgt_ps (w, zero), _mm_min_ps (w, _mm_set1_ps (th)));

                // The sampler's taps (as rowTap and columnTap find them) of
                // positions already inside the texture: across 0 .. tw - 1,
                // down 0 .. th, the last row repeated below the texture.
                const __m128i columns0 = _mm_cvttps_epi32 (u);
                const __m128i fxs = _mm_cvttps_epi32 (_mm_mul_ps (_mm_sub_ps (u, _mm_cvtepi32_ps (columns0)), texel));
                __m128i rows0 = _mm_cvttps_epi32 (w);
                const __m128i below = _mm_cmpgt_epi32 (rows0, lastRow);
                rows0 = _mm_or_si128 (_mm_and_si128 (below, lastRow), _mm_andnot_si128 (below, rows0));
                const __m128i fys = _mm_cvttps_epi32 (_mm_mul_ps (_mm_sub_ps (w, _mm_cvtepi32_ps (rows0)), texel));
                alignas (16) int xs0[4], ys0[4], upper[4], lower[4];
                _mm_store_si128 ((__m128i*) xs0, columns0);
                _mm_store_si128 ((__m128i*) ys0, rows0);
                // The four texels of each tap, two to a 32-bit lane: the
                // blends of sampleTaps then go four samples at a time, each
                // a byte times a weight of at most 256 plus another, the
                // same sums in 32 bits as in 64.
                for (int k = 0; k < 4; ++k)
                {
                    const int y0 = ys0[k], x0 = xs0[k];
                    const uint8_t* r0 = t.data + (size_t) y0 * (size_t) t.width;
                    const uint8_t* r1 = y0 < t.height - 1 ? r0 + t.width : r0;
                    const int x1 = x0 < t.width - 1 ? x0 + 1 : x0;
                    upper[k] = (int) r0[x0] | ((int) r0[x1] << 16);
                    lower[k] = (int) r1[x0] | ((int) r1[x1] << 16);
                }
                const __m128i acrossWeights = _mm_or_si128 (_mm_sub_epi32 (whole, fxs), _mm_slli_epi32 (fxs, 16));
                const __m128i downWeights = _mm_or_si128 (_mm_sub_epi32 (whole, fys), _mm_slli_epi32 (fys, 16));
                const __m128i top = _mm_and_si128 (
                    _mm_srai_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_load_si128 ((const __m128i*) upper), acrossWeights), half), 8),
                    byteMask);
                const __m128i bottom = _mm_and_si128 (
                    _mm_srai_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_load_si128 ((const __m128i*) lower), acrossWeights), half), 8),
                    byteMask);
                subtractFour (heights + i, need != nullptr ? need + i : nullptr,
                              _mm_srai_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_or_si128 (top, _mm_slli_epi32 (bottom, 16)), downWeights), half), 8),
                              material);
            }
        }
#endif
        for (; i < count; ++i)
        {
            if (need != nullptr && need[i] == 0)
                continue;
            SxFloatPoint p ((float) (first + i), py);
            sxDisplaceByHeight (p, columnDirections[(size_t) i], dy, mapRow[columnIndices[(size_t) i]], mw, mh,
                                material.warp);
            const float u = textureU (material, p.x, tw, pictureWidth);
            const float v = textureV (material, p.y, th, pictureHeight);
            heights[i] -= byteHeights[sampleTaps (rowTap (t, v), columnTap (t, u))];
        }
        return;
    }
    if (! separable)
    {
        for (int i = 0; i < count; ++i)
            if (need == nullptr || need[i] != 0)
                heights[i] -= textureHeightAt (material, (float) (first + i), (float) y, pictureWidth, pictureHeight);
        return;
    }
    const RowTap row = rowTap (t, textureV (material, (float) y, (float) t.height, pictureHeight));
    const ColumnTap* c = columns.data();
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: each tap's two texels above and two below read
    // as two byte pairs (a tap always reads neighbouring texels), the blends
    // of sampleTaps then four samples at a time, each a byte times a weight
    // of at most 256 plus another, the same sums in 32 bits as in 64. Down
    // the texture the weight stays in 0 .. 256 (the position down is kept
    // inside it), so the sample stays in 0 .. 255.
    if (t.width > 1 && row.fy >= 0 && row.fy <= 256)
    {
        const __m128i half = _mm_set1_epi32 (127), byteMask = _mm_set1_epi32 (0xff), zero = _mm_setzero_si128();
        const int fy = (int) row.fy;
        const __m128i downWeights = _mm_set1_epi32 ((256 - fy) | (fy << 16));
        auto pair = [] (const uint8_t* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8); };
        for (; i + 4 <= count; i += 4)
        {
            if (need != nullptr && (need[i] | need[i + 1] | need[i + 2] | need[i + 3]) == 0)
                continue;
            // Per pixel the bytes above-left, above-right, below-left, below-right.
            const __m128i texels = _mm_setr_epi32 ((int) (pair (row.r0 + c[i].x0) | (pair (row.r1 + c[i].x0) << 16)),
                                                   (int) (pair (row.r0 + c[i + 1].x0) | (pair (row.r1 + c[i + 1].x0) << 16)),
                                                   (int) (pair (row.r0 + c[i + 2].x0) | (pair (row.r1 + c[i + 2].x0) << 16)),
                                                   (int) (pair (row.r0 + c[i + 3].x0) | (pair (row.r1 + c[i + 3].x0) << 16)));
            const __m128i across = _mm_setr_epi32 ((256 - c[i].fx) | (c[i].fx << 16), (256 - c[i + 1].fx) | (c[i + 1].fx << 16),
                                                   (256 - c[i + 2].fx) | (c[i + 2].fx << 16), (256 - c[i + 3].fx) | (c[i + 3].fx << 16));
            // Lanes top and bottom of the first two pixels, then of the last two.
            auto blendAcross = [&] (__m128i bytes, __m128i weights) {
                return _mm_and_si128 (_mm_srai_epi32 (_mm_add_epi32 (_mm_madd_epi16 (bytes, weights), half), 8), byteMask);
            };
            const __m128i first2 = blendAcross (_mm_unpacklo_epi8 (texels, zero), _mm_unpacklo_epi32 (across, across));
            const __m128i last2 = blendAcross (_mm_unpackhi_epi8 (texels, zero), _mm_unpackhi_epi32 (across, across));
            subtractFour (heights + i, need != nullptr ? need + i : nullptr,
                          _mm_srai_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_packs_epi32 (first2, last2), downWeights), half), 8),
                          material);
        }
    }
#endif
    for (; i < count; ++i)
        if (need == nullptr || need[i] != 0)
            heights[i] -= byteHeights[sampleTaps (row, c[i])];
}
