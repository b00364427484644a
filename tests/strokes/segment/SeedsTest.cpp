/*
 * Tests the superpixel segmentation in its histogram and mean-pixel forms, from parameter choice
 * to painted pictures. An object is built from a picture, then initialize sets up the block grid
 * at the top level, and iterate moves borders while going down to level 0, where labels are per
 * pixel. Small cases are checked by hand, larger ones by rules such as sizes matching label
 * counts. The last two tests compare labels exactly, against recorded digests and against a
 * reference implementation given the same calls. Painting helpers draw from std::rand, so those
 * tests seed it again before repeating the draws.
 */
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/segment/SxSeeds.h"
#include "tests/reference/strokes/ReferenceStrokes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>

namespace
{
// Flat patches of different colours with some noise, alpha varying.
SxImageRgbaBytes patchy (int w, int h, unsigned seed)
{
    SxImageRgbaBytes image (w, h);
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> noise (-12, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Three columns by two rows of patches, with diagonal lines that jump three patches
            // on. In a 64 x 48 picture, pixel (40, 30) has patch 1 + 3 * 1 = 4, so red is about
            // 148, green 55 and blue 104, each with noise of up to 12.
            const int patch = (x * 3 / w) + 3 * ((y * 2 / h) + ((x + y) % 17 == 0 ? 1 : 0));
            auto clamp = [] (int v) { return (uint8_t) std::max (0, std::min (255, v)); };
            image.getRow (y)[x] = SxPixel ((uint8_t) (x * 5 + y), clamp (patch * 37 % 256 + noise (rng)),
                                           clamp (255 - patch * 50 % 256 + noise (rng)), clamp (patch * 90 % 256 + noise (rng)));
        }
    return image;
}

// Every superpixel's size equals its label count, its histogram sums to
// its size, and none is empty.
void expectConsistent (SEEDSRevised& seeds, int w, int h)
{
    // Labels must be per pixel here, so the object has to be at level 0. A failed ASSERT leaves
    // this helper but not the test that called it.
    const int32_t* labels = seeds.getLabels();
    ASSERT_NE (labels, nullptr);
    std::map<int, int> counts;
    for (int i = 0; i < w * h; ++i)
        counts[labels[i]]++;
    const int sx = seeds.superpixelsAcross();
    const int total = seeds.getNumberOfSuperpixels();
    for (int label = 0; label < total; ++label)
    {
        // A label is row * across + column: with 4 across, label 6 is row 1, column 2.
        const int size = seeds.superpixelSize (label / sx, label % sx);
        EXPECT_GT (size, 0) << label;
        EXPECT_EQ (size, counts[label]) << label;
        const int32_t* hist = seeds.superpixelHistogram (label / sx, label % sx);
        EXPECT_EQ (std::accumulate (hist, hist + seeds.histogramEntries(), 0), size) << label;
    }
    // Looking up counts[label] above added an entry for each valid label, even one without pixels.
    // A larger map therefore means that the picture holds a label outside 0 to total - 1.
    EXPECT_EQ ((int) counts.size(), total);
    EXPECT_GE (counts.begin()->first, 0);
}
} // namespace

TEST (SeedsTest, ParameterChoiceAndInitialLabels)
{
    struct Case
    {
        int w, h, n, levels, bw, bh;
    };
    // A superpixel's side is the block side doubled once for each level above the first. For 100 x
    // 100 and 25 superpixels that is 16 x 24 = 384 pixels, near the wanted 400; for 640 x 480 and
    // 200 it is 32 x 48 = 1536, exactly the wanted area.
    const Case cases[] = { { 100, 100, 25, 4, 2, 3 }, { 640, 480, 200, 5, 2, 3 } };
    for (const Case& c : cases)
    {
        int l = 0, bw = 0, bh = 0;
        SEEDSRevised::chooseParameters (c.w, c.h, c.n, l, bw, bh);
        EXPECT_EQ (l, c.levels) << c.w;
        EXPECT_EQ (bw, c.bw) << c.w;
        EXPECT_EQ (bh, c.bh) << c.w;
    }

    // A 2 x 2 superpixel grid; the last row and column take the remainder.
    SxImageRgbaBytes image = patchy (11, 9, 1);
    // Blocks of 2 x 2 at two levels make superpixels of 4 x 4. 11 / 4 and 9 / 4 both give 2, so
    // the second column is 7 pixels wide and the second row 5 high.
    SEEDSRevised seeds (image, 2, 2, 2, 4, 0, 0.0f);
    EXPECT_EQ (seeds.getNumberOfSuperpixels(), 4);
    seeds.initialize();
    EXPECT_EQ (seeds.getCurrentLevel(), 1);
    // Right after initialize the object works on the top level, so it must go down before the
    // labels can be read for each pixel.
    seeds.goDownOneLevel();
    EXPECT_EQ (seeds.getCurrentLevel(), 0);
    const int32_t* labels = seeds.getLabels();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ (labels[y * 11 + x], (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1)) << x << "," << y;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
        {
            EXPECT_GE (seeds.binAt (y, x), 0);
            // Four bins for each of three channels make 4 * 4 * 4 = 64 colour bins.
            EXPECT_LT (seeds.binAt (y, x), 64);
        }

    // One level: labels are per pixel right after set-up.
    SEEDSRevised flat (image, 1, 3, 3, 3, 0, 0.0f);
    flat.initialize();
    EXPECT_EQ (flat.getCurrentLevel(), 0);
    // Pixel (10, 8) would be in column 10 / 3 = 3, but only three columns exist, so it belongs to
    // the last one, 2. With row 8 / 3 = 2 that makes label 8.
    EXPECT_EQ (flat.getLabels()[8 * 11 + 10], 2 * 3 + 2);

    // Smaller than one top-level block: one superpixel, and iterating works.
    SxImageRgbaBytes tiny = patchy (5, 3, 2);
    SEEDSRevisedMeanPixels small (tiny, 100, 4, 1, 0.0f, 0.2f);
    EXPECT_EQ (small.getNumberOfSuperpixels(), 1);
    small.initialize();
    small.iterate (2);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (small.getLabels()[i], 0);
    expectConsistent (small, 5, 3);
}

TEST (SeedsTest, IteratingKeepsEverySuperpixelConsistent)
{
    const int w = 64, h = 48;
    SxImageRgbaBytes image = patchy (w, h, 5);
    for (int neighbourhood : { 0, 1 })
    {
        SCOPED_TRACE (neighbourhood);
        SEEDSRevised histogramSeeds (image, 12, 4, neighbourhood, 0.0f);
        histogramSeeds.initialize();
        histogramSeeds.iterate (3);
        EXPECT_EQ (histogramSeeds.getCurrentLevel(), 0);
        expectConsistent (histogramSeeds, w, h);
        histogramSeeds.iterate (1); // only pixel sweeps remain
        expectConsistent (histogramSeeds, w, h);

        // The spatial weight changes with the neighbourhood, so the mean form runs once without
        // the distance term and once with it.
        SEEDSRevisedMeanPixels meanSeeds (image, 12, 4, neighbourhood, 0.0f, neighbourhood == 0 ? 0.0f : 0.3f);
        meanSeeds.initialize();
        meanSeeds.iterate (3);
        expectConsistent (meanSeeds, w, h);
    }

    // The superpixels follow the patches: borders move off the block grid.
    SEEDSRevised seeds (image, 12, 4, 0, 0.0f);
    seeds.initialize();
    seeds.iterate (4);
    int distinct = countDistinctLabels (seeds.getLabels(), h, w);
    // Fewer distinct labels than superpixels would mean that one lost all its pixels while borders
    // moved.
    EXPECT_EQ (distinct, seeds.getNumberOfSuperpixels());
}

TEST (SeedsTest, SplitTestsProtectConnections)
{
    // Pixel labels (one level) of an 8 x 8 picture; the element is (1, 1)
    // and the 3 x 3 around it is set per case: 1 = its label, 0 = another.
    SxImageRgbaBytes image = patchy (8, 8, 3);
    SEEDSRevised seeds (image, 1, 4, 4, 4, 0, 0.0f);
    seeds.initialize();
    // This pointer leads into the object itself, so the loops below change the labels that the
    // split tests read. Sizes and histograms are not updated with them, and iterating afterwards
    // would start from counts that no longer fit.
    int32_t* labels = seeds.getLabels();

    struct Case
    {
        const char* around; // rows of the 3 x 3, top first
        bool down, up, right, left;
    };
    // In these cases the answer is true exactly toward the sides whose direct neighbour has
    // another label, provided the element holds its own label's pixels together. The vertical
    // bridge has foreign neighbours left and right, so those two are true; up and down have its
    // own label and stay false.
    const Case cases[] = {
        { "111111111", false, false, false, false }, // interior
        { "010010010", false, false, true, true },   // vertical bridge
        { "000111000", true, true, false, false },   // horizontal bridge
        { "011110000", true, false, true, false },
        { "101111000", true, true, false, false },
        { "010110000", true, false, true, false },   // a corner: up and left joined only through it
    };
    for (const Case& c : cases)
    {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                labels[r * 8 + k] = c.around[r * 3 + k] == '1' ? 0 : 1;
        SCOPED_TRACE (c.around);
        EXPECT_EQ (seeds.splitsIfMovedDown (1, 1, 2, 0, 2, 0), c.down);
        EXPECT_EQ (seeds.splitsIfMovedUp (1, 1, 2, 0, 2, 0), c.up);
        EXPECT_EQ (seeds.splitsIfMovedRight (1, 1, 2, 0, 2, 0), c.right);
        EXPECT_EQ (seeds.splitsIfMovedLeft (1, 1, 2, 0, 2, 0), c.left);
    }
}

TEST (SeedsTest, LabelHelpersAndTheDriver)
{
    int32_t labels[] = { 7, 7, 3, 9 };
    EXPECT_EQ (countDistinctLabels (labels, 2, 2), 3);
    relabelConsecutive (labels, 2, 2);
    // New labels follow first appearance, not value: 7 comes first and becomes 0, although 3 is
    // smaller.
    EXPECT_EQ (std::vector<int32_t> (labels, labels + 4), (std::vector<int32_t> { 0, 0, 1, 2 }));
    // Huge labels take no table of their size.
    int32_t huge[] = { 2000000000, 5, 2000000000, 2147483647 };
    EXPECT_EQ (countDistinctLabels (huge, 2, 2), 3);
    relabelConsecutive (huge, 2, 2);
    EXPECT_EQ (std::vector<int32_t> (huge, huge + 4), (std::vector<int32_t> { 0, 1, 0, 2 }));
    int32_t hugeGrid[] = { 0, 2147483647, 1, 1 };
    SxImageRgbaBytes small = patchy (2, 2, 8);
    // A colour table reaching up to label 2147483647 would be enormous. The picture comes back as
    // it was, all 2 * 2 * 4 = 16 bytes.
    auto unpainted = paintLabelsRandomly (hugeGrid, small);
    EXPECT_EQ (std::memcmp (unpainted->data, small.data, 16), 0);

    SxImageRgbaBytes image = patchy (6, 4, 4);
    std::vector<int32_t> grid (24);
    for (int i = 0; i < 24; ++i)
        grid[(size_t) i] = (i % 6) / 3 + 2 * (i / 12);
    // A negative label marks a pixel without a superpixel; it is painted black with its alpha
    // kept.
    grid[0] = -1;

    std::srand (9);
    auto painted = paintLabelsRandomly (grid.data(), image);
    std::srand (9);
    // The painter draws five entries for labels -1 to 3, so a label's entry starts at (label + 1)
    // * 3 and label 3 uses places 12 to 14. The entry for -1 is drawn although black is painted;
    // leaving it out would shift the later colours. Within an entry the order is blue, green, red.
    std::vector<int> table (3 * 5);
    for (int& v : table)
        v = std::rand() % 256;
    for (int i = 0; i < 24; ++i)
    {
        const SxPixel p = painted->data[i];
        EXPECT_EQ (p.a, image.data[i].a);
        if (grid[(size_t) i] < 0)
        {
            EXPECT_EQ (p.r + p.g + p.b, 0);
            continue;
        }
        const int* entry = &table[(size_t) (grid[(size_t) i] + 1) * 3];
        EXPECT_EQ (p.r, entry[2]);
        EXPECT_EQ (p.g, entry[1]);
        EXPECT_EQ (p.b, entry[0]);
    }

    // The pixel without a label goes back to its quadrant, since the means and contours below are
    // worked out for a complete grid.
    grid[0] = 0;
    auto means = paintLabelsMeanColour (grid.data(), image);
    int sumR = 0, count = 0;
    for (int i = 0; i < 24; ++i)
        if (grid[(size_t) i] == 3)
        {
            sumR += image.data[i].r;
            ++count;
        }
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ (means->data[i].a, image.data[i].a); // alpha kept
        if (grid[(size_t) i] == 3)
        {
            EXPECT_EQ (means->data[i].r, sumR / count);
        }
    }

    // The colour is given as blue, green, red, and just the low byte of each value counts: 0x133
    // becomes red 0x33.
    const int colour[3] = { 0x11, 0x22, 0x133 };
    auto contours = drawLabelContours (grid.data(), image, colour);
    // (0, 0) touches only its own label and the picture's edge; (2, 0)
    // borders label 1 on its right.
    EXPECT_EQ (contours->data[0], image.data[0]);
    EXPECT_EQ (contours->data[2], SxPixel (image.data[2].a, 0x33, 0x22, 0x11));
    EXPECT_EQ (contours->data[6 + 2], SxPixel (image.data[8].a, 0x33, 0x22, 0x11));

    // The driver: one colour per superpixel, alpha kept.
    SxImageRgbaBytes picture = patchy (40, 30, 6);
    SxImageRgbaBytes original (picture);
    // This second segmentation must be built and run before the driver repaints the picture, with
    // the driver's own settings. The driver takes the 2 iterations before the 4 bins, whereas the
    // constructor takes the bins alone.
    SEEDSRevisedMeanPixels seeds (picture, 12, 4, 1, 0.0f, 0.25f);
    seeds.initialize();
    seeds.iterate (2);
    std::srand (21);
    segmentImageSeeds (picture, 12, 2, 4, 1, 0.0f, 0.25f);
    const int32_t* l = seeds.getLabels();
    std::map<int, std::set<uint32_t>> coloursOf;
    for (int i = 0; i < 40 * 30; ++i)
    {
        EXPECT_EQ (picture.data[i].a, original.data[i].a);
        coloursOf[l[i]].insert (SxPixel (0, picture.data[i].r, picture.data[i].g, picture.data[i].b).toWord());
    }
    for (auto& entry : coloursOf)
        EXPECT_EQ (entry.second.size(), 1u);
}

namespace
{
// A photo-like picture of a fixed sequence: soft gradients, a few
// discs of other colours, fine grain and hard edges.
SxImageRgbaBytes photoLike (int w, int h)
{
    SxImageRgbaBytes image (w, h);
    uint32_t noise = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            noise = noise * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so the grain runs from -16 to 15. The sequence
            // relies on unsigned arithmetic wrapping at 32 bits.
            const int grain = (int) (noise >> 27) - 16;
            int r = 40 + x * 150 / w + grain, g = 90 + y * 120 / h + grain / 2, b = 200 - (x + y) * 100 / (w + h);
            for (int k = 0; k < 5; ++k)
            {
                const int cx = (k * 37 + 11) % w, cy = (k * 53 + 7) % h, radius = 9 + k * 4;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius)
                {
                    // Discs are applied in order of k, and each works on the red and green left by
                    // the one before, so where two overlap the order shows in the result.
                    r = 255 - r / 2 + grain;
                    g = (g * k) / 5 + 30;
                    b = 60 + k * 30;
                }
            }
            auto clamp = [] (int v) { return (uint8_t) std::max (0, std::min (255, v)); };
            image.getRow (y)[x] = SxPixel (255, clamp (r), clamp (g), clamp (b));
        }
    return image;
}

// Mixes the bytes one by one, xor and then multiply with wrapping, so a label that moves to
// another place changes the result as well. Bytes are read as they lie in memory, which ties the
// value to the machine's byte order.
uint64_t labelDigest (const int32_t* labels, size_t count)
{
    uint64_t d = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*> (labels);
    for (size_t i = 0; i < count * sizeof (int32_t); ++i)
        d = (d ^ bytes[i]) * 1099511628211ull;
    return d;
}
} // namespace

// The superpixels of both forms, label for label, are those they have
// always been.
TEST (SeedsTest, LabelsAreTheRecordedOnes)
{
    const int w = 150, h = 110;
    const SxImageRgbaBytes image = photoLike (w, h);
    struct Case
    {
        bool meanPixels;
        int superpixels, bins, neighbourhood, iterations;
        float threshold, spatialWeight;
        uint64_t digest;
    };
    // The digests belong to exactly this picture, size and set of settings: a change to photoLike
    // or labelDigest makes them useless even if the segmentation is unchanged. The spatial weight
    // reaches just the mean-pixel form and is 0 in the other rows.
    const Case cases[] = {
        { false, 40, 5, 0, 4, 0.0f, 0.0f, 0x34eecd4cdac2abf6ull },
        { false, 90, 4, 1, 2, 0.05f, 0.0f, 0x07fd9fe22a4ee7cfull },
        { true, 40, 5, 1, 4, 0.0f, 0.25f, 0x23e00d3174c9eacfull },
        { true, 60, 3, 0, 3, 0.0f, 0.0f, 0xd71fa2229004c3efull },
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<SEEDSRevised> seeds;
        if (c.meanPixels)
            seeds = std::make_unique<SEEDSRevisedMeanPixels> (image, c.superpixels, c.bins, c.neighbourhood, c.threshold, c.spatialWeight);
        else
            seeds = std::make_unique<SEEDSRevised> (image, c.superpixels, c.bins, c.neighbourhood, c.threshold);
        seeds->initialize();
        seeds->iterate (c.iterations);
        const uint64_t digest = labelDigest (seeds->getLabels(), (size_t) w * h);
        EXPECT_EQ (digest, c.digest) << c.meanPixels << " " << c.superpixels;
    }
}

// Pictures of random sizes (the smallest a few pixels across) and every
// form and setting: the labels are those of SEEDS as it was.
TEST (SeedsTest, LabelsAreThoseOfSeedsAsItWas)
{
    uint32_t random = 99;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before the remainders are taken.
    auto next = [&] { random = random * 1664525u + 1013904223u; return random >> 8; };
    for (int t = 0; t < 40; ++t)
    {
        const int w = 3 + (int) (next() % 120), h = 3 + (int) (next() % 90);
        SxImageRgbaBytes image (w, h);
        const int patches = 1 + (int) (next() % 6);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Column bands and three rows give a base colour from 0 to 4, and scattered pixels
                // where x ^ y is a multiple of 7 move one on. This leaves small specks for the
                // borders to deal with.
                const int p = ((x * patches) / w + (y * 3) / h + (int) ((x ^ y) % 7 == 0)) % 5;
                image.getRow (y)[x] = SxPixel (255, (uint8_t) (p * 50 + next() % 20), (uint8_t) (200 - p * 30 + next() % 15),
                                               (uint8_t) ((p * 77 + next() % 30) & 255));
            }
        // All settings are drawn before a form is chosen, including those the form won't use. Each
        // picture thus takes the same number of draws after its pixels, and the following pictures
        // don't depend on the branch taken.
        const bool meanPixels = next() % 2 != 0;
        const int bins = 1 + (int) (next() % 6), neighbourhood = (int) (next() % 3), iterations = 1 + (int) (next() % 4);
        const float threshold = (float) (next() % 3) * 0.02f, weight = (float) (next() % 3) * 0.2f;
        const bool byCount = next() % 2 != 0;
        const int superpixels = 2 + (int) (next() % 60);
        const int levels = 1 + (int) (next() % 4), bw = 1 + (int) (next() % 4), bh = 1 + (int) (next() % 4);

        std::unique_ptr<SEEDSRevised> seeds;
        std::unique_ptr<lumetra::reference::SEEDSRevised> before;
        if (meanPixels && byCount)
        {
            seeds = std::make_unique<SEEDSRevisedMeanPixels> (image, superpixels, bins, neighbourhood, threshold, weight);
            before = std::make_unique<lumetra::reference::SEEDSRevisedMeanPixels> (image, superpixels, bins, neighbourhood, threshold, weight);
        }
        else if (meanPixels)
        {
            // Here the levels come after the bins, while the histogram form below takes them
            // first. All are whole numbers, so a mixed-up order would still compile.
            seeds = std::make_unique<SEEDSRevisedMeanPixels> (image, bw, bh, bins, levels, neighbourhood, threshold, weight);
            before = std::make_unique<lumetra::reference::SEEDSRevisedMeanPixels> (image, bw, bh, bins, levels, neighbourhood, threshold, weight);
        }
        else if (byCount)
        {
            seeds = std::make_unique<SEEDSRevised> (image, superpixels, bins, neighbourhood, threshold);
            before = std::make_unique<lumetra::reference::SEEDSRevised> (image, superpixels, bins, neighbourhood, threshold);
        }
        else
        {
            seeds = std::make_unique<SEEDSRevised> (image, levels, bw, bh, bins, neighbourhood, threshold);
            before = std::make_unique<lumetra::reference::SEEDSRevised> (image, levels, bw, bh, bins, neighbourhood, threshold);
        }
        seeds->initialize();
        before->initialize();
        seeds->iterate (iterations);
        before->iterate (iterations);
        // A second call runs the pixel sweeps once more.
        seeds->iterate (1);
        before->iterate (1);
        // The first difference ends the test. The starting value is fixed, so the picture number
        // in the message leads back to the same picture and settings on the next run.
        ASSERT_EQ (std::memcmp (seeds->getLabels(), before->getLabels(), sizeof (int32_t) * (size_t) w * (size_t) h), 0)
            << "picture " << t << ", " << w << " x " << h;
    }
}
