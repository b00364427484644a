#include "filters/blur/SxRecursiveGaussian.h"

#include "core/images/SxImageAlphaByte.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#if LUMETRA_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace lumetra::filtertest;

namespace
{
// The two-dimensional blur written out with the line routines: every column,
// bytes stored, then every row.
SxImageAlphaByte referenceBlur (const SxImageAlphaByte& source, double sigma)
{
    const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (sigma);
    SxImageAlphaByte mid (source.width, source.height);
    SxImageAlphaByte out (source.width, source.height);
    std::vector<double> f ((size_t) std::max (source.width, source.height)), b (f.size());
    for (int x = 0; x < source.width; ++x)
    {
        recursiveGaussianLine (source.data + x, source.width, source.height, c, f.data(), b.data());
        storeRecursiveSum (f.data(), b.data(), mid.data + x, source.width, source.height);
    }
    for (int y = 0; y < source.height; ++y)
    {
        recursiveGaussianLine (mid.data + y * source.width, 1, source.width, c, f.data(), b.data());
        storeRecursiveSum (f.data(), b.data(), out.data + y * source.width, 1, source.width);
    }
    return out;
}
} // namespace

TEST (RecursiveGaussian, GainOfAConstantLine)
{
    struct Case
    {
        double sigma, low, high;
    };
    const Case cases[] = {
        { 0.3, 1.30, 1.38 }, { 0.4, 1.07, 1.10 }, { 0.6, 0.99998, 1.0015 }, { 2.0, 0.99998, 1.0015 },
        { 10.0, 0.99998, 1.0015 }, { 40.0, 0.99998, 1.0015 },
        // Huge sigmas are held at 1000, where the gain is still sound; a
        // sigma that is not a number is the smallest.
        { 1.0e6, 0.99998, 1.0015 }, { NAN, 1.30, 1.38 }, { -2.0, 1.30, 1.38 },
    };
    for (const Case& t : cases)
    {
        const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (t.sigma);
        const double gain = c.sf + c.sb;
        EXPECT_GE (gain, t.low) << t.sigma;
        EXPECT_LE (gain, t.high) << t.sigma;
        EXPECT_EQ (c.n[4], 0.0);
        EXPECT_EQ (c.m[0], 0.0);
        EXPECT_DOUBLE_EQ (c.m[4], -c.d[4] * c.n[0]);

        // A constant line comes out as trunc(v x gain) at the ends as in the
        // middle: the edge terms start both recursions in their steady state.
        for (const int v : { 1, 100, 200, 255 })
        {
            std::vector<uint8_t> line (37, (uint8_t) v);
            std::vector<double> f (37), b (37);
            recursiveGaussianLine (line.data(), 1, 37, c, f.data(), b.data());
            storeRecursiveSum (f.data(), b.data(), line.data(), 1, 37);
            const double expected = std::min (255.0, (double) v * gain);
            for (int k = 0; k < 37; ++k)
                EXPECT_NEAR (line[(size_t) k], expected, 1.0) << "sigma " << t.sigma << " v " << v << " at " << k;
            if (gain > 1.01 && v == 100)
            {
                EXPECT_EQ (line[18], (int) (100 * gain)) << t.sigma;
            }
        }
    }
}

TEST (RecursiveGaussian, OneSampleImpulseAndClamping)
{
    const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (1.5);
    uint8_t one = 173;
    double f = 0.0, b = 0.0;
    recursiveGaussianLine (&one, 1, 1, c, &f, &b);
    EXPECT_NEAR (f + b, 173.0, 0.3);

    // A wider sigma spreads an impulse wider and lower, keeping its sum.
    double lastPeak = 1e9;
    for (const double sigma : { 1.0, 3.0, 8.0 })
    {
        const RecursiveGaussianCoefficients cs = makeRecursiveGaussianCoefficients (sigma);
        std::vector<uint8_t> line (121, 0);
        line[60] = 255;
        std::vector<double> fw (121), bw (121);
        recursiveGaussianLine (line.data(), 1, 121, cs, fw.data(), bw.data());
        double sum = 0.0;
        for (int k = 0; k < 121; ++k)
            sum += fw[(size_t) k] + bw[(size_t) k];
        EXPECT_NEAR (sum, 255.0, 1.0) << sigma;
        const double peak = fw[60] + bw[60];
        EXPECT_LT (peak, lastPeak) << sigma;
        lastPeak = peak;
    }

    // Ringing next to a hard edge is stored clamped, never wrapped.
    const double below[] = { -3.5, 10.9, 300.0 };
    const double zero[] = { 0.0, 0.0, 0.0 };
    uint8_t out[3];
    storeRecursiveSum (below, zero, out, 1, 3);
    EXPECT_EQ (out[0], 0);
    EXPECT_EQ (out[1], 10);
    EXPECT_EQ (out[2], 255);
}

TEST (RecursiveGaussian, PictureBlurMatchesTheLineRoutinesAtEverySize)
{
    for (const double sigma : { 0.3, 1.0, 4.5 })
        for (const OddSize s : { OddSize { 1, 1 }, OddSize { 1, 9 }, OddSize { 9, 1 }, OddSize { 37, 23 }, OddSize { 3, 40 } })
        {
            const SxImageAlphaByte source = makeNoiseMask (s.width, s.height, 9);
            SxImageAlphaByte out (s.width, s.height);
            recursiveGaussianBlur (source, out, sigma);
            EXPECT_TRUE (picturesEqual (out, referenceBlur (source, sigma))) << s.width << " x " << s.height << " sigma " << sigma;

            SxImageAlphaByte inPlace (source);
            recursiveGaussianBlur (inPlace, inPlace, sigma);
            EXPECT_TRUE (picturesEqual (inPlace, out));
        }

    // A smaller destination gets the blur of the shared area.
    const SxImageAlphaByte source = makeNoiseMask (10, 10, 1);
    SxImageAlphaByte small (4, 3);
    recursiveGaussianBlur (source, small, 2.0);
}

// Pictures wide and tall enough for whole strips of columns and of rows,
// with rows whose length ends a run of sixteen samples early, late or just
// past it, and leftover columns and rows beside the strips: every byte is
// the line routines' byte, on noise and on hard edges that make the sums
// ring below 0.
TEST (RecursiveGaussian, WholeStripsMatchTheLineRoutines)
{
    const OddSize sizes[] = { { 32, 8 }, { 8, 32 }, { 19, 32 }, { 20, 33 }, { 35, 40 },
                              { 36, 64 }, { 48, 71 }, { 67, 35 }, { 97, 9 }, { 50, 100 },
                              { 130, 40 }, { 150, 64 } };
    for (const double sigma : { 0.3, 2.2, 3.3, 40.0 })
        for (const OddSize s : sizes)
            for (const bool edges : { false, true })
            {
                SxImageAlphaByte source = makeNoiseMask (s.width, s.height, (uint32_t) (s.width * 31 + s.height));
                if (edges) // a checkerboard of 3 x 3 squares, 0 and 255
                    for (int y = 0; y < s.height; ++y)
                        for (int x = 0; x < s.width; ++x)
                            source.data[y * s.width + x] = (x / 3 + y / 3) % 2 == 0 ? 0 : 255;
                SxImageAlphaByte out (s.width, s.height);
                recursiveGaussianBlur (source, out, sigma);
                EXPECT_TRUE (picturesEqual (out, referenceBlur (source, sigma)))
                    << s.width << " x " << s.height << " sigma " << sigma << (edges ? " edges" : " noise");

                SxImageAlphaByte inPlace (source);
                recursiveGaussianBlur (inPlace, inPlace, sigma);
                EXPECT_TRUE (picturesEqual (inPlace, out)) << s.width << " x " << s.height << " sigma " << sigma;
            }

    // A destination narrower than the source: the columns read the source's
    // rows and write the destination's.
    const SxImageAlphaByte wide = makeNoiseMask (70, 40, 5);
    SxImageAlphaByte narrow (33, 40);
    recursiveGaussianBlur (wide, narrow, 2.2);
    SxImageAlphaByte cropped (33, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 33; ++x)
            cropped.data[y * 33 + x] = wide.data[y * 70 + x];
    EXPECT_TRUE (picturesEqual (narrow, referenceBlur (cropped, 2.2)));
}

// The strips' recursions run several samples a round and the rest one at a
// time, and the rows' backward recursion runs in ranges of 64 samples: every
// count of samples left over after the rounds and after the last range, for
// columns (heights) and for rows (widths), from the shortest strip up, gives
// the line routines' bytes.
TEST (RecursiveGaussian, EveryLeftoverOfTheStripRoundsMatchesTheLineRoutines)
{
    std::vector<OddSize> sizes;
    for (int h = 8; h <= 23; ++h) // columns: each height's leftover, under and over 16
        sizes.push_back ({ 32 + h % 3, h });
    for (const int w : { 8, 9, 10, 11, 66, 67, 68, 69, 70, 71, 131, 132, 133, 134 }) // rows
        sizes.push_back ({ w, 32 + w % 2 });
    for (const double sigma : { 0.3, 2.2, 3.3 })
        for (const OddSize s : sizes)
        {
            const SxImageAlphaByte source = makeNoiseMask (s.width, s.height, (uint32_t) (s.width * 131 + s.height));
            SxImageAlphaByte out (s.width, s.height);
            recursiveGaussianBlur (source, out, sigma);
            EXPECT_TRUE (picturesEqual (out, referenceBlur (source, sigma))) << s.width << " x " << s.height << " sigma " << sigma;
        }
}

// Rows turned on their side give each row exactly what the line routines
// give it read in place, for a full set of sixteen rows and for fewer, rows
// shorter and longer than a tile and a length between tiles.
TEST (RecursiveGaussian, RowsOnTheirSideMatchTheRowsReadInPlace)
{
    for (const double sigma : { 0.3, 2.2, 3.3 })
        for (const int lanes : { 16, 5 })
            for (const int count : { 1, 4, 15, 16, 37 })
            {
                const int stride = count + 3;
                const SxImageAlphaByte rows = makeNoiseMask (stride, lanes, (uint32_t) (count * 7 + lanes));
                const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (sigma);
                const size_t n = (size_t) count * (size_t) lanes;
                std::vector<double> f (n), b (n), fRows (n), bRows (n);
                std::vector<uint8_t> block ((size_t) count * 16);
                recursiveGaussianLines (rows.data, 1, stride, count, lanes, c, f.data(), b.data());
                recursiveGaussianRows (rows.data, stride, count, lanes, c, fRows.data(), bRows.data(), block.data());
                EXPECT_TRUE (f == fRows && b == bRows) << "sigma " << sigma << ", " << lanes << " rows of " << count;

                SxImageAlphaByte stored (rows), storedRows (rows);
                storeRecursiveLines (f.data(), b.data(), stored.data, 1, stride, count, lanes);
                storeRecursiveRows (f.data(), b.data(), storedRows.data, stride, count, lanes, block.data());
                EXPECT_TRUE (picturesEqual (storedRows, stored)) << "sigma " << sigma << ", " << lanes << " rows of " << count;
            }
}

// The bytes themselves, the same from every compiler: a compiler that fused a multiply and an add, or took the
// sums in another order, would change them while the fast paths and the
// line routines went on agreeing with each other. Noise and hard edges,
// with whole strips of columns and rows and leftovers beside them.
TEST (RecursiveGaussian, BytesAreTheSameFromEveryCompiler)
{
    struct Case
    {
        int width, height;
        bool edges;
        double sigma;
        uint64_t digest;
    };
    const Case cases[] = { { 150, 71, false, 0.3, 0x0dc727fc52aa0d72ull },
                           { 150, 71, false, 2.2, 0x58e53e0edc09ff7eull },
                           { 150, 71, true, 3.3, 0x0f46914f8f560047ull },
                           { 97, 130, false, 40.0, 0x0a48cc48dbf6e993ull } };
    for (const Case& k : cases)
    {
        SxImageAlphaByte source = makeNoiseMask (k.width, k.height, 23);
        if (k.edges) // a checkerboard of 3 x 3 squares, 0 and 255
            for (int y = 0; y < k.height; ++y)
                for (int x = 0; x < k.width; ++x)
                    source.data[y * k.width + x] = (x / 3 + y / 3) % 2 == 0 ? 0 : 255;
        SxImageAlphaByte out (k.width, k.height);
        recursiveGaussianBlur (source, out, k.sigma);
        uint64_t digest = 14695981039346656037ull; // FNV-1a
        for (int i = 0; i < k.width * k.height; ++i)
            digest = (digest ^ out.data[i]) * 1099511628211ull;
        EXPECT_EQ (digest, k.digest) << k.width << " x " << k.height << " sigma " << k.sigma << std::hex << " digest 0x"
                                     << digest;
    }
}

#if LUMETRA_HAVE_OPENCV
TEST (RecursiveGaussian, CloseToOpenCvGaussianBlur)
{
    const SxImageAlphaByte source = makeStepsMask (64, 48, 7, 20, 230);
    SxImageAlphaByte out (64, 48);
    recursiveGaussianBlur (source, out, 3.0);
    cv::Mat in (48, 64, CV_8UC1, source.data);
    cv::Mat expected;
    cv::GaussianBlur (in, expected, cv::Size (0, 0), 3.0, 3.0, cv::BORDER_REPLICATE);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_NEAR (byteAt (out, x, y), expected.at<uint8_t> (y, x), 3) << x << ", " << y;
}
#endif
