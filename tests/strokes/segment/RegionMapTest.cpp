/*
 * Builds region maps from tiny pictures drawn as text and checks labels, adjacency, merging and
 * the final repainting, then a set of small helper functions. A region gathers the pixels of one
 * colour, and its label is computed from that colour, so the expected lists can be written by
 * hand. Merges change the map in place: later checks in a test depend on the earlier merges and
 * must keep their order.
 */
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/segment/SxRegionMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A picture from rows of characters, each character a colour.
SxImageRgbaBytes* pictureOf (const std::vector<std::string>& rows)
{
    // The width comes from the first row, so no later row may be shorter. The caller owns the
    // returned picture. A dot, like any other character without a case, is opaque black.
    auto* image = new SxImageRgbaBytes ((int) rows[0].size(), (int) rows.size());
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const char c = rows[(size_t) y][(size_t) x];
            SxPixel p (255, 0, 0, 0);
            switch (c)
            {
                case 'W': p = SxPixel (255, 255, 255, 255); break;
                case 'r': p = SxPixel (255, 200, 0, 0); break;
                case 'g': p = SxPixel (255, 0, 200, 0); break;
                case 'b': p = SxPixel (255, 0, 0, 200); break;
                case 'y': p = SxPixel (255, 200, 200, 0); break;
                default: break;
            }
            image->getRow (y)[x] = p;
        }
    return image;
}

// The added 1 keeps black apart from 0: black is label 1, and blue 200 is label 201.
int labelOf (int r, int g, int b)
{
    return (r << 16) + (g << 8) + b + 1;
}
} // namespace

TEST (RegionMapTest, LabelsAndNeighbours)
{
    std::unique_ptr<SxImageRgbaBytes> white (pictureOf ({ "WW", "WW" }));
    RegionMap map;
    ASSERT_TRUE (buildColourRegions (*white, map));
    ASSERT_EQ (map.labels.size(), 1u);
    // The formula of labelOf would give white 0x1000000, which no longer fits in 24 bits. White
    // gets this label instead, and the picture's own pixels are rewritten, as the last check of
    // this block shows.
    EXPECT_EQ (map.labels[0], 0xFEFEFF);
    EXPECT_TRUE (map.getNeighbours (0xFEFEFF).empty());
    EXPECT_EQ (white->getRow (0)[0], SxPixel (255, 0xFE, 0xFE, 0xFF));

    // Regions touching only at a corner are neighbours.
    std::unique_ptr<SxImageRgbaBytes> picture (pictureOf ({ "rrg.", "rrgg", "bb..", "bb.y" }));
    RegionMap m;
    buildColourRegions (*picture, m);
    const int r = labelOf (200, 0, 0), g = labelOf (0, 200, 0), b = labelOf (0, 0, 200), y = labelOf (200, 200, 0), k = labelOf (0, 0, 0);
    // Labels come out in ascending order: black 1, blue 201, green 51201, red 13107201, yellow
    // 13158401. The neighbour lists below follow the same order.
    EXPECT_EQ (m.labels, (std::vector<int> { k, b, g, r, y }));
    EXPECT_EQ (m.getNeighbours (r), (std::vector<int> { k, b, g }));
    EXPECT_EQ (m.getNeighbours (y), (std::vector<int> { k }));
    EXPECT_EQ (m.getNeighbours (b), (std::vector<int> { k, g, r })); // g touches b at (2,1)-(1,2)
    // Regions go by colour, not by connection: black also has 4 pixels, though the one at (3, 0)
    // is cut off from the rest by green.
    EXPECT_EQ (m.findRegion (r)->pixels.size(), 4u);
    EXPECT_EQ (m.findRegion (12345), nullptr);
    EXPECT_TRUE (m.getNeighbours (12345).empty());
    int bx, by, bw, bh;
    ASSERT_TRUE (m.findRegion (g)->getBounds (bx, by, bw, bh));
    EXPECT_EQ (bx, 2);
    EXPECT_EQ (bw, 2);
    EXPECT_EQ (bh, 2);
    EXPECT_FALSE (ColourRegion (5).getBounds (bx, by, bw, bh));

    // Merging: the larger region survives; the other label disappears from
    // every list and its neighbours move over.
    m.mergeRegions ({ y, k });
    EXPECT_EQ (m.findRegion (y), nullptr);
    EXPECT_EQ (m.findRegion (k)->pixels.size(), 5u);
    EXPECT_EQ (m.labels, (std::vector<int> { k, b, g, r }));
    m.mergeRegions ({ g, r }); // r has more pixels and survives
    ASSERT_NE (m.findRegion (r), nullptr);
    EXPECT_EQ (m.findRegion (g), nullptr);
    EXPECT_EQ (m.findRegion (r)->pixels.size(), 7u);
    EXPECT_EQ (m.getNeighbours (r), (std::vector<int> { k, b }));
    EXPECT_EQ (m.getNeighbours (b), (std::vector<int> { k, r }));
    EXPECT_EQ (m.getNeighbours (k), (std::vector<int> { b, r }));
    m.mergeRegions ({ g, b }); // a missing region: nothing happens
    EXPECT_EQ (m.labels.size(), 3u);

    // Equal sizes: the first of the pair survives.
    std::unique_ptr<SxImageRgbaBytes> two (pictureOf ({ "rb" }));
    RegionMap t;
    buildColourRegions (*two, t);
    // Red comes first in the picture and blue first in the pair; with one pixel each, the pair
    // decides.
    t.mergeRegions ({ b, r });
    EXPECT_NE (t.findRegion (b), nullptr);
    EXPECT_EQ (t.findRegion (r), nullptr);
}

TEST (RegionMapTest, SizeOrderUniformNeighboursAndPalette)
{
    std::unique_ptr<SxImageRgbaBytes> picture (pictureOf ({ "rrrb", "rrgb", "yygb" }));
    RegionMap m;
    buildColourRegions (*picture, m);
    const int r = labelOf (200, 0, 0), g = labelOf (0, 200, 0), b = labelOf (0, 0, 200), y = labelOf (200, 200, 0);
    m.sortLabelsBySize();
    // The sizes are 5, 3, 2 and 2. Green and yellow tie, and green comes first with the smaller
    // label.
    EXPECT_EQ (m.labels, (std::vector<int> { r, b, g, y }));

    // g and b painted the same in the colour picture: one merge.
    std::unique_ptr<SxImageRgbaBytes> colours (pictureOf ({ "rrrb", "rrbb", "yybb" }));
    // The colour picture decides which neighbours merge, while sizes come from the map: blue has 3
    // pixels against green's 2, so blue survives with 5.
    m.mergeUniformNeighbours (*colours);
    EXPECT_EQ (m.labels.size(), 3u);
    EXPECT_EQ (m.findRegion (g), nullptr);
    EXPECT_EQ (m.findRegion (b)->pixels.size(), 5u);

    // The full map: mean colours snapped to a two-colour palette and merged
    // by colour; the adjacency follows the merged regions.
    std::unique_ptr<SxImageRgbaBytes> labels (pictureOf ({ "rrrb", "rrgb", "yygb" }));
    std::unique_ptr<SxImageRgbaBytes> source (pictureOf ({ "rrrb", "rrgb", "yygb" }));
    SxImageRgbaBytes output (4, 3);
    output.fill (0xffffffffu);
    const std::vector<SxPixel> palette { SxPixel (255, 250, 10, 10), SxPixel (255, 10, 60, 250) };
    // By squared distance yellow (200, 200, 0) is 38700 from the red entry and 118200 from the
    // blue one. Green (0, 200, 0) is 98700 from red and 82200 from blue, so it goes to blue. The
    // merged regions then have 5 + 2 = 7 and 3 + 2 = 5 pixels.
    RegionMap full (output, *source, *labels, palette, true, true, 7);
    ASSERT_EQ (full.labels.size(), 2u);
    EXPECT_EQ (output.getRow (0)[0], SxPixel (255, 250, 10, 10)); // red
    EXPECT_EQ (output.getRow (2)[0], SxPixel (255, 250, 10, 10)); // yellow snaps to red
    EXPECT_EQ (output.getRow (1)[2], SxPixel (255, 10, 60, 250)); // green snaps to blue
    const int first = full.labels[0], second = full.labels[1];
    EXPECT_EQ (full.getNeighbours (first), std::vector<int> { second });
    EXPECT_EQ (full.getNeighbours (second), std::vector<int> { first });
    full.mergeRegions ({ first, second });
    EXPECT_EQ (full.labels.size(), 1u);
    EXPECT_EQ (full.findRegion (full.labels[0])->pixels.size(), 12u);

    // An empty palette leaves the output cleared and colours alone.
    std::unique_ptr<SxImageRgbaBytes> labels2 (pictureOf ({ "rb" }));
    SxImageRgbaBytes out2 (2, 1);
    out2.fill (0xffffffffu);
    RegionMap bare (out2, *labels2, *labels2, {}, true, true, 1);
    EXPECT_EQ (out2.getRow (0)[1].toWord(), 0u);
    EXPECT_EQ (bare.labels.size(), 2u);
}

TEST (RegionMapTest, CompanionUtilities)
{
    const uint8_t abc[] = { 0x61, 0x62, 0x63 };
    // The low half is 1 + 97 + 98 + 99 = 295 = 0x127; the high half adds up the running values, 98
    // + 196 + 295 = 589 = 0x24D.
    EXPECT_EQ (adler32Checksum (1, abc, 3, false), 0x024D0127u);
    EXPECT_EQ (adler32Checksum (1, nullptr, 0, false), 1u);
    // Continuing from a partial sum equals one pass; long runs stay reduced.
    EXPECT_EQ (adler32Checksum (adler32Checksum (1, abc, 1, false), abc + 1, 2, false), 0x024D0127u);
    // Without reduction the high sum would reach about 5.1e10 and overflow 32 bits, so this length
    // fails if the reduction is put off too long. The loop below reduces at each byte as a slow
    // but plain reference.
    std::vector<uint8_t> big (20000, 0xFF);
    uint32_t low = 1, high = 0;
    for (uint8_t v : big)
    {
        low = (low + v) % 65521;
        high = (high + low) % 65521;
    }
    EXPECT_EQ (adler32Checksum (1, big.data(), big.size(), false), (high << 16) | low);
    EXPECT_EQ (adler32Checksum (0, abc, 0, true), 0xFFFFFFFFu);
    EXPECT_EQ (adler32Checksum (0, abc, 0, false), 0u);

    // A position packs two 16-bit coordinates into one word. Neighbours outside the 10 x 10 grid
    // are left out, so a corner has 3 and an inner position 8.
    EXPECT_EQ (neighbourPositions (0, 10, 10), (std::vector<uint32_t> { 1, 1u << 16, 1 | (1u << 16) }));
    EXPECT_EQ (neighbourPositions (9 | (9u << 16), 10, 10).size(), 3u);
    EXPECT_EQ (neighbourPositions (5 | (5u << 16), 10, 10).size(), 8u);

    EXPECT_EQ (successiveDifferences ({ 3, 5, 4 }), (std::vector<float> { 3, 2, -1 }));

    const uint8_t mask[] = { 0, 1, 0, 0, 0, 1, 0, 0, 1 }; // 3 x 3
    unsigned int cx = 99, cy = 99;
    ASSERT_TRUE (maskCentroid (mask, 3, 3, cx, cy));
    EXPECT_EQ (cx, 1u); // (1 + 2 + 2) / 3
    EXPECT_EQ (cy, 1u); // (0 + 1 + 2) / 3
    const uint8_t empty[4] = {};
    // A value no centroid of this mask could have shows that the outputs stay untouched on
    // failure.
    cx = 99;
    EXPECT_FALSE (maskCentroid (empty, 2, 2, cx, cy));
    EXPECT_EQ (cx, 99u);

    std::vector<std::pair<int32_t, int32_t>> pairs { { 2, 0 }, { 9, 1 }, { -1, 2 } };
    sortPairsByKey (pairs, true);
    EXPECT_EQ (pairs[0].first, 9);
    sortPairsByKey (pairs, false);
    EXPECT_EQ (pairs[0].first, -1);

    const float bright[3] = { 250, 250, 250 }, green[3] = { 0, 200, 0 }, blue[3] = { 0, 0, 250 };
    // Brightness weighs the channels: a plain sum would put blue, 250, ahead of green, 200.
    EXPECT_TRUE (compareByBrightness (bright, green));
    EXPECT_TRUE (compareByBrightness (green, blue));
    EXPECT_FALSE (compareByBrightness (blue, green));
    ColourRegion big2 (7), small (3);
    big2.addPixel (0, 0);
    big2.addPixel (1, 0);
    small.addPixel (0, 1);
    EXPECT_TRUE (compareRegionsBySize (big2, small));
    small.addPixel (1, 1);
    EXPECT_TRUE (compareRegionsBySize (small, big2)); // equal sizes: smaller label first
    EXPECT_TRUE (compareFloatsAscending (1.0f, 2.0f));

    SxImageRgbaBytes image (2, 1);
    image.getRow (0)[0] = SxPixel (255, 1, 2, 3);
    image.getRow (0)[1] = SxPixel (0, 1, 2, 3);
    // The second pixel has alpha 0 and still matches, so alpha is ignored. The colour is plain RGB
    // here, without the 1 that labels add.
    EXPECT_TRUE (pointsHaveColour (image, 0x010203, { { 0, 0 }, { 1, 0 } }));
    EXPECT_FALSE (pointsHaveColour (image, 0x010204, { { 0, 0 } }));
    EXPECT_TRUE (pointsHaveColour (image, 5, {}));
}
