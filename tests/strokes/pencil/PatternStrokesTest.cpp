#include "strokes/pencil/SxPatternStrokes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const SxPixel kInk (255, 20, 30, 40);

SxImageRgbaBytes greyPicture (int w, int h, uint8_t alpha = 255)
{
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.getRow (y)[x] = SxPixel (alpha, (uint8_t) (x * 4), (uint8_t) (x * 4), (uint8_t) (x * 4));
    return picture;
}

SxStrokeList build (const SxImageRgbaBytes& picture, int type, int count, SxBrush& brush, bool fromPicture = false,
                    SxPixel fixed = kInk, float variation = 0.5f, float length = 8.0f, const SxImageAlphaByte* mask = nullptr,
                    bool maskOpacity = false)
{
    SxStrokeList strokes (3);   // emptied first
    buildPatternStrokes (picture, mask, type, count, 9, length, variation, 2.0f, 0.0f, brush, strokes, 360.0f,
                         maskOpacity, fromPicture, fixed);
    return strokes;
}

TEST (PatternStrokes, Counts)
{
    const auto picture = greyPicture (40, 40);
    struct Case { int type, count; size_t strokes; };
    const Case cases[] = {
        { 0, 0, 4 },      // one column and row of cells from -length/2: two across, two down
        { 0, 16, 25 },    // 4 x 4 cells of 10 pixels from -4: five across, five down
        { 1, 0, 0 },
        { 1, 17, 17 },
        { 7, 16, 25 },
        { 9, 16, 25 },
        { 2, 16, 0 },     // unknown types
        { -1, 16, 0 },
        { 8, 16, 0 },
    };
    for (const auto& c : cases)
    {
        SxBrush brush (5, 0.5f, 0.5f);
        EXPECT_EQ (build (picture, c.type, c.count, brush).size(), c.strokes) << "type " << c.type << " count " << c.count;
    }
}

TEST (PatternStrokes, BrushTakesTheFirstStrokeOrStaysAlone)
{
    const auto picture = greyPicture (40, 40);
    {
        SxBrush brush (5, 0.5f, 0.5f);
        build (picture, 3, 16, brush);
        EXPECT_EQ (brush.diameter, 5.0f);
        EXPECT_EQ (brush.stamp, nullptr);
        build (picture, 1, 0, brush);
        EXPECT_EQ (brush.diameter, 5.0f);
    }
    {
        // A fixed colour of alpha 10 appends nothing but still sets the brush.
        SxBrush brush (5, 0.5f, 0.5f);
        EXPECT_TRUE (build (picture, 0, 16, brush, false, SxPixel (10, 1, 2, 3)).empty());
        EXPECT_EQ (brush.diameter, 2.0f);
        EXPECT_EQ (brush.softness, 1.0f);
        EXPECT_EQ (brush.opacity, 1.0f);
        ASSERT_NE (brush.stamp, nullptr);
        EXPECT_EQ (brush.stamp->width, 2);
    }
    {
        // The first stroke's opacity comes from the mask.
        SxImageAlphaByte mask (40, 40);
        for (int i = 0; i < 1600; ++i)
            mask.data[i] = 102;
        SxBrush brush (5, 0.5f, 0.5f);
        const auto strokes = build (picture, 1, 5, brush, false, kInk, 0.5f, 8.0f, &mask, true);
        EXPECT_EQ (strokes.size(), 5u);
        EXPECT_FLOAT_EQ (brush.opacity, 0.4f);
        for (const auto& s : strokes)
            EXPECT_FLOAT_EQ (s.mOpacity, 0.4f);
        for (int i = 0; i < 1600; ++i)
            mask.data[i] = 10;
        EXPECT_TRUE (build (picture, 1, 5, brush, false, kInk, 0.5f, 8.0f, &mask, false).empty());
    }
}

TEST (PatternStrokes, ColoursFromThePicture)
{
    SxBrush brush (5, 0.5f, 0.5f);
    EXPECT_TRUE (build (greyPicture (40, 40, 0), 0, 16, brush, true).empty());
    EXPECT_TRUE (build (greyPicture (40, 40, 10), 1, 16, brush, true).empty());

    // Random strokes: the colour is read at the midpoint when inside.
    const auto picture = greyPicture (40, 40);
    for (const auto& s : build (picture, 1, 30, brush, true))
    {
        const SxFloatPoint p = s.mLine[0], e = s.mLine[1];
        const SxFloatPoint mid { (p.x + e.x) * 0.5f, (p.y + e.y) * 0.5f };
        const bool inside = mid.x >= 0 && mid.x <= 40 && mid.y >= 0 && mid.y <= 40;
        const SxFloatPoint at = inside ? mid : p;
        EXPECT_EQ (s.mColor, picture.getPixel ((int) at.x, (int) at.y));
        EXPECT_EQ (p.x, std::floor (p.x));   // starts on whole pixels
    }

    // Hatching: strokes whose start lies outside read transparent black and
    // are dropped, so every kept stroke starts inside.
    for (const auto& s : build (picture, 0, 16, brush, true))
    {
        EXPECT_GE (s.mLine[0].x, 0.0f);
        EXPECT_GE (s.mLine[0].y, 0.0f);
        EXPECT_EQ (s.mColor, picture.getPixel ((int) s.mLine[0].x, (int) s.mLine[0].y));
    }
}

TEST (PatternStrokes, HatchingFollowsLightness)
{
    // Lightness 0 lies along x (angle 0); lightness 255 turns the line half a
    // turn, so it lies along x again; 128 turns it about a quarter turn.
    struct Case { uint8_t grey; float expectedAngle; };
    const Case cases[] = { { 0, 0.0f }, { 128, 1.5769f }, { 255, 3.14159f } };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes picture (40, 40);
        picture.fill (SxPixel (255, c.grey, c.grey, c.grey).toWord());
        SxBrush brush (5, 0.5f, 0.5f);
        for (const auto& s : build (picture, 0, 16, brush, true))
        {
            const SxFloatPoint d = s.mLine[1] - s.mLine[0];
            EXPECT_NEAR (std::atan2 (d.y, d.x), c.expectedAngle, 0.01f) << (int) c.grey;
        }
    }
}

TEST (PatternStrokes, LengthsFollowTheVariation)
{
    const auto picture = greyPicture (60, 60);
    SxBrush brush (5, 0.5f, 0.5f);
    const auto strokes = build (picture, 1, 200, brush, false, kInk, 1.0f, 20.0f);
    float shortest = 1e9f, longest = 0.0f;
    for (const auto& s : strokes)
    {
        const float l = (s.mLine[1] - s.mLine[0]).length();
        shortest = std::min (shortest, l);
        longest = std::max (longest, l);
    }
    EXPECT_GE (shortest, 2.0f - 1e-3f);
    EXPECT_LE (longest, 20.0f + 1e-3f);
    EXPECT_LT (shortest, 6.0f);
    EXPECT_GT (longest, 16.0f);

    // Template copies: samples of a curve, the same on every call.
    const auto a = build (picture, 7, 9, brush, false, kInk, 0.5f, 20.0f);
    const auto b = build (picture, 7, 9, brush, false, kInk, 0.5f, 20.0f);
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].mLine, b[i].mLine);
        EXPECT_EQ (a[i].mLine.size(), 2 * 21);   // two segments at 20 samples each, ends included
    }
}
} // namespace
