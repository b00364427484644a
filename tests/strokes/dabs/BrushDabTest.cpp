/*
 * Checks brush dabs painted, erased and cloned into colour images, masks and height maps, and then
 * whole stroke lists rendered into a mask. The arithmetic tests use a brush whose stamp is a
 * single byte, so one pixel shows the result of one blend and its neighbours show that nothing
 * else was touched. The tests of clipping, limits and cloning use ordinary round stamps and look
 * at where paint lands. The stroke tests compare whole buffers byte for byte, with single dabs or
 * with another rendering.
 */
#include "strokes/dabs/SxBrushDabs.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxHeightMap.h"
#include "strokes/brush/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
// A brush whose stamp is one byte of the given value: every dab weighs one
// pixel.
class OnePixelBrush : public SxBrush
{
public:
    // The base constructor runs before value is set and, by the rules of C++, can't reach the
    // override below, so the one-byte stamp exists only after a later call of rebuildStamp.
    explicit OnePixelBrush (uint8_t v) : SxBrush (1, 1.0f, 1.0f), value (v) {}

    void rebuildStamp() override
    {
        stamp = sxMakeRef<SxImageAlphaByte> (1, 1);
        stamp->data[0] = value;
        // A scaled copy made from an earlier stamp must not outlive it; current then shares the
        // new stamp.
        scaledStamp.reset();
        current = stamp;
    }

    uint8_t value;
};

// Rows follow each other without padding, so y * width + x finds the byte. There is no range
// check: x and y must lie inside the mask.
uint8_t maskAt (const SxImageAlphaByte& m, int x, int y)
{
    return m.data[(size_t) y * (size_t) m.width + (size_t) x];
}

SxImageAlphaByte filledMask (int w, int h, uint8_t v)
{
    SxImageAlphaByte m (w, h);
    std::memset (m.data, v, (size_t) w * (size_t) h);
    return m;
}

int countNonZero (const SxImageAlphaByte& m)
{
    int n = 0;
    for (int i = 0; i < m.width * m.height; ++i)
        n += m.data[i] != 0;
    return n;
}

TEST (BrushDab, OnePixelStampReplacesExactlyOnePixel)
{
    SxImageRgbaBytes target (5, 5);
    target.fill (SxPixel::makeWord (255, 1, 2, 3));
    OnePixelBrush brush (255);

    // Pixel centres lie at halves, so (2.5, 3.5) is the middle of pixel (2, 3). Both pixel forms
    // take alpha first.
    paintBrushDab (target, nullptr, { 2.5f, 3.5f }, SxPixel (255, 90, 80, 70), brush);

    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (target.getPixel (x, y), x == 2 && y == 3 ? SxPixel (255, 90, 80, 70) : SxPixel (255, 1, 2, 3))
                << x << ", " << y;
}

struct MaskDabCase
{
    const char* name;
    uint8_t stamp;      // the one stamp byte
    uint8_t limit;      // limiting-mask byte (255: no mask)
    uint8_t before;
    int kind;           // 0 paint (value), 1 erase (amount)
    // For painting, a whole number from 0 to 255 that is cast to a byte; for erasing, a factor on
    // the stamp's weight, where 1 takes away the full weight.
    float parameter;
    uint8_t after;
};

// Painting moves a byte toward 255, not toward the value: 128 on 100 adds 128 * 155 / 255 = 77 and
// gives 177. The limit scales the value first, so 200 through 128 is 100. Erasing subtracts and
// then truncates: 255 - 0.35 * 255 = 165.75 becomes 165. Results stop at 0, and a NaN amount
// changes nothing.
TEST (BrushDab, MaskDabs)
{
    const MaskDabCase cases[] = {
        { "paint 255 at full weight", 255, 255, 37, 0, 255, 255 },
        { "paint 128 on 0", 255, 255, 0, 0, 128, 128 },
        { "paint 128 on 100", 255, 255, 100, 0, 128, 100 + 128 * 155 / 255 },
        { "paint at weight 128", 128, 255, 0, 0, 255, 128 },
        { "paint through limit 128", 255, 128, 0, 0, 200, 100 },
        { "paint through limit 0", 255, 0, 10, 0, 255, 10 },
        { "erase 0.35", 255, 255, 255, 1, 0.35f, 165 },
        { "erase all", 255, 255, 200, 1, 1.0f, 0 },
        { "erase beyond 0", 255, 255, 100, 1, 3.0f, 0 },
        { "erase through limit 0", 255, 0, 200, 1, 1.0f, 200 },
        { "erase nothing for NaN", 255, 255, 200, 1, std::nanf (""), 200 },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte target = filledMask (3, 3, c.before);
        SxImageAlphaByte limit = filledMask (3, 3, c.limit);
        OnePixelBrush brush (c.stamp);
        // A limit of 255 is passed as a null pointer, which stands for no limit.
        const SxImageAlphaByte* limiting = c.limit == 255 ? nullptr : &limit;

        if (c.kind == 0)
            paintBrushDab (target, limiting, { 1.5f, 1.5f }, (uint8_t) c.parameter, brush);
        else
            eraseBrushDab (target, limiting, { 1.5f, 1.5f }, brush, c.parameter);

        EXPECT_EQ (maskAt (target, 1, 1), c.after) << c.name;
        EXPECT_EQ (maskAt (target, 0, 0), c.before) << c.name;
    }
}

TEST (BrushDab, ColourEraseAndOpacity)
{
    SxImageRgbaBytes target (3, 3);
    target.fill (SxPixel::makeWord (200, 10, 20, 30));
    OnePixelBrush brush (128);
    // Erasing takes the weight from alpha alone: 200 - 128 = 72, and the second dab stops at 0
    // instead of wrapping. The colour channels stay even at alpha 0.
    eraseBrushDab (target, nullptr, { 1.5f, 1.5f }, brush);
    EXPECT_EQ (target.getPixel (1, 1), SxPixel (72, 10, 20, 30));
    eraseBrushDab (target, nullptr, { 1.5f, 1.5f }, brush);
    EXPECT_EQ (target.getPixel (1, 1), SxPixel (0, 10, 20, 30));

    // Half weight over transparent black: the colour at alpha 128.
    SxImageRgbaBytes clear (3, 3);
    paintBrushDab (clear, nullptr, { 1.5f, 1.5f }, SxPixel (255, 100, 150, 200), brush);
    // The channels are not multiplied by alpha: half weight shows in alpha only, and the black
    // below does not darken the colour.
    EXPECT_EQ (clear.getPixel (1, 1), SxPixel (128, 100, 150, 200));
}

TEST (BrushDab, FootprintIsClippedToTheTarget)
{
    SxBrush brush (6, 0.0f, 1.0f);
    SxImageAlphaByte inside (20, 20), outside (20, 20), half (20, 20);
    paintBrushDab (inside, nullptr, { 10, 10 }, 255, brush);
    paintBrushDab (outside, nullptr, { -50, 10 }, 255, brush);
    // Neither 1e30 nor NaN fits an int, and converting them to one is undefined in C++, so such
    // positions have to be dropped before pixel bounds are computed.
    paintBrushDab (outside, nullptr, { 10, 1e30f }, 255, brush);
    paintBrushDab (outside, nullptr, { std::nanf (""), 10 }, 255, brush);
    // With its centre on the left edge the stamp loses its left three columns; columns 0 to 2 then
    // match columns 10 to 12 of the whole dab.
    paintBrushDab (half, nullptr, { 0, 10 }, 255, brush);

    EXPECT_EQ (countNonZero (outside), 0);
    const int full = countNonZero (inside);
    const int cut = countNonZero (half);
    EXPECT_GT (cut, 0);
    EXPECT_LT (cut, full);
    // The cut dab is the right half of the whole one, moved to the edge.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (maskAt (half, x, y), maskAt (inside, x + 10, y)) << x << ", " << y;
}

TEST (BrushDab, LimitingMaskOfAnotherSizeIsSampled)
{
    // A 2x mask whose left half is 0: the dab paints only the right half.
    SxImageRgbaBytes target (10, 10);
    SxImageAlphaByte limit (20, 20);
    // Fills columns 10 to 19 of each row. Target pixel x falls near mask column 2x, so pixel 2
    // reads 0 and pixel 7 reads 255.
    for (int y = 0; y < 20; ++y)
        std::memset (limit.data + y * 20 + 10, 255, 10);

    SxBrush brush (10, 0.0f, 1.0f);
    paintBrushDab (target, &limit, { 5, 5 }, SxPixel (255, 1, 1, 1), brush);
    EXPECT_EQ (target.getPixel (2, 5).a, 0);
    EXPECT_EQ (target.getPixel (7, 5).a, 255);
}

TEST (BrushDab, CloneCopiesTheSourceInsideTheLimit)
{
    SxImageRgbaBytes source (10, 10), target (10, 10);
    source.fill (SxPixel::makeWord (255, 9, 8, 7));
    SxBrush brush (10, 0.0f, 1.0f);

    // Pixel 4 counts as inside although the limit ends at 4.9, before that pixel's right edge;
    // pixel 5 starts beyond it.
    const SxFloatRect limit (0, 0, 4.9f, 100);
    cloneBrushDab (target, source, nullptr, { 5, 5 }, brush, &limit);
    EXPECT_EQ (target.getPixel (4, 5), SxPixel (255, 9, 8, 7));
    EXPECT_EQ (target.getPixel (5, 5), SxPixel ());

    cloneBrushDab (target, source, nullptr, { 5, 5 }, brush);
    EXPECT_EQ (target.getPixel (5, 5), SxPixel (255, 9, 8, 7));

    // A smaller source is read only where it exists.
    SxImageRgbaBytes small (3, 3), wide (10, 10);
    small.fill (SxPixel::makeWord (255, 1, 1, 1));
    // Source and target share coordinates, so the 3 x 3 source can fill only pixels 0 to 2 and the
    // rest of the dab leaves the target as it was.
    cloneBrushDab (wide, small, nullptr, { 5, 5 }, brush);
    EXPECT_EQ (wide.getPixel (2, 2), SxPixel (255, 1, 1, 1));
    EXPECT_EQ (wide.getPixel (5, 5), SxPixel ());
}

TEST (BrushDab, HeightMapDabRaisesTowardTheValue)
{
    SxHeightMap map (3, 3);
    map.setValue (1, 1, 0.5f);
    OnePixelBrush brush (255);
    // The height moves toward the given value by the stamp's share of 255. Full weight lands on
    // the value itself, 0.5 to 1.0; weight 51 covers a fifth of the way, 0 + 0.2 * 0.5 = 0.1.
    paintHeightMapDab (map, nullptr, { 1.5f, 1.5f }, 1.0f, brush);
    EXPECT_FLOAT_EQ (map.getValue (1, 1), 1.0f);

    OnePixelBrush halfBrush (51);  // a = 51 = 0.2 x 255
    SxHeightMap flat (3, 3);
    paintHeightMapDab (flat, nullptr, { 1.5f, 1.5f }, 0.5f, halfBrush);
    EXPECT_FLOAT_EQ (flat.getValue (1, 1), 0.1f);
    EXPECT_EQ (flat.getValue (0, 1), 0.0f);
}

TEST (StrokesIntoMask, OpacityBecomesTheDabValue)
{
    struct Case { float opacity; int style; uint8_t before; uint8_t after; };
    // Diameter 3, softness 0.5: the centre byte is 255.
    const Case cases[] = {
        { 0.5f, 0, 0, 127 },
        { 1.0f, 0, 0, 255 },
        { 300.0f, 0, 0, 44 },          // 300 modulo 256
        { std::nanf (""), 0, 0, 0 },
        { std::numeric_limits<float>::infinity(), 0, 0, 0 },
        { 0.5f, 1, 255, 127 },         // 255 - 127.5, truncated
        { 2.0f, 1, 255, 0 },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte target = filledMask (3, 3, c.before);
        SxStrokeList list;
        // A line of one point makes a single dab. In the middle of the mask it meets the stamp's
        // full centre byte, so the byte read back is the dab's own value: opacity 0.5 gives 127.5,
        // cut to 127. Style 1 erases.
        SxPointList line { { 1.5f, 1.5f } };
        list.emplace_back (line, SxPixel (255, 255, 255, 255), c.opacity);
        list.back().mDiameter = 3.0f;
        list.back().strokeStyle = c.style;
        renderStrokesIntoMask (target, list);
        EXPECT_EQ (maskAt (target, 1, 1), c.after) << c.opacity << " style " << c.style;
    }
}

TEST (StrokesIntoMask, FractionalDiametersDrawLikeTheirWholePart)
{
    SxImageAlphaByte a (40, 40), b (40, 40);
    SxStrokeList list;
    for (int i = 0; i < 5; ++i)
    {
        SxPointList line { { 10.0f + (float) i * 4.0f, 20.0f } };
        list.emplace_back (line, SxPixel (255, 255, 255, 255), 0.5f);
        // The diameters run from 9.0 to 9.8. Rounding would make the last ones 10, so equal
        // buffers show that the fraction is cut off.
        list.back().mDiameter = 9.0f + (float) i * 0.2f;
    }
    renderStrokesIntoMask (a, list);

    for (auto& s : list)
        s.mDiameter = 9.0f;
    renderStrokesIntoMask (b, list);
    EXPECT_EQ (0, std::memcmp (a.data, b.data, 1600));
    // Two blank masks would also compare equal, so something must have been drawn.
    EXPECT_GT (countNonZero (a), 0);

    SxBrush reference (9, 0.5f, 1.0f);
    SxImageAlphaByte c (40, 40);
    // Ties the renderer to the plain dab call: opacity 0.5 is the value 127, and the dabs go down
    // in list order, which counts because neighbours 4 apart overlap.
    for (auto& s : list)
        paintBrushDab (c, nullptr, s.mLine[0], 127, reference);
    EXPECT_EQ (0, std::memcmp (a.data, c.data, 1600));
}

TEST (StrokesIntoMask, TwoThreadsAtOnceDrawWhatOneDoes)
{
    auto strokes = [] (float diameter)
    {
        SxStrokeList list;
        for (int i = 0; i < 200; ++i)
        {
            SxPointList line { { (float) (i % 50), (float) (i / 4) } };
            list.emplace_back (line, SxPixel (255, 255, 255, 255), 0.3f);
            // The size changes from stroke to stroke, and the two lists share no diameter (5 to 7
            // against 11 to 13), so a brush shared between the threads would stamp the wrong size.
            list.back().mDiameter = diameter + (float) (i % 3);
        }
        return list;
    };

    const SxStrokeList first = strokes (5.0f), second = strokes (11.0f);
    SxImageAlphaByte expectedA (60, 60), expectedB (60, 60);
    // The expected masks are rendered one after the other, before any second thread exists.
    renderStrokesIntoMask (expectedA, first);
    renderStrokesIntoMask (expectedB, second);

    for (int round = 0; round < 20; ++round)
    {
        SxImageAlphaByte a (60, 60), b (60, 60);
        std::thread other ([&] { renderStrokesIntoMask (b, second); });
        renderStrokesIntoMask (a, first);
        // The join must come before the comparisons: b is still being written until then, and an
        // ASSERT that left the test with the thread unjoined would end the whole program.
        other.join();
        ASSERT_EQ (0, std::memcmp (a.data, expectedA.data, 3600));
        ASSERT_EQ (0, std::memcmp (b.data, expectedB.data, 3600));
    }
}
} // namespace
