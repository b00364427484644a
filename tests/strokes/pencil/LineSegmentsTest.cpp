#include "strokes/pencil/SxLineSegments.h"

#include "core/images/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
void setPixel (SxImageAlphaByte& mask, int x, int y, uint8_t v)
{
    mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = v;
}

void fillBox (SxImageAlphaByte& mask, int x0, int y0, int x1, int y1, uint8_t v)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            setPixel (mask, x, y, v);
}

std::vector<SxSegment> detect (const SxImageAlphaByte& mask)
{
    std::vector<SxSegment> segments;
    detectLineSegments (mask, segments, 5.0f, 50.0f, 4.0f, 1.0f);
    return segments;
}

TEST (LineStaysAtOrAbove, FollowsTheBresenhamLine)
{
    SxImageAlphaByte mask (12, 12);
    // The pixels of the line from (1, 1) to (9, 5), each exactly 100.
    const int shallow[][2] = { { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 3 }, { 5, 3 }, { 6, 4 }, { 7, 4 }, { 8, 5 }, { 9, 5 } };
    for (auto& p : shallow)
        setPixel (mask, p[0], p[1], 100);

    struct Case { SxFloatPoint from, to; int threshold; bool expected; };
    const Case cases[] = {
        { { 1, 1 }, { 9, 5 }, 100, true },      // every pixel of the line is exactly 100
        { { 1.9f, 1.7f }, { 9.8f, 5.9f }, 100, true },   // coordinates are truncated
        { { 1, 1 }, { 9, 5 }, 101, false },
        { { 9, 5 }, { 1, 1 }, 100, false },     // drawn backwards the steps land elsewhere
        { { 1, 1 }, { 1, 1 }, 100, true },      // a single pixel
        { { 0, 0 }, { 0, 0 }, 1, false },
        { { 1, 1 }, { 10, 5 }, 100, false },    // the end pixel is tested too
        { { 1, 1 }, { 20, 5 }, 0, false },      // pixels outside fail
    };
    for (const auto& c : cases)
        EXPECT_EQ (lineStaysAtOrAbove (mask, c.from, c.to, c.threshold), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y << " at " << c.threshold;

    SxImageAlphaByte steep (12, 12);
    const int steepLine[][2] = { { 2, 0 }, { 2, 1 }, { 3, 2 }, { 3, 3 }, { 4, 4 }, { 4, 5 }, { 4, 6 }, { 5, 7 }, { 5, 8 } };
    for (auto& p : steepLine)
        setPixel (steep, p[0], p[1], 200);
    EXPECT_TRUE (lineStaysAtOrAbove (steep, { 2, 0 }, { 5, 8 }, 200));
    setPixel (steep, 4, 5, 199);
    EXPECT_FALSE (lineStaysAtOrAbove (steep, { 2, 0 }, { 5, 8 }, 200));
}

TEST (DetectLineSegments, HorizontalLineGivesTwoSegments)
{
    SxImageAlphaByte mask (48, 16);
    fillBox (mask, 0, 8, 39, 8, 255);

    const auto segments = detect (mask);
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_EQ (segments[0].mPt1, SxFloatPoint (0, 8));
    EXPECT_EQ (segments[0].mPt2, SxFloatPoint (34, 8));
    EXPECT_EQ (segments[1].mPt1, SxFloatPoint (36, 8));
    EXPECT_EQ (segments[1].mPt2, SxFloatPoint (2, 8));
}

TEST (DetectLineSegments, NothingWithoutABrightEnoughRegion)
{
    SxImageAlphaByte empty (40, 40);
    EXPECT_TRUE (detect (empty).empty());

    SxImageAlphaByte faint (40, 40);
    fillBox (faint, 0, 0, 39, 39, 100);    // not above 100: no seed, no fill
    EXPECT_TRUE (detect (faint).empty());

    SxImageAlphaByte blob (40, 40);
    fillBox (blob, 4, 4, 6, 6, 255);       // reaches 2 pixels from its seed: not past near 3
    EXPECT_TRUE (detect (blob).empty());
}

TEST (DetectLineSegments, KeepsToTheBrightRegion)
{
    // An L: a vertical bar down from the seed at (4, 4) and a bar along the
    // bottom. The far corner of the L cannot be seen from the seed in a
    // straight line; the segment must stay on bright pixels.
    SxImageAlphaByte mask (40, 40);
    fillBox (mask, 4, 4, 6, 30, 255);
    fillBox (mask, 4, 28, 30, 30, 255);

    const auto segments = detect (mask);
    ASSERT_FALSE (segments.empty());
    EXPECT_EQ (segments[0].mPt1, SxFloatPoint (4, 4));
    for (const auto& s : segments)
    {
        EXPECT_TRUE (lineStaysAtOrAbove (mask, s.mPt1, s.mPt2, 100));
        const float dx = std::abs (s.mPt2.x - s.mPt1.x), dy = std::abs (s.mPt2.y - s.mPt1.y);
        EXPECT_TRUE (dx > 3 || dy > 3);
        EXPECT_LT (dx, 35.0f);
        EXPECT_LT (dy, 35.0f);
    }
    // From (4, 4) the farthest visible pixel lies at the bottom of the bar.
    EXPECT_EQ (segments[0].mPt2.y, 30.0f);
}

TEST (DetectLineSegments, SmallAndOddParametersStayBounded)
{
    // A wholly bright mask with a tiny maximum length and large steps: the
    // fill stops at once, and nothing is read outside the mask.
    SxImageAlphaByte mask (30, 20);
    fillBox (mask, 0, 0, 29, 19, 255);
    struct Case { float minLength, maxLength, scan, neighbour; };
    const Case cases[] = { { 1, 2, 1, 1 }, { 0, 0, 0, 1 }, { 5, 50, 4, 7.5f }, { 5, 50, 4, -3 }, { 5, 50, 4, 0 } };
    for (const auto& c : cases)
    {
        std::vector<SxSegment> segments;
        detectLineSegments (mask, segments, c.minLength, c.maxLength, c.scan, c.neighbour);
        for (const auto& s : segments)
        {
            EXPECT_GE (s.mPt2.x, 0.0f);
            EXPECT_LT (s.mPt2.x, 30.0f);
        }
    }
    // Appends without clearing.
    std::vector<SxSegment> segments (3);
    detectLineSegments (mask, segments, 5, 50, 4, 1);
    EXPECT_GT (segments.size(), 3u);
}
} // namespace
