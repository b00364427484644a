/*
 * Renders the shadows that raised paper casts on lower paper and checks them by red value or by
 * whole-picture bytes. Two tests share a raised block on a flat map and a shading with one light;
 * the third compares the call for a whole picture with the row call, which is handed a height
 * range and an area. Cases that must change nothing compare with an untouched copy.
 */
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/paper/SxPaperShadows.h"
#include "rendering/lighting/SxShading.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumetra::test;

namespace
{
// A 512-pixel-wide white sheet: the full height range stands
// 5.5 x 512 / 1024 = 2.75 pixels high at shadow strength 1.
constexpr int kW = 512, kH = 40;

// The block covers columns 300 to 340 and rows 10 to 29, so column 299 is the first low one on the
// side away from a light at azimuth 0.
SxHeightMap blockMap()
{
    SxHeightMap map (kW, kH);
    for (int y = 10; y < 30; ++y)
        for (int x = 300; x <= 340; ++x)
            map.setValue (x, y, 1.0f);
    return map;
}

// Strength 1 is what the 2.75-pixel height above assumes. The returned shading owns the light, so
// nothing here deletes it.
SxShading shadingWithLight (float azimuth, float elevation)
{
    SxLight* light = lightAt (azimuth, elevation);
    light->shadowStrength = 1.0f;
    return shadingWith ({ light });
}
} // namespace

TEST (PaperShadowsTest, RaisedPaperShadowsTheLowPaperAwayFromTheLight)
{
    // Azimuth 0 lies towards larger x; the lowest light reaches
    // 2.75 x tan(0.65 x 90 degrees), about 4.5 pixels.
    SxImageRgbaBytes picture = flatPicture (kW, kH, SxPixel (255, 255, 255, 255));
    const SxHeightMap map = blockMap();
    shadingWithLight (0.0f, 0.0f).renderPaperShadows (picture, map);
    auto red = [&] (int x, int y) { return (int) picture.data[y * kW + x].r; };
    EXPECT_LT (red (299, 20), 255);
    EXPECT_LT (red (297, 20), 255);
    EXPECT_LE (red (299, 20), red (296, 20)); // deepest next to the paper
    EXPECT_EQ (red (293, 20), 255);           // beyond the shadow's reach
    EXPECT_EQ (red (320, 20), 255);           // the raised paper itself
    EXPECT_EQ (red (345, 20), 255);           // the lit side
    EXPECT_EQ (red (299, 5), 255);            // beside the block
    for (int i = 0; i < kW * kH; ++i)
        ASSERT_EQ (picture.data[i].a, 255);
}

TEST (PaperShadowsTest, NothingHiddenWithoutReliefLightOrLowLight)
{
    const SxImageRgbaBytes white = flatPicture (kW, kH, SxPixel (255, 255, 255, 255));
    struct Case { float elevation; bool flat; bool noLights; };
    // Each case takes away one condition: the relief, the low light, or the light itself.
    for (const Case c : { Case { 0.0f, true, false }, Case { 1.0f, false, false }, Case { 0.0f, false, true } })
    {
        SxImageRgbaBytes picture (white);
        const SxHeightMap map = c.flat ? SxHeightMap (kW, kH) : blockMap();
        SxShading shading = shadingWithLight (0.0f, c.elevation);
        if (c.noLights)
            shading.removeAllLights();
        shading.renderPaperShadows (picture, map);
        EXPECT_EQ (bytesOf (picture), bytesOf (white)) << c.elevation << c.flat << c.noLights;
    }
    // A map of another size is not used.
    SxImageRgbaBytes picture (white);
    shadingWithLight (0.0f, 0.0f).renderPaperShadows (picture, SxHeightMap (10, 10));
    EXPECT_EQ (bytesOf (picture), bytesOf (white));
}

TEST (PaperShadowsTest, HalvesGiveTheSameBitsAsOneBand)
{
    for (int h : { 1, 2, 37 })
    {
        const SxImageRgbaBytes original = randomPicture (300, h, 7);
        SxImageRgbaBytes halves (original), whole (original);
        SxHeightMap map (300, h);
        // Runs of seven entries between 1 and 3 alternate with fourteen between -1 and 1; 300 is
        // no multiple of 21, so the pattern shifts from row to row.
        for (int i = 0; i < 300 * h; ++i)
            map.data[i] = (i / 7) % 3 == 0 ? 2.0f + std::sin ((float) i) : std::sin ((float) i * 0.37f);
        SxShading shading = shadingWithLight (0.45f, 0.0f);
        shading.addLight (new SxLight());
        shading.renderPaperShadows (halves, map);
        // The row call takes the range as arguments, so it gets the whole map's.
        const auto range = map.getMinMax();
        shading.renderPaperShadowsRows (whole, map, range.first, range.second,
                                        SxFloatRect (0.0f, 0.0f, 299.0f, (float) (h - 1)));
        EXPECT_EQ (bytesOf (halves), bytesOf (whole)) << h;
        // Guards against two renders that agree because neither drew anything.
        EXPECT_NE (bytesOf (halves), bytesOf (original)) << h;
    }
}
