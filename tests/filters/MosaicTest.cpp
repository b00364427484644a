#include "filters/mosaic/SxMosaic.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (MosaicGradients, FlatPictureHasMagnitudeFiveOnlyAtTheBorder)
{
    MosaicGrid grid;
    mosaicFindGradients (makeFlat (9, 7, SxPixel (255, 30, 200, 90)), grid, 1.0f);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 8 || y == 6;
            EXPECT_EQ (grid.magnitude[(size_t) (y * 9 + x)], border ? 5 : 0) << x << " " << y;
            EXPECT_EQ (grid.horizontal[(size_t) (y * 9 + x)], 128);
            EXPECT_EQ (grid.vertical[(size_t) (y * 9 + x)], 128);
        }

    // A vertical step from dark to light: the horizontal map moves off 128
    // at the step, the vertical one does not.
    SxImageRgbaBytes step = makeFlat (12, 6, SxPixel (255, 0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 6; x < 12; ++x)
            step.data[y * 12 + x] = SxPixel (255, 200, 200, 200);
    mosaicFindGradients (step, grid, 1.0f);
    EXPECT_NE (grid.horizontal[(size_t) (3 * 12 + 6)], 128);
    EXPECT_EQ (grid.vertical[(size_t) (3 * 12 + 6)], 128);
    EXPECT_GT (grid.magnitude[(size_t) (3 * 12 + 6)], 50);
    EXPECT_EQ (grid.magnitude[(size_t) (3 * 12 + 1)], 0);
}

TEST (MosaicClip, KeepsTheLeftSideOfTheLine)
{
    const std::vector<SxFloatPoint> square { { -2, -2 }, { 2, -2 }, { 2, 2 }, { -2, 2 } };
    std::vector<SxFloatPoint> out;
    // Direction straight down through the origin: side = -x, keeping x <= 0.
    mosaicClipPolygon (square, out, SxFloatPoint (0, 1), SxFloatPoint (0, 0));
    ASSERT_EQ (out.size(), 4u);
    for (const SxFloatPoint& p : out)
        EXPECT_LE (p.x, 0.0f);
    EXPECT_FLOAT_EQ (out[0].x, -2.0f); // the first edge runs from the last vertex
    EXPECT_FLOAT_EQ (out[1].x, 0.0f);
    EXPECT_FLOAT_EQ (out[1].y, -2.0f);

    // The line x = 4.5 cuts one vertex off a twelve-sided polygon and adds
    // two crossings: all thirteen points are kept.
    std::vector<SxFloatPoint> many;
    for (int i = 0; i < 12; ++i)
        many.emplace_back (std::cos (i * 0.5236f) * 5.0f, std::sin (i * 0.5236f) * 5.0f);
    mosaicClipPolygon (many, out, SxFloatPoint (0, 1), SxFloatPoint (4.5f, 0.0f));
    EXPECT_EQ (out.size(), 13u);
}

namespace
{
SxImageRgbaBytes mosaicOf (const SxImageRgbaBytes& src, SxImageAlphaByte* mask, int size, int spacing, float neatness,
                           uint8_t outline)
{
    setMosaicDrawCounter (0);
    SxImageRgbaBytes out (src);
    applyMosaic (out, mask, size, spacing, 0, neatness, 0, outline);
    return out;
}
} // namespace

// Tiles of 12 touching (spacing 0) on a regular grid (neatness 1): the tile
// from (6, 6) to (18, 18) lit from 135 degrees.
TEST (Mosaic, FlatPictureTileValues)
{
    const SxImageRgbaBytes flat = makeFlat (30, 30, SxPixel (255, 100, 100, 100));
    const SxImageRgbaBytes out = mosaicOf (flat, nullptr, 12, 0, 1.0f, 0);
    struct Case { int x, y; SxPixel expected; };
    const Case cases[] = {
        { 11, 11, SxPixel (255, 100, 100, 100) }, // more than 4 from every edge
        { 6, 11, SxPixel (255, 127, 127, 127) },  // on the left edge: 0.25 x 0.7071 toward white
        { 11, 8, SxPixel (255, 113, 113, 113) },  // 2 below the top edge: half of that
        { 17, 11, SxPixel (222, 87, 87, 87) },    // 1 inside the right edge: toward transparent black
    };
    for (const Case& c : cases)
        EXPECT_EQ (pixelAt (out, c.x, c.y), c.expected) << c.x << " " << c.y;

    const MosaicParams& p = mosaicParams();
    EXPECT_EQ (p.tileType, 0);
    EXPECT_EQ (p.tileSize, 12.0f);
    EXPECT_EQ (p.colourVariation, 0.0f);
    EXPECT_EQ (p.antialiasing, 0);
}

// The mask is filled by the polygon fill, which leaves the crossing pixels
// out, so it lies inside the tiles the outline paints black.
TEST (Mosaic, OutlineMaskAndGaps)
{
    const SxImageRgbaBytes src = makeNoise (26, 21, 5, true);
    const SxPixel black (255, 0, 0, 0);

    // Touching tiles cover everything: all black.
    SxImageAlphaByte mask = makeFlatMask (26, 21, 7);
    const SxImageRgbaBytes touching = mosaicOf (src, &mask, 8, 0, 1.0f, 1);
    EXPECT_TRUE (picturesEqual (touching, makeFlat (26, 21, black)));
    int set = 0;
    for (int64_t i = 0; i < src.getPixelCount(); ++i)
    {
        EXPECT_TRUE (mask.data[i] == 0 || mask.data[i] == 255);
        set += mask.data[i] == 255;
    }
    EXPECT_GT (set, 26 * 21 / 2);

    // Spacing above half the tile: tiles at half size; the picture unchanged
    // in the gaps, the mask only on black pixels.
    const SxImageRgbaBytes gapped = mosaicOf (src, &mask, 8, 5, 1.0f, 1);
    int covered = 0, masked = 0;
    for (int64_t i = 0; i < src.getPixelCount(); ++i)
    {
        const bool isBlack = gapped.data[i] == black;
        covered += isBlack;
        if (! isBlack)
            EXPECT_EQ (gapped.data[i], src.data[i]) << i;
        if (mask.data[i] != 0)
        {
            ++masked;
            EXPECT_EQ (mask.data[i], 255);
            EXPECT_TRUE (isBlack) << i;
        }
    }
    EXPECT_GT (masked, 0);
    EXPECT_LT (covered, 26 * 21 / 2);
}

TEST (Mosaic, SmallTilesCountAsFourAndRunsRepeatFromTheSameCounter)
{
    const SxImageRgbaBytes src = makeNoise (19, 17, 3, true);
    const SxImageRgbaBytes four = mosaicOf (src, nullptr, 4, 1, 0.5f, 0);
    EXPECT_TRUE (picturesEqual (mosaicOf (src, nullptr, 2, 1, 0.5f, 0), four));
    EXPECT_TRUE (picturesEqual (mosaicOf (src, nullptr, -3, 1, 0.5f, 0), four));
    EXPECT_FALSE (picturesEqual (four, src));

    // On a flat picture with neatness 0 the inner vertices take their
    // fallback positions; a run from the same counter repeats.
    const SxImageRgbaBytes flat = makeFlat (100, 90, SxPixel (255, 90, 120, 150));
    const SxImageRgbaBytes first = mosaicOf (flat, nullptr, 20, 4, 0.0f, 1);
    EXPECT_TRUE (picturesEqual (mosaicOf (flat, nullptr, 20, 4, 0.0f, 1), first));
}
