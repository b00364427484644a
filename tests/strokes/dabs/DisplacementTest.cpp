/*
 * Tests how brush dabs build up a map of sample offsets and how a warp then reads a picture
 * through that map. Dabs are applied one at a time or as whole strokes, and the mode decides how
 * the covered vectors change. In the warp, a destination pixel takes the source pixel at its own
 * position plus its vector times the strength. Small builders supply uniform maps, a gradient
 * picture and full-strength strokes.
 */
#include "strokes/dabs/SxDisplacement.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A non-zero fill lets a test tell an untouched vector from one that was reset to zero.
SxDisplacementMap mapOf (int w, int h, SxFloatPoint v)
{
    SxDisplacementMap map (w, h);
    for (auto& d : map.data)
        d = v;
    return map;
}

// Red encodes x and green encodes y, so a pixel's colour tells where it was sampled: (5, 3) gives
// red 50 and green 30. Sides must stay at 26 or less, because 26 x 10 = 260 would wrap in a byte.
SxImageRgbaBytes gradient (int w, int h)
{
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel (SxPixel::makeWord (255, (uint8_t) (x * 10), (uint8_t) (y * 10), 77), x, y);
    return picture;
}

// The mode stays a plain int so that a test can pass a value with no meaning, such as 9.
SxDisplacementStroke strokeAt (std::initializer_list<SxFloatPoint> points, int mode, float diameter = 8.0f)
{
    SxDisplacementStroke s;
    s.points = SxPointList (points);
    s.mode = mode;
    s.diameter = diameter;
    s.strength = 1.0f;
    return s;
}

TEST (Displacement, NewMapIsZeroAndNonsenseSizesAreEmpty)
{
    SxDisplacementMap map (3, 2);
    ASSERT_EQ (map.data.size(), 6u);
    for (auto& d : map.data)
        EXPECT_EQ (d, SxFloatPoint (0, 0));
    // A negative side, or 2^40 entries, which overflows a 32-bit count, must give an empty map
    // instead of an allocation.
    EXPECT_TRUE (SxDisplacementMap (-1, 5).isEmpty());
    EXPECT_TRUE (SxDisplacementMap (1 << 20, 1 << 20).isEmpty());
}

TEST (Displacement, NeutralDabs)
{
    // Each case: the map before, a one-point stroke, and the value at the
    // dab centre afterwards (stamp byte 255 there).
    struct Case { const char* name; int mode; SxFloatPoint before; SxFloatPoint after; };
    const Case cases[] = {
        { "push without motion", sxDisplacePush, { 2, -3 }, { 2, -3 } },
        { "restore halves", sxDisplaceRestore, { 2, -3 }, { 1, -1.5f } },
        { "pinch at the centre", sxDisplacePinch, { 2, -3 }, { 2, -3 } },
        { "bloat at the centre", sxDisplaceBloat, { 2, -3 }, { 2, -3 } },
        { "twirl at the centre", sxDisplaceTwirlDown, { 2, -3 }, { 2, -3 } },
        { "twirl up at the centre", sxDisplaceTwirlUp, { 2, -3 }, { 2, -3 } },
        { "unknown mode", 9, { 2, -3 }, { 2, -3 } },
    };

    for (const auto& c : cases)
    {
        SxDisplacementMap map = mapOf (20, 20, c.before);
        renderDisplacementStroke (map, strokeAt ({ { 10, 10 } }, c.mode));
        EXPECT_EQ (map.at (10, 10), c.after) << c.name;
        // The corner is about 14 pixels from the dab centre, well beyond the radius of 4.
        EXPECT_EQ (map.at (0, 0), c.before) << c.name;
        // A push with one point has no motion, and mode 9 is unknown, so here the whole map must
        // stay as it was, not just the two sampled places.
        if (c.mode == sxDisplacePush || c.mode > 5)
        {
            for (auto& d : map.data)
                EXPECT_EQ (d, c.before) << c.name;
        }
    }
}

TEST (Displacement, PinchAndBloatMoveTheSamplePointAroundTheCentre)
{
    SxBrush brush (20, 0.0f, 1.0f);   // hard: full weight wherever it reaches
    SxDisplacementMap pinch (40, 40), bloat (40, 40);
    // The two points are the current and the previous position. Equal points mean no motion, so
    // only the distance from the centre matters.
    applyDisplacementDab (pinch, { 20, 20 }, { 20, 20 }, 1.0f, brush, sxDisplacePinch);
    applyDisplacementDab (bloat, { 20, 20 }, { 20, 20 }, 1.0f, brush, sxDisplaceBloat);

    // p - cur = (5, 0): pinch adds (5, 0) x (0.9 - 1), bloat (5, 0) x 0.1.
    EXPECT_NEAR (pinch.at (25, 20).x, -0.5f, 1e-5f);
    EXPECT_NEAR (bloat.at (25, 20).x, 0.5f, 1e-5f);
    EXPECT_EQ (pinch.at (25, 20).y, 0.0f);
}

TEST (Displacement, PushMovesAgainstTheStroke)
{
    SxBrush brush (20, 0.0f, 1.0f);
    SxDisplacementMap map (40, 40);
    applyDisplacementDab (map, { 22, 20 }, { 20, 20 }, 1.0f, brush, sxDisplacePush);
    // motion = (2, 0) x 0.5; each covered vector becomes d - motion.
    EXPECT_EQ (map.at (22, 20), SxFloatPoint (-1, 0));
}

TEST (Displacement, TwirlTurnsTheSamplePointAboutTheCentre)
{
    SxBrush brush (20, 0.0f, 1.0f);
    SxDisplacementMap down (40, 40), up (40, 40);
    applyDisplacementDab (down, { 20, 20 }, { 20, 20 }, 1.0f, brush, sxDisplaceTwirlDown);
    applyDisplacementDab (up, { 20, 20 }, { 20, 20 }, 1.0f, brush, sxDisplaceTwirlUp);

    // Both keep the distance from the centre and turn opposite ways.
    const SxFloatPoint p (25, 20);
    // The map holds offsets, so the sample point is p plus its vector. Subtracting the centre
    // leaves the turned arm, which started as (5, 0).
    const SxFloatPoint a = p + down.at (25, 20) - SxFloatPoint (20, 20);
    const SxFloatPoint b = p + up.at (25, 20) - SxFloatPoint (20, 20);
    EXPECT_NEAR (a.length(), 5.0f, 1e-4f);
    EXPECT_NEAR (b.length(), 5.0f, 1e-4f);
    EXPECT_NEAR (a.y, -b.y, 1e-4f);
    // Without this check a twirl that did not turn at all would pass the three above.
    EXPECT_NE (a.y, 0.0f);
}

TEST (Displacement, DabFarOutsideChangesNothing)
{
    SxBrush brush (10, 1.0f, 1.0f);
    SxDisplacementMap map = mapOf (10, 10, { 1, 1 });
    // One centre is far to the left, one has a y too large for an int, and one is not a number.
    // Restore is used because it would shrink (1, 1) wherever it reached, even without motion.
    for (SxFloatPoint c : { SxFloatPoint (-100, 5), SxFloatPoint (5, 1e20f), SxFloatPoint (std::nanf (""), 0) })
        applyDisplacementDab (map, c, { 0, 0 }, 1.0f, brush, sxDisplaceRestore);
    for (auto& d : map.data)
        EXPECT_EQ (d, SxFloatPoint (1, 1));
}

TEST (Displacement, StrokeOfSeveralPointsDabsAlongTheResampledPath)
{
    SxDisplacementMap map (60, 20);
    // Both end points lie 20 pixels from (30, 10) and the radius is 4, so that vector changes only
    // if dabs are placed between them.
    renderDisplacementStrokes (map, { strokeAt ({ { 10, 10 }, { 50, 10 } }, sxDisplacePush) });
    // Every dab moves against the stroke direction; the vectors under the
    // path point back along it.
    EXPECT_LT (map.at (30, 10).x, 0.0f);
    EXPECT_EQ (map.at (30, 10).y, 0.0f);
    // Row 0 is 10 pixels above the path, out of reach of the dabs.
    EXPECT_EQ (map.at (30, 0), SxFloatPoint (0, 0));
}

TEST (Warp, ZeroMapCopiesInsideTheLimitOnly)
{
    const SxImageRgbaBytes source = gradient (8, 6);
    SxImageRgbaBytes destination (8, 6);
    // The gradient's blue is 77 throughout, so this colour cannot be mistaken for a copied pixel.
    destination.fill (SxPixel::makeWord (255, 1, 1, 1));
    // The four values act as left, top, right and bottom edges, not as a size: column 5 is within
    // 5.5, column 6 is not, and row 3 still counts.
    const SxFloatRect limit (2, 1, 5.5f, 3);
    warpImageByDisplacement (destination, source, SxDisplacementMap (8, 6), 1.0f, &limit);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            EXPECT_EQ (destination.getPixel (x, y), inside ? source.getPixel (x, y) : SxPixel (255, 1, 1, 1)) << x << ", " << y;
        }
}

TEST (Warp, VectorsSampleTheSourceOrFallBackInPlace)
{
    const SxImageRgbaBytes source = gradient (8, 6);
    SxImageRgbaBytes destination (8, 6);

    SxDisplacementMap map (8, 6);
    // With strength 2 each vector counts twice.
    map.at (1, 1) = { 2, 1 };        // the pixel at (5, 3)
    map.at (2, 2) = { 100, 0 };      // outside: the source at (2, 2)
    map.at (3, 3) = { -0.5f, 0 };    // the pixel at (2, 3)
    // The last row is 5, so y = 4 + 2 x 1 = 6 is just past the picture, although x = 6 would still
    // fit.
    map.at (4, 4) = { 1, 1 };        // (6, 6): outside
    warpImageByDisplacement (destination, source, map, 2.0f);

    EXPECT_EQ (destination.getPixel (1, 1), source.getPixel (5, 3));
    EXPECT_EQ (destination.getPixel (2, 2), source.getPixel (2, 2));
    EXPECT_EQ (destination.getPixel (3, 3), source.getPixel (2, 3));
    EXPECT_EQ (destination.getPixel (4, 4), source.getPixel (4, 4));   // (6, 6) lies outside
    EXPECT_EQ (destination.getPixel (0, 0), source.getPixel (0, 0));
}
} // namespace
