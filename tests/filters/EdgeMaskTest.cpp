#include "filters/edges/SxEdgeMasks.h"
#include "filters/median/SxConstantTimeMedian.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/imgproc.hpp>
#endif

using namespace lumetra::filtertest;

namespace
{
int countNonZero (const SxImageAlphaByte& mask)
{
    int n = 0;
    for (int i = 0; i < mask.width * mask.height; ++i)
        n += mask.data[i] != 0 ? 1 : 0;
    return n;
}

// A bright disc on a dark field: edges all round.
SxImageAlphaByte disc (int w, int h, float radius)
{
    SxImageAlphaByte mask = makeFlatMask (w, h, 30);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (float) x - (float) w * 0.5f, dy = (float) y - (float) h * 0.5f;
            if (dx * dx + dy * dy < radius * radius)
                mask.data[y * w + x] = 220;
        }
    return mask;
}
} // namespace

TEST (SobelEdges, FlatMasksAndBordersGiveZero)
{
    for (const OddSize& size : kOddSizes)
    {
        SCOPED_TRACE (testing::Message() << size.width << " x " << size.height);
        const SxImageAlphaByte noise = makeNoiseMask (size.width, size.height, 3);
        SxImageAlphaByte out = makeFlatMask (size.width, size.height, 77);
        sobelEdgesAlpha (&noise, &out);

        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
            {
                const bool border = x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1;
                ASSERT_TRUE (! border || byteAt (out, x, y) == 0) << x << ", " << y;
            }
    }

    SxImageAlphaByte flat = makeFlatMask (9, 7, 140);
    sobelEdgesAlpha (&flat, &flat);
    EXPECT_TRUE (picturesEqual (flat, makeFlatMask (9, 7, 0)));
}

TEST (SobelEdges, AVerticalStepLightsBothColumnsBesideIt)
{
    const SxImageAlphaByte step = makeStepsMask (8, 5, 4, 0, 255);
    SxImageAlphaByte out (8, 5);
    sobelEdgesAlpha (&step, &out);

    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 7; ++x)
            EXPECT_EQ (byteAt (out, x, y), (x == 3 || x == 4) ? 255 : 0) << x << ", " << y;
}

// The colour form works per channel, leaves the destination's alpha alone and
// reads a copy when it writes over its source.
TEST (SobelEdges, ColourFormPerChannelInPlaceAndAlphaKept)
{
    const SxImageRgbaBytes src = makeNoise (11, 9, 21);
    SxImageRgbaBytes separate = makeNoise (11, 9, 4);
    const SxImageRgbaBytes before (separate);
    sobelEdgesRgba (&src, &separate);

    SxImageRgbaBytes inPlace (src);
    sobelEdgesRgba (&inPlace, &inPlace);

    SxImageAlphaByte green (11, 9), greenEdges (11, 9);
    src.extractChannel (green, 2);
    sobelEdgesAlpha (&green, &greenEdges);

    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
        {
            const SxPixel a = pixelAt (separate, x, y), b = pixelAt (inPlace, x, y);
            ASSERT_EQ (a.a, pixelAt (before, x, y).a);
            ASSERT_EQ (b.a, pixelAt (src, x, y).a);
            ASSERT_TRUE (a.r == b.r && a.g == b.g && a.b == b.b) << x << ", " << y;
            ASSERT_EQ (a.g, byteAt (greenEdges, x, y)) << x << ", " << y;
        }
}

#if LUMETRA_HAVE_OPENCV
// |Gv| + |Gh| is the sum of OpenCV's two first-derivative Sobel responses.
TEST (SobelEdges, MatchesOpenCvSobelInside)
{
    const SxImageAlphaByte src = makeNoiseMask (31, 23, 8);
    SxImageAlphaByte out (31, 23);
    sobelEdgesAlpha (&src, &out);

    cv::Mat in (23, 31, CV_8UC1, src.data), dx, dy;
    cv::Sobel (in, dx, CV_16S, 1, 0, 3);
    cv::Sobel (in, dy, CV_16S, 0, 1, 3);

    for (int y = 1; y < 22; ++y)
        for (int x = 1; x < 30; ++x)
            ASSERT_EQ (byteAt (out, x, y), std::min (255, std::abs ((int) dx.at<int16_t> (y, x)) + std::abs ((int) dy.at<int16_t> (y, x))))
                << x << ", " << y;
}
#endif

TEST (EdgeMasks, AmplifyKeepsZeroAndStrengthZeroClears)
{
    SxImageAlphaByte mask (4, 1);
    const uint8_t values[4] = { 0, 1, 20, 200 };
    std::copy (values, values + 4, mask.data);

    SxImageAlphaByte strong (mask);
    amplifyEdges (strong, 0.75f);
    EXPECT_EQ (strong.data[0], 0);
    EXPECT_EQ (strong.data[1], 3);   // trunc(3.75)
    EXPECT_EQ (strong.data[2], 75);
    EXPECT_EQ (strong.data[3], 255);

    amplifyEdges (mask, 0.0f);
    EXPECT_TRUE (picturesEqual (mask, makeFlatMask (4, 1, 0)));
}

// The polarity flag only changes what is left in the source: the gradient of
// an inverted picture is the gradient of the picture.
TEST (EdgeMasks, PolarityChangesOnlyTheSource)
{
    const SxImageAlphaByte original = disc (40, 30, 9.0f);

    SxImageAlphaByte srcKeep (original), dstKeep (40, 30);
    makeEdgeMask (&srcKeep, &dstKeep, 0.75f, 0.2f, 0.0f, true, 1.0f);

    SxImageAlphaByte srcFlip (original), dstFlip (40, 30);
    makeEdgeMask (&srcFlip, &dstFlip, 0.75f, 0.2f, 0.0f, false, 1.0f);

    EXPECT_TRUE (picturesEqual (dstFlip, dstKeep));
    EXPECT_GT (countNonZero (dstKeep), 0);

    SxImageAlphaByte median (40, 30);
    medianFilterAlpha (&original, &median, (int) ((9.0f * 0.2f + 3.0f) * 1.0f));
    EXPECT_TRUE (picturesEqual (srcKeep, median));
    median.invertRegion();
    EXPECT_TRUE (picturesEqual (srcFlip, median));

    // A flat mask has no edges.
    SxImageAlphaByte flat = makeFlatMask (20, 20, 90), flatOut (20, 20);
    makeEdgeMask (&flat, &flatOut, 0.75f, 0.0f, 0.0f, true, 1.0f);
    EXPECT_EQ (countNonZero (flatOut), 0);
}

// The inner mask screens a blurred copy of the source's dark pixels onto the
// edges: it can only raise them, and dark areas far from any edge light up.
TEST (EdgeMasks, InnerThresholdScreensTheDarkAreasOn)
{
    const SxImageAlphaByte original = disc (40, 30, 9.0f);

    SxImageAlphaByte plainSrc (original), plain (40, 30);
    makeEdgeMask (&plainSrc, &plain, 0.75f, 0.0f, 0.0f, true, 1.0f);

    SxImageAlphaByte innerSrc (original), inner (40, 30);
    makeEdgeMask (&innerSrc, &inner, 0.75f, 0.0f, 2.0f, true, 1.0f); // the 30s lie below 54

    for (int i = 0; i < 40 * 30; ++i)
        ASSERT_GE (inner.data[i], plain.data[i]) << i;
    EXPECT_EQ (byteAt (plain, 1, 1), 0);
    EXPECT_EQ (byteAt (inner, 1, 1), 255);
    EXPECT_EQ (byteAt (inner, 20, 15), byteAt (plain, 20, 15)); // the bright centre is not screened
}

TEST (EdgeGlow, WorkingSizesSmallAndLarge)
{
    const SxImageAlphaByte src = disc (60, 40, 12.0f);

    // Too small a square for any inner pixel: nothing, and no division by zero.
    for (float size : { 1.0f, 0.5f, 0.0f, -3.0f })
    {
        SxImageAlphaByte out = makeFlatMask (60, 40, 9);
        edgeGlowAtWorkingSize (&src, &out, 1.0f, size);
        EXPECT_TRUE (picturesEqual (out, makeFlatMask (60, 40, 0))) << size;
    }

    // Shrunk and enlarged working pictures both find the disc's rim and
    // leave the flat corners dark.
    for (float size : { 30.0f, 200.0f })
    {
        SxImageAlphaByte out (60, 40);
        edgeGlowAtWorkingSize (&src, &out, 1.0f, size);
        EXPECT_GT (byteAt (out, 30 + 12, 20), 0) << size;
        EXPECT_EQ (byteAt (out, 1, 1), 0) << size;
    }

    // Strips of width or height 1 keep their own size and have no edges.
    const SxImageAlphaByte strip = makeRowStripMask (25, 2);
    SxImageAlphaByte stripOut (25, 1);
    edgeGlowAtWorkingSize (&strip, &stripOut, 1.0f, 10.0f);
    EXPECT_EQ (countNonZero (stripOut), 0);
}

TEST (EdgeMasks, WorkingSizeFormFindsTheRim)
{
    SxImageAlphaByte mask = disc (80, 60, 18.0f);
    makeEdgeMaskAtWorkingSize (&mask, 0.75f, 0.5f, 40.0f);
    EXPECT_GT (byteAt (mask, 40 + 18, 30), 0);
    EXPECT_EQ (byteAt (mask, 2, 2), 0);
    EXPECT_EQ (byteAt (mask, 40, 30), 0);

    // A working size of 1 or less is left alone.
    SxImageAlphaByte same = disc (20, 20, 5.0f);
    makeEdgeMaskAtWorkingSize (&same, 0.75f, 0.5f, 1.0f);
    EXPECT_TRUE (picturesEqual (same, disc (20, 20, 5.0f)));
}
