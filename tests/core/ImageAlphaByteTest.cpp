/*
 * Checks a picture of one byte per pixel: its counted lifetime, its conversions from and to colour
 * pictures, and the ways to fill, sample, draw on and turn it. A typical test builds a small mask,
 * runs one operation and compares the bytes, listed row by row, with values worked out by hand.
 * Pixel (x, y) lies at data[y * width + x], which the direct checks rely on. Much of the rest is
 * about the edges: null masks, sizes that overflow, and positions that are outside, infinite or
 * NaN. Each test makes its own pictures, so their order doesn't matter.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/core/MaskTestFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Reports its own destruction through a flag, since a deleted object can't be asked. The flag is
// held by reference and must outlive the mask, so the tests declare it first.
struct WatchedMask : SxImageAlphaByte
{
    explicit WatchedMask (bool& flag) : SxImageAlphaByte (2, 2), deleted (flag) {}
    ~WatchedMask() override { deleted = true; }
    bool& deleted;
};
} // namespace

TEST (ImageAlphaByte, ReferenceCount)
{
    bool deleted = false;
    // A new mask starts with a count of 1, which belongs to whoever made it. The count goes 1, 2,
    // 1 here, and the mask lives on.
    auto* mask = new WatchedMask (deleted);
    mask->incReferenceCount();
    mask->decReferenceCount();
    EXPECT_FALSE (deleted);
    EXPECT_EQ (mask->getReferenceCount(), 1);

    // Copying takes the pixels but not the count: the copy starts at 1, whatever the source has.
    SxImageAlphaByte copy (*mask);
    EXPECT_EQ (copy.getReferenceCount(), 1);

    // The last release deletes the mask, so the pointer must not be used after this line.
    mask->decReferenceCount();
    EXPECT_TRUE (deleted);
}

// Handles to one picture copied and dropped on several threads at once (the
// program-wide caches hand one texture to every render thread): the count
// stays exact, and the picture goes with the last handle.
TEST (ImageAlphaByte, HandlesDroppedOnSeveralThreadsKeepTheCountExact)
{
    bool deleted = false;
    // adopt() takes over the count of 1 from the creation without adding to it. Otherwise the
    // check for 1 at the end would find 2, and reset() would not delete the mask.
    auto shared = SxRef<SxImageAlphaByte>::adopt (new WatchedMask (deleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&shared] {
            // Each round takes two more references and drops them: 4 x 20000 x 2 = 160000
            // increments and as many decrements. One lost update would leave the wrong count or
            // delete the mask too early.
            for (int i = 0; i < 20000; ++i)
            {
                SxRef<SxImageAlphaByte> held (shared);
                SxRef<SxImageAlphaByte> again (held);
            }
        });
    // The threads hold the handle by reference, so they must have ended before it is read and
    // reset.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (shared->getReferenceCount(), 1);
    EXPECT_FALSE (deleted);
    shared.reset();
    EXPECT_TRUE (deleted);
}

TEST (ImageAlphaByte, Constructors)
{
    SxImageAlphaByte none;
    EXPECT_TRUE (none.isNull());
    EXPECT_EQ (none.width, 0);

    SxImageAlphaByte zeros (4, 3);
    EXPECT_EQ (bytesOf (zeros), std::vector<int> (12, 0));

    auto mask = makeMask (2, 1, { 5, 250 });
    SxImageAlphaByte copy (mask);
    // The copy has a buffer of its own, so a later change to one mask doesn't show in the other.
    EXPECT_NE (copy.data, mask.data);
    EXPECT_EQ (bytesOf (copy), (std::vector<int> { 5, 250 }));

    // 100000 x 100000 is ten thousand million pixels, more than an int holds; a wrapped product
    // could allocate a small buffer for a large size. Such sizes, like negative and zero ones,
    // give a null mask whose width and height are 0, so loops over the size do nothing.
    const struct { int w, h; } bad[] = { { -1, 3 }, { 3, -1 }, { 0, 0 }, { 100000, 100000 }, { INT_MAX, INT_MAX } };
    for (const auto& c : bad)
    {
        SxImageAlphaByte m (c.w, c.h);
        EXPECT_TRUE (m.isNull()) << c.w << " x " << c.h;
        EXPECT_EQ (m.width, 0);
        EXPECT_EQ (m.height, 0);
    }
}

TEST (ImageAlphaByte, FromColourImageIsTheIntegerMeanOfRgb)
{
    // SxPixel takes alpha first, so the first pixel is opaque with red 255, green 0 and blue 1.
    SxImageRgbaBytes colour (3, 1);
    colour.data[0] = SxPixel (255, 255, 0, 1);     // (255 + 0 + 1) / 3 = 85
    colour.data[1] = SxPixel (0, 30, 60, 90);      // alpha ignored: 60
    colour.data[2] = SxPixel (255, 255, 255, 254); // 254.67 truncates to 254

    SxImageAlphaByte mask (colour);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 85, 60, 254 }));

    SxImageAlphaByte grey;
    grey.setGrayFromRgba (colour);
    EXPECT_EQ (bytesOf (grey), (std::vector<int> { 85, 60, 254 }));
}

TEST (ImageAlphaByte, SetGrayFromRgbaTakesThePictureSize)
{
    SxImageRgbaBytes colour (2, 1);
    colour.data[0] = SxPixel (255, 255, 255, 255);
    colour.data[1] = SxPixel (0, 30, 60, 90);

    // Starts with another size and old contents, both of which must be gone afterwards.
    auto mask = makeMask (5, 5, { 1, 2, 3 });
    mask.setGrayFromRgba (colour);
    EXPECT_EQ (mask.width, 2);
    EXPECT_EQ (mask.height, 1);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 255, 60 }));

    // A null picture makes the mask null rather than leaving the last grey values in it.
    mask.setGrayFromRgba (SxImageRgbaBytes());
    EXPECT_TRUE (mask.isNull());
}

TEST (ImageAlphaByte, FromFrameworkImages)
{
    juce::Image argb (juce::Image::ARGB, 3, 1, true);
    {
        // The bytes are written directly because a juce::Colour would be premultiplied on its way
        // in and couldn't store 200 under an alpha of 0. The block ends the write access before
        // the mask reads the image.
        juce::Image::BitmapData bitmap (argb, juce::Image::BitmapData::writeOnly);
        reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (0, 0))->setARGB (0, 200, 200, 200);
        reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (1, 0))->setARGB (255, 90, 90, 91);
        reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (2, 0))->setARGB (128, 128, 128, 128);
    }
    // Alpha 0 gives 0 whatever the colour bytes say. The half-transparent pixel stays 128, its
    // premultiplied value, and is not scaled back up to 255. In between, (90 + 90 + 91) / 3
    // truncates to 90.
    EXPECT_EQ (bytesOf (SxImageAlphaByte (argb)), (std::vector<int> { 0, 90, 128 }));

    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (10, 20, 33));
    EXPECT_EQ (bytesOf (SxImageAlphaByte (rgb)), (std::vector<int> { 21 }));

    juce::Image single (juce::Image::SingleChannel, 1, 1, true);
    {
        juce::Image::BitmapData bitmap (single, juce::Image::BitmapData::writeOnly);
        *bitmap.getPixelPointer (0, 0) = 201;
    }
    // A single-channel byte is taken as it is, with no mean.
    EXPECT_EQ (bytesOf (SxImageAlphaByte (single)), (std::vector<int> { 201 }));

    EXPECT_TRUE (SxImageAlphaByte ((juce::Image())).isNull());
}

TEST (ImageAlphaByte, ToFrameworkIsOpaqueGrey)
{
    auto mask = makeMask (2, 1, { 128, 0 });
    juce::Image image;
    mask.toJuceImage (image);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (128, 128, 128));
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (0, 0, 0));

    // The image held a valid picture until now; a null mask must clear it rather than leave the
    // old one standing.
    SxImageAlphaByte().toJuceImage (image);
    EXPECT_FALSE (image.isValid());
}

TEST (ImageAlphaByte, BoundsAbove)
{
    SxImageAlphaByte empty (4, 3);
    // With no pixel above the limit the box comes back inverted: left and top at the mask's size,
    // right and bottom at 0. Callers can tell this from left > right.
    auto b = empty.getBoundsAbove (0);
    EXPECT_EQ (b.left, 4);
    EXPECT_EQ (b.top, 3);
    EXPECT_EQ (b.right, 0);
    EXPECT_EQ (b.bottom, 0);

    auto mask = makeMask (4, 3, { 0, 10, 0, 0,
                                  0, 0, 11, 0,
                                  10, 0, 0, 0 });
    // The limit itself doesn't count: of 10, 11 and 10 only the 11 is above 10. The box of that
    // one pixel has left equal to right, so right and bottom are inclusive.
    b = mask.getBoundsAbove (10);
    EXPECT_EQ (b.left, 2);
    EXPECT_EQ (b.top, 1);
    EXPECT_EQ (b.right, 2);
    EXPECT_EQ (b.bottom, 1);

    b = mask.getBoundsAbove (9);
    EXPECT_EQ (b.left, 0);
    EXPECT_EQ (b.top, 0);
    EXPECT_EQ (b.right, 2);
    EXPECT_EQ (b.bottom, 2);
}

TEST (ImageAlphaByte, FillRectTruncatesAndClips)
{
    SxImageAlphaByte mask (5, 2);
    // Sides are truncated and inclusive: 1.9 to 3.2 fills columns 1, 2 and 3, and a rectangle from
    // 0.0 to 0.0 still fills row 0.
    mask.fillRect (SxFloatRect (1.9f, 0.0f, 3.2f, 0.0f), 7);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 0, 7, 7, 7, 0, 0, 0, 0, 0, 0 }));

    mask.fillRect (SxFloatRect (-10.0f, 1.0f, 100.0f, 50.0f), 3);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 0, 7, 7, 7, 0, 3, 3, 3, 3, 3 }));

    // The empty value and an inverted rectangle, however far its sides reach, must fill nothing.
    mask.fillRect (kSxEmptyRect, 9);
    mask.fillRect (SxFloatRect (1e30f, 1e30f, -1e30f, -1e30f), 9);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 0, 7, 7, 7, 0, 3, 3, 3, 3, 3 }));
}

TEST (ImageAlphaByte, RowCopies)
{
    SxImageAlphaByte mask (3, 2);
    const uint8_t row[3] = { 1, 2, 3 };
    // The mask has rows 0 and 1, so the calls for rows 2 and -1 are ignored and only the last row
    // changes.
    mask.setRowFrom (row, 1);
    mask.setRowFrom (row, 2);
    mask.setRowFrom (row, -1);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 0, 0, 0, 1, 2, 3 }));

    uint8_t out[3] = { 9, 9, 9 };
    mask.copyRowTo (out, 1);
    EXPECT_EQ (std::vector<int> (out, out + 3), (std::vector<int> { 1, 2, 3 }));
    uint8_t untouched[3] = { 9, 9, 9 };
    // A row outside the mask leaves the caller's buffer as it was, not zeroed, so the caller has
    // to fill it beforehand.
    mask.copyRowTo (untouched, 5);
    EXPECT_EQ (untouched[0], 9);
}

TEST (ImageAlphaByte, BilinearSampling)
{
    auto mask = makeMask (3, 2, { 0, 255, 100,
                                  50, 50, 200 });

    // Type 1 mixes in steps of 1/256: first the two columns within each row, then the two rows,
    // and each step adds 127 and drops the low 8 bits.
    const struct { float x, y; int expected; } cases[] = {
        { 0.0f, 0.0f, 0 },       // exact pixel
        { 1.0f, 0.0f, 255 },
        { 0.5f, 0.0f, 127 },     // (0 * 128 + 255 * 128 + 127) >> 8
        { 2.0f, 0.0f, 100 },     // last column: the right neighbour is the pixel itself
        { 2.0f, 1.0f, 200 },
        { 0.0f, 0.5f, 25 },      // (0 * 128 + 50 * 128 + 127) >> 8
        { 1.0f, 7.5f, 50 },      // below the mask: the last row alone
        { 0.25f, 0.0f, 64 },     // (0 * 192 + 255 * 64 + 127) >> 8
        { 0.5f, 0.5f, 88 },      // top 127, bottom 50: (127 * 128 + 50 * 128 + 127) >> 8
        { 1.0f, -0.5f, 255 },    // above the mask the weights extrapolate: 255 x 1.5 - 50 x 0.5, limited to 255
        { 0.0f, -1.5f, 0 },      // 0 x 2.5 - 50 x 1.5 limited to 0, not wrapped
    };

    for (const auto& c : cases)
    {
        // Starts at 1, which no case expects, so a missing write shows. The value returned and the
        // one written must be the same.
        uint8_t out = 1;
        EXPECT_EQ (mask.sampleAt (out, c.x, c.y, 1), c.expected) << c.x << ", " << c.y;
        EXPECT_EQ (out, c.expected);
    }
}

TEST (ImageAlphaByte, NearestSampling)
{
    auto mask = makeMask (3, 2, { 1, 2, 3,
                                  4, 5, 6 });

    // Type 0 truncates the position and checks only the index into the buffer: (3, 0) is index 3,
    // the first pixel of row 1, while (0, 2) is index 6, just past the end. Type 3 clamps each
    // coordinate first: (9, -4) becomes (2, 0).
    const struct { float x, y; int type, expected; } cases[] = {
        { 0.0f, 0.0f, 0, 1 },
        { 2.9f, 1.9f, 0, 6 },
        { 3.0f, 0.0f, 0, 4 },    // without clamping a column past the edge runs into the next row
        { 0.0f, 2.0f, 0, 0 },    // past the buffer: 0
        { -1.0f, 0.0f, 0, 0 },
        { 2.9f, 1.9f, 3, 6 },
        { 9.0f, -4.0f, 3, 3 },   // clamped into the mask
        { -9.0f, 9.0f, 3, 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mask.sampleAt (c.x, c.y, c.type), c.expected) << c.x << ", " << c.y << " type " << c.type;
}

TEST (ImageAlphaByte, NearestSamplingIndexesLargeMasksExactly)
{
    // 20 million pixels: beyond the integers a float holds exactly.
    SxImageAlphaByte mask (5000, 4000);
    ASSERT_FALSE (mask.isNull());
    // This is index 19999999. Above 16777216 a float holds only even numbers, so it would round to
    // 20000000, past the end of the buffer. The index must be worked out in integers.
    mask.data[(size_t) 3999 * 5000 + 4999] = 77;
    mask.data[(size_t) 3999 * 5000 + 4998] = 66;
    EXPECT_EQ (mask.sampleAt (4999.0f, 3999.0f, 0), 77);
    EXPECT_EQ (mask.sampleAt (4998.0f, 3999.0f, 0), 66);
}

TEST (ImageAlphaByte, BicubicSampling)
{
    auto step = makeMask (4, 1, { 0, 0, 255, 255 });
    auto ramp = makeMask (4, 1, { 0, 255, 255, 255 });
    auto spike = makeMask (4, 1, { 255, 0, 0, 0 });
    SxImageAlphaByte flat (4, 4);
    flat.fillRect (SxFloatRect (0, 0, 3, 3), 90);

    // Halfway between two pixels the four weights are -0.0625, 0.5625, 0.5625 and -0.0625. The
    // negative ones cause the overshoot, 255 x 1.0625 = 270.9, and the undershoot, 255 x -0.0625 =
    // -15.9, so the sum has to be limited before it becomes a byte.
    const struct { const SxImageAlphaByte* mask; float x, y; int expected; } cases[] = {
        { &step, 1.5f, 0.0f, 128 },   // 255 x (0.5625 - 0.0625) + 0.5
        { &step, 2.0f, 0.0f, 255 },   // exact positions return the pixel
        { &step, 1.0f, 0.0f, 0 },
        { &ramp, 1.5f, 0.0f, 255 },   // overshoot 270.9 clamps
        { &spike, 1.5f, 0.0f, 0 },    // undershoot clamps
        { &flat, 1.3f, 2.7f, 90 },    // weights sum to 1
        { &flat, -5.0f, 40.0f, 90 },  // neighbours clamped into the mask
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.mask->sampleAt (c.x, c.y, 2), c.expected) << c.x << ", " << c.y;
}

TEST (ImageAlphaByte, SamplingNeverReadsOutside)
{
    auto mask = makeMask (2, 2, { 10, 20, 30, 40 });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float positions[][2] = { { 1e30f, 1e30f }, { -1e30f, -1e30f }, { nan, nan }, { inf, -inf }, { 2.0f, 2.0f }, { -0.5f, -0.5f } };

    // No result is compared: the calls must only return without touching memory outside the mask,
    // for the unknown type 7 as well.
    for (int type : { 0, 1, 2, 3, 7 })
        for (const auto& p : positions)
            mask.sampleAt (p[0], p[1], type);

    // The edge column is used for positions across the mask's right edge.
    EXPECT_EQ (mask.sampleAt (2.0f, 0.0f, 1), 20);

    SxImageAlphaByte empty;
    for (int type : { 0, 1, 2, 3 })
    {
        // A null mask has no pixel to read, but the output must still be set, to 0.
        uint8_t out = 5;
        EXPECT_EQ (empty.sampleAt (out, 0.0f, 0.0f, type), 0);
        EXPECT_EQ (out, 0);
    }
}

TEST (ImageAlphaByte, DrawLine)
{
    // End points are truncated to pixels first, so (2.7, 1.2) and (2.1, 1.9) are both pixel (2,
    // 1). On the shallow line, x = 2 gives 2 * 2 / 3 = 1. Both ends are drawn.
    const struct { float x0, y0, x1, y1; std::vector<int> expected; } cases[] = {
        { 0, 1, 3, 1, { 0, 0, 0, 0,  9, 9, 9, 9,  0, 0, 0, 0 } },       // horizontal
        { 1, 0, 1, 2, { 0, 9, 0, 0,  0, 9, 0, 0,  0, 9, 0, 0 } },       // vertical
        { 0, 0, 3, 2, { 9, 9, 0, 0,  0, 0, 9, 0,  0, 0, 0, 9 } },       // shallow: y = x * 2 / 3 truncated
        { 2.7f, 1.2f, 2.1f, 1.9f, { 0, 0, 0, 0,  0, 0, 9, 0,  0, 0, 0, 0 } }, // one pixel
        { -5, 1, 100, 1, { 0, 0, 0, 0,  9, 9, 9, 9,  0, 0, 0, 0 } },    // clipped to the mask
        { 9, 9, 9, 9, std::vector<int> (12, 0) },                     // outside
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (4, 3);
        mask.drawLine (SxFloatPoint (c.x0, c.y0), SxFloatPoint (c.x1, c.y1), 9);
        EXPECT_EQ (bytesOf (mask), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST (ImageAlphaByte, DrawThickLine)
{
    SxImageAlphaByte thin (10, 10), one (10, 10);
    // A width of 1 must give exactly the pixels of drawLine().
    thin.drawThickLine (SxFloatPoint (1, 1), SxFloatPoint (8, 6), 200, 1.0f);
    one.drawLine (SxFloatPoint (1, 1), SxFloatPoint (8, 6), 200);
    EXPECT_EQ (bytesOf (thin), bytesOf (one));

    SxImageAlphaByte thick (10, 9);
    thick.drawThickLine (SxFloatPoint (1, 4), SxFloatPoint (8, 4), 200, 3.0f);
    // The walk widens the line to one side of its axis: rows 3 and 4 here.
    for (int y = 0; y < 9; ++y)
    {
        const bool inside = y == 3 || y == 4;
        EXPECT_EQ (thick.data[y * 10 + 5], inside ? 200 : 0) << "row " << y;
    }
    // The width is added across the line only: the columns just beyond the ends at 1 and 8 stay
    // empty.
    EXPECT_EQ (thick.data[4 * 10 + 0], 0);
    EXPECT_EQ (thick.data[4 * 10 + 9], 0);

    // Far-away or absurd end points neither hang nor write outside.
    SxImageAlphaByte mask (4, 4);
    mask.drawThickLine (SxFloatPoint (-1e20f, 0), SxFloatPoint (1e20f, 3), 1, 5.0f);
    mask.drawThickLine (SxFloatPoint (-50, -50), SxFloatPoint (60, 60), 1, 4.0f);
    // data[5] is pixel (1, 1), on the diagonal of the second line, so a far-off start must not
    // keep the visible part from being drawn.
    EXPECT_EQ (mask.data[5], 1);
}

TEST (ImageAlphaByte, DrawRectangle)
{
    SxImageAlphaByte plain (10, 10);
    // The values are the fill, the outline, the corner radius and the outline's width, in this
    // order. Right and bottom are inclusive, so row 7 belongs to the outline.
    plain.drawRectangle (SxFloatRect (2, 2, 7, 7), 100, 200, 0.0f, 1.0f);
    EXPECT_EQ (plain.data[0], 0);
    EXPECT_EQ (plain.data[2 * 10 + 2], 200);
    EXPECT_EQ (plain.data[7 * 10 + 5], 200);
    EXPECT_EQ (plain.data[4 * 10 + 4], 100);
    EXPECT_EQ (plain.data[8 * 10 + 8], 0);

    SxImageAlphaByte rounded (20, 20);
    rounded.drawRectangle (SxFloatRect (0, 0, 19, 19), 80, 250, 6.0f, 2.0f);
    EXPECT_EQ (rounded.data[10 * 20 + 10], 80);
    EXPECT_EQ (rounded.data[0], 0) << "the corner is rounded off";
    EXPECT_GT (rounded.data[10 * 20 + 1], 200) << "the outline";
}

TEST (ImageAlphaByte, QuarterTurns)
{
    // 3 x 2:  1 2 3
    //         4 5 6
    auto mask = makeMask (3, 2, { 1, 2, 3, 4, 5, 6 });

    auto turned = SxImageAlphaByte (mask);
    // A clockwise turn: the left column, read from the bottom up, becomes the first row, 4 1.
    // Width and height change places, so a position worked out before the turn no longer fits.
    turned.rotate90InPlace();
    EXPECT_EQ (turned.width, 2);
    EXPECT_EQ (turned.height, 3);
    EXPECT_EQ (bytesOf (turned), (std::vector<int> { 4, 1, 5, 2, 6, 3 }));

    auto half = SxImageAlphaByte (mask);
    // A half turn keeps the size and simply reverses the order of the bytes.
    half.rotate180InPlace();
    EXPECT_EQ (bytesOf (half), (std::vector<int> { 6, 5, 4, 3, 2, 1 }));

    auto back = SxImageAlphaByte (mask);
    // The turn the other way: the right column, read downwards, becomes the first row, 3 6.
    back.rotate270InPlace();
    EXPECT_EQ (back.width, 2);
    EXPECT_EQ (back.height, 3);
    EXPECT_EQ (bytesOf (back), (std::vector<int> { 3, 6, 2, 5, 1, 4 }));

    // The two turns undo each other, so the size and all bytes must be the original ones.
    back.rotate90InPlace();
    EXPECT_EQ (back.width, 3);
    EXPECT_EQ (bytesOf (back), bytesOf (mask));
}
