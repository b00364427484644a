#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
uint8_t at (const SxImageAlphaByte& m, int x, int y)
{
    return m.data[(size_t) y * (size_t) m.width + (size_t) x];
}

struct StampCase
{
    int diameter;
    float softness;
    int size;
    int centreValue;   // the byte at (size / 2, size / 2)
    int cornerValue;   // the byte at (0, 0)
};

class StampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P (StampTest, SizeCentreAndCorner)
{
    const auto c = GetParam();
    SxBrush brush (c.diameter, c.softness, 1.0f);
    const SxImageAlphaByte& stamp = *brush.getStamp (1.0f);

    ASSERT_EQ (stamp.width, c.size);
    ASSERT_EQ (stamp.height, c.size);
    EXPECT_EQ (at (stamp, c.size / 2, c.size / 2), c.centreValue);
    EXPECT_EQ (at (stamp, 0, 0), c.cornerValue);
}

INSTANTIATE_TEST_SUITE_P (Diameters, StampTest, ::testing::Values (
    StampCase { 10, 1.0f, 10, 255, 0 },
    StampCase { 10, 0.0f, 10, 255, 0 },
    StampCase { 0, 1.0f, 1, 0, 0 },      // R = 0: nothing lies inside
    StampCase { 1, 1.0f, 1, 0, 0 },      // the only pixel lies 0.71 from the centre
    StampCase { 2, 0.0f, 2, 255, 0 }));

TEST (Brush, HardStampIsFullInsideTheRadiusAndEmptyBeyond)
{
    SxBrush brush (10, 0.0f, 1.0f);
    const SxImageAlphaByte& stamp = *brush.getStamp (1.0f);

    for (int i = 0; i < stamp.height; ++i)
        for (int j = 0; j < stamp.width; ++j)
        {
            const float t = std::sqrt ((j - 5.0f) * (j - 5.0f) + (i - 5.0f) * (i - 5.0f));
            EXPECT_EQ (at (stamp, j, i), t < 5.0f ? 255 : 0) << j << ", " << i;
        }
}

TEST (Brush, SoftStampFollowsTheSmoothstepProfile)
{
    // Diameter 20, softness 0.5, opacity 0.8: full up to 5 from the centre,
    // fading by smoothstep to 0 at 10.
    SxBrush brush (20, 0.5f, 0.8f);
    const SxImageAlphaByte& stamp = *brush.getStamp (1.0f);

    EXPECT_EQ (at (stamp, 10, 10), 204);
    EXPECT_EQ (at (stamp, 14, 10), 204);  // t = 4
    EXPECT_EQ (at (stamp, 10, 3), 132);   // t = 7: s = 0.6, v = 1.8 x 0.36 x 0.8
    EXPECT_EQ (at (stamp, 10, 18), 71);   // t = 8: s = 0.4, v = 2.2 x 0.16 x 0.8
    EXPECT_EQ (at (stamp, 10, 2), 71);
    EXPECT_EQ (at (stamp, 0, 10), 0);     // t = 10
}

TEST (Brush, ScaledCopyIsCachedAndNeverOutlivesARebuild)
{
    SxBrush brush (10, 1.0f, 1.0f);
    SxImageAlphaByte* full = brush.getStamp (1.0f);
    EXPECT_EQ (brush.getStamp (1.0f), full);

    SxImageAlphaByte* half = brush.getStamp (0.5f);
    ASSERT_NE (half, full);
    EXPECT_EQ (half->width, 5);
    EXPECT_EQ (half->height, 5);
    EXPECT_EQ (brush.getStamp (0.5f), half);

    SxImageAlphaByte* tiny = brush.getStamp (0.01f);
    EXPECT_EQ (tiny->width, 1);
    EXPECT_EQ (tiny->height, 1);

    // After a rebuild with another softness the half-size copy is made anew
    // from the new stamp.
    SxImageAlphaByte* before = brush.getStamp (0.5f);
    const uint8_t oldEdge = at (*before, 1, 2);
    brush.softness = 0.0f;
    brush.rebuildStamp();
    SxImageAlphaByte* after = brush.getStamp (0.5f);
    EXPECT_EQ (after->width, 5);
    SxImageAlphaByte expected (5, 5);
    expected.blitScaled (*brush.stamp, SxFloatRect (0, 0, 9, 9), SxFloatRect (0, 0, 4, 4), 1);
    EXPECT_EQ (0, std::memcmp (after->data, expected.data, 25));
    EXPECT_NE (at (*after, 1, 2), oldEdge);
}

TEST (Brush, StampValueReadsTheLastHandedOutPicture)
{
    SxBrush brush (10, 1.0f, 1.0f);
    EXPECT_EQ (brush.getStampValue (5.0f, 5.0f), 255); // the stamp before any getStamp
    const SxImageAlphaByte* half = brush.getStamp (0.5f);
    EXPECT_EQ (brush.getStampValue (2.7f, 2.2f), at (*half, 2, 2));
    EXPECT_EQ (brush.getStampValue (-1.0f, 2.0f), 0);
    EXPECT_EQ (brush.getStampValue (5.0f, 0.0f), 0);
}

TEST (Brush, ShapeModulatesTheProfileWithoutRescalingBy255)
{
    SxBrush brush (8, 0.0f, 1.0f);
    auto shape = sxMakeRef<SxImageAlphaByte> (4, 8); // twice as tall as wide
    std::memset (shape->data, 100, 32);
    brush.setShape (shape);
    brush.rebuildStamp();

    const SxImageAlphaByte& stamp = *brush.getStamp (1.0f);
    ASSERT_EQ (stamp.width, 8);
    ASSERT_EQ (stamp.height, 16);
    // The profile stays the disc of radius 4 around (4, 8).
    EXPECT_EQ (at (stamp, 4, 8), 100);   // shape byte x 1, not x 255 again
    EXPECT_EQ (at (stamp, 4, 2), 0);
    EXPECT_EQ (at (stamp, 4, 14), 0);
}

TEST (Brush, NonsenseFieldsGiveNoNanBytes)
{
    SxBrush brush (10, std::nanf (""), std::nanf (""));
    const SxImageAlphaByte& stamp = *brush.getStamp (1.0f);
    ASSERT_EQ (stamp.width, 10);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (stamp.data[i], 0);

    const SxImageAlphaByte& scaled = *brush.getStamp (std::nanf (""));
    EXPECT_EQ (scaled.width, 1);
    EXPECT_EQ (scaled.height, 1);

    // An endless opacity saturates, with or without a shape.
    SxBrush bright (4, 0.0f, std::numeric_limits<float>::infinity());
    EXPECT_EQ (bright.getStampValue (2, 2), 255);
    auto shape = sxMakeRef<SxImageAlphaByte> (4, 4);
    std::memset (shape->data, 9, 16);
    bright.setShape (shape);
    bright.rebuildStamp();
    EXPECT_EQ (bright.getStampValue (2, 2), 255);
    EXPECT_EQ (bright.getStampValue (0, 0), 0);
}

TEST (Brush, RotatedStampIsOwnedAndStaysInsideTheStamp)
{
    SxBrush brush (9, 0.0f, 1.0f);
    auto straight = brush.getRotatedStamp (0.0f, 1.0f);
    ASSERT_EQ (straight->width, 9);
    EXPECT_EQ (0, std::memcmp (straight->data, brush.stamp->data, 81));

    // A half stamp (left half lit) turned by pi lights the right half.
    auto half = sxMakeRef<SxImageAlphaByte> (10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            half->data[y * 10 + x] = 255;
    SxBrush shaped (10, 0.0f, 1.0f);
    shaped.setShape (half);
    shaped.rebuildStamp();
    auto turned = shaped.getRotatedStamp (3.14159265f, 1.0f);
    EXPECT_EQ (at (*turned, 7, 5), 255);
    EXPECT_EQ (at (*turned, 2, 5), 0);
    EXPECT_EQ (shaped.getStampValue (7, 5), 255);   // read until the next stamp request
    // The turned picture stays the caller's alone once the brush moves on.
    shaped.rebuildStamp();
    EXPECT_EQ (turned->getReferenceCount(), 1);
    EXPECT_EQ (at (*turned, 7, 5), 255);
}
} // namespace
