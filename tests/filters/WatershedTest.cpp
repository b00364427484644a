#include "filters/regions/Watershed.h"
#include "tests/filters/CImgPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cimgtest;

namespace
{
// Two bowls side by side, 24 x 12: the left half dark red, the right half
// light blue (a step of 40 grey levels or more between them), each brightening away from its centre, so that the gradient has one
// strict minimum in each half. The outer two rows and columns repeat their
// inner neighbours: a flat rim, where no corner seeds.
int rimmed (int v, int high) { return std::min (std::max (v, 2), high - 3); }

SxImageRgbaBytes twoBowls()
{
    SxImageRgbaBytes picture (24, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const bool left = x < 12;
            const int dx = rimmed (x, 24) - (left ? 6 : 18), dy = rimmed (y, 12) - 6;
            const int rise = dx * dx + dy * dy;
            picture.data[y * 24 + x] = left ? SxPixel ((uint8_t) (100 + x), (uint8_t) (20 + rise), 20, 20)
                                            : SxPixel ((uint8_t) (100 + x), 20, 20, (uint8_t) (180 + rise));
        }
    return picture;
}
} // namespace

TEST (WatershedTest, RegionsTakeTheirSeedsColours)
{
    SxImageRgbaBytes picture = twoBowls();
    const SxImageRgbaBytes original (picture);
    watershedRegions (picture, 10.0f, 0.0f, 1);

    const SxPixel leftSeed = original.data[6 * 24 + 6], rightSeed = original.data[6 * 24 + 18];
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
        {
            // Every pixel takes one seed's colour whole; the watershed line
            // lies on the step between the halves, on one side or the other.
            const uint32_t p = picture.data[y * 24 + x].toWord() | 0xff;
            const uint32_t left = leftSeed.toWord() | 0xff, right = rightSeed.toWord() | 0xff;
            if (x < 11)
            {
                ASSERT_EQ (p, left) << x << "," << y;
            }
            else if (x > 12)
            {
                ASSERT_EQ (p, right) << x << "," << y;
            }
            else
            {
                ASSERT_TRUE (p == left || p == right) << x << "," << y;
            }
        }
    EXPECT_TRUE (sameAlpha (picture, original));

    // With smoothing the picture is still a few flat patches, each in one
    // seed's smoothed colour.
    SxImageRgbaBytes smoothed = twoBowls();
    watershedRegions (smoothed, 10.0f, 1.5f, 1);
    std::set<uint32_t> patches;
    for (int64_t i = 0; i < smoothed.getPixelCount(); ++i)
        patches.insert (smoothed.data[i].toWord() | 0xff);
    EXPECT_GE (patches.size(), 2u);
    EXPECT_LE (patches.size(), 12u); // of 288 pixels
    EXPECT_NE (smoothed.data[6 * 24 + 6].toWord() | 0xff, smoothed.data[6 * 24 + 18].toWord() | 0xff);
}

TEST (WatershedTest, NoSeedMeansBlack)
{
    // A uniform picture has no strict minimum; a threshold of 0 admits none.
    SxImageRgbaBytes flat (8, 8);
    fillFlat (flat, SxPixel (44, 200, 100, 50));
    watershedRegions (flat, 10.0f, 0.0f, 1);
    for (int64_t i = 0; i < flat.getPixelCount(); ++i)
        ASSERT_EQ (flat.data[i], SxPixel (44, 0, 0, 0));

    SxImageRgbaBytes bowls = twoBowls();
    watershedRegions (bowls, 0.0f, 0.0f, 1);
    EXPECT_EQ (colourValues (bowls), std::set<int> { 0 });

    SxImageAlphaByte mask (8, 8);
    std::fill (mask.data, mask.data + 64, (uint8_t) 90);
    watershedRegionsMask (mask, 255.0f, 0.0f);
    EXPECT_EQ (*std::max_element (mask.data, mask.data + 64), 0);
}

TEST (WatershedTest, TooSmallPicturesAreLeftAlone)
{
    const int sizes[][2] = { { 2, 2 }, { 1, 9 }, { 9, 2 } };
    for (const auto& s : sizes)
    {
        SxImageRgbaBytes picture (s[0], s[1]);
        fillNoise (picture, 5);
        const SxImageRgbaBytes original (picture);
        watershedRegions (picture, 10.0f, 1.0f, 1);
        EXPECT_TRUE (samePixels (picture, original));

        SxImageAlphaByte mask (s[0], s[1]);
        std::fill (mask.data, mask.data + s[0] * s[1], (uint8_t) 7);
        watershedRegionsMask (mask, 255.0f, 0.0f);
        EXPECT_EQ (mask.data[0], 7);
    }
}

TEST (WatershedTest, MaskRegionsTakeTheirSeedsValues)
{
    // Two bowls in a mask; a threshold of 255 admits every local minimum.
    SxImageAlphaByte mask (24, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const bool left = x < 12;
            const int dx = rimmed (x, 24) - (left ? 6 : 18), dy = rimmed (y, 12) - 6;
            mask.data[y * 24 + x] = (uint8_t) ((left ? 40 : 150) + (dx * dx + dy * dy));
        }
    const int leftSeed = mask.data[6 * 24 + 6], rightSeed = mask.data[6 * 24 + 18];
    watershedRegionsMask (mask, 255.0f, 0.0f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            if (x < 11 || x > 12)
            {
                ASSERT_NEAR (mask.data[y * 24 + x], x < 12 ? leftSeed : rightSeed, 1) << x << "," << y;
            }
}
