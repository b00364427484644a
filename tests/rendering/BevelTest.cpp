#include "core/images/SxImageAlphaByte.h"
#include "rendering/lighting/SxBevel.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace lumetra::test;

namespace
{
SxImageAlphaByte filledSquare (int size, int x0, int y0, int x1, int y1)
{
    SxImageAlphaByte m (size, size);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m.data[y * size + x] = 255;
    return m;
}

// Blobs of random shape with soft and hard values, so that the boundary
// rule (>= 128 next to < 128) meets every kind of neighbourhood.
SxImageAlphaByte randomShape (int w, int h, unsigned seed)
{
    SxImageAlphaByte m (w, h);
    std::mt19937 gen (seed);
    for (int k = 0; k < 4; ++k)
    {
        const int cx = (int) (gen() % (unsigned) w), cy = (int) (gen() % (unsigned) h);
        const int r = 1 + (int) (gen() % 5u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    m.data[y * w + x] = 255;
    }
    for (int i = 0; i < w * h; ++i)
        if (gen() % 9u == 0)
            m.data[i] = (uint8_t) (gen() & 0xff);
    return m;
}

// The bevel written out the slow way: flags by the boundary rule, then the
// largest cone table value over every flagged pixel of the (2n + 1) square
// window, rows below the mask repeating the flags of row h - 2 when the mask
// is taller than n.
SxImageAlphaByte naiveBevel (const SxImageAlphaByte& src, int n, bool outward, SxBevelCallback* profile)
{
    const int w = src.width, h = src.height;
    std::vector<uint8_t> work (bytesOf (src));
    if (! outward)
        for (auto& v : work) v = (uint8_t) (255 - v);
    auto wv = [&] (int x, int y) { return work[(size_t) (y * w + x)]; };

    std::vector<uint8_t> flags ((size_t) (w * h), 0);
    for (int y = 0; y <= h - 2; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (wv (x, y) < 128) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if (dx == 0 && dy == 0) continue;
                    const int xx = x + dx;
                    const int yy = y == 0 && dy == -1 ? 0 : y + dy;
                    if (xx < 0 || xx >= w) continue;
                    if (wv (xx, yy) < 128) edge = true;
                }
            flags[(size_t) (y * w + x)] = edge ? 1 : 0;
        }
    auto flagged = [&] (int x, int y) -> bool {
        if (y < 0) return false;
        if (y >= h - 1) return h > n && h >= 2 && flags[(size_t) ((h - 2) * w + x)] != 0;
        return flags[(size_t) (y * w + x)] != 0;
    };

    auto table = [n] (int dx, int dy) {
        const double ex = std::abs (dx) >= 1 ? std::abs (dx) - 0.5 : 0.0;
        const double ey = std::abs (dy) >= 1 ? std::abs (dy) - 0.5 : 0.0;
        const double q = (ex * ex + ey * ey) / (n * n);
        return q < 1.0 ? (int) ((1.0 - std::sqrt (q)) * 255.0) : 0;
    };

    SxImageAlphaByte out (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int cone = 0;
            for (int yy = y - n; yy <= y + n; ++yy)
                for (int xx = std::max (0, x - n); xx <= std::min (w - 1, x + n); ++xx)
                    if (flagged (xx, yy))
                        cone = std::max (cone, table (xx - x, yy - y));
            int v = std::max ((int) wv (x, y), cone);
            if (profile != nullptr)
            {
                float p = profile->evaluate ((float) v / 255.0f, (float) x, (float) y, 1.0f);
                p = std::min (std::max (p, 0.0f), 1.0f);
                v = (int) (p * 255.0f);
            }
            out.data[y * w + x] = (uint8_t) (outward ? v : 255 - v);
        }
    return out;
}

// A profile that bends the ramp, to see that it is applied after the cone.
class SquareProfile : public SxBevelCallback
{
public:
    float evaluate (float t, float, float, float) override { return t * t; }
};

// No profile, a square one, the straight one and the two torn ones, seeded:
// the inward torn one's noise scale is the case's to choose.
struct EveryProfile
{
    explicit EveryProfile (float insideNoiseScale)
    {
        ragOut.noise.setSeed (4);
        ragOut.noiseScale = 0.2f;
        ragIn.noise.setSeed (9);
        ragIn.noiseScale = insideNoiseScale;
    }

    SquareProfile square;
    SxBevelStraight straight;
    SxBevelRipOutside ragOut;
    SxBevelRipInside ragIn;
    SxBevelCallback* const profiles[5] = { nullptr, &square, &straight, &ragOut, &ragIn };
};
} // namespace

TEST (BevelTest, MatchesTheWindowScanOnSmallMasks)
{
    struct Case { int w, h, n; unsigned seed; };
    const Case cases[] = {
        { 1, 1, 1, 1 }, { 1, 7, 2, 2 }, { 7, 1, 2, 3 }, { 2, 2, 3, 4 }, { 9, 3, 5, 5 }, { 3, 9, 4, 6 },
        { 16, 12, 1, 7 }, { 16, 12, 2, 8 }, { 20, 17, 3, 9 }, { 25, 21, 5, 10 }, { 30, 24, 8, 11 },
        { 33, 29, 13, 12 }, { 12, 40, 30, 13 }, { 24, 24, 24, 14 },
    };
    EveryProfile every (0.3f);
    for (const auto& c : cases)
        for (bool outward : { true, false })
            for (SxBevelCallback* profile : every.profiles)
            {
                const SxImageAlphaByte src = randomShape (c.w, c.h, c.seed);
                SxImageAlphaByte dst (c.w, c.h);
                bevelMask (&src, &dst, c.n, outward, profile);
                EXPECT_EQ (bytesOf (dst), bytesOf (naiveBevel (src, c.n, outward, profile)))
                    << c.w << "x" << c.h << " n " << c.n << (outward ? " outward" : " inward") << (profile ? " profiled" : "");
            }
}

// Rows wider than the vector steps, with small shapes far apart: the bevel
// asks for cones only near the shapes, and the partial values scattered
// between them still go through the profile. In place and not.
TEST (BevelTest, WideRowsWithShapesFarApart)
{
    struct Case { int w, h, n; unsigned seed; };
    const Case cases[] = { { 160, 40, 6, 21 }, { 170, 20, 10, 22 }, { 97, 50, 2, 23 }, { 120, 14, 20, 24 } };
    EveryProfile every (3.0f);
    for (const auto& c : cases)
        for (bool outward : { true, false })
            for (SxBevelCallback* profile : every.profiles)
            {
                const SxImageAlphaByte src = randomShape (c.w, c.h, c.seed);
                const auto expected = bytesOf (naiveBevel (src, c.n, outward, profile));
                for (bool inPlace : { false, true })
                {
                    SxImageAlphaByte out (src);
                    if (inPlace)
                        bevelMask (&out, &out, c.n, outward, profile);
                    else
                        bevelMask (&src, &out, c.n, outward, profile);
                    EXPECT_EQ (bytesOf (out), expected) << c.w << "x" << c.h << " n " << c.n
                                                        << (outward ? " outward" : " inward")
                                                        << (profile ? " profiled" : "") << (inPlace ? " in place" : "");
                }
            }
}

TEST (BevelTest, RampOneOffTheEdgeOfASquare)
{
    for (int n : { 1, 2, 4, 7, 10 })
    {
        const SxImageAlphaByte square = filledSquare (60, 15, 15, 44, 44);
        const int ramp = (int) ((1.0 - 0.5 / n) * 255.0);

        SxImageAlphaByte out (60, 60);
        bevelMask (&square, &out, n, true, nullptr);
        EXPECT_EQ (at (out, 30, 30), 255);
        EXPECT_EQ (at (out, 15, 30), 255);
        EXPECT_EQ (at (out, 14, 30), ramp) << "n " << n;  // one pixel left of the edge
        EXPECT_EQ (at (out, 30, 45), ramp) << "n " << n;  // one pixel below
        EXPECT_EQ (at (out, 15 - n - 1, 30), 0);          // past the reach
        if (n > 1)
        {
            EXPECT_LT (at (out, 13, 30), ramp);
        }

        SxImageAlphaByte in (60, 60);
        bevelMask (&square, &in, n, false, nullptr);
        EXPECT_EQ (at (in, 14, 30), 0);                   // the outside stays 0
        EXPECT_EQ (at (in, 0, 0), 0);
        EXPECT_EQ (at (in, 15, 30), 255 - ramp) << "n " << n; // edge pixel
        EXPECT_EQ (at (in, 15 + n + 1, 30), 255);
        EXPECT_EQ (bytesOf (square), bytesOf (filledSquare (60, 15, 15, 44, 44))); // source untouched
    }
}

TEST (BevelTest, EmptyFullAndDegenerateMasks)
{
    struct Case { uint8_t fill; int n; bool outward; uint8_t expected; };
    const Case cases[] = {
        { 0, 5, true, 0 },      // nothing to bevel
        { 0, 5, false, 0 },     // an empty shape has no inside
        { 255, 5, true, 255 },  // a full mask has no edge inside the picture
        { 255, 5, false, 255 },
        { 100, 0, false, 100 }, // n = 0 copies
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte src (12, 9), dst (12, 9);
        std::fill (src.data, src.data + 12 * 9, c.fill);
        bevelMask (&src, &dst, c.n, c.outward, nullptr);
        EXPECT_EQ (bytesOf (dst), std::vector<uint8_t> (12 * 9, c.expected)) << (int) c.fill << " n " << c.n;
    }
}

TEST (BevelTest, WidthsNearTheIntegerLimit)
{
    // Past any picture's size a wider bevel changes nothing: the ramp is flat.
    const SxImageAlphaByte src = randomShape (23, 17, 21);
    for (bool outward : { true, false })
    {
        SxImageAlphaByte wide (23, 17);
        bevelMask (&src, &wide, 1 << 30, outward, nullptr);
        EXPECT_NE (bytesOf (wide), bytesOf (src));
        for (int n : { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1,
                       std::numeric_limits<int>::max() - 22, (1 << 30) + 1 })
        {
            SxImageAlphaByte dst (23, 17);
            bevelMask (&src, &dst, n, outward, nullptr);
            EXPECT_EQ (bytesOf (dst), bytesOf (wide)) << "n " << n << (outward ? " outward" : " inward");
        }
    }
}

TEST (BevelTest, DestinationSizes)
{
    const SxImageAlphaByte src = randomShape (20, 14, 5);
    const SxImageAlphaByte expected = naiveBevel (src, 3, true, nullptr);

    // A larger destination gets the bevel in the source's area only.
    SxImageAlphaByte larger (25, 17);
    std::fill (larger.data, larger.data + 25 * 17, (uint8_t) 7);
    bevelMask (&src, &larger, 3, true, nullptr);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 25; ++x)
            EXPECT_EQ (at (larger, x, y), x < 20 && y < 14 ? at (expected, x, y) : 7) << x << "," << y;

    // A smaller one is left alone.
    SxImageAlphaByte smaller (10, 10);
    bevelMask (&src, &smaller, 3, true, nullptr);
    EXPECT_EQ (bytesOf (smaller), std::vector<uint8_t> (100, 0));
    bevelMask (&src, nullptr, 3, true, nullptr);
    bevelMask (nullptr, &smaller, 3, true, nullptr);
}

TEST (BevelTest, InPlaceEqualsSeparate)
{
    const SxImageAlphaByte src = randomShape (28, 19, 99);
    for (bool outward : { true, false })
    {
        SxImageAlphaByte separate (28, 19);
        bevelMask (&src, &separate, 6, outward, nullptr);
        SxImageAlphaByte inPlace (src);
        bevelMask (&inPlace, &inPlace, 6, outward, nullptr);
        EXPECT_EQ (bytesOf (inPlace), bytesOf (separate));
    }
}

TEST (BevelTest, BoundaryFlagsOfOneRow)
{
    struct Case { std::vector<uint8_t> above, centre, below, expected; };
    const Case cases[] = {
        { { 255, 255, 255 }, { 255, 255, 255 }, { 255, 255, 255 }, { 0, 0, 0 } },
        { { 255, 255, 255 }, { 255, 127, 255 }, { 255, 255, 255 }, { 1, 0, 1 } },
        { { 0, 255, 255 }, { 255, 255, 255 }, { 255, 255, 255 }, { 1, 1, 0 } },      // diagonal counts
        { { 255, 255, 255 }, { 128, 128, 128 }, { 255, 255, 127 }, { 0, 1, 1 } },
        { { 255 }, { 200 }, { 0 }, { 1 } },                                           // width 1: above and below only
        { { 255 }, { 200 }, { 255 }, { 0 } },
        { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> out (c.centre.size(), 9);
        markMaskBoundary (out.data(), c.above.data(), c.centre.data(), c.below.data(), (int) c.centre.size());
        EXPECT_EQ (out, c.expected);
    }
}

TEST (BevelTest, BoundaryFlagsOfLongRowsAreTheNeighbourRule)
{
    // Rows long enough for the wide steps and their remainders: a pixel at
    // 128 or more is flagged when any neighbour inside the row is below 128.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (uint8_t) (seed >> 24);
    };
    for (int width : { 2, 16, 17, 18, 19, 33, 40, 71 })
    {
        std::vector<uint8_t> above ((size_t) width), centre ((size_t) width), below ((size_t) width);
        for (int i = 0; i < width; ++i)
        {
            // Mostly high, with some low and some right at the threshold.
            above[(size_t) i] = (uint8_t) (next() < 40 ? 127 : 128 + next() / 2);
            centre[(size_t) i] = (uint8_t) (next() < 50 ? next() / 2 : 128 + next() / 2);
            below[(size_t) i] = (uint8_t) (next() < 30 ? 0 : 255 - next() / 4);
        }
        std::vector<uint8_t> expected ((size_t) width), out ((size_t) width, 9);
        for (int x = 0; x < width; ++x)
        {
            bool lowNeighbour = false;
            for (int i = std::max (x - 1, 0); i <= std::min (x + 1, width - 1); ++i)
                lowNeighbour = lowNeighbour || above[(size_t) i] < 128 || below[(size_t) i] < 128
                            || (i != x && centre[(size_t) i] < 128);
            expected[(size_t) x] = (uint8_t) (centre[(size_t) x] >= 128 && lowNeighbour ? 1 : 0);
        }
        markMaskBoundary (out.data(), above.data(), centre.data(), below.data(), width);
        EXPECT_EQ (out, expected) << "width " << width;
    }
}

TEST (BevelTest, Profiles)
{
    SxBevelCallback linear;
    SxBevelStraight straight;
    SxBevelRipOutside outside;
    SxBevelRipInside inside;
    outside.noiseScale = inside.noiseScale = 1.0f;

    struct Case { float t; float linear, straight; float ragged; }; // ragged: both rip profiles at the ends
    const Case cases[] = { { -0.5f, -0.5f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 1.0f }, { 1.5f, 1.5f, 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (linear.evaluate (c.t, 3, 4, 1), c.linear);
        EXPECT_EQ (straight.evaluate (c.t, 3, 4, 1), c.straight);
        EXPECT_EQ (outside.evaluate (c.t, 3, 4, 1), c.ragged);
        EXPECT_EQ (inside.evaluate (c.t, 3, 4, 1), c.ragged);
    }
    EXPECT_EQ (straight.evaluate (0.0001f, 0, 0, 1), 1.0f);
    EXPECT_EQ (straight.evaluate (std::numeric_limits<float>::quiet_NaN(), 0, 0, 1), 1.0f);

    // Inside the ramp the rip profiles step where the noise says.
    for (int x = 0; x < 50; x += 7)
    {
        const float n = outside.noise.getValue ((float) x / 1.0f / 12.0f + 100.0f, 5.0f / 12.0f + 100.0f);
        EXPECT_EQ (outside.evaluate (0.5f, (float) x, 5.0f, 1.0f), n <= 0.5f ? 1.0f : 0.0f);
        EXPECT_EQ (inside.evaluate (0.5f, (float) x, 5.0f, 1.0f), 0.5f > n ? 1.0f : 0.0f);
        // Where the ramp meets the noise exactly, only the outside profile steps.
        ASSERT_GT (n, 0.0f);
        ASSERT_LT (n, 1.0f);
        EXPECT_EQ (outside.evaluate (n, (float) x, 5.0f, 1.0f), 1.0f);
        EXPECT_EQ (inside.evaluate (n, (float) x, 5.0f, 1.0f), 0.0f);
    }
}

TEST (BevelTest, BlurAndProfileAndClippedBevel)
{
    const SxImageAlphaByte square = filledSquare (30, 10, 10, 19, 19);
    SxImageAlphaByte hard (30, 30);
    blurAndProfileMask (&square, &hard, 2.0f, nullptr);
    for (int i = 0; i < 900; ++i)
        EXPECT_TRUE (hard.data[i] == 0 || hard.data[i] == 255);
    EXPECT_EQ (at (hard, 8, 15), 255); // the blur reached it

    SxImageAlphaByte outsideOnly (30, 30);
    bevelMaskClipped (&square, &outsideOnly, 4, true, nullptr);
    EXPECT_EQ (at (outsideOnly, 15, 15), 0);
    EXPECT_GT (at (outsideOnly, 9, 15), 0);

    SxImageAlphaByte insideOnly (30, 30);
    bevelMaskClipped (&square, &insideOnly, 4, false, nullptr);
    EXPECT_EQ (at (insideOnly, 9, 15), 0);
    EXPECT_EQ (at (insideOnly, 15, 15), 255);
}

// The bevel runs its passes in row bands: every processor count gives the
// slow window scan's bytes, with the bands' seams inside the ramps (bevels
// wider than a band, and wider than the mask), in place or not.
TEST (BevelTest, SameBytesForEveryBandCount)
{
    SxBevelStraight straight;
    SxBevelRipOutside outside;
    SxBevelRipInside inside;
    outside.noiseScale = inside.noiseScale = 0.2f;
    SquareProfile square; // not one of the bevel's own profiles: one thread

    struct Case { int w, h, n; bool outward; SxBevelCallback* profile; bool inPlace; };
    const Case cases[] = {
        { 41, 37, 3, false, nullptr, false },   { 41, 37, 12, true, &straight, false },
        { 41, 37, 12, false, &outside, true },  { 35, 40, 7, false, &inside, false },
        { 30, 33, 40, true, nullptr, true },    { 30, 33, 40, false, &square, false },
        { 23, 29, 300, false, &straight, false }, { 40, 9, 2, true, &outside, false },
    };
    for (const auto& c : cases)
    {
        const SxImageAlphaByte src = randomShape (c.w, c.h, (unsigned) (c.w * 31 + c.n));
        const SxImageAlphaByte expected = naiveBevel (src, c.n, c.outward, c.profile);
        for (int cpus : { 1, 2, 3, 4 })
        {
            ScopedCpuCount count (cpus);
            SxImageAlphaByte out (src);
            if (c.inPlace)
                bevelMask (&out, &out, c.n, c.outward, c.profile);
            else
                bevelMask (&src, &out, c.n, c.outward, c.profile);
            EXPECT_EQ (bytesOf (out), bytesOf (expected)) << c.w << "x" << c.h << " n " << c.n << " cpus " << cpus;
        }
    }
}
