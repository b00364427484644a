#include "rendering/SxOctaveNoise.h"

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
    const int octaves = octaveCount < 1 ? 0 : (octaveCount > maxOctaves ? maxOctaves : octaveCount);
    const int s = truncToInt (seed);

    // Neighbouring points mostly fall in the same lattice cell of an
    // octave: each octave keeps the corners of the last cell it met. A
    // point's sum is made exactly as getValue makes it, octave by octave.
    CellCorners last[maxOctaves];
    bool known[maxOctaves] = {};
    for (int start = 0; start < count; start += lanes)
    {
        const int n = count - start < lanes ? count - start : lanes;
        const float* xs = x + start;
        const float* ys = y + start;
        int acc[lanes] = {};
        for (int i = 0; i < octaves; ++i)
        {
            const float w = weights[i];
            const float step = steps[i];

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
            // block), its corners, taken again only where the cell changes,
            // and the run's blends.
            CellCorners& corners = last[i];
            for (int j = 0; j < n;)
            {
                int end = n;
                if (differ != 0)
                {
                    end = j + 1;
                    while (end < n && cx[end] == cx[j] && cy[end] == cy[j])
                        ++end;
                }
                if (! known[i] || corners.cx != cx[j] || corners.cy != cy[j])
                {
                    corners = cellCorners (cx[j], cy[j], s, seed);
                    known[i] = true;
                }
                const CellCorners c = corners;
                for (int k = j; k < end; ++k)
                    acc[k] = (int) limitLane ((float) acc[k] + blendCorners (c, fx[k], fy[k]) * w);
                j = end;
            }
        }
        for (int j = 0; j < n; ++j)
            out[start + j] = (float) acc[j] * kInv65535;
    }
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

    // In lanes: the first values for a block of points, then the warped
    // positions, then the values there.
    for (int start = 0; start < count; start += lanes)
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
