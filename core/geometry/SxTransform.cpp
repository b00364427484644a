/*
 * Turns a centre, a size and an angle into a placed rectangle, and answers hit tests, handle drags
 * and drawing requests for it. update() derives the four corners and an inverse mapping from
 * document points to the unit square; the other methods read those cached values, so a change to
 * center, scale or orientation needs update() before they are used. The drawing methods and
 * remapCorners call it themselves. To draw, renderRange picks the pixel range, each pixel there is
 * mapped back to a unit point or a coverage, and whatever lies inside is composited onto the
 * destination. Image rows go through rowToUnit in runs, with eight and four pixel wide versions
 * where the processor has them.
 */
#include "core/geometry/SxTransform.h"
#include "core/images/SxBilinearSample.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/geometry/SxSegment.h"
#include "core/support/SxProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

//==============================================================================
bool SxUnitMapping::compute (const SxFloatPoint corners[4], bool singlePrecisionLength)
{
    *this = SxUnitMapping();

    // The mapping is built in two steps: a turn and scale that sends corner 0 to (0, 0) and corner
    // 2 to (1, 0), then a shear and perspective step taken from where corners 1 and 3 land. So u
    // runs from corner 0 to corner 2, and v from corner 0 to corner 1.
    origin = corners[0];
    const double dx = (double) corners[2].x - (double) origin.x;
    const double dy = (double) corners[2].y - (double) origin.y;
    const double len = singlePrecisionLength ? (double) std::sqrt ((float) (dx * dx + dy * dy))
                                             : std::sqrt (dx * dx + dy * dy);

    // Written as a negated comparison so that a NaN length fails as well. The divisions below need
    // a positive length; on failure the fields go back to their defaults, so no half-filled
    // mapping is left behind.
    if (! (len > 0.0) || ! std::isfinite (len))
    {
        *this = SxUnitMapping();
        return false;
    }

    inverseLength = (float) (1.0 / len);
    axisX = (float) ((double) inverseLength * dx);
    axisY = (float) ((double) inverseLength * dy);

    // The similarity frame with corner 0 at (0, 0) and corner 2 at (1, 0).
    const double lengthSquared = dx * dx + dy * dy;
    auto similarity = [&] (SxFloatPoint p)
    {
        const double px = (double) p.x - (double) origin.x;
        const double py = (double) p.y - (double) origin.y;
        // Dot and cross product with the axis from corner 0 to corner 2, over its squared length.
        // In an upright 200 by 100 item, corner 1 lies at (0, 100) from the origin and comes out
        // as (0, 0.5).
        return SxFloatPoint ((float) ((px * dx + py * dy) / lengthSquared),
                             (float) ((dx * py - dy * px) / lengthSquared));
    };

    p1 = similarity (corners[1]);
    p3 = similarity (corners[3]);

    // p1.y is 0 when corner 1 lies on the line through corners 0 and 2. The item then has no
    // extent to measure v against, and the reciprocal below would be infinite.
    if (p1.y == 0.0f || ! std::isfinite (p1.y) || ! std::isfinite (p3.x) || ! std::isfinite (p3.y))
    {
        *this = SxUnitMapping();
        return false;
    }

    reciprocalP1y = 1.0f / p1.y;
    invG = -p1.x;
    // Compares how far corners 3 and 1 stand off the axis. In a parallelogram the two are equal,
    // so f is 1 and, rounding aside, invH and invK become 0; rowToUnit tests for exactly that to
    // skip the perspective division.
    const float f = p3.y * reciprocalP1y;

    // Corner 3 on the axis gives f = 0, and invH is a quotient by f.
    if (f == 0.0f || ! std::isfinite (f))
    {
        *this = SxUnitMapping();
        return false;
    }

    invHNumerator = p3.x + invG * f - 1.0f;
    invH = invHNumerator / f;
    invK = f - 1.0f;
    // Takes a cross product with the unit axis straight to v. For the 200 by 100 item this is
    // 0.005 * 2 = 0.01, so a point 100 below the origin gets v = 1.
    vScale = inverseLength * reciprocalP1y;
    return true;
}

// Blends along the two v edges first, then across by u: (0, 0), (0, 1), (1, 0) and (1, 1) give
// corners 0, 1, 2 and 3. For a parallelogram this undoes the mapping to the unit square. Values
// outside 0 to 1 extrapolate.
SxFloatPoint sxBlendCorners (const SxFloatPoint corners[4], float u, float v)
{
    const SxFloatPoint l = corners[0] + (corners[1] - corners[0]) * v;
    const SxFloatPoint r = corners[2] + (corners[3] - corners[2]) * v;
    return l + (r - l) * u;
}

//==============================================================================
void SxTransform::update()
{
    // Rebuilds the corners and the inverse mapping from center, scale and orientation. A positive
    // orientation turns the item's u axis to (cos, -sin), which is anticlockwise where y points
    // down; rotate in dragHandle uses the same convention, and the two must stay in step.
    const double s = std::sin (orientation);
    const double c = std::cos (orientation);
    const double w = scale.x, h = scale.y;

    const float d = (float) (-h * s / 2.0);
    const float hc = (float) (-h * c / 2.0);
    const float e = (float) (w * c / 2.0);
    const float m = (float) (-w * s / 2.0);

    const float cx = center.x, cy = center.y;
    // At orientation 0, d and m are 0, so the corners are top left, bottom left, top right and
    // bottom right. With centre (100, 100) and size 200 by 100 they are (0, 50), (0, 150), (200,
    // 50) and (200, 150). A negative size swaps the sides and so mirrors the item.
    corners[0] = { cx + d - e, cy + hc - m };
    corners[1] = { cx - d - e, cy - hc - m };
    corners[2] = { cx + d + e, cy + hc + m };
    corners[3] = { cx - d + e, cy - hc + m };

    SxUnitMapping mapping;
    // A zero size leaves the corners in place but resets the mapping, as does a failed compute, so
    // no values from an earlier placement survive.
    if (scale.x == 0.0f || scale.y == 0.0f || ! mapping.compute (corners, false))
        mapping = SxUnitMapping();

    invG = mapping.invG;
    invH = mapping.invH;
    invK = mapping.invK;
    origin = corners[0];
    inverseLength = mapping.inverseLength;
    axisX = mapping.axisX;
    axisY = mapping.axisY;
    vScale = mapping.vScale;
}

// Changes the centre and size but not the cached corners and mapping, which stay as they were
// until update(). Mode 4 applies to the centre alone; the size is then rescaled with mode 3.
void SxTransform::rescale (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    center.rescale (newSize, oldSize, mode);
    scale.rescale (newSize, oldSize, mode == 4 ? 3 : mode);
}

SxFloatRect SxTransform::getBoundingBox() const
{
    // The start values also act as limits: the minimum cannot end above 50000 nor the maximum
    // below 0, wherever the corners lie.
    int minX = 50000, minY = 50000, maxX = 0, maxY = 0;

    for (const auto& p : corners)
    {
        if ((float) minX > p.x)
            minX = sxTruncToInt (p.x);
        if ((float) minY > p.y)
            minY = sxTruncToInt (p.y);
        if (p.x > (float) maxX)
            maxX = sxTruncToInt (p.x);
        if (p.y > (float) maxY)
            maxY = sxTruncToInt (p.y);
    }

    // Right and bottom are one less than the truncated maximum, so corners from (10, 20) to (110,
    // 70) give 10, 20, 109, 69. The subtraction is done in 64 bits so that it cannot overflow an
    // int.
    return { (float) minX, (float) minY, (float) ((int64_t) maxX - 1), (float) ((int64_t) maxY - 1) };
}

void SxTransform::documentToUnit (SxFloatPoint& p) const
{
    // A degenerate placement answers with the middle of the unit square, which passes an inside
    // test. Code that draws or tests hits therefore has to ask isDegenerate() first, as coverageAt
    // and renderRange do.
    if (isDegenerate())
    {
        p = { 0.5f, 0.5f };
        return;
    }

    sxMapToUnit (p, origin, axisX, axisY, inverseLength, vScale, invG, invH, invK);
}

namespace
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define SX_ROW_TO_UNIT_EIGHT_WIDE 1
// A parallelogram's unit points of the pixels (x0 + i, y), eight at a time,
// with sxMapToUnit's operations lane by lane, as far as whole groups of
// eight go and as long as every value is finite; returns the pixels done.
__attribute__ ((target ("avx2"))) int parallelogramRowEight (const SxTransform& t, int y, int x0, int count, float* u, float* v)
{
    const __m256 ox = _mm256_set1_ps (t.origin.x), ax = _mm256_set1_ps (t.axisX), ay = _mm256_set1_ps (t.axisY);
    const __m256 il = _mm256_set1_ps (t.inverseLength), vs = _mm256_set1_ps (t.vScale), g = _mm256_set1_ps (t.invG);
    const __m256 dy = _mm256_set1_ps ((float) y - t.origin.y);
    const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 infinity = _mm256_set1_ps (std::numeric_limits<float>::infinity());
    const __m256i iota = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    // Only whole groups are taken here. The count returned tells rowToUnit where to go on: of 21
    // columns this loop does 16, the four-wide loop 4 and the single-pixel loop the last one.
    for (; i + 8 <= count; i += 8)
    {
        // The column numbers are added as integers and then converted, so a pixel's value does not
        // depend on where its group or run began.
        const __m256 dx = _mm256_sub_ps (_mm256_cvtepi32_ps (_mm256_add_epi32 (_mm256_set1_epi32 (x0 + i), iota)), ox);
        const __m256 pu = _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (ax, dx), _mm256_mul_ps (ay, dy)), il);
        const __m256 q = _mm256_mul_ps (_mm256_sub_ps (_mm256_mul_ps (ax, dy), _mm256_mul_ps (ay, dx)), vs);
        const __m256 tu = _mm256_add_ps (_mm256_mul_ps (g, q), pu);
        // Masking off the sign bit gives the absolute value, and the ordered less-than is false
        // for NaN, so one comparison rejects infinities and NaN alike.
        const __m256 finite = _mm256_and_ps (_mm256_cmp_ps (_mm256_and_ps (tu, magnitude), infinity, _CMP_LT_OQ),
                                             _mm256_cmp_ps (_mm256_and_ps (q, magnitude), infinity, _CMP_LT_OQ));
        // Stops before storing the group, so the values up to i are complete and the caller redoes
        // this group in its own, more careful loop.
        if (_mm256_movemask_ps (finite) != 255)
            break;
        _mm256_storeu_ps (u + i, tu);
        _mm256_storeu_ps (v + i, q);
    }
    return i;
}

#endif
} // namespace

// Writes the unit point of each pixel (x0 + i, y) to u[i] and v[i], so both arrays need room for
// count values. The loops share the index i and hand over from widest to narrowest. A degenerate
// placement skips both wide loops and gets documentToUnit's fixed answer from the last one.
void SxTransform::rowToUnit (int y, int x0, int count, float* u, float* v) const
{
    int i = 0;
#if SX_ROW_TO_UNIT_EIGHT_WIDE
    // The eight-wide version has no perspective division, so both perspective terms must be
    // exactly 0. The processor check must come before the call, because that function is built
    // with AVX2 instructions.
    if (! isDegenerate() && invH == 0.0f && invK == 0.0f && sxProcessorHasAvx2())
        i = parallelogramRowEight (*this, y, x0, count, u, v);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, with sxMapToUnit's operations lane by lane (so
    // the same values): a parallelogram's lanes that are not finite, and
    // every pixel of a degenerate placement, one by one. A perspective
    // placement divides in double precision two lanes at a time.
    if (! isDegenerate())
    {
        const bool parallelogram = invH == 0.0f && invK == 0.0f;
        const __m128 ox = _mm_set1_ps (origin.x), ax = _mm_set1_ps (axisX), ay = _mm_set1_ps (axisY);
        const __m128 il = _mm_set1_ps (inverseLength), vs = _mm_set1_ps (vScale), g = _mm_set1_ps (invG);
        const __m128 h = _mm_set1_ps (invH), k = _mm_set1_ps (invK), one = _mm_set1_ps (1.0f);
        const __m128 dy = _mm_set1_ps ((float) y - origin.y);
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
        // (float) ((double) a / (double) b) of each lane.
        auto quotients = [] (__m128 a, __m128 b) {
            // The conversion to double reads just the two low lanes, so the high pair is moved
            // down for a second division and the halves are joined again.
            const __m128 low = _mm_cvtpd_ps (_mm_div_pd (_mm_cvtps_pd (a), _mm_cvtps_pd (b)));
            const __m128 high = _mm_cvtpd_ps (_mm_div_pd (_mm_cvtps_pd (_mm_movehl_ps (a, a)), _mm_cvtps_pd (_mm_movehl_ps (b, b))));
            return _mm_movelh_ps (low, high);
        };
        for (; i + 4 <= count; i += 4)
        {
            const int x = x0 + i;
            const __m128 dx = _mm_sub_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (x), _mm_setr_epi32 (0, 1, 2, 3))), ox);
            const __m128 pu = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (ax, dx), _mm_mul_ps (ay, dy)), il);
            const __m128 q = _mm_mul_ps (_mm_sub_ps (_mm_mul_ps (ax, dy), _mm_mul_ps (ay, dx)), vs);
            const __m128 t = _mm_add_ps (_mm_mul_ps (g, q), pu);
            if (! parallelogram)
            {
                // Both denominators use the undivided t and q. Putting the finished u into the v
                // denominator would give a different point.
                const __m128 uDen = _mm_add_ps (_mm_mul_ps (h, q), one);
                const __m128 vDen = _mm_add_ps (_mm_mul_ps (t, k), one);
                // Perspective terms too small to move a denominator off 1
                // leave finite values as they are.
                const __m128 finite = _mm_and_ps (_mm_cmplt_ps (_mm_and_ps (t, magnitude), infinity),
                                                  _mm_cmplt_ps (_mm_and_ps (q, magnitude), infinity));
                // The shortcut needs all four lanes to pass; with a single lane off, the whole
                // group is divided. Dividing by exactly 1 would give the same values, so this
                // saves time without changing the result.
                if (_mm_movemask_ps (_mm_and_ps (finite, _mm_and_ps (_mm_cmpeq_ps (uDen, one), _mm_cmpeq_ps (vDen, one)))) == 15)
                {
                    _mm_storeu_ps (u + i, t);
                    _mm_storeu_ps (v + i, q);
                    continue;
                }
                _mm_storeu_ps (u + i, quotients (t, uDen));
                _mm_storeu_ps (v + i, quotients (q, vDen));
                continue;
            }
            _mm_storeu_ps (u + i, t);
            _mm_storeu_ps (v + i, q);
            const int finite = _mm_movemask_ps (_mm_and_ps (_mm_cmplt_ps (_mm_and_ps (t, magnitude), infinity),
                                                            _mm_cmplt_ps (_mm_and_ps (q, magnitude), infinity)));
            // All four pixels are redone through documentToUnit, overwriting what was just stored,
            // so that non-finite lanes end up with the same answer as the single-pixel path.
            if (finite != 15)
                for (int lane = 0; lane < 4; ++lane)
                {
                    SxFloatPoint p ((float) (x + lane), (float) y);
                    documentToUnit (p);
                    u[i + lane] = p.x;
                    v[i + lane] = p.y;
                }
        }
    }
#endif
    // Finishes the columns left over from the wide loops, or does the whole row when none of them
    // ran.
    for (; i < count; ++i)
    {
        SxFloatPoint p ((float) (x0 + i), (float) y);
        documentToUnit (p);
        u[i] = p.x;
        v[i] = p.y;
    }
}

void SxTransform::unitToDocument (SxFloatPoint& p) const
{
    p = sxBlendCorners (corners, p.x, p.y);
}

// Gives the share of the point (x, y) the item covers. Without soft it is 1 or 0; with soft, an
// item of positive size fades out over one pixel beyond its edges, while the inside stays at
// exactly 1.
float SxTransform::coverageAt (float x, float y, bool soft) const
{
    if (isDegenerate())
        return 0.0f;

    SxFloatPoint p (x, y);
    documentToUnit (p);
    const float u = p.x, v = p.y;

    // The range is half open, so u = 0 belongs to the item and u = 1 does not. A NaN fails the
    // comparisons and counts as outside.
    const float inside = (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) ? 1.0f : 0.0f;
    if (! soft)
        return inside;

    // Returns how far t lies beyond the 0 to 1 range, in pixels and capped at 1. With a width of
    // 200, u = 1.002 is 0.002 * 200 = 0.4 pixels out, which leaves a coverage of 0.6.
    auto fade = [] (float t, float size)
    {
        if (t >= 0.0f && t <= 1.0f)
            return 0.0f;
        if (t < 0.0f)
            return std::min (-(t * size), 1.0f);
        if (t > 1.0f)
            return std::min ((t - 1.0f) * size, 1.0f);
        return 1.0f; // not a number: outside
    };

    const float du = fade (u, scale.x);
    const float dv = fade (v, scale.y);
    const double r = (1.0 - (double) dv) * (1.0 - (double) du);
    // When neither direction fades, r is 1 and the hard test decides, which keeps points exactly
    // on u = 1 or v = 1 outside.
    return r < 1.0 ? (float) r : inside;
}

bool SxTransform::contains (SxFloatPoint p) const
{
    // Uses the soft coverage, so for positive sizes a point less than a pixel beyond an edge still
    // counts. A degenerate item contains nothing.
    return coverageAt (p.x, p.y, true) != 0.0f;
}

bool SxTransform::intersectsRect (const SxFloatRect& r) const
{
    if (! r.isEmpty())
    {
        auto inside = [&r] (SxFloatPoint p)
        { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; };

        // First case: a corner of the item lies in the rectangle. An empty rectangle skips this
        // test but still goes through the two below.
        if (inside (corners[0]) || inside (corners[2]) || r.contains (corners[1]) || r.contains (corners[3]))
            return true;
    }

    // Second case: the rectangle lies within the item. No item corner is then inside it and no
    // edges need cross, so neither of the other tests would notice.
    if (coverageAt (r.left, r.top, true) != 0.0f && coverageAt (r.right, r.top, true) != 0.0f
        && coverageAt (r.left, r.bottom, true) != 0.0f && coverageAt (r.right, r.bottom, true) != 0.0f)
        return true;

    // The corners are taken in the order 0, 1, 3, 2 because that walks round the outline; 0, 1, 2,
    // 3 would run along a diagonal.
    const SxSegment itemEdges[] = { SxSegment (corners[0], corners[1]), SxSegment (corners[1], corners[3]),
                                    SxSegment (corners[3], corners[2]), SxSegment (corners[2], corners[0]) };
    const SxSegment rectEdges[] = { SxSegment ({ r.left, r.top }, { r.right, r.top }),
                                    SxSegment ({ r.right, r.top }, { r.right, r.bottom }),
                                    SxSegment ({ r.right, r.bottom }, { r.left, r.bottom }),
                                    SxSegment ({ r.left, r.bottom }, { r.left, r.top }) };

    int count = 0;
    SxFloatRect box = kSxEmptyRect;
    for (const auto& a : itemEdges)
        for (const auto& b : rectEdges)
        {
            SxFloatPoint crossing;
            if (a.intersectWith (b, crossing))
            {
                ++count;
                box.extendToInclude (crossing);
            }
        }

    if (count < 1 || count > 4)
        return false;
    return ! box.isEmpty();
}

// Handles 0 to 3 are the corners. 4 and 5 are the middles of the top and bottom edges and 6 and 7
// those of the left and right, as seen on an unrotated item. Other numbers give the centre.
SxFloatPoint SxTransform::getHandlePosition (int handle) const
{
    switch (handle)
    {
        case 0: case 1: case 2: case 3: return corners[handle];
        case 4: return corners[0].midpointWith (corners[2]);
        case 5: return corners[1].midpointWith (corners[3]);
        case 6: return corners[0].midpointWith (corners[1]);
        case 7: return corners[2].midpointWith (corners[3]);
        default: return center;
    }
}

// Measures target from the opposite corner or edge along the item's own axes and takes that
// distance, at least minimumSize, as the new extent. For a corner handle flag locks the aspect
// ratio; for an edge handle it makes the item grow on both sides, and keepCentre is not read. Only
// center and scale change, so update() must run before the corners or mapping are used again.
void SxTransform::dragHandle (int handle, SxFloatPoint target, bool flag, bool keepCentre, SxFloatPoint minimumSize)
{
    if (handle < 0 || handle > 7)
        return;

    const float c = (float) std::cos (orientation);
    const float s = (float) std::sin (orientation);
    const float w = scale.x, h = scale.y;

    auto rotate = [c, s] (float lx, float ly) { return SxFloatPoint (lx * c + ly * s, -lx * s + ly * c); };
    // The inverse of rotate: takes the offset from the anchor to the target back into the item's
    // unrotated axes.
    auto local = [c, s, target] (SxFloatPoint anchor)
    {
        const float dx = target.x - anchor.x, dy = target.y - anchor.y;
        return SxFloatPoint (dx * c - dy * s, dx * s + dy * c);
    };

    if (handle < 4)
    {
        static const int opposite[] = { 3, 2, 1, 0 };
        // A corner drag reads the cached corners, which must therefore match center and scale on
        // entry. The edge drags below work out their anchor from center and scale instead.
        const SxFloatPoint l = local (corners[opposite[handle]]);
        const bool leftSide = handle == 0 || handle == 1;
        const bool topSide = handle == 0 || handle == 2;

        float newW = std::max (leftSide ? -l.x : l.x, minimumSize.x);
        float newH = std::max (topSide ? -l.y : l.y, minimumSize.y);

        // Without a usable ratio (a zero or non-finite size) the aspect cannot
        // be locked: the drag then sizes freely.
        const float ratio = w / h;
        if (flag && std::isfinite (ratio) && ratio != 0.0f)
        {
            // The larger request wins. For a 200 by 100 item the ratio is 2: a drag to 300 by 100
            // has locked = 200, so the height becomes 150, while a drag to 300 by 200 has locked =
            // 400 and the width becomes 400.
            const float locked = std::abs (newH * ratio);
            if (std::abs (newW) > locked)
                newH = std::abs (newW / ratio) * (newH < 0.0f ? -1.0f : 1.0f);
            else
                newW = locked * (newW < 0.0f ? -1.0f : 1.0f);
        }

        const float dw = newW - w, dh = newH - h;
        scale = { newW, newH };

        // Moving the centre by half the size change, towards the dragged corner, keeps the
        // opposite corner where it was. With keepCentre the change is spread over both sides.
        if (! keepCentre)
            center = center + rotate (leftSide ? -dw / 2.0f : dw / 2.0f, topSide ? -dh / 2.0f : dh / 2.0f);
        return;
    }

    const bool vertical = handle == 4 || handle == 5;
    SxFloatPoint anchor;
    switch (handle)
    {
        case 4: anchor = center + rotate (0.0f, h / 2.0f); break;
        case 5: anchor = center + rotate (0.0f, -h / 2.0f); break;
        case 6: anchor = center + rotate (w / 2.0f, 0.0f); break;
        default: anchor = center + rotate (-w / 2.0f, 0.0f); break;
    }

    const SxFloatPoint l = local (anchor);
    float v = 0.0f;
    switch (handle)
    {
        case 4: v = std::max (-l.y, minimumSize.y); break;
        case 5: v = std::max (l.y, minimumSize.y); break;
        case 6: v = std::max (-l.x, minimumSize.x); break;
        default: v = std::max (l.x, minimumSize.x); break;
    }

    if (flag)
    {
        // v runs from the fixed edge to the pointer, so the pointer has moved the dragged edge by
        // v - h, and that is added twice. With a height of 100 and the top pulled up by 20, v is
        // 120 and the new height is 140: 20 more at each end.
        if (vertical)
            scale.y = 2.0f * v - h;
        else
            scale.x = 2.0f * v - w;
        return;
    }

    if (vertical)
    {
        const float dh = v - h;
        scale.y = v;
        // Half the change, towards the dragged edge, so the opposite edge stays still: a height
        // going from 100 to 120 shifts the centre by 10.
        center = center + rotate (0.0f, handle == 4 ? -dh / 2.0f : dh / 2.0f);
    }
    else
    {
        const float dw = v - w;
        scale.x = v;
        center = center + rotate (handle == 6 ? -dw / 2.0f : dw / 2.0f, 0.0f);
    }
}

// Moves the item along when the frame around it changes, keeping its position relative to that
// frame. The corners pass through the old frame's unit square into the new frame, and a rotated
// rectangle is fitted to the result, so a shear between the frames is not kept. Both frames must
// be up to date, since their cached mapping and corners are read.
void SxTransform::remapCorners (SxTransform newFrame, SxTransform oldFrame)
{
    SxFloatPoint k[4];
    for (int i = 0; i < 4; ++i)
    {
        k[i] = corners[i];
        oldFrame.documentToUnit (k[i]);
        newFrame.unitToDocument (k[i]);
    }

    // Width is the distance between the left and right edges, height the one between bottom and
    // top.
    const float width = SxSegment (k[1], k[0]).distanceToSegment (SxSegment (k[3], k[2]));
    const float height = SxSegment (k[1], k[3]).distanceToSegment (SxSegment (k[0], k[2]));

    center = k[3].midpointWith (k[0]);

    // The angle is read from the longer direction, where a rounding error in the points turns it
    // least. Along the width the vector is (cos, -sin), hence the quarter turn taken off; along
    // the height it is (sin, cos), which gives the angle directly.
    if (width > height)
    {
        const SxFloatPoint m = k[1].midpointWith (k[0]);
        orientation = (double) std::atan2 (center.x - m.x, center.y - m.y) - juce::MathConstants<double>::halfPi;
    }
    else
    {
        const SxFloatPoint m = k[2].midpointWith (k[0]);
        orientation = (double) std::atan2 (center.x - m.x, center.y - m.y);
    }

    scale = { width, height };
    update();
}

//==============================================================================
bool SxTransform::renderRange (int destWidth, int destHeight, const SxFloatRect* clip,
                               int& x0, int& y0, int& x1, int& y1)
{
    // On this return the four outputs are left unset, so callers must not read them after false.
    if (destWidth <= 0 || destHeight <= 0 || isDegenerate())
        return false;

    SxFloatRect box = getBoundingBox();
    // The bounding box is truncated and one short at the right and bottom, and soft edges reach a
    // pixel further out. The margin of 2 covers both; the surplus pixels drop out in the test made
    // for each pixel.
    if (! box.isEmpty())
        box = { box.left - 2.0f, box.top - 2.0f, box.right + 2.0f, box.bottom + 2.0f };

    box.clipTo ({ 0.0f, 0.0f, (float) (destWidth - 1), (float) (destHeight - 1) });
    if (clip != nullptr)
        box.clipTo (*clip);

    // The walk starts at the truncated left and top and runs while the
    // coordinate is at most right and bottom; it never leaves the destination,
    // whatever the clip rectangle.
    x0 = std::max (sxTruncToInt (box.left), 0);
    y0 = std::max (sxTruncToInt (box.top), 0);
    x1 = std::min (sxTruncToInt (std::floor (box.right)), destWidth - 1);
    y1 = std::min (sxTruncToInt (std::floor (box.bottom)), destHeight - 1);
    // The range is inclusive at both ends, so a single column has x0 == x1.
    return x0 <= x1 && y0 <= y1;
}

namespace
{
// The right and bottom edges are left out, and a NaN coordinate fails the comparisons, so pixels
// without a finite unit point are skipped by the callers.
inline bool insideUnitSquare (SxFloatPoint p)
{
    return p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f;
}

inline int scaledAlpha (int alpha, float opacity)
{
    if (opacity != 1.0f)
    {
        // The product is cut off, not rounded: 255 at opacity 0.5 is 127.5 and gives 127. A
        // negative or NaN product gives 0.
        const float scaled = (float) alpha * opacity;
        alpha = scaled >= 255.0f ? 255 : (scaled > 0.0f ? (int) scaled : 0);
    }
    return alpha;
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define SX_PLACEMENT_PAIRS 1
SX_AVX2_BEGIN
// mixLanes of the bilinear sampler for two pixels at once, one in each half.
[[gnu::always_inline]] inline __m256 mixPairLanes (__m256 c, __m256 o, __m256 t, __m256 rest)
{
    const __m256 v = _mm256_add_ps (_mm256_mul_ps (o, t), _mm256_mul_ps (c, rest));
    const __m256 limited = _mm256_min_ps (_mm256_max_ps (v, _mm256_setzero_ps()), _mm256_set1_ps (255.0f));
    // Each blend is cut to whole numbers before the next one uses it. Keeping the fractions would
    // make these samples differ from blends that are truncated at each stage.
    return _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (limited));
}

// The channels of pixel a in the low lanes, of pixel b in the high ones.
[[gnu::always_inline]] inline __m256 pairChannels (const SxPixel& a, const SxPixel& b)
{
    return _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (
        _mm_unpacklo_epi32 (_mm_cvtsi32_si128 ((int) a.toWord()), _mm_cvtsi32_si128 ((int) b.toWord()))));
}

// sxSampleBilinear of src at (x[k], y[k]) for k = 0 and 1, the same blends
// channel by channel: the first sample's word in the low half, the second's
// in the high half.
[[gnu::always_inline]] inline uint64_t sampleBilinearPair (const SxImageRgbaBytes& src, const float x[2], const float y[2])
{
    const SxPixel* corners[2][4];
    float fx[2], fy[2];
    for (int k = 0; k < 2; ++k)
    {
        const float cx = sxbilinear::clampCoordinate (x[k], src.width), cy = sxbilinear::clampCoordinate (y[k], src.height);
        const int y0 = (int) cy, x0 = (int) cx;
        // In the last row or column the neighbour is the pixel itself, so nothing past the picture
        // is read: in a picture 4 wide, x0 = 3 gives x1 = 3.
        const int y1 = y0 < src.height - 1 ? y0 + 1 : y0;
        const int x1 = x0 < src.width - 1 ? x0 + 1 : x0;
        fx[k] = cx - (float) x0;
        fy[k] = cy - (float) y0;
        const SxPixel* row0 = src.data + (size_t) y0 * (size_t) src.width;
        const SxPixel* row1 = src.data + (size_t) y1 * (size_t) src.width;
        corners[k][0] = row0 + x0;
        corners[k][1] = row0 + x1;
        corners[k][2] = row1 + x0;
        corners[k][3] = row1 + x1;
    }
    // The low four lanes carry the weights of sample 0 and the high four those of sample 1,
    // matching the layout of pairChannels.
    const __m256 tx = _mm256_setr_ps (fx[0], fx[0], fx[0], fx[0], fx[1], fx[1], fx[1], fx[1]);
    const float rx0 = 1.0f - fx[0], rx1 = 1.0f - fx[1], ry0 = 1.0f - fy[0], ry1 = 1.0f - fy[1];
    const __m256 rx = _mm256_setr_ps (rx0, rx0, rx0, rx0, rx1, rx1, rx1, rx1);
    // First along x in the upper and lower row, then along y between the two results. As the
    // blends truncate, swapping the order could change the outcome.
    const __m256 top = mixPairLanes (pairChannels (*corners[0][0], *corners[1][0]), pairChannels (*corners[0][1], *corners[1][1]), tx, rx);
    const __m256 bottom = mixPairLanes (pairChannels (*corners[0][2], *corners[1][2]), pairChannels (*corners[0][3], *corners[1][3]), tx, rx);
    const __m256 result = mixPairLanes (top, bottom, _mm256_setr_ps (fy[0], fy[0], fy[0], fy[0], fy[1], fy[1], fy[1], fy[1]),
                                        _mm256_setr_ps (ry0, ry0, ry0, ry0, ry1, ry1, ry1, ry1));
    const __m256i i32 = _mm256_cvttps_epi32 (result);
    // The two halves are narrowed from 32 to 16 to 8 bits, which leaves eight bytes with sample 0
    // in the low four.
    const __m128i i16 = _mm_packs_epi32 (_mm256_castsi256_si128 (i32), _mm256_extracti128_si256 (i32, 1));
    return (uint64_t) _mm_cvtsi128_si64 (_mm_packus_epi16 (i16, i16));
}

// The bilinear placement of one run of a row: each pixel whose unit point
// (u[i], v[i]) lies inside gets the picture's sample there, its alpha scaled
// by the opacity, laid over it; two neighbours inside are sampled at once.
void placeRunBilinear (SxPixel* row, const float* u, const float* v, int count, const SxImageRgbaBytes& src, float opacity)
{
    const float srcW = (float) src.width, srcH = (float) src.height;
    for (int i = 0; i < count; ++i)
    {
        if (! insideUnitSquare ({ u[i], v[i] }))
            continue;
        // The second pixel joins if it is in the run and inside. Otherwise j stays at i, the same
        // point fills both places, and the loop below uses the first sample alone.
        const bool two = i + 1 < count && insideUnitSquare ({ u[i + 1], v[i + 1] });
        const int j = two ? i + 1 : i;
        const float xs[2] = { u[i] * srcW, u[j] * srcW }, ys[2] = { v[i] * srcH, v[j] * srcH };
        const uint64_t samples = sampleBilinearPair (src, xs, ys);
        for (int k = 0; k <= j - i; ++k)
        {
            uint32_t word = (uint32_t) (samples >> (32 * k));
            // Alpha is the lowest byte of the word, so the mask keeps the three colour channels as
            // they are.
            if (opacity != 1.0f)
                word = (word & 0xffffff00u) | (uint32_t) scaledAlpha ((int) (word & 0xff), opacity);
            compositePixelOver (row[i + k], word);
        }
        // Skips the neighbour that was drawn along with this pixel; the loop's own increment then
        // moves past it.
        i = j;
    }
}

// The nearest-pixel placement of one run of a row at opacity 1: each pixel
// whose unit point lies inside gets the picture's pixel under it (none past
// the picture's edges) laid over it, eight at a time where each of the
// eight is either fully transparent or opaque.
void placeRunNearest (SxPixel* row, const float* u, const float* v, int count, const SxImageRgbaBytes& src)
{
    const float srcW = (float) src.width, srcH = (float) src.height;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const __m256 width = _mm256_set1_ps (srcW), height = _mm256_set1_ps (srcH);
    const __m256i columns = _mm256_set1_epi32 (src.width), rows = _mm256_set1_epi32 (src.height);
    const __m256i alphaMask = _mm256_set1_epi32 (0xff), zeroWords = _mm256_setzero_si256();
    const int* pixels = reinterpret_cast<const int*> (src.data);
    auto oneByOne = [&] (int from, int to) {
        for (int i = from; i < to; ++i)
            if (insideUnitSquare ({ u[i], v[i] }))
                compositePixelOver (row[i], src.getPixel ((int) (u[i] * srcW), (int) (v[i] * srcH)).toWord());
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 us = _mm256_loadu_ps (u + i), vs = _mm256_loadu_ps (v + i);
        const __m256 inside = _mm256_and_ps (_mm256_and_ps (_mm256_cmp_ps (us, zero, _CMP_GE_OQ), _mm256_cmp_ps (us, one, _CMP_LT_OQ)),
                                             _mm256_and_ps (_mm256_cmp_ps (vs, zero, _CMP_GE_OQ), _mm256_cmp_ps (vs, one, _CMP_LT_OQ)));
        if (_mm256_movemask_ps (inside) == 0)
            continue;
        // Inside the unit square both products are at least 0; a product
        // rounded up to the picture's size reads nothing.
        const __m256i x = _mm256_cvttps_epi32 (_mm256_and_ps (inside, _mm256_mul_ps (us, width)));
        // Lanes outside are set to 0 before the conversion, so NaN or huge coordinates never reach
        // it.
        const __m256i y = _mm256_cvttps_epi32 (_mm256_and_ps (inside, _mm256_mul_ps (vs, height)));
        const __m256i read = _mm256_and_si256 (_mm256_castps_si256 (inside),
                                               _mm256_and_si256 (_mm256_cmpgt_epi32 (columns, x), _mm256_cmpgt_epi32 (rows, y)));
        const __m256i at = _mm256_and_si256 (read, _mm256_add_epi32 (_mm256_mullo_epi32 (y, columns), x));
        // Lanes not marked in read are not fetched and keep 0. They look fully transparent from
        // here on and leave the destination alone.
        const __m256i words = _mm256_mask_i32gather_epi32 (zeroWords, pixels, at, read, 4);
        const __m256i alpha = _mm256_and_si256 (words, alphaMask);
        const __m256i opaque = _mm256_cmpeq_epi32 (alpha, alphaMask);
        // A partly transparent pixel needs real compositing, so one such lane sends the whole
        // group through the single-pixel path.
        if (_mm256_movemask_epi8 (_mm256_or_si256 (opaque, _mm256_cmpeq_epi32 (alpha, zeroWords))) != -1)
        {
            oneByOne (i, i + 8);
            continue;
        }
        const __m256i before = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (row + i));
        // Opaque lanes replace the destination and the others write back what was read.
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (row + i), _mm256_blendv_epi8 (before, words, opaque));
    }
    // The rest of the run, fewer than eight pixels.
    oneByOne (i, count);
}
SX_AVX2_END

#endif

inline uint8_t maskOver (uint8_t d, int s)
{
    // Moves d towards 255 by the share s, so drawing never lowers a mask value. d = 100 and s =
    // 128 give 100 + 155 * 128 / 255 = 177, with the fraction dropped. s must be 0 to 255, which
    // the callers ensure by clamping.
    return (uint8_t) (d + (255 - d) * s / 255);
}

// The mask byte under destination pixel (x, y), sampled bilinearly or from
// the nearest pixel, and the edge coverage there (1 unless soft); false when
// the pixel lies outside the item.
inline bool maskSampleAt (const SxTransform& t, const SxImageAlphaByte& src, int x, int y, bool soft, bool bilinear,
                          float& sample, float& cover)
{
    SxFloatPoint p ((float) x, (float) y);
    t.documentToUnit (p);
    if (! insideUnitSquare (p))
        return false;

    const float sx = p.x * (float) src.width, sy = p.y * (float) src.height;
    sample = (float) (bilinear ? src.sampleAt (sx, sy, 1) : src.sampleAt (sx, sy, 3));
    cover = soft ? t.coverageAt ((float) x, (float) y, true) : 1.0f;
    return true;
}
} // namespace

void SxTransform::renderImage (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, const SxFloatRect* clip,
                               bool soft, bool bilinear, float opacity)
{
    // Treats the whole destination as the window, with its corner at (0, 0).
    renderImageInWindow (dest, 0, 0, dest.width, dest.height, src, clip, soft, bilinear, opacity);
}

void SxTransform::renderImageInWindow (SxImageRgbaBytes& window, int windowX, int windowY, int destWidth,
                                       int destHeight, const SxImageRgbaBytes& src, const SxFloatRect* clip,
                                       bool soft, bool bilinear, float opacity)
{
    // The widest int limits as first and last row mean that the row band cuts nothing off.
    renderImageInWindowRows (window, windowX, windowY, destWidth, destHeight, src, clip, soft, bilinear, opacity,
                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Draws the part of the placement that falls both in the window and in rows firstRow to lastRow,
// inclusive. The window holds a piece of a destWidth by destHeight destination starting at
// (windowX, windowY); the clip and the rows are in destination coordinates. A pixel's result
// depends on its own position, not on the band, so separate bands join without a seam.
void SxTransform::renderImageInWindowRows (SxImageRgbaBytes& window, int windowX, int windowY, int destWidth,
                                           int destHeight, const SxImageRgbaBytes& src, const SxFloatRect* clip,
                                           bool soft, bool bilinear, float opacity, int firstRow, int lastRow)
{
    update();

    int x0, y0, x1, y1;
    if (src.isNull() || src.width <= 0 || src.height <= 0 || window.isNull()
        || ! renderRange (destWidth, destHeight, clip, x0, y0, x1, y1))
        return;

    // From here the range is cut to the window, still in destination coordinates. It may end up
    // empty, in which case the loops do nothing.
    x0 = std::max (x0, windowX);
    y0 = std::max ({ y0, windowY, firstRow });
    x1 = std::min (x1, windowX + window.width - 1);
    y1 = std::min ({ y1, windowY + window.height - 1, lastRow });

    const float srcW = (float) src.width, srcH = (float) src.height;
#if SX_PLACEMENT_PAIRS
    const bool pairs = bilinear && sxProcessorHasAvx2();
    // The eight-wide path writes opaque words unchanged, so it needs opacity 1. It also addresses
    // pixels by 32-bit index, hence the limit on the picture's pixel count.
    const bool nearestEight = ! bilinear && opacity == 1.0f && sxProcessorHasAvx2()
                           && (int64_t) src.width * (int64_t) src.height <= (int64_t) std::numeric_limits<int>::max();
#endif

    // Soft coverage is exactly 1 for every pixel inside the unit square, so
    // only the opacity can change the alpha here.
    (void) soft;

    // The unit points of a run of a row's columns at a time.
    constexpr int run = 256;
    float us[run], vs[run];
    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = window.getRow (y - windowY);
        // us and vs hold one run at a time, so a row of 600 columns is done as 256, 256 and 88.
        for (int from = x0; from <= x1; from += run)
        {
            const int count = std::min (run, x1 - from + 1);
            rowToUnit (y, from, count, us, vs);
#if SX_PLACEMENT_PAIRS
            if (pairs)
            {
                // Columns are counted in the destination, so windowX comes off: with a window
                // starting at 100, column 120 is the row's pixel 20.
                placeRunBilinear (row + from - windowX, us, vs, count, src, opacity);
                continue;
            }
            if (nearestEight)
            {
                placeRunNearest (row + from - windowX, us, vs, count, src);
                continue;
            }
#endif
            for (int i = 0; i < count; ++i)
            {
                const SxFloatPoint p (us[i], vs[i]);
                if (! insideUnitSquare (p))
                    continue;

                SxPixel pixel = bilinear ? sxSampleBilinear (src, p.x * srcW, p.y * srcH)
                                         : src.getPixel ((int) (p.x * srcW), (int) (p.y * srcH));

                pixel.a = (uint8_t) scaledAlpha (pixel.a, opacity);
                compositePixelOver (row[from + i - windowX], pixel.toWord());
            }
        }
    }
}

// Draws src as sourceFrame places it, but only where this item covers the destination. A pixel
// must lie inside both placements, and its colour is the nearest source pixel. sourceFrame is
// const and not refreshed here, so its owner must have run update() on it.
void SxTransform::renderImageFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, const SxTransform& sourceFrame,
                                   const SxFloatRect* clip, bool soft, float opacity)
{
    update();

    int x0, y0, x1, y1;
    if (src.isNull() || src.width <= 0 || src.height <= 0 || dest.isNull() || sourceFrame.isDegenerate()
        || ! renderRange (dest.width, dest.height, clip, x0, y0, x1, y1))
        return;

    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = dest.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint p ((float) x, (float) y);
            documentToUnit (p);
            if (! insideUnitSquare (p))
                continue;

            SxFloatPoint q ((float) x, (float) y);
            // The same destination pixel again, now mapped through the source's placement to find
            // where to read.
            sourceFrame.documentToUnit (q);
            if (! insideUnitSquare (q))
                continue;

            SxPixel pixel = src.getPixel ((int) (q.x * (float) src.width), (int) (q.y * (float) src.height));
            if (soft)
                pixel.a = (uint8_t) (int) (coverageAt ((float) x, (float) y, true) * (float) pixel.a);
            pixel.a = (uint8_t) scaledAlpha (pixel.a, opacity);
            compositePixelOver (row[x], pixel.toWord());
        }
    }
}

void SxTransform::renderMask (SxImageAlphaByte& dest, const SxImageAlphaByte& src, const SxFloatRect* clip,
                              bool soft, bool bilinear, float opacity)
{
    update();

    int x0, y0, x1, y1;
    if (src.isNull() || src.width <= 0 || src.height <= 0 || dest.isNull()
        || ! renderRange (dest.width, dest.height, clip, x0, y0, x1, y1))
        return;

    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* row = dest.data + (size_t) y * (size_t) dest.width;
        for (int x = x0; x <= x1; ++x)
        {
            float sample, cover;
            if (! maskSampleAt (*this, src, x, y, soft, bilinear, sample, cover))
                continue;

            // Clamped to 0 to 255 because maskOver needs that range and opacity is not limited
            // here.
            const int s = std::min (255, std::max (0, sxTruncToInt (sample * cover * opacity)));
            row[x] = maskOver (row[x], s);
        }
    }
}

void SxTransform::renderCoverage (SxImageAlphaByte& dest, const SxFloatRect* clip, bool soft, float opacity)
{
    update();

    int x0, y0, x1, y1;
    if (dest.isNull() || ! renderRange (dest.width, dest.height, clip, x0, y0, x1, y1))
        return;

    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* row = dest.data + (size_t) y * (size_t) dest.width;
        for (int x = x0; x <= x1; ++x)
        {
            // There is no unit square test here, so with soft the pixels just beyond the edge get
            // their partial value. A coverage of 0.5 at opacity 1 is 127.5 and adds as 127.
            const float cover = coverageAt ((float) x, (float) y, soft);
            const int s = std::min (255, std::max (0, sxTruncToInt (cover * 255.0f * opacity)));
            if (s > 0)
                row[x] = maskOver (row[x], s);
        }
    }
}

void SxTransform::renderMaskColored (SxImageRgbaBytes& dest, const SxImageAlphaByte& src, uint32_t colour,
                                     const SxFloatRect* clip, bool soft, bool bilinear, float opacity)
{
    update();

    int x0, y0, x1, y1;
    if (src.isNull() || src.width <= 0 || src.height <= 0 || dest.isNull()
        || ! renderRange (dest.width, dest.height, clip, x0, y0, x1, y1))
        return;

    const SxPixel c = SxPixel::fromWord (colour);

    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = dest.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            float sample, cover;
            if (! maskSampleAt (*this, src, x, y, soft, bilinear, sample, cover))
                continue;

            SxPixel pixel = c;
            // The mask scales the colour's own alpha while red, green and blue stay the same:
            // alpha 200 under a mask value of 128 gives 200 * 128 / 255, cut to 100.
            pixel.a = (uint8_t) std::min (255, std::max (0, sxTruncToInt ((float) c.a * sample / 255.0f * cover * opacity)));
            compositePixelOver (row[x], pixel.toWord());
        }
    }
}

void SxTransform::renderFrameMask (SxImageAlphaByte& dest, float f, const SxFloatRect* clip)
{
    // Negated so that a NaN is turned away along with thicknesses of 0.05 or less.
    if (! (f > 0.05f))
        return;

    update();

    int x0, y0, x1, y1;
    if (dest.isNull() || ! renderRange (dest.width, dest.height, clip, x0, y0, x1, y1))
        return;

    // The width grows with the larger side: a 200 by 100 item with f = 0.5 gets a frame about 8
    // pixels wide. It is measured inwards from the edge, since pixels outside the unit square are
    // skipped below.
    const float frameWidth = std::max (scale.x, scale.y) * 20.0f * 0.004f * f;

    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* row = dest.data + (size_t) y * (size_t) dest.width;
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint p ((float) x, (float) y);
            documentToUnit (p);
            if (! insideUnitSquare (p))
                continue;

            // distance to the nearest edge, along the item's own axes
            const float du = std::min (p.x, 1.0f - p.x) * std::abs (scale.x);
            const float dv = std::min (p.y, 1.0f - p.y) * std::abs (scale.y);
            const float d = std::min (du, dv);
            // Full strength up to the frame width, then a fall to 0 over one pixel: with a width
            // of 8, a distance of 8.25 gives 0.75 and 9 gives 0.
            const float ramp = d <= frameWidth ? 1.0f : std::max (0.0f, frameWidth + 1.0f - d);
            const float cover = coverageAt ((float) x, (float) y, true);
            const int s = std::min (255, std::max (0, sxTruncToInt (ramp * cover * 255.0f)));
            if (s > 0)
                row[x] = maskOver (row[x], s);
        }
    }
}

//==============================================================================
namespace
{
// Clips a convex polygon by another (Sutherland-Hodgman).
std::vector<SxFloatPoint> clipConvex (std::vector<SxFloatPoint> subject, const std::vector<SxFloatPoint>& clipPoly)
{
    // The shoelace sum gives twice the signed area. Its sign tells which way the clip polygon
    // winds, so either direction works, which matters because a mirrored item winds the other way.
    double area = 0.0;
    for (size_t i = 0; i < clipPoly.size(); ++i)
    {
        const auto& a = clipPoly[i];
        const auto& b = clipPoly[(i + 1) % clipPoly.size()];
        area += (double) a.x * b.y - (double) b.x * a.y;
    }
    // A clip polygon without area has no inside, so the result is empty.
    if (area == 0.0)
        return {};
    const double orientationSign = area > 0.0 ? 1.0 : -1.0;

    for (size_t i = 0; i < clipPoly.size() && ! subject.empty(); ++i)
    {
        const SxFloatPoint a = clipPoly[i];
        const SxFloatPoint b = clipPoly[(i + 1) % clipPoly.size()];
        auto side = [&] (SxFloatPoint p)
        { return orientationSign * (((double) b.x - a.x) * ((double) p.y - a.y) - ((double) b.y - a.y) * ((double) p.x - a.x)); };

        std::vector<SxFloatPoint> out;
        for (size_t j = 0; j < subject.size(); ++j)
        {
            const SxFloatPoint p = subject[j];
            const SxFloatPoint q = subject[(j + 1) % subject.size()];
            const double sp = side (p), sq = side (q);
            // Points exactly on the edge are kept, so polygons that merely touch can still return
            // points.
            if (sp >= 0.0)
                out.push_back (p);
            if ((sp >= 0.0) != (sq >= 0.0))
            {
                // The two signs differ here, so the divisor cannot be 0. With sp = 3 and sq = -1,
                // t is 0.75, three quarters of the way from p to q.
                const double t = sp / (sp - sq);
                out.push_back ({ (float) (p.x + (q.x - p.x) * t), (float) (p.y + (q.y - p.y) * t) });
            }
        }
        // What is left becomes the subject for the next clip edge; once it is empty the outer loop
        // ends.
        subject.swap (out);
    }

    return subject;
}
} // namespace

SxFloatRect SxTransform::intersectionBounds (const SxTransform& other) const
{
    // Corners in outline order 0, 1, 3, 2. Taken as 0, 1, 2, 3 the outline would cross itself and
    // the clipping would fail.
    const std::vector<SxFloatPoint> a { corners[0], corners[1], corners[3], corners[2] };
    const std::vector<SxFloatPoint> b { other.corners[0], other.corners[1], other.corners[3], other.corners[2] };

    SxFloatRect box = kSxEmptyRect;
    for (const auto& p : clipConvex (a, b))
        box.extendToInclude (p);
    return box;
}

bool SxTransform::overlaps (SxTransform other) const
{
    auto allInside = [] (const SxTransform& outer, const SxTransform& inner)
    {
        // Testing the corners is enough, because a rectangle that holds all four corners of
        // another holds everything between them.
        for (const auto& c : inner.corners)
            if (! outer.contains (c))
                return false;
        return true;
    };

    // contains allows up to a pixel beyond the edge for positive sizes, so an item that sticks out
    // by less than that passes here. Other pairs are decided by the bounds of their common area,
    // taken from the cached corners of both.
    if (allInside (*this, other) || allInside (other, *this))
        return true;

    return ! intersectionBounds (other).isEmpty();
}
