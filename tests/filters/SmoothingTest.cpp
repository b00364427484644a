/*
 * Checks three families of edge-following smoothing: anisotropic smoothing, diffusion along a
 * tensor field, and averaging along lines through the picture. Most filters here work in place, so
 * the tests copy the source before the call and compare afterwards. Uniform input shows what a
 * filter does to values when there is nothing to smooth, and noisy steps show that noise falls
 * while edges stay. Further tests pin pass counts, truncation and the settings that switch a
 * filter off. Small helpers fill the pictures and compare masks.
 */
#include "filters/cimg/CImgBridges.h"
#include "filters/smoothing/AnisotropicSmoothing.h"
#include "filters/smoothing/LineIntegralSmoothing.h"
#include "filters/smoothing/TensorDiffusion.h"
#include "tests/filters/CImgPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace cimgtest;

namespace
{
// A vertical step: dark on the left, light on the right, alpha a pattern.
void fillStep (SxImageRgbaBytes& picture, uint8_t dark, uint8_t light)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // The half is a whole-number division, so a width of 9 gives four dark columns and
            // five light ones.
            const uint8_t v = x < picture.width / 2 ? dark : light;
            // Alpha changes from pixel to pixel, so a filter that smoothed it along with the
            // colours would fail the alpha comparison.
            picture.data[y * picture.width + x] = SxPixel ((uint8_t) (x * 7 + y), v, v, v);
        }
}

void fillMask (SxImageAlphaByte& mask, uint8_t value)
{
    std::fill (mask.data, mask.data + (size_t) mask.width * (size_t) mask.height, value);
}

// The length comes from the first mask alone, so the second must have at least as many bytes; the
// tests pass masks of equal size.
bool sameMask (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return std::equal (a.data, a.data + (size_t) a.width * (size_t) a.height, b.data);
}
} // namespace

TEST (SmoothingTest, UniformPicturesAreUnchanged)
{
    SxImageRgbaBytes picture (14, 10), original (14, 10);
    fillFlat (picture, SxPixel (77, 180, 90, 30));
    fillFlat (original, SxPixel (77, 180, 90, 30));
    smoothAnisotropic (picture, 1.0f, 0.6f, 2);
    EXPECT_TRUE (samePixels (picture, original));
    // This runs on the output of the call above, which has just been shown to equal the original.
    smoothColourByTensorDiffusion (picture, 1.0f, false);
    EXPECT_TRUE (samePixels (picture, original));

    SxImageAlphaByte mask (10, 14);
    // The lambdas capture nothing, so they convert to plain function pointers and calls with
    // different settings fit one table.
    struct Case { const char* name; void (*apply) (SxImageAlphaByte&); };
    const Case cases[] = {
        { "smoothAnisotropic", [] (SxImageAlphaByte& m) { smoothAnisotropic (m, 1.0f, 0.6f, 3); } },
        { "style 2", [] (SxImageAlphaByte& m) { smoothAnisotropicStyle (m, 1.0f, 1.0f, false, 2, 2); } },
        { "style 0", [] (SxImageAlphaByte& m) { smoothAnisotropicStyle (m, 1.0f, 1.0f, false, 0, 1); } },
        { "diffusion", [] (SxImageAlphaByte& m) { diffuseMaskAlongTensors (m, 3.0f, false); } },
        { "sharpened", [] (SxImageAlphaByte& m) { smoothAnisotropicSharpened (m, 1.0f, 0.0f, false); } },
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh mask, so a failure in one does not carry over to the next.
        fillMask (mask, 123);
        c.apply (mask);
        // The mask has 10 x 14 = 140 bytes, and a minimum and maximum that are both 123 prove that
        // none of them moved.
        EXPECT_EQ (*std::min_element (mask.data, mask.data + 140), 123) << c.name;
        EXPECT_EQ (*std::max_element (mask.data, mask.data + 140), 123) << c.name;
    }
}

TEST (SmoothingTest, MaskSmoothingVariants)
{
    // With the equalisation, a uniform mask becomes 0 (the stretch of a
    // constant).
    SxImageAlphaByte flat (12, 9);
    fillMask (flat, 200);
    // The last argument turns the equalisation on. The same call with false is the "sharpened"
    // case above, which keeps its value.
    smoothAnisotropicSharpened (flat, 1.0f, 0.0f, true);
    EXPECT_EQ (*std::max_element (flat.data, flat.data + 108), 0);

    // On a noisy step the pre-filter (median and photocopy) changes the
    // result; the style smoothing keeps the step's sides apart; the strong
    // sharpening stays within the mask's own range.
    SxImageAlphaByte step (24, 16);
    // The added term runs from 0 to 22, so the dark side holds 40 to 62 and the light side 200 to
    // 222, the same on each run.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            step.data[y * 24 + x] = (uint8_t) ((x < 12 ? 40 : 200) + (x * 31 + y * 17) % 23);
    SxImageAlphaByte plain (step), pre (step), sharpened (step);
    smoothAnisotropicStyle (plain, 1.0f, 2.0f, false, 1, 1);
    smoothAnisotropicStyle (pre, 1.0f, 2.0f, true, 1, 1);
    smoothAnisotropicSharpened (sharpened, 1.0f, 0.0f, false);
    EXPECT_FALSE (sameMask (plain, pre));
    EXPECT_FALSE (sameMask (sharpened, step));
    // Sharpening tends to overshoot at an edge. Comparing both ends of the range over all 24 x 16
    // = 384 bytes shows that no value leaves the range of the input.
    EXPECT_GE (*std::min_element (sharpened.data, sharpened.data + 384), *std::min_element (step.data, step.data + 384));
    EXPECT_LE (*std::max_element (sharpened.data, sharpened.data + 384), *std::max_element (step.data, step.data + 384));
    for (int y = 0; y < 16; ++y)
    {
        // Columns 3 and 20 lie well inside their halves, away from the step at column 12, and 100
        // and 150 leave a wide gap between the two sides.
        EXPECT_LT (plain.data[y * 24 + 3], 100) << y;
        EXPECT_GT (plain.data[y * 24 + 20], 150) << y;
    }
}

TEST (SmoothingTest, AnisotropicSmoothingSmoothsAlongEdgesAndKeepsAlpha)
{
    // The strength scales with the picture's size (f = 128 / 1024 here).
    const int w = 128, h = 64;
    SxImageRgbaBytes picture (w, h);
    fillNoise (picture, 21);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        // The remainder of i by the width is the column. With noise of 0 to 23 added, the left
        // half holds 30 to 53 and the right half 200 to 223.
        const int base = (i % w) < w / 2 ? 30 : 200;
        p.r = p.g = p.b = (uint8_t) (base + p.r % 24);
    }
    const SxImageRgbaBytes original (picture);
    smoothAnisotropic (picture, 1.0f, 0.6f, 1);
    EXPECT_TRUE (sameAlpha (picture, original));

    // The noise drops on both sides (its mean deviation), the step between
    // them survives: smoothing runs along it, not across it.
    auto spread = [&] (const SxImageRgbaBytes& p, int x0, int x1)
    {
        int low = 255, high = 0;
        double sum = 0.0, count = 0.0;
        for (int y = 8; y < h - 8; ++y)
            for (int x = x0; x < x1; ++x)
            {
                sum += p.data[y * w + x].r;
                count += 1.0;
            }
        const double mean = sum / count;
        double deviation = 0.0;
        for (int y = 8; y < h - 8; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const int v = p.data[y * w + x].r;
                deviation += std::abs (v - mean);
                low = std::min (low, v);
                high = std::max (high, v);
            }
        return std::make_tuple (low, high, deviation / count);
    };
    // The ranges stop eight columns short of the step at 64 and of the picture's sides, so only
    // noise is measured, not the edge.
    const auto leftBefore = spread (original, 8, 56), leftAfter = spread (picture, 8, 56);
    const auto rightAfter = spread (picture, 72, 120);
    // The noise must fall by more than a fifth. The limits of 70 and 180 lie a little outside the
    // input ranges and catch light leaking across the step.
    EXPECT_LT (std::get<2> (leftAfter), 0.8 * std::get<2> (leftBefore));
    EXPECT_LT (std::get<1> (leftAfter), 70);
    EXPECT_GT (std::get<0> (rightAfter), 180);
    // Columns 62 and 65 are the second pixels on either side of the step, where smoothing across
    // it would show first.
    EXPECT_LT (picture.data[32 * w + 62].r, 80);
    EXPECT_GT (picture.data[32 * w + 65].r, 150);
}

TEST (SmoothingTest, DiffusionPassCount)
{
    // 32 x 32: f = 1 / 32, one pass for x in (-1 / (12 f), 1 / (12 f)) = (-2.67, 2.67).
    SxImageAlphaByte noise (32, 32);
    // 251 is prime and does not divide 7919, so each run of 251 pixels takes the values 0 to 250
    // once each, in scattered order.
    for (int i = 0; i < 32 * 32; ++i)
        noise.data[i] = (uint8_t) ((i * 7919) % 251);
    // One field made at full size serves every call but the first (which
    // makes its own at the working size).
    TensorField field;
    // The field is made from the untouched noise, and each call below starts from a copy of that
    // noise, so the results differ only through x.
    diffusionTensorsForMask (field, noise);
    SxImageAlphaByte own (noise);
    diffuseMaskAlongTensors (own, 0.0f, false);
    EXPECT_FALSE (sameMask (own, noise));

    struct Case { float x; bool changes; };
    // The two negative values near the limit sit on either side of -2.67: -2.0 still gets its
    // pass, while -2.7 gets none and leaves the mask as it was.
    const Case cases[] = { { 0.0f, true }, { -2.0f, true }, { -2.7f, false }, { -100.0f, false } };
    for (const Case& c : cases)
    {
        SxImageAlphaByte mask (noise);
        diffuseMaskAlongTensors (mask, c.x, false, &field);
        EXPECT_EQ (! sameMask (mask, noise), c.changes) << "x " << c.x;
    }

    // 0 and 2 both run one pass: the same result.
    SxImageAlphaByte one (noise), alsoOne (noise), three (noise);
    diffuseMaskAlongTensors (one, 0.0f, false, &field);
    diffuseMaskAlongTensors (alsoOne, 2.0f, false, &field);
    // 6 lies beyond 2.67, so it runs more than one pass and must give another result.
    diffuseMaskAlongTensors (three, 6.0f, false, &field);
    EXPECT_TRUE (sameMask (one, alsoOne));
    EXPECT_FALSE (sameMask (one, three));

    Gray16Buffer buffer (3, 2);
    SxImageAlphaByte small (2, 2);
    small.data[3] = 9;
    buffer.fillFromMask (small);
    // A mask byte v becomes v x 256 + 255, so 0 gives 255 and 9 gives 2559. The buffer is one
    // column wider than the mask, and that column is 0 in both rows. This also moves the mask's
    // index 3 to index 4 of the buffer.
    EXPECT_EQ (buffer.values, (std::vector<uint16_t> { 255, 255, 0, 255, 9 * 256 + 255, 0 }));
}

TEST (SmoothingTest, ColourDiffusionKeepsGreysGreyAndAlpha)
{
    SxImageRgbaBytes picture (20, 12);
    fillStep (picture, 40, 210);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        // The added 0 to 16 takes the light side to 226 at most, so no byte wraps round.
        p.r = p.g = p.b = (uint8_t) (p.r + (i * 13) % 17);
    }
    const SxImageRgbaBytes original (picture);
    smoothColourByTensorDiffusion (picture, 4.0f, false);
    // The picture must change first; otherwise an idle filter would pass the grey check below.
    EXPECT_FALSE (samePixels (picture, original));
    EXPECT_TRUE (sameAlpha (picture, original));
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        ASSERT_EQ (picture.data[i].r, picture.data[i].g) << i;
        ASSERT_EQ (picture.data[i].r, picture.data[i].b) << i;
    }
}

TEST (SmoothingTest, LineIntegralTruncatesPerAngle)
{
    // Each angle's share is cut to a whole number before the shares are added. 30 degrees gives 12
    // angles, 200 / 12 = 16.67 becomes 16, and 12 x 16 = 192. For 7 degrees, 200 / 51.43 = 3.89
    // becomes 3, and 52 x 3 = 156. With 120 degrees, 240 / 3 is exactly 80 and nothing is lost.
    struct Case { float angleStep; int value; int expected; };
    const Case cases[] = {
        { 30.0f, 200, 192 },  // 12 angles, 16 each
        { 7.0f, 200, 156 },   // 52 angles from 1.5 degrees, n = 51.43: 3 each
        { 120.0f, 240, 240 }, // 3 angles, 80 each
        { 360.0f, 99, 99 },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes picture (9, 7);
        fillFlat (picture, SxPixel (5, (uint8_t) c.value, (uint8_t) c.value, (uint8_t) c.value));
        // On a flat picture the average along a line is the pixel's own value, so what is lost
        // comes from the division among the angles alone.
        smoothColourAlongTensorLines (picture, 60.0f, 0.8f, c.angleStep, 1.0f);
        EXPECT_EQ (picture.data[30], SxPixel (5, (uint8_t) c.expected, (uint8_t) c.expected, (uint8_t) c.expected))
            << "angle step " << c.angleStep;
    }

    // An angle step below 1 counts as 1.
    SxImageRgbaBytes below (9, 7), one (9, 7);
    fillStep (below, 30, 240);
    fillStep (one, 30, 240);
    smoothColourAlongTensorLines (below, 60.0f, 0.8f, 0.25f, 1.0f);
    smoothColourAlongTensorLines (one, 60.0f, 0.8f, 1.0f, 1.0f);
    EXPECT_TRUE (samePixels (below, one));
}

TEST (SmoothingTest, LineIntegralLengthAndMask)
{
    SxImageRgbaBytes step (16, 10);
    fillStep (step, 30, 240);
    const SxImageRgbaBytes original (step);

    // The lines cross the step and average both sides.
    SxImageRgbaBytes free (original);
    smoothColourAlongTensorLines (free, 60.0f, 0.8f, 120.0f, 1.0f);
    EXPECT_FALSE (samePixels (free, original));
    EXPECT_TRUE (sameAlpha (free, original));

    // A mask of 0, a step of 0 or a length factor of 0: no sample, every
    // angle keeps the pixel's value (30 and 240 are multiples of 3).
    SxImageAlphaByte zero (16, 10);
    // The new mask is never filled: the test counts on it starting at 0. With three angles, 30
    // splits into 10 each and 240 into 80 each, so the shares add up to the original bytes.
    SxImageRgbaBytes masked (original), noStep (original), noLength (original);
    smoothColourAlongTensorLines (masked, 60.0f, 0.8f, 120.0f, 1.0f, nullptr, &zero);
    smoothColourAlongTensorLines (noStep, 60.0f, 0.0f, 120.0f, 1.0f);
    smoothColourAlongTensorLines (noLength, 60.0f, 0.8f, 120.0f, 0.0f);
    EXPECT_TRUE (samePixels (masked, original));
    EXPECT_TRUE (samePixels (noStep, original));
    EXPECT_TRUE (samePixels (noLength, original));

    // Full mask: the same as no mask; a mask of another size changes nothing.
    SxImageAlphaByte full (16, 10), wrong (4, 4);
    fillMask (full, 255);
    SxImageRgbaBytes fullMasked (original), wrongMasked (original);
    smoothColourAlongTensorLines (fullMasked, 60.0f, 0.8f, 120.0f, 1.0f, nullptr, &full);
    smoothColourAlongTensorLines (wrongMasked, 60.0f, 0.8f, 120.0f, 1.0f, nullptr, &wrong);
    // The picture named free was made above with the same four settings and no mask, which makes
    // it the reference here.
    EXPECT_TRUE (samePixels (fullMasked, free));
    EXPECT_TRUE (samePixels (wrongMasked, original));
}
