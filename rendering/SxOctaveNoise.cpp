#include "rendering/SxOctaveNoise.h"

#include "rendering/SxNoiseLanes.h"
#include "rendering/SxRandom.h"

#include <cmath>

namespace
{
// 1 / 65535 in single precision.
constexpr float kInv65535 = 1.5259022e-05f;

// Lattice coordinates stay far inside the int range; the lattice repeats
// every 65536 cells, so clamping only affects positions that have no
// meaningful fraction left anyway.
inline float limitLatticeCoordinate (float u) noexcept
{
    if (! (u > -1.0e9f))
        return u != u ? 0.0f : -1.0e9f;
    return u < 1.0e9f ? u : 1.0e9f;
}

// limitLatticeCoordinate written with selects only, so that loops over
// lanes of it vectorise; the same results for every input.
inline float limitLane (float u) noexcept
{
    const float upper = u < 1.0e9f ? u : 1.0e9f;
    const float below = u != u ? 0.0f : -1.0e9f;
    return u > -1.0e9f ? upper : below;
}

inline int truncToInt (float v) noexcept
{
    return (int) limitLatticeCoordinate (v);
}

inline float smooth (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}

// The lattice cell holding (x, y) at one octave's step: its corner (the cell
// below for negative positions), the position inside it, and the hashes of
// its two rows, which select the corner values.
struct LatticeCell
{
    int cx, cy;
    float fx, fy;
    uint32_t row0, row1;
};

inline LatticeCell latticeCell (float x, float y, float step, int s, float seed) noexcept
{
    const float u = limitLatticeCoordinate (x * step);
    const float v = limitLatticeCoordinate (y * step);
    LatticeCell c;
    c.cx = x < 0.0f ? (int) u - 1 : (int) u;
    c.cy = y < 0.0f ? (int) v - 1 : (int) v;
    c.fx = u - (float) c.cx;
    c.fy = v - (float) c.cy;
    c.row0 = (uint32_t) truncToInt ((float) latticeHash16 ((uint32_t) c.cy, (uint32_t) s) + seed);
    c.row1 = (uint32_t) truncToInt ((float) latticeHash16 ((uint32_t) c.cy + 1u, (uint32_t) s) + seed);
    return c;
}

// The corner of the cell holding (x, y) at one octave's step and the
// position inside it, as latticeCell finds them.
inline void cellPosition (float x, float y, float step, int& cx, int& cy, float& fx, float& fy) noexcept
{
    const float u = limitLatticeCoordinate (x * step);
    const float v = limitLatticeCoordinate (y * step);
    cx = x < 0.0f ? (int) u - 1 : (int) u;
    cy = y < 0.0f ? (int) v - 1 : (int) v;
    fx = u - (float) cx;
    fy = v - (float) cy;
}

// The four corner values of the cell at (cx, cy).
struct CellCorners
{
    int cx = 0, cy = 0;
    float c00 = 0, c10 = 0, c01 = 0, c11 = 0;
};

inline CellCorners cellCorners (int cx, int cy, int s, float seed) noexcept
{
    const auto row0 = (uint32_t) truncToInt ((float) latticeHash16 ((uint32_t) cy, (uint32_t) s) + seed);
    const auto row1 = (uint32_t) truncToInt ((float) latticeHash16 ((uint32_t) cy + 1u, (uint32_t) s) + seed);
    CellCorners c;
    c.cx = cx;
    c.cy = cy;
    c.c00 = (float) latticeHash16 ((uint32_t) cx, row0);
    c.c10 = (float) latticeHash16 ((uint32_t) cx + 1u, row0);
    c.c01 = (float) latticeHash16 ((uint32_t) cx, row1);
    c.c11 = (float) latticeHash16 ((uint32_t) cx + 1u, row1);
    return c;
}

// The smoothed blend of the corners at (fx, fy) inside the cell.
inline float blendCorners (const CellCorners& c, float fx, float fy) noexcept
{
    const float sx = smooth (fx);
    const float sy = smooth (fy);
    const float top = c.c00 + (c.c10 - c.c00) * sx;
    const float bottom = c.c01 + (c.c11 - c.c01) * sx;
    return top + (bottom - top) * sy;
}
// The corners each octave met last, which the next point of a walk mostly
// shares.
struct CellMemory
{
    CellCorners last[SxOctaveNoise::maxOctaves];
    bool known[SxOctaveNoise::maxOctaves] = {};
    // Whether the octave weights keep every running sum far inside the
    // lattice's limits (set by the eight-wide walks).
    bool tame = false;

    const CellCorners& corners (int octave, int cx, int cy, int s, float seed) noexcept
    {
        CellCorners& c = last[octave];
        if (! known[octave] || c.cx != cx || c.cy != cy)
        {
            c = cellCorners (cx, cy, s, seed);
            known[octave] = true;
        }
        return c;
    }
};

inline int usedOctaves (const SxOctaveNoise& noise) noexcept
{
    const int count = noise.octaveCount;
    return count < 1 ? 0 : (count > SxOctaveNoise::maxOctaves ? SxOctaveNoise::maxOctaves : count);
}

// getValues a block of points at a time, octave by octave: a point's sum
// is made exactly as getValue makes it.
void valuesInBlocks (const SxOctaveNoise& noise, const float* x, const float* y, float* out, int count,
                     CellMemory& memory)
{
    constexpr int lanes = SxOctaveNoise::lanes;
    const int octaves = usedOctaves (noise);
    const int s = truncToInt (noise.seed);
    for (int start = 0; start < count; start += lanes)
    {
        const int n = count - start < lanes ? count - start : lanes;
        const float* xs = x + start;
        const float* ys = y + start;
        int acc[lanes] = {};
        for (int i = 0; i < octaves; ++i)
        {
            const float w = noise.weights[i];
            const float step = noise.steps[i];

            // The cells and positions of the block's points, lane by lane,
            // noting whether they all share the first point's cell.
            int cx[lanes], cy[lanes];
            float fx[lanes], fy[lanes];
            for (int j = 0; j < n; ++j)
            {
                const float u = limitLane (xs[j] * step);
                const float v = limitLane (ys[j] * step);
                const int iu = (int) u;
                const int iv = (int) v;
                cx[j] = xs[j] < 0.0f ? iu - 1 : iu;
                cy[j] = ys[j] < 0.0f ? iv - 1 : iv;
                fx[j] = u - (float) cx[j];
                fy[j] = v - (float) cy[j];
            }
            int differ = 0;
            for (int j = 0; j < n; ++j)
                differ |= (cx[j] ^ cx[0]) | (cy[j] ^ cy[0]);

            // Then, for each run of points in one cell (mostly the whole
            // block), its corners and the run's blends.
            for (int j = 0; j < n;)
            {
                int end = n;
                if (differ != 0)
                {
                    end = j + 1;
                    while (end < n && cx[end] == cx[j] && cy[end] == cy[j])
                        ++end;
                }
                const CellCorners c = memory.corners (i, cx[j], cy[j], s, noise.seed);
                for (int k = j; k < end; ++k)
                    acc[k] = (int) limitLane ((float) acc[k] + blendCorners (c, fx[k], fy[k]) * w);
                j = end;
            }
        }
        for (int j = 0; j < n; ++j)
            out[start + j] = (float) acc[j] * kInv65535;
    }
}

#if SX_NOISE_EIGHT_WIDE
SX_AVX2_BEGIN
// The integer sums of eight points (x, y), octave by octave as getValue
// makes them. Where the eight share the cell an octave met last (nearly
// always) its corners serve all of them.
__m256i sumsEight (const SxOctaveNoise& noise, int octaves, int s, __m256 x, __m256 y, CellMemory& memory) noexcept
{
    using namespace sxnoise;
    const __m256i belowX = belowZeroEight (x), belowY = belowZeroEight (y);
    const bool held = ! memory.tame;
    __m256i acc = _mm256_setzero_si256();
    for (int i = 0; i < octaves; ++i)
    {
        const __m256 step = _mm256_set1_ps (noise.steps[i]);
        __m256 fx, fy;
        const __m256i cx = cellEight (x, step, belowX, fx);
        const __m256i cy = cellEight (y, step, belowY, fy);
        const CellCorners& last = memory.last[i];
        CornersEight corners;
        if (memory.known[i]
            && allLanes (_mm256_and_si256 (_mm256_cmpeq_epi32 (cx, _mm256_set1_epi32 (last.cx)),
                                           _mm256_cmpeq_epi32 (cy, _mm256_set1_epi32 (last.cy)))))
            corners = sameCornersEight (last.c00, last.c10, last.c01, last.c11);
        else
        {
            // Each lane's corners, a cell's taken once while the lanes stay in it.
            alignas (32) int cxs[8], cys[8];
            alignas (32) float a[8], b[8], c[8], d[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (cxs), cx);
            _mm256_store_si256 (reinterpret_cast<__m256i*> (cys), cy);
            for (int j = 0; j < 8; ++j)
            {
                const CellCorners& k = memory.corners (i, cxs[j], cys[j], s, noise.seed);
                a[j] = k.c00;
                b[j] = k.c10;
                c[j] = k.c01;
                d[j] = k.c11;
            }
            corners = { _mm256_load_ps (a), _mm256_load_ps (b), _mm256_load_ps (c), _mm256_load_ps (d) };
        }
        acc = accumulateEight (acc, blendEight (corners, smoothEight (fx), smoothEight (fy)), noise.weights[i], held);
    }
    return acc;
}

// getValues of the points in whole groups of eight; returns how many it did.
int valuesEight (const SxOctaveNoise& noise, const float* x, const float* y, float* out, int count,
                 CellMemory& memory) noexcept
{
    const int octaves = usedOctaves (noise);
    const int s = truncToInt (noise.seed);
    memory.tame = sxNoiseWeightsTame (noise.weights, octaves);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        sxnoise::storeValuesEight (out + i, sumsEight (noise, octaves, s, _mm256_loadu_ps (x + i), _mm256_loadu_ps (y + i), memory));
    return i;
}

// getWarpedValues (type 1, 5 or 2) of the points in whole groups of eight,
// both evaluations of a group in registers; returns how many it did.
int warpedValuesEight (const SxOctaveNoise& noise, const float* x, const float* y, float* out, int count, int type,
                       CellMemory& first, CellMemory& second) noexcept
{
    const int octaves = usedOctaves (noise);
    const int s = truncToInt (noise.seed);
    const __m256 scale = _mm256_set1_ps (noise.scale), six = _mm256_set1_ps (6.0f);
    const __m256 unit = _mm256_set1_ps (kInv65535);
    first.tame = second.tame = sxNoiseWeightsTame (noise.weights, octaves);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 xs = _mm256_loadu_ps (x + i), ys = _mm256_loadu_ps (y + i);
        const __m256 value = _mm256_mul_ps (_mm256_cvtepi32_ps (sumsEight (noise, octaves, s, xs, ys, first)), unit);
        const __m256 w = _mm256_mul_ps (value, scale);
        const __m256 wx = type == 2 ? xs : _mm256_add_ps (xs, w);
        const __m256 wy = type == 2 ? _mm256_add_ps (w, _mm256_mul_ps (six, ys)) : _mm256_add_ps (ys, w);
        sxnoise::storeValuesEight (out + i, sumsEight (noise, octaves, s, wx, wy, second));
    }
    return i;
}
SX_AVX2_END
#endif
} // namespace

SxOctaveNoise::SxOctaveNoise()
{
    init (0);
}

void SxOctaveNoise::init (int newSeed)
{
    seed = (float) newSeed;
    persistence = 0.5f;
    size = 10.0f;
    scale = 1.0f;
    octaveCount = 4;
    rebuildOctaves();
}

void SxOctaveNoise::setSeed (int newSeed)
{
    seed = (float) newSeed;
}

void SxOctaveNoise::setSize (float newSize)
{
    size = newSize;
    rebuildOctaves();
}

void SxOctaveNoise::setPersistence (float newPersistence)
{
    persistence = newPersistence;
    rebuildOctaves();
}

void SxOctaveNoise::setScale (float newScale)
{
    scale = newScale;
    rebuildOctaves();
}

void SxOctaveNoise::setOctaves (int count)
{
    octaveCount = count < 0 ? 0 : (count > maxOctaves ? maxOctaves : count);
    rebuildOctaves();
}

void SxOctaveNoise::rebuildOctaves()
{
    if (octaveCount < 0)
        octaveCount = 0;
    if (octaveCount > maxOctaves)
        octaveCount = maxOctaves;

    // A size or scale of 0, or a huge ratio, must not overflow the periods.
    float a = size / scale;
    if (a != a)
        a = 0.0f;
    constexpr float maxRatio = 1048576.0f;
    a = a < -maxRatio ? -maxRatio : (a > maxRatio ? maxRatio : a);

    int p = (int) a;
    if (p < 2)
        p = 2;
    const float stepScale = (float) p > a ? a / (float) p : 1.0f;

    float w = 1.0f;
    float sum = 0.0f;
    for (int i = 0; i < octaveCount; ++i)
    {
        periods[i] = p;
        weights[i] = w;
        steps[i] = ((float) p / size) * stepScale;
        sum += w;
        const int next = (int) ((float) p * 1.97f);
        p = next > p ? next : p + 1;
        w = w * persistence;
    }
    for (int i = 0; i < octaveCount; ++i)
        weights[i] = weights[i] / sum;
    for (int i = octaveCount; i < maxOctaves; ++i)
    {
        periods[i] = 0;
        weights[i] = 0.0f;
        steps[i] = 0.0f;
    }
}

float SxOctaveNoise::octaveValue (float x, float y, int octave, int s) const noexcept
{
    int cx, cy;
    float fx, fy;
    cellPosition (x, y, steps[octave], cx, cy, fx, fy);
    return blendCorners (cellCorners (cx, cy, s, seed), fx, fy);
}

float SxOctaveNoise::getValue (float x, float y) const
{
    if (octaveCount < 1)
        return 0.0f;

    const int s = truncToInt (seed);
    int acc = 0;
    const int count = octaveCount > maxOctaves ? maxOctaves : octaveCount;

    for (int i = 0; i < count; ++i)
        acc = truncToInt ((float) acc + octaveValue (x, y, i, s) * weights[i]);
    return (float) acc * kInv65535;
}

void SxOctaveNoise::getValues (const float* x, const float* y, float* out, int count) const
{
    CellMemory memory;
    int done = 0;
#if SX_NOISE_EIGHT_WIDE
    if (sxNoiseHasAvx2())
        done = valuesEight (*this, x, y, out, count, memory);
#endif
    valuesInBlocks (*this, x + done, y + done, out + done, count - done, memory);
}

float SxOctaveNoise::getWarpedValue (float x, float y, int type) const
{
    switch (type)
    {
        case 1:
        case 5:
        {
            const float n = getValue (x, y) * scale;
            return getValue (x + n, y + n);
        }
        case 2:
        {
            const float n = getValue (x, y) * scale;
            return getValue (x, n + 6.0f * y);
        }
        default:
            return 0.0f;
    }
}

void SxOctaveNoise::getWarpedValues (const float* x, const float* y, float* out, int count, int type) const
{
    if (type != 1 && type != 5 && type != 2)
    {
        for (int i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }

    int done = 0;
#if SX_NOISE_EIGHT_WIDE
    if (sxNoiseHasAvx2())
    {
        CellMemory first, second;
        done = warpedValuesEight (*this, x, y, out, count, type, first, second);
    }
#endif

    // In lanes: the first values for a block of points, then the warped
    // positions, then the values there.
    for (int start = done; start < count; start += lanes)
    {
        const int n = count - start < lanes ? count - start : lanes;
        const float* xs = x + start;
        const float* ys = y + start;
        float first[lanes], wx[lanes], wy[lanes];
        getValues (xs, ys, first, n);
        for (int j = 0; j < n; ++j)
        {
            const float w = first[j] * scale;
            wx[j] = type == 2 ? xs[j] : xs[j] + w;
            wy[j] = type == 2 ? w + 6.0f * ys[j] : ys[j] + w;
        }
        getValues (wx, wy, out + start, n);
    }
}

float SxOctaveNoise::getTiledValue (float x, float y) const
{
    float sum = 0.0f;
    const int count = octaveCount < 0 ? 0 : (octaveCount > maxOctaves ? maxOctaves : octaveCount);
    for (int i = 0; i < count; ++i)
    {
        const float u = limitLatticeCoordinate (x * steps[i]);
        const float v = limitLatticeCoordinate (y * steps[i]);
        const int cx = (int) u;
        const int cy = (int) v;
        const float fx = u - (float) cx;
        const float fy = v - (float) cy;
        const int period = periods[i] > 0 ? periods[i] : 1;
        const auto r0 = (uint32_t) (cy % period);
        const auto r1 = (uint32_t) ((cy + 1) % period);
        const auto col0 = (uint32_t) truncToInt ((float) cx + seed);
        const auto col1 = (uint32_t) truncToInt ((float) (cx + 1) + seed);

        const auto c00 = (float) latticeHash16 (col0, r0);
        const auto c10 = (float) latticeHash16 (col1, r0);
        const auto c01 = (float) latticeHash16 (col0, r1);
        const auto c11 = (float) latticeHash16 (col1, r1);

        const float sx = smooth (fx);
        const float sy = smooth (fy);
        const float top = c00 + (c10 - c00) * sx;
        const float bottom = c01 + (c11 - c01) * sx;
        sum += (top + (bottom - top) * sy) * weights[i];
    }
    return sum * kInv65535;
}

float SxOctaveNoise::getTurbulence (float x, float y) const
{
    const int s = truncToInt (seed);
    float sum = 0.0f;
    const int count = octaveCount < 0 ? 0 : (octaveCount > maxOctaves ? maxOctaves : octaveCount);
    for (int i = 0; i < count; ++i)
    {
        const LatticeCell cell = latticeCell (x, y, steps[i], s, seed);
        const auto c00 = (float) (latticeHash16 ((uint32_t) cell.cx, cell.row0) / 65535.0);
        const auto c10 = (float) (latticeHash16 ((uint32_t) cell.cx + 1u, cell.row0) / 65535.0);
        const auto c01 = (float) (latticeHash16 ((uint32_t) cell.cx, cell.row1) / 65535.0);
        const auto c11 = (float) (latticeHash16 ((uint32_t) cell.cx + 1u, cell.row1) / 65535.0);

        const float sx = smooth (cell.fx);
        const float sy = smooth (cell.fy);
        const float top = c00 + (c10 - c00) * sx;
        const float bottom = c01 + (c11 - c01) * sx;
        const float value = top + (bottom - top) * sy;
        sum += weights[i] * std::fabs (2.0f * (value - 0.5f));
    }
    return sum;
}

float SxOctaveNoise::getValue1D (float x) const
{
    const auto s = (uint32_t) truncToInt (seed);
    const int xi = truncToInt (x) & 0xffff;
    const float p = (float) latticeHash16 ((uint32_t) xi, s) / 65535.0f;
    const float q = (float) latticeHash16 ((uint32_t) xi + 1u, s) / 65535.0f;
    const float t = x - (float) xi;
    return p + (q - p) * t * t * (3.0f - 2.0f * t);
}
