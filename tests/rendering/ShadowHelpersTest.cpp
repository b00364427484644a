/*
 * Checks the drop shadow, simple shadow, texture tiling and emboss routines by drawing into small
 * synthetic pictures and reading the pixels back. The helpers build squares with inclusive bounds,
 * and changedBounds turns a before and after pair into the rectangle that a drawing call really
 * touched, which is then held against the estimate. Expected values are mostly worked out by hand
 * from offsets, blur reach and wrap-around, so a change in rounding, clipping or repeat order
 * shows up as a shifted edge or a wrong pixel. The routines change their picture or point in
 * place, so comparisons use a separate copy or a fresh object.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/paper/SxDropShadow.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace lumetra::test;

namespace
{
// A transparent w x h picture with an opaque square at x0..x1, y0..y1.
SxImageRgbaBytes squareSheet (int w, int h, int x0, int y0, int x1, int y1)
{
    SxImageRgbaBytes p (w, h);
    // Both bounds are inclusive, so 45..64 gives a square 20 pixels wide. The caller must keep
    // them within the picture, as nothing here clips.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            p.data[y * w + x] = SxPixel (255, 200, 0, 0);
    return p;
}

// Takes the same inclusive bounds as squareSheet, but yields coverage: 255 inside, with the tests
// relying on 0 elsewhere.
SxImageAlphaByte squareMask (int w, int h, int x0, int y0, int x1, int y1)
{
    SxImageAlphaByte m (w, h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m.data[y * w + x] = 255;
    return m;
}

// The smallest rectangle around every pixel that differs.
SxFloatRect changedBounds (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The limits start inverted so that the first differing pixel sets all four. If r is still
    // INT_MIN at the end, nothing differed and the empty rectangle is returned.
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, bt = INT_MIN;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.data[y * a.width + x] != b.data[y * a.width + x])
            {
                l = std::min (l, x); t = std::min (t, y); r = std::max (r, x); bt = std::max (bt, y);
            }
    return r == INT_MIN ? kSxEmptyRect : SxFloatRect ((float) l, (float) t, (float) r, (float) bt);
}

bool inside (const SxFloatRect& inner, const SxFloatRect& outer)
{
    // Shared edges count as inside, so an estimate that fits the drawn shadow exactly passes.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}
} // namespace

//==============================================================================
TEST (DropShadowBoundsTest, EstimateHoldsEveryDrawnShadow)
{
    struct Case { float azimuth, elevation, heightFactor, height; const char* what; };
    const Case cases[] = {
        { -0.375f, 0.5f, 1.0f, 0.0f, "upper left, flat" },
        { 0.1f, 0.2f, 1.0f, 3.0f, "low, raised" },
        { 0.6f, 0.0f, 2.0f, -2.0f, "lowest, sunk" },
        { 0.25f, 1.0f, 1.0f, 4.0f, "overhead" },
    };
    for (const auto& c : cases)
    {
        const SxImageRgbaBytes original = squareSheet (120, 90, 45, 35, 64, 54);
        SxHeightMap map (120, 90);
        // The raised or sunk area covers the same pixels as the opaque square, so picture and
        // height map describe one object.
        for (int y = 35; y <= 54; ++y)
            for (int x = 45; x <= 64; ++x)
                map.setValue (x, y, c.height);
        // Two lights with different directions and settings shine at once, so the estimate has to
        // cover both shadows together, not just the first.
        SxShading shading = shadingWith ({ lightAt (c.azimuth, c.elevation), lightAt (c.azimuth + 0.5f, 0.7f, 10.0f, 4.0f) });
        SxImageRgbaBytes picture (original);
        shading.renderDropShadows (&picture, nullptr, &map, nullptr, 1.0f, c.heightFactor, false);
        const SxFloatRect drawn = changedBounds (original, picture);
        // Without this check a render that drew nothing could pass the containment test below
        // without proving anything.
        ASSERT_NE (drawn, kSxEmptyRect) << c.what;
        // The map and both factors must match the render call above, otherwise the two rectangles
        // describe different shadows.
        const SxFloatRect estimate = shading.estimateDropShadowBounds (map, nullptr, 1.0f, c.heightFactor);
        // The check is one-sided: an estimate may be larger than the shadow, but a single drawn
        // pixel outside it fails.
        EXPECT_TRUE (inside (drawn, estimate)) << c.what << ": drawn " << drawn.left << "," << drawn.top << ","
                                               << drawn.right << "," << drawn.bottom << " estimate " << estimate.left
                                               << "," << estimate.top << "," << estimate.right << "," << estimate.bottom;
    }
}

TEST (DropShadowBoundsTest, EstimateGrowsTheRectangleByOffsetAndBlur)
{
    const SxHeightMap flat (200, 100);
    // Overhead: no offset, only the stamped box's extra column and row and
    // the blur's reach trunc(11.5 x 1.125 + 4) = 16.
    SxShading overhead = shadingWith ({ lightAt (0.0f, 1.0f) });
    const SxFloatRect r (20.0f, 20.0f, 39.0f, 39.0f);
    // Left and top are 20 - 16 = 4. Right and bottom are 39 + 1 + 16 = 56, the 1 being the extra
    // column and row.
    EXPECT_EQ (overhead.estimateDropShadowBounds (flat, &r, 1.0f, 1.0f), SxFloatRect (4.0f, 4.0f, 56.0f, 56.0f));

    // Azimuth 0 casts towards smaller x only: the right edge is the
    // rectangle's own plus the blur's reach.
    SxShading low = shadingWith ({ lightAt (0.0f, 0.5f) });
    const SxFloatRect e = low.estimateDropShadowBounds (flat, &r, 1.0f, 1.0f);
    EXPECT_LT (e.left, 4.0f);
    // 39 + 16 = 55, one less than overhead, because the shift to the left swallows the extra
    // column. The top stays at 20 - 16 = 4, as this light gives no vertical offset.
    EXPECT_EQ (e.right, 55.0f);
    EXPECT_EQ (e.top, 4.0f);

    // Limited to the map; nothing for no lights or a rectangle outside.
    const SxFloatRect wide (-500.0f, -500.0f, 500.0f, 500.0f);
    // The result is in inclusive pixel positions, so a 200 x 100 map ends at 199 and 99.
    EXPECT_EQ (low.estimateDropShadowBounds (flat, &wide, 1.0f, 1.0f), SxFloatRect (0.0f, 0.0f, 199.0f, 99.0f));
    const SxFloatRect outside (300.0f, 10.0f, 400.0f, 20.0f);
    EXPECT_EQ (low.estimateDropShadowBounds (flat, &outside, 1.0f, 1.0f), kSxEmptyRect);
    EXPECT_EQ (shadingWith ({}).estimateDropShadowBounds (flat, nullptr, 1.0f, 1.0f), kSxEmptyRect);
    EXPECT_EQ (low.estimateDropShadowBounds (SxHeightMap(), nullptr, 1.0f, 1.0f), kSxEmptyRect);
}

TEST (DropShadowBoundsTest, CastOffsetForwardAndMirrored)
{
    SxLight light;
    light.azimuth = 0.0f;
    light.elevation = 0.5f;
    light.shadowHeight = 10.0f;
    const float t = lightCastTangent (light);
    // 0.1625 of pi is 29.25 degrees, so t is about 0.56.
    EXPECT_NEAR (t, std::tan (0.1625f * 3.141592f), 1.0e-5f);

    // Each call moves its point in place, hence two points with the same start. The shift is
    // shadowHeight 10 x factor 2 x t, about 11.2, so forward ends near x = 16.2 and mirrored near
    // -6.2.
    SxFloatPoint forward (5.0f, 7.0f), mirrored (5.0f, 7.0f);
    offsetByLightCast (forward, light, 2.0f);
    offsetByLightCastMirrored (mirrored, light, 2.0f);
    EXPECT_NEAR (forward.x, 5.0f + 20.0f * t, 1.0e-4f);
    EXPECT_NEAR (forward.y, 7.0f, 1.0e-4f);
    EXPECT_NEAR (mirrored.x, 5.0f - 20.0f * t, 1.0e-4f);

    light.elevation = 1.0f; // overhead: no offset
    SxFloatPoint still (5.0f, 7.0f);
    offsetByLightCast (still, light, 2.0f);
    EXPECT_NEAR (still.x, 5.0f, 1.0e-5f);
    light.elevationUpperModifier = NAN;
    // NaN compares unequal to everything, so this passes only if the bad modifier is turned into a
    // real 0, which keeps offsets built from it finite.
    EXPECT_EQ (lightCastTangent (light), 0.0f);
}

//==============================================================================
TEST (SimpleShadowTest, SharpShadowIsTheMaskAtTheOffset)
{
    SxImageRgbaBytes picture (40, 40);
    const SxImageAlphaByte mask = squareMask (40, 40, 10, 10, 19, 19);
    const uint32_t blue = SxPixel::makeWord (255, 0, 0, 200);
    renderSimpleShadow (picture, mask, blue, 0.0f, SxFloatPoint (5.7f, -3.2f));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // The offset is cut towards zero: 5.7 becomes 5, moving columns 10..19 to 15..24, and
            // -3.2 becomes -3, moving rows 10..19 to 7..16. Rounding would give columns 16..25,
            // and rounding down would give rows 6..15.
            const bool shadow = x >= 15 && x <= 24 && y >= 7 && y <= 16;
            EXPECT_EQ (picture.data[y * 40 + x].toWord(), shadow ? blue : 0u) << x << "," << y;
        }
}

TEST (SimpleShadowTest, BlurredShadowFadesOutAndStaysInTheGrownRectangle)
{
    SxImageRgbaBytes picture (80, 40);
    SxImageAlphaByte mask = squareMask (80, 40, 10, 10, 19, 19);
    for (int y = 10; y <= 19; ++y)
        for (int x = 60; x <= 69; ++x)
            mask.data[y * 80 + x] = 255; // a second square outside the rectangle
    // This covers just the first square. If the rectangle were ignored, the second square would
    // leave a shadow around columns 60..69 and the last loop would fail.
    const SxFloatRect rect (10.0f, 10.0f, 19.0f, 19.0f);
    renderSimpleShadow (picture, mask, SxPixel::makeWord (128, 0, 0, 0), 8.0f, SxFloatPoint (0.0f, 0.0f), &rect);

    auto alpha = [&] (int x, int y) { return (int) picture.data[y * 80 + x].a; };
    // Row 14 is followed outwards from near the centre, over the edge at column 10, to column 7,
    // which lies three pixels outside the mask.
    EXPECT_GT (alpha (14, 14), alpha (10, 14));
    EXPECT_GT (alpha (10, 14), alpha (7, 14));
    EXPECT_GT (alpha (7, 14), 0);                 // blurred past the edge
    // The square spans 10..19, so its centre is at 14.5 and pixels 14 and 15 mirror each other on
    // both axes. A blur that leans to one side would make them differ.
    EXPECT_EQ (alpha (14, 14), alpha (15, 15));   // symmetric about the centre
    EXPECT_LE (alpha (14, 14), 128);
    // Rectangle grown by 1.25 x 8 = 10: columns 0..29 only.
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 80; ++x)
            ASSERT_EQ (alpha (x, y), 0) << x << "," << y;
}

TEST (SimpleShadowTest, BadInputDrawsNothing)
{
    SxImageRgbaBytes picture (20, 20);
    // The mask covers the whole picture, so a shadow drawn by mistake would have somewhere to
    // show.
    const SxImageAlphaByte mask = squareMask (20, 20, 0, 0, 19, 19);
    const SxFloatRect outside (100.0f, 100.0f, 120.0f, 120.0f);
    renderSimpleShadow (picture, mask, 0xffffffffu, 4.0f, SxFloatPoint(), &outside);
    renderSimpleShadow (picture, mask, 0xffffffffu, NAN, SxFloatPoint());
    // 3.0e9 is beyond the range of a 32-bit int, where a plain conversion from float has no
    // defined result, so the offset has to be checked before it is converted.
    renderSimpleShadow (picture, mask, 0xffffffffu, 2.0f, SxFloatPoint (3.0e9f, -3.0e9f));
    renderSimpleShadow (picture, SxImageAlphaByte(), 0xffffffffu, 2.0f, SxFloatPoint());
    // One comparison serves all four calls, so a failure does not tell which of them drew.
    EXPECT_EQ (bytesOf (picture), bytesOf (SxImageRgbaBytes (20, 20)));
}

//==============================================================================
TEST (TileTextureTest, RepeatsTheTextureWrappingBothWays)
{
    const SxImageAlphaByte texture = randomMask (5, 3, 31);
    struct Case { float scale; float ox, oy; };
    for (const Case c : { Case { 1.0f, 0.0f, 0.0f }, Case { 1.0f, -7.0f, 2.0f }, Case { 0.5f, 3.0f, -1.0f } })
    {
        SxImageAlphaByte out (23, 11);
        tileTexture (out, texture, c.scale, SxFloatPoint (c.ox, c.oy));
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 23; ++x)
            {
                // Whole texture positions read one texture pixel exactly.
                const float u = ((float) x + c.ox) / c.scale, v = ((float) y + c.oy) / c.scale;
                // Positions between texture pixels blend and have no single source pixel. A scale
                // of 2, for example, would read 0.5 at x = 1.
                if (u != std::floor (u) || v != std::floor (v))
                    continue;
                // The C++ remainder keeps the sign of its left side, so 5 is added before the
                // second remainder. With offset -7, column 0 gives -7 % 5 = -2, then 3. At scale
                // 0.5 the columns read 2x + 6, stepping over every other texture pixel without
                // averaging.
                const int tx = (((int) u % 5) + 5) % 5, ty = (((int) v % 3) + 3) % 3;
                ASSERT_EQ (at (out, x, y), at (texture, tx, ty)) << c.scale << " " << x << "," << y;
            }
    }
}

TEST (TileTextureTest, InBetweenPositionsBlendAcrossTheSeam)
{
    SxImageAlphaByte texture (2, 1);
    texture.data[0] = 0;
    texture.data[1] = 200;
    SxImageAlphaByte out (8, 2);
    tileTexture (out, texture, 2.0f, SxFloatPoint());
    // Columns read 0, 0.5, 1, 1.5 (half way from the last pixel back to the first), 2 = 0, ...
    const uint8_t expected[] = { 0, 100, 200, 100, 0, 100, 200, 100 };
    // Row 1 reads the texture at height 0.5, which blends its single row with itself, so the
    // vertical wrap must leave these values unchanged.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ (at (out, x, 1), expected[x]) << x;
}

TEST (TileTextureTest, SmallScalesAverageDownAndReadNearest)
{
    // Four 4 x 4 blocks of one value each reduce to a 2 x 2 texture.
    SxImageAlphaByte texture (8, 8);
    const uint8_t values[2][2] = { { 10, 20 }, { 30, 40 } };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.data[y * 8 + x] = values[y / 4][x / 4];
    SxImageAlphaByte out (7, 5);
    // At scale 0.25 the reduced 2 x 2 texture is read at x + 1.5, and reading rounds down: column
    // 0 takes index 1, value 20. Rounding up would take index 2, which wraps to 0 and gives 10.
    tileTexture (out, texture, 0.25f, SxFloatPoint (1.5f, 0.0f));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ (at (out, x, y), values[y % 2][(x + 1) % 2]) << x << "," << y;
}

TEST (TileTextureTest, UnusableScaleOrTextureLeavesTheOutput)
{
    const SxImageAlphaByte texture = randomMask (4, 4, 3);
    for (float scale : { 0.0f, -1.0f, NAN, INFINITY })
    {
        SxImageAlphaByte out (6, 6);
        // Filling with 9 tells an untouched output from one overwritten with zeros.
        std::fill (out.data, out.data + 36, (uint8_t) 9);
        tileTexture (out, texture, scale, SxFloatPoint());
        EXPECT_EQ (at (out, 3, 3), 9) << scale;
    }
    // The final call below carries no expectation and just has to return. Its offset divided by
    // its scale is about 1.0e15 texture pixels, far beyond the range of an int.
    SxImageAlphaByte out (6, 6);
    tileTexture (out, SxImageAlphaByte(), 1.0f, SxFloatPoint());
    EXPECT_EQ (at (out, 3, 3), 0);
    // A tiny scale still reduces to at least one pixel.
    tileTexture (out, texture, 1.0e-6f, SxFloatPoint (-1.0e9f, 1.0e9f));
}

//==============================================================================
TEST (EmbossTest, SlopesFacingTheLightAreBrighter)
{
    // A vertical ridge repeated across the picture.
    SxImageAlphaByte ridge (16, 1);
    // The peak is 255 at x = 8 and the lowest value is 255 - 8 x 30 = 15 at x = 0, so the cast to
    // a byte never wraps.
    for (int x = 0; x < 16; ++x)
        ridge.data[x] = (uint8_t) (255 - std::abs (x - 8) * 30);
    auto brightness = [&] (float azimuth, int x) {
        // Embossing changes the picture in place, so each reading starts from a new flat grey and
        // no light adds to an earlier one.
        SxImageRgbaBytes picture = flatPicture (32, 12, SxPixel (255, 64, 64, 64));
        embossWithTiledTexture (picture, ridge, 1.0f, SxFloatPoint(), 1.0f, azimuth, 45.0f);
        return (int) picture.data[6 * 32 + x].r;
    };
    // Both columns have the height 255 - 4 x 30 = 135, so a difference in brightness comes from
    // the direction of the slope and not from the height.
    const int left = 4, right = 12; // on the two slopes of the first ridge
    // 90 and 270 degrees light along the rows, across the ridge.
    const int a = brightness (90.0f, left) - brightness (90.0f, right);
    const int b = brightness (270.0f, left) - brightness (270.0f, right);
    EXPECT_NE (a, 0);
    EXPECT_LT (a * b, 0) << a << " " << b; // turning the light round swaps the bright side
}

TEST (EmbossTest, FlatTextureKeepsAFlatGrey)
{
    SxImageAlphaByte flat (4, 4);
    std::fill (flat.data, flat.data + 16, (uint8_t) 200);
    SxImageRgbaBytes picture = flatPicture (20, 10, SxPixel (255, 64, 64, 64));
    embossWithTiledTexture (picture, flat, 1.0f, SxFloatPoint(), 3.0f, 30.0f, 60.0f);
    // One level of tolerance leaves room for rounding to whole bytes.
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR (picture.data[i].r, 64, 1) << i;
    // Settings that give no number change nothing.
    const SxImageRgbaBytes before (picture);
    // The reference copy was taken after the first emboss, so this comparison sees the effect of
    // the NaN call alone.
    embossWithTiledTexture (picture, flat, 1.0f, SxFloatPoint(), NAN, 30.0f, 60.0f);
    EXPECT_EQ (bytesOf (picture), bytesOf (before));
}
