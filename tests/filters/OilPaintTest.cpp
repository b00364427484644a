#include "filters/paint/SxOilPaint.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

namespace
{
SxPixel loweredByOne (SxPixel p)
{
    auto down = [] (uint8_t v) { return (uint8_t) (v > 0 ? v - 1 : 0); };
    return SxPixel (p.a, down (p.r), down (p.g), down (p.b));
}

SxImageAlphaByte roundBrush (int side)
{
    SxImageAlphaByte mask (side, side);
    const float c = 0.5f * (float) (side - 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mask.data[y * side + x] = (x - c) * (x - c) + (y - c) * (y - c) <= c * c ? 255 : 0;
    return mask;
}

// The references' full histograms: a pixel counts in its luminance bin and
// adds its red, green and blue to that bin's sums.
void addToBins (int32_t* counts, int32_t* sums, SxPixel p)
{
    const int bin = (int) (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
    counts[bin] += 1;
    sums[256 + bin] += p.r;
    sums[512 + bin] += p.g;
    sums[768 + bin] += p.b;
}
} // namespace

// The total weight starts at 0.000001 and the quotient is truncated, so a
// flat picture comes back one lower in every non-zero channel, whatever the
// neighbourhood; alpha is never touched. (A round brush scaled to one or two
// pixels keeps only its blank corner, so the small sizes take a solid brush.)
TEST (OilPaint, FlatPictureLosesOneLevel)
{
    const SxImageAlphaByte round = roundBrush (9);
    const SxImageAlphaByte solid = makeFlatMask (3, 3, 255);
    for (SxPixel colour : { SxPixel (255, 255, 1, 0), SxPixel (17, 128, 64, 200), SxPixel (0, 0, 0, 0) })
        for (float size : { 0.0f, 1.0f, 2.0f, 5.0f })
        {
            const SxImageAlphaByte& brush = size < 2.0f ? solid : round;
            const SxImageRgbaBytes expected = makeFlat (7, 6, loweredByOne (colour));
            SxImageRgbaBytes disc = makeFlat (7, 6, colour);
            oilPaintDisc (disc, size);
            EXPECT_TRUE (picturesEqual (disc, expected)) << size;
            SxImageRgbaBytes rows = makeFlat (7, 6, colour);
            oilPaintRows (rows, brush, size);
            EXPECT_TRUE (picturesEqual (rows, expected)) << size;
            SxImageRgbaBytes banded = makeFlat (7, 6, colour);
            oilPaint (banded, brush, size);
            EXPECT_TRUE (picturesEqual (banded, expected)) << size;
        }
}

TEST (OilPaint, BinAverageWeighsTheFullestLevels)
{
    int32_t counts[256] = {};
    int32_t sums[4 * 256] = {};
    // Three white pixels in bin 255, two black in bin 0: weights 1 and (2/3)^8.
    counts[255] = 3;
    sums[256 + 255] = sums[512 + 255] = sums[768 + 255] = 3 * 255;
    counts[0] = 2;
    uint8_t out[4] = { 42, 0, 0, 0 };
    oilPaintBinAverage (counts, sums, 8.0f, out, 4);
    EXPECT_EQ (out[0], 42);
    EXPECT_EQ (out[1], 245); // 255 / (1 + 0.039 + 0.000001)
    EXPECT_EQ (out[3], 245);

    // A fractional exponent takes the power: (2/3)^0.5 = 0.8165.
    oilPaintBinAverage (counts, sums, 0.5f, out, 4);
    EXPECT_EQ (out[1], 140); // 255 / 1.8165

    // No counts at all: every channel 0.
    int32_t none[256] = {};
    oilPaintBinAverage (none, sums, 8.0f, out, 4);
    EXPECT_EQ (out[1], 0);
}

// Radius 1 (size 2 or 3): the disc is the pixel and its four neighbours, so
// a lone dark pixel on white is painted over by its four white neighbours,
// and corners see only the part of the disc inside the picture.
TEST (OilPaint, DiscTakesTheDominantLevel)
{
    SxImageRgbaBytes picture = makeFlat (5, 5, SxPixel (255, 200, 200, 200));
    picture.data[12] = SxPixel (255, 0, 0, 0);
    picture.data[0] = SxPixel (255, 0, 0, 0);
    oilPaintDisc (picture, 3.0f);

    // Centre: four of 200 against one of 0 -> 200 / (1 + 0.25^8 + 1e-6).
    EXPECT_EQ (pixelAt (picture, 2, 2), SxPixel (255, 199, 199, 199));
    // Corner: itself (0) and two neighbours of 200.
    EXPECT_EQ (pixelAt (picture, 0, 0).r, (int) (200.0f / (1.0f + 1.0f / 256.0f + 0.000001f)));
    // The neighbour of the dark centre: 4 x 200, 1 x 0.
    EXPECT_EQ (pixelAt (picture, 2, 1).r, 199);
}

// The brush shape decides the neighbourhood: a horizontal bar keeps each row
// of a picture of horizontal stripes to itself, a disc mixes them.
TEST (OilPaint, BrushShapeSetsTheNeighbourhood)
{
    SxImageRgbaBytes stripes (6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            stripes.data[y * 6 + x] = (y % 2) ? SxPixel (255, 250, 10, 10) : SxPixel (255, 10, 250, 10);

    SxImageAlphaByte bar (5, 5);
    for (int x = 0; x < 5; ++x)
        bar.data[2 * 5 + x] = 255;

    SxImageRgbaBytes painted (stripes);
    oilPaintRows (painted, bar, 4.0f);
    for (int64_t i = 0; i < 36; ++i)
        EXPECT_EQ (painted.data[i], loweredByOne (stripes.data[i])) << i;

    SxImageRgbaBytes disc (stripes);
    oilPaintDisc (disc, 4.0f);
    EXPECT_NE (disc.data[14], loweredByOne (stripes.data[14]));
}

TEST (OilPaint, TwoBandsEqualOneBand)
{
    const SxImageAlphaByte brush = roundBrush (12);
    for (int height : { 1, 2, 9, 24, 31 })
        for (float size : { 1.0f, 3.0f, 6.5f, 20.0f })
        {
            const SxImageRgbaBytes src = makeNoise (13, height, 5 + height);
            SxImageRgbaBytes single (src);
            oilPaintRows (single, brush, size);
            SxImageRgbaBytes banded (src);
            oilPaint (banded, brush, size);
            EXPECT_TRUE (picturesEqual (banded, single)) << height << " " << size;
        }
}

// The filter visits only the bins a window filled; the reference here counts
// each window into full 256-bin arrays and averages them all.
TEST (OilPaint, DiscMatchesAFullHistogramReference)
{
    const SxImageRgbaBytes src = makeNoise (11, 9, 77);
    for (float size : { 3.0f, 7.0f })
    {
        const int r = (int) size / 2;
        SxImageRgbaBytes expected (src);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x)
            {
                int32_t counts[256] = {};
                int32_t sums[4 * 256] = {};
                for (int yy = std::max (0, y - r); yy < std::min (9, y + r + 1); ++yy)
                    for (int xx = std::max (0, x - r); xx < std::min (11, x + r + 1); ++xx)
                        if ((xx - x) * (xx - x) + (yy - y) * (yy - y) <= r * r)
                            addToBins (counts, sums, pixelAt (src, xx, yy));
                oilPaintBinAverage (counts, sums, 8.0f, (uint8_t*) &expected.data[y * 11 + x], 4);
            }
        SxImageRgbaBytes painted (src);
        oilPaintDisc (painted, size);
        EXPECT_TRUE (picturesEqual (painted, expected)) << size;
    }
}

// A brush with gaps inside its rows (a ring and a stray dot): the sliding
// window must drop and add pixels at every gap edge.
TEST (OilPaint, GappedBrushMatchesAFullHistogramReference)
{
    SxImageAlphaByte brush (7, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
        {
            const int d2 = (x - 3) * (x - 3) + (y - 3) * (y - 3);
            brush.data[y * 7 + x] = (d2 >= 4 && d2 <= 9) || (x == 3 && y == 3) ? 255 : 0;
        }
    brush.data[0] = 200;

    const SxImageRgbaBytes src = makeNoise (12, 10, 31);
    SxImageRgbaBytes expected (src);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
        {
            int32_t counts[256] = {};
            int32_t sums[4 * 256] = {};
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= 12 || yy >= 10 || brush.data[(dy + 3) * 7 + dx + 3] < 128)
                        continue;
                    addToBins (counts, sums, pixelAt (src, xx, yy));
                }
            oilPaintBinAverage (counts, sums, 8.0f, (uint8_t*) &expected.data[y * 12 + x], 4);
        }
    SxImageRgbaBytes painted (src);
    oilPaintRows (painted, brush, 6.0f);
    EXPECT_TRUE (picturesEqual (painted, expected));
}
