#include "filters/median/SxConstantTimeMedian.h"
#include "filters/median/SxHistogramMedian.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/imgproc.hpp>
#endif

using namespace lumetra::filtertest;

namespace
{
// The median written out: every byte of the (2r + 1) square counted with the
// edge rows and columns repeated outward (a picture row or column counts as
// often as the window's positions that fall on it), then the middle value of
// the (2r + 1)^2.
std::vector<uint8_t> naiveMedian (const uint8_t* src, int w, int h, int cn, int r)
{
    std::vector<uint8_t> out ((size_t) w * h * cn);
    std::vector<long> wx ((size_t) w), wy ((size_t) h);
    const long half = ((long) (2 * r + 1) * (2 * r + 1)) / 2;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::fill (wx.begin(), wx.end(), 0);
            std::fill (wy.begin(), wy.end(), 0);
            for (int d = -r; d <= r; ++d)
            {
                ++wx[(size_t) std::clamp (x + d, 0, w - 1)];
                ++wy[(size_t) std::clamp (y + d, 0, h - 1)];
            }

            for (int c = 0; c < cn; ++c)
            {
                long counts[256] = {};
                for (int yy = 0; yy < h; ++yy)
                    for (int xx = 0; xx < w; ++xx)
                        counts[src[((size_t) yy * w + xx) * cn + c]] += wx[(size_t) xx] * wy[(size_t) yy];

                long seen = 0;
                int v = 0;
                while (seen + counts[v] <= half)
                    seen += counts[v++];
                out[((size_t) y * w + x) * cn + c] = (uint8_t) v;
            }
        }

    return out;
}

SxImageAlphaByte naiveMask (const SxImageAlphaByte& src, int r)
{
    SxImageAlphaByte out (src.width, src.height);
    const auto values = naiveMedian (src.data, src.width, src.height, 1, r);
    std::copy (values.begin(), values.end(), out.data);
    return out;
}

SxImageRgbaBytes naiveColour (const SxImageRgbaBytes& src, int r)
{
    SxImageRgbaBytes out (src.width, src.height);
    const auto values = naiveMedian ((const uint8_t*) src.data, src.width, src.height, 4, r);
    std::copy (values.begin(), values.end(), (uint8_t*) out.data);
    return out;
}

// Noise that leaves the median something to do: a few levels in patches, so
// windows hold ties as well as spread values.
SxImageAlphaByte patchyMask (int w, int h, uint32_t seed)
{
    SxImageAlphaByte mask = makeNoiseMask (w, h, seed);
    for (int i = 0; i < w * h; ++i)
        if ((i / 3) % 4 == 0)
            mask.data[i] = (uint8_t) (mask.data[i] & 0xf0);
    return mask;
}
} // namespace

//==============================================================================
// Constant-time median against the written-out median, on masks and colour
// pictures of odd and awkward sizes: radius 0, pictures narrower or lower than
// the kernel, a radius past the stripe limit.
TEST (ConstantTimeMedian, EqualsTheWrittenOutMedianOnAwkwardSizes)
{
    struct Case
    {
        int w, h, r;
    };
    const Case cases[] = { { 1, 1, 0 }, { 1, 1, 3 }, { 1, 1, 1 }, { 2, 3, 2 }, { 37, 6, 1 }, { 37, 6, 2 }, { 16, 4, 2 }, { 13, 5, 0 }, { 13, 5, 1 }, { 13, 5, 2 }, { 13, 5, 4 },
                           { 7, 1, 2 }, { 1, 7, 2 }, { 3, 17, 5 }, { 20, 20, 9 }, { 9, 6, 241 }, { 5, 4, 300 },
                           { 31, 9, 3 }, { 45, 23, 2 }, { 70, 19, 1 } };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << ", r " << c.r);

        const SxImageAlphaByte mask = patchyMask (c.w, c.h, (uint32_t) (c.w * 31 + c.h));
        SxImageAlphaByte maskOut (c.w, c.h);
        medianFilterMaskConstantTime (&mask, &maskOut, c.r);
        EXPECT_TRUE (picturesEqual (maskOut, naiveMask (mask, c.r)));

        const SxImageRgbaBytes colour = makeNoise (c.w, c.h, (uint32_t) (c.w + 7 * c.h));
        SxImageRgbaBytes colourOut (c.w, c.h);
        medianFilterConstantTime (&colour, &colourOut, c.r);
        EXPECT_TRUE (picturesEqual (colourOut, naiveColour (colour, c.r)));
    }
}

// Stripes overlap by 2r columns and each writes only what its kernel fully
// sees: a small budget cuts a small picture into many stripes, including a
// last stripe that takes the rest.
TEST (ConstantTimeMedian, StripesJoinWithoutSeams)
{
    for (int columns : { 8, 11, 20, 33 })
        for (int r : { 3, 4, 5 })
            for (int w : { 40, 47, 64 })
            {
                SCOPED_TRACE (testing::Message() << "columns " << columns << ", r " << r << ", width " << w);
                const SxImageAlphaByte mask = patchyMask (w, 11, (uint32_t) (w + r));
                SxImageAlphaByte out (w, 11);
                constantTimeMedian (mask.data, out.data, w, 11, w, w, r, 1, columns * 1088);
                EXPECT_TRUE (picturesEqual (out, naiveMask (mask, r)));
            }

    // Radii 1 and 2 go through a selection network; the stripe itself serves
    // them too.
    for (int r : { 1, 2 })
    {
        const SxImageAlphaByte mask = patchyMask (23, 9, (uint32_t) r);
        SxImageAlphaByte out (23, 9);
        constantTimeMedianStripe (mask.data, out.data, 23, 9, 23, 23, r, 1, true, true);
        EXPECT_TRUE (picturesEqual (out, naiveMask (mask, r))) << r;
    }

    // A kernel wider than the budget's stripes widens them; the picture is
    // still cut into more than one.
    const SxImageAlphaByte wide = patchyMask (1000, 2, 77);
    SxImageAlphaByte wideOut (1000, 2);
    medianFilterMaskConstantTime (&wide, &wideOut, 245);
    EXPECT_TRUE (picturesEqual (wideOut, naiveMask (wide, 245)));
}

TEST (ConstantTimeMedian, FlatStaysFlatAndAnIsolatedPixelVanishes)
{
    for (int r : { 1, 2, 7, 40 })
    {
        SCOPED_TRACE (r);
        SxImageRgbaBytes flat = makeFlat (23, 19, SxPixel (200, 10, 120, 250));
        medianFilterConstantTime (&flat, &flat, r);
        EXPECT_TRUE (picturesEqual (flat, makeFlat (23, 19, SxPixel (200, 10, 120, 250))));

        SxImageAlphaByte dot = makeFlatMask (15, 15, 0);
        dot.data[7 * 15 + 7] = 255;
        medianFilterMaskConstantTime (&dot, &dot, r);
        EXPECT_TRUE (picturesEqual (dot, makeFlatMask (15, 15, 0)));
    }

    // A straight edge between two flat regions stays where it is.
    SxImageAlphaByte edge = makeStepsMask (20, 9, 10, 30, 220);
    medianFilterMaskConstantTime (&edge, &edge, 3);
    EXPECT_TRUE (picturesEqual (edge, makeStepsMask (20, 9, 10, 30, 220)));
}

// Alpha is filtered like the colour bytes; in place equals into a second picture.
TEST (ConstantTimeMedian, InPlaceEqualsSeparateAndFiltersAlpha)
{
    const SxImageRgbaBytes src = makeNoise (17, 12, 5);
    SxImageRgbaBytes separate (17, 12);
    medianFilterConstantTime (&src, &separate, 2);

    SxImageRgbaBytes inPlace (src);
    medianFilterConstantTime (&inPlace, &inPlace, 2);
    EXPECT_TRUE (picturesEqual (inPlace, separate));

    SxImageAlphaByte alpha (17, 12), expectedAlpha (17, 12);
    src.extractChannel (alpha, 0);
    medianFilterMaskConstantTime (&alpha, &expectedAlpha, 2);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ (pixelAt (separate, x, y).a, byteAt (expectedAlpha, x, y)) << x << ", " << y;
}

// The two-band drivers give the one-band result byte for byte: odd and even
// heights, radii small, near half the height and past it.
TEST (ConstantTimeMedian, TwoBandDriversEqualOneBand)
{
    struct Case
    {
        int w, h;
        float r;
    };
    const Case cases[] = { { 21, 31, 2.0f }, { 21, 31, 7.9f }, { 16, 30, 14.0f }, { 16, 30, 15.0f },
                           { 16, 31, 14.0f }, { 16, 31, 15.0f }, { 9, 3, 1.0f },   { 9, 2, 1.0f },
                           { 9, 1, 1.0f },    { 12, 40, 0.0f },  { 12, 40, 30.0f } };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << ", r " << c.r);

        SxImageAlphaByte mask = patchyMask (c.w, c.h, (uint32_t) (c.h * 3));
        SxImageAlphaByte oneBand (c.w, c.h);
        medianFilterMaskConstantTime (&mask, &oneBand, (int) c.r);
        mask.medianFilterThreaded (c.r);
        EXPECT_TRUE (picturesEqual (mask, oneBand));

        SxImageRgbaBytes colour = makeNoise (c.w, c.h, (uint32_t) (c.h * 5));
        SxImageRgbaBytes oneBandColour (c.w, c.h);
        medianFilterConstantTime (&colour, &oneBandColour, (int) c.r);
        colour.medianFilterThreaded (c.r);
        EXPECT_TRUE (picturesEqual (colour, oneBandColour));
    }
}

//==============================================================================
TEST (HistogramMedian, PercentileFindsTheFirstBinThatReachesTheTarget)
{
    int32_t counts[256] = {};
    counts[3] = 2;
    counts[10] = 5;
    counts[200] = 1;

    EXPECT_EQ (histogramPercentile (counts, 1), 3);
    EXPECT_EQ (histogramPercentile (counts, 2), 3);
    EXPECT_EQ (histogramPercentile (counts, 3), 10);
    EXPECT_EQ (histogramPercentile (counts, 8), 200);
    EXPECT_EQ (histogramPercentile (counts, 9), 0); // more than the total
}

// Equal to the written-out median in R, G and B, with the destination's own
// alpha kept; the replicated rows at the top and bottom count as often as the
// window reaches past the edge.
TEST (HistogramMedian, EqualsTheWrittenOutMedianAndKeepsTheDestinationAlpha)
{
    // medianFilterRgba keeps each destination pixel's alpha; medianFilter
    // gives it the source's. The colours are the same median.
    struct Kind
    {
        const char* name;
        void (*filter) (const SxImageRgbaBytes*, SxImageRgbaBytes*, float);
        bool sourceAlpha;
    };
    const Kind kinds[] = { { "medianFilterRgba", &medianFilterRgba, false }, { "medianFilter", &medianFilter, true } };

    struct Case
    {
        int w, h;
        float r;
    };
    const Case cases[] = { { 13, 9, 1.0f }, { 13, 9, 2.4f }, { 9, 13, 3.0f }, { 30, 12, 4.0f }, { 6, 6, 1.6f } };

    for (const Kind& kind : kinds)
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << kind.name << ", " << c.w << " x " << c.h << ", r " << c.r);
        const SxImageRgbaBytes src = makeNoise (c.w, c.h, (uint32_t) (c.w * c.h));
        SxImageRgbaBytes dst = makeNoise (c.w, c.h, 99);
        const SxImageRgbaBytes before (dst);
        kind.filter (&src, &dst, c.r);

        const SxImageRgbaBytes expected = naiveColour (src, (int) std::lround (c.r));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const SxPixel e = pixelAt (expected, x, y);
                const SxPixel a = pixelAt (dst, x, y);
                const uint8_t alpha = pixelAt (kind.sourceAlpha ? src : before, x, y).a;
                ASSERT_EQ (describePixel (a), describePixel (SxPixel (alpha, e.r, e.g, e.b))) << "at " << x << ", " << y;
            }

        // In place: the source's alpha stays.
        SxImageRgbaBytes inPlace (src);
        kind.filter (&inPlace, &inPlace, c.r);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (pixelAt (inPlace, x, y).a, pixelAt (src, x, y).a);
    }
}

TEST (HistogramMedian, CopiesWhenTheRadiusIsZeroOrTooLarge)
{
    const SxImageRgbaBytes src = makeNoise (2, 2, 3);

    for (float r : { 0.0f, 1.0f, -2.0f })
    {
        SxImageRgbaBytes dst (2, 2);
        medianFilterRgba (&src, &dst, r);
        EXPECT_TRUE (picturesEqual (dst, src)) << r;
    }

    // A single white pixel in a black field disappears at radius 1.
    SxImageRgbaBytes field = makeFlat (9, 9, SxPixel (255, 0, 0, 0));
    field.data[4 * 9 + 4] = SxPixel (255, 255, 255, 255);
    medianFilterRgba (&field, &field, 1.0f);
    EXPECT_TRUE (picturesEqual (field, makeFlat (9, 9, SxPixel (255, 0, 0, 0))));
}

//==============================================================================
#if LUMETRA_HAVE_OPENCV
// OpenCV's medianBlur takes the same median with the same replicated border.
TEST (MedianOracle, BothMediansMatchOpenCvMedianBlur)
{
    for (int r : { 1, 2, 3, 5, 12 })
    {
        SCOPED_TRACE (r);
        const int w = 77, h = 53;

        const SxImageAlphaByte mask = patchyMask (w, h, (uint32_t) r);
        SxImageAlphaByte out (w, h);
        medianFilterMaskConstantTime (&mask, &out, r);

        cv::Mat grey (h, w, CV_8UC1, mask.data), greyOut;
        cv::medianBlur (grey, greyOut, 2 * r + 1);
        SxImageAlphaByte oracle (w, h);
        std::copy (greyOut.data, greyOut.data + w * h, oracle.data);
        EXPECT_TRUE (picturesEqual (out, oracle));

        const SxImageRgbaBytes colour = makeNoise (w, h, (uint32_t) (r + 100));
        SxImageRgbaBytes colourOut (w, h);
        medianFilterConstantTime (&colour, &colourOut, r);

        cv::Mat four (h, w, CV_8UC4, (void*) colour.data), fourOut;
        cv::medianBlur (four, fourOut, 2 * r + 1);
        SxImageRgbaBytes colourOracle (w, h);
        std::copy (fourOut.data, fourOut.data + w * h * 4, (uint8_t*) colourOracle.data);
        EXPECT_TRUE (picturesEqual (colourOut, colourOracle));

        // The sliding-histogram median where its window fits (3r <= the sides).
        if (3 * r <= h)
        {
            SxImageRgbaBytes sliding (w, h);
            medianFilterRgba (&colour, &sliding, (float) r);
            for (int i = 0; i < w * h; ++i)
            {
                ASSERT_EQ (sliding.data[i].r, colourOracle.data[i].r) << i;
                ASSERT_EQ (sliding.data[i].g, colourOracle.data[i].g) << i;
                ASSERT_EQ (sliding.data[i].b, colourOracle.data[i].b) << i;
            }
        }
    }
}
#endif
