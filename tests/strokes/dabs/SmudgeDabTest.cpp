/*
 * Tests paint smearing from its byte arithmetic up to whole dabs. Lookup tables give products,
 * ratios and combined alphas of two bytes, and the blend functions lay one pixel over another in
 * place. A dab works on two pictures: it deposits carried paint on the canvas and picks canvas
 * paint up into the carried patch, with a separate amount for each direction, so a test can set
 * one to zero and watch the other. The dab's shape comes from the brush or from a table of stamps
 * chosen by angle.
 */
#include "strokes/dabs/SxSmudgeDab.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// The first operand selects the row, which matters for the ratio: (50, 100) means 50 / 100, not
// 100 / 50.
int entry (const uint8_t* table, int i, int j)
{
    return table[i * 256 + j];
}

TEST (SmudgeTables, NeutralEntries)
{
    const auto& t = getSmudgeBlendTables();
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ (entry (t.multiply, i, 255), i);
        EXPECT_EQ (entry (t.multiply, i, 0), 0);
        EXPECT_EQ (entry (t.ratio, i, 0), 0);         // division by zero gives 0
        EXPECT_EQ (entry (t.alphaUnion, i, 0), i);    // nothing laid over
        EXPECT_EQ (entry (t.alphaUnion, 0, i), i);    // laid over nothing
        EXPECT_EQ (entry (t.alphaUnion, 255, i), 255);
        // Entry (0, 0) is left out because the zero divisor rule above makes it 0, not 255.
        if (i > 0)
        {
            EXPECT_EQ (entry (t.ratio, i, i), 255);
        }
    }

    EXPECT_EQ (entry (t.multiply, 200, 128), 100);     // 128 / 255 x 200 = 100.39
    EXPECT_EQ (entry (t.multiply, 1, 128), 1);         // 0.502 rounds up
    EXPECT_EQ (entry (t.ratio, 200, 100), 255);        // 510 is capped
    EXPECT_EQ (entry (t.ratio, 50, 100), 128);         // 127.5 rounds up
    // The union cuts the fraction off, while the multiply and ratio entries above round to
    // nearest: 191.75 gives 191, not 192.
    EXPECT_EQ (entry (t.alphaUnion, 128, 128), 191);   // 128 + 128 x 127 / 255 = 191.75
}

TEST (SmudgeTables, BuiltOnceWhenManyThreadsAskAtOnce)
{
    std::vector<std::thread> threads;
    // The vector has its full size before a thread starts, so each thread writes its own slot and
    // needs no lock. The index is captured by value because the loop goes on changing it.
    std::vector<const SxSmudgeBlendTables*> seen (8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &getSmudgeBlendTables(); });
    // Reading the slots is only allowed after the joins, which also make the threads' writes
    // visible here.
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ (p, seen[0]);
}

TEST (SmudgeBlend, Cases)
{
    struct Case
    {
        const char* name;
        SxPixel destination, source;
        int amount;
        // The wide form scales its amount to 65536 instead of 256, room for the product of two
        // bytes: (255 x 65025) >> 16 = 253.
        bool wide;
        SxPixel expected;
    };

    const SxPixel blue (255, 0, 0, 200);
    // Colour shares round to nearest: blue 200 with 1 part in 255 left is 0.78, so 1, and with 128
    // parts it is 100.39, so 100. Over a transparent pixel the hidden 50, 60, 70 must not leak
    // into the result.
    const Case cases[] = {
        { "transparent source", blue, SxPixel (0, 255, 0, 0), 255, false, blue },
        { "amount 0", blue, SxPixel (255, 255, 0, 0), 0, false, blue },
        { "a = 255 copies", blue, SxPixel (255, 9, 8, 7), 256, false, SxPixel (255, 9, 8, 7) },
        { "wide a = 255 copies", SxPixel (0, 1, 2, 3), SxPixel (255, 9, 8, 7), 65536, true, SxPixel (255, 9, 8, 7) },
        // (255 x 255) >> 8 = 254: over an opaque pixel one part in 255 stays.
        { "amount 255 over opaque", blue, SxPixel (255, 255, 0, 0), 255, false, SxPixel (255, 254, 0, 1) },
        // a = 127 over transparent: the source colour with alpha 127.
        { "amount 128 over nothing", SxPixel (0, 50, 60, 70), SxPixel (255, 200, 100, 10), 128, false, SxPixel (127, 200, 100, 10) },
        { "wide 65025 over nothing", SxPixel (0, 50, 60, 70), SxPixel (255, 200, 100, 10), 65025, true, SxPixel (253, 200, 100, 10) },
        // a = 127 over opaque blue: c = 255, ws = 127, wd = 128.
        { "half over opaque", blue, SxPixel (255, 255, 0, 0), 128, false, SxPixel (255, 127, 0, 100) },
        { "negative amount", blue, SxPixel (255, 255, 0, 0), -40, false, blue },
    };

    for (const auto& c : cases)
    {
        // The blend writes into its first argument, so it works on a copy of the constant case.
        SxPixel d = c.destination;
        if (c.wide)
            blendPixelOverWide (d, c.source, c.amount);
        else
            blendPixelOver (d, c.source, c.amount);
        EXPECT_EQ (d, c.expected) << c.name << ": got " << (int) d.a << " " << (int) d.r << " " << (int) d.g << " " << (int) d.b;
    }
}

TEST (SmudgeDab, AngleSelectsTheTableEntry)
{
    // Radians become degrees, lose their fraction towards zero and then wrap: -0.1 is -5.73
    // degrees, cut to -5, giving 355, and 7.0 is 401.07, giving 41. Huge and undefined angles must
    // still give an index from 0 to 359.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 }, { 6.2831855f, 0 }, { -0.1f, 355 }, { 7.0f, 41 }, { -0.01f, 0 },
        { 6.3f, 0 }, { 3.14159265f, 180 }, { -6.3f, 0 }, { 1.0e30f, 359 }, { std::nanf (""), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stampIndexForAngle (c.first), c.second) << c.first;
}

struct SmudgeFixture : ::testing::Test
{
    SxImageRgbaBytes canvas { 20, 20 };
    // The carried patch has the same side as the brush diameter, 10, so it matches the stamp pixel
    // for pixel.
    SxImageRgbaBytes carried { 10, 10 };
    SxBrush brush { 10, 0.0f, 1.0f };

    void SetUp() override
    {
        canvas.fill (SxPixel::makeWord (255, 0, 0, 255));
        carried.fill (SxPixel::makeWord (255, 255, 0, 0));
    }

    static bool allOf (const SxImageRgbaBytes& picture, SxPixel colour)
    {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.getPixel (x, y) != colour)
                    return false;
        return true;
    }

    bool canvasIsBlue() const { return allOf (canvas, SxPixel (255, 0, 0, 255)); }
    bool carriedIsRed() const { return allOf (carried, SxPixel (255, 255, 0, 0)); }
};

TEST_F (SmudgeFixture, NoPickUpKeepsTheCarriedPaintAndDeposits)
{
    // The last three numbers are opacity, angle and pick-up.
    paintSmudgeDab (canvas, carried, { 10, 10 }, brush, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE (carriedIsRed());
    // Weight 255 x 255 = 65025: a = 253 of red over opaque blue.
    const SxPixel centre = canvas.getPixel (10, 10);
    EXPECT_EQ (centre.a, 255);
    // With a = 253 about 2 parts of blue remain, and both bounds allow one step of rounding.
    EXPECT_GE (centre.r, 252);
    EXPECT_LE (centre.b, 3);
    EXPECT_EQ (canvas.getPixel (0, 0), SxPixel (255, 0, 0, 255));
}

TEST_F (SmudgeFixture, NoOpacityKeepsTheCanvasWhilePickingUp)
{
    paintSmudgeDab (canvas, carried, { 10, 10 }, brush, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE (canvasIsBlue());
    EXPECT_FALSE (carriedIsRed());
    EXPECT_EQ (carried.getPixel (5, 5).b, 254); // (255 x 255) >> 8 of blue laid over red
}

TEST_F (SmudgeFixture, DabOutsideChangesNothing)
{
    // One centre lies off each side of the canvas and the last is not a number. Opacity and
    // pick-up are both full, so a stray write to either picture would show.
    for (SxFloatPoint c : { SxFloatPoint (-30, 10), SxFloatPoint (10, -30), SxFloatPoint (60, 10),
                            SxFloatPoint (10, 60), SxFloatPoint (std::nanf (""), 5) })
        paintSmudgeDab (canvas, carried, c, brush, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE (canvasIsBlue());
    EXPECT_TRUE (carriedIsRed());
}

TEST_F (SmudgeFixture, TableStampFollowsTheAngle)
{
    // Entry 90 lights one pixel only; every other entry is empty.
    SxStampTable table;
    for (int d = 0; d < 360; ++d)
        table.push_back (sxMakeRef<SxImageAlphaByte> (10, 10));
    // Row 3, column 4 of a stamp 10 bytes wide.
    table[90]->data[3 * 10 + 4] = 255;

    // 0.5 radians is 28.65 degrees, cut to 28. The hard brush alone would have left paint here, so
    // an unchanged canvas shows that the table's stamp is used in its place.
    paintSmudgeDab (canvas, carried, { 10, 10 }, brush, 1.0f, 0.5f, 0.0f, &table);
    EXPECT_TRUE (canvasIsBlue()); // degree 28: empty

    paintSmudgeDab (canvas, carried, { 10, 10 }, brush, 1.0f, 3.14159265f / 2.0f, 0.0f, &table);
    EXPECT_NE (canvas.getPixel (9, 8), SxPixel (255, 0, 0, 255)); // x0 = 5, y0 = 5
    // Painting the one expected pixel blue again lets the whole-canvas check prove that no other
    // pixel changed.
    canvas.setPixel (SxPixel::makeWord (255, 0, 0, 255), 9, 8);
    EXPECT_TRUE (canvasIsBlue());
}
} // namespace
