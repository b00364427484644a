/*
 * Checks the operations on 8-bit masks, from copying, blending and scaling to multiplying and
 * inverting, along with two free helpers for rectangles and pixels. Most tests build small masks
 * from byte lists, run one operation and compare the whole buffer, so a byte written in the wrong
 * place fails as surely as a wrong value. Rectangles include their right and bottom edges: 0, 0,
 * 2, 2 covers 3 x 3 pixels. The last test chains the mask operations on random input and relies on
 * the closing copy for a result it can predict.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "tests/core/MaskTestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A w x h mask whose byte at (x, y) is y * w + x + 1.
SxImageAlphaByte numbered (int w, int h)
{
    // Counting starts at 1 so that a 0 in a target means nothing was copied there. That holds up
    // to 255 pixels, beyond which the byte wraps; the largest mask built here has 35.
    SxImageAlphaByte mask (w, h);
    for (int i = 0; i < w * h; ++i)
        mask.data[i] = (uint8_t) (i + 1);
    return SxImageAlphaByte (mask);
}
} // namespace

TEST (MaskHelpers, CopyPixelsFromCopiesTheSharedArea)
{
    const auto source = numbered (3, 2);

    auto same = SxImageAlphaByte (3, 2);
    same.copyPixelsFrom (source);
    EXPECT_EQ (bytesOf (same), bytesOf (source));

    // A larger source: only what fits.
    auto small = makeMask (2, 1, { 0, 0 });
    small.copyPixelsFrom (source);
    EXPECT_EQ (bytesOf (small), (std::vector<int> { 1, 2 }));

    // A smaller source: the rest stays as it was.
    auto large = makeMask (4, 3, std::vector<int> (12, 9));
    // Rows are matched by position, not as one run of bytes: the second source row, 4 5 6, starts
    // at index 4 of the wider target, and column 3 keeps its 9.
    large.copyPixelsFrom (source);
    EXPECT_EQ (bytesOf (large), (std::vector<int> { 1, 2, 3, 9,  4, 5, 6, 9,  9, 9, 9, 9 }));

    // An empty source shares no area with the target, so the target keeps what it held.
    large.copyPixelsFrom (SxImageAlphaByte());
    EXPECT_EQ (large.data[0], 1);
}

TEST (MaskHelpers, BlendTowards)
{
    // The factor t becomes a weight d in 256ths, cut to a whole number: 0.999 x 256 = 255.7 gives
    // 255. The two weights sum to 256, so t = 0 and t = 1 give back one of the two bytes exactly.
    const struct { float t; int v, o, expected; } cases[] = {
        { 0.0f, 200, 10, 200 },
        { 1.0f, 200, 10, 10 },
        { 0.5f, 0, 255, 127 },     // (255 * 128 + 0 + 127) >> 8
        { 0.25f, 100, 200, 125 },  // (200 * 64 + 100 * 192 + 127) >> 8
        { 0.999f, 0, 255, 254 },   // d = 255
    };

    for (const auto& c : cases)
    {
        auto mask = makeMask (1, 1, { c.v });
        mask.blendTowards (makeMask (1, 1, { c.o }), c.t);
        EXPECT_EQ (mask.data[0], c.expected) << c.t;
    }

    // A smaller other mask only blends the area both share.
    auto mask = makeMask (2, 2, { 0, 0, 0, 0 });
    mask.blendTowards (makeMask (1, 1, { 255 }), 1.0f);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 255, 0, 0, 0 }));
}

TEST (MaskHelpers, SetFromImageFirstChannel)
{
    SxImageRgbaBytes colour (2, 1);
    // The other channels sit at the opposite extreme from the first one, so reading the wrong
    // channel cannot give 17 or 240.
    colour.data[0] = SxPixel (17, 255, 255, 255);
    colour.data[1] = SxPixel (240, 0, 0, 0);

    auto mask = makeMask (5, 5, {});
    // The mask takes over the picture's size, whatever its own was before.
    mask.setFromImageFirstChannel (colour);
    EXPECT_EQ (mask.width, 2);
    EXPECT_EQ (mask.height, 1);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 17, 240 }));
}

TEST (MaskHelpers, BlitRegion)
{
    const auto source = numbered (3, 3);

    // Clipping keeps the offset between source and target. With the point (-1, -2), source pixel
    // (1, 2), which holds 8, lands on (0, 0); with a rectangle starting at (-1, -1), source pixel
    // (0, 0) lands on (1, 1). The point is cut to whole pixels, so (2.9, 0.2) means (2, 0).
    const struct { SxFloatRect rect; SxFloatPoint at; std::vector<int> expected; const char* what; } cases[] = {
        { { 0, 0, 2, 2 }, { 0, 0 }, { 1, 2, 3, 0,  4, 5, 6, 0,  7, 8, 9, 0,  0, 0, 0, 0 }, "whole source" },
        { { 1, 1, 2, 2 }, { 2.9f, 0.2f }, { 0, 0, 5, 6,  0, 0, 8, 9,  0, 0, 0, 0,  0, 0, 0, 0 }, "truncated point" },
        { { 0, 0, 2, 2 }, { -1, -2 }, { 8, 9, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0 }, "clipped at the top left" },
        { { 0, 0, 2, 2 }, { 2, 3 }, { 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 1, 2 }, "clipped at the bottom right" },
        { { -1, -1, 5, 5 }, { 0, 0 }, { 0, 0, 0, 0,  0, 1, 2, 3,  0, 4, 5, 6,  0, 7, 8, 9 }, "rectangle beyond the source" },
        { { 0, 0, 2, 2 }, { 9, 9 }, std::vector<int> (16, 0), "wholly outside" },
        { kSxEmptyRect, { 0, 0 }, std::vector<int> (16, 0), "empty rectangle" },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte target (4, 4);
        target.blitRegion (source, c.rect, c.at);
        EXPECT_EQ (bytesOf (target), c.expected) << c.what;
    }

    // Same sizes, whole picture at (0, 0): a plain copy.
    SxImageAlphaByte same (3, 3);
    same.blitRegion (source, SxFloatRect (0, 0, 2, 2), SxFloatPoint (0, 0));
    EXPECT_EQ (bytesOf (same), bytesOf (source));
}

TEST (MaskHelpers, BlitScaledEqualSizesIsBlitRegion)
{
    const auto source = numbered (4, 4);
    // Sizes are compared in whole pixels: 0.5 to 1.9 covers columns 0 and 1, as wide as 1 to 2,
    // and 0.7 to 2.2 covers three rows, as tall as 1 to 3.
    const SxFloatRect rects[][2] = {
        { { 1, 1, 2, 3 }, { 0.5f, 0.7f, 1.9f, 2.2f } },
        { { 0, 0, 3, 3 }, { -2, -1, 1, 2 } },
    };

    // With equal sizes the mode does not matter. Even 9 copies here, whereas an unknown mode
    // writes nothing once the sizes differ.
    for (int mode : { 0, 1, 2, 3, 4, 9 })
        for (const auto& r : rects)
        {
            SxImageAlphaByte scaled (4, 4), region (4, 4);
            scaled.blitScaled (source, r[0], r[1], mode);
            region.blitRegion (source, r[0], SxFloatPoint (r[1].left, r[1].top));
            EXPECT_EQ (bytesOf (scaled), bytesOf (region)) << "mode " << mode;
        }
}

TEST (MaskHelpers, BlitScaledNearestDoublesEachByte)
{
    SxImageAlphaByte source (10, 10);
    for (int i = 0; i < 100; ++i)
        source.data[i] = (uint8_t) i;

    SxImageAlphaByte target (20, 20);
    // The scale is the ratio of the edge distances, 9 / 19, not of the sizes, 10 / 20. The first
    // and last pixels therefore map onto each other: x = 19 reads column 9, and x = 10 reads 90 /
    // 19 = 4.
    target.blitScaled (source, SxFloatRect (0, 0, 9, 9), SxFloatRect (0, 0, 19, 19), 0);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const int sx = x * 9 / 19, sy = y * 9 / 19;
            ASSERT_EQ (target.data[y * 20 + x], sy * 10 + sx) << x << ", " << y;
        }

    // Source positions beyond the source picture read as 0.
    SxImageAlphaByte outside (4, 1);
    // Each step in the target moves 6 / 3 = 2 source pixels, so the positions read are 0, 2, 4 and
    // 6, and only the first lies inside the source.
    outside.blitScaled (makeMask (2, 1, { 50, 60 }), SxFloatRect (0, 0, 6, 0), SxFloatRect (0, 0, 3, 0), 0);
    EXPECT_EQ (bytesOf (outside), (std::vector<int> { 50, 0, 0, 0 }));
}

TEST (MaskHelpers, BlitScaledModes)
{
    const auto pair = makeMask (2, 1, { 0, 255 });
    const auto block = makeMask (4, 2, { 10, 20, 30, 40,
                                         50, 60, 70, 80 });

    // Box sizes also come from edge distances: 4 / 2 by 2 / 1 gives 2 x 2 boxes, the first
    // averaging 10, 20, 50 and 60 to 35. With 4 / 3 columns per box the bounds are cut to 0, 1, 2
    // and 4, giving (10 + 50) / 2 = 30, then 40, then 55 over two columns. A target starting at -1
    // loses its first box, so pixel 0 shows the second one, 55.
    const struct { const SxImageAlphaByte* source; SxFloatRect from, to; int mode; int w, h; std::vector<int> expected; const char* what; } cases[] = {
        { &pair, { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, 1, 3, 1, { 0, 127, 255 }, "bilinear halfway" },
        { &pair, { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, 2, 3, 1, { 0, 128, 255 }, "bicubic halfway" },
        { &pair, { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, 4, 3, 1, { 0, 127, 255 }, "wider destination: bilinear" },
        { &block, { 0, 0, 4, 2 }, { 0, 0, 2, 1 }, 3, 2, 1, { 35, 55 }, "area average of 2 x 2 boxes" },
        { &block, { 0, 0, 4, 2 }, { 0, 0, 2, 1 }, 4, 2, 1, { 35, 55 }, "narrower destination: area average" },
        { &block, { 0, 0, 4, 2 }, { 0, 0, 3, 1 }, 3, 3, 1, { 30, 40, 55 }, "uneven boxes, each at least one pixel" },
        { &block, { 0, 0, 4, 2 }, { 0, 0, 2, 1 }, 5, 2, 1, { 7, 7 }, "unknown mode writes nothing" },
        { &block, { 0, 0, 4, 2 }, { -1, 0, 1, 1 }, 3, 2, 1, { 55, 0 }, "destination clipped to the mask; a box past the source gives 0" },
        { &block, { 6, 0, 10, 2 }, { 0, 0, 2, 1 }, 3, 2, 1, { 0, 0 }, "boxes wholly outside the source" },
    };

    for (const auto& c : cases)
    {
        // The target starts at 7 rather than 0, which tells pixels left alone from pixels written
        // as 0.
        auto target = makeMask (c.w, c.h, std::vector<int> ((size_t) (c.w * c.h), 7));
        target.blitScaled (*c.source, c.from, c.to, c.mode);
        EXPECT_EQ (bytesOf (target), c.expected) << c.what;
    }
}

TEST (MaskHelpers, Resize)
{
    const auto source = makeMask (4, 2, { 10, 20, 30, 40,
                                          50, 60, 70, 80 });

    // Positions here scale by the sizes: halving the width reads columns 0 and 2, giving 10 and
    // 30. Mode 4 also differs from blitScaled, which averages to 35 and 55 when shrinking, while
    // resize samples single positions.
    const struct { int w, h, mode; std::vector<int> expected; const char* what; } cases[] = {
        { 2, 1, 3, { 35, 55 }, "area average" },
        { 2, 1, 1, { 10, 30 }, "bilinear at source positions 0 and 2" },
        { 2, 1, 0, { 10, 30 }, "nearest" },
        { 2, 1, 4, { 10, 30 }, "mode 4 shrinking samples bilinearly" },
        { 8, 2, 4, { 10, 10, 20, 20, 30, 30, 40, 40,  50, 50, 60, 60, 70, 70, 80, 80 }, "mode 4 growing copies single source pixels" },
        { 4, 2, 4, { 10, 20, 30, 40, 50, 60, 70, 80 }, "mode 4 with the same width" },
        { 3, 3, 50, std::vector<int> (9, 0), "mode 50 keeps only the size" },
        { 4, 2, 1, { 10, 20, 30, 40, 50, 60, 70, 80 }, "same size is a copy" },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte mask (source);
        mask.resize (c.w, c.h, c.mode);
        EXPECT_EQ (mask.width, c.w) << c.what;
        EXPECT_EQ (mask.height, c.h) << c.what;
        EXPECT_EQ (bytesOf (mask), c.expected) << c.what;
    }

    SxImageAlphaByte mask (source);
    // A negative size leaves a null mask with its width set to 0, not to the value passed.
    mask.resize (-5, 3, 1);
    EXPECT_TRUE (mask.isNull());
    EXPECT_EQ (mask.width, 0);

    SxImageAlphaByte empty;
    // With no pixels to scale from, the mask still gets the requested size, filled with 0.
    empty.resize (3, 2, 1);
    EXPECT_EQ (bytesOf (empty), std::vector<int> (6, 0));
}

TEST (MaskHelpers, MultiplyBy)
{
    const auto other = makeMask (3, 1, { 255, 100, 0 });

    auto whole = makeMask (3, 1, { 200, 200, 200 });
    whole.multiplyBy (other);
    EXPECT_EQ (bytesOf (whole), (std::vector<int> { 200, 78, 0 })); // 100 / 255 x 200 = 78.4

    auto part = makeMask (3, 1, { 200, 200, 200 });
    // Equal left and right edges still cover one pixel, so only the middle byte is multiplied.
    const SxFloatRect rect (1, 0, 1, 0);
    part.multiplyBy (other, &rect);
    EXPECT_EQ (bytesOf (part), (std::vector<int> { 200, 78, 200 }));

    // Rectangles beyond either mask are clipped to both.
    auto larger = makeMask (4, 2, std::vector<int> (8, 200));
    const SxFloatRect beyond (-3, -3, 30, 30);
    // Pixels that the other mask does not cover keep their value instead of being multiplied by 0:
    // here column 3 and the whole second row stay at 200.
    larger.multiplyBy (other, &beyond);
    EXPECT_EQ (bytesOf (larger), (std::vector<int> { 200, 78, 0, 200,  200, 200, 200, 200 }));
}

TEST (MaskHelpers, InvertRegion)
{
    auto mask = makeMask (3, 2, { 0, 10, 255, 100, 128, 1 });
    mask.invertRegion();
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 255, 245, 0, 155, 127, 254 }));

    // The left edge 1.5 is cut to 1, so columns 1 and 2 of the second row are inverted back to 128
    // and 1.
    const SxFloatRect rect (1.5f, 1.0f, 40.0f, 9.0f);
    mask.invertRegion (&rect);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 255, 245, 0, 155, 128, 1 }));

    // An empty rectangle changes nothing, unlike a call without a rectangle, which inverts the
    // whole mask.
    mask.invertRegion (&kSxEmptyRect);
    EXPECT_EQ (bytesOf (mask), (std::vector<int> { 255, 245, 0, 155, 128, 1 }));
}

TEST (MaskHelpers, EnclosingRectWithAspect)
{
    // The first rectangle gives only the proportions; the second gives the place and the least
    // size. A 100 x 50 shape around 60 x 60 must be 60 high, hence 120 wide, and it stays centred
    // on the square: columns -20 to 99 around 10 to 69. A rectangle less than one whole pixel wide
    // or high has no usable proportions.
    const struct { SxFloatRect rect, other, expected; const char* what; } cases[] = {
        { { 0, 0, 99, 49 }, { 10, 10, 69, 69 }, { -20, 10, 99, 69 }, "wide around a square: 120 x 60" },
        { { 0, 0, 49, 99 }, { 10, 10, 69, 69 }, { 10, -20, 69, 99 }, "tall around a square: 60 x 120" },
        { { 5, 5, 14, 14 }, { 0, 0, 39, 19 }, { 0, -10, 39, 29 }, "square around a wide rectangle" },
        { { 5, 5, 4.5f, 9 }, { 0, 0, 9, 9 }, { 5, 5, 4.5f, 9 }, "width 0: unchanged" },
        { { 5, 5, 9, 4.2f }, { 0, 0, 9, 9 }, { 5, 5, 9, 4.2f }, "height 0: unchanged" },
    };

    for (const auto& c : cases)
    {
        SxFloatRect r = c.rect;
        enclosingRectWithAspect (r, c.other);
        EXPECT_FLOAT_EQ (r.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ (r.top, c.expected.top) << c.what;
        EXPECT_FLOAT_EQ (r.right, c.expected.right) << c.what;
        EXPECT_FLOAT_EQ (r.bottom, c.expected.bottom) << c.what;
    }
}

TEST (MaskHelpers, BlendPixelTowards)
{
    const uint32_t white = SxPixel::makeWord (255, 255, 255, 255);

    // Each channel moves by f times its distance to the colour, and the fraction is dropped: half
    // of 255 gives 127. Factors outside 0..1 overshoot and are then limited: with f = 2, 200
    // towards 0 would be -200 and becomes 0; with f = -1, 100 moves away from 0 to 200.
    const struct { SxPixel pixel; uint32_t colour; float f; SxPixel expected; } cases[] = {
        { { 10, 20, 30, 40 }, white, 0.0f, { 10, 20, 30, 40 } },
        { { 10, 20, 30, 40 }, SxPixel::makeWord (1, 2, 3, 4), 1.0f, { 1, 2, 3, 4 } },
        { { 0, 0, 0, 0 }, white, 0.5f, { 127, 127, 127, 127 } },
        { { 0, 200, 0, 0 }, SxPixel::makeWord (255, 0, 100, 0), 2.0f, { 255, 0, 200, 0 } }, // limited to 0..255
        { { 100, 100, 100, 100 }, SxPixel::makeWord (0, 200, 0, 255), -1.0f, { 200, 0, 200, 0 } },
    };

    for (const auto& c : cases)
    {
        SxPixel p = c.pixel;
        blendPixelTowards (p, c.colour, c.f);
        EXPECT_EQ (p, c.expected) << c.f;
    }
}

TEST (MaskHelpers, BlitsStayInsideBothMasks)
{
    // Random rectangles and points, many of them partly or wholly outside;
    // the address sanitizer build catches any access beyond the buffers.
    juce::Random random (12345);
    const auto source = numbered (7, 5);
    // Values run from -30 to just under 40, far beyond both masks. The edges are drawn
    // independently, so reversed rectangles, with left beyond right, occur too.
    auto pick = [&random] { return (float) random.nextInt ({ -30, 40 }) + random.nextFloat(); };

    for (int i = 0; i < 3000; ++i)
    {
        SxImageAlphaByte target (6, 4);
        const SxFloatRect from (pick(), pick(), pick(), pick());
        const SxFloatRect to (pick(), pick(), pick(), pick());
        // The upper end is excluded, so this gives -1 to 5, including values that are no scaling
        // mode.
        const int mode = random.nextInt ({ -1, 6 });

        target.blitScaled (source, from, to, mode);
        target.blitRegion (source, from, SxFloatPoint (pick(), pick()));
        target.multiplyBy (source, &to);
        target.invertRegion (&from);
        target.fillRect (to, 3);
        // Sizes run from 0 to 8, so the blend and the copy after it also meet masks smaller or
        // larger than the source, and ones without any pixels.
        target.resize (random.nextInt ({ 0, 9 }), random.nextInt ({ 0, 9 }), mode == 5 ? 50 : mode);
        target.blendTowards (source, random.nextFloat());
        target.copyPixelsFrom (source);

        // Whatever came before, the part both share is now the source's.
        if (target.data == nullptr)
            continue;
        for (int y = 0; y < std::min (target.height, source.height); ++y)
            for (int x = 0; x < std::min (target.width, source.width); ++x)
                ASSERT_EQ (target.data[y * target.width + x], source.data[y * source.width + x])
                    << "round " << i << " at " << x << "," << y;
    }
}
