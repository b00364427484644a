#include "rendering/paper/SxDropShadow.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/support/SxTiming.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
inline bool isEmptyValue (const SxFloatRect& r)
{
    return r.left == kSxEmptyRect.left && r.top == kSxEmptyRect.top && r.right == kSxEmptyRect.right
        && r.bottom == kSxEmptyRect.bottom;
}

// Truncation toward zero of values that damaged settings may push beyond the
// int range.
inline int truncCoordinate (float v)
{
    if (! (v == v)) return 0;
    return (int) std::clamp (v, -2.0e9f, 2.0e9f);
}
inline int truncHeight (float v) { return truncCoordinate (v); }

// The whole-mask fractional blur of the footprint, computed only where its
// values are read: inside the bounds. A box value depends on the source
// alone, so each pass restricted to a rectangle gives the same values there;
// a second pass needs the first one's values within its own radius around
// the bounds as well. Returns the picture holding the blur inside the
// bounds: B, or for two passes S itself (which the first pass has been read
// from by then), so that no pass runs in place on a copy of a whole picture.
// `resultInB` asks for B in every case (its values outside the bounds are
// then those of a blur done wholly in B).
const SxImageAlphaByte& blurInsideBounds (SxImageAlphaByte& S, SxImageAlphaByte& B, float t, const SxFloatRect& bounds,
                                          bool resultInB)
{
    auto grown = [&] (float by) {
        return SxFloatRect (std::max (bounds.left - by, 0.0f), std::max (bounds.top - by, 0.0f), bounds.right + by, bounds.bottom + by);
    };
    auto blendInside = [&] (const SxImageAlphaByte& towards, float f) {
        const int d = (int) (f * 256.0f);
        for (int y = std::max (0, (int) bounds.top); (float) y <= bounds.bottom && y < B.height; ++y)
        {
            uint8_t* v = B.data + (size_t) y * (size_t) B.width;
            const uint8_t* o = towards.data + (size_t) y * (size_t) towards.width;
            for (int x = std::max (0, (int) bounds.left); (float) x <= bounds.right && x < B.width; ++x)
                v[x] = (uint8_t) ((o[x] * d + v[x] * (256 - d) + 127) >> 8);
        }
    };

    if (! (t > 0.0f))
    {
        B.copyPixelsFrom (S);
        return B;
    }
    if (t < 3.0f)
    {
        const float c = std::ceil (t);
        const float f = 1.0f - (c - t);
        const float whole = (float) (int) t;
        if (f == 1.0f)
        {
            boxBlurAlpha (&S, &B, whole, &bounds);
            return B;
        }
        SxImageAlphaByte tmp (S.width, S.height);
        boxBlurAlpha (&S, &tmp, c, &bounds);
        if (whole >= 1.0f)
            boxBlurAlpha (&S, &B, whole, &bounds);
        else
            B.copyPixelsFrom (S);
        blendInside (tmp, f);
        return B;
    }
    const float half = std::min (t * 0.5f, 1.0e6f);
    const SxFloatRect first = grown ((float) (int) (half + 0.5f));
    boxBlurAlpha (&S, &B, half, &first);
    boxBlurAlpha (&B, &S, half, &bounds);
    if (! resultInB)
        return S;

    // The second pass's rows and columns, as the blur limits them.
    const int x0 = std::max (0, (int) bounds.left), y0 = std::max (0, (int) bounds.top);
    const int x1 = std::min ((int) bounds.right, B.width - 1), y1 = std::min ((int) bounds.bottom, B.height - 1);
    for (int y = y0; y <= y1 && x0 <= x1; ++y)
        std::memcpy (B.data + (size_t) y * (size_t) B.width + (size_t) x0, S.data + (size_t) y * (size_t) S.width + (size_t) x0,
                     (size_t) (x1 - x0 + 1));
    return B;
}

std::atomic<bool> leavesOutHiddenCasters { true };
std::atomic<int64_t> castersLeftOut { 0 };

// Largest shadow supersampling picture we agree to make, in pixels.
constexpr int64_t maxFootprintPixels = int64_t (1) << 30;

// The rectangle limited to a w x h picture's pixels, or the whole picture
// without one; false when it lies wholly outside or is turned inside out.
bool limitToPicture (const SxFloatRect* rect, int w, int h, SxFloatRect& R)
{
    R = SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1));
    if (rect == nullptr)
        return true;
    if (! (rect->right >= 0.0f && rect->bottom >= 0.0f && rect->left <= R.right && rect->top <= R.bottom)
        || rect->left > rect->right || rect->top > rect->bottom)
        return false;
    R = SxFloatRect (std::max (rect->left, 0.0f), std::max (rect->top, 0.0f),
                     std::min (rect->right, R.right), std::min (rect->bottom, R.bottom));
    return true;
}


// row[x] = max (row[x], value) for x in from .. to - 1, sixteen at a time
// where the vector unit allows.
inline void raiseBytes (uint8_t* row, int from, int to, uint8_t value) noexcept
{
    int x = from;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8 ((char) value);
    for (; x + 16 <= to; x += 16)
    {
        auto* at = reinterpret_cast<__m128i*> (row + x);
        _mm_storeu_si128 (at, _mm_max_epu8 (_mm_loadu_si128 (at), v));
    }
#endif
    for (; x < to; ++x)
        row[x] = std::max (row[x], value);
}

// The range of truncHeight over a row of heights, 0 included: the
// truncation keeps the order of the values, so it is that of the row's
// smallest and largest value; NaNs (which truncate to 0) are passed over.
inline void truncatedHeightRange (const float* row, int n, int& lo, int& hi) noexcept
{
    float smallest = std::numeric_limits<float>::infinity(), largest = -smallest;
    int x = 0;
#if defined(__SSE2__)
    __m128 mn = _mm_set1_ps (smallest), mx = _mm_set1_ps (largest);
    for (; x + 4 <= n; x += 4)
    {
        const __m128 v = _mm_loadu_ps (row + x);
        mn = _mm_min_ps (v, mn); // v < mn ? v : mn: a NaN keeps mn
        mx = _mm_max_ps (v, mx);
    }
    float lanes[4];
    _mm_storeu_ps (lanes, mn);
    for (float v : lanes)
        smallest = std::min (smallest, v);
    _mm_storeu_ps (lanes, mx);
    for (float v : lanes)
        largest = std::max (largest, v);
#endif
    for (; x < n; ++x)
    {
        const float v = row[x];
        if (v < smallest)
            smallest = v;
        if (v > largest)
            largest = v;
    }
    lo = std::min (0, truncHeight (smallest));
    hi = std::max (0, truncHeight (largest));
}

// The first of the columns from .. last (inclusive) whose footprint byte
// (every `step`th byte of the row: 1, or 4 for a picture's alpha) is not 0;
// last + 1 when there is none.
inline int nextCastingColumn (const uint8_t* row, int step, int from, int last) noexcept
{
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (step == 1)
    {
        for (; x + 16 <= last + 1; x += 16)
            if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (row + x)), zero)) != 0xffff)
                break;
    }
    else if (step == 4)
    {
        // Four pixels at a time: their alpha bytes come first in each.
        const __m128i alpha = _mm_set1_epi32 (0xff);
        for (; x + 4 <= last + 1; x += 4)
        {
            const __m128i v = _mm_and_si128 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (row + (size_t) x * 4)), alpha);
            if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (v, zero)) != 0xffff)
                break;
        }
    }
#endif
    while (x <= last && row[(size_t) x * (size_t) step] == 0)
        ++x;
    return x;
}

inline float shadowBlur (const SxLight& light, float s) noexcept { return (light.shadowRadius * 0.85f + 3.0f) * s; }
} // namespace

float lightAngle (const SxLight& light) noexcept { return light.azimuth * 3.141592f * 2.0f; }

float lightCastTangent (const SxLight& light) noexcept
{
    const float e0 = std::max (light.elevationLowerModifier, 0.35f);
    const float el = (light.elevationUpperModifier - e0) * light.elevation + e0;
    const float t = std::min (std::tan ((1.0f - el) * 3.141592f * 0.5f), 10.0f);
    return std::isfinite (t) ? t : 0.0f;
}

void offsetByLightCast (SxFloatPoint& point, const SxLight& light, float scale) noexcept
{
    const float a = lightAngle (light);
    const float d = lightCastTangent (light) * scale * light.shadowHeight;
    point.x += d * std::cos (a);
    point.y += d * std::sin (a);
}

void offsetByLightCastMirrored (SxFloatPoint& point, const SxLight& light, float scale) noexcept
{
    // Negating the scale negates the offset exactly.
    offsetByLightCast (point, light, -scale);
}

SxFloatRect SxShading::estimateDropShadowBounds (const SxHeightMap& map, const SxFloatRect* rect, float s,
                                                 float heightFactor) const
{
    SxFloatRect R;
    if (map.isEmpty() || lights.isEmpty() || ! std::isfinite (s) || ! std::isfinite (heightFactor)
        || ! limitToPicture (rect, map.width, map.height, R))
        return kSxEmptyRect;

    // Heights enter the cast truncated, as renderDropShadows takes them; the
    // offset is linear in the height, so the extremes bound every cast.
    const auto range = map.getMinMax();
    const float heights[2] = { (float) truncHeight (range.first), (float) truncHeight (range.second) };
    const float k = heightFactor * 10.0f * s * 0.35f;

    SxFloatRect all = kSxEmptyRect;
    for (auto* light : lights)
    {
        const float t = lightCastTangent (*light);
        const float a = lightAngle (*light);
        const float ca = std::cos (a), sa = std::sin (a);
        const float dist = s * light->shadowHeight;
        SxFloatRect bounds = R;
        for (float hgt : heights)
        {
            // Cast points lie at position - offset - height x offset per height.
            const float dx = -(t * dist * ca + hgt * ca * k * t);
            const float dy = -(t * dist * sa + hgt * sa * k * t);
            if (! std::isfinite (dx) || ! std::isfinite (dy))
                continue;
            // Whole pixels outward: a stamped box reaches one column and row
            // past its truncated cast point.
            bounds.unionWith (SxFloatRect (std::floor (R.left + dx), std::floor (R.top + dy),
                                           std::floor (R.right + dx) + 1.0f, std::floor (R.bottom + dy) + 1.0f));
        }
        const float more = (float) truncCoordinate (shadowBlur (*light, s) * 1.125f + 4.0f);
        bounds.left -= more;
        bounds.top -= more;
        bounds.right += more;
        bounds.bottom += more;
        all.unionWith (bounds);
    }
    // Shadows are drawn on the picture only.
    all.clipTo (SxFloatRect (0.0f, 0.0f, (float) (map.width - 1), (float) (map.height - 1)));
    return all;
}

void SxShading::renderDropShadowsHighQuality (SxImageRgbaBytes* picture, const SxHeightMap* map, const SxFloatRect* rect,
                                              float scale, float heightFactor) const
{
    renderDropShadows (picture, nullptr, map, rect, scale, heightFactor, true);
}

namespace
{
// The drop shadows of renderDropShadows under the lights. `heightsRead`, when
// given, is called once the map has been read for the last time (the last
// light's footprint is stamped), before the blur's working pictures are made.
// `shown`, when given, limits the blur and the composite (not the stamps)
// to the pixels that can show.
void castDropShadows (const SxLightList& lights, SxImageRgbaBytes* picture, const SxImageAlphaByte* mask,
                      const SxHeightMap* map, const SxFloatRect* rect, float s, float heightFactor, bool quality,
                      const std::function<void()>& heightsRead, const SxFloatRect* shown = nullptr)
{
    if (picture == nullptr || picture->data == nullptr || picture->width <= 0 || picture->height <= 0)
        return;
    if (lights.isEmpty())
        return;
    const int w = picture->width, h = picture->height;
    if (mask != nullptr && (mask->data == nullptr || mask->width != w || mask->height != h))
        return;
    if (! std::isfinite (s) || ! std::isfinite (heightFactor))
        return;

    // The rectangle, limited to the picture; one wholly outside draws nothing.
    SxFloatRect R;
    if (! limitToPicture (rect, w, h, R))
        return;

    std::vector<float> blurs;
    float smallest = 1000.0f;
    for (auto* light : lights)
    {
        const float blur = shadowBlur (*light, s);
        blurs.push_back (blur);
        smallest = std::min (smallest, blur);
    }

    int ss = s > 2.0f ? 2 : 3;
    if (! quality || smallest > 7.0f)
        ss = 1;
    if ((int64_t) w * h * ss * ss > maxFootprintPixels)
        ss = 1;

    const int rx0 = sxTruncToInt (R.left), ry0 = sxTruncToInt (R.top);
    SxRef<SxImageRgbaBytes> accumulator;
    if (lights.size() > 1)
    {
        accumulator = sxMakeRef<SxImageRgbaBytes> (sxTruncToInt (R.right - R.left + 1.0f), sxTruncToInt (R.bottom - R.top + 1.0f));
        if (accumulator->data == nullptr)
            return;
    }

    // Row bands of `rowCount` rows from `firstRow` on, on the kept threads.
    auto inBands = [w] (int firstRow, int rowCount, const std::function<void (int, int)>& rows) {
        if (rowCount <= 0)
            return;
        SxRowBandOptions options;
        options.name = "ShadowRowsThread";
        runInRowBands (
            w, rowCount, [&] (int top, int bottom) { rows (firstRow + top, firstRow + bottom); }, options);
    };

    // The footprint: the mask, or without one the picture's own alpha, read
    // in place (every `maskStep`th byte). The picture's pixels change only
    // in the composites, and each of those reads the footprint of a pixel
    // just before it writes that pixel; with several lights nothing is
    // written before the last composite. So the alpha read here is always
    // the alpha the picture had on entry.
    const uint8_t* maskBytes = mask != nullptr ? mask->data : &picture->data[0].a;
    const int maskStep = mask != nullptr ? 1 : (int) sizeof (SxPixel);
    const size_t maskRowBytes = (size_t) w * (size_t) maskStep;
    auto maskRowAt = [&] (int y) { return maskBytes + (size_t) y * maskRowBytes; };

    const bool mapUsable = map != nullptr && map->data != nullptr && map->width > 0 && map->height > 0;
    auto heightAt = [&] (int x, int y) -> float {
        if (! mapUsable || x >= map->width || y >= map->height)
            return 0.0f;
        return map->data[(size_t) y * (size_t) map->width + (size_t) x];
    };
    auto maskAt = [&] (int x, int y) -> int { return maskRowAt (y)[(size_t) x * (size_t) maskStep]; };

    const float k = heightFactor * 10.0f * s * 0.35f;
    // The range of the truncated heights the footprint reads on each mask
    // row (0 included: positions outside the map count as 0), which bounds
    // how far the row's boxes are cast; worked out once, in row bands.
    // On one processor the one band scans every row: the ranges are not
    // needed then.
    std::vector<int> rowLow ((size_t) h, 0), rowHigh ((size_t) h, 0);
    // (The ranges also bound how far any box lies from its footprint pixel,
    // which decides which pixels can cast a visible shadow: they are worked
    // out on one processor too.)
    const bool knowsReach = ! mapUsable || getNumCpusCached() > 1;
    if (mapUsable)
    {
        auto ranges = [&] (int top, int bottom) {
            for (int y = top; y <= bottom && y < map->height; ++y)
            {
                const float* row = map->data + (size_t) y * (size_t) map->width;
                int lo = 0, hi = 0;
                truncatedHeightRange (row, map->width, lo, hi);
                rowLow[(size_t) y] = lo;
                rowHigh[(size_t) y] = hi;
            }
        };
        SxRowBandOptions options;
        options.name = "ShadowHeightsThread";
        runInRowBands (w, h, ranges, options);
    }
    const int lowest = rowLow.empty() ? 0 : *std::min_element (rowLow.begin(), rowLow.end());
    const int highest = rowHigh.empty() ? 0 : *std::max_element (rowHigh.begin(), rowHigh.end());

    // The shadow shows only through pixels that are not opaque: a footprint
    // pixel whose box, blurred, cannot reach one casts nothing visible. The
    // runs of such pixels on every mask row, found once in row bands; a row
    // with too many runs to be worth listing counts as wholly see-through.
    constexpr size_t mostRuns = 64;
    std::vector<std::vector<std::pair<int, int>>> clearRuns ((size_t) h);
    inBands (0, h, [&] (int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
        {
            const uint8_t* row = maskRowAt (y);
            auto& runs = clearRuns[(size_t) y];
            for (int x = 0; x < w;)
            {
                if (row[(size_t) x * (size_t) maskStep] == 255)
                {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < w && row[(size_t) x * (size_t) maskStep] != 255)
                    ++x;
                if (runs.size() == mostRuns)
                {
                    runs.assign (1, { 0, w - 1 });
                    break;
                }
                runs.push_back ({ from, x - 1 });
            }
        }
    });

    SxRef<SxImageAlphaByte> B; // the blurred footprint, shared by the lights
    SxFloatRect unionBounds = kSxEmptyRect;

    for (int li = 0; li < lights.size(); ++li)
    {
        const SxLight& light = *lights.getUnchecked (li);
        const float blur = blurs[(size_t) li];

        SxPixel shadow = light.shadowColor;
        shadow.a = (uint8_t) std::clamp (sxTruncToInt (light.shadowStrength * 255.0f), 0, 255);
        const float dist = s * light.shadowHeight;
        const float a = lightAngle (light);
        const float t = lightCastTangent (light);

        const float ca = std::cos (a), sa = std::sin (a);
        const float fss = (float) ss;
        const float ox = t * dist * fss * ca, oy = t * dist * fss * sa;
        const float hx = ca * k * t * fss, hy = sa * k * t * fss;
        if (! std::isfinite (ox) || ! std::isfinite (oy) || ! std::isfinite (hx) || ! std::isfinite (hy))
            continue;

        SxImageAlphaByte S (sxTruncToInt ((float) w * fss), sxTruncToInt ((float) h * fss));
        if (S.data == nullptr)
            continue;

        // Scan region: R scaled up, grown by the reach of the blur, clipped to S.
        const float grow = (float) sxTruncToInt ((blur + 20.0f) * 3.0f * fss);
        const float sl = std::max (R.left * fss - grow, 0.0f);
        const float st = std::max (R.top * fss - grow, 0.0f);
        const float sr = std::min (R.right * fss + grow, (float) (S.width - 1));
        const float sb = std::min (R.bottom * fss + grow, (float) (S.height - 1));

        // Each footprint pixel stamps its mask value (the largest wins) over
        // the box its cast points span. The stamps run in row bands of S:
        // a band scans the footprint rows whose boxes can reach its rows
        // (found from the range of the heights) and writes only its own
        // rows, and the boxes' extent is taken by the band whose rows hold
        // the footprint row. Largest values and extents do not depend on the
        // order of the stamps, so every split gives the same S.
        // The rows a box cast from heights lo .. hi can reach lie within
        // these offsets from its footprint row.
        auto castRange = [&] (int lo, int hi, double& up, double& down) {
            const double a = -(double) oy - (double) lo * (double) hy, b = -(double) oy - (double) hi * (double) hy;
            up = std::min (a, b);
            down = std::max (a, b);
        };
        auto slackOf = [&] (double up, double down) {
            return 3.0 + 1.0e-5 * (std::abs (up) + std::abs (down) + (double) S.height);
        };
        double reachUp, reachDown;
        castRange (lowest, highest, reachUp, reachDown);

        struct Extent { int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN; };
        const int scanTop = sxTruncToInt (st);

        // Which footprint pixels may be left out. A box lies within `reach`
        // (S pixels) of its footprint pixel. A pixel left out must change no
        // value the composite reads: no see-through mask pixel lies within
        // its box's reach, grown by the area average back to mask size and
        // the blur. It must not change the boxes' extent either: the pixel
        // `step` further along its row or column is then opaque too and
        // reaches at least as far out, and so on until a pixel that is
        // stamped (one near a see-through pixel or near the scan edges).
        const double heightReach = (double) std::max (std::abs (lowest), std::abs (highest));
        const double reach = std::max (std::abs ((double) ox), std::abs ((double) oy))
                           + heightReach * std::max (std::abs ((double) hx), std::abs ((double) hy)) + 2.0;
        const bool mayLeaveOut = leavesOutHiddenCasters.load() && std::isfinite (reach) && reach < 1.0e5 && blur < 1.0e5f;
        const int step = mayLeaveOut ? 2 * (int) std::ceil (reach) + 1 : 0;
        const int nearMask = mayLeaveOut ? std::max ((int) std::ceil (reach / ss) + 3 + (int) std::ceil (blur) + 6, (step + ss - 1) / ss + 1) + 2 : 0;
        const int edgeRoom = step + ss + 1;
        const int scanLeft = sxTruncToInt (sl);

        // The mask columns within nearMask of a see-through pixel on mask
        // rows my - nearMask .. my + nearMask, as sorted, merged intervals.
        auto nearColumns = [&] (int my, std::vector<std::pair<int, int>>& out) {
            out.clear();
            for (int r = std::max (0, my - nearMask); r <= std::min (h - 1, my + nearMask); ++r)
                for (const auto& run : clearRuns[(size_t) r])
                    out.push_back ({ run.first - nearMask, run.second + nearMask });
            std::sort (out.begin(), out.end());
            size_t merged = 0;
            for (size_t i = 0; i < out.size(); ++i)
            {
                if (merged > 0 && out[i].first <= out[merged - 1].second + 1)
                    out[merged - 1].second = std::max (out[merged - 1].second, out[i].second);
                else
                    out[merged++] = out[i];
            }
            out.resize (merged);
        };

        auto stampRows = [&] (int top, int bottom, Extent& extent) {
            Extent e; // kept here while scanning: the bands' extents share cache lines
            // The boxes still to stamp: value c over columns x0 .. x1 - 1 of rows from .. to - 1.
            struct Run
            {
                int c = 0, from = 0, to = 0, x0 = 0, x1 = 0;
            } run;
            auto stampRun = [&] {
                for (int yy = run.from; yy < run.to; ++yy)
                    raiseBytes (S.data + (size_t) yy * (size_t) S.width, run.x0, run.x1, (uint8_t) run.c);
                run = Run();
            };
            std::vector<std::pair<int, int>> near;
            int nearRow = -1;
            // Footprint rows whose boxes may reach rows top .. bottom, with
            // room for the truncations and the rounding of the cast points,
            // and always the band's own rows. (A box cast below the last row
            // is drawn on it: the last band reads every row down to its own.)
            const double slack = slackOf (reachUp, reachDown);
            const double from = knowsReach ? std::clamp (std::floor ((double) top - reachDown) - slack, -1.0e9, 1.0e9) : -1.0e9;
            const double to = knowsReach ? std::clamp (std::ceil ((double) bottom - reachUp) + slack, -1.0e9, 1.0e9) : 1.0e9;
            const int firstRow = std::max (scanTop, std::min (top, (int) from));
            const int lastRow = std::max (bottom, (int) to);
            for (int Y = firstRow; Y <= lastRow && (float) Y <= sb; ++Y)
            {
                const bool ownRow = Y >= top && Y <= bottom;
                const int my = Y / ss;
                const int uy = std::max (my - 1, 0);
                if (! ownRow && knowsReach)
                {
                    // A row of another band whose boxes cannot reach these rows.
                    double up, down;
                    castRange (std::min (rowLow[(size_t) my], rowLow[(size_t) uy]),
                               std::max (rowHigh[(size_t) my], rowHigh[(size_t) uy]), up, down);
                    const double rowSlack = slackOf (up, down);
                    if ((double) Y + down + rowSlack < (double) top
                        || (bottom < S.height - 1 && (double) Y + up - rowSlack > (double) bottom))
                        continue;
                }
                const uint8_t* maskRow = maskRowAt (my);
                const uint8_t* maskRowAbove = maskRowAt (uy);
                // mx = X / ss, stepped along with X (never negative here).
                const int firstX = sxTruncToInt (sl);
                int mx = firstX / ss, phase = firstX - mx * ss;
                auto nextColumn = [&] {
                    if (++phase == ss)
                    {
                        phase = 0;
                        ++mx;
                    }
                };
                // Left out, when allowed: the stretches of the row between the
                // mask columns near a see-through pixel, away from the scan edges.
                const bool rowLeavesOut = mayLeaveOut && Y - scanTop >= edgeRoom && (double) (Y + edgeRoom) <= (double) sb;
                if (rowLeavesOut && nearRow != my)
                {
                    nearColumns (my, near);
                    nearRow = my;
                }
                size_t nextNear = 0;
                const int lastInner = (int) std::floor ((double) sr) - edgeRoom;
                const int lastX = (int) std::floor ((double) sr);
                struct
                {
                    int mx = -1, c = 0, y0 = 0, y1 = 0;
                    // The largest and smallest of the three heights' cast
                    // offsets across: a box spans cx - most .. cx - least.
                    float most = 0.0f, least = 0.0f;
                } box;
                for (int X = firstX; (float) X <= sr; ++X, nextColumn())
                {
                    if (rowLeavesOut && X - scanLeft >= edgeRoom && X <= lastInner)
                    {
                        while (nextNear < near.size() && near[nextNear].second < mx)
                            ++nextNear;
                        if (nextNear == near.size() || near[nextNear].first > mx)
                        {
                            // Up to the next near column or the right edge room.
                            int resume = lastInner + 1;
                            if (nextNear < near.size())
                                resume = (int) std::min ((int64_t) resume, (int64_t) near[nextNear].first * ss);
                            if (resume > X + 1)
                            {
                                castersLeftOut.fetch_add (resume - X, std::memory_order_relaxed);
                                X = resume - 1;
                                mx = X / ss;
                                phase = X - mx * ss;
                            }
                            continue;
                        }
                    }
                    // What depends on the mask column alone, worked out
                    // once for the ss columns of S that share it.
                    if (mx != box.mx)
                    {
                        box.mx = mx;
                        box.c = maskRow[(size_t) mx * (size_t) maskStep];
                        if (box.c == 0)
                        {
                            // Footprint bytes of 0 stamp nothing: on to the
                            // next column that casts, but not past a column
                            // where the leaving out above would take over
                            // (it counts what it leaves out).
                            int until = lastX + 1;
                            if (rowLeavesOut)
                            {
                                if (X - scanLeft < edgeRoom)
                                    until = std::min (until, scanLeft + edgeRoom);
                                else if (X <= lastInner)
                                    until = std::min (until, nextNear < near.size()
                                                                 ? (int) std::min ((int64_t) lastInner + 1, ((int64_t) near[nextNear].second + 1) * ss)
                                                                 : lastInner + 1);
                            }
                            const int lastMx = std::min (w - 1, (until - 1) / ss);
                            const int resume = mx < lastMx ? (int) std::min ((int64_t) until, (int64_t) nextCastingColumn (maskRow, maskStep, mx + 1, lastMx) * ss)
                                                           : until;
                            if (resume > X + 1)
                            {
                                X = resume - 1;
                                mx = X / ss;
                                phase = X - mx * ss;
                            }
                            continue;
                        }
                        const int ux = std::max (mx - 1, 0);
                        const int hC = truncHeight (heightAt (mx, my));
                        const int hA = maskRowAbove[(size_t) ux * (size_t) maskStep] == 0 ? hC : truncHeight (heightAt (ux, uy));
                        const int hB = maskRowAbove[(size_t) mx * (size_t) maskStep] == 0 ? hC : truncHeight (heightAt (mx, uy));
                        const float cy = (float) Y - oy;
                        const float pyA = cy - (float) hA * hy, pyB = cy - (float) hB * hy, pyC = cy - (float) hC * hy;
                        box.y0 = std::clamp (truncCoordinate (std::min (std::min (pyA, pyB), pyC)), 0, S.height - 1);
                        box.y1 = std::clamp (truncCoordinate (std::max (std::max (pyA, pyB), pyC)) + 1, 0, S.height);
                        // cx - a is rounded monotonically in a (and never a
                        // NaN: cx is finite), so the smallest of cx - a over
                        // the offsets a is cx less the largest of them.
                        const float oA = (float) hA * hx, oB = (float) hB * hx, oC = (float) hC * hx;
                        box.most = std::max (std::max (oA, oB), oC);
                        box.least = std::min (std::min (oA, oB), oC);
                    }
                    const int c = box.c;
                    if (c == 0)
                        continue;
                    const int y0 = box.y0, y1 = box.y1;
                    const int rowFrom = std::max (y0, top), rowTo = std::min (y1, bottom + 1);
                    if (! ownRow && rowTo <= rowFrom)
                        continue;

                    const float cx = (float) X - ox;

                    int x0 = truncCoordinate (cx - box.most);
                    int x1 = truncCoordinate (cx - box.least) + 1;
                    x0 = std::clamp (x0, 0, S.width - 1);
                    x1 = std::clamp (x1, 0, S.width);
                    if (ownRow)
                    {
                        e.x0 = std::min (e.x0, x0);
                        e.y0 = std::min (e.y0, y0);
                        e.x1 = std::max (e.x1, x1);
                        e.y1 = std::max (e.y1, y1);
                    }

                    // Boxes of one value on the same rows that overlap or
                    // touch are stamped as one run: the largest value over
                    // their union is the same.
                    if (c == run.c && rowFrom == run.from && rowTo == run.to && x0 <= run.x1 && x1 >= run.x0)
                    {
                        run.x0 = std::min (run.x0, x0);
                        run.x1 = std::max (run.x1, x1);
                    }
                    else
                    {
                        stampRun();
                        run = { c, rowFrom, rowTo, x0, x1 };
                    }
                }
            }
            stampRun();
            extent = e;
        };

        const auto pieces = computeRowPieces (getNumCpusCached(), S.height);
        std::vector<Extent> extents (pieces.size());
        SxRowBandOptions options;
        options.name = "ShadowStampThread";
        // Most of the stamping lies in the rows near long see-through edges
        // (a sheet's top and bottom), where every footprint column is near
        // one: the pieces holding them start first, so that none of them
        // ends alone. Their work is guessed from every sixteenth mask row: how
        // many footprint bytes that cast lie in its near columns. The order
        // changes no value.
        std::vector<size_t> order;
        if (mayLeaveOut && pieces.size() > 1)
        {
            constexpr int sampleStep = 16;
            const int samples = (h + sampleStep - 1) / sampleStep;
            std::vector<double> sampleWork ((size_t) samples, 0.0);
            inBands (0, samples, [&] (int first, int last) {
                std::vector<std::pair<int, int>> near;
                for (int i = first; i <= last; ++i)
                {
                    const int my = i * sampleStep;
                    nearColumns (my, near);
                    const uint8_t* row = maskRowAt (my);
                    int64_t casting = 0;
                    for (const auto& run : near)
                        for (int x = std::max (run.first, 0); x <= std::min (run.second, w - 1); ++x)
                            casting += row[(size_t) x * (size_t) maskStep] != 0 ? 1 : 0;
                    sampleWork[(size_t) i] = (double) casting;
                }
            });
            // A piece scans the footprint rows whose boxes can reach its own.
            const double slack = slackOf (reachUp, reachDown);
            std::vector<double> pieceWork (pieces.size(), 0.0);
            for (size_t p = 0; p < pieces.size(); ++p)
            {
                const double from = std::max ((double) scanTop, std::floor ((double) pieces[p].top - reachDown) - slack);
                const double to = std::min ((double) sb, std::ceil ((double) pieces[p].bottom - reachUp) + slack);
                for (double Y = std::max (from, 0.0); Y <= to; Y += 1.0)
                    pieceWork[p] += sampleWork[(size_t) std::min (samples - 1, (int) Y / ss / sampleStep)];
            }
            order.resize (pieces.size());
            for (size_t p = 0; p < order.size(); ++p)
                order[p] = p;
            std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return pieceWork[a] > pieceWork[b]; });
            options.pieceOrder = &order;
        }
        runRowPieces (pieces, [&] (size_t index, int top, int bottom) { stampRows (top, bottom, extents[index]); }, options);
        if (heightsRead && li + 1 == lights.size())
            heightsRead();

        int bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
        for (const auto& e : extents)
        {
            bx0 = std::min (bx0, e.x0);
            by0 = std::min (by0, e.y0);
            bx1 = std::max (bx1, e.x1);
            by1 = std::max (by1, e.y1);
        }
        SxFloatRect bounds = kSxEmptyRect;
        if (bx1 != INT_MIN)
            bounds = SxFloatRect ((float) bx0, (float) by0, (float) bx1, (float) by1);

        if (isEmptyValue (bounds))
            continue;

        bounds.left /= fss;
        bounds.top /= fss;
        bounds.right /= fss;
        bounds.bottom /= fss;
        if (ss != 1)
        {
            S.resize (w, h, 3);
            if (S.data == nullptr || S.width != w || S.height != h)
                continue;
        }
        const float more = (float) sxTruncToInt (blur * 1.125f + 4.0f);
        bounds.left -= more;
        bounds.top -= more;
        bounds.right += more;
        bounds.bottom += more;
        bounds.clipTo (SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
        bounds.clipTo (R);
        if (shown != nullptr)
        {
            // Blur values inside a rectangle do not depend on it, so the
            // shown part is blurred and composed as the whole is there.
            // A light whose shadow lies wholly outside draws nothing.
            if (! (bounds.left <= shown->right && shown->left <= bounds.right && bounds.top <= shown->bottom
                   && shown->top <= bounds.bottom))
                continue;
            bounds = SxFloatRect (std::max (bounds.left, shown->left), std::max (bounds.top, shown->top),
                                  std::min (bounds.right, shown->right), std::min (bounds.bottom, shown->bottom));
        }
        unionBounds.unionWith (bounds);

        if (B == nullptr)
        {
            B = sxMakeRef<SxImageAlphaByte> (w, h);
            if (B->data == nullptr)
                return;
        }
        // A later light's blur may read B just outside its own bounds.
        const auto& blurred = blurInsideBounds (S, *B, blur, bounds, li + 1 < lights.size());

        // Every pixel on its own: the composite runs in row bands.
        const int compositeTop = sxTruncToInt (bounds.top);
        int compositeRows = 0;
        while ((float) (compositeTop + compositeRows) <= bounds.bottom)
            ++compositeRows;
        inBands (compositeTop, compositeRows, [&] (int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
            {
                SxPixel* row = picture->data + (size_t) y * (size_t) w;
                const uint8_t* brow = blurred.data + (size_t) y * (size_t) w;
                for (int x = sxTruncToInt (bounds.left); (float) x <= bounds.right; ++x)
                {
                    const int m = maskAt (x, y);
                    if (m == 255)
                        continue;
                    SxPixel colour = shadow;
                    colour.a = (uint8_t) div255 (brow[x] * shadow.a);
                    if (accumulator == nullptr)
                    {
                        SxPixel p = row[x];
                        if (mask != nullptr)
                            p.a = (uint8_t) div255 (p.a * m);
                        compositePixelOver (colour, p.toWord());
                        row[x] = colour;
                    }
                    else
                    {
                        compositePixelOver (accumulator->data[(size_t) (y - ry0) * (size_t) accumulator->width + (size_t) (x - rx0)],
                                            colour.toWord());
                    }
                }
            }
        });
    }

    if (accumulator != nullptr && ! isEmptyValue (unionBounds))
    {
        SxFloatRect u = unionBounds;
        u.clipTo (R);
        const int unionTop = sxTruncToInt (u.top);
        int unionRows = 0;
        while ((float) (unionTop + unionRows) <= u.bottom)
            ++unionRows;
        inBands (unionTop, unionRows, [&] (int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
            {
                SxPixel* row = picture->data + (size_t) y * (size_t) w;
                for (int x = sxTruncToInt (u.left); (float) x <= u.right; ++x)
                {
                    const int m = maskAt (x, y);
                    if (m >= 255)
                        continue;
                    SxPixel p = row[x];
                    if (mask != nullptr)
                        p.a = (uint8_t) div255 (p.a * m);
                    SxPixel result = accumulator->data[(size_t) (y - ry0) * (size_t) accumulator->width + (size_t) (x - rx0)];
                    compositePixelOver (result, p.toWord());
                    row[x] = result;
                }
            }
        });
    }
}

} // namespace

void SxShading::renderDropShadows (SxImageRgbaBytes* picture, const SxImageAlphaByte* mask, const SxHeightMap* map,
                                   const SxFloatRect* rect, float s, float heightFactor, bool quality) const
{
    castDropShadows (lights, picture, mask, map, rect, s, heightFactor, quality, {});
}

namespace
{
// The high-quality drop shadows over the whole picture; with `takeHeights`
// the map is let go once it has been read for the last time, before the
// blur's working pictures are made; with `shown` only that part is drawn.
void castHighQuality (const SxShading& shading, SxImageRgbaBytes& picture, SxHeightMap& map, float scale,
                      float heightFactor, bool takeHeights, const SxFloatRect* shown)
{
    std::function<void()> heightsRead;
    if (takeHeights)
        heightsRead = [&map] { map = SxHeightMap(); };
    castDropShadows (shading.lights, &picture, nullptr, &map, nullptr, scale, heightFactor, true, heightsRead, shown);
    if (takeHeights)
        map = SxHeightMap();
}
} // namespace

void renderDropShadowsHighQualityTakingHeights (const SxShading& shading, SxImageRgbaBytes& picture, SxHeightMap& map,
                                                float scale, float heightFactor)
{
    castHighQuality (shading, picture, map, scale, heightFactor, true, nullptr);
}

void renderDropShadowsShownIn (const SxShading& shading, SxImageRgbaBytes& picture, SxHeightMap& map, float scale,
                               float heightFactor, const SxFloatRect& shown, bool takeHeights)
{
    castHighQuality (shading, picture, map, scale, heightFactor, takeHeights, &shown);
}

void setDropShadowLeavesOutHiddenCasters (bool leaveOut)
{
    leavesOutHiddenCasters = leaveOut;
}

int64_t takeDropShadowCastersLeftOut()
{
    return castersLeftOut.exchange (0);
}

//==============================================================================
void renderSimpleShadow (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, uint32_t colour, float radius,
                         SxFloatPoint offset, const SxFloatRect* rect)
{
    if (picture.data == nullptr || mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    if (! std::isfinite (radius) || ! std::isfinite (offset.x) || ! std::isfinite (offset.y))
        return;
    radius = std::clamp (radius, 0.0f, 1.0e6f);

    // The rectangle grown by the blur's reach, in mask positions.
    SxFloatRect area;
    const SxFloatRect* limit = nullptr;
    if (rect != nullptr)
    {
        const float grow = radius * 1.25f;
        const SxFloatRect grown (rect->left - grow, rect->top - grow, rect->right + grow, rect->bottom + grow);
        if (! limitToPicture (&grown, mask.width, mask.height, area))
            return;
        limit = &area;
    }

    SxImageAlphaByte blurred (mask.width, mask.height);
    if (blurred.data == nullptr)
        return;
    boxBlurAlpha (&mask, &blurred, radius * 0.5f, limit);
    boxBlurAlpha (&blurred, &blurred, radius * 0.5f, limit);
    picture.fillThroughMaskAt (colour, blurred, truncCoordinate (offset.x), truncCoordinate (offset.y), limit);
}

//==============================================================================
namespace
{
// The index of a position on a texture of n pixels that repeats both ways.
inline int wrapIndex (double v, int n) noexcept
{
    double m = std::fmod (std::floor (v), (double) n);
    if (m < 0.0)
        m += (double) n;
    return std::min ((int) m, n - 1);
}

// One axis of the tiling, worked out once per call: for every output
// position, the texture index it reads, the next one (wrapping), and the
// weight of the next one in 256ths.
struct TileAxis
{
    std::vector<int> first, second, weight;

    TileAxis (int count, int size, float offset, float scale, bool nearest)
        : first ((size_t) count), second ((size_t) count), weight ((size_t) count)
    {
        for (int i = 0; i < count; ++i)
        {
            const double u = nearest ? (double) ((float) i + offset) : (double) (((float) i + offset) / scale);
            const int a = wrapIndex (u, size);
            first[(size_t) i] = a;
            second[(size_t) i] = a + 1 == size ? 0 : a + 1;
            weight[(size_t) i] = nearest ? 0 : std::clamp ((int) ((u - std::floor (u)) * 256.0), 0, 256);
        }
    }
};
} // namespace

void tileTexture (SxImageAlphaByte& out, const SxImageAlphaByte& texture, float scale, SxFloatPoint offset)
{
    if (out.data == nullptr || out.width <= 0 || out.height <= 0)
        return;
    if (texture.data == nullptr || texture.width <= 0 || texture.height <= 0)
        return;
    if (! (scale > 0.0f) || ! std::isfinite (scale) || ! std::isfinite (offset.x) || ! std::isfinite (offset.y))
        return;

    // A strongly reduced texture is averaged down once and then read pixel
    // for pixel: bilinear reads would skip most of its pixels and alias.
    const bool reduce = scale < 0.5f;
    SxRef<SxImageAlphaByte> reduced;
    const SxImageAlphaByte* source = &texture;
    if (reduce)
    {
        const int rw = std::max (1, sxTruncToInt ((float) texture.width * scale));
        const int rh = std::max (1, sxTruncToInt ((float) texture.height * scale));
        reduced = sxMakeRef<SxImageAlphaByte> (texture);
        reduced->resize (rw, rh, 3);
        if (reduced->data == nullptr || reduced->width != rw || reduced->height != rh)
            return;
        source = reduced.get();
    }

    const TileAxis columns (out.width, source->width, offset.x, scale, reduce);
    const TileAxis rows (out.height, source->height, offset.y, scale, reduce);
    const int tw = source->width;
    for (int y = 0; y < out.height; ++y)
    {
        uint8_t* o = out.data + (size_t) y * (size_t) out.width;
        const uint8_t* r0 = source->data + (size_t) rows.first[(size_t) y] * (size_t) tw;
        const uint8_t* r1 = source->data + (size_t) rows.second[(size_t) y] * (size_t) tw;
        const int wy = rows.weight[(size_t) y];
        for (int x = 0; x < out.width; ++x)
        {
            const int x0 = columns.first[(size_t) x], x1 = columns.second[(size_t) x];
            const int wx = columns.weight[(size_t) x];
            const int top = r0[x0] * (256 - wx) + r0[x1] * wx;
            const int bottom = r1[x0] * (256 - wx) + r1[x1] * wx;
            o[x] = (uint8_t) ((top * (256 - wy) + bottom * wy + 32768) >> 16);
        }
    }
}

void embossWithTiledTexture (SxImageRgbaBytes& picture, const SxImageAlphaByte& texture, float scale,
                             SxFloatPoint offset, float depth, float azimuthDegrees, float elevationDegrees)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    if (! std::isfinite (depth) || ! std::isfinite (azimuthDegrees) || ! std::isfinite (elevationDegrees))
        return;
    const int w = picture.width, h = picture.height;

    SxImageAlphaByte tiled (w, h);
    SxHeightMap map (w, h);
    if (tiled.data == nullptr || map.isEmpty())
        return;
    tileTexture (tiled, texture, scale, offset);
    floatMapFromAlpha (map, tiled);
    const int64_t count = map.getValueCount();
    for (int64_t i = 0; i < count; ++i)
        map.data[i] *= depth;

    // One light of the default colour; the exposure is worked out so that
    // flat areas keep their brightness and only the relief shows.
    SxShading shading;
    shading.removeAllLights();
    const SxLight defaults;
    shading.addLight (new SxLight ((azimuthDegrees - 90.0f) / 360.0f, elevationDegrees / 360.0f, defaults.lightColor));
    SxMaterial material;
    material.prepare (&map, true);
    shading.prepareLights (picture, true);
    shading.illuminate (&picture, picture, nullptr, map, material, 1.0f, nullptr);
}
