#include "rendering/paper/SxCrease.h"

#include "core/images/SxByteTaps.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "rendering/SxByteFractions.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxNoiseLanes.h"
#include "rendering/SxRowBands.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

//==============================================================================
SxCreaseData::SxCreaseData()
{
    noise.init (200);
}

void SxCreaseData::saveToPropertySet (juce::PropertySet& set, const juce::String& key) const
{
    SxPropertySet values;
    setPropertyInt (values, "mCreaseType", mCreaseType);
    setPropertyFloat (values, "mDepth", mDepth);
    setPropertyFloat (values, "mWidth", mWidth);
    setPropertyInt (values, "mWayup", mWayup);
    setPropertyFloat (values, "mFrequency", mFrequency);
    setPropertyInt (values, "mSeed", mSeed);
    setPropertyFloat (values, "mUneven", mUneven);
    setPropertyFloat (values, "mBumps", mBumps);
    values.storeAsXmlValue (set, key);
}

void SxCreaseData::loadFromPropertySet (const juce::PropertySet& set, const juce::String& key)
{
    // Only a key holding XML replaces the values.
    if (! set.containsKey (key) || parseXmlSafely (set.getValue (key)) == nullptr)
        return;
    const SxPropertySet values = createPropertySetFromXmlValue (set, key);
    mCreaseType = values.getIntValue ("mCreaseType", 0);
    mDepth = (float) values.getDoubleValue ("mDepth", 0.0);
    mWidth = (float) values.getDoubleValue ("mWidth", 0.0);
    mWayup = values.getIntValue ("mWayup", 0);
    mFrequency = (float) values.getDoubleValue ("mFrequency", 0.0);
    mSeed = values.getIntValue ("mSeed", 0);
    mUneven = (float) values.getDoubleValue ("mUneven", 0.0);
    mBumps = (float) values.getDoubleValue ("mBumps", 0.0);
}

void SxCreaseData::prepare (const SxSegment& segment, int seedBase)
{
    const double dx = (double) segment.mPt2.x - (double) segment.mPt1.x;
    const double dy = (double) segment.mPt2.y - (double) segment.mPt1.y;
    const double len = std::sqrt (dx * dx + dy * dy);
    length = (float) len;
    invLength = (float) (1.0 / len);
    side = mWayup != 0 ? 1.0f : -1.0f;
    const float flen = (float) std::sqrt (dx * dx + dy * dy);
    normal[0] = (float) -dy / flen;
    normal[1] = (float) dx / flen;

    // Wraps like the 32-bit sum it is, whatever a stored seed holds.
    noise.setSeed ((int) ((unsigned) mSeed * 33u + (unsigned) seedBase));
    noise.setScale (mFrequency / 25.0f * 0.5f);
    noise.setOctaves (7);
}

//==============================================================================
namespace
{
// The noise's own limits on lattice coordinates: far inside the int range.
inline float limitLattice (float u) noexcept
{
    if (! (u > -1.0e9f))
        return u != u ? 0.0f : -1.0e9f;
    return u < 1.0e9f ? u : 1.0e9f;
}
inline int latticeInt (float v) noexcept { return (int) limitLattice (v); }
} // namespace

void SxNoiseRow::start (const SxOctaveNoise& n, float y)
{
    noise = &n;
    count = std::clamp ((int) n.octaveCount, 0, SxOctaveNoise::maxOctaves);
    const int s = latticeInt (n.seed);
    for (int i = 0; i < count; ++i)
    {
        Octave& o = octaves[i];
        const float v = limitLattice (y * n.steps[i]);
        const int cy = y < 0.0f ? (int) v - 1 : (int) v;
        const float fy = v - (float) cy;
        o.row0 = (uint32_t) latticeInt ((float) latticeHash16 ((uint32_t) cy, (uint32_t) s) + n.seed);
        o.row1 = (uint32_t) latticeInt ((float) latticeHash16 ((uint32_t) cy + 1u, (uint32_t) s) + n.seed);
        o.sy = fy * fy * (3.0f - 2.0f * fy);
        o.cached = false;
    }
}

float SxNoiseRow::getValue (float x)
{
    if (count < 1)
        return 0.0f;
    int acc = 0;
    for (int i = 0; i < count; ++i)
    {
        Octave& o = octaves[i];
        const float u = limitLattice (x * noise->steps[i]);
        const int cx = x < 0.0f ? (int) u - 1 : (int) u;
        const float fx = u - (float) cx;
        if (! o.cached || o.cx != cx)
            o.setCell (cx);
        const float sx = fx * fx * (3.0f - 2.0f * fx);
        const float top = o.c00 + (o.c10 - o.c00) * sx;
        const float bottom = o.c01 + (o.c11 - o.c01) * sx;
        const float value = top + (bottom - top) * o.sy;
        acc = latticeInt ((float) acc + value * noise->weights[i]);
    }
    return (float) acc * 1.5259022e-05f;
}

void SxNoiseRow::getValues (const float* x, float* out, int count)
{
    if (this->count < 1)
    {
        std::fill (out, out + std::max (count, 0), 0.0f);
        return;
    }
    int done = 0;
#if SX_NOISE_EIGHT_WIDE
    if (sxNoiseHasAvx2())
        done = valuesEight (x, out, count);
#endif
    constexpr int lanes = SxOctaveNoise::lanes;
    for (int start = done; start < count; start += lanes)
    {
        const int n = std::min (lanes, count - start);
        const float* xs = x + start;
        int acc[lanes] = {};
        for (int i = 0; i < this->count; ++i)
        {
            Octave& o = octaves[i];
            const float step = noise->steps[i], weight = noise->weights[i];
            int cx[lanes];
            float fx[lanes];
            for (int j = 0; j < n; ++j)
            {
                const float u = limitLattice (xs[j] * step);
                cx[j] = xs[j] < 0.0f ? (int) u - 1 : (int) u;
                fx[j] = u - (float) cx[j];
            }
            float c00[lanes], c10[lanes], c01[lanes], c11[lanes];
            o.cornersOf (cx, n, c00, c10, c01, c11);
            const float sy = o.sy;
            for (int j = 0; j < n; ++j)
            {
                const float sx = fx[j] * fx[j] * (3.0f - 2.0f * fx[j]);
                const float top = c00[j] + (c10[j] - c00[j]) * sx;
                const float bottom = c01[j] + (c11[j] - c01[j]) * sx;
                const float value = top + (bottom - top) * sy;
                acc[j] = latticeInt ((float) acc[j] + value * weight);
            }
        }
        for (int j = 0; j < n; ++j)
            out[start + j] = (float) acc[j] * 1.5259022e-05f;
    }
}

#if SX_NOISE_EIGHT_WIDE
SX_AVX2_BEGIN
int SxNoiseRow::valuesEight (const float* x, float* out, int total) noexcept
{
    using namespace sxnoise;
    const bool held = ! sxNoiseWeightsTame (noise->weights, count);
    int start = 0;
    for (; start + 8 <= total; start += 8)
    {
        const __m256 xs = _mm256_loadu_ps (x + start);
        const __m256i below = belowZeroEight (xs);
        __m256i acc = _mm256_setzero_si256();
        for (int i = 0; i < count; ++i)
        {
            Octave& o = octaves[i];
            __m256 fx;
            const __m256i cx = cellEight (xs, _mm256_set1_ps (noise->steps[i]), below, fx);
            CornersEight corners;
            if (o.cached && allLanes (_mm256_cmpeq_epi32 (cx, _mm256_set1_epi32 (o.cx))))
                corners = sameCornersEight (o.c00, o.c10, o.c01, o.c11);
            else
            {
                // Each lane's corners, a cell's taken once while the lanes stay in it.
                alignas (32) int cxs[8];
                alignas (32) float a[8], b[8], c[8], d[8];
                _mm256_store_si256 (reinterpret_cast<__m256i*> (cxs), cx);
                o.cornersOf (cxs, 8, a, b, c, d);
                corners = { _mm256_load_ps (a), _mm256_load_ps (b), _mm256_load_ps (c), _mm256_load_ps (d) };
            }
            acc = accumulateEight (acc, blendEight (corners, smoothEight (fx), _mm256_set1_ps (o.sy)), noise->weights[i], held);
        }
        storeValuesEight (out + start, acc);
    }
    return start;
}
SX_AVX2_END
#endif

const float* sxByteFractions() noexcept
{
    struct Table
    {
        float values[256];
    };
    static const Table table = []
    {
        Table t {};
        for (int i = 0; i < 256; ++i)
            t.values[i] = (float) i / 255.0f;
        return t;
    }();
    return table.values;
}

//==============================================================================
namespace
{
inline bool usableMap (const SxHeightMap* map) { return map != nullptr && map->data != nullptr && map->width > 0 && map->height > 0; }

// Clamps a double into the int range before truncating (damaged records may
// hold huge or non-finite values).
inline int truncClamped (double v)
{
    if (! (v == v)) return 0;
    return (int) std::clamp (v, -2.0e9, 2.0e9);
}

// A crease's segment as drawn: the end point nudged off a vertical or
// horizontal line by 0.01, with its length and unit direction.
struct CreaseLine
{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double ux = 0.0, uy = 0.0, len = 0.0;
};

// Nudges the segment and prepares the crease against it with its own seed.
// False for a segment or record that cannot be drawn (values that are not
// finite, as a damaged document may hold).
bool setUpCrease (SxSegment segment, SxCreaseData& crease, CreaseLine& line)
{
    if (segment.mPt2.x == segment.mPt1.x) segment.mPt2.x += 0.01f;
    if (segment.mPt2.y == segment.mPt1.y) segment.mPt2.y += 0.01f;
    line.x1 = segment.mPt1.x;
    line.y1 = segment.mPt1.y;
    line.x2 = segment.mPt2.x;
    line.y2 = segment.mPt2.y;
    const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
    line.len = std::sqrt (dx * dx + dy * dy);
    line.ux = dx / line.len;
    line.uy = dy / line.len;
    if (! std::isfinite (line.len) || ! std::isfinite (line.ux) || ! std::isfinite (line.uy))
        return false;
    if (! std::isfinite (crease.mDepth) || ! std::isfinite (crease.mWidth) || ! std::isfinite (crease.mUneven)
        || ! std::isfinite (crease.mBumps) || ! std::isfinite (crease.mFrequency))
        return false;
    crease.prepare (segment, crease.mSeed);
    return true;
}

// What a rounded crease needs to know of the picture it is drawn on, and the
// part of it (inclusive integer edges) the caller may write.
struct CreaseArea
{
    int w = 0, h = 0;
    float res = 1.0f;
    const SxImageAlphaByte* texture = nullptr;
    float sx = 1.0f, sy = 1.0f;
    int left = 0, top = 0, right = 0, bottom = 0;
};

CreaseArea makeCreaseArea (int w, int h, const SxImageAlphaByte* texture, const SxFloatRect& band)
{
    if (texture != nullptr && (texture->data == nullptr || texture->width <= 0 || texture->height <= 0))
        texture = nullptr;
    CreaseArea area;
    area.w = w;
    area.h = h;
    area.res = (float) std::max (w, h) / 1024.0f;
    area.texture = texture;
    area.sx = texture != nullptr ? (float) texture->width / (float) w : 1.0f;
    area.sy = texture != nullptr ? (float) texture->height / (float) h : 1.0f;
    area.left = sxTruncToInt (band.left);
    area.top = sxTruncToInt (band.top);
    area.right = sxTruncToInt (band.right);
    area.bottom = sxTruncToInt (band.bottom);
    return area;
}

// The depth D of a rounded crease (types 0 and 1).
float roundedCreaseDepth (const SxCreaseData& crease)
{
    if (crease.mCreaseType == 0)
        return crease.mDepth * 0.1f + 0.0125f;
    return (crease.mDepth * 0.85f + 0.15f) * ((crease.mWidth + 1.0f) * 0.5f);
}

// The columns of row y that may lie nearer than `reach` to the line's
// segment, as [from, to] within [first, last]; false when none can. Only
// columns farther than reach + 2 from the segment (across the line, or
// along it beyond an end) are left out, so rounding never drops one that
// is near. Lines of huge coordinates keep every column.
bool columnsWithinReach (const CreaseLine& line, double reach, int y, int first, int last, int& from, int& to)
{
    from = first;
    to = last;
    constexpr double limit = 1.0e7;
    if (! (std::abs (line.x1) < limit && std::abs (line.y1) < limit && std::abs (line.x2) < limit
           && std::abs (line.y2) < limit && reach < limit))
        return true;
    const double m = reach + 2.0, ay = y - line.y1;
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    // Across: |ux ay - uy ax| <= m; along: -m <= ux ax + uy ay <= len + m,
    // each an interval of ax = x - x1.
    const auto within = [&] (double slope, double offset, double low, double high) {
        if (slope == 0.0)
            return low <= offset && offset <= high;
        const double a = (low - offset) / slope, b = (high - offset) / slope;
        lo = std::max (lo, std::min (a, b));
        hi = std::min (hi, std::max (a, b));
        return true;
    };
    if (! within (-line.uy, line.ux * ay, -m, m) || ! within (line.ux, line.uy * ay, -m, line.len + m))
        return false;
    if (! (lo <= hi))
        return false;
    const double left = std::floor (lo + line.x1) - 1.0, right = std::ceil (hi + line.x1) + 1.0;
    if (left > (double) first)
        from = left > (double) last ? last + 1 : (int) left;
    if (right < (double) last)
        to = right < (double) first ? first - 1 : (int) right;
    return from <= to;
}

// The squared distance of pixel (x, y) from the line's segment.
inline double creaseDistance2 (const CreaseLine& line, int x, int y) noexcept
{
    const double ax = x - line.x1, ay = y - line.y1;
    const double t = line.ux * ax + line.uy * ay;
    if (t < 0.0)
        return ax * ax + ay * ay;
    if (t > line.len)
        return (x - line.x2) * (x - line.x2) + (y - line.y2) * (y - line.y2);
    const double c = line.ux * ay - line.uy * ax;
    return c * c;
}

#if SX_NOISE_EIGHT_WIDE
SX_AVX2_BEGIN
// creaseDistance2 of the columns from..to of row y four at a time, each
// lane its operations: covered[x] is 1 where it is below R2 (o[x] then its
// ratio's square root), 0 elsewhere. Returns the first column not done.
int creaseDistancesFour (const CreaseLine& line, double R2, int y, int from, int to, float* o, uint8_t* covered) noexcept
{
    const double ay = y - line.y1, by = y - line.y2;
    const __m256d x1 = _mm256_set1_pd (line.x1), x2 = _mm256_set1_pd (line.x2), uy = _mm256_set1_pd (line.uy);
    const __m256d ux = _mm256_set1_pd (line.ux), len = _mm256_set1_pd (line.len), r2 = _mm256_set1_pd (R2);
    const __m256d uyay = _mm256_set1_pd (line.uy * ay), uxay = _mm256_set1_pd (line.ux * ay);
    const __m256d ay2 = _mm256_set1_pd (ay * ay), by2 = _mm256_set1_pd (by * by);
    const __m256d steps = _mm256_setr_pd (0.0, 1.0, 2.0, 3.0);
    int x = from;
    for (; x + 3 <= to; x += 4)
    {
        const __m256d xs = _mm256_add_pd (_mm256_set1_pd ((double) x), steps);
        const __m256d ax = _mm256_sub_pd (xs, x1), bx = _mm256_sub_pd (xs, x2);
        const __m256d t = _mm256_add_pd (_mm256_mul_pd (ux, ax), uyay);
        const __m256d c = _mm256_sub_pd (uxay, _mm256_mul_pd (uy, ax));
        __m256d d2 = _mm256_blendv_pd (_mm256_mul_pd (c, c), _mm256_add_pd (_mm256_mul_pd (bx, bx), by2),
                                       _mm256_cmp_pd (t, len, _CMP_GT_OQ));
        d2 = _mm256_blendv_pd (d2, _mm256_add_pd (_mm256_mul_pd (ax, ax), ay2), _mm256_cmp_pd (t, _mm256_setzero_pd(), _CMP_LT_OQ));
        const int near = _mm256_movemask_pd (_mm256_cmp_pd (d2, r2, _CMP_NGE_UQ));
        _mm_storeu_ps (o + x, _mm256_cvtpd_ps (_mm256_sqrt_pd (_mm256_div_pd (d2, r2))));
        for (int k = 0; k < 4; ++k)
            covered[x + k] = (uint8_t) ((near >> k) & 1);
    }
    return x;
}
SX_AVX2_END
#endif

// Walks a rounded crease (types 0 and 1) over its box clipped to the area and
// hands each pixel it changes to sink (x, y, bump, relief): the noise bump
// near the line (0 where there is none) and the profile term, both already
// signed and scaled by the depth, to be added in that order. The crease must
// have been set up against the line.
template <typename Sink>
void drawRoundedCrease (const SxCreaseData& crease, const CreaseLine& line, const CreaseArea& area, Sink&& sink)
{
    const float D = roundedCreaseDepth (crease);
    if (! std::isfinite (D))
        return; // a damaged record whose depth overflows draws nothing
    const float W = crease.mCreaseType == 0 ? crease.mWidth * 0.2f + 0.1f + D * 0.1f : crease.mWidth * 0.5f + 0.125f;
    const float res = area.res;
    const float side = crease.side;
    const int r = truncClamped ((double) ((float) std::max (area.w, area.h) * 0.5f * W));
    if (r <= 0)
        return;
    const double R2 = ((double) r * 0.75) * ((double) r * 0.75);
    const float q = res * 3.0f / (float) r;
    const double x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;

    const int cx0 = std::max (truncClamped (std::min (x1, x2) - r), area.left);
    const int cx1 = std::min (truncClamped (std::max (x1, x2) + r), std::min (area.w - 2, area.right));
    const int cy0 = std::max (truncClamped (std::min (y1, y2) - r), area.top);
    const int cy1 = std::min (truncClamped (std::max (y1, y2) + r), std::min (area.h - 2, area.bottom));
    const int firstX = std::max (cx0, 0);
    if (cx1 < firstX)
        return;
    // What depends on the column alone, taken once: the noise positions
    // across and the paper texture's columns.
    const size_t span = (size_t) (cx1 - firstX + 1);
    const bool textured = crease.mUneven != 0.0f && area.texture != nullptr;
    std::vector<float> bumpX (crease.mBumps != 0.0f ? span : 0), unevenX (crease.mUneven != 0.0f ? span : 0);
    std::vector<SxByteTaps> textureColumns (textured ? span : 0);
    for (size_t i = 0; i < bumpX.size(); ++i)
        bumpX[i] = (float) (firstX + (int) i) * 0.15f / res;
    for (size_t i = 0; i < unevenX.size(); ++i)
        unevenX[i] = (float) (firstX + (int) i) * 0.0085f / res;
    for (size_t i = 0; i < textureColumns.size(); ++i)
        sxByteColumnTapsAt (area.texture->width, (float) (firstX + (int) i) * area.sx, textureColumns[i]);

    // A row at a time: the distances of the columns within reach, then the
    // covered pixels among them, then the noise of those that take it, in
    // lanes, then each pixel's heights.
    std::vector<int> covered (span);
    std::vector<float> rowDistance (span), distance (span), bumpAt (span), bumps (span), unevenAt (span), uneven (span);
    std::vector<uint8_t> rowCovered (span);
    SxNoiseRow bumpsRow, unevenRow;
    const double reach = (double) r * 0.75;
#if SX_NOISE_EIGHT_WIDE
    const bool eightWide = sxNoiseHasAvx2();
#endif
    for (int y = std::max (cy0, 0); y <= cy1; ++y)
    {
        int fromX, toX;
        if (! columnsWithinReach (line, reach, y, firstX, cx1, fromX, toX))
            continue;
        float* const rowO = rowDistance.data() - firstX;
        uint8_t* const rowIn = rowCovered.data() - firstX;
        int x = fromX;
#if SX_NOISE_EIGHT_WIDE
        if (eightWide)
            x = creaseDistancesFour (line, R2, y, fromX, toX, rowO, rowIn);
#endif
        for (; x <= toX; ++x)
        {
            const double d2 = creaseDistance2 (line, x, y);
            rowIn[x] = d2 >= R2 ? 0 : 1;
            if (rowIn[x] != 0)
                rowO[x] = (float) std::sqrt (d2 / R2);
        }

        int coveredCount = 0, bumpedCount = 0;
        for (x = fromX; x <= toX; ++x)
        {
            if (rowIn[x] == 0)
                continue;
            const float o = rowO[x];
            const size_t column = (size_t) (x - firstX);
            if (o < q && crease.mBumps != 0.0f)
                bumpAt[(size_t) bumpedCount++] = bumpX[column];
            if (crease.mUneven != 0.0f)
                unevenAt[(size_t) coveredCount] = unevenX[column];
            covered[(size_t) coveredCount] = x;
            distance[(size_t) coveredCount++] = o;
        }
        if (coveredCount == 0)
            continue;
        if (bumpedCount > 0)
        {
            bumpsRow.start (crease.noise, (float) y * 0.15f / res);
            bumpsRow.getValues (bumpAt.data(), bumps.data(), bumpedCount);
        }
        if (crease.mUneven != 0.0f)
        {
            unevenRow.start (crease.noise, (float) y * 0.0085f / res);
            unevenRow.getValues (unevenAt.data(), uneven.data(), coveredCount);
        }

        SxByteTaps taps {};
        if (textured)
            sxByteRowTapsAt (area.texture->height, (float) y * area.sy, taps);
        int nextBump = 0;
        for (int k = 0; k < coveredCount; ++k)
        {
            x = covered[(size_t) k];
            float o = distance[(size_t) k];
            float bump = 0.0f;
            if (o < q)
            {
                const float a = o / q;
                if (crease.mBumps != 0.0f)
                {
                    const float nb = bumps[(size_t) nextBump++];
                    bump = -((nb - 0.5f) * (1.0f - a) * (1.0f - a) * side * crease.mBumps * D);
                }
                o = (a * a * 0.5f + 0.5f) * q;
            }
            if (textured && o < 1.0f)
            {
                const SxByteTaps& column = textureColumns[(size_t) (x - firstX)];
                taps.x0 = column.x0;
                taps.x1 = column.x1;
                taps.fx = column.fx;
                const float v = sxByteFractions()[area.texture->sampleBilinearAt (taps)];
                const float p = std::clamp (v * crease.mUneven * std::pow (1.0f - o, 7.0f), 0.0f, 1.0f);
                o = o * (1.0f - p);
            }
            float P = 1.0f - o;
            if (crease.mUneven != 0.0f)
            {
                const float nu = uneven[(size_t) k];
                P *= 1.0f - crease.mUneven * 0.25f * ((nu - 0.5f) * 0.5f);
            }
            sink (x, y, bump, P * P * P * side * 7.0f * D);
        }
    }
}

// The direction of a segment and its midpoint, in double precision; false
// when the segment has no length or is not finite.
bool segmentLine (const SxSegment& segment, double& mx, double& my, double& ux, double& uy)
{
    const double x1 = segment.mPt1.x, y1 = segment.mPt1.y, x2 = segment.mPt2.x, y2 = segment.mPt2.y;
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::sqrt (dx * dx + dy * dy);
    if (! (len > 0.0) || ! std::isfinite (len))
        return false;
    mx = (x1 + x2) * 0.5;
    my = (y1 + y2) * 0.5;
    ux = dx / len;
    uy = dy / len;
    return true;
}

// A byte moved towards another by t in 0..1, rounded to nearest: unlike
// blendPixelTowards, which truncates, a value both pictures share (an opaque
// alpha) stays exactly as it is.
inline uint8_t mixByte (uint8_t from, uint8_t to, float t) noexcept
{
    return (uint8_t) ((int) from + (int) std::floor ((float) ((int) to - (int) from) * t + 0.5f));
}

bool usableRect (const SxFloatRect& r)
{
    return ! r.isEmpty() && std::isfinite (r.left) && std::isfinite (r.top) && std::isfinite (r.right)
        && std::isfinite (r.bottom) && r.left <= r.right && r.top <= r.bottom;
}
} // namespace

void SxHeightMap::renderCreasesInBand (SxHeightMap* second, SxSegmentList segments, SxCreaseList creases,
                                       const SxImageAlphaByte* texture, const SxFloatRect& band)
{
    if (! usableMap (this))
        return;
    if (second != nullptr && (second->data == nullptr || second->width != width || second->height != height))
        second = nullptr;

    const int w = width, h = height;
    const CreaseArea area = makeCreaseArea (w, h, texture, band);
    const float res = area.res;

    auto add = [&] (int x, int y, float bump, float relief) {
        const size_t at = (size_t) y * (size_t) w + (size_t) x;
        data[at] += bump;
        data[at] += relief;
        if (second != nullptr)
        {
            second->data[at] += bump;
            second->data[at] += relief;
        }
    };

    const size_t count = std::min (segments.size(), creases.size());
    for (size_t i = 0; i < count; ++i)
    {
        SxCreaseData& crease = creases[i];
        CreaseLine line;
        if (! setUpCrease (segments[i], crease, line))
            continue;
        const double x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2, ux = line.ux, uy = line.uy;
        const float side = crease.side;
        const int type = crease.mCreaseType;

        if (type == 0 || type == 1)
        {
            drawRoundedCrease (crease, line, area, add);
        }
        else if (type == 2 || type == 9)
        {
            const int r = truncClamped ((double) crease.mWidth);
            const int cx0 = std::max (truncClamped (std::min (x1, x2) - r), area.left);
            const int cx1 = std::min (truncClamped (std::max (x1, x2) + r), std::min (w - 1, area.right));
            const int cy0 = std::max (truncClamped (std::min (y1, y2) - r), area.top);
            const int cy1 = std::min (truncClamped (std::max (y1, y2) + r), std::min (h - 1, area.bottom));
            const float F = (crease.mDepth * 0.5f + 0.5f) * 7.0f;
            if (type == 9 && r != 0 && second == nullptr)
            {
                // The curl on one map (the paper layer's): the sums below,
                // with what stays the same taken out of the loop so that it
                // runs in registers (a height written could otherwise be
                // the crease's depth).
                const float depth = crease.mDepth;
#if defined(__SSE2__)
                // Four at a time, each lane the scalar operations below.
                const __m128d vux = _mm_set1_pd (ux), vuy = _mm_set1_pd (uy), vx1 = _mm_set1_pd (x1);
                const __m128d vr = _mm_set1_pd ((double) r), signBit = _mm_set1_pd (-0.0);
                const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
                auto lanesC = [&] (__m128d ax, __m128d uxay) {
                    const __m128d perp = _mm_sub_pd (uxay, _mm_mul_pd (vuy, ax));
                    return _mm_cvtpd_ps (_mm_andnot_pd (signBit, _mm_div_pd (perp, vr)));
                };
#endif
                for (int y = std::max (cy0, 0); y <= cy1; ++y)
                {
                    float* row = data + (size_t) y * (size_t) w;
                    const double ay = y - y1;
                    int x = std::max (cx0, 0);
#if defined(__SSE2__)
                    const __m128d uxay = _mm_mul_pd (vux, _mm_set1_pd (ay));
                    for (; x + 3 <= cx1; x += 4)
                    {
                        const __m128d ax01 = _mm_sub_pd (_mm_set_pd ((double) (x + 1), (double) x), vx1);
                        const __m128d ax23 = _mm_sub_pd (_mm_set_pd ((double) (x + 3), (double) (x + 2)), vx1);
                        __m128 C = _mm_movelh_ps (lanesC (ax01, uxay), lanesC (ax23, uxay));
                        // std::clamp (C, 0, 1): below 0 gives 0, above 1 gives 1, NaN stays.
                        const __m128 above = _mm_cmplt_ps (one, C), below = _mm_cmplt_ps (C, zero);
                        C = _mm_or_ps (_mm_and_ps (above, one), _mm_andnot_ps (above, C));
                        C = _mm_andnot_ps (below, C);
                        __m128 v = _mm_mul_ps (_mm_mul_ps (C, C), C);
                        v = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_mul_ps (v, _mm_set1_ps (1.45f)), _mm_set1_ps (depth)),
                                                    _mm_set1_ps (7.0f)),
                                        _mm_set1_ps (side));
                        _mm_storeu_ps (row + x, _mm_add_ps (_mm_loadu_ps (row + x), v));
                    }
#endif
                    for (; x <= cx1; ++x)
                    {
                        const double ax = x - x1;
                        const double perp = ux * ay - uy * ax;
                        const float C = std::clamp ((float) std::abs (perp / r), 0.0f, 1.0f);
                        row[x] += C * C * C * 1.45f * depth * 7.0f * side;
                    }
                }
                continue;
            }
            for (int y = std::max (cy0, 0); y <= cy1; ++y)
                for (int x = std::max (cx0, 0); x <= cx1; ++x)
                {
                    const double ax = x - x1, ay = y - y1;
                    const double along = ux * ax + uy * ay;
                    const double perp = ux * ay - uy * ax;
                    float C;
                    if (r == 0)
                        C = perp != 0.0 ? 1.0f : 0.0f;
                    else
                        C = std::clamp ((float) std::abs (perp / r), 0.0f, 1.0f);

                    if (type == 2)
                    {
                        if (! (perp < 0.0))
                            continue;
                        float E = std::min (C * C * C, 1.0f);
                        if (crease.mUneven != 0.0f)
                        {
                            const float n = crease.noise.getValue ((float) (along * 0.0075 / res), (float) (perp * 0.0075 / res));
                            E *= 1.45f - std::max (1.0f - C, 0.0f) * crease.mUneven * 0.4f * (n * 1.75f);
                        }
                        const float v = E * F * side;
                        data[(size_t) y * (size_t) w + (size_t) x] += v;
                        if (second != nullptr)
                            second->data[(size_t) y * (size_t) w + (size_t) x] -= v * 0.25f;
                    }
                    else
                    {
                        const float v = C * C * C * 1.45f * crease.mDepth * 7.0f * side;
                        data[(size_t) y * (size_t) w + (size_t) x] += v;
                        if (second != nullptr)
                            second->data[(size_t) y * (size_t) w + (size_t) x] -= v * 0.25f;
                    }
                }
        }
    }
}

bool SxHeightMap::renderCreases (SxHeightMap* second, SxSegmentList segments, SxCreaseList creases,
                                 const SxImageAlphaByte* texture, const SxCancelCheck& cancel)
{
    if (! usableMap (this) || segments.empty() || creases.empty())
        return true;

    // Each band, the calling thread's included, works on its own copies of
    // both lists; every band is done before the lists and the map go.
    // Bands run whole: each one prepares its crease records first.
    SxRowBandOptions options;
    options.cancel = &cancel;
    options.name = "PaperCreaseThread";
    return runInRowBands (
        width, height,
        [&] (int top, int bottom) {
            renderCreasesInBand (second, segments, creases, texture, rowsRect (width, top, bottom));
        },
        options);
}

void SxHeightMap::renderCrease (SxHeightMap* second, const SxSegment& segment, const SxCreaseData& crease,
                                const SxImageAlphaByte* texture)
{
    if (! usableMap (this) || (crease.mCreaseType != 0 && crease.mCreaseType != 1))
        return;
    // The banded routine with the whole map as its one band.
    renderCreasesInBand (second, { segment }, { crease }, texture,
                         SxFloatRect (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
}

//==============================================================================
float creaseFalloff (float x)
{
    // Far out the powers would overflow to inf - inf; the limits are known.
    if (std::isnan (x) || x < 0.0f)
        return 0.0f;
    if (x > 2.0f)
        return 1.0f;
    const float u = x - 1.0f;
    const float u2 = u * u;
    const float v = 4.5f * (u2 + u2 * u + u2 * u2 + u2 * u2 * u);
    return std::clamp (v, 0.0f, 1.0f);
}

bool extendCreaseToRect (const SxSegment& segment, const SxFloatRect& rect, SxSegment& extended)
{
    double mx, my, ux, uy;
    if (! usableRect (rect) || ! segmentLine (segment, mx, my, ux, uy))
        return false;

    // The span of the line's parameter (distance from the midpoint) inside
    // the rectangle, one axis at a time.
    double tMin = -std::numeric_limits<double>::infinity(), tMax = std::numeric_limits<double>::infinity();
    auto clipAxis = [&] (double m, double u, double lo, double hi) {
        if (u == 0.0)
            return lo <= m && m <= hi;
        const double a = (lo - m) / u, b = (hi - m) / u;
        tMin = std::max (tMin, std::min (a, b));
        tMax = std::min (tMax, std::max (a, b));
        return tMin <= tMax;
    };
    if (! clipAxis (mx, ux, rect.left, rect.right) || ! clipAxis (my, uy, rect.top, rect.bottom))
        return false;

    // Clamped so that rounding never leaves an end just outside the edges.
    const SxFloatPoint a ((float) (mx + ux * tMin), (float) (my + uy * tMin));
    const SxFloatPoint b ((float) (mx + ux * tMax), (float) (my + uy * tMax));
    extended = SxSegment (a.clampedInto (rect), b.clampedInto (rect));
    return true;
}

float measureFoldReach (const SxSegment& segment, const SxFloatRect& rect)
{
    double mx, my, ux, uy;
    if (! usableRect (rect) || ! segmentLine (segment, mx, my, ux, uy))
        return 0.0f;

    // A fold lifts the pixels with ux x ay - uy x ax < 0 (a measured from the
    // segment's start); the midpoint lies on the same line.
    const double corners[4][2] = {
        { rect.left, rect.top }, { rect.right, rect.top }, { rect.right, rect.bottom }, { rect.left, rect.bottom }
    };
    double reach = 0.0;
    for (const auto& c : corners)
    {
        const double perp = ux * (c[1] - my) - uy * (c[0] - mx);
        reach = std::max (reach, -perp);
    }
    return (float) reach;
}

void renderCreaseOnPicture (SxImageRgbaBytes& picture, const SxImageRgbaBytes& other, const SxImageAlphaByte* mask,
                            const SxSegment& segment, const SxCreaseData& creaseIn)
{
    if (creaseIn.mCreaseType != 0 && creaseIn.mCreaseType != 1)
        return;
    if (picture.data == nullptr || other.data == nullptr || picture.width <= 0 || picture.height <= 0
        || other.width != picture.width || other.height != picture.height)
        return;
    if (mask != nullptr && (mask->data == nullptr || mask->width != picture.width || mask->height != picture.height))
        return;

    // The crease walks the picture exactly as it walks a height map of its
    // size, as one band; its height there, over the height of a crest with
    // P = 1, is how far a pixel goes towards the other picture. The mask
    // gates where that shows; it is not used as the paper texture.
    SxCreaseData crease = creaseIn;
    CreaseLine line;
    if (! setUpCrease (segment, crease, line))
        return;
    const float full = 7.0f * roundedCreaseDepth (crease) * crease.side;
    if (! (full != 0.0f))
        return;
    const float invFull = 1.0f / full;
    const int w = picture.width;
    const CreaseArea area = makeCreaseArea (w, picture.height, nullptr,
                                            SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (picture.height - 1)));
    drawRoundedCrease (crease, line, area, [&] (int x, int y, float bump, float relief) {
        const size_t at = (size_t) y * (size_t) w + (size_t) x;
        float t = std::min ((bump + relief) * invFull, 1.0f);
        if (mask != nullptr)
            t *= (float) mask->data[at] * (1.0f / 255.0f);
        if (t > 0.0f)
        {
            SxPixel& p = picture.data[at];
            const SxPixel& o = other.data[at];
            p = SxPixel (mixByte (p.a, o.a, t), mixByte (p.r, o.r, t), mixByte (p.g, o.g, t), mixByte (p.b, o.b, t));
        }
    });
}
