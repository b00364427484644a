// The feathered, rotated ellipse.
#include "core/images/SxEllipseMask.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

TEST (GeometryEllipse, MappingCoverageAndBox)
{
    // The radii are given before the turn: 20 across and 10 up become 10 across and 20 up.
    const SxEllipseMask e ({ 50, 40 }, { 20, 10 }, 1.5707963, 4.0f); // turned upright: 10 wide, 20 tall

    // Before the turn, side 0 lies at (50, 30), 10 above the centre. A quarter turn
    // counter-clockwise takes it to (40, 40).
    const SxFloatPoint top = e.getSideMidpoint (0);
    EXPECT_NEAR (top.x, 40, 1e-3);   // the ellipse's own "up" turned counter-clockwise
    EXPECT_NEAR (top.y, 40, 1e-3);
    const SxFloatPoint u = e.toUnit (e.fromUnit ({ 0.3f, -0.6f }));
    EXPECT_NEAR (u.x, 0.3f, 1e-5);
    EXPECT_NEAR (u.y, -0.6f, 1e-5);

    // The feather lies inside the edge. The upper tip is at y = 20, so (50, 22) is 2 pixels in,
    // and (50, 30), 10 pixels in, is fully covered.
    struct Case { SxFloatPoint p; float coverage; };
    const Case cases[] = {
        { { 50, 40 }, 1.0f }, { { 50, 19 }, 0.0f }, { { 61, 40 }, 0.0f }, { { 50, 30 }, 1.0f },
        { { 50, 22 }, 0.5f },      // 2 of the 4 feather pixels in: smoothstep(0.5)
        { { 50, 21 }, 0.15625f },  // 1 pixel in: smoothstep(0.25)
    };
    for (const auto& c : cases)
        EXPECT_NEAR (e.coverageAt (c.p), c.coverage, 0.02f) << c.p.x << "," << c.p.y;

    const SxFloatRect box = e.getBoundingBox();
    EXPECT_EQ (box, SxFloatRect (40, 20, 60, 60));

    SxEllipseMask scaled = e;
    // Mode 4 takes the smaller scale, min (2, 1) = 1, and centres the result: x gains (200 - 100)
    // / 2 = 50, and the radius stays 20.
    scaled.rescale ({ 200, 100 }, { 100, 100 }, 4);
    EXPECT_NEAR (scaled.centre.x, 100, 1e-3);
    EXPECT_NEAR (scaled.radii.x, 20, 1e-3);

    // A zero radius leaves no area, so not even the centre is covered.
    const SxEllipseMask flat ({ 5, 5 }, { 0, 10 }, 0.0, 0.0f);
    EXPECT_EQ (flat.coverageAt ({ 5, 5 }), 0.0f);
}

TEST (GeometryEllipse, Renders)
{
    // No feather gives a hard edge: on row 20, column 29 is inside the radius of 10 and column 31
    // is outside.
    const SxEllipseMask e ({ 20, 20 }, { 10, 6 }, 0.0, 0.0f);
    SxImageAlphaByte mask (40, 40);
    e.renderCoverage (mask);
    EXPECT_EQ (mask.data[20 * 40 + 20], 255);
    EXPECT_EQ (mask.data[20 * 40 + 29], 255);
    EXPECT_EQ (mask.data[20 * 40 + 31], 0);

    SxImageAlphaByte outline (40, 40);
    e.renderOutline (outline);
    EXPECT_EQ (outline.data[20 * 40 + 20], 0);
    EXPECT_GT (outline.getBoundsAbove (0).right, 25);

    SxImageRgbaBytes image (40, 40);
    e.renderCoverage (image, 0xff0000ffu);
    EXPECT_EQ (image.getPixel (20, 20).a, 255);
    e.renderOutline (image, 0xffffffffu);
    e.renderHandles (image, 0xffffffffu);
    EXPECT_EQ (image.getPixel (30, 20), SxPixel (255, 255, 255, 255)); // right side handle
    e.renderHandles (mask);

    // Nothing is compared here: radii this large must only neither hang nor write outside the
    // masks.
    SxEllipseMask huge ({ 0, 0 }, { 1e30f, 1e30f }, 0.3, 1.0f);
    huge.renderOutline (outline);
    huge.renderCoverage (mask);
}
