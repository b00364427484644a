#include "rendering/lighting/SxBevel.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxTiming.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxCrease.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

//==============================================================================
float SxBevelCallback::evaluate (float t, float, float, float) { return t; }

// A hard step; a value that is not a number counts as inside.
float SxBevelStraight::evaluate (float t, float, float, float) { return t <= 0.0f ? 0.0f : 1.0f; }

namespace
{
// The noise the torn profiles compare a ramp position with.
inline float ripNoiseCoordinate (float noiseScale, float v, float scale)
{
    const float k = noiseScale * 12.0f;
    return v / scale / k + 100.0f;
}

inline float ripNoise (const SxOctaveNoise& noise, float noiseScale, float x, float y, float scale)
{
    return noise.getValue (ripNoiseCoordinate (noiseScale, x, scale), ripNoiseCoordinate (noiseScale, y, scale));
}
} // namespace

SxBevelRipOutside::SxBevelRipOutside() { noise.init (200); }

float SxBevelRipOutside::evaluate (float t, float x, float y, float scale)
{
    if (t >= 1.0f) return 1.0f;
    if (t <= 0.0f) return 0.0f;
    return ripNoise (noise, noiseScale, x, y, scale) <= t ? 1.0f : 0.0f;
}

SxBevelRipInside::SxBevelRipInside() { noise.init (200); }

float SxBevelRipInside::evaluate (float t, float x, float y, float scale)
{
    if (t >= 1.0f) return 1.0f;
    if (t <= 0.0f) return 0.0f;
    return t > ripNoise (noise, noiseScale, x, y, scale) ? 1.0f : 0.0f;
}

//==============================================================================
void markMaskBoundary (uint8_t* out, const uint8_t* above, const uint8_t* centre, const uint8_t* below, int width)
{
    if (width <= 0)
        return;
    // The ends of the row: neighbours beyond them do not count.
    auto edgePixel = [&] (int x) {
        if (centre[x] < 128)
            return (uint8_t) 0;
        const int l = std::max (x - 1, 0), r = std::min (x + 1, width - 1);
        bool edge = false;
        for (int i = l; i <= r; ++i)
            edge = edge || above[i] < 128 || below[i] < 128 || (i != x && centre[i] < 128);
        return (uint8_t) (edge ? 1 : 0);
    };
    out[0] = edgePixel (0);
    if (width == 1)
        return;
    // Inside: the smallest of the eight neighbours decides, without branches;
    // sixteen pixels at a time where the vector unit allows.
    int x = 1;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi8 ((char) 0x80), one = _mm_set1_epi8 (1);
    auto at = [] (const uint8_t* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); };
    for (; x + 16 <= width - 1; x += 16)
    {
        __m128i m = _mm_min_epu8 (_mm_min_epu8 (at (above + x - 1), at (above + x)),
                                  _mm_min_epu8 (at (above + x + 1), at (centre + x - 1)));
        m = _mm_min_epu8 (m, _mm_min_epu8 (_mm_min_epu8 (at (centre + x + 1), at (below + x - 1)),
                                           _mm_min_epu8 (at (below + x), at (below + x + 1))));
        // The top bit set in the centre (>= 128) and clear in the smallest (< 128).
        const __m128i flag = _mm_and_si128 (at (centre + x), _mm_andnot_si128 (m, high));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), _mm_and_si128 (_mm_cmpeq_epi8 (flag, high), one));
    }
#endif
    for (; x < width - 1; ++x)
    {
        uint8_t m = std::min (std::min (above[x - 1], above[x]), std::min (above[x + 1], centre[x - 1]));
        m = std::min (m, std::min (std::min (centre[x + 1], below[x - 1]), std::min (below[x], below[x + 1])));
        out[x] = (uint8_t) ((centre[x] >= 128) & (m < 128));
    }
    out[width - 1] = edgePixel (width - 1);
}

namespace
{
// The bevel's cone at a pixel is the largest table value
//   T = trunc((1 - sqrt(q)) x 255), q = (ex^2 + ey^2) / n^2 (0 when q >= 1)
// over the flagged pixels within n columns and rows, with ex = |dx| - 0.5
// (0 for dx = 0) and ey likewise. T only falls as ex^2 + ey^2 grows, so the
// cone is T of the smallest 4 (ex^2 + ey^2) = (2|dx| - 1)^2 + (2|dy| - 1)^2
// (a zero offset adding 0). Flagged pixels beyond n columns or rows give
// q > 1 and so 0, which lets the window go: the smallest sum is found
// exactly with one vertical pass (nearest flagged row per column) and one
// lower envelope of parabolas per row, in time linear in the pixel count.
//
// Along a row, with g(p) = (2 dy(p) - 1)^2 (0 for a flagged pixel on the
// row itself) the wanted minimum is
//   min (g(x), min over p < x of (2x - 1 - 2p)^2 + g(p),
//              min over p > x of (2x + 1 - 2p)^2 + g(p)).
// Taking each of the two parabola minima over every p can only add terms
// that are at least the true term of that p, so the two envelopes may be
// evaluated unrestricted at the positions 2x - 1 and 2x + 1.
struct ParabolaEnvelope
{
    std::vector<int> centre;   // doubled column 2p
    std::vector<double> value; // g(p)
    std::vector<double> from;  // the envelope uses parabola k from from[k] on
    int count = 0;

    void reset (int w)
    {
        centre.resize ((size_t) w + 1);
        value.resize ((size_t) w + 1);
        from.resize ((size_t) w + 2);
        count = 0;
    }

    void add (int P, double g)
    {
        const double inf = std::numeric_limits<double>::infinity();
        while (count > 0)
        {
            const int Q = centre[(size_t) count - 1];
            const double s = ((g + (double) P * P) - (value[(size_t) count - 1] + (double) Q * Q)) / (2.0 * (P - Q));
            if (s <= from[(size_t) count - 1])
            {
                --count;
                continue;
            }
            centre[(size_t) count] = P;
            value[(size_t) count] = g;
            from[(size_t) count] = s;
            ++count;
            return;
        }
        centre[0] = P;
        value[0] = g;
        from[0] = -inf;
        count = 1;
    }
};

// One row of pass 3: every column's distance to the nearest flagged row
// below steps one row up (0 on a flagged pixel of this row, else one more,
// capped), and the columns whose nearest flagged row above or below lies
// within n rows are listed in order; their count is returned.
template <typename D>
int stepDownAndFindNear (const D* u, D* down, int w, D cap, D n, int* near)
{
    int count = 0;
    int x = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<D, uint8_t>)
    {
        // Bytes: down + 1 never passes cap (at most 255) while down < cap.
        const __m128i capBytes = _mm_set1_epi8 ((char) cap), one = _mm_set1_epi8 (1), zero = _mm_setzero_si128();
        const __m128i limit = _mm_set1_epi8 ((char) n);
        for (; x + 16 <= w; x += 16)
        {
            const __m128i here = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (u + x));
            const __m128i stepped = _mm_min_epu8 (_mm_adds_epu8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (down + x)), one), capBytes);
            const __m128i dn = _mm_andnot_si128 (_mm_cmpeq_epi8 (here, zero), stepped);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (down + x), dn);
            // d <= n  <=>  min (d, n) == d
            const __m128i d = _mm_min_epu8 (here, dn);
            int bits = _mm_movemask_epi8 (_mm_cmpeq_epi8 (_mm_min_epu8 (d, limit), d));
            while (bits != 0)
            {
                near[count++] = x + __builtin_ctz ((unsigned) bits);
                bits &= bits - 1;
            }
        }
    }
#endif
    for (; x < w; ++x)
    {
        const D dn = u[x] == 0 ? (D) 0 : (down[x] < cap ? (D) (down[x] + 1) : cap);
        down[x] = dn;
        if (std::min (u[x], dn) <= n)
            near[count++] = x;
    }
    return count;
}

// The first column from `from` on (before `end`) whose byte is neither 0
// nor 255; `end` when there is none.
inline int nextPartial (const uint8_t* s, int from, int end)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8 ((char) 0xff);
    for (; x + 16 <= end; x += 16)
    {
        const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (s + x));
        const int flat = _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi8 (v, zero), _mm_cmpeq_epi8 (v, full)));
        if (flat != 0xffff)
            return x + __builtin_ctz ((unsigned) ~flat & 0xffffu);
    }
#endif
    for (; x < end; ++x)
        if (s[x] != 0 && s[x] != 255)
            return x;
    return end;
}

template <typename P>
inline float callProfile (P* profile, float t, float x, float y)
{
    if constexpr (std::is_same_v<P, SxBevelCallback>)
        return profile->evaluate (t, x, y, 1.0f);
    else
        return profile->P::evaluate (t, x, y, 1.0f);
}

// A profile asked along one row of the bevel, from left to right: the torn
// profiles take their noise through a row walker (the same values as the
// noise itself, with the row's lattice work done once); any other profile
// is asked as it is.
template <typename P>
struct ProfileAlongRow
{
    explicit ProfileAlongRow (P* p) : profile (p) {}
    void startRow (int) {}
    float evaluate (float t, int x, int y) { return callProfile (profile, t, (float) x, (float) y); }
    P* profile;
};

template <typename Rip>
struct RipProfileAlongRow
{
    explicit RipProfileAlongRow (Rip* p) : profile (p) {}
    void startRow (int y)
    {
        rowY = y;
        started = false;
    }
    float noiseAt (int x)
    {
        if (! started)
        {
            row.start (profile->noise, ripNoiseCoordinate (profile->noiseScale, (float) rowY, 1.0f));
            started = true;
        }
        return row.getValue (ripNoiseCoordinate (profile->noiseScale, (float) x, 1.0f));
    }
    Rip* profile;
    SxNoiseRow row;
    int rowY = 0;
    bool started = false;
};

template <>
struct ProfileAlongRow<SxBevelRipOutside> : RipProfileAlongRow<SxBevelRipOutside>
{
    using RipProfileAlongRow::RipProfileAlongRow;
    // As SxBevelRipOutside::evaluate.
    float evaluate (float t, int x, int)
    {
        if (t >= 1.0f) return 1.0f;
        if (t <= 0.0f) return 0.0f;
        return noiseAt (x) <= t ? 1.0f : 0.0f;
    }
};

template <>
struct ProfileAlongRow<SxBevelRipInside> : RipProfileAlongRow<SxBevelRipInside>
{
    using RipProfileAlongRow::RipProfileAlongRow;
    // As SxBevelRipInside::evaluate.
    float evaluate (float t, int x, int)
    {
        if (t >= 1.0f) return 1.0f;
        if (t <= 0.0f) return 0.0f;
        return t > noiseAt (x) ? 1.0f : 0.0f;
    }
};

template <typename D>
void bevelWithProfile (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile);

// P is the profile's exact class when it is one of ours (its evaluate is then
// called directly, without the virtual dispatch per pixel), or SxBevelCallback.
// Runs rows (top, bottom) over bands of a picture h rows high: in row bands
// when `banded`, else all on the calling thread.
template <typename Rows>
void forRowBands (int w, int h, bool banded, Rows&& rows)
{
    if (! banded)
    {
        rows (0, h - 1);
        return;
    }
    SxRowBandOptions options;
    options.name = "BevelBandThread";
    runInRowBands (w, h, rows, options);
}

// P is the profile's exact class when it is one of ours (its evaluate is then
// called directly, without the virtual dispatch per pixel), or SxBevelCallback.
//
// Three passes: the boundary flags of every row (in row bands: a row's flags
// read only the mask rows next to it); the distance down each column to the
// nearest flagged row at or above (one thread, a byte step per pixel); and
// per row, from the bottom up, the distance to the nearest flagged row below,
// the row's envelope and the output row (in row bands: a band starts from
// the flagged rows below it, found in the distances of the second pass).
// Every row's result is the same whichever band it falls in.
// (float) v / 255.0f of every byte v.
const struct ByteFractions
{
    ByteFractions()
    {
        for (int v = 0; v < 256; ++v)
            values[v] = (float) v / 255.0f;
    }
    float operator[] (int v) const noexcept { return values[v]; }
    float values[256];
} byteFractions;

template <typename D, typename P>
void bevelWithDistances (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, P* profile)
{
    const int w = src->width, h = src->height;
    const D cap = (D) std::min<long long> ((long long) n + 1, (long long) std::numeric_limits<D>::max());
    const uint8_t invert = outward ? 0 : 255;

    // Only our own profiles are known to be safe to evaluate on several
    // threads at once.
    constexpr bool ownProfile = ! std::is_same_v<P, SxBevelCallback>;
    const bool banded = ownProfile || profile == nullptr;

    auto workRow = [&] (int y, uint8_t* out) {
        const uint8_t* s = src->data + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x) out[x] = (uint8_t) (s[x] ^ invert);
    };

    // Pass 1: the flags, stored as 0 (flagged) or cap. The last row repeats
    // the flags of the row above it when the mask is taller than the bevel;
    // otherwise it has none.
    auto up = sxMakeLargeArray<D> ((size_t) w * (size_t) h); // every entry is written below
    sxPreferHugePages (up.get(), (size_t) w * (size_t) h * sizeof (D));
    const bool lastRepeats = h > n && h >= 2;
    forRowBands (w, h, banded, [&] (int top, int bottom) {
        // The working rows (the mask, inverted for an inward bevel): an
        // outward bevel reads the mask's rows themselves; an inward one
        // inverts each row once into one of three buffers, the rows asked
        // for only growing as the band goes down.
        std::vector<uint8_t> buffers ((size_t) w * 3), flags ((size_t) w);
        int held[3] = { -1, -1, -1 };
        auto rowAt = [&] (int r) -> const uint8_t* {
            if (invert == 0)
                return src->data + (size_t) r * (size_t) w;
            int slot = 0;
            for (int i = 0; i < 3; ++i)
            {
                if (held[i] == r)
                    return buffers.data() + (size_t) i * (size_t) w;
                if (held[i] < held[slot])
                    slot = i;
            }
            uint8_t* b = buffers.data() + (size_t) slot * (size_t) w;
            workRow (r, b);
            held[slot] = r;
            return b;
        };
        for (int y = top; y <= bottom; ++y)
        {
            D* u = up.get() + (size_t) y * (size_t) w;
            const int row = y < h - 1 ? y : h - 2;
            if (y == h - 1 && ! lastRepeats)
            {
                std::fill (u, u + w, cap);
                continue;
            }
            const uint8_t* above = rowAt (row == 0 ? 0 : row - 1);
            const uint8_t* centre = rowAt (row);
            const uint8_t* below = rowAt (row + 1);
            markMaskBoundary (flags.data(), above, centre, below, w);
            for (int x = 0; x < w; ++x)
                u[x] = flags[(size_t) x] ? (D) 0 : cap;
        }
    });

    // Pass 2, downwards: the distance to the nearest flagged row at or
    // above, capped past the bevel's reach. A row's distances follow from
    // the row above, which for a band's first row is worked out first from
    // the flags of the rows above the band (a flag is 0 before and after the
    // pass, so those rows read the same whether their band has run or not).
    auto stepRow = [&] (const D* p, D* u) {
        int x = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<D, uint8_t>)
        {
            // Bytes: p + 1 never passes cap (at most 255) while p < cap, so
            // min (p + 1, cap) is the same step.
            const __m128i capBytes = _mm_set1_epi8 ((char) cap), one = _mm_set1_epi8 (1), zero = _mm_setzero_si128();
            for (; x + 16 <= w; x += 16)
            {
                const __m128i here = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (u + x));
                const __m128i next = _mm_min_epu8 (_mm_adds_epu8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + x)), one), capBytes);
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (u + x), _mm_andnot_si128 (_mm_cmpeq_epi8 (here, zero), next));
            }
        }
#endif
        for (; x < w; ++x)
            u[x] = u[x] == 0 ? (D) 0 : (p[x] < cap ? (D) (p[x] + 1) : cap);
    };
    // A band's look above it reaches cap rows: beyond a few hundred rows the
    // pass stays on one thread.
    if (banded && cap <= 1024 && h > 1)
    {
        const auto bands = computeRowBands (getNumCpusCached(), h);
        auto bandIndex = [&bands] (int top) {
            size_t i = 0;
            while (i + 1 < bands.size() && bands[i].top != top)
                ++i;
            return i;
        };
        // The distances of the row above each band, from the flags alone:
        // the last flagged row within cap rows above, else cap.
        std::vector<std::vector<D>> above (bands.size());
        SxRowBandOptions options;
        options.name = "BevelBandThread";
        runRowBands (bands, [&] (int top, int) {
            if (top == 0)
                return;
            auto& d = above[bandIndex (top)];
            d.assign ((size_t) w, cap);
            D* const carry = d.data();
            const int width = w;
            for (int r = std::max (0, top - (int) cap); r < top; ++r)
            {
                const D* u = up.get() + (size_t) r * (size_t) width;
                const D distance = (D) (top - 1 - r);
                for (int x = 0; x < width; ++x)
                    carry[x] = u[x] == 0 ? distance : carry[x];
            }
        }, options);
        runRowBands (bands, [&] (int top, int bottom) {
            const auto& d = above[bandIndex (top)];
            for (int y = std::max (top, 1); y <= bottom; ++y)
                stepRow (y == top ? d.data() : up.get() + (size_t) (y - 1) * (size_t) w, up.get() + (size_t) y * (size_t) w);
        }, options);
    }
    else
    {
        for (int y = 1; y < h; ++y)
            stepRow (up.get() + (size_t) (y - 1) * (size_t) w, up.get() + (size_t) y * (size_t) w);
    }

    // Pass 3, upwards: the nearest flagged row below, the row's envelope and
    // the output row. Only columns with a flagged pixel within n rows
    // ("near" columns) join the envelope, and only pixels within n columns
    // of a near column can have a cone: the others keep their own value, so
    // the envelope is asked only there.
    const double nn = (double) n * (double) n;
    const double reach = 4.0 * nn;
    const double inf = std::numeric_limits<double>::infinity();

    // The cone of every sum below the reach: the sums are whole numbers
    // (squares of whole offsets), so for bevels of a few hundred pixels the
    // cones are looked up rather than worked out per pixel.
    auto coneOf = [nn] (double m) {
        const double q = (m * 0.25) / nn;
        return q < 1.0 ? (int) ((1.0 - std::sqrt (q)) * 255.0) : 0;
    };
    std::vector<uint8_t> cones;
    if (reach <= (double) (1 << 20))
    {
        cones.resize ((size_t) reach);
        for (size_t m = 0; m < cones.size(); ++m)
            cones[m] = (uint8_t) coneOf ((double) m);
    }

    forRowBands (w, h, banded, [&] (int top, int bottom) {
        // The distance below row `bottom`: the nearest flagged row from
        // bottom + 1 down, capped.
        std::vector<D> down ((size_t) w, cap);
        {
            std::vector<uint8_t> found ((size_t) w, 0);
            const int last = (int) std::min<long long> ((long long) h - 1, (long long) bottom + (long long) cap);
            for (int r = bottom + 1; r <= last; ++r)
            {
                const D* u = up.get() + (size_t) r * (size_t) w;
                const D d = (D) (r - (bottom + 1));
                for (int x = 0; x < w; ++x)
                    if (! found[(size_t) x] && u[x] == 0)
                    {
                        found[(size_t) x] = 1;
                        down[(size_t) x] = d;
                    }
            }
        }

        std::vector<double> g ((size_t) w);      // set at near columns only
        std::vector<uint8_t> isNear ((size_t) w, 0); // cleared again after each row
        std::vector<int> near ((size_t) w);
        std::vector<uint8_t> work ((size_t) w);
        ParabolaEnvelope env;
        env.reset (w);
        ProfileAlongRow<P> rowProfile (profile);

        for (int y = bottom; y >= top; --y)
        {
            rowProfile.startRow (y);
            const D* u = up.get() + (size_t) y * (size_t) w;
            const int nearCount = stepDownAndFindNear (u, down.data(), w, cap, (D) n, near.data());
            env.count = 0;
            for (int i = 0; i < nearCount; ++i)
            {
                const int x = near[(size_t) i];
                const D d = std::min (u[x], down[(size_t) x]);
                const double e = d == 0 ? 0.0 : (2.0 * d - 1.0);
                g[(size_t) x] = e * e;
                isNear[(size_t) x] = 1;
                env.add (2 * x, e * e);
            }

            const uint8_t* s = src->data + (size_t) y * (size_t) w;
            uint8_t* out = dst->data + (size_t) y * (size_t) dst->width;

            auto finish = [&] (int x, int v) {
                // Our profiles give 0 for 0 and 1 for 1: the flat inside and
                // outside keep their value without asking them.
                if constexpr (ownProfile)
                    if (v == 0 || v == 255)
                    {
                        out[x] = (uint8_t) (v ^ invert);
                        return;
                    }
                if (profile != nullptr)
                {
                    float p = rowProfile.evaluate (byteFractions[v], x, y);
                    if (! (p > 0.0f)) p = 0.0f;
                    if (p > 1.0f) p = 1.0f;
                    v = (int) (p * 255.0f);
                }
                out[x] = (uint8_t) (v ^ invert);
            };

            // Pixels without a cone: the source's own value through the
            // profile. Without a profile that is the source byte itself, and
            // our profiles change only the bytes strictly between 0 and 255.
            auto keep = [&] (int from, int to) {
                if (from > to)
                    return;
                if (profile == nullptr || ownProfile)
                {
                    if (out != s)
                        std::memcpy (out + from, s + from, (size_t) (to - from + 1));
                    if (profile == nullptr)
                        return;
                    for (int x = nextPartial (s, from, to + 1); x <= to; x = nextPartial (s, x + 1, to + 1))
                        finish (x, s[x] ^ invert);
                    return;
                }
                for (int x = from; x <= to; ++x)
                    finish (x, s[x] ^ invert);
            };

            int k = 0;
            int doneTo = -1; // every column up to here is written
            for (int i = 0; i < nearCount;)
            {
                // One run of columns within n of near columns.
                const int from = std::max (0, near[(size_t) i] - n);
                int to = std::min (w - 1, near[(size_t) i] + n);
                for (++i; i < nearCount && near[(size_t) i] - n <= to + 1; ++i)
                    to = std::min (w - 1, near[(size_t) i] + n);

                keep (doneTo + 1, from - 1);
                for (int x = std::max (from, doneTo + 1); x <= to; ++x)
                {
                    int cone = 0;
                    double m = isNear[(size_t) x] ? g[(size_t) x] : inf;
                    // Envelope at 2x - 1 and then at 2x + 1 (queries only grow).
                    for (int side = -1; side <= 1; side += 2)
                    {
                        const double q = 2.0 * x + side;
                        while (k + 1 < env.count && env.from[(size_t) k + 1] <= q) ++k;
                        const double dq = q - env.centre[(size_t) k];
                        m = std::min (m, dq * dq + env.value[(size_t) k]);
                    }
                    if (m < reach)
                        cone = cones.empty() ? coneOf (m) : cones[(size_t) m];
                    finish (x, std::max ((int) (uint8_t) (s[x] ^ invert), cone));
                }
                doneTo = std::max (doneTo, to);
            }
            keep (doneTo + 1, w - 1);

            for (int i = 0; i < nearCount; ++i)
                isNear[(size_t) near[(size_t) i]] = 0;
        }
    });
}
template <typename D>
void bevelWithProfile (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile)
{
    if (profile != nullptr)
    {
        const std::type_info& type = typeid (*profile);
        if (type == typeid (SxBevelRipOutside))
            return bevelWithDistances<D> (src, dst, n, outward, static_cast<SxBevelRipOutside*> (profile));
        if (type == typeid (SxBevelRipInside))
            return bevelWithDistances<D> (src, dst, n, outward, static_cast<SxBevelRipInside*> (profile));
        if (type == typeid (SxBevelStraight))
            return bevelWithDistances<D> (src, dst, n, outward, static_cast<SxBevelStraight*> (profile));
    }
    bevelWithDistances<D> (src, dst, n, outward, profile);
}
} // namespace

void bevelMask (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
        return;
    if (n <= 0)
    {
        if (src != dst)
        {
            const int w = std::min (src->width, dst->width), h = std::min (src->height, dst->height);
            for (int y = 0; y < h; ++y)
                std::memcpy (dst->data + (size_t) y * (size_t) dst->width, src->data + (size_t) y * (size_t) src->width, (size_t) w);
        }
        return;
    }
    // The bevel writes the source's whole area: a smaller destination is refused.
    if (dst->width < src->width || dst->height < src->height || src->width <= 0 || src->height <= 0)
        return;

    // Column and row offsets up to n are added to picture positions below.
    n = std::min (n, sxMaxBevelWidth);
    if (n <= 254)
        bevelWithProfile<uint8_t> (src, dst, n, outward, profile);
    else if (n <= 65534)
        bevelWithProfile<uint16_t> (src, dst, n, outward, profile);
    else
        bevelWithProfile<uint32_t> (src, dst, n, outward, profile);
}

void blurAndProfileMask (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius, SxBevelCallback* profile)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
        return;
    fractionalBlurAlpha (src, dst, radius, nullptr);
    for (int y = 0; y < dst->height; ++y)
    {
        uint8_t* row = dst->data + (size_t) y * (size_t) dst->width;
        for (int x = 0; x < dst->width; ++x)
        {
            const uint8_t v = row[x];
            if (profile != nullptr)
            {
                if (v > 0 && v < 255)
                    row[x] = (uint8_t) std::clamp ((int) (profile->evaluate ((float) v / 255.0f, (float) x, (float) y, 1.0f) * 255.0f), 0, 255);
            }
            else if (v != 0)
                row[x] = 255;
        }
    }
}

void bevelMaskClipped (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
        return;
    if (dst->width != src->width || dst->height != src->height)
        return;
    // Keep the source while the bevel may overwrite it in place.
    const std::vector<uint8_t> original (src->data, src->data + (size_t) src->width * (size_t) src->height);
    bevelMask (src, dst, n, outward, profile);
    const size_t count = original.size();
    for (size_t i = 0; i < count; ++i)
    {
        const float o = outward ? (float) (255 - original[i]) : (float) original[i];
        dst->data[i] = (uint8_t) (int) (o / 255.0f * (float) dst->data[i]);
    }
}
