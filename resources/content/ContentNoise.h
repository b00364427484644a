#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Seeded, tileable noise and a float field with the operations the content
// generator builds its textures from. Everything here is deterministic:
// the same seed gives the same numbers on every run.
namespace lumetra::content
{
// splitmix64: a small, well-mixed generator.
struct Rng
{
    uint64_t state;

    explicit Rng (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // [0, 1)
    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform (double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below (int n) { return n <= 0 ? 0 : (int) (next() % (uint64_t) n); }
    // Roughly normal, mean 0, deviation 1.
    double gaussian() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508; }
};

uint32_t hashName (const char* text);

// A hash of integer lattice coordinates to [0, 1).
inline float latticeValue (int x, int y, uint32_t seed)
{
    uint32_t h = (uint32_t) x * 0x8da6b343u ^ (uint32_t) y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15; h *= 0x2c1b3c6du; h ^= h >> 12; h *= 0x297a2d39u; h ^= h >> 15;
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

// Smooth value noise in [0, 1) that repeats every periodX by periodY cells.
float tileNoise (float u, float v, int periodX, int periodY, uint32_t seed);

// A float picture. Coordinates wrap, so everything drawn tiles.
struct Field
{
    int width = 0, height = 0;
    std::vector<float> v;

    Field (int w, int h, float fill = 0.0f) : width (w), height (h), v ((size_t) w * (size_t) h, fill) {}

    float& at (int x, int y) { return v[(size_t) y * (size_t) width + (size_t) x]; }
    float at (int x, int y) const { return v[(size_t) y * (size_t) width + (size_t) x]; }
    float wrapped (int x, int y) const
    {
        x %= width; if (x < 0) x += width;
        y %= height; if (y < 0) y += height;
        return at (x, y);
    }
    void addWrapped (int x, int y, float amount)
    {
        x %= width; if (x < 0) x += width;
        y %= height; if (y < 0) y += height;
        at (x, y) += amount;
    }

    // Octave noise whose coarsest cell is about `cellSize` pixels.
    void addFbm (float amplitude, float cellSize, int octaves, float persistence, uint32_t seed, bool ridged = false);
    // Independent per-pixel grain.
    void addGrain (float amplitude, uint32_t seed);
    // An anti-aliased dot of the given radius.
    void splat (float cx, float cy, float radius, float amount);
    // A curved fibre: a short random walk of dots.
    void addFibre (Rng& rng, float length, float radius, float amount);
    // A straight crease: a tent profile across the line, fading at its ends.
    void addCrease (float x0, float y0, float x1, float y1, float halfWidth, float amount);
    // Crumple folds: tent ridges along whole-period directions of
    // minFrequency to maxFrequency waves across, each fading in and out under a noise
    // envelope of the given cell size.
    void addFolds (int count, int minFrequency, int maxFrequency, float amplitude, float envelopeCell, uint32_t seed);
    // Wrapped box blur, applied twice (a tent).
    void blur (int radius);
    void normalise (float lo, float hi);
    void minMax (float& lo, float& hi) const;
};

// Lambert shading of a height field under a light from the upper left:
// 1 on flat ground, brighter on slopes facing the light, darker away.
Field shade (const Field& height, float strength);
} // namespace lumetra::content
