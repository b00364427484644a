// Point lists: thinning, resampling, polygon fill and the curve helpers.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/geometry/SxPointList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <vector>

namespace
{
std::vector<SxFloatPoint> pts (std::initializer_list<SxFloatPoint> l) { return l; }

// The scan-line fill stepped row by row the plain way
// (edge table, error stepping, sorted insertion): a reference the fill must
// match pixel for pixel, including on self-crossing polygons.
std::vector<uint8_t> referenceFill (std::vector<SxFloatPoint> p, int w, int h)
{
    std::vector<uint8_t> out ((size_t) (w * h), 0);
    if (p.front() != p.back())
        p.push_back (p.front());

    struct E { int x, yMax, dx, dy, err; };
    std::map<int, std::list<E>> buckets;
    int minY = 5000000, maxY = 0;
    for (auto& q : p)
    {
        minY = std::min (minY, (int) q.y);
        maxY = std::max (maxY, (int) q.y);
    }
    for (size_t i = 0; i < p.size(); ++i)
    {
        const SxFloatPoint a = p[i], b = p[(i + 1) % p.size()];
        int ax = (int) a.x, ay = (int) a.y, bx = (int) b.x, by = (int) b.y;
        if (ay == by)
            continue;
        if (ay > by)
        {
            std::swap (ax, bx);
            std::swap (ay, by);
        }
        buckets[ay].push_front ({ ax, by, bx - ax, by - ay, 0 });
    }

    std::vector<E> active;
    for (int y = minY; y <= maxY; ++y)
    {
        std::vector<E> kept;
        for (auto e : active)
        {
            if (e.yMax == y)
                continue;
            if (e.dx != 0)
            {
                const int q = e.dx / e.dy;
                e.x += q;
                e.err += 2 * e.dx - 2 * e.dy * q;
                if (e.err > e.dy || e.err < -e.dy)
                {
                    if (e.dx > 0) { e.x += 1; e.err -= 2 * e.dy; }
                    else { e.x -= 1; e.err += 2 * e.dy; }
                }
            }
            kept.push_back (e);
        }
        active = kept;
        for (auto& n : buckets[y])
        {
            size_t pos = 0;
            while (pos < active.size()
                   && ! (active[pos].x > n.x || (active[pos].x == n.x && active[pos].dx * n.dy >= active[pos].dy * n.dx)))
                ++pos;
            active.insert (active.begin() + (long) pos, n);
        }
        for (size_t k = 0; k + 1 < active.size(); k += 2)
            for (int x = active[k].x + 1; x < active[k + 1].x; ++x)
                if (x >= 0 && x < w && y >= 0 && y < h)
                    out[(size_t) (y * w + x)] = 1;
    }
    return out;
}

std::vector<uint8_t> fillOf (std::vector<SxFloatPoint> p, int w, int h)
{
    SxImageAlphaByte mask (w, h);
    SxPointList list;
    list.points = std::move (p);
    list.fillIntoMask (mask, 1);
    return std::vector<uint8_t> (mask.data, mask.data + w * h);
}
} // namespace

TEST (PointList, ThinKeepsFirstSpacedAndLastPoints)
{
    struct Case { std::vector<SxFloatPoint> in; float spacing; std::vector<SxFloatPoint> out; };
    const Case cases[] = {
        { pts ({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 5, 0 }, { 6, 0 } }), 3.0f, pts ({ { 0, 0 }, { 5, 0 }, { 6, 0 } }) },
        { pts ({ { 0, 0 }, { 3, 0 }, { 6, 0 } }), 3.0f, pts ({ { 0, 0 }, { 3, 0 }, { 6, 0 } }) },   // exactly spacing stays
        { pts ({ { 0, 0 }, { 0, 0 }, { 0, 0 } }), 1.0f, pts ({ { 0, 0 }, { 0, 0 } }) },
        { pts ({ { 4, 4 } }), 10.0f, pts ({ { 4, 4 } }) },
        { {}, 10.0f, {} },
    };
    for (const auto& c : cases)
    {
        SxPointList l;
        l.points = c.in;
        l.thin (c.spacing);
        EXPECT_EQ (l.points, c.out);
    }
}

TEST (PointList, ResampledCutsCornersAndEndsWithTheLastPoint)
{
    struct Case { std::vector<SxFloatPoint> in; float spacing; std::vector<SxFloatPoint> out; };
    const Case cases[] = {
        { pts ({ { 0, 0 }, { 25, 0 } }), 10.0f, pts ({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 25, 0 } }) },
        { pts ({ { 7, 8 } }), 10.0f, pts ({ { 7, 8 }, { 7, 8 } }) },
        { pts ({ { 0, 0 }, { 20, 0 } }), 10.0f, pts ({ { 0, 0 }, { 10, 0 }, { 20, 0 } }) },
        // a stretch shorter than the spacing adds nothing: only the ends
        { pts ({ { 0, 0 }, { 5, 0 } }), 10.0f, pts ({ { 0, 0 }, { 5, 0 } }) },
        // the corner (20, 0) is not emitted; the walk goes on from (10, 0)
        // towards (20, 20) in steps of (10, 20) / sqrt(5)
        { pts ({ { 0, 0 }, { 20, 0 }, { 20, 20 } }), 10.0f,
          pts ({ { 0, 0 }, { 10, 0 }, { 14.4721f, 8.94427f }, { 18.9443f, 17.8885f }, { 20, 20 } }) },
        { {}, 10.0f, {} },
    };
    for (const auto& c : cases)
    {
        SxPointList l;
        l.points = c.in;
        const SxPointList r = l.resampled (c.spacing);
        ASSERT_EQ (r.size(), (int) c.out.size());
        for (int i = 0; i < r.size(); ++i)
        {
            EXPECT_NEAR (r[i].x, c.out[(size_t) i].x, 1e-4) << i;
            EXPECT_NEAR (r[i].y, c.out[(size_t) i].y, 1e-4) << i;
        }
    }
}

TEST (PointList, ResamplingAndSubdividingStayBounded)
{
    SxPointList damaged { { -1e30f, 0 }, { 1e30f, 0 } };
    EXPECT_LE (damaged.resampled (10.0f).size(), 1 << 21);
    EXPECT_LE (damaged.subdivided (2000000000).size(), 1 << 21);

    SxPointList noSpacing { { 0, 0 }, { 5, 0 }, { 9, 0 } };
    EXPECT_EQ (noSpacing.resampled (0.0f).points, noSpacing.points);
    EXPECT_EQ (noSpacing.resampled (std::nanf ("")).size(), 2); // only the ends pass the thinning
}

TEST (PointList, ResampledThinsTheListItself)
{
    SxPointList l { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 30, 0 } };
    (void) l.resampled (10.0f);
    EXPECT_EQ (l.points, pts ({ { 0, 0 }, { 30, 0 } }));
}

TEST (PointList, TranslateMovesEveryPoint)
{
    SxPointList l { { 1, 2 }, { -3, 4 } };
    EXPECT_EQ (l.translate ({ 10, 20 }).points, pts ({ { 11, 22 }, { 7, 24 } }));
}

TEST (PointList, FillSquareSetsInnerPixelsAndClosesTheList)
{
    SxImageAlphaByte mask (30, 30);
    SxPointList square { { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } };
    square.fillIntoMask (mask, 200);

    ASSERT_EQ (square.size(), 5);
    EXPECT_EQ (square[4], SxFloatPoint (10, 10));

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const bool inside = y >= 10 && y <= 19 && x >= 11 && x <= 19;
            EXPECT_EQ (mask.data[y * 30 + x], inside ? 200 : 0) << x << "," << y;
        }

    // an already closed list is not closed twice
    square.fillIntoMask (mask, 200);
    EXPECT_EQ (square.size(), 5);
}

TEST (PointList, FillMatchesTheRowSteppedScanOfTheEdgeTable)
{
    const std::vector<std::vector<SxFloatPoint>> polygons = {
        pts ({ { 2, 1 }, { 17, 4 }, { 9, 18 } }),                                  // triangle, mixed slopes
        pts ({ { 1, 1 }, { 18, 18 }, { 18, 1 }, { 1, 18 } }),                      // bow tie (self-crossing)
        pts ({ { 3.7f, 2.2f }, { 15.9f, 2.9f }, { 12.5f, 16.1f }, { 5.5f, 9.4f }, { 2.1f, 17.8f } }),
        pts ({ { -5, -3 }, { 25, 4 }, { 8, 30 } }),                                 // reaches outside the mask
        pts ({ { 0, 0 }, { 40, 1 }, { 1, 39 } }),                                   // steep and shallow edges
        pts ({ { 10, 0 }, { 10, 19 }, { 11, 19 }, { 11, 0 } }),                     // a thin sliver
    };

    juce::Random random (1234);
    std::vector<std::vector<SxFloatPoint>> all = polygons;
    for (int n = 0; n < 40; ++n)
    {
        std::vector<SxFloatPoint> p;
        const int count = 3 + random.nextInt (6);
        for (int i = 0; i < count; ++i)
            p.push_back ({ random.nextFloat() * 30.0f - 5.0f, random.nextFloat() * 30.0f - 5.0f });
        all.push_back (p);
    }

    // Longer paths: many edges start on one row, cross each other and the
    // top of the mask, and join a list already out of order.
    for (int n = 0; n < 12; ++n)
    {
        std::vector<SxFloatPoint> p;
        const int count = 50 + random.nextInt (250);
        const float spread = n < 6 ? 4.0f : 30.0f;
        for (int i = 0; i < count; ++i)
            p.push_back ({ random.nextFloat() * 30.0f - 5.0f, random.nextFloat() * spread - (n % 3 == 0 ? 8.0f : 1.0f) });
        all.push_back (p);
    }

    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (fillOf (all[i], 20, 20), referenceFill (all[i], 20, 20)) << "polygon " << i;

    // In pieces of rows (one row, uneven bands), the points left open as
    // they are: every row as the whole fill makes it.
    for (size_t i = 0; i < all.size(); ++i)
        for (int piece : { 1, 3, 7 })
        {
            SxImageAlphaByte mask (20, 20);
            SxPointList list;
            list.points = all[i];
            for (int top = 0; top < 20; top += piece)
                list.fillRowsIntoMask (mask, 1, top, std::min (top + piece - 1, 19));
            EXPECT_EQ (std::vector<uint8_t> (mask.data, mask.data + 400), referenceFill (all[i], 20, 20))
                << "polygon " << i << " in pieces of " << piece;
            EXPECT_EQ (list.points.size(), all[i].size());
        }
}

// A torn path of two hundred thousand points over a preview's few hundred
// rows: thousands of edges start on every row. Each used to be put at the
// front of its row's list and then found its place in the active list by a
// linear search (minutes at two million points); the fill now sorts.
TEST (PointList, FillOfAPathWithManyPointsPerRowIsFast)
{
    const int count = lumetra::test::underSanitizers ? 20000 : 200000;
    const int w = 600, h = 120;
    std::vector<SxFloatPoint> p;
    p.reserve ((size_t) count + 2);

    // A jagged top edge between rows 10 and 14 from left to right, then the
    // straight bottom edge back.
    for (int i = 0; i < count; ++i)
        p.push_back ({ 20.0f + 560.0f * (float) i / (float) count, 10.0f + (float) ((i * 7) % 5) });
    p.push_back ({ 580.0f, 100.0f });
    p.push_back ({ 20.0f, 100.0f });

    const auto filled = fillOf (p, w, h);
    for (int y = 15; y < 100; ++y)
        for (int x = 21; x < 580; x += 37)
            ASSERT_EQ (filled[(size_t) (y * w + x)], 1) << x << "," << y;
    for (int x = 0; x < w; ++x)
        ASSERT_EQ (filled[(size_t) (100 * w + x)], 0);
}

TEST (PointList, FillOfFarAwayOrDamagedCoordinatesIsQuickAndSafe)
{
    struct Case { std::vector<SxFloatPoint> p; };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { pts ({ { 0, -1e9f }, { 10, 1e9f }, { -10, 1e9f } }) },
        { pts ({ { 1e30f, 1e30f }, { -1e30f, 5 }, { 3, -1e30f } }) },
        { pts ({ { std::nanf (""), 2 }, { 5, inf }, { 3, -inf } }) },
        { pts ({ { 5, 5 } }) },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (16, 16);
        SxPointList l;
        l.points = c.p;
        l.fillIntoMask (mask, 255);
    }

    // a very tall polygon still fills the rows of the mask it covers
    SxImageAlphaByte mask (16, 16);
    SxPointList tall { { 2, -100000000 }, { 12, -100000000 }, { 12, 100000000 }, { 2, 100000000 } };
    tall.fillIntoMask (mask, 9);
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ (mask.data[y * 16 + 7], 9);

    SxImageAlphaByte empty;
    SxPointList l { { 0, 0 }, { 5, 0 }, { 5, 5 } };
    l.fillIntoMask (empty, 255);
    SxPointList none;
    none.fillIntoMask (mask, 1);
    EXPECT_TRUE (none.isEmpty());
}

TEST (PointList, CurveHelpers)
{
    // smooth curve: the first point, then 20 samples per inner segment
    SxPointList curve { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 } };
    curve.smoothCurve();
    ASSERT_EQ (curve.size(), 1 + 2 * 20);
    EXPECT_EQ (curve[1], SxFloatPoint (10, 0));
    EXPECT_EQ (curve[21], SxFloatPoint (20, 0));
    EXPECT_NEAR (curve[11].x, 15.0f, 1e-4);

    // relax: inner points move towards their neighbours' midpoint
    SxPointList zigzag { { 0, 0 }, { 10, 10 }, { 20, 0 } };
    zigzag.relax (0.5f);
    EXPECT_EQ (zigzag.points, pts ({ { 0, 0 }, { 10, 5 }, { 20, 0 } }));

    SxPointList line { { 0, 0 }, { 9, 3 } };
    EXPECT_EQ (line.subdivided (3).points, pts ({ { 0, 0 }, { 3, 1 }, { 6, 2 }, { 9, 3 } }));
    EXPECT_EQ (line.subdivided (1).points, line.points);

    // drop near points: (1, 0) lies closer than 4 to its predecessor; the
    // spike at (20, 40) turns back sharply
    SxPointList noisy { { 0, 0 }, { 1, 0 }, { 10, 0 }, { 20, 0 }, { 20, 40 }, { 21, 0 }, { 40, 0 } };
    noisy.dropNearPoints();
    for (const auto& p : noisy)
    {
        EXPECT_NE (p, SxFloatPoint (1, 0));
        EXPECT_LT (p.y, 40.0f);
    }
    EXPECT_EQ (noisy.points.front(), SxFloatPoint (0, 0));
    EXPECT_EQ (noisy.points.back(), SxFloatPoint (40, 0));
}

TEST (PointList, ConvexOverlap)
{
    const SxPointList square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    struct Case { SxPointList other; bool overlap; };
    const Case cases[] = {
        { { { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } }, true },
        { { { 11, 0 }, { 20, 0 }, { 20, 10 }, { 11, 10 } }, false },
        { { { 12, 5 }, { 20, -3 }, { 28, 5 }, { 20, 13 } }, false },  // a diamond beside it
        { { { 2, 2 }, { 3, 2 }, { 3, 3 } }, true },                    // wholly inside
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SxPointList::convexOverlap (square, c.other), c.overlap);
        EXPECT_EQ (SxPointList::convexOverlap (c.other, square), c.overlap);
    }
}

TEST (PointList, DrawPolylineIntoMaskAndColourImage)
{
    SxPointList path { { 1, 1 }, { 6, 1 }, { 6, 4 } };

    SxImageAlphaByte mask (8, 6);
    path.drawInto (mask);
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ (mask.data[1 * 8 + x], 255) << x;
    for (int y = 1; y <= 4; ++y)
        EXPECT_EQ (mask.data[y * 8 + 6], 255) << y;
    EXPECT_EQ (mask.data[3 * 8 + 3], 0);

    SxImageRgbaBytes image (8, 6);
    path.drawInto (image);
    EXPECT_EQ (image.getPixel (3, 1), SxPixel (255, 255, 255, 255));
    EXPECT_EQ (image.getPixel (6, 3), SxPixel (255, 255, 255, 255));
    EXPECT_EQ (image.getPixel (3, 3), SxPixel());
    EXPECT_EQ (path.size(), 3); // the list itself is not thinned
}
