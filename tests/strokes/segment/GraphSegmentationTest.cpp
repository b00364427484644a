/*
 * Checks the graph segmentation from its smoothing kernel up to the functions that repaint a
 * picture by region. Small synthetic pictures have region counts that can be worked out by hand
 * from the jump between colours, the constant k and the minimum size. The segment calls return a
 * forest and write the number of sets to a reference argument; a pixel's region is the root that
 * find gives for its index y * width + x. The colouring tests compute the forest separately with
 * the same settings and use it as the map against which the painted output is judged.
 */
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxRandom.h"
#include "strokes/segment/FloatImage2D.h"
#include "strokes/segment/SxGraphSegmentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace
{
// The split is at w / 2 in whole numbers, so a picture one pixel wide is entirely the right
// colour. Alpha is dropped, since a pixel here is three bytes in the order r, g, b.
std::unique_ptr<RgbImage2D> twoHalves (int w, int h, SxPixel left, SxPixel right)
{
    auto image = std::make_unique<RgbImage2D> (w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const SxPixel c = x < w / 2 ? left : right;
            uint8_t* p = image->rows[(size_t) y] + 3 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return image;
}

// A small picture of a few flat patches with some texture.
void paintPatches (SxImageRgbaBytes& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Patches are 8 x 8, three to a row. Pixel (17, 9) is in patch 2 + 3 = 5: alpha 100 +
            // 26 = 126, red 200 + 146 % 5 = 201, green 250 - 125 = 125, blue 350 % 256 = 94. Red
            // wraps past 255, so patch 7 starts again from 280 - 256 = 24.
            const int patch = (x / 8) + 3 * (y / 8);
            image.getRow (y)[x] = SxPixel ((uint8_t) (100 + x + y), (uint8_t) (patch * 40 + (x * 7 + y * 3) % 5),
                                           (uint8_t) (250 - patch * 25), (uint8_t) ((patch * 70) % 256));
        }
}
} // namespace

TEST (FloatImage2DTest, KernelLengthsAndSmoothing)
{
    struct Case
    {
        float sigma;
        size_t length;
    };
    // The lengths fit ceil(4 * sigma) + 1, counting the centre: 0.8 gives ceil(3.2) + 1 = 5. Zero
    // and negative sigmas still give two entries, a centre and one neighbour.
    const Case cases[] = { { 1.0f, 5 }, { 0.5f, 3 }, { 0.0f, 2 }, { -3.0f, 2 }, { 0.8f, 5 }, { 2.0f, 9 } };
    for (const Case& c : cases)
    {
        auto k = makeHalfGaussianKernel (c.sigma);
        EXPECT_EQ (k.size(), c.length) << c.sigma;
        EXPECT_EQ (k[0], 1.0f);
        normalizeHalfKernel (k);
        // Half a kernel stores the centre once and each other weight for both sides, so those
        // count twice in the sum.
        float total = k[0];
        for (size_t i = 1; i < k.size(); ++i)
            total += 2.0f * k[i];
        EXPECT_NEAR (total, 1.0f, 1e-6f);
    }
    EXPECT_EQ (makeHalfGaussianKernel (0.0f)[1], 0.0f); // underflows: smoothing copies

    // A single bright pixel spreads symmetrically and keeps its total.
    FloatImage2D spot (15, 11, true);
    // Sigma 1 reaches 4 pixels each way, so the spot covers columns 3 to 11 and rows 1 to 9. That
    // stays inside 15 x 11, and edge handling has no part in the total or the symmetry checked
    // below.
    spot.rows[5][7] = 100.0f;
    auto smooth = smoothFloatImage (spot, 1.0f);
    ASSERT_EQ (smooth->width, 15);
    ASSERT_EQ (smooth->height, 11);
    double total = 0.0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
            total += smooth->rows[(size_t) y][x];
    EXPECT_NEAR (total, 100.0, 1e-3);
    EXPECT_LT (smooth->rows[5][7], 100.0f);
    for (int d = 1; d <= 4; ++d)
    {
        EXPECT_FLOAT_EQ (smooth->rows[5][7 - d], smooth->rows[5][7 + d]);
        EXPECT_FLOAT_EQ (smooth->rows[5 - d][7], smooth->rows[5 + d][7]);
    }
    // Not a square blur: rows and columns are both filtered.
    EXPECT_GT (smooth->rows[6][7], 0.0f);

    // Thin and constant buffers stay constant; sigma 0 copies.
    for (auto size : { std::pair<int, int> { 1, 9 }, { 9, 1 }, { 1, 1 } })
    {
        FloatImage2D flat (size.first, size.second, false);
        for (int y = 0; y < flat.height; ++y)
            for (int x = 0; x < flat.width; ++x)
                flat.rows[(size_t) y][x] = 42.0f;
        auto out = smoothFloatImage (flat, 2.0f);
        for (int y = 0; y < flat.height; ++y)
            for (int x = 0; x < flat.width; ++x)
                EXPECT_NEAR (out->rows[(size_t) y][x], 42.0f, 1e-4f);
    }
    auto copy = smoothFloatImage (spot, 0.0f);
    EXPECT_EQ (copy->rows[5][7], 100.0f);
    EXPECT_EQ (copy->rows[5][8], 0.0f);

    FloatImage2D empty (0, 0, true);
    EXPECT_EQ (smoothFloatImage (empty, 1.0f)->width, 0);
}

TEST (GraphSegmentationTest, OnePixelUniformAndTwoHalves)
{
    int sets = -1;
    auto one = twoHalves (1, 1, SxPixel (255, 9, 9, 9), SxPixel (255, 9, 9, 9));
    auto forest = one->segment (0.5f, 300, 1, sets, false);
    EXPECT_EQ (sets, 1);
    EXPECT_EQ (forest->nodes[0].colour, SxPixel (255, 9, 9, 9));

    auto uniform = twoHalves (12, 9, SxPixel (255, 40, 80, 120), SxPixel (255, 40, 80, 120));
    forest = uniform->segment (0.8f, 10, 1, sets, false);
    EXPECT_EQ (sets, 1);
    EXPECT_EQ (forest->size (forest->find (0)), 12 * 9);
    EXPECT_EQ (forest->nodes[(size_t) forest->find (50)].colour, SxPixel (255, 40, 80, 120));

    auto halves = twoHalves (20, 10, SxPixel (255, 0, 0, 0), SxPixel (255, 200, 200, 200));
    // Each half has 100 pixels and the colour jump is sqrt(3 * 200 * 200), about 346. With k = 10
    // a half tolerates 10 / 100 = 0.1 beyond its inner differences, so the halves stay apart; with
    // k = 100000 it tolerates 1000 and they join. Sigma 0 keeps the step sharp.
    forest = halves->segment (0.0f, 10, 1, sets, false);
    EXPECT_EQ (sets, 2);
    EXPECT_NE (forest->find (0), forest->find (19));
    // k / size beyond the jump merges them.
    halves->segment (0.0f, 100000, 1, sets, false);
    EXPECT_EQ (sets, 1);
    // Smoothing blurs the step into columns of their own.
    halves->segment (0.5f, 10, 1, sets, false);
    // Sigma 0.5 lifts column 9 to about 21 and lowers column 10 to about 179, both too far from
    // their neighbours to join. The sets are columns 0 to 8, 9, 10 and 11 to 19.
    EXPECT_EQ (sets, 4);
    // A minimum size above half the picture forces the halves together too.
    halves->segment (0.0f, 10, 101, sets, false);
    EXPECT_EQ (sets, 1);
}

TEST (GraphSegmentationTest, SmallRegionsAreAbsorbed)
{
    // A 2 x 2 speck in a flat field survives with minSize 1 and goes with 5.
    auto image = twoHalves (16, 16, SxPixel (255, 20, 20, 20), SxPixel (255, 20, 20, 20));
    for (int y = 6; y < 8; ++y)
        for (int x = 6; x < 8; ++x)
            std::memset (image->rows[(size_t) y] + 3 * x, 250, 3);
    int sets = 0;
    image->segment (0.0f, 5, 1, sets, false);
    EXPECT_EQ (sets, 2);
    // The speck has 4 pixels, one below the minimum of 5, so it is joined to the field although
    // the jump between them is large.
    image->segment (0.0f, 5, 5, sets, false);
    EXPECT_EQ (sets, 1);
}

TEST (GraphSegmentationTest, ColouringsKeepRegionsAndAlpha)
{
    SxImageRgbaBytes image (24, 24);
    paintPatches (image);
    SxImageRgbaBytes original (image);

    // The regions are taken before the picture is repainted; afterwards a segmentation would
    // describe the painted colours instead.
    auto forest = segmentImageForest (image, 0.5f, 50, 4);
    std::map<int, std::set<uint32_t>> coloursOfRegion;
    std::srand (11);
    segmentImageRandomColours (image, 0.5f, 50, 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const SxPixel p = image.getRow (y)[x];
            EXPECT_EQ (p.a, original.getRow (y)[x].a);
            // Alpha varies inside a region and is kept by the painting, so it is set to 0 here;
            // otherwise one region would count as many colours.
            coloursOfRegion[forest->find (y * 24 + x)].insert (SxPixel (0, p.r, p.g, p.b).toWord());
        }
    EXPECT_EQ ((int) coloursOfRegion.size(), forest->numSets());
    for (auto& entry : coloursOfRegion)
        EXPECT_EQ (entry.second.size(), 1u);

    // The picture's colours are the second table's entries at the roots:
    // the same generator state gives the same picture.
    SxImageRgbaBytes again (original);
    std::srand (11);
    segmentImageRandomColours (again, 0.5f, 50, 4);
    EXPECT_EQ (std::memcmp (again.data, image.data, 24 * 24 * 4), 0);
    {
        std::srand (11);
        const int n = 24 * 24;
        for (int i = 0; i < 3 * n; ++i)
            std::rand(); // the forest's own table
        // Two tables of 3 * 576 = 1728 numbers are drawn one after the other. A root's red, green
        // and blue sit at 3 * root, + 1 and + 2 in the second, so one extra or missing draw in the
        // library shifts all these colours.
        std::vector<int> second ((size_t) 3 * n);
        for (int& v : second)
            v = std::rand() & 0xff;
        const int root = forest->find (0);
        EXPECT_EQ (again.getRow (0)[0].r, second[3 * (size_t) root]);
        EXPECT_EQ (again.getRow (0)[0].b, second[3 * (size_t) root + 2]);
    }

    // Palette output uses only palette colours; an empty palette changes nothing.
    const std::vector<SxPixel> palette { SxPixel (255, 10, 20, 30), SxPixel (255, 200, 100, 0), SxPixel (255, 1, 2, 3) };
    SxImageRgbaBytes paletted (original);
    // The palette form takes its random choices from the shared generator, not from std::rand, and
    // so has a seed of its own.
    seedSharedRandom (5);
    segmentImagePaletteColours (paletted, 0.5f, 50, 4, palette);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const SxPixel p = paletted.getRow (y)[x];
            EXPECT_EQ (p.a, original.getRow (y)[x].a);
            bool found = false;
            for (auto& c : palette)
                found = found || (c.r == p.r && c.g == p.g && c.b == p.b);
            EXPECT_TRUE (found);
        }
    SxImageRgbaBytes untouched (original);
    segmentImagePaletteColours (untouched, 0.5f, 50, 4, {});
    EXPECT_EQ (std::memcmp (untouched.data, original.data, 24 * 24 * 4), 0);

    // Mean colours: every root's colour is the mean of its pixels.
    auto rgb = std::make_unique<RgbImage2D> (24, 24, true);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            rgb->rows[(size_t) y][3 * x] = original.getRow (y)[x].r;
            rgb->rows[(size_t) y][3 * x + 1] = original.getRow (y)[x].g;
            rgb->rows[(size_t) y][3 * x + 2] = original.getRow (y)[x].b;
        }
    int sets = 0;
    auto means = rgb->segmentToColours (0.5f, 50, 4, sets, false);
    // Three channel sums and, in the last place, the pixel count of the region.
    std::map<int, std::array<long, 4>> sums;
    for (int p = 0; p < 24 * 24; ++p)
    {
        auto& s = sums[forest->find (p)];
        for (int c = 0; c < 3; ++c)
            s[(size_t) c] += rgb->data[3 * p + c];
        s[3]++;
    }
    for (int p = 0; p < 24 * 24; ++p)
    {
        auto& s = sums[forest->find (p)];
        // Both sides are whole numbers, so the mean is cut, not rounded: a sum of 11 over 4 pixels
        // is 2.
        EXPECT_EQ (means->data[3 * p], s[0] / s[3]);
        EXPECT_EQ (means->data[3 * p + 2], s[2] / s[3]);
    }
    EXPECT_EQ (sets, forest->numSets());

    SxImageRgbaBytes none;
    segmentImageRandomColours (none, 0.5f, 50, 4);
    EXPECT_TRUE (none.isNull());
}

TEST (GraphSegmentationTest, LongEdgeListsAreSortedLightestFirst)
{
    // Long lists take the radix path; weights span several binary exponents.
    std::vector<SegmentationEdge> edges;
    std::srand (3);
    for (int i = 0; i < 20000; ++i)
    {
        const float w = (float) (std::rand() % 100000) / (float) (1 + std::rand() % 300);
        // Every seventh weight is 0, which gives the sort long runs of equal keys. No edge joins a
        // vertex to itself: that would need 6 * i + 1 to be a multiple of 500, and it is odd.
        edges.push_back ({ i % 7 == 0 ? 0.0f : w, i % 500, (i * 7 + 1) % 500 });
    }
    // The edges are sorted in place in the caller's array, which is why their order can be checked
    // afterwards.
    auto forest = segmentGraph (500, edges.data(), (int) edges.size(), 1.0f);
    for (size_t i = 1; i < edges.size(); ++i)
        ASSERT_LE (edges[i - 1].weight, edges[i].weight) << i;
    EXPECT_GE (forest->numSets(), 1);
    EXPECT_EQ (forest->numVertices(), 500);
}

TEST (GraphSegmentationTest, WatershedRegionsGoThroughTheFilter)
{
    // Two halves with a little texture come out as patches of their own
    // half's colours; alpha is kept.
    SxImageRgbaBytes image (16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t t = (uint8_t) ((x * 7 + y * 3) % 5);
            image.getRow (y)[x] = x < 8 ? SxPixel (200, (uint8_t) (30 + t), 40, 50) : SxPixel (100, (uint8_t) (220 + t), 210, 200);
        }
    applyWatershedRegions (image, 0.0f);
    for (int y = 0; y < 8; ++y)
    {
        // Columns 1 and 14 lie well away from the border between columns 7 and 8. The red texture
        // runs from 30 to 34 and from 220 to 224, so an average stays within 2 of the middle.
        EXPECT_EQ (image.getRow (y)[1].a, 200);
        EXPECT_NEAR (image.getRow (y)[1].r, 32, 2);
        EXPECT_EQ (image.getRow (y)[14].a, 100);
        EXPECT_NEAR (image.getRow (y)[14].r, 222, 2);
    }
}
