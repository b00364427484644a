/*
 * Builds seamless height and tone pictures by layering patterns into one float buffer. tileNoise
 * blends four gradientDot results, each picked by hashing a wrapped lattice corner, and addFolds
 * and addFbm sample it with whole periods across the field so that opposite edges meet. Splats and
 * creases get the same effect by writing through addWrapped. The add methods sum into what is
 * already there, while blur and normalise rework the whole buffer, so it matters whether they run
 * before or after a layer. shade reads a finished field and returns a new one.
 */
#include "resources/content/ContentNoise.h"

#include <algorithm>

namespace lumetra::content
{
// 32-bit FNV-1a over the bytes up to the terminating zero, so text must not be null. The result
// depends only on the bytes, which makes it usable as a repeatable seed.
uint32_t hashName (const char* text)
{
    uint32_t h = 2166136261u;
    for (auto* p = text; *p != 0; ++p)
        h = (h ^ (uint8_t) *p) * 16777619u;
    return h;
}

namespace
{
int wrapIndex (int i, int period)
{
    // The remainder takes the sign of i, so negatives need the shift: -1 with period 4 gives -1,
    // then 3.
    i %= period;
    return i < 0 ? i + period : i;
}

float gradientDot (int x, int y, uint32_t seed, float dx, float dy)
{
    // One of 16 evenly spread unit directions per lattice point.
    static const float dirs[16][2] = {
        { 1.0f, 0.0f }, { 0.9239f, 0.3827f }, { 0.7071f, 0.7071f }, { 0.3827f, 0.9239f },
        { 0.0f, 1.0f }, { -0.3827f, 0.9239f }, { -0.7071f, 0.7071f }, { -0.9239f, 0.3827f },
        { -1.0f, 0.0f }, { -0.9239f, -0.3827f }, { -0.7071f, -0.7071f }, { -0.3827f, -0.9239f },
        { 0.0f, -1.0f }, { 0.3827f, -0.9239f }, { 0.7071f, -0.7071f }, { 0.9239f, -0.3827f } };
    // latticeValue lies below 1, so k is 0 to 15: 0.53 gives 8, the direction pointing left.
    const int k = (int) (latticeValue (x, y, seed) * 16.0f) & 15;
    return dirs[k][0] * dx + dirs[k][1] * dy;
}
} // namespace

float tileNoise (float u, float v, int periodX, int periodY, uint32_t seed)
{
    const float fu = std::floor (u), fv = std::floor (v);
    // Corners wrap but the offsets below use the unwrapped floor. In the last cell the right
    // corner becomes lattice column 0, which is what joins the edges.
    const int x0 = wrapIndex ((int) fu, periodX), y0 = wrapIndex ((int) fv, periodY);
    const int x1 = wrapIndex (x0 + 1, periodX), y1 = wrapIndex (y0 + 1, periodY);

    const float dx = u - fu, dy = v - fv;
    // Quintic fade: its first and second derivatives vanish at 0 and 1, so neighbouring cells join
    // without a visible crease. 0.5 maps to 0.5.
    const float tx = dx * dx * dx * (dx * (dx * 6.0f - 15.0f) + 10.0f);
    const float ty = dy * dy * dy * (dy * (dy * 6.0f - 15.0f) + 10.0f);

    // Gradient noise: no value sits on the lattice, so no grid shows.
    const float a = gradientDot (x0, y0, seed, dx, dy), b = gradientDot (x1, y0, seed, dx - 1.0f, dy);
    const float c = gradientDot (x0, y1, seed, dx, dy - 1.0f), d = gradientDot (x1, y1, seed, dx - 1.0f, dy - 1.0f);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    // With unit gradients the blend reaches at most about 0.7071 either way; scaling by 0.7071
    // turns that into 0.5 around the midpoint.
    return std::clamp (0.5f + 0.7071f * (top + (bottom - top) * ty), 0.0f, 1.0f);
}

void Field::addFolds (int count, int minFrequency, int maxFrequency, float amplitude, float envelopeCell, uint32_t seed)
{
    Rng rng (seed);

    for (int i = 0; i < count; ++i)
    {
        // Whole numbers of waves across the picture keep the folds seamless.
        int a = 0, b = 0;
        // Redraws until the larger component reaches minFrequency. (0, 0) is always rejected,
        // which keeps the square root below from being zero. maxFrequency must be at least max (1,
        // minFrequency), or the loop cannot end.
        while (std::max (std::abs (a), std::abs (b)) < std::max (1, minFrequency))
        {
            a = rng.below (2 * maxFrequency + 1) - maxFrequency;
            b = rng.below (2 * maxFrequency + 1) - maxFrequency;
        }

        const float phase = (float) rng.uniform();
        // Dividing by the wave count keeps steepness comparable: a fold repeating twice as often
        // gets half the height.
        const float amp = amplitude * (float) rng.uniform (0.3, 1.0) / std::sqrt ((float) (a * a + b * b));
        const uint32_t envelopeSeed = (uint32_t) rng.next();
        const int ex = std::max (1, (int) std::lround (width / envelopeCell));
        const int ey = std::max (1, (int) std::lround (height / envelopeCell));

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float t = (float) a * (float) x / (float) width + (float) b * (float) y / (float) height + phase;
                // Moving x by the full width changes t by the whole number a, which this removes,
                // so both edges match.
                t -= std::floor (t);
                const float tri = std::abs (2.0f * t - 1.0f) - 0.5f; // zero mean: the envelope adds no hills
                // Folds fade in and out along their length, as in a crumpled sheet.
                float env = tileNoise ((float) x * (float) ex / (float) width, (float) y * (float) ey / (float) height, ex, ey, envelopeSeed);
                // Noise of 0.35 or less hides the fold entirely, and 0.75 or more shows it at full
                // strength.
                env = std::clamp ((env - 0.35f) * 2.5f, 0.0f, 1.0f);
                at (x, y) += amp * env * tri;
            }
    }
}

void Field::addFbm (float amplitude, float cellSize, int octaves, float persistence, uint32_t seed, bool ridged)
{
    int px = std::max (1, (int) std::lround (width / cellSize));
    int py = std::max (1, (int) std::lround (height / cellSize));
    float amp = 1.0f, total = 0.0f;
    std::vector<float> octaveAmp;
    for (int o = 0; o < octaves; ++o) { octaveAmp.push_back (amp); total += amp; amp *= persistence; }

    for (int o = 0; o < octaves; ++o)
    {
        // Dividing by the total bounds the summed octaves by amplitude. Three octaves at
        // persistence 0.5 weigh 1, 0.5 and 0.25 over 1.75.
        const float a = amplitude * octaveAmp[(size_t) o] / total;
        const float sx = (float) px / (float) width, sy = (float) py / (float) height;
        const uint32_t s = seed + (uint32_t) o * 1013u;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float n = tileNoise ((float) x * sx, (float) y * sy, px, py, s);
                if (ridged)
                    n = 1.0f - std::abs (n * 2.0f - 1.0f);
                else
                    n = n * 2.0f - 1.0f;
                at (x, y) += a * n;
            }

        // Doubling keeps the periods whole, so the finer octaves tile as well.
        px *= 2;
        py *= 2;
    }
}

void Field::addGrain (float amplitude, uint32_t seed)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            at (x, y) += amplitude * (latticeValue (x, y, seed) * 2.0f - 1.0f);
}

void Field::splat (float cx, float cy, float radius, float amount)
{
    const int r = (int) std::ceil (radius + 1.0f);
    const int ix = (int) std::floor (cx), iy = (int) std::floor (cy);

    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
        {
            const float ddx = (float) (ix + dx) + 0.5f - cx, ddy = (float) (iy + dy) + 0.5f - cy;
            const float d = std::sqrt (ddx * ddx + ddy * ddy);
            // Coverage falls over one pixel around the rim: for radius 2, a pixel centre at
            // distance 1.5 gets 1, at 2 gets 0.5 and at 2.5 gets 0.
            const float w = std::clamp (radius + 0.5f - d, 0.0f, 1.0f);
            if (w > 0.0f)
                addWrapped (ix + dx, iy + dy, amount * w);
        }
}

void Field::addFibre (Rng& rng, float length, float radius, float amount)
{
    float x = (float) rng.uniform (0.0, width), y = (float) rng.uniform (0.0, height);
    float angle = (float) rng.uniform (0.0, 6.2831853);
    const float bend = (float) rng.uniform (-0.02, 0.02);
    // Dots sit about one radius apart so they overlap into a strand. At least two are needed
    // because t divides by steps - 1.
    const int steps = std::max (2, (int) (length / std::max (0.5f, radius)));
    const float step = length / (float) steps;

    for (int i = 0; i < steps; ++i)
    {
        // Fibres thin out towards their ends.
        const float t = (float) i / (float) (steps - 1);
        const float taper = 0.35f + 0.65f * std::sin (t * 3.1415926f);
        splat (x, y, radius * taper, amount * taper / std::max (1.0f, radius));
        // bend is fixed for the fibre and gives its overall curve; the fresh random part adds
        // wobble. The path may leave the field, since splat wraps.
        angle += bend + (float) rng.uniform (-0.04, 0.04);
        x += std::cos (angle) * step;
        y += std::sin (angle) * step;
    }
}

void Field::addCrease (float x0, float y0, float x1, float y1, float halfWidth, float amount)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    if (len2 <= 0.0f)
        return;

    const float len = std::sqrt (len2);
    const int minX = (int) std::floor (std::min (x0, x1) - halfWidth - 1), maxX = (int) std::ceil (std::max (x0, x1) + halfWidth + 1);
    const int minY = (int) std::floor (std::min (y0, y1) - halfWidth - 1), maxY = (int) std::ceil (std::max (y0, y1) + halfWidth + 1);

    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x)
        {
            const float px = (float) x + 0.5f - x0, py = (float) y + 0.5f - y0;
            // Position along the crease, 0 at the start and 1 at the end. For (0, 0) to (10, 0),
            // pixel (4, 1) has its centre at (4.5, 1.5), so t is 0.45 and dist is 1.5; a halfWidth
            // of 3 then gives half the tent height.
            const float t = (px * dx + py * dy) / len2;
            if (t < 0.0f || t > 1.0f)
                continue;

            const float dist = std::abs (px * dy - py * dx) / len;
            if (dist >= halfWidth)
                continue;

            const float along = std::sin (t * 3.1415926f);
            addWrapped (x, y, amount * (1.0f - dist / halfWidth) * along);
        }
}

void Field::blur (int radius)
{
    if (radius <= 0)
        return;

    std::vector<float> tmp (v.size());
    const float scale = 1.0f / (float) (2 * radius + 1);

    for (int pass = 0; pass < 2; ++pass)
    {
        for (int y = 0; y < height; ++y)
        {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k)
                sum += wrapped (k, y);
            for (int x = 0; x < width; ++x)
            {
                tmp[(size_t) y * (size_t) width + (size_t) x] = sum * scale;
                // Slides the window one pixel by adding the entering sample and dropping the
                // leaving one, so the cost per pixel does not grow with radius. It must read v
                // while writing tmp, as blurred values would corrupt the sum.
                sum += wrapped (x + radius + 1, y) - wrapped (x - radius, y);
            }
        }
        // The column pass has to read the row result, so the buffers trade places here and again
        // after the columns, leaving the result in v.
        v.swap (tmp);

        for (int x = 0; x < width; ++x)
        {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k)
                sum += wrapped (x, k);
            for (int y = 0; y < height; ++y)
            {
                tmp[(size_t) y * (size_t) width + (size_t) x] = sum * scale;
                sum += wrapped (x, y + radius + 1) - wrapped (x, y - radius);
            }
        }
        v.swap (tmp);
    }
}

void Field::minMax (float& lo, float& hi) const
{
    // An empty field reports 0 for both ends.
    lo = hi = v.empty() ? 0.0f : v[0];
    for (auto f : v) { lo = std::min (lo, f); hi = std::max (hi, f); }
}

void Field::normalise (float lo, float hi)
{
    float a, b;
    minMax (a, b);
    // A flat field has no range to stretch, so scale 0 sends every value to lo.
    const float scale = b > a ? (hi - lo) / (b - a) : 0.0f;
    for (auto& f : v)
        f = lo + (f - a) * scale;
}

Field shade (const Field& height, float strength)
{
    Field out (height.width, height.height);
    // Light from the upper left, 45 degrees up.
    const float lx = -0.5f, ly = -0.5f, lz = 0.70710678f;

    for (int y = 0; y < height.height; ++y)
        for (int x = 0; x < height.width; ++x)
        {
            const float gx = (height.wrapped (x + 1, y) - height.wrapped (x - 1, y)) * strength;
            const float gy = (height.wrapped (x, y + 1) - height.wrapped (x, y - 1)) * strength;
            const float nz = 1.0f / std::sqrt (gx * gx + gy * gy + 1.0f);
            // Dot product of the light with the normal (-gx, -gy, 1) scaled to unit length. Ground
            // rising to the right or downwards faces the light and brightens.
            const float d = (-gx * lx - gy * ly + lz) * nz;
            // Flat ground gives exactly lz, hence 1 after the division. Nothing is clamped: slopes
            // facing the light reach about 1.41, and steep ones turned away can go negative.
            out.at (x, y) = d / lz;
        }

    return out;
}
} // namespace lumetra::content
