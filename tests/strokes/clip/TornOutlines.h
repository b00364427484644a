#pragma once

// Torn-paper outlines for the clipper's tests and its benchmark: an ellipse
// whose radius wanders by a few octaves of waves and a fine jitter, as the
// edge of a torn sheet does, so that every side holds many small rises and
// falls. The vertices are whole numbers (the Clipper library works on
// integers) and the same on every run.

#include "resources/content/ContentNoise.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumetra::cliptest
{
struct OutlinePoint
{
    int64_t x = 0, y = 0;
};

using Outline = std::vector<OutlinePoint>;

// The content generator's seeded generator: the same numbers on every run.
using OutlineRandom = lumetra::content::Rng;

// One outline of `vertices` points around (cx, cy) with radii (rx, ry).
inline Outline tornOutline (OutlineRandom& random, int vertices, double cx, double cy, double rx, double ry)
{
    const double frequencies[] = { 3.0, 7.0, 17.0, 41.0 };
    const double amplitudes[] = { 0.06, 0.035, 0.02, 0.01 };
    double phases[4];
    for (double& p : phases)
        p = random.uniform (0.0, 6.283185307179586);

    Outline outline;
    outline.reserve ((size_t) vertices);
    for (int i = 0; i < vertices; ++i)
    {
        const double a = 6.283185307179586 * i / vertices;
        double f = 1.0 + random.uniform (-0.008, 0.008);
        for (int k = 0; k < 4; ++k)
            f += amplitudes[k] * std::sin (frequencies[k] * a + phases[k]);
        outline.push_back ({ (int64_t) std::llround (cx + rx * f * std::cos (a)),
                             (int64_t) std::llround (cy + ry * f * std::sin (a)) });
    }
    return outline;
}

// Pairs of overlapping torn outlines of `vertices` points each, in a square
// of about 100,000 units: the second of a pair is moved by a third of the
// radius or so and differs in size, so that both their intersection and
// their union are large and their edges cross many times.
inline std::vector<std::pair<Outline, Outline>> tornOutlinePairs (int count, int vertices, uint64_t seed)
{
    OutlineRandom random (seed);
    std::vector<std::pair<Outline, Outline>> pairs;
    pairs.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double cx = random.uniform (45000.0, 55000.0), cy = random.uniform (45000.0, 55000.0);
        const double rx = random.uniform (30000.0, 40000.0), ry = random.uniform (25000.0, 40000.0);
        Outline first = tornOutline (random, vertices, cx, cy, rx, ry);
        const double dx = random.uniform (-0.4, 0.4) * rx, dy = random.uniform (-0.4, 0.4) * ry;
        // Drawn one after the other: the order in which a call's arguments
        // are taken differs between compilers (GCC takes them last first).
        const double sx = random.uniform (0.8, 1.1), sy = random.uniform (0.8, 1.1);
        Outline second = tornOutline (random, vertices, cx + dx, cy + dy, rx * sx, ry * sy);
        pairs.emplace_back (std::move (first), std::move (second));
    }
    return pairs;
}
} // namespace lumetra::cliptest
