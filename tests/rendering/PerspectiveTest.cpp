#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "core/images/SxSampleRows.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxDisplaceInline.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/paper/SxPerspective.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace lumetra::test;

namespace
{
SxHeightMap randomMap (int w, int h, unsigned seed)
{
    SxHeightMap map (w, h);
    std::mt19937 gen (seed);
    for (int i = 0; i < w * h; ++i)
        map.data[i] = (float) (gen() % 1000u) / 500.0f - 0.5f;
    return map;
}
} // namespace

TEST (PerspectiveTest, NothingMovesWithoutHeightOrWarp)
{
    struct Case { bool flatMap; float warp; };
    const Case cases[] = { { true, 0.8f }, { false, 0.0f }, { true, 0.0f } };
    for (const auto& c : cases)
    {
        const SxImageRgbaBytes original = randomPicture (37, 23, 2);
        SxImageRgbaBytes picture (original);
        SxHeightMap map = c.flatMap ? SxHeightMap (37, 23) : randomMap (37, 23, 3);
        SxMaterial material;
        material.warp = c.warp;
        renderPerspective (picture, map, material, SxFloatPoint (10.0f, 7.0f));
        EXPECT_EQ (bytesOf (picture), bytesOf (original)) << "warp " << c.warp;
    }
}

TEST (PerspectiveTest, RaisedContentMovesOutward)
{
    // A horizontal ramp of red under a constant height of 1: every output
    // pixel samples a point nearer the centre, so red falls right of the
    // centre and rises left of it, and more so further out.
    const int w = 101, h = 41;
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.data[y * w + x] = SxPixel (255, (uint8_t) (x * 2), 0, 0);
    SxHeightMap map (w, h);
    std::fill (map.data, map.data + w * h, 1.0f);
    SxMaterial material;
    material.warp = 40.0f;
    renderPerspective (picture, map, material, SxFloatPoint (50.0f, 20.0f));

    const int row = 20 * w;
    EXPECT_EQ (picture.data[row + 50].r, 100); // the centre stays
    int lastShift = 0;
    for (int x = 55; x < w; x += 5)
    {
        const int shift = x * 2 - picture.data[row + x].r;
        EXPECT_GT (shift, lastShift) << x;
        lastShift = shift;
        const int mirror = 100 - x;
        EXPECT_GT (picture.data[row + mirror].r, mirror * 2) << mirror;
    }
}

TEST (PerspectiveTest, SamplesBeyondTheEdgeReadTheEdge)
{
    // Negative heights push samples outward, past the picture's edge.
    SxImageRgbaBytes picture = randomPicture (30, 20, 9);
    const SxImageRgbaBytes original (picture);
    SxHeightMap map (30, 20);
    std::fill (map.data, map.data + 600, -50.0f);
    SxMaterial material;
    material.warp = 1.0f;
    renderPerspective (picture, map, material, SxFloatPoint (15.0f, 10.0f));
    EXPECT_EQ (picture.data[0], original.data[0]);
    EXPECT_EQ (picture.data[29], original.data[29]);
    EXPECT_EQ (picture.data[19 * 30 + 29], original.data[19 * 30 + 29]);
}

TEST (PerspectiveTest, BandsGiveTheSamePicture)
{
    std::vector<uint8_t> reference;
    for (int cpus : { 1, 2, 3, 4, 12 })
        for (int h : { 1, 3, 57 })
        {
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes picture = randomPicture (45, h, 11);
            const SxHeightMap map = randomMap (45, h, 12);
            SxMaterial material;
            material.warp = 3.0f;
            renderPerspective (picture, map, material, SxFloatPoint (20.0f, (float) h * 0.5f));
            if (h == 57)
            {
                if (reference.empty())
                    reference = bytesOf (picture);
                else
                {
                    EXPECT_EQ (bytesOf (picture), reference) << cpus << " processors";
                }
            }
        }
}

TEST (PerspectiveTest, MismatchedOrEmptyInputsLeaveThePicture)
{
    const SxImageRgbaBytes original = randomPicture (20, 10, 5);
    SxMaterial material;
    material.warp = 1.0f;
    SxMaterial steep;
    steep.warp = 3.0f;

    // Without a map nothing moves.
    {
        SxImageRgbaBytes picture (original), whole (original);
        renderPerspective (picture, SxHeightMap(), material, SxFloatPoint (3.0f, 4.0f));
        renderPerspectiveFromMapCentre (whole, SxHeightMap(), steep);
        EXPECT_EQ (bytesOf (picture), bytesOf (original));
        EXPECT_EQ (bytesOf (whole), bytesOf (original));
    }

    // Maps of another size: a moved point is held inside the map, then
    // inside the picture. A centre far to the left and below pushes every
    // point right and down past both, so every pixel reads the same one.
    struct Case { int mapWidth, mapHeight, x, y; };
    const Case cases[] = {
        { 3, 2, 0, 1 },     // the map's last row, 1, lies inside the picture
        { 200, 100, 0, 9 }, // the map's last row, 99, is held to the picture's
    };
    for (const auto& c : cases)
    {
        SxHeightMap map (c.mapWidth, c.mapHeight);
        SxImageRgbaBytes picture (original);
        std::fill (map.data, map.data + (size_t) map.width * (size_t) map.height, 5.0f);
        renderPerspective (picture, map, material, SxFloatPoint (-1.0e9f, 1.0e9f));
        ASSERT_EQ (picture.width, 20);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ (picture.data[i], original.data[c.y * 20 + c.x]) << c.mapWidth << "x" << c.mapHeight << " pixel " << i;

        // The whole-picture render with a map of another size stays inside.
        SxImageRgbaBytes whole (original);
        std::fill (map.data, map.data + (size_t) map.width * (size_t) map.height, -40.0f);
        renderPerspectiveFromMapCentre (whole, map, steep);
        EXPECT_EQ (whole.width, 20);
        EXPECT_EQ (whole.height, 10);
    }

    // Heights that are not numbers, or not finite, move nothing.
    SxImageRgbaBytes picture (original);
    SxHeightMap odd (20, 10);
    for (int i = 0; i < 200; ++i)
        odd.data[i] = i % 2 == 0 ? std::nanf ("") : INFINITY;
    renderPerspective (picture, odd, material, SxFloatPoint (3.0f, 4.0f));
    EXPECT_EQ (bytesOf (picture), bytesOf (original));

    SxImageRgbaBytes empty;
    SxHeightMap map (4, 4);
    renderPerspective (empty, map, material, SxFloatPoint (2.0f, 2.0f));
    EXPECT_EQ (empty.data, nullptr);
    EXPECT_EQ (empty.width, 0);
}

TEST (PerspectiveTest, WholePictureFromMapCentreMatchesTheBandedRender)
{
    // A prepared material's resolutionScale x warp is the banded render's
    // warp x max(w, h) / 1024, and the map's centre is the picture's.
    for (int h : { 1, 30 })
    {
        SxImageRgbaBytes whole = randomPicture (41, h, 21);
        SxImageRgbaBytes banded (whole);
        SxHeightMap map = randomMap (41, h, 22);
        SxMaterial material;
        material.warp = 25.0f;
        material.prepare (&map, true);
        renderPerspectiveFromMapCentre (whole, map, material);
        renderPerspective (banded, map, material, SxFloatPoint (20.5f, (float) h * 0.5f));
        EXPECT_EQ (bytesOf (whole), bytesOf (banded)) << h;
    }
}

TEST (PerspectiveTest, WholePictureAmountIsResolutionScaleTimesWarp)
{
    const SxImageRgbaBytes original = randomPicture (33, 17, 23);
    const SxHeightMap map = randomMap (33, 17, 24);
    SxMaterial material;
    material.warp = 0.0f;
    SxImageRgbaBytes still (original);
    renderPerspectiveFromMapCentre (still, map, material);
    EXPECT_EQ (bytesOf (still), bytesOf (original));

    // Unprepared, resolutionScale stays 1: the warp is used as it is.
    material.warp = 2.0f;
    SxImageRgbaBytes whole (original), banded (original);
    renderPerspectiveFromMapCentre (whole, map, material);
    material.warp = 2.0f * 1024.0f / 33.0f;
    renderPerspective (banded, map, material, SxFloatPoint (16.5f, 8.5f));
    EXPECT_NE (bytesOf (whole), bytesOf (original));
    int differing = 0;
    for (int64_t i = 0; i < original.getPixelCount(); ++i)
        differing += std::abs ((int) whole.data[i].r - (int) banded.data[i].r) > 1;
    EXPECT_EQ (differing, 0);
}

// A tall picture is displaced in place block by block, the rows it still
// reads kept aside: it must give what every row reading one whole copy
// gives, whatever the heights (small ones keep the rows kept aside few;
// huge, infinite or missing ones, and a map of another size, read from far
// away) and the processor count.
TEST (PerspectiveTest, InPlaceBlocksGiveWhatAWholeCopyGives)
{
    const int w = 23, h = 1300;
    struct Case { const char* name; int mapHeight; float warp; int oddRow; float oddValue; SxFloatPoint centre; };
    const Case cases[] = {
        { "small heights", h, 6.0f, -1, 0.0f, { 11.0f, 650.0f } },
        { "centre outside", h, 3.0f, -1, 0.0f, { -40.0f, 1700.0f } },
        { "one huge row", h, 6.0f, 700, 3.0e4f, { 11.0f, 650.0f } },
        { "one infinite row", h, 6.0f, 40, INFINITY, { 11.0f, 650.0f } },
        { "one missing row", h, 6.0f, 1290, std::nanf (""), { 11.0f, 650.0f } },
        { "one overflowing row", h, 6.0f, 900, 3.0e38f, { 11.0f, 650.0f } },
        { "shorter map", 1000, 6.0f, -1, 0.0f, { 11.0f, 650.0f } },
        { "steep", h, 400.0f, -1, 0.0f, { 11.0f, 650.0f } },
    };
    for (const auto& c : cases)
        for (int cpus : { 1, 3, 6 })
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", " << cpus << " processors");
            ScopedCpuCount count (cpus);
            const SxImageRgbaBytes original = randomPicture (w, h, 31);
            SxHeightMap map = randomMap (w, c.mapHeight, 32);
            for (int i = 0; i < w * c.mapHeight; ++i)
                map.data[i] = std::abs (map.data[i]) * 0.3f;
            if (c.oddRow >= 0)
                for (int x = 0; x < w; x += 4)
                    map.getRow (c.oddRow)[x] = c.oddValue;
            SxMaterial material;
            material.warp = c.warp;

            SxImageRgbaBytes expected (original);
            renderPerspectiveRows (expected, &original, map, material, c.centre,
                                   SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
            SxImageRgbaBytes picture (original);
            renderPerspective (picture, map, material, c.centre);
            EXPECT_EQ (bytesOf (picture), bytesOf (expected));
        }
}

// The in-place render runs every band to its end at once: a band reads the
// rows of the bands around it from what they saved before any band began,
// and its own rows from its ring or from below. Rows whose heights reach far
// up and down (across several bands, some not numbers) must read the
// undisplaced rows for every band count, as every row reading one whole copy
// does.
TEST (PerspectiveTest, BandsReadingEachOthersRowsGiveWhatAWholeCopyGives)
{
    const int w = 9, h = 600;
    struct FarRow { int row; float height; };
    struct Case { const char* name; std::vector<FarRow> far; bool oddHeights; SxFloatPoint centre; };
    const Case cases[] = {
        // About 40 rows either way from rows near the ends of their bands.
        { "two rows reaching both ways", { { 146, 6.0f }, { 452, 6.0f } }, false, { 4.0f, 300.0f } },
        { "heights that are not numbers", { { 146, 6.0f }, { 452, 6.0f } }, true, { 4.0f, 300.0f } },
        // About 100 rows either way: across two bands above and below.
        { "one row reaching across bands", { { 140, 14.0f } }, false, { 4.0f, 300.0f } },
        // Every row's point moves towards a centre below the picture.
        { "centre below", { { 500, 3.0f } }, false, { 4.0f, 900.0f } },
    };
    for (const auto& c : cases)
    {
        const SxImageRgbaBytes original = randomPicture (w, h, 41);
        SxHeightMap map = randomMap (w, h, 42);
        for (int i = 0; i < w * h; ++i)
            map.data[i] *= 0.1f;
        for (const auto& f : c.far)
            for (int x = 0; x < w; ++x)
                map.getRow (f.row)[x] = x % 2 == 0 ? f.height : -f.height;
        if (c.oddHeights)
            for (int i = 0; i < w * h; i += 37)
                map.data[i] = i % 3 == 0 ? std::nanf ("") : (i % 3 == 1 ? INFINITY : -INFINITY);
        SxMaterial material;
        material.warp = 8.0f;

        SxImageRgbaBytes expected (original);
        renderPerspectiveRows (expected, &original, map, material, c.centre,
                               SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
        ASSERT_NE (bytesOf (expected), bytesOf (original)) << c.name;
        for (int cpus : { 1, 2, 4, 5, 7, 12 })
        {
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes picture (original);
            renderPerspective (picture, map, material, c.centre);
            EXPECT_EQ (bytesOf (picture), bytesOf (expected)) << c.name << ", " << cpus << " processors";
        }
    }
}

// Heights of exactly 0 among raised ones give what the smallest height
// above 0 gives (which moves no point by a representable step), on one
// processor and in bands, in place and from a copy, at columns in and out
// of step with the vector lanes.
TEST (PerspectiveTest, ZeroHeightsGiveWhatTheSmallestHeightGives)
{
    struct Case { int cpus, width, height, zeroFrom, zeroRun, period; };
    const Case cases[] = {
        { 1, 45, 57, 0, 8, 12 }, { 1, 45, 57, 3, 5, 9 }, { 4, 45, 57, 1, 16, 20 }, { 3, 64, 30, 4, 40, 64 }, { 2, 7, 9, 0, 7, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cpus << " processors, " << c.width << " x " << c.height << ", zero from "
                                         << c.zeroFrom << " for " << c.zeroRun << " in " << c.period);
        ScopedCpuCount count (c.cpus);
        SxHeightMap zeros = randomMap (c.width, c.height, 21);
        SxHeightMap tiny (zeros);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if ((x + y) % c.period >= c.zeroFrom && (x + y) % c.period < c.zeroFrom + c.zeroRun)
                {
                    zeros.setValue (x, y, 0.0f);
                    tiny.setValue (x, y, std::numeric_limits<float>::denorm_min());
                }
        SxMaterial material;
        material.warp = 3.0f;
        const SxFloatPoint centre ((float) c.width * 0.4f, (float) c.height * 0.6f);
        SxImageRgbaBytes a = randomPicture (c.width, c.height, 22), b (a);
        renderPerspective (a, zeros, material, centre);
        renderPerspective (b, tiny, material, centre);
        EXPECT_EQ (bytesOf (a), bytesOf (b));
    }
}

// The row loops, in vector lanes where the processor has them, give each
// pixel what displacing and sampling that pixel alone gives: over bands that
// start in and out of step with the lanes, flat runs among raised ones,
// heights that push points past the edges or are not numbers, points that
// land in the last column, and a map of another size.
TEST (PerspectiveTest, RowsGiveWhatEachPixelAloneGives)
{
    struct Case { int width, height, mapWidth, mapHeight; float left, right, warp, scale; int flatEvery; };
    const Case cases[] = {
        { 37, 11, 37, 11, 0.0f, 36.0f, 3.0f, 1.0f, 3 },    // the whole width, a tail after the lanes
        { 40, 9, 40, 9, 5.0f, 30.0f, 2.0f, 1.0f, 0 },      // a band starting out of step
        { 29, 8, 29, 8, 1.0f, 28.0f, 40.0f, 60.0f, 5 },    // points pushed past every edge
        { 33, 7, 21, 13, 0.0f, 32.0f, 4.0f, 2.0f, 2 },     // a map of another size
        { 24, 6, 24, 6, 3.0f, 23.0f, 1.0f, 0.01f, 4 },     // small moves: the last column read
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " over a map of " << c.mapWidth << " x " << c.mapHeight);
        const SxImageRgbaBytes source = randomPicture (c.width, c.height, 31);
        SxHeightMap map = randomMap (c.mapWidth, c.mapHeight, 32);
        for (int i = 0; i < c.mapWidth * c.mapHeight; ++i)
        {
            map.data[i] *= c.scale;
            if (c.flatEvery > 0 && (i / 8) % c.flatEvery == 0)
                map.data[i] = 0.0f; // runs of eight flat heights
        }
        map.data[3] = std::numeric_limits<float>::infinity();
        map.data[c.mapWidth + 9] = std::nanf ("");
        map.data[2 * c.mapWidth + 1] = -std::numeric_limits<float>::infinity();

        SxMaterial material;
        material.warp = c.warp;
        const SxFloatPoint centre ((float) c.width * 0.45f, (float) c.height * 0.55f);
        SxImageRgbaBytes target (c.width, c.height);
        renderPerspectiveRows (target, &source, map, material, centre,
                               SxFloatRect (c.left, 0.0f, c.right, (float) (c.height - 1)));

        const float amount = material.warp * (float) std::max (c.width, c.height) / 1024.0f;
        const float mw = (float) map.width, mh = (float) map.height;
        for (int y = 0; y < c.height; ++y)
            for (int x = (int) c.left; x <= (int) c.right; ++x)
            {
                SxFloatPoint p ((float) x, (float) y);
                const float v = map.getRow (sxDisplaceIndex ((float) y, map.height))[sxDisplaceIndex ((float) x, map.width)];
                sxDisplaceByHeight (p, sxDisplaceDirection ((float) x, centre.x, mw), sxDisplaceDirection ((float) y, centre.y, mh),
                                    v, mw, mh, amount);
                const float px = std::clamp (p.x, 0.0f, (float) (c.width - 1));
                const float py = std::clamp (p.y, 0.0f, (float) (c.height - 1));
                const int r0 = (int) py, r1 = r0 < c.height - 1 ? r0 + 1 : r0;
                const SxPixel expected = sxSampleRowsBilinear (source.getRow (r0), source.getRow (r1), c.width, px, py - (float) r0);
                ASSERT_EQ (target.getRow (y)[x].toWord(), expected.toWord()) << "at " << x << ", " << y;
            }
    }
}
