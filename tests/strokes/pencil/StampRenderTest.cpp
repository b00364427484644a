/*
 * Paints dabs and strokes on small white pictures and reads pixels back to pin down which stamp is
 * used, where it lands and how strongly it covers. The dab tests paint a single stamp directly,
 * while the stroke tests hand over a stroke list. The renderers empty that list, so a new one is
 * built for each run. Runs that are compared with each other use the same random seed, and the
 * whole pictures are compared.
 */
#include "strokes/pencil/SxStampRender.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"
#include "tests/strokes/StrokesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using strokestest::samePixels;

namespace
{
const SxPixel kWhite (255, 255, 255, 255);
const SxPixel kStampInk (255, 200, 10, 10);

SxImageRgbaBytes white (int w, int h)
{
    SxImageRgbaBytes p (w, h);
    p.fill (kWhite.toWord());
    return p;
}

TEST (RotatedStampDab, TableEntryByAngle)
{
    SxBrush brush (1, 1.0f, 1.0f);
    struct Case { float angle; int entry; };
    // Angles are in radians; the entry is the angle in degrees, cut toward zero and then wrapped
    // into 0 to 359. So -0.1 is -5.73 degrees, cut to -5, entry 355, where rounding down would
    // give 354; 7.0 is 401.07 degrees, entry 401 - 360 = 41.
    const Case cases[] = { { 6.2831855f, 0 }, { -0.1f, 355 }, { 7.0f, 41 }, { -0.01f, 0 }, { 0.5f, 28 } };
    for (const auto& c : cases)
    {
        // Only the expected entry holds ink.
        SxStampTable table;
        for (int d = 0; d < 360; ++d)
        {
            auto stamp = sxMakeRef<SxImageAlphaByte> (1, 1);
            stamp->data[0] = d == c.entry ? 255 : 0;
            table.push_back (stamp);
        }
        auto picture = white (3, 3);
        // A 1 x 1 stamp at 1.6 starts at trunc(1.6 - 0.5) = 1, the pixel read below. Full coverage
        // gives the exact ink; a wrong entry has coverage 0 and leaves white.
        paintRotatedStampDab (picture, { 1.6f, 1.6f }, kStampInk, brush, c.angle, 1.0f, &table);
        EXPECT_EQ (picture.getPixel (1, 1), kStampInk) << c.angle;
    }
}

TEST (RotatedStampDab, WithoutATableUsesTheBrushStamp)
{
    SxBrush brush (5, 1.0f, 1.0f);
    brush.rebuildStamp();
    auto picture = white (9, 9);
    paintRotatedStampDab (picture, { 4, 4 }, kStampInk, brush, 1.0f, 0.5f, nullptr);
    // Stamp pixel (2, 2) lies at (4, 4): x0 = trunc(4 - 2.5) = 1.
    SxPixel expected = kWhite;
    expected.blendColor (kStampInk.toWord(), (float) brush.stamp->data[2 * 5 + 2] * 0.5f / 255.0f);
    EXPECT_EQ (picture.getPixel (4, 4), expected);
    EXPECT_EQ (picture.getPixel (0, 0), kWhite);
}

TEST (RotatedStampStrokes, EmptyListAndRepeatableOrder)
{
    SxBrush brush (4, 1.0f, 1.0f);
    auto picture = white (16, 16);
    SxStrokeList empty;
    renderRotatedStampStrokes (picture, picture, empty, brush, true);
    EXPECT_TRUE (samePixels (picture, white (16, 16)));

    auto render = [&]
    {
        SxStrokeList list;
        for (int i = 0; i < 6; ++i)
        {
            // The strokes start apart and all end at (8, 12), so their different colours meet
            // there and a change of painting order can show.
            SxPointList line { { 2.0f + (float) i, 2.0f }, { 8.0f, 12.0f } };
            list.emplace_back (line, SxPixel (255, (uint8_t) (i * 40), 0, 100), 1.0f);
        }
        auto p = white (16, 16);
        juce::Random random (4);
        renderRotatedStampStrokes (p, p, list, brush, true, &random);
        EXPECT_TRUE (list.empty());
        return p;
    };
    const auto a = render(), b = render();
    EXPECT_TRUE (samePixels (a, b));
    EXPECT_FALSE (samePixels (a, white (16, 16)));
}

TEST (SmudgeStrokes, FivePointsChangeNothingSixPointsSmudgeEach)
{
    SxBrush brush (5, 1.0f, 1.0f);
    auto makeStroke = [] (int points)
    {
        SxPointList line;
        // Points lie 12 apart, more than the brush's 5 pixels, which keeps the pixels read at x =
        // 6, 18, 30, 42, 54 and 66 distinct.
        for (int i = 0; i < points; ++i)
            line.add ({ 6.0f + 12.0f * (float) i, 8.0f });
        return SxStroke (line, kStampInk, 1.0f);
    };

    auto five = white (80, 16);
    SxStrokeList list { makeStroke (5) };
    renderSmudgeStrokes (five, list, brush, 1.0f, 3, false, 0.2f);
    EXPECT_TRUE (samePixels (five, white (80, 16)));
    EXPECT_TRUE (list.empty());

    auto six = white (80, 16);
    list = { makeStroke (6) };
    renderSmudgeStrokes (six, list, brush, 1.0f, 3, false, 0.2f);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE (six.getPixel (6 + 12 * i, 8), kWhite) << "point " << i;
    // x = 78 is still inside the 80 pixel picture, but it is where a seventh point would be.
    EXPECT_EQ (six.getPixel (6 + 12 * 6, 8), kWhite);

    // The same seed gives the same curl, and so the same bytes.
    auto again = white (80, 16);
    list = { makeStroke (6) };
    renderSmudgeStrokes (again, list, brush, 1.0f, 3, false, 0.2f);
    EXPECT_TRUE (samePixels (six, again));
}

TEST (SmudgeStrokes, TurnedStampTable)
{
    SxBrush brush (6, 0.5f, 1.0f);
    brush.rebuildStamp();
    const auto table = makeTurnedStampTable (brush);
    ASSERT_EQ (table.size(), 360u);
    for (const auto& t : table)
    {
        EXPECT_EQ (t->width, 6);
        EXPECT_EQ (t->height, 6);
    }
    // Turning by nothing keeps the stamp; the brush reads its own stamp again.
    EXPECT_EQ (std::memcmp (table[0]->data, brush.stamp->data, 36), 0);
    EXPECT_EQ (brush.getStampValue (3, 3), brush.stamp->data[3 * 6 + 3]);
}
} // namespace
