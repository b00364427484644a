/*
 * Runs the paint media filters on small generated pictures and checks properties of the results,
 * not stored output. Most pictures come from seeded noise or flat fills, so a filter can be run on
 * equal copies and its results compared byte by byte. The scatter, watercolour and texture tests
 * rely on this to show that a call repeats exactly, while the pencil test compares a drawn line
 * with the blank paper beside it. The texture test first asks the resource pack for its images,
 * because the expected result depends on whether they load.
 */
#include "filters/paint/SxPaintMedia.h"

#include "core/content/SxResourcePack.h"

#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

TEST (ScatterPixels, DistanceZeroKeepsAndSeedsRepeat)
{
    const SxImageRgbaBytes src = makeNoise (9, 7, 4);
    SxImageRgbaBytes still (src);
    scatterPixels (still, 0.0f, 3);
    EXPECT_TRUE (picturesEqual (still, src));

    // The copies start equal, so only the seed can make them differ: 11 twice must agree, and 12
    // must not.
    SxImageRgbaBytes a (src), b (src), c (src);
    scatterPixels (a, 3.0f, 11);
    scatterPixels (b, 3.0f, 11);
    scatterPixels (c, 3.0f, 12);
    EXPECT_TRUE (picturesEqual (a, b));
    EXPECT_FALSE (picturesEqual (a, c));
    EXPECT_FALSE (picturesEqual (a, src));

    // Every value written is one of the picture's own.
    for (int64_t i = 0; i < a.getPixelCount(); ++i)
    {
        // Scattering may repeat one pixel and lose another, so the search asks whether the value
        // occurs anywhere in the source, not whether the pixels are a permutation.
        bool found = false;
        for (int64_t j = 0; j < src.getPixelCount() && ! found; ++j)
            found = a.data[i] == src.data[j];
        EXPECT_TRUE (found) << i;
    }

    const SxImageAlphaByte maskSrc = makeNoiseMask (8, 8, 9);
    SxImageAlphaByte m1 (maskSrc), m2 (maskSrc), m0 (maskSrc);
    scatterPixels (m0, 0.0f, 1);
    scatterPixels (m1, 2.5f, 5);
    scatterPixels (m2, 2.5f, 5);
    EXPECT_TRUE (picturesEqual (m0, maskSrc));
    EXPECT_TRUE (picturesEqual (m1, m2));
}

TEST (PencilEdge, FlatPictureHasNoEdgesAndTheMaskLimits)
{
    const SxImageRgbaBytes flat = makeFlat (12, 10, SxPixel (255, 90, 140, 60));
    SxImageAlphaByte edges (12, 10);
    pencilEdgeMaskOf (flat, edges, nullptr, 3.0f, 0.0f, 0.5f);
    // Comparing with the first byte requires an even mask without fixing the level that blank
    // paper gets.
    for (int64_t i = 0; i < 120; ++i)
        EXPECT_EQ (edges.data[i], edges.data[0]);

    // A dark line on white shows up brighter than the flat paper around it.
    SxImageRgbaBytes line = makeFlat (12, 10, SxPixel (255, 240, 240, 240));
    for (int y = 0; y < 10; ++y)
        line.data[y * 12 + 6] = SxPixel (255, 20, 20, 20);
    SxImageAlphaByte lineEdges (12, 10);
    pencilEdgeMaskOf (line, lineEdges, nullptr, 3.0f, 0.0f, 0.5f);
    EXPECT_GT (byteAt (lineEdges, 6, 5), byteAt (lineEdges, 1, 5));

    // The mask lineEdges still holds the line from the call above, so a limit of zero has to
    // overwrite those bytes, not merely skip them.
    const SxImageAlphaByte zero = makeFlatMask (12, 10, 0);
    pencilEdgeMaskOf (line, lineEdges, &zero, 3.0f, 1.5f, 0.5f);
    EXPECT_TRUE (picturesEqual (lineEdges, zero));

    SxImageRgbaBytes picture (12, 10);
    pencilEdgePicture (line, picture, nullptr, 3.0f, 0.0f, 0.5f);
    EXPECT_EQ (pixelAt (picture, 6, 5).a, 255);
    EXPECT_EQ (pixelAt (picture, 6, 5).r, pixelAt (picture, 6, 5).b);
}

TEST (WatercolourBase, PaintsInPlaceAndHandsBackAnEdgeMask)
{
    const SxImageRgbaBytes src = makeNoise (21, 14, 8, true);
    const SxImageAlphaByte brush = makeFlatMask (5, 5, 255);
    // (With the size limit a picture this small is worked at 1500 pixels
    // across, too slow for a test.)
    for (bool limit : { false })
    {
        SxImageRgbaBytes a (src), b (src);
        SxRef<SxImageAlphaByte> ea, eb;
        watercolourBase (a, ea, brush, 0.5f, 0.5f, 0.5f, 2.0f, limit);
        watercolourBase (b, eb, brush, 0.5f, 0.5f, 0.5f, 2.0f, limit);
        // This stops the test on a null mask, since the lines below dereference it.
        ASSERT_TRUE (ea);
        EXPECT_EQ (ea->width, 21);
        EXPECT_EQ (ea->height, 14);
        EXPECT_EQ (a.width, 21);
        EXPECT_FALSE (picturesEqual (a, src));
        EXPECT_TRUE (picturesEqual (a, b));
        EXPECT_TRUE (picturesEqual (*ea, *eb));
    }
}

// With the pack's noise and grain textures the mask takes a texture, the same
// on every call; without them (a build without the pack) it is left alone.
TEST (TiledTextures, FillTheMaskOrLeaveItWithoutThePack)
{
    const bool present = loadPackGrayImage ("General_Sunbrae_Content", "GenNoise_t") != nullptr
                         && loadPackGrayImage ("General_Sunbrae_Content", "GrainF_t") != nullptr;
    const SxImageAlphaByte before = makeFlatMask (24, 20, 0);

    // Four copies of one blank mask give every call the same start, so a difference can come only
    // from the texture written.
    SxImageAlphaByte noise (before), noiseAgain (before), grain (before), grainAgain (before);
    tileNoiseTexture (noise, 1.0f);
    tileNoiseTexture (noiseAgain, 1.0f);
    tileGrainTexture (grain, 0.5f, 1.0f);
    tileGrainTexture (grainAgain, 0.5f, 1.0f);
    EXPECT_TRUE (picturesEqual (noise, noiseAgain));
    EXPECT_TRUE (picturesEqual (grain, grainAgain));
    if (! present)
    {
        EXPECT_TRUE (picturesEqual (noise, before));
        EXPECT_TRUE (picturesEqual (grain, before));
        return;
    }
    EXPECT_FALSE (picturesEqual (noise, before));
    EXPECT_FALSE (picturesEqual (grain, before));
    EXPECT_FALSE (picturesEqual (noise, grain));
}
