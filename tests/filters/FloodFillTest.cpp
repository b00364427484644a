#include "filters/floods/SxFloodFills.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <string>

using namespace lumetra::filtertest;

namespace
{
// Rows of '.' (0) and '#' (255) into a mask, and back.
SxImageAlphaByte maskFrom (std::initializer_list<const char*> rows)
{
    const int h = (int) rows.size();
    const int w = (int) std::string (*rows.begin()).size();
    SxImageAlphaByte mask (w, h);
    int y = 0;
    for (const char* row : rows)
    {
        for (int x = 0; x < w; ++x)
            mask.data[y * w + x] = row[x] == '#' ? 255 : 0;
        ++y;
    }
    return mask;
}

std::string labelRows (const Gray16Image& labels)
{
    std::string s;
    for (int y = 0; y < labels.height; ++y)
    {
        for (int x = 0; x < labels.width; ++x)
            s += (char) ('0' + labels.data[y * labels.width + x]);
        s += '\n';
    }
    return s;
}

std::string maskRows (const SxImageAlphaByte& mask)
{
    std::string s;
    for (int y = 0; y < mask.height; ++y)
    {
        for (int x = 0; x < mask.width; ++x)
            s += mask.data[y * mask.width + x] ? '#' : '.';
        s += '\n';
    }
    return s;
}

void expectBox (const SxFloatRect& r, float l, float t, float rr, float b)
{
    EXPECT_EQ (r.left, l);
    EXPECT_EQ (r.top, t);
    EXPECT_EQ (r.right, rr);
    EXPECT_EQ (r.bottom, b);
}
} // namespace

TEST (PolygonFill, OpenAndClosedFormsFillTheInsideOnly)
{
    std::vector<SxFloatPoint> open { { 1.5f, 1.0f }, { 6.0f, 1.0f }, { 6.9f, 5.0f }, { 1.0f, 5.2f } };
    std::vector<SxFloatPoint> closed = open;
    closed.push_back (open.front());

    SxImageAlphaByte a (8, 7), b (8, 7);
    fillPolygon (a, open, 1.0f);
    fillPolygon (b, closed, 1.0f);
    EXPECT_EQ (open.size(), 5u); // closed in place
    EXPECT_EQ (closed.size(), 5u);
    EXPECT_TRUE (picturesEqual (a, b));
    // The crossings at x = 1 and 6 stay clear; row 5 (the top end) is not filled.
    EXPECT_EQ (maskRows (a), "........\n"
                             "..####..\n"
                             "..####..\n"
                             "..####..\n"
                             "..####..\n"
                             "........\n"
                             "........\n");
}

TEST (PolygonFill, ValuesFlatFormsAndClipping)
{
    struct Case { float value; int byte; };
    for (const Case c : { Case { 0.5f, 127 }, Case { 1.0f, 255 }, Case { 200.7f, 200 }, Case { 900.0f, 255 }, Case { 0.0f, 0 } })
    {
        SxImageAlphaByte mask = makeFlatMask (5, 5, 9);
        std::vector<SxFloatPoint> square { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } };
        fillPolygon (mask, square, c.value);
        EXPECT_EQ (byteAt (mask, 2, 2), c.byte) << c.value;
        EXPECT_EQ (byteAt (mask, 0, 2), 9);
    }

    SxImageAlphaByte flat (6, 6);
    std::vector<SxFloatPoint> line { { 0, 3 }, { 5, 3 }, { 2, 3 } };
    fillPolygon (flat, line, 1.0f);
    EXPECT_TRUE (picturesEqual (flat, makeFlatMask (6, 6, 0)));

    // Vertices far above, below, left and right of the mask: only the mask's
    // own rows and columns are written.
    SxImageAlphaByte clipped (6, 5);
    std::vector<SxFloatPoint> big { { -50, -40 }, { 60, -40 }, { 60, 70 }, { -50, 70 } };
    fillPolygon (clipped, big, 1.0f);
    EXPECT_TRUE (picturesEqual (clipped, makeFlatMask (6, 5, 255)));

    SxImageAlphaByte diamond (9, 9);
    std::vector<SxFloatPoint> d { { 4, -3 }, { 11, 4 }, { 4, 11 }, { -3, 4 } };
    fillPolygon (diamond, d, 1.0f);
    EXPECT_EQ (byteAt (diamond, 4, 0), 255);
    EXPECT_EQ (byteAt (diamond, 0, 0), 0);
    EXPECT_EQ (byteAt (diamond, 4, 4), 255);
}

TEST (FloodSelect, ExactColourAndSoftCoverage)
{
    SxImageRgbaBytes picture = makeFlat (5, 3, SxPixel (255, 100, 50, 20));
    picture.data[2] = SxPixel (255, 105, 50, 20);  // (2, 0): 5 off in red
    picture.data[7] = SxPixel (255, 0, 0, 0);      // (2, 1): a wall
    picture.data[12] = SxPixel (255, 0, 0, 0);     // (2, 2)

    // All tolerances 0: only identical pixels, at 255; (2, 0) differs, and the
    // wall cuts the right side off.
    SxImageAlphaByte exact (5, 3);
    floodSelect (picture, exact, { 0.0f, 0.0f }, 0, 0, 0, 0);
    EXPECT_EQ (maskRows (exact), "##...\n##...\n##...\n");
    EXPECT_EQ (byteAt (exact, 1, 1), 255);

    // Tolerance 10 in red: (2, 0) is 0.5 away, coverage 127, and the fill
    // passes it to reach the right side.
    SxImageAlphaByte soft (5, 3);
    floodSelect (picture, soft, { 0.0f, 0.0f }, 10, 0, 0, 0);
    EXPECT_EQ (byteAt (soft, 2, 0), 127);
    EXPECT_EQ (byteAt (soft, 4, 2), 255);
    EXPECT_EQ (byteAt (soft, 2, 1), 0);

    // A full mask byte stops the fill.
    SxImageAlphaByte blocked (5, 3);
    for (int y = 0; y < 3; ++y)
        blocked.data[y * 5 + 1] = 255;
    floodSelect (picture, blocked, { 0.0f, 1.0f }, 10, 0, 0, 0);
    EXPECT_EQ (byteAt (blocked, 0, 0), 255);
    EXPECT_EQ (byteAt (blocked, 3, 0), 0);

    // Seeds outside the picture read nothing outside it.
    SxImageAlphaByte outside (5, 3);
    floodSelect (picture, outside, { -3.0f, 9.0f }, 10, 10, 10, 10);
    floodSelect (picture, outside, { 50.0f, 1.0f }, 10, 10, 10, 10);
    EXPECT_TRUE (picturesEqual (outside, makeFlatMask (5, 3, 0)));
}

TEST (FloodLabel, LabelsOneRegionAndReturnsItsBox)
{
    const SxImageAlphaByte mask = maskFrom ({ "..#....",
                                             ".###..#",
                                             "..#.###",
                                             "....#.." });
    Gray16Image labels (7, 4);
    expectBox (floodLabel (mask, labels, 128, 2, 1, 3), 1, 0, 3, 2);
    expectBox (floodLabel (mask, labels, 128, 6, 1, 4), 4, 1, 6, 3);
    EXPECT_EQ (labelRows (labels), "0030000\n0333004\n0030444\n0000400\n");

    // Already labelled, below the threshold, or outside: nothing changes.
    floodLabel (mask, labels, 128, 2, 1, 5);
    floodLabel (mask, labels, 128, 0, 0, 5);
    floodLabel (mask, labels, 128, -1, 2, 5);
    floodLabel (mask, labels, 128, 7, 4, 5);
    EXPECT_EQ (labelRows (labels), "0030000\n0333004\n0030444\n0000400\n");
}

TEST (FloodGraded, GradesByDistanceAboveTheThreshold)
{
    SxImageAlphaByte source (5, 1);
    const uint8_t bytes[] = { 100, 177, 255, 99, 200 };
    std::memcpy (source.data, bytes, 5);
    SxImageAlphaByte out (5, 1);
    expectBox (floodGraded (source, out, 100, 1, 0), 0, 0, 2, 0);
    EXPECT_EQ (byteAt (out, 0, 0), 1);   // at the threshold
    EXPECT_EQ (byteAt (out, 1, 0), 127); // trunc(77 / 155 x 255) + 1
    EXPECT_EQ (byteAt (out, 2, 0), 255);
    EXPECT_EQ (byteAt (out, 3, 0), 0);   // below: the fill stops
    EXPECT_EQ (byteAt (out, 4, 0), 0);

    SxImageAlphaByte top (5, 1);
    floodGraded (source, top, 255, 2, 0);
    EXPECT_EQ (byteAt (top, 2, 0), 255);
    EXPECT_EQ (byteAt (top, 1, 0), 0);
}

TEST (LabelRegions, SeparateAndSingleModes)
{
    const SxImageAlphaByte mask = maskFrom ({ "#..#.",
                                             "#....",
                                             "...##",
                                             ".#..." });
    Gray16Image labels (5, 4);
    labels.data[7] = 9; // cleared first
    std::vector<SxFloatRect> regions;
    std::vector<SxFloatPoint> seeds;
    labelRegions (mask, &labels, regions, seeds, 200, 0x101);
    ASSERT_EQ (regions.size(), 4u);
    EXPECT_EQ (labelRows (labels), "10020\n10000\n00033\n04000\n");
    expectBox (regions[0], 0, 0, 0, 1);
    expectBox (regions[2], 3, 2, 4, 2);
    EXPECT_EQ (seeds[3].x, 1.0f);
    EXPECT_EQ (seeds[3].y, 3.0f);

    // Without a label map the same boxes come out.
    std::vector<SxFloatRect> noMap;
    labelRegions (mask, nullptr, noMap, seeds, 200, 1);
    EXPECT_EQ (noMap.size(), 4u);

    // One region: the box of every qualifying pixel inside the rectangle.
    std::vector<SxFloatRect> one;
    const SxFloatRect area (1, 0, 4, 3);
    labelRegions (mask, &labels, one, seeds, 200, 0x100, &area);
    ASSERT_EQ (one.size(), 1u);
    expectBox (one[0], 1, 0, 4, 3);
    EXPECT_EQ (labelRows (labels), "00010\n00000\n00011\n01000\n");

    std::vector<SxFloatRect> none;
    labelRegions (makeFlatMask (5, 4, 199), &labels, none, seeds, 200, 0);
    EXPECT_TRUE (none.empty());
}

TEST (LabelRegions, StopsAtTheRegionLimit)
{
    SxImageAlphaByte dots (90, 50);
    for (int y = 0; y < 50; y += 2)
        for (int x = 0; x < 90; x += 2)
            dots.data[y * 90 + x] = 255;
    std::vector<SxFloatRect> regions;
    std::vector<SxFloatPoint> seeds;
    labelRegions (dots, nullptr, regions, seeds, 128, 1);
    EXPECT_EQ (regions.size(), (size_t) kMaxRegionCount);
}

TEST (CleanRegionMask, InvertsAFullFrameAndCountsRegions)
{
    // A white frame around a black hole: the white reaches every edge, so
    // the mask is inverted and the hole is the one region.
    SxImageAlphaByte frame = maskFrom ({ "######",
                                        "#....#",
                                        "#....#",
                                        "######" });
    frame.data[0] = 130; // two-level form: 130 becomes 255
    EXPECT_TRUE (cleanRegionMask (frame, 1));
    EXPECT_EQ (maskRows (frame), "......\n.####.\n.####.\n......\n");
    EXPECT_EQ (byteAt (frame, 1, 1), 255);

    // Three regions with at most two allowed (the smoothing radius is 0 on a
    // picture this small): untouched.
    const SxImageAlphaByte three = maskFrom ({ "#.#.#.", "......", "......" });
    SxImageAlphaByte m (three);
    EXPECT_FALSE (cleanRegionMask (m, 2));
    EXPECT_TRUE (picturesEqual (m, three));

    SxImageAlphaByte empty = makeFlatMask (4, 4, 100);
    EXPECT_FALSE (cleanRegionMask (empty, 5));
    EXPECT_TRUE (picturesEqual (empty, makeFlatMask (4, 4, 100)));
}

TEST (CleanRegionMask, TwoLevelStepSplitsAt128BeforeCounting)
{
    // Bytes of 128..199 lie below the labelling threshold of 200: they count
    // as regions only because the copy is first reduced to 0 and 255; 127
    // drops to 0 and is no region.
    SxImageAlphaByte m = makeFlatMask (6, 3, 0);
    m.data[0] = 128;
    m.data[3] = 127;
    m.data[5] = 199;
    m.data[1 * 6 + 2] = 160; // the white does not reach the bottom row: no inversion
    const SxImageAlphaByte original (m);

    EXPECT_FALSE (cleanRegionMask (m, 2)); // three regions
    EXPECT_TRUE (picturesEqual (m, original));

    EXPECT_TRUE (cleanRegionMask (m, 3));
    EXPECT_EQ (maskRows (m), "#....#\n..#...\n......\n");
    EXPECT_EQ (byteAt (m, 0, 0), 255);
    EXPECT_EQ (byteAt (m, 5, 0), 255);
    EXPECT_EQ (byteAt (m, 2, 1), 255);
    EXPECT_EQ (byteAt (m, 3, 0), 0);
}
