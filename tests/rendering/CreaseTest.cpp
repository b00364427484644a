#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxTiming.h"
#include "rendering/paper/SxCrease.h"
#include "rendering/SxHeightMap.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <vector>

using namespace lumetra::test;

namespace
{
std::vector<float> valuesOf (const SxHeightMap& m)
{
    return std::vector<float> (m.data, m.data + (size_t) m.width * (size_t) m.height);
}

SxCreaseData plainCrease (int type, int wayup)
{
    SxCreaseData c;
    c.mCreaseType = type;
    c.mWayup = wayup;
    c.mBumps = 0.0f;
    c.mUneven = 0.0f;
    return c;
}

SxHeightMap render (int w, int h, const SxSegmentList& segments, const SxCreaseList& creases,
                    const SxImageAlphaByte* texture = nullptr, SxHeightMap* second = nullptr)
{
    SxHeightMap map (w, h);
    map.renderCreases (second, segments, creases, texture);
    return map;
}
} // namespace

TEST (CreaseTest, NothingToDraw)
{
    SxHeightMap map (40, 30);
    map.renderCreases (nullptr, {}, {}, nullptr);
    EXPECT_EQ (valuesOf (map), std::vector<float> (1200, 0.0f));

    for (int type : { 3, 4, 8, 10, -1 })
    {
        const SxHeightMap other = render (40, 30, { SxSegment ({ 5, 5 }, { 35, 25 }) }, { plainCrease (type, 1) });
        EXPECT_EQ (valuesOf (other), std::vector<float> (1200, 0.0f)) << "type " << type;
    }
}

TEST (CreaseTest, RoundedCreaseDepthOnTheLine)
{
    // Type 1 with the default shape, no noise: on the line the map changes by
    // P^3 x side x 7 x D with the crest rounded to o = q / 2.
    const float D = (0.5f * 0.85f + 0.15f) * ((0.25f + 1.0f) * 0.5f);
    const int r = (int) ((float) 200 * 0.5f * (0.25f * 0.5f + 0.125f));
    const float q = (200.0f / 1024.0f) * 3.0f / (float) r;
    const float o = 0.5f * q;
    const float onLine = (1.0f - o) * (1.0f - o) * (1.0f - o) * 7.0f * D;

    struct Case { int wayup; float sign; };
    for (const Case c : { Case { 0, -1.0f }, Case { 1, 1.0f } })
    {
        const SxHeightMap map = render (200, 100, { SxSegment ({ 20, 50 }, { 180, 50 }) }, { plainCrease (1, c.wayup) });
        const float v = map.data[50 * 200 + 100];
        EXPECT_NEAR (v, c.sign * onLine, 0.02f) << "wayup " << c.wayup;
        for (float h : valuesOf (map))
            EXPECT_LE (std::abs (h), 7.0f * D + 1e-4f);
        EXPECT_EQ (map.data[10 * 200 + 100], 0.0f); // beyond 0.75 r
    }
}

// A rounded crease changes exactly the pixels nearer than 0.75 r to its
// segment (r its half width in pixels), whatever the line's slope, length
// or direction, ends outside the map included.
TEST (CreaseTest, RoundedCreaseCoversThePixelsNearItsSegment)
{
    const int w = 90, h = 70;
    struct Case { SxSegment segment; int type; float width; };
    const Case cases[] = {
        { SxSegment ({ 10, 35 }, { 80, 35 }), 1, 0.25f },     // level (nudged by a hundredth)
        { SxSegment ({ 45, -20 }, { 45, 90 }), 0, 0.5f },     // upright, through the map
        { SxSegment ({ 5, 30 }, { 85, 31.5f }), 1, 0.1f },    // nearly level
        { SxSegment ({ 40, 5 }, { 41, 65 }), 0, 0.3f },       // nearly upright
        { SxSegment ({ 80, 60 }, { 12, 8 }), 1, 0.4f },       // backwards, diagonal
        { SxSegment ({ 30, 30 }, { 33, 34 }), 1, 0.25f },     // shorter than its reach
        { SxSegment ({ -50, 100 }, { 140, -30 }), 0, 0.2f },  // both ends outside
        { SxSegment ({ 100, 10 }, { 150, 60 }), 1, 0.9f },    // wholly outside, reaching in
    };
    for (const auto& c : cases)
    {
        SxCreaseData crease = plainCrease (c.type, 1);
        crease.mWidth = c.width;
        const SxHeightMap map = render (w, h, { c.segment }, { crease });

        SxSegment s = c.segment;
        if (s.mPt2.x == s.mPt1.x) s.mPt2.x += 0.01f;
        if (s.mPt2.y == s.mPt1.y) s.mPt2.y += 0.01f;
        const double x1 = s.mPt1.x, y1 = s.mPt1.y, x2 = s.mPt2.x, y2 = s.mPt2.y;
        const double len = std::hypot (x2 - x1, y2 - y1), ux = (x2 - x1) / len, uy = (y2 - y1) / len;
        const float D = c.type == 0 ? crease.mDepth * 0.1f + 0.0125f
                                    : (crease.mDepth * 0.85f + 0.15f) * ((crease.mWidth + 1.0f) * 0.5f);
        const float W = c.type == 0 ? crease.mWidth * 0.2f + 0.1f + D * 0.1f : crease.mWidth * 0.5f + 0.125f;
        const int r = (int) ((float) std::max (w, h) * 0.5f * W);
        const double reach2 = ((double) r * 0.75) * ((double) r * 0.75);
        int near = 0;
        for (int y = 0; y < h - 1; ++y)
            for (int x = 0; x < w - 1; ++x)
            {
                const double ax = x - x1, ay = y - y1, t = ux * ax + uy * ay;
                const double d2 = t < 0.0 ? ax * ax + ay * ay
                                : t > len ? (x - x2) * (x - x2) + (y - y2) * (y - y2)
                                          : (ux * ay - uy * ax) * (ux * ay - uy * ax);
                near += d2 < reach2 ? 1 : 0;
                ASSERT_EQ (map.data[y * w + x] != 0.0f, d2 < reach2) << "type " << c.type << " at " << x << ", " << y;
            }
        EXPECT_GT (near, 0) << "type " << c.type;
    }
}

TEST (CreaseTest, LastColumnAndRowByType)
{
    struct Case { int type; bool touchesEdge; };
    const Case cases[] = { { 0, false }, { 1, false }, { 2, true }, { 9, true } };
    for (const auto& c : cases)
    {
        SxCreaseData crease = plainCrease (c.type, 1);
        crease.mWidth = c.type >= 2 ? 30.0f : 0.5f;
        // A segment along the bottom-right corner region.
        const SxHeightMap map = render (60, 40, { SxSegment ({ 59, 0 }, { 0, 39 }) }, { crease });
        bool edge = false;
        for (int y = 0; y < 40; ++y) edge = edge || map.data[y * 60 + 59] != 0.0f;
        for (int x = 0; x < 60; ++x) edge = edge || map.data[39 * 60 + x] != 0.0f;
        EXPECT_EQ (edge, c.touchesEdge) << "type " << c.type;
    }
}

TEST (CreaseTest, FoldsAndGrooves)
{
    // A fold narrower than a pixel lifts its whole side of the box by F.
    SxCreaseData fold = plainCrease (2, 1);
    fold.mWidth = 0.5f;
    fold.mDepth = 0.5f;
    const float F = (0.5f * 0.5f + 0.5f) * 7.0f;
    SxHeightMap second (30, 20);
    const SxHeightMap map = render (30, 20, { SxSegment ({ 5, 10 }, { 25, 10.5f }) }, { fold }, nullptr, &second);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const double ux = 20.0 / std::sqrt (400.25), uy = 0.5 / std::sqrt (400.25);
            const double perp = ux * (y - 10) - uy * (x - 5);
            const bool inBox = x >= 5 && x <= 25 && y >= 10 && y <= 10; // r = 0: the segment's own box
            const float expected = inBox && perp < 0.0 ? F : 0.0f;
            EXPECT_FLOAT_EQ (map.data[y * 30 + x], expected) << x << "," << y;
            EXPECT_FLOAT_EQ (second.data[y * 30 + x], -expected * 0.25f) << x << "," << y;
        }

    // A groove rises as the cube of the distance on both sides, up to r.
    SxCreaseData groove = plainCrease (9, 0);
    groove.mWidth = 4.0f;
    groove.mDepth = 1.0f;
    const SxHeightMap g = render (30, 30, { SxSegment ({ 15, 2 }, { 15, 27 }) }, { groove });
    // x2 == x1: the end point was nudged by 0.01, so the line is a hair off vertical.
    EXPECT_NEAR (g.data[15 * 30 + 15], 0.0f, 1e-3f);
    EXPECT_NEAR (g.data[15 * 30 + 13], -(0.125f * 1.45f * 7.0f), 0.03f);
    EXPECT_NEAR (g.data[15 * 30 + 17], -(0.125f * 1.45f * 7.0f), 0.03f);
    EXPECT_NEAR (g.data[15 * 30 + 19], -(1.45f * 7.0f), 0.1f);
    EXPECT_EQ (g.data[15 * 30 + 20], 0.0f); // outside the box
}

TEST (CreaseTest, AGrooveOnOneMapIsTheGrooveOnTwo)
{
    // A groove drawn on one map takes a path of its own; its heights are
    // those the two-map path gives the first map, bit for bit: slanted and
    // steep lines, boxes cut by the map's edges at any column (widths that
    // are not multiples of four), over heights already there, on any band
    // split.
    struct Case
    {
        const char* name;
        int w, h;
        SxSegment segment;
        float width, depth;
        int wayup;
    };
    const Case cases[] = {
        { "slanted, wide", 37, 23, SxSegment ({ 3.3f, 2.1f }, { 31.7f, 19.4f }), 9.5f, 0.8f, 0 },
        { "steep, narrow, the other way up", 29, 41, SxSegment ({ 14.2f, -3.0f }, { 16.9f, 44.0f }), 3.0f, 0.35f, 1 },
        { "beyond the left and top edges", 18, 13, SxSegment ({ -6.0f, -2.0f }, { 7.5f, 30.0f }), 12.0f, 1.0f, 0 },
        { "one column wide", 1, 9, SxSegment ({ 0.0f, 0.0f }, { 0.5f, 8.0f }), 2.0f, 0.5f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxCreaseData groove = plainCrease (9, c.wayup);
        groove.mWidth = c.width;
        groove.mDepth = c.depth;
        auto start = [&] {
            SxHeightMap m (c.w, c.h);
            for (int i = 0; i < c.w * c.h; ++i)
                m.data[i] = (float) (i % 11) * 0.37f - 1.1f;
            return m;
        };
        SxHeightMap two = start(), second (c.w, c.h);
        two.renderCreases (&second, { c.segment }, { groove }, nullptr);
        for (int cpus : { 1, 3 })
        {
            ScopedCpuCount count (cpus);
            SxHeightMap one = start();
            one.renderCreases (nullptr, { c.segment }, { groove }, nullptr);
            EXPECT_EQ (valuesOf (one), valuesOf (two)) << cpus << " processors";
            EXPECT_NE (valuesOf (one), valuesOf (start()));
        }
    }
}

TEST (CreaseTest, ZeroLengthSegmentIsAHundredthLong)
{
    SxCreaseData crease = plainCrease (1, 1);
    const SxHeightMap point = render (80, 60, { SxSegment ({ 40, 30 }, { 40, 30 }) }, { crease });
    const SxHeightMap tiny = render (80, 60, { SxSegment ({ 40, 30 }, { 40.01f, 30.01f }) }, { crease });
    EXPECT_EQ (valuesOf (point), valuesOf (tiny));
    EXPECT_GT (point.data[30 * 80 + 40], 0.0f);
}

TEST (CreaseTest, BandsGiveTheSamePicture)
{
    SxImageAlphaByte texture (50, 40);
    for (int i = 0; i < 2000; ++i)
        texture.data[i] = (uint8_t) ((i * 97) & 0xff);

    SxSegmentList segments;
    SxCreaseList creases;
    const int types[] = { 0, 1, 2, 9, 1, 0 };
    for (int i = 0; i < 6; ++i)
    {
        segments.push_back (SxSegment ({ (float) (10 + i * 20), 5.0f }, { (float) (150 - i * 17), 115.0f }));
        SxCreaseData c;
        c.mCreaseType = types[i];
        c.mWayup = i % 2;
        c.mWidth = types[i] >= 2 ? 12.0f : 0.3f;
        c.mSeed = i + 1;
        creases.push_back (c);
    }

    std::vector<float> reference;
    for (int cpus : { 1, 2, 3, 4, 16 })
    {
        ScopedCpuCount count (cpus);
        SxHeightMap second (160, 120);
        const SxHeightMap map = render (160, 120, segments, creases, &texture, &second);
        std::vector<float> both = valuesOf (map);
        const std::vector<float> more = valuesOf (second);
        both.insert (both.end(), more.begin(), more.end());
        if (reference.empty())
            reference = both;
        else
        {
            EXPECT_EQ (both, reference) << cpus << " processors";
        }
    }
    // The noise and the texture were used: the values are not all alike.
    EXPECT_NE (reference[60 * 160 + 80], 0.0f);
}

TEST (CreaseTest, CreaseRecords)
{
    SxCreaseData c;
    EXPECT_EQ (c.mCreaseType, 1);
    EXPECT_EQ (c.mDepth, 0.5f);
    EXPECT_EQ (c.mWidth, 0.25f);
    EXPECT_EQ (c.mWayup, 0);
    EXPECT_EQ (c.mFrequency, 50.0f);
    EXPECT_EQ (c.mSeed, 5);
    EXPECT_EQ (c.mUneven, 0.25f);
    EXPECT_EQ (c.mBumps, 0.65f);

    c.mWayup = 2;
    c.prepare (SxSegment ({ 1, 2 }, { 4, 6 }), 7);
    EXPECT_FLOAT_EQ (c.length, 5.0f);
    EXPECT_FLOAT_EQ (c.invLength, 0.2f);
    EXPECT_EQ (c.side, 1.0f);
    EXPECT_FLOAT_EQ (c.normal[0], -0.8f);
    EXPECT_FLOAT_EQ (c.normal[1], 0.6f);
    EXPECT_EQ (c.noise.seed, (float) (5 * 33 + 7));

    // A stored seed near the int limit wraps instead of overflowing.
    c.mSeed = std::numeric_limits<int>::max();
    c.prepare (SxSegment ({ 1, 2 }, { 4, 6 }), 7);
    EXPECT_EQ (c.noise.seed, (float) (int) ((unsigned) std::numeric_limits<int>::max() * 33u + 7u));
    c.mSeed = 5;
    c.prepare (SxSegment ({ 1, 2 }, { 4, 6 }), 7);
    EXPECT_EQ (c.noise.octaveCount, 7);
    EXPECT_FLOAT_EQ (c.noise.scale, 1.0f);

    // Save and load round trip; a missing or damaged key keeps the values.
    SxCreaseData saved;
    saved.mCreaseType = 9;
    saved.mDepth = 0.125f;
    saved.mWidth = 12.5f;
    saved.mWayup = 1;
    saved.mFrequency = 33.0f;
    saved.mSeed = -4;
    saved.mUneven = 0.75f;
    saved.mBumps = 0.0f;
    SxPropertySet set;
    saved.saveToPropertySet (set, "segmentData0");
    SxCreaseData loaded;
    loaded.loadFromPropertySet (set, "segmentData0");
    EXPECT_EQ (loaded.mCreaseType, 9);
    EXPECT_EQ (loaded.mDepth, 0.125f);
    EXPECT_EQ (loaded.mWidth, 12.5f);
    EXPECT_EQ (loaded.mWayup, 1);
    EXPECT_EQ (loaded.mFrequency, 33.0f);
    EXPECT_EQ (loaded.mSeed, -4);
    EXPECT_EQ (loaded.mUneven, 0.75f);
    EXPECT_EQ (loaded.mBumps, 0.0f);

    SxCreaseData kept;
    kept.loadFromPropertySet (set, "segmentData1");
    set.setValue ("broken", "<not xml");
    kept.loadFromPropertySet (set, "broken");
    EXPECT_EQ (kept.mCreaseType, 1);
    EXPECT_EQ (kept.mWidth, 0.25f);

    // A record holding only some keys reads the others as 0.
    SxPropertySet partial;
    partial.setValue ("mWidth", "3");
    SxPropertySet parent;
    partial.storeAsXmlValue (parent, "c");
    SxCreaseData p;
    p.loadFromPropertySet (parent, "c");
    EXPECT_EQ (p.mWidth, 3.0f);
    EXPECT_EQ (p.mCreaseType, 0);
    EXPECT_EQ (p.mFrequency, 0.0f);
}

TEST (CreaseTest, DamagedRecordsDrawWithoutHarm)
{
    SxCreaseList creases;
    SxSegmentList segments;
    const float odd[] = { 0.0f, -1.0f, 1.0e30f, std::nanf (""), INFINITY };
    for (int type : { 0, 1, 2, 9 })
        for (float v : odd)
        {
            SxCreaseData c;
            c.mCreaseType = type;
            c.mWidth = v;
            c.mDepth = v;
            c.mFrequency = v;
            creases.push_back (c);
            segments.push_back (SxSegment ({ -1.0e9f, 3.0f }, { v, 1.0e9f }));
        }
    SxHeightMap map (24, 16);
    map.renderCreases (nullptr, segments, creases, nullptr);
    for (float v : valuesOf (map))
        ASSERT_TRUE (std::isfinite (v));

    // Records holding values that are not numbers draw nothing at all.
    SxCreaseList notNumbers;
    for (int type : { 0, 1, 2, 9 })
        for (float v : { std::nanf (""), INFINITY, -INFINITY })
        {
            SxCreaseData c;
            c.mCreaseType = type;
            c.mDepth = v;
            notNumbers.push_back (c);
            c.mDepth = 0.5f;
            c.mUneven = v;
            notNumbers.push_back (c);
        }
    SxHeightMap clean (24, 16);
    clean.renderCreases (nullptr, SxSegmentList (notNumbers.size(), SxSegment ({ 2, 2 }, { 20, 14 })), notNumbers, nullptr);
    EXPECT_EQ (valuesOf (clean), std::vector<float> (24 * 16, 0.0f));
    // Fewer records than segments: the extra segments are ignored.
    segments.push_back (SxSegment ({ 1, 1 }, { 5, 5 }));
    const auto before = valuesOf (map);
    map.renderCreases (nullptr, segments, {}, nullptr);
    EXPECT_EQ (valuesOf (map), before);
    const SxSegment line ({ 3, 3 }, { 20, 12 });
    const SxHeightMap pairOnly = render (24, 16, { line }, { plainCrease (1, 1) });
    const SxHeightMap extraSegment = render (24, 16, { line, SxSegment ({ 1, 14 }, { 22, 1 }) }, { plainCrease (1, 1) });
    EXPECT_NE (valuesOf (pairOnly), std::vector<float> (24 * 16, 0.0f));
    EXPECT_EQ (valuesOf (extraSegment), valuesOf (pairOnly));
}

TEST (CreaseTest, NoiseAlongARowIsTheNoise)
{
    struct Case { int seed; float size, scale; int octaves; float y, x0, dx; };
    const Case cases[] = {
        { 5, 10.0f, 1.0f, 7, 3.7f, 0.0f, 0.0013f },    // the crease's slow noise
        { 170, 10.0f, 1.0f, 7, 120.3f, 0.0f, 0.77f },   // cells change every pixel or two
        { -3, 20.0f, 5.0f, 4, -2.5f, -40.0f, 0.31f },   // negative positions
        { 9, 10.0f, 2.0f, 8, 0.0f, 5.0f, -0.9f },       // walking backwards
        { 1, 10.0f, 1.0f, 0, 1.0f, 0.0f, 1.0f },        // no octaves
        { 2, 10.0f, 1.0f, 3, 1.0e12f, 1.0e12f, 1.0e9f }, // beyond the lattice's limits
    };
    for (const auto& c : cases)
    {
        SxOctaveNoise noise;
        noise.init (c.seed);
        noise.setSize (c.size);
        noise.setScale (c.scale);
        noise.setOctaves (c.octaves);
        SxNoiseRow row;
        row.start (noise, c.y);
        for (int i = 0; i < 400; ++i)
        {
            const float x = c.x0 + c.dx * (float) i;
            EXPECT_EQ (row.getValue (x), noise.getValue (x, c.y)) << "seed " << c.seed << " x " << x;
        }
        // And in no particular order.
        for (int i = 0; i < 50; ++i)
        {
            const float x = c.x0 + c.dx * (float) ((i * 37) % 400);
            EXPECT_EQ (row.getValue (x), noise.getValue (x, c.y));
        }
        // In lanes: runs shorter and longer than a block, and straight
        // after single values (the kept cells carry over).
        for (const int count : { 0, 1, 63, 64, 65, 400 })
        {
            std::vector<float> xs ((size_t) count), out ((size_t) count, -1.0f);
            for (int i = 0; i < count; ++i)
                xs[(size_t) i] = c.x0 + c.dx * (float) ((i * 7) % 400);
            row.getValues (xs.data(), out.data(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (out[(size_t) i], noise.getValue (xs[(size_t) i], c.y)) << "seed " << c.seed << " count " << count << " at " << i;
        }
    }
}

TEST (CreaseTest, RectangleUnion)
{
    struct Case { SxFloatRect a, b, expected; };
    const Case cases[] = {
        { kSxEmptyRect, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { { 1, 2, 3, 4 }, kSxEmptyRect, { 1, 2, 3, 4 } },
        { { 1, 2, 3, 4 }, { -5, 3, 2, 10 }, { -5, 2, 3, 10 } },
        { { 0, 0, 0, 0 }, { 5, 5, 6, 6 }, { 0, 0, 6, 6 } }, // the all-zero rectangle is not the empty value
    };
    for (const auto& c : cases)
    {
        SxFloatRect r = c.a;
        r.unionWith (c.b);
        EXPECT_EQ (r, c.expected);
    }
}

TEST (CreaseTest, SingleRoundedCreaseOverTheWholeMap)
{
    SxImageAlphaByte texture (50, 40);
    for (int i = 0; i < 2000; ++i)
        texture.data[i] = (uint8_t) ((i * 53) & 0xff);
    const SxSegment segment ({ 12.0f, 9.0f }, { 140.0f, 101.0f });

    for (int type : { 0, 1 })
    {
        SxCreaseData crease;
        crease.mCreaseType = type;
        crease.mWayup = type;
        crease.mWidth = 0.3f;
        crease.mSeed = 3;
        SxHeightMap second (160, 120), bandedSecond (160, 120);
        SxHeightMap single (160, 120);
        single.renderCrease (&second, segment, crease, &texture);
        const SxHeightMap banded = render (160, 120, { segment }, { crease }, &texture, &bandedSecond);
        EXPECT_EQ (valuesOf (single), valuesOf (banded)) << "type " << type;
        EXPECT_EQ (valuesOf (second), valuesOf (bandedSecond)) << "type " << type;
        EXPECT_NE (single.data[55 * 160 + 76], 0.0f);
    }

    // Folds, grooves and unknown types are not rounded creases: nothing.
    for (int type : { 2, 9, 3 })
    {
        SxCreaseData crease = plainCrease (type, 1);
        crease.mWidth = 20.0f;
        SxHeightMap map (60, 40);
        map.renderCrease (nullptr, SxSegment ({ 5, 5 }, { 50, 30 }), crease, nullptr);
        EXPECT_EQ (valuesOf (map), std::vector<float> (2400, 0.0f)) << "type " << type;
    }

    SxHeightMap empty;
    empty.renderCrease (nullptr, segment, SxCreaseData(), &texture);
    SxHeightMap tiny (1, 1);
    tiny.renderCrease (nullptr, SxSegment ({ 0, 0 }, { 0, 0 }), SxCreaseData(), nullptr);
    EXPECT_EQ (tiny.data[0], 0.0f); // the last column and row are never touched
}

TEST (CreaseTest, FalloffPolynomial)
{
    struct Case { float x, expected; };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 1.0f, 0.0f },
        { 0.5f, 0.703125f },        // 4.5 x (1/4 - 1/8 + 1/16 - 1/32)
        { 0.25f, 0.98876953125f },  // near the peak
        { 1.2f, 0.22464f },          // climbing again past 1
        { -0.5f, 0.0f },            // negative values are limited to 0
        { 2.0f, 1.0f },             // 18, limited to 1
        { -1.0e10f, 0.0f },         // far out the powers are not evaluated
        { 1.0e10f, 1.0f },
        { -INFINITY, 0.0f },
        { INFINITY, 1.0f },
        { std::nanf (""), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (creaseFalloff (c.x), c.expected, 1e-4f) << "x " << c.x;
}

TEST (CreaseTest, ExtendCreaseToRect)
{
    const SxFloatRect r (0, 0, 100, 50);
    struct Case { SxSegment segment; SxSegment expected; };
    const Case cases[] = {
        { SxSegment ({ 10, 20 }, { 30, 20 }), SxSegment ({ 0, 20 }, { 100, 20 }) },
        { SxSegment ({ 30, 20 }, { 10, 20 }), SxSegment ({ 100, 20 }, { 0, 20 }) },   // direction kept
        { SxSegment ({ 40, 5 }, { 40, 10 }), SxSegment ({ 40, 0 }, { 40, 50 }) },     // vertical
        { SxSegment ({ 10, 10 }, { 20, 20 }), SxSegment ({ 0, 0 }, { 50, 50 }) },     // diagonal into a corner
        { SxSegment ({ 80, 40 }, { 90, 35 }), SxSegment ({ 60, 50 }, { 100, 30 }) },   // y = 80 - x / 2 enters through the bottom
        { SxSegment ({ 200, 25 }, { 210, 25 }), SxSegment ({ 0, 25 }, { 100, 25 }) }, // outside, its line crosses
        { SxSegment ({ 10, 0 }, { 20, 0 }), SxSegment ({ 0, 0 }, { 100, 0 }) },       // along an edge (inclusive)
    };
    for (const auto& c : cases)
    {
        SxSegment extended;
        ASSERT_TRUE (extendCreaseToRect (c.segment, r, extended)) << c.segment.mPt1.x << "," << c.segment.mPt1.y;
        EXPECT_NEAR (extended.mPt1.x, c.expected.mPt1.x, 1e-4f);
        EXPECT_NEAR (extended.mPt1.y, c.expected.mPt1.y, 1e-4f);
        EXPECT_NEAR (extended.mPt2.x, c.expected.mPt2.x, 1e-4f);
        EXPECT_NEAR (extended.mPt2.y, c.expected.mPt2.y, 1e-4f);
        EXPECT_TRUE (r.contains (extended.mPt1) && r.contains (extended.mPt2));
    }

    struct Refused { SxSegment segment; SxFloatRect rect; };
    const Refused refused[] = {
        { SxSegment ({ 200, 60 }, { 210, 60 }), r },                   // its line misses
        { SxSegment ({ 200, 60 }, { 210, 80 }), r },                   // a slanted miss
        { SxSegment ({ 20, 20 }, { 20, 20 }), r },                     // no length
        { SxSegment ({ std::nanf (""), 20 }, { 30, 20 }), r },
        { SxSegment ({ 10, 20 }, { INFINITY, 20 }), r },
        { SxSegment ({ 10, 20 }, { 30, 20 }), kSxEmptyRect },
        { SxSegment ({ 10, 20 }, { 30, 20 }), SxFloatRect (50, 0, 10, 50) }, // inverted
    };
    for (const auto& c : refused)
    {
        SxSegment untouched ({ -1, -2 }, { -3, -4 });
        EXPECT_FALSE (extendCreaseToRect (c.segment, c.rect, untouched));
        EXPECT_EQ (untouched.mPt1, SxFloatPoint (-1, -2));
        EXPECT_EQ (untouched.mPt2, SxFloatPoint (-3, -4));
    }
}

TEST (CreaseTest, FoldReach)
{
    const SxFloatRect r (0, 0, 100, 50);
    struct Case { SxSegment segment; SxFloatRect rect; float expected; };
    const Case cases[] = {
        { SxSegment ({ 0, 10 }, { 100, 10 }), r, 10.0f },   // left to right lifts the side above
        { SxSegment ({ 100, 10 }, { 0, 10 }), r, 40.0f },   // right to left lifts the side below
        { SxSegment ({ 0, -10 }, { 100, -10 }), r, 0.0f },  // nothing of the rectangle on the lifted side
        { SxSegment ({ 100, -10 }, { 0, -10 }), r, 60.0f },
        { SxSegment ({ 0, 0 }, { 100, 50 }), r, (float) (100.0 * 50.0 / std::sqrt (12500.0)) }, // corner to corner
        { SxSegment ({ 5, 5 }, { 5, 5 }), r, 0.0f },
        { SxSegment ({ 0, 10 }, { std::nanf (""), 10 }), r, 0.0f },
        { SxSegment ({ 0, 10 }, { 100, 10 }), kSxEmptyRect, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measureFoldReach (c.segment, c.rect), c.expected, 1e-3f)
            << c.segment.mPt1.x << "," << c.segment.mPt1.y << " " << c.segment.mPt2.x << "," << c.segment.mPt2.y;

    // It agrees with a wide fold drawn over a whole map: the farthest pixel
    // it lifts lies that far from the line.
    SxCreaseData fold = plainCrease (2, 1);
    fold.mWidth = 1000.0f;
    const SxSegment segment ({ 5, 7 }, { 30, 20 });
    const SxHeightMap map = render (40, 30, { segment }, { fold });
    double farthest = 0.0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (map.data[y * 40 + x] != 0.0f)
                farthest = std::max (farthest, (double) distanceToLine ({ (float) x, (float) y }, segment.mPt1, segment.mPt2));
    EXPECT_NEAR (measureFoldReach (segment, SxFloatRect (0, 0, 39, 29)), farthest, 1e-3);
}

TEST (CreaseTest, RoundedCreaseBetweenTwoPictures)
{
    const int w = 200, h = 100;
    auto filled = [] (int pw, int ph, SxPixel p) {
        SxImageRgbaBytes image (pw, ph);
        for (int i = 0; i < pw * ph; ++i)
            image.data[i] = p;
        return image;
    };
    const SxImageRgbaBytes white = filled (w, h, SxPixel (255, 255, 255, 255));
    const SxSegment segment ({ 20, 50 }, { 180, 50 });

    // With bumps and unevenness on, each pixel goes towards the other picture
    // by the crease's height over the height of a full crest.
    SxCreaseData crease;
    crease.mCreaseType = 1;
    SxImageRgbaBytes picture = filled (w, h, SxPixel (255, 0, 0, 0));
    renderCreaseOnPicture (picture, white, nullptr, segment, crease);
    SxHeightMap map (w, h);
    map.renderCrease (nullptr, segment, crease, nullptr);
    const float D = (0.5f * 0.85f + 0.15f) * ((0.25f + 1.0f) * 0.5f);
    int changed = 0;
    for (int i = 0; i < w * h; ++i)
    {
        const float t = std::min (map.data[i] / (7.0f * D * -1.0f), 1.0f);
        const int expected = t > 0.0f ? (int) std::floor (255.0f * t + 0.5f) : 0;
        ASSERT_EQ (picture.data[i].r, expected) << i % w << "," << i / w;
        ASSERT_EQ (picture.data[i].a, 255); // opaque on both pictures stays opaque
        changed += expected != 0 ? 1 : 0;
    }
    EXPECT_GT (picture.data[50 * w + 100].r, 200);
    EXPECT_EQ (picture.data[10 * w + 100].r, 0); // beyond three quarters of the radius
    EXPECT_GT (changed, 1000);

    // Raising or sinking looks the same; the mask gates it.
    SxCreaseData raised = crease;
    raised.mWayup = 1;
    SxImageRgbaBytes up = filled (w, h, SxPixel (255, 0, 0, 0));
    renderCreaseOnPicture (up, white, nullptr, segment, raised);
    SxImageAlphaByte mask (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            mask.data[y * w + x] = 255;
    SxImageRgbaBytes gated = filled (w, h, SxPixel (255, 0, 0, 0));
    renderCreaseOnPicture (gated, white, &mask, segment, crease);
    for (int i = 0; i < w * h; ++i)
    {
        ASSERT_EQ (up.data[i], picture.data[i]);
        ASSERT_EQ (gated.data[i], (i % w) < w / 2 ? SxPixel (255, 0, 0, 0) : picture.data[i]);
    }

    // Nothing happens for other types, mismatched sizes or empty pictures.
    const SxImageRgbaBytes black = filled (w, h, SxPixel (255, 0, 0, 0));
    SxImageRgbaBytes untouched = filled (w, h, SxPixel (255, 0, 0, 0));
    SxCreaseData fold = crease;
    fold.mCreaseType = 2;
    renderCreaseOnPicture (untouched, white, nullptr, segment, fold);
    renderCreaseOnPicture (untouched, filled (w, h - 1, SxPixel (255, 255, 255, 255)), nullptr, segment, crease);
    SxImageAlphaByte smallMask (w - 1, h);
    renderCreaseOnPicture (untouched, white, &smallMask, segment, crease);
    SxCreaseData flat = crease;
    flat.mCreaseType = 0;
    flat.mDepth = -0.125f; // D = 0: no depth to measure against
    renderCreaseOnPicture (untouched, white, nullptr, segment, flat);
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ (untouched.data[i], black.data[i]);
    SxImageRgbaBytes none;
    renderCreaseOnPicture (none, white, nullptr, segment, crease);
    renderCreaseOnPicture (untouched, none, nullptr, segment, crease);
}
