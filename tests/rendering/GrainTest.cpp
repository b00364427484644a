/*
 * Checks grain, a byte-per-pixel noise image in which 127 leaves a picture unchanged, from its
 * generation to its addition to pixels. walkedGrain computes the noise with plain loops and is the
 * expected result for generateGrainRows; that method, started at row 0, is in turn the reference
 * for generateGrain. Generated or hand-filled grain then feeds applyGrain and applyGrainInWindow.
 * Images are compared byte for byte, so the float widths, the truncations and the order of octaves
 * in walkedGrain are part of the expectation. The scatter tests stand apart and need only images
 * and a seed.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/paper/SxGrain.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRandom.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lumetra::test;

namespace
{
// The grain's row walk as written: per octave the row hashes once per row,
// the left corners carried from column to column. The noise and the cell are
// the grain's own.
std::vector<uint8_t> walkedGrain (int w, int h, float size, float scale, int seed, float firstRow)
{
    const SxOctaveNoise noise = SxGrainNoise::make (seed);
    // Pixel k lies at k * step / cell in an octave's lattice: with a cell of 10 and a step of
    // 0.35, pixel 100 falls at 3.5, halfway between corners 3 and 4.
    const float cell = size / SxGrainNoise::cellDivisor * scale;
    std::vector<uint8_t> out ((size_t) (w * h));
    for (int i = 0; i < h; ++i)
    {
        // The running sum stays an int and loses its fraction after every octave, so summing in
        // floating point and rounding once would give other bytes.
        std::vector<int> acc ((size_t) w, 0);
        for (int j = 0; j < SxGrainNoise::octaves; ++j)
        {
            const float t = noise.steps[j];
            const float w8 = noise.weights[j];
            // The position is worked out in float and only then widened; computing it in double
            // could move a pixel across a cell border. Row i of a band started at firstRow 13 is
            // row i + 13 of the whole grain.
            const double v = (double) (((float) i + firstRow) * t / cell);
            const int cy = (int) v;
            const double fy = v - cy;
            // The row's hash, shifted by the seed, becomes the seed of the column hash below, so a
            // corner's value depends on column, row and seed together.
            const int row0 = (int) ((float) latticeHash16 ((uint32_t) cy, (uint32_t) seed) + (float) seed);
            const int row1 = (int) ((float) latticeHash16 ((uint32_t) (cy + 1), (uint32_t) seed) + (float) seed);
            int A = (int) latticeHash16 (0, (uint32_t) row0), C = (int) latticeHash16 (0, (uint32_t) row1);
            // Smooth blending with zero slope at both ends of the cell: 0.25 becomes 0.15625,
            // while 0.5 stays 0.5.
            const double sy = fy * fy * (3 - 2 * fy);
            for (int k = 0; k < w; ++k)
            {
                const double u = (double) ((float) k * t / cell);
                const int cx = (int) u;
                const double fx = u - cx;
                const double sx = fx * fx * (3 - 2 * fx);
                const int I = (int) latticeHash16 ((uint32_t) (cx + 1), (uint32_t) row0);
                const int J = (int) latticeHash16 ((uint32_t) (cx + 1), (uint32_t) row1);
                // Both horizontal blends drop their fraction before the vertical blend uses them,
                // which can shift the final byte.
                const int top = (int) (A + (I - A) * sx);
                const int bottom = (int) (C + (J - C) * sx);
                acc[(size_t) k] = (int) ((double) (float) acc[(size_t) k] + (top + (bottom - top) * sy) * (double) w8);
                // The right corners become the left ones once the next pixel enters a later cell.
                // If a step skips several cells, the carried corner is still cx + 1 of the old
                // cell, not the true left corner of the new one, so hashing the left corner afresh
                // would differ there.
                if ((int) ((float) (k + 1) * t / cell) > cx)
                {
                    A = I;
                    C = J;
                }
            }
        }
        // Dividing by 257 maps the 16-bit range onto bytes, 65535 giving exactly 255.
        for (int k = 0; k < w; ++k)
            out[(size_t) (i * w + k)] = (uint8_t) std::clamp ((int) (acc[(size_t) k] / 257.0), 0, 255);
    }
    return out;
}
} // namespace

TEST (GrainTest, RowsFollowTheLatticeWalk)
{
    // The grain's noise: seven octaves with these steps, weighted by the
    // normalised powers of 0.75.
    const SxOctaveNoise noise = SxGrainNoise::make (3);
    // With these seven weights the first is 0.25 / (1 - 0.75^7), about 0.2885, and each later one
    // is three quarters of the one before.
    const float steps[] = { 0.2f, 0.35f, 0.65f, 1.25f, 2.45f, 4.8f, 9.45f };
    ASSERT_EQ (noise.octaveCount, 7);
    float total = 0.0f;
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_NEAR (noise.steps[j], steps[j], 1e-5f) << j;
        if (j > 0)
            EXPECT_NEAR (noise.weights[j] / noise.weights[j - 1], 0.75f, 1e-5f) << j;
        total += noise.weights[j];
    }
    EXPECT_NEAR (total, 1.0f, 1e-5f);

    struct Case { int w, h; float size, scale; int seed; float firstRow; };
    // The first rows 13 and 1000 check bands that begin inside a larger grain, and the seed -5
    // checks the wrap to unsigned in the hash.
    const Case cases[] = {
        { 37, 5, 10.0f, 1.0f, 3, 0.0f }, { 64, 4, 4.0f, 0.5f, 77, 13.0f }, { 20, 3, 30.0f, 2.0f, -5, 1000.0f },
        { 300, 2, 1.0f, 0.2f, 12345, 2.0f }, // cells smaller than a pixel
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte band (c.w, c.h);
        band.generateGrainRows (c.size, c.scale, c.seed, c.firstRow);
        EXPECT_EQ (bytesOf (band), walkedGrain (c.w, c.h, c.size, c.scale, c.seed, c.firstRow))
            << c.w << "x" << c.h << " seed " << c.seed;
    }
}

TEST (GrainTest, TwoHalvesEqualOnePass)
{
    // Height 1 cannot fill two halves, and 3 and 41 cannot be split evenly, so a lost or repeated
    // row at the seam would show.
    for (int h : { 1, 2, 3, 8, 41 })
    {
        SxImageAlphaByte halves (23, h), single (23, h);
        halves.generateGrain (8.0f, 1.0f, 42);
        single.generateGrainRows (8.0f, 1.0f, 42, 0.0f);
        EXPECT_EQ (bytesOf (halves), bytesOf (single)) << "height " << h;
    }

    SxImageAlphaByte a (40, 30), b (40, 30), c (40, 30);
    a.generateGrain (8.0f, 1.0f, 42);
    b.generateGrain (8.0f, 1.0f, 42);
    c.generateGrain (8.0f, 1.0f, 43);
    EXPECT_EQ (bytesOf (a), bytesOf (b));
    EXPECT_NE (bytesOf (a), bytesOf (c));

    // Grain varies around the middle grey.
    const auto values = bytesOf (a);
    long sum = 0;
    for (auto v : values) sum += v;
    EXPECT_NEAR ((double) sum / (double) values.size(), 127.0, 40.0);
    // A flat image of 127 would pass the check of the mean, so some spread is required as well.
    EXPECT_GT (*std::max_element (values.begin(), values.end()), *std::min_element (values.begin(), values.end()));
}

TEST (GrainTest, ApplyGrainCases)
{
    struct Case { uint8_t grain; float amount; SxPixel before, after; };
    // Alpha comes first in SxPixel and must survive. Each colour gains (grain - 127) * amount and
    // is held to 0..255: grain 255 at amount 1 adds 128, so 10 becomes 138 and 250 stops at 255.
    // Grain 0 at 0.5 takes 100 to 36.5, expected as 36.
    const Case cases[] = {
        { 127, 1.0f, SxPixel (200, 10, 100, 250), SxPixel (200, 10, 100, 250) },
        { 255, 1.0f, SxPixel (200, 10, 100, 250), SxPixel (200, 138, 228, 255) },
        { 255, -1.0f, SxPixel (17, 10, 100, 250), SxPixel (17, 0, 0, 122) },
        { 0, 0.5f, SxPixel (255, 100, 100, 100), SxPixel (255, 36, 36, 36) }, // -63.5 truncated toward zero
        { 200, 0.0f, SxPixel (1, 2, 3, 4), SxPixel (1, 2, 3, 4) },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes picture = flatPicture (4, 3, c.before);
        SxImageAlphaByte grain (4, 3);
        std::fill (grain.data, grain.data + 12, c.grain);
        // Size, scale and seed are 0 because a supplied grain image makes them irrelevant;
        // generating from size 0 would give neutral grain and fail the cases that expect a change.
        applyGrain (picture, &grain, 0, 0, 0, c.amount, nullptr);
        EXPECT_EQ (picture.data[5], c.after) << "grain " << (int) c.grain << " amount " << c.amount;
    }

    // The empty rectangle means the whole picture; a rectangle limits it.
    SxImageAlphaByte white (5, 4);
    std::fill (white.data, white.data + 20, (uint8_t) 255);
    SxImageRgbaBytes whole = flatPicture (5, 4, SxPixel (255, 0, 0, 0));
    applyGrain (whole, &white, 0, 0, 0, 1.0f, &kSxEmptyRect);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (whole.data[i], SxPixel (255, 128, 128, 128));

    SxImageRgbaBytes part = flatPicture (5, 4, SxPixel (255, 0, 0, 0));
    // Right and bottom edges are inclusive, so 1, 1, 2, 2 covers four pixels, not one.
    const SxFloatRect rect (1.0f, 1.0f, 2.0f, 2.0f);
    applyGrain (part, &white, 0, 0, 0, 1.0f, &rect);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (part.data[y * 5 + x].r, (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 128 : 0) << x << "," << y;

    // Without a grain image the grain is generated from size, scale and seed.
    SxImageRgbaBytes a = flatPicture (30, 20, SxPixel (255, 128, 128, 128));
    SxImageRgbaBytes b = flatPicture (30, 20, SxPixel (255, 128, 128, 128));
    applyGrain (a, nullptr, 6.0f, 1.0f, 9, 0.5f, nullptr);
    SxImageAlphaByte made (30, 20);
    // Size, scale and seed must match those passed to applyGrain above, or the two pictures part.
    made.generateGrain (6.0f, 1.0f, 9);
    applyGrain (b, &made, 0, 0, 0, 0.5f, nullptr);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ (a.data[i], b.data[i]);
}

TEST (GrainTest, GrainWindowActsAsAWholeGrainFlatAroundIt)
{
    // A 3 x 2 grain placed on an 8 x 6 picture gives what a whole-picture
    // grain of 127 (no change) around the same bytes gives, inside any
    // rectangle.
    struct Case { const char* description; int x, y; SxFloatRect rect; bool whole; };
    // Positions are the grain's top left corner and may be negative or past the picture. The
    // fractional rectangle checks that both functions round its edges alike.
    const Case cases[] = {
        { "inside", 2, 3, {}, true },
        { "at the bottom right corner", 5, 4, {}, true },
        { "over the left and top edges", -1, -1, {}, true },
        { "over the right edge", 7, 1, {}, true },
        { "wholly outside", 9, 2, {}, true },
        { "rectangle cutting the grain", 2, 2, { 3.5f, 0.0f, 7.0f, 2.9f }, false },
        { "rectangle beside the grain", 2, 2, { 6.0f, 0.0f, 7.0f, 5.0f }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        SxImageAlphaByte grain (3, 2);
        SxImageAlphaByte wholeGrain (8, 6);
        std::fill (wholeGrain.data, wholeGrain.data + 48, (uint8_t) 127);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                // The six values run from 40 to 190, all different and on both sides of 127, so a
                // shifted or swapped grain pixel changes the result.
                const auto v = (uint8_t) (40 + 60 * x + 30 * y);
                grain.data[y * 3 + x] = v;
                // Grain pixels off the picture are dropped. At -1, -1 only the bottom row's last
                // two, 130 and 190, remain, landing at 0,0 and 1,0.
                if (c.x + x >= 0 && c.x + x < 8 && c.y + y >= 0 && c.y + y < 6)
                    wholeGrain.data[(c.y + y) * 8 + c.x + x] = v;
            }

        SxImageRgbaBytes expected = flatPicture (8, 6, SxPixel (255, 100, 150, 200));
        SxImageRgbaBytes actual = flatPicture (8, 6, SxPixel (255, 100, 150, 200));
        const SxFloatRect* rect = c.whole ? nullptr : &c.rect;
        applyGrain (expected, &wholeGrain, 0, 0, 0, 0.7f, rect);
        applyGrainInWindow (actual, grain, c.x, c.y, 0.7f, rect);
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ (actual.data[i], expected.data[i]) << "pixel " << i % 8 << "," << i / 8;
    }
}

TEST (GrainTest, DamagedSizeOrScaleGivesNeutralGrain)
{
    struct Case { float size, scale; };
    // Not a number fails every ordered comparison, so a plain test for size <= 0 would miss it.
    // The last size is positive and finite, but its tiny cell makes lattice positions enormous.
    const Case cases[] = { { 0.0f, 1.0f }, { 10.0f, 0.0f }, { -4.0f, 1.0f }, { std::nanf (""), 1.0f }, { INFINITY, 1.0f }, { 1.0e-12f, 1.0f } };
    for (const auto& c : cases)
    {
        SxImageAlphaByte grain (33, 17);
        grain.generateGrain (c.size, c.scale, 3);
        EXPECT_EQ (bytesOf (grain), std::vector<uint8_t> (33 * 17, 127)) << c.size << " " << c.scale;
    }
}

TEST (GrainTest, OtherHelpersOfTheFamily)
{
    SxPixel p (255, 100, 250, 5);
    // 137 is 10 above neutral: 100 becomes 110, 5 becomes 15, and 250 stops at 255.
    addGrainToPixel (p, 137, 1.0f);
    EXPECT_EQ (p, SxPixel (255, 110, 255, 15));
    SxPixel q (255, 100, 100, 100);
    addGrainToPixel (q, 255, 0.0f); // mixed all the way back
    EXPECT_EQ (q, SxPixel (255, 100, 100, 100));

    SxImageAlphaByte single (16, 9), again (16, 9);
    // Only repeatability is checked here: equal arguments must give equal bytes.
    generateGrainSingleThread (&single, 10.0f, 1.0f, 4, 0.5f, 3);
    generateGrainSingleThread (&again, 10.0f, 1.0f, 4, 0.5f, 3);
    EXPECT_EQ (bytesOf (single), bytesOf (again));

    // Scattering with spread 0 keeps every pixel in place.
    SxImageAlphaByte src (6, 5), dst (6, 5);
    // The values run from 0 to 203 without repeating, so any moved pixel would show.
    for (int i = 0; i < 30; ++i) src.data[i] = (uint8_t) (i * 7);
    scatterPixelsAlpha (&src, &dst, 0.0f, 5);
    EXPECT_EQ (bytesOf (dst), bytesOf (src));
}

TEST (GrainTest, ScatterMovesPicturesAndMasksAlike)
{
    // Every pixel of the picture carries its own index, and so does the
    // mask: with the same seed both scatter the same pixels to the same
    // places, in another picture or in place.
    const int w = 13, h = 11;
    for (bool inPlace : { false, true })
        for (int seed : { 1, 77 })
        {
            SxImageRgbaBytes picture (w, h), movedPicture (w, h);
            SxImageAlphaByte mask (w, h), movedMask (w, h);
            for (int i = 0; i < w * h; ++i)
            {
                picture.data[i] = SxPixel (255, (uint8_t) i, (uint8_t) (i / 2), 9);
                // The 143 indices fit in a byte, so each mask value names one source pixel; more
                // than 256 pixels would make them ambiguous.
                mask.data[i] = (uint8_t) i;
            }
            if (inPlace)
            {
                // In place, the picture and the mask need only agree with each other; the result
                // is not compared with the scatter into another image.
                scatterPixelsRgba (&picture, &picture, 4.0f, seed);
                scatterPixelsAlpha (&mask, &mask, 4.0f, seed);
            }
            else
            {
                scatterPixelsRgba (&picture, &movedPicture, 4.0f, seed);
                scatterPixelsAlpha (&mask, &movedMask, 4.0f, seed);
            }
            const SxImageRgbaBytes& p = inPlace ? picture : movedPicture;
            const SxImageAlphaByte& m = inPlace ? mask : movedMask;
            int moved = 0;
            for (int i = 0; i < w * h; ++i)
            {
                // The mask value tells which source pixel arrived here: if it is 50, the picture
                // must hold 50 and 25 in its first two colours.
                EXPECT_EQ (p.data[i], SxPixel (255, m.data[i], (uint8_t) (m.data[i] / 2), 9)) << i;
                moved += m.data[i] != i ? 1 : 0;
            }
            // More than 35 of the 143 pixels must have changed, so a scatter that leaves
            // everything in place cannot pass.
            EXPECT_GT (moved, w * h / 4) << "seed " << seed;
        }
}
