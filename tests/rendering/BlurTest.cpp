#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/SxHeightMap.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace lumetra::test;

namespace
{
// The box mean written out: the in-image pixels of the square window,
// summed and divided in single precision, truncated.
// The box mean as the definition has it: the sum of the window's pixels
// that lie in the picture over their number, truncated. The window sums
// come from a table of the sums of every top-left rectangle, so that the
// large radii cost no more than the small ones (the same sums and counts as
// adding up each window, exactly).
SxImageAlphaByte naiveBox (const SxImageAlphaByte& src, int r, int x0, int y0, int x1, int y1)
{
    const int w = src.width, h = src.height;
    std::vector<long> table ((size_t) (w + 1) * (size_t) (h + 1), 0);
    const auto sumAbove = [&] (int x, int y) -> long& { return table[(size_t) y * (size_t) (w + 1) + (size_t) x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sumAbove (x + 1, y + 1) = at (src, x, y) + sumAbove (x, y + 1) + sumAbove (x + 1, y) - sumAbove (x, y);

    SxImageAlphaByte out (src);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const int left = std::max (0, x - r), right = std::min (w - 1, x + r);
            const int top = std::max (0, y - r), bottom = std::min (h - 1, y + r);
            const long sum = sumAbove (right + 1, bottom + 1) - sumAbove (left, bottom + 1) - sumAbove (right + 1, top)
                             + sumAbove (left, top);
            const long count = (long) (right - left + 1) * (bottom - top + 1);
            out.data[y * w + x] = (uint8_t) (int) ((float) sum / (float) count);
        }
    return out;
}

SxImageAlphaByte mix (const SxImageAlphaByte& a, const SxImageAlphaByte& towards, float t)
{
    SxImageAlphaByte out (a);
    const int d = (int) (t * 256.0f);
    for (int i = 0; i < a.width * a.height; ++i)
        out.data[i] = (uint8_t) ((towards.data[i] * d + a.data[i] * (256 - d) + 127) >> 8);
    return out;
}
} // namespace

TEST (BlurTest, BoxBlurOfOneWhitePixel)
{
    struct Case { int px, py; int x, y; uint8_t expected; };
    const Case cases[] = {
        // away from the border: nine pixels of 255 / 9
        { 4, 4, 4, 4, 28 }, { 4, 4, 3, 3, 28 }, { 4, 4, 5, 4, 28 }, { 4, 4, 6, 4, 0 },
        // in the top-left corner: 4, 6 and 9 pixels in the window
        { 0, 0, 0, 0, 63 }, { 0, 0, 1, 0, 42 }, { 0, 0, 0, 1, 42 }, { 0, 0, 1, 1, 28 }, { 0, 0, 2, 2, 0 },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte src (9, 9), dst (9, 9);
        src.data[c.py * 9 + c.px] = 255;
        boxBlurAlpha (&src, &dst, 1.0f, nullptr);
        EXPECT_EQ (at (dst, c.x, c.y), c.expected) << "white at " << c.px << "," << c.py << " read at " << c.x << "," << c.y;
    }
}

TEST (BlurTest, BoxBlurRadiusLimits)
{
    const SxImageAlphaByte src = randomMask (7, 6, 1);
    struct Case { float radius; int r; }; // r = 0: a plain copy
    const Case cases[] = { { 0.0f, 0 }, { 0.4f, 0 }, { 0.49f, 0 }, { -3.0f, 0 }, { 0.5f, 1 }, { 1.0f, 1 }, { 1.49f, 1 }, { 1.5f, 2 }, { 2.4f, 2 } };
    for (const auto& c : cases)
    {
        SxImageAlphaByte dst (7, 6);
        boxBlurAlpha (&src, &dst, c.radius, nullptr);
        const SxImageAlphaByte expected = c.r == 0 ? SxImageAlphaByte (src) : naiveBox (src, c.r, 0, 0, 6, 5);
        EXPECT_EQ (bytesOf (dst), bytesOf (expected)) << "radius " << c.radius;
    }
}

TEST (BlurTest, BoxBlurMatchesTheWindowMeanEverywhere)
{
    struct Case { int w, h, r; bool inPlace; };
    const Case cases[] = {
        { 1, 1, 1, false }, { 1, 9, 2, false }, { 9, 1, 3, false }, { 12, 10, 1, false }, { 12, 10, 4, true }, { 40, 33, 2, true }, { 40, 33, 7, true },
        { 20, 15, 9, false }, { 20, 15, 30, false }, { 20, 15, 130, true }, { 31, 7, 200, false },
    };
    for (const auto& c : cases)
    {
        const SxImageAlphaByte src = randomMask (c.w, c.h, (unsigned) (c.w * 31 + c.r));
        const SxImageAlphaByte expected = naiveBox (src, c.r, 0, 0, c.w - 1, c.h - 1);
        SxImageAlphaByte dst (c.w, c.h);
        if (c.inPlace)
        {
            dst.copyPixelsFrom (src);
            boxBlurAlpha (&dst, &dst, (float) c.r, nullptr);
        }
        else
            boxBlurAlpha (&src, &dst, (float) c.r, nullptr);
        EXPECT_EQ (bytesOf (dst), bytesOf (expected)) << c.w << "x" << c.h << " r " << c.r;
    }
}

// Random sizes, radii, rectangles and channels: the vector steps' tails,
// the spans near the borders and windows wider than the picture all give
// each channel's window mean.
TEST (BlurTest, BoxBlurOfRandomMasksAndPicturesMatchesTheWindowMean)
{
    std::mt19937 gen (55);
    auto uniform = [&gen] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (gen); };
    for (int round = 0; round < 40; ++round)
    {
        const bool wide = round % 10 == 9; // a window wider than the picture
        const int w = uniform (1, wide ? 40 : 90), h = uniform (1, wide ? 20 : 40);
        const int r = wide ? uniform (31, 127) : uniform (1, 14);
        const bool inPlace = round % 2 == 1, inRect = round % 3 == 2;
        SxFloatRect rect;
        int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
        if (inRect)
        {
            x0 = uniform (0, w - 1), y0 = uniform (0, h - 1), x1 = uniform (x0, w - 1), y1 = uniform (y0, h - 1);
            rect = SxFloatRect ((float) x0, (float) y0, (float) x1, (float) y1);
        }
        SCOPED_TRACE (::testing::Message() << w << "x" << h << " r " << r << (inPlace ? " in place" : "")
                                           << (inRect ? " in a rectangle" : ""));
        SxImageAlphaByte channels[4] = { randomMask (w, h, (unsigned) round * 4), randomMask (w, h, (unsigned) round * 4 + 1),
                                         randomMask (w, h, (unsigned) round * 4 + 2), randomMask (w, h, (unsigned) round * 4 + 3) };

        SxImageAlphaByte mask (channels[0]);
        SxImageAlphaByte out (w, h);
        out.copyPixelsFrom (mask);
        boxBlurAlpha (inPlace ? &out : &mask, &out, (float) r, inRect ? &rect : nullptr);
        EXPECT_EQ (bytesOf (out), bytesOf (naiveBox (mask, r, x0, y0, x1, y1)));

        if (inRect)
            continue; // pictures blur whole
        SxImageRgbaBytes picture (w, h);
        for (int i = 0; i < w * h; ++i)
            picture.data[i] = SxPixel (channels[0].data[i], channels[1].data[i], channels[2].data[i], channels[3].data[i]);
        SxImageRgbaBytes blurred (picture);
        boxBlurRgba (inPlace ? &blurred : &picture, &blurred, (float) r);
        const SxImageAlphaByte expected[4] = { naiveBox (channels[0], r, 0, 0, w - 1, h - 1), naiveBox (channels[1], r, 0, 0, w - 1, h - 1),
                                               naiveBox (channels[2], r, 0, 0, w - 1, h - 1), naiveBox (channels[3], r, 0, 0, w - 1, h - 1) };
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ (blurred.data[i], SxPixel (expected[0].data[i], expected[1].data[i], expected[2].data[i], expected[3].data[i]))
                << "pixel " << i;
    }
}

TEST (BlurTest, BoxBlurKeepsConstantMasksConstant)
{
    for (int r : { 1, 3, 17, 140 })
        for (uint8_t v : { (uint8_t) 0, (uint8_t) 1, (uint8_t) 128, (uint8_t) 255 })
        {
            SxImageAlphaByte m (40, 23);
            std::fill (m.data, m.data + 40 * 23, v);
            boxBlurAlpha (&m, &m, (float) r, nullptr);
            EXPECT_EQ (bytesOf (m), std::vector<uint8_t> (40 * 23, v)) << "r " << r << " v " << (int) v;
        }
}

TEST (BlurTest, BoxBlurInsideARectangleOnly)
{
    const SxImageAlphaByte src = randomMask (16, 12, 7);
    struct Case { SxFloatRect rect; int x0, y0, x1, y1; };
    const Case cases[] = {
        { { 3.0f, 2.0f, 9.0f, 7.0f }, 3, 2, 9, 7 },
        { { 3.7f, 2.2f, 9.9f, 7.5f }, 3, 2, 9, 7 },         // edges truncated
        { { 10.0f, 5.0f, 40.0f, 30.0f }, 10, 5, 15, 11 },  // right and bottom limited to the mask
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte dst (src);
        boxBlurAlpha (&src, &dst, 2.0f, &c.rect);
        EXPECT_EQ (bytesOf (dst), bytesOf (naiveBox (src, 2, c.x0, c.y0, c.x1, c.y1)));
        SxImageAlphaByte inPlace (src);
        boxBlurAlpha (&inPlace, &inPlace, 2.0f, &c.rect);
        EXPECT_EQ (bytesOf (inPlace), bytesOf (dst));
    }

    SxImageAlphaByte dst (src);
    boxBlurAlpha (&src, &dst, 2.0f, &kSxEmptyRect);
    EXPECT_EQ (bytesOf (dst), bytesOf (src));
}

TEST (BlurTest, FractionalBlurIsBuiltFromBoxPasses)
{
    const SxImageAlphaByte src = randomMask (25, 19, 3);
    auto box = [&] (const SxImageAlphaByte& in, int r) { return naiveBox (in, r, 0, 0, in.width - 1, in.height - 1); };

    struct Case { float radius; SxImageAlphaByte expected; };
    std::vector<Case> cases;
    cases.push_back ({ 0.0f, SxImageAlphaByte (src) });
    cases.push_back ({ 1.0f, box (src, 1) });
    cases.push_back ({ 2.0f, box (src, 2) });
    cases.push_back ({ 1.5f, mix (box (src, 1), box (src, 2), 0.5f) });
    cases.push_back ({ 0.5f, mix (src, box (src, 1), 0.5f) });
    cases.push_back ({ 2.25f, mix (box (src, 2), box (src, 3), 0.25f) });
    cases.push_back ({ 4.0f, box (box (src, 2), 2) });
    cases.push_back ({ 5.0f, box (box (src, 3), 3) }); // radius 2.5 rounds to 3
    for (const auto& c : cases)
    {
        SxImageAlphaByte dst (25, 19);
        const SxFloatRect ignored (2.0f, 2.0f, 4.0f, 4.0f);
        fractionalBlurAlpha (&src, &dst, c.radius, &ignored);
        EXPECT_EQ (bytesOf (dst), bytesOf (c.expected)) << "radius " << c.radius;
    }
}

TEST (BlurTest, PicturesBlurLikeOneMaskPerChannel)
{
    // Each channel of a picture's fractional or interpolated blur is that
    // channel blurred as a mask, in another picture or in place.
    const int w = 23, h = 16;
    SxImageRgbaBytes picture (w, h);
    SxImageAlphaByte channels[4] = { randomMask (w, h, 11), randomMask (w, h, 12), randomMask (w, h, 13), randomMask (w, h, 14) };
    for (int i = 0; i < w * h; ++i)
        picture.data[i] = SxPixel (channels[0].data[i], channels[1].data[i], channels[2].data[i], channels[3].data[i]);

    for (bool interpolated : { false, true })
        for (bool inPlace : { false, true })
            for (float radius : { 0.0f, 0.5f, 1.0f, 1.5f, 2.25f, 2.7f, 3.4f, 5.0f })
            {
                SxImageRgbaBytes blurred (picture);
                const SxImageRgbaBytes* from = inPlace ? &blurred : &picture;
                if (interpolated)
                    interpolatedBlurRgba (from, &blurred, radius);
                else
                    fractionalBlurRgba (from, &blurred, radius);
                for (int c = 0; c < 4; ++c)
                {
                    SxImageAlphaByte mask (channels[c]);
                    const SxImageAlphaByte* maskFrom = inPlace ? &mask : &channels[c];
                    if (interpolated)
                        interpolatedBlurAlpha (maskFrom, &mask, radius);
                    else
                        fractionalBlurAlpha (maskFrom, &mask, radius, nullptr);
                    std::vector<uint8_t> channel;
                    for (int i = 0; i < w * h; ++i)
                        channel.push_back (reinterpret_cast<const uint8_t*> (blurred.data)[i * 4 + c]);
                    EXPECT_EQ (channel, bytesOf (mask)) << (interpolated ? "interpolated" : "fractional") << ", radius "
                                                        << radius << ", channel " << c << (inPlace ? ", in place" : "");
                }
            }
}

TEST (BlurTest, CosineBlurOfHeightMaps)
{
    SxHeightMap map (9, 7);
    for (int i = 0; i < 63; ++i)
        map.data[i] = (float) ((i * 37) % 11) * 0.25f - 1.0f;

    // Below half a pixel the blur leaves the map as it is.
    SxHeightMap same (map);
    cosineBlurHeightMap (&map, &same, 0.2f, nullptr);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ (same.data[i], map.data[i]);

    // A constant map stays constant, borders included.
    SxHeightMap flat (9, 7);
    std::fill (flat.data, flat.data + 63, 0.75f);
    cosineBlurHeightMap (&flat, &flat, 3.0f, nullptr);
    for (int i = 0; i < 63; ++i)
        EXPECT_NEAR (flat.data[i], 0.75f, 1e-6f);

    // Against the weighted mean written out, r = 2, in place.
    const int r = 2;
    std::vector<float> w (r + 1);
    for (int k = 0; k <= r; ++k)
        w[k] = (std::cos ((float) k / (float) (r + 1) * 3.141592f) + 1.0f) * 0.5f;
    SxHeightMap blurred (map);
    cosineBlurHeightMap (&blurred, &blurred, 2.0f, nullptr);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
        {
            double num = 0.0, den = 0.0;
            for (int yy = std::max (0, y - r); yy <= std::min (6, y + r); ++yy)
                for (int xx = std::max (0, x - r); xx <= std::min (8, x + r); ++xx)
                {
                    const double weight = (double) w[std::abs (yy - y)] * w[std::abs (xx - x)];
                    num += weight * map.data[yy * 9 + xx];
                    den += weight;
                }
            EXPECT_NEAR (blurred.data[y * 9 + x], num / den, 1e-5) << x << "," << y;
        }

    // With a rectangle nothing outside it changes.
    SxHeightMap part (map);
    const SxFloatRect rect (2.0f, 1.0f, 5.0f, 3.0f);
    cosineBlurHeightMap (&map, &part, 2.0f, &rect);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            if (inside)
            {
                EXPECT_FLOAT_EQ (part.data[y * 9 + x], blurred.data[y * 9 + x]);
            }
            else
            {
                EXPECT_EQ (part.data[y * 9 + x], map.data[y * 9 + x]);
            }
        }
}

TEST (BlurTest, ColourAndOtherBlursOfTheFamily)
{
    // The colour box blur averages each byte like the mask blur does.
    SxImageRgbaBytes colour (11, 8);
    const SxImageAlphaByte planes[4] = { randomMask (11, 8, 21), randomMask (11, 8, 22), randomMask (11, 8, 23), randomMask (11, 8, 24) };
    for (int i = 0; i < 88; ++i)
        colour.data[i] = SxPixel (planes[0].data[i], planes[1].data[i], planes[2].data[i], planes[3].data[i]);
    SxImageRgbaBytes blurred (11, 8);
    boxBlurRgba (&colour, &blurred, 2.0f);
    for (int c = 0; c < 4; ++c)
    {
        const SxImageAlphaByte expected = naiveBox (planes[c], 2, 0, 0, 10, 7);
        for (int i = 0; i < 88; ++i)
            EXPECT_EQ (reinterpret_cast<const uint8_t*> (&blurred.data[i])[c], expected.data[i]) << "channel " << c;
    }

    // 16-bit grey: the same means over wider values.
    Gray16Image grey (5, 4);
    for (int i = 0; i < 20; ++i)
        grey.data[i] = (uint16_t) (i * 3000);
    Gray16Image greyOut (5, 4);
    boxBlurGray16 (&grey, &greyOut, 1.0f, nullptr);
    EXPECT_EQ (greyOut.data[0], (uint16_t) ((0 + 3000 + 15000 + 18000) / 4));
    EXPECT_EQ (greyOut.data[6], (uint16_t) ((0 + 3000 + 6000 + 15000 + 18000 + 21000 + 30000 + 33000 + 36000) / 9));

    // Stack blur: triangle weights, edge pixels repeated, on a flat picture
    // and around one bright pixel.
    SxImageRgbaBytes dot (9, 1);
    dot.data[4] = SxPixel (255, 255, 255, 255);
    SxImageRgbaBytes stacked (9, 1);
    stackBlurRgba (&dot, &stacked, 2.0f);
    const uint8_t rowWeights[9] = { 0, 0, 255 * 1 / 9, 255 * 2 / 9, 255 * 3 / 9, 255 * 2 / 9, 255 * 1 / 9, 0, 0 };
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (stacked.data[x].r, rowWeights[x]) << x;

    // Alpha-weighted blur: transparent pixels lend no colour.
    SxImageRgbaBytes half (2, 1);
    half.data[0] = SxPixel (255, 200, 100, 50);
    half.data[1] = SxPixel (0, 0, 0, 0);
    SxImageRgbaBytes weighted (2, 1);
    alphaWeightedBoxBlurRgba (&half, &weighted, 1.0f);
    EXPECT_EQ (weighted.data[0].a, 127);
    EXPECT_EQ (weighted.data[1].r, 200);
    EXPECT_EQ (weighted.data[1].g, 100);
    EXPECT_EQ (weighted.data[1].b, 50);

    // Gaussian curve: odd length, 255 in the middle, symmetric.
    int* curve = nullptr;
    const int length = makeGaussianCurve (2.0, &curve);
    ASSERT_EQ (length % 2, 1);
    EXPECT_EQ (curve[length / 2], 255);
    for (int i = 0; i < length; ++i)
        EXPECT_EQ (curve[i], curve[length - 1 - i]);
    delete[] curve;

    SxImageAlphaByte flat (13, 9);
    std::fill (flat.data, flat.data + 13 * 9, (uint8_t) 90);
    gaussianBlurAlpha (&flat, 3.0f);
    EXPECT_EQ (bytesOf (flat), std::vector<uint8_t> (13 * 9, 90));

    // Against the curve applied tap by tap, edges repeated: columns, then rows.
    for (float radius : { 0.5f, 2.0f, 9.0f })
    {
        const SxImageAlphaByte original = randomMask (11, 7, 17);
        SxImageAlphaByte g (original);
        gaussianBlurAlpha (&g, radius);
        const double d = std::abs ((double) radius * 1.35) + 1.0;
        int* taps = nullptr;
        const int L = makeGaussianCurve (std::sqrt (d * d / (-2.0 * std::log (1.0 / 255.0))), &taps);
        long long total = 0;
        for (int k = 0; k < L; ++k) total += taps[k];
        const std::vector<uint8_t> originalBytes = bytesOf (original);
        const std::vector<int> work (originalBytes.begin(), originalBytes.end());
        std::vector<int> pass (work.size());
        for (int x = 0; x < 11; ++x)
            for (int y = 0; y < 7; ++y)
            {
                long long sum = 0;
                for (int k = 0; k < L; ++k)
                    sum += (long long) taps[k] * work[(size_t) (std::clamp (y - L / 2 + k, 0, 6) * 11 + x)];
                pass[(size_t) (y * 11 + x)] = (int) (sum / total);
            }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x)
            {
                long long sum = 0;
                for (int k = 0; k < L; ++k)
                    sum += (long long) taps[k] * pass[(size_t) (y * 11 + std::clamp (x - L / 2 + k, 0, 10))];
                EXPECT_EQ (g.data[y * 11 + x], (uint8_t) (sum / total)) << "radius " << radius << " at " << x << "," << y;
            }
        delete[] taps;
    }

    // Interpolated blur at a whole radius is the fractional blur there.
    const SxImageAlphaByte src = randomMask (14, 10, 5);
    SxImageAlphaByte a (14, 10), b (14, 10);
    interpolatedBlurAlpha (&src, &a, 2.0f);
    fractionalBlurAlpha (&src, &b, 2.0f, nullptr);
    EXPECT_EQ (bytesOf (a), bytesOf (b));

    // Motion blur of one red pixel along the row: the mean alpha of the
    // in-picture samples, the colour weighted by alpha.
    struct MotionCase { bool both; int from, to; uint8_t alpha; };
    for (const MotionCase m : { MotionCase { false, 3, 5, 85 }, MotionCase { true, 3, 7, 51 } })
    {
        SxImageRgbaBytes dot (12, 1), streak (12, 1);
        dot.data[5] = SxPixel (255, 200, 10, 0);
        motionBlurRgba (&dot, &streak, 2.0f, 0.0f, m.both);
        for (int x = 0; x < 12; ++x)
        {
            const bool lit = x >= m.from && x <= m.to;
            EXPECT_EQ (streak.data[x], lit ? SxPixel (m.alpha, 200, 10, 0) : SxPixel()) << x << (m.both ? " both ways" : "");
        }
    }

    // Motion blur of a flat opaque picture changes nothing.
    SxImageRgbaBytes plain (10, 6);
    for (int i = 0; i < 60; ++i)
        plain.data[i] = SxPixel (255, 10, 20, 30);
    SxImageRgbaBytes moved (10, 6);
    motionBlurRgba (&plain, &moved, 4.0f, 0.7f, true);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ (moved.data[i], SxPixel (255, 10, 20, 30));
}

TEST (BlurTest, DamagedArgumentsDoNothingHarmful)
{
    // A 6 x 6 gradient as the source; the 3 x 3 destination starts at 99 so
    // that "left alone" shows.
    SxImageAlphaByte large (6, 6);
    for (int i = 0; i < 36; ++i)
        large.data[i] = (uint8_t) (i * 7);
    const auto marked = [] { SxImageAlphaByte m (3, 3); std::fill (m.data, m.data + 9, (uint8_t) 99); return m; };
    const std::vector<uint8_t> shared { 0, 7, 14, 42, 49, 56, 84, 91, 98 }; // the source's top-left 3 x 3

    // No source, or one without pixels: the destination is left alone.
    SxImageAlphaByte empty;
    SxImageAlphaByte small = marked();
    boxBlurAlpha (&empty, &small, 2.0f, nullptr);
    boxBlurAlpha (nullptr, &small, 2.0f, nullptr);
    fractionalBlurAlpha (nullptr, &small, 2.0f, nullptr);
    EXPECT_EQ (bytesOf (small), std::vector<uint8_t> (9, 99));

    // A radius that is not a number blurs nothing: the shared part is copied.
    boxBlurAlpha (&large, &small, std::nanf (""), nullptr);
    EXPECT_EQ (bytesOf (small), shared);

    // Radii beyond any picture work over the smaller size: every pixel is
    // the mean of the shared 3 x 3 (49), for one pass and for two.
    for (bool fractional : { false, true })
    {
        SxImageAlphaByte flat = marked();
        if (fractional)
            fractionalBlurAlpha (&large, &flat, 1.0e9f, nullptr);
        else
            boxBlurAlpha (&large, &flat, 1.0e30f, nullptr);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR (flat.data[i], 49, 1) << i << (fractional ? " fractional" : " box");
    }

    // A rectangle far beyond the picture works as no rectangle.
    const SxFloatRect huge (-1.0e9f, -1.0e9f, 1.0e9f, 1.0e9f);
    SxImageAlphaByte limited = marked(), whole = marked();
    boxBlurAlpha (&large, &limited, 2.0f, &huge);
    boxBlurAlpha (&large, &whole, 2.0f, nullptr);
    EXPECT_EQ (bytesOf (limited), bytesOf (whole));
    EXPECT_NE (bytesOf (whole), shared);

    // Height maps: a map without pixels on either side changes nothing; a
    // huge radius in place stays a weighted mean, finite and within the
    // values it started from.
    SxHeightMap map (4, 4), emptyMap;
    for (int i = 0; i < 16; ++i)
        map.data[i] = (float) i;
    cosineBlurHeightMap (&map, &emptyMap, 3.0f, nullptr);
    cosineBlurHeightMap (&emptyMap, &map, 3.0f, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (map.data[i], (float) i);
    cosineBlurHeightMap (&map, &map, 1.0e9f, &huge);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (std::isfinite (map.data[i])) << i;
        EXPECT_GE (map.data[i], 0.0f) << i;
        EXPECT_LE (map.data[i], 15.0f) << i;
    }
    EXPECT_LT (map.data[15] - map.data[0], 15.0f); // it did blur
}

// Large box blurs of masks and pictures run in row bands: every processor
// count gives the window mean, whole or inside a rectangle, in place or not.
TEST (BlurTest, BoxBlurSameBytesForEveryBandCount)
{
    struct Case { int w, h, r; bool inPlace; bool inRect; };
    const Case cases[] = {
        { 300, 260, 1, false, false }, { 300, 260, 3, true, false },  { 257, 300, 12, false, true },
        { 280, 290, 40, true, true },  { 90, 260, 60, false, false },
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte src (c.w, c.h);
        std::mt19937 gen ((unsigned) (c.w + c.r));
        for (int i = 0; i < c.w * c.h; ++i)
            src.data[i] = (uint8_t) (gen() & 0xff);
        const SxFloatRect rect (7.0f, 70.0f, (float) c.w - 20.0f, (float) c.h - 3.0f);
        const SxImageAlphaByte expected = c.inRect ? naiveBox (src, c.r, 7, 70, c.w - 20, c.h - 3)
                                                   : naiveBox (src, c.r, 0, 0, c.w - 1, c.h - 1);
        SxImageRgbaBytes picture (c.w, c.h);
        for (int i = 0; i < c.w * c.h; ++i)
            picture.data[i] = SxPixel (src.data[i], src.data[i], src.data[i], src.data[i]);
        for (int cpus : { 1, 2, 3, 4 })
        {
            ScopedCpuCount count (cpus);
            SxImageAlphaByte out (src);
            boxBlurAlpha (c.inPlace ? &out : &src, &out, (float) c.r, c.inRect ? &rect : nullptr);
            EXPECT_EQ (bytesOf (out), bytesOf (expected)) << c.w << "x" << c.h << " r " << c.r << " cpus " << cpus;

            SxImageRgbaBytes blurred (picture);
            boxBlurRgba (c.inPlace ? &blurred : &picture, &blurred, (float) c.r);
            if (! c.inRect)
                for (int i = 0; i < c.w * c.h; i += 97)
                    ASSERT_EQ (blurred.data[i].r, expected.data[i]) << i << " cpus " << cpus;
        }
    }
}

// In place, a source of over a megabyte is copied in row bands (only the
// rows the rectangle's windows read, or every row): each band count gives
// what one band, blurring in place through its ring of rows, gives.
TEST (BlurTest, LargeInPlaceBlurCopiesItsSourceInBands)
{
    struct Case { int w, h, r; bool rgba, inRect; };
    const Case cases[] = { { 1100, 960, 3, false, true }, { 600, 450, 4, true, false }, { 1100, 960, 9, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.w << "x" << c.h << " r " << c.r << (c.rgba ? " picture" : " mask"));
        std::mt19937 gen ((unsigned) (c.w * 7 + c.r));
        SxImageAlphaByte mask (c.w, c.h);
        SxImageRgbaBytes picture (c.w, c.h);
        for (int i = 0; i < c.w * c.h; ++i)
        {
            mask.data[i] = (uint8_t) (gen() & 0xff);
            picture.data[i] = SxPixel::fromWord ((uint32_t) gen());
        }
        const SxFloatRect rect (7.0f, 70.0f, (float) c.w - 20.0f, (float) c.h - 3.0f);
        auto blurred = [&] (int cpus) {
            ScopedCpuCount count (cpus);
            SxImageAlphaByte m (mask);
            SxImageRgbaBytes p (picture);
            if (c.rgba)
                boxBlurRgba (&p, &p, (float) c.r);
            else
                boxBlurAlpha (&m, &m, (float) c.r, c.inRect ? &rect : nullptr);
            return c.rgba ? std::vector<uint8_t> ((const uint8_t*) p.data, (const uint8_t*) (p.data + c.w * c.h))
                          : bytesOf (m);
        };
        const auto oneBand = blurred (1);
        for (int cpus : { 2, 4, 6 })
            EXPECT_TRUE (blurred (cpus) == oneBand) << cpus << " processors";
    }
}
