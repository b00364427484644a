/*
 * Checks the pencil drivers from working size to finished picture. A synthetic drawing is turned
 * into edge strokes, whose coordinates and diameter must be back at the source's scale, and is
 * then drawn by the sketch and line drivers. Those runs compare separate and shared source and
 * destination pictures, with the random generator restarted for each run so that the results can
 * be compared byte for byte.
 */
#include "strokes/pencil/SxPencilBrush.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/strokes/StrokesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strokestest::samePixels;

namespace
{
// Draws a ring, a row and a column in dark ink on light paper. At 60 x 30 the ring has radius 9
// around (27, 15), the row is y = 22 and the column x = 48.
SxImageRgbaBytes drawing (int w, int h)
{
    SxImageRgbaBytes picture (w, h);
    picture.fill (SxPixel (255, 225, 220, 210).toWord());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (float) x - (float) w * 0.45f, dy = (float) y - (float) h * 0.5f;
            if (std::abs (std::sqrt (dx * dx + dy * dy) - (float) h * 0.3f) < 1.5f || y == h * 3 / 4 || x == w * 4 / 5)
                picture.getRow (y)[x] = SxPixel (255, 40, 50, 70);
        }
    return picture;
}

TEST (PencilDrivers, ScaledEdgeWorkingSize)
{
    struct Case { int w, h; float ww, wh; };
    // The longer side becomes 1501 even when the picture is smaller, and the other side keeps the
    // proportion: 3000 x 1500 / 4000 + 1 = 1126.
    const Case cases[] = { { 3000, 1500, 1501, 751 }, { 1500, 3000, 751, 1501 }, { 60, 30, 1501, 751 },
                           { 1000, 1000, 1501, 1501 }, { 4000, 3000, 1501, 1126 } };
    for (const auto& c : cases)
    {
        const SxFloatPoint size = scaledEdgeWorkingSize (c.w, c.h);
        EXPECT_EQ (size.x, c.ww) << c.w << " x " << c.h;
        EXPECT_EQ (size.y, c.wh) << c.w << " x " << c.h;
    }
}

TEST (PencilDrivers, ScaledEdgeStrokesComeBackInSourceCoordinates)
{
    const auto source = drawing (60, 30);
    const SxPixel colour (255, 1, 2, 3);
    SxStrokeList strokes (1);
    buildScaledEdgeStrokes (source, strokes, 100, 4, 6.7f, colour, 0.2f);
    ASSERT_GT (strokes.size(), 1u);
    for (size_t i = 1; i < strokes.size(); ++i)
    {
        const auto& s = strokes[i];
        EXPECT_EQ (s.mColor, colour);
        // A diameter of 6 at the working width of 1501 shrinks to about 0.24 at the source width
        // of 60.
        EXPECT_FLOAT_EQ (s.mDiameter, 6.0f * 60.0f / 1501.0f);
        for (const auto& p : s.mLine)
        {
            EXPECT_GT (p.x, -1.0f);
            EXPECT_LT (p.x, 61.0f);
            EXPECT_GT (p.y, -1.0f);
            EXPECT_LT (p.y, 31.0f);
        }
    }
    EXPECT_EQ (strokes[0].mColor, SxPixel (255, 255, 255, 255));   // what the list held stays
}

TEST (PencilDrivers, DrawRepeatablyAndFromAnUnchangedSource)
{
    const auto source = drawing (64, 48);
    SxImageAlphaByte texture (8, 8);
    // The bytes stay within 128 to 255, so no texture pixel is 0.
    for (int i = 0; i < 64; ++i)
        texture.data[i] = (uint8_t) (128 + (i * 37) % 128);

    // The edge-line driver works at a fixed size of 1501 pixels whatever the
    // source: its strokes are checked above, and it builds them before it
    // draws, so it is left out here to keep the test quick.
    enum Driver { sketch, lines };
    for (Driver d : { sketch, lines })
    {
        // A null source means that the driver reads and writes the same picture. The generator is
        // created anew here; one shared between runs would carry its state on and change the
        // strokes.
        auto run = [&] (const SxImageRgbaBytes* from, SxImageRgbaBytes& into)
        {
            juce::Random random (7);
            const SxImageRgbaBytes& src = from != nullptr ? *from : into;
            switch (d)
            {
                case sketch: drawPencilSketch (src, into, 100, 3, 12.0f, 0.5f, 2.6f, 20.0f, 0.6f, &texture, 1.0f, &random); break;
                case lines: drawPencilLines (src, into, 100, 3, 2.6f, 0.6f, &texture, 1.0f, &random); break;
            }
        };

        SxImageRgbaBytes apart (source);
        run (&source, apart);
        SxImageRgbaBytes same (source);
        run (nullptr, same);
        SxImageRgbaBytes again (source);
        run (&source, again);
        // Without this check a driver that drew nothing would pass the two comparisons below.
        EXPECT_FALSE (samePixels (apart, source)) << d;
        EXPECT_TRUE (samePixels (apart, same)) << d;
        EXPECT_TRUE (samePixels (apart, again)) << d;
    }
}
} // namespace
