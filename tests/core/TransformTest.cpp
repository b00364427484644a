// The rotated-rectangle transform: corners, mapping, coverage, handles,
// remapping and picture rendering; the four-corner transform.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/geometry/SxQuadTransform.h"
#include "core/geometry/SxTransform.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A quarter turn in radians, the unit of all the angles here; half of it gives the 45 degree
// cases.
constexpr double halfPi = 1.5707963267948966;

// Builds a transform whose corners can be read at once: update() derives them from centre, angle
// and size, so tests that look at corners or map points start here.
SxTransform makeTransform (SxFloatPoint centre, double angle, SxFloatPoint size)
{
    SxTransform t (centre, angle, size);
    t.update();
    return t;
}

void expectNear (SxFloatPoint p, SxFloatPoint expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR (p.x, expected.x, tolerance);
    EXPECT_NEAR (p.y, expected.y, tolerance);
}

// The corner that the given handle drags away from stays put: its position
// after update.
SxFloatPoint cornerAfter (SxTransform t, int corner)
{
    // t is a copy, so this update leaves the caller's transform just as the drag left it.
    t.update();
    return t.corners[corner];
}
} // namespace

TEST (Transform, CornersFollowTheRotationConvention)
{
    struct Case { SxFloatPoint centre; double angle; SxFloatPoint size; SxFloatPoint corners[4]; };
    // Corners run top left, bottom left, top right, bottom right. A local offset (x, y) lands at
    // (x cos + y sin, -x sin + y cos), so with y pointing down a positive angle turns
    // anticlockwise on screen. In the second case corner 0 starts at (-50, -25); with cos 0 and
    // sin 1 it goes to (-25, 50).
    const Case cases[] = {
        { { 0, 0 }, 0.0, { 100, 100 }, { { -50, -50 }, { -50, 50 }, { 50, -50 }, { 50, 50 } } },
        { { 0, 0 }, halfPi, { 100, 50 }, { { -25, 50 }, { 25, 50 }, { -25, -50 }, { 25, -50 } } },
        { { 10, 20 }, 0.0, { 4, 2 }, { { 8, 19 }, { 8, 21 }, { 12, 19 }, { 12, 21 } } },
    };
    for (const auto& c : cases)
    {
        const SxTransform t = makeTransform (c.centre, c.angle, c.size);
        for (int k = 0; k < 4; ++k)
            expectNear (t.corners[k], c.corners[k]);
    }

    // A transform built without arguments is a 100 x 100 square around the origin, not an empty
    // one.
    SxTransform byDefault;
    byDefault.update();
    expectNear (byDefault.corners[0], { -50, -50 });
    expectNear (byDefault.corners[3], { 50, 50 });
}

TEST (Transform, UnitMappingAndItsInverse)
{
    const SxTransform shapes[] = {
        makeTransform ({ 0, 0 }, 0.0, { 100, 100 }),
        makeTransform ({ 300, 200 }, 0.7, { 120, 45 }),
        makeTransform ({ -40, 90 }, -2.5, { 33, 250 }),
    };
    // Unit corner k is (k / 2, k % 2) in whole numbers, the same order as the corners array: 1 is
    // bottom left, 2 is top right.
    const SxFloatPoint unitCorners[4] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };

    for (const auto& t : shapes)
    {
        for (int k = 0; k < 4; ++k)
        {
            SxFloatPoint p = t.corners[k];
            t.documentToUnit (p);
            expectNear (p, unitCorners[k]);
        }

        SxFloatPoint middle (0.5f, 0.5f);
        t.unitToDocument (middle);
        // Looser than the default, because document coordinates in the hundreds carry a larger
        // float error than unit ones.
        expectNear (middle, t.center, 1e-2f);

        // The round trip catches an inverse that fits at the corners and the middle but drifts
        // between them.
        for (float u : { 0.1f, 0.5f, 0.93f })
            for (float v : { 0.0f, 0.3f, 0.8f })
            {
                SxFloatPoint p (u, v);
                t.unitToDocument (p);
                t.documentToUnit (p);
                expectNear (p, { u, v });
            }
    }
}

// A row mapped at once gives every pixel the bits documentToUnit gives it:
// rotated, mirrored, perspective (denominators passing through 0 too),
// degenerate and overflowing placements, rows of every length (the vector
// steps and the rest), far rows.
TEST (Transform, RowToUnitIsDocumentToUnitForEveryPixel)
{
    struct Case { SxFloatPoint centre; double angle; SxFloatPoint size; float invH, invK; };
    const Case cases[] = {
        { { 0, 0 }, 0.0, { 100, 100 }, 0, 0 },         { { 300, 200 }, 0.7, { 120, 45 }, 0, 0 },
        { { -40, 90 }, -2.5, { 33, 250 }, 0, 0 },      { { 50, 50 }, 0.2, { -80, 60 }, 0, 0 },
        { { 20, 30 }, 0.4, { 90, 70 }, 0.3f, -0.2f },  { { 10, 10 }, 0.3, { 0, 40 }, 0, 0 },
        { { 5, 5 }, 1.1, { 1.0e-36f, 1.0e-36f }, 0, 0 },  { { 20, 30 }, 0.4, { 90, 70 }, 1.0e-9f, 0 },
        { { 20, 30 }, -0.9, { 60, 80 }, 4.0f, 7.5f },  { { 5, 5 }, 1.1, { 1.0e-36f, 1.0e-36f }, 0.3f, 0.2f },
    };
    for (const auto& c : cases)
    {
        SxTransform t = makeTransform (c.centre, c.angle, c.size);
        // The perspective terms are set after makeTransform has run update(), and nothing updates
        // t again before the mapping, so rowToUnit and documentToUnit both work from the same
        // values.
        if (c.invH != 0.0f || c.invK != 0.0f)
        {
            t.invH = c.invH;
            t.invK = c.invK;
        }
        for (int y : { -7, 0, 31, 4000000 })
            for (int count : { 0, 1, 3, 4, 5, 8, 37 })
            {
                const int x0 = -11;
                // One element more than the row needs, filled with a marker: a vector step that
                // writes beyond count overwrites the -99. With count 0 the marker is the only
                // element, so nothing at all may be written.
                std::vector<float> u ((size_t) count + 1, -99.0f), v ((size_t) count + 1, -99.0f);
                t.rowToUnit (y, x0, count, u.data(), v.data());
                for (int i = 0; i < count; ++i)
                {
                    SxFloatPoint p ((float) (x0 + i), (float) y);
                    t.documentToUnit (p);
                    // The bits are compared, not the values: == would reject a NaN that both sides
                    // produce alike and would accept 0 against -0. A change to the arithmetic
                    // order in either mapping can fail here even if the results look equal when
                    // printed.
                    const bool sameU = std::memcmp (&p.x, &u[(size_t) i], sizeof (float)) == 0;
                    const bool sameV = std::memcmp (&p.y, &v[(size_t) i], sizeof (float)) == 0;
                    EXPECT_TRUE (sameU && sameV) << "angle " << c.angle << " y " << y << " count " << count << " pixel " << i
                                                 << ": " << u[(size_t) i] << ", " << v[(size_t) i] << " against " << p.x << ", " << p.y;
                }
                EXPECT_EQ (u[(size_t) count], -99.0f); // nothing past the row's end
            }
    }
}

TEST (Transform, CoverageFadesOverOnePixelOutside)
{
    const SxTransform t = makeTransform ({ 50, 50 }, 0.0, { 100, 100 }); // covers 0 <= x < 100
    struct Case { float x, y; bool soft; float coverage; };
    // With soft edges the coverage falls in a straight line over one pixel, and the two directions
    // multiply: half a pixel out on the left gives 0.5, and half a pixel out past a corner gives
    // 0.5 x 0.5 = 0.25. Without soft edges the same points give 0.
    const Case cases[] = {
        { 50, 50, false, 1 }, { 50, 50, true, 1 },
        { -0.5f, 50, true, 0.5f },        // half a pixel outside the left edge
        { -2, 50, true, 0 },
        { 100.5f, 50, true, 0.5f },
        { -0.5f, -0.5f, true, 0.25f },    // outside a corner both ways
        { -0.5f, 50, false, 0 },
        { 100, 50, false, 0 },            // u = 1 exactly is outside
        { 100, 50, true, 0 },             // soft too: no fade there (du = 0), so the hard value
    };
    for (const auto& c : cases)
        EXPECT_NEAR (t.coverageAt (c.x, c.y, c.soft), c.coverage, 1e-5) << c.x << "," << c.y << " soft " << c.soft;

    // contains goes by the faded edge: half a pixel outside still counts, although the hard
    // coverage there is 0. Two pixels out is beyond the fade.
    EXPECT_TRUE (t.contains ({ -0.5f, 50 }));
    EXPECT_FALSE (t.contains ({ -2, 50 }));
}

TEST (Transform, ZeroSizeCoversNothingAndMapsToTheMiddle)
{
    for (SxFloatPoint size : { SxFloatPoint (0, 50), SxFloatPoint (50, 0), SxFloatPoint (0, 0) })
    {
        const SxTransform t = makeTransform ({ 10, 10 }, 0.3, size);
        EXPECT_FLOAT_EQ (t.coverageAt (10, 10, true), 0.0f);
        EXPECT_FALSE (t.contains ({ 10, 10 }));

        SxFloatPoint p (10, 10);
        t.documentToUnit (p);
        // A size of 0 has no inverse, so the mapping answers with the middle of the unit square in
        // place of a division result. The point must therefore not be taken as proof of a hit;
        // coverage and contains say that nothing is there.
        EXPECT_EQ (p, SxFloatPoint (0.5f, 0.5f));

        SxImageRgbaBytes dest (20, 20), src (4, 4);
        src.fill (0xffffffffu);
        SxTransform drawn = t;
        drawn.renderImage (dest, src, nullptr, true, true, 1.0f);
        // For a picture with no pixel above the threshold the left bound equals the width, so 20
        // means that nothing was drawn.
        EXPECT_EQ (dest.getOpaqueBounds (0).left, 20);
    }

    // damaged numbers behave the same way
    const SxTransform broken = makeTransform ({ 10, 10 }, std::nan (""), { 50, 50 });
    EXPECT_FALSE (broken.contains ({ 10, 10 }));
}

TEST (Transform, BoundingBoxIsWholeNumbersWithRightAndBottomLessOne)
{
    struct Case { SxFloatPoint centre; double angle; SxFloatPoint size; SxFloatRect box; };
    // Right and bottom name the last whole pixel, not the edge: the 5 x 5 item around (10.5, 20.5)
    // spans 8 to 13 across and reports 8 and 12. Fractions are cut toward zero: at 45 degrees the
    // half diagonal is 70.71, which gives -70 on the left and 70 - 1 = 69 on the right.
    const Case cases[] = {
        { { 0, 0 }, 0.0, { 100, 100 }, { -50, -50, 49, 49 } },
        { { 10.5f, 20.5f }, 0.0, { 5, 5 }, { 8, 18, 12, 22 } },
        { { -100, -100 }, 0.0, { 10, 10 }, { -105, -105, -1, -1 } },   // wholly negative
        { { 0, 0 }, halfPi / 2, { 100, 100 }, { -70, -70, 69, 69 } },
    };
    for (const auto& c : cases)
    {
        const SxFloatRect b = makeTransform (c.centre, c.angle, c.size).getBoundingBox();
        EXPECT_EQ (b, c.box) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    }
}

TEST (Transform, IntersectsRect)
{
    const SxTransform square = makeTransform ({ 50, 50 }, 0.0, { 40, 40 });      // 30..70
    // Turned by 45 degrees, its corners lie on the axes about 70.7 from the origin.
    const SxTransform diamond = makeTransform ({ 0, 0 }, halfPi / 2, { 100, 100 });
    struct Case { const SxTransform* t; SxFloatRect r; bool hit; };
    // The first cases need different tests to be hits. A rectangle wholly inside the item holds
    // none of its corners and crosses none of its edges, so only a test of the rectangle's own
    // points against the item finds it. The band from x 40 to 60 holds no corner of either shape
    // and is found by its crossings alone.
    const Case cases[] = {
        { &square, { 0, 0, 40, 40 }, true },          // holds corner 0
        { &square, { 60, 60, 100, 100 }, true },       // holds corner 3
        { &square, { 45, 45, 55, 55 }, true },         // wholly inside the item
        { &square, { 40, 0, 60, 100 }, true },         // a band across: four crossings
        { &square, { 100, 100, 120, 120 }, false },
        { &square, { 0, 0, 0, 0 }, false },            // empty
        { &diamond, { -50, -50, 50, 50 }, false },     // eight crossings: reported as not intersecting
        { &diamond, { 60, -10, 90, 10 }, true },       // holds the right corner
    };
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (cases[i].t->intersectsRect (cases[i].r), cases[i].hit) << "case " << i;
}

TEST (Transform, HandlePositions)
{
    const SxTransform t = makeTransform ({ 0, 0 }, 0.0, { 100, 50 });
    // Handles 0 to 3 are the corners in corner order; 4 and 5 are the middles of the top and
    // bottom edges, 6 and 7 those of the left and right.
    const SxFloatPoint expected[] = { { -50, -25 }, { -50, 25 }, { 50, -25 }, { 50, 25 },
                                      { 0, -25 }, { 0, 25 }, { -50, 0 }, { 50, 0 } };
    for (int h = 0; h < (int) std::size (expected); ++h)
        expectNear (t.getHandlePosition (h), expected[h]);
}

TEST (Transform, CornerHandlesKeepTheOppositeCorner)
{
    struct Case { int handle; SxFloatPoint localOffset; bool lock; SxFloatPoint size; };
    // a 100 x 50 item; the offset is measured from the opposite corner in the item's own frame
    const Case cases[] = {
        { 3, { 300, 60 }, true, { 300, 150 } },
        { 3, { 300, 60 }, false, { 300, 60 } },
        { 3, { 120, 200 }, true, { 400, 200 } },
        { 0, { -300, -60 }, false, { 300, 60 } },
        { 1, { -80, 70 }, false, { 80, 70 } },
        { 2, { 80, -70 }, false, { 80, 70 } },
        { 3, { 10, 10 }, false, { 50, 50 } },       // the minimum size holds
    };
    // The corner diagonally across from handle h is 3 - h.
    const int opposite[] = { 3, 2, 1, 0 };

    for (double angle : { 0.0, 0.6, -2.0 })
        for (const auto& c : cases)
        {
            SxTransform t = makeTransform ({ 200, 100 }, angle, { 100, 50 });
            // Taken before the drag, which moves the centre and size that the corners are derived
            // from.
            const SxFloatPoint anchor = t.corners[opposite[c.handle]];
            const float cs = (float) std::cos (angle), sn = (float) std::sin (angle);
            // Turns the local offset into document space by the same convention as the corners, so
            // one table serves all three angles. At angle 0 the target is simply the anchor plus
            // the offset.
            const SxFloatPoint target (anchor.x + c.localOffset.x * cs + c.localOffset.y * sn,
                                       anchor.y - c.localOffset.x * sn + c.localOffset.y * cs);

            t.dragHandle (c.handle, target, c.lock, false, { 50, 50 });
            EXPECT_NEAR (t.scale.x, c.size.x, 1e-2) << "handle " << c.handle << " angle " << angle;
            EXPECT_NEAR (t.scale.y, c.size.y, 1e-2) << "handle " << c.handle << " angle " << angle;
            // The size alone could be right with the item in the wrong place; this checks that the
            // centre was moved along with it.
            expectNear (cornerAfter (t, opposite[c.handle]), anchor, 2e-2f);
        }
}

TEST (Transform, CornerHandleWithKeepCentre)
{
    SxTransform t = makeTransform ({ 0, 0 }, 0.0, { 100, 50 });
    // The size is still measured from the opposite corner at (-50, -25): 250 + 50 = 300 and 35 +
    // 25 = 60. As the centre stays at the origin, the dragged corner ends at (150, 30) and not
    // under the target.
    t.dragHandle (3, { 250, 35 }, false, true, { 1, 1 });
    EXPECT_EQ (t.center, SxFloatPoint (0, 0));
    EXPECT_NEAR (t.scale.x, 300, 1e-3);
    EXPECT_NEAR (t.scale.y, 60, 1e-3);
}

TEST (Transform, EdgeHandles)
{
    struct Case { int handle; SxFloatPoint target; bool symmetric; SxFloatPoint size, centre; };
    // a 100 x 100 item at the origin: edges at -50 and 50
    const Case cases[] = {
        { 4, { 0, -60 }, true, { 100, 120 }, { 0, 0 } },     // 10 above the top, both edges move
        { 4, { 0, -60 }, false, { 100, 110 }, { 0, -5 } },   // bottom edge stays at 50
        { 5, { 30, 70 }, false, { 100, 120 }, { 0, 10 } },
        { 6, { -80, 5 }, false, { 130, 100 }, { -15, 0 } },
        { 7, { 70, 0 }, true, { 140, 100 }, { 0, 0 } },
        { 7, { -200, 0 }, false, { 20, 100 }, { -40, 0 } },  // minimum width 20
        { 4, { 0, 40 }, true, { 100, -80 }, { 0, 0 } },      // the minimum limits v (10), not 2v - old
        { 9, { 500, 500 }, false, { 100, 100 }, { 0, 0 } },  // not a handle
        { -1, { 500, 500 }, true, { 100, 100 }, { 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SxTransform t = makeTransform ({ 0, 0 }, 0.0, { 100, 100 });
        // The third argument is the aspect lock for corner handles but means symmetric resizing
        // for edge handles.
        t.dragHandle (c.handle, c.target, c.symmetric, false, { 20, 10 });
        EXPECT_NEAR (t.scale.x, c.size.x, 1e-3) << "handle " << c.handle;
        EXPECT_NEAR (t.scale.y, c.size.y, 1e-3) << "handle " << c.handle;
        expectNear (t.center, c.centre);
    }
}

TEST (Transform, RescaleMovesCentreAndSize)
{
    struct Case { int mode; SxFloatPoint centre, size; };
    // The new area comes first in the call and the old one second, so the ratios are 400 / 200 = 2
    // across and 100 / 100 = 1 down. Mode 1 applies each ratio to its own axis: the centre goes
    // from (100, 50) to (200, 50) and the size from 20 x 10 to 40 x 10. The other two modes keep
    // the size in proportion, so the smaller ratio, 1, leaves it as it was.
    const Case cases[] = {
        { 1, { 200, 50 }, { 40, 10 } },
        { 3, { 100, 50 }, { 20, 10 } },
        { 4, { 200, 50 }, { 20, 10 } },   // centred position, size by the smaller ratio only
    };
    for (const auto& c : cases)
    {
        SxTransform t ({ 100, 50 }, 0.0, { 20, 10 });
        t.rescale ({ 400, 100 }, { 200, 100 }, c.mode);
        expectNear (t.center, c.centre);
        expectNear (t.scale, c.size);
    }
}

TEST (Transform, RemapCornersBetweenFrames)
{
    const SxTransform frame = makeTransform ({ 500, 500 }, 0.0, { 1000, 1000 });
    const SxTransform doubled = makeTransform ({ 1000, 1000 }, 0.0, { 2000, 2000 });

    struct Case { SxTransform newFrame; SxFloatPoint centre, size; double angle; };
    // The item keeps its place relative to the frame. The same frame on both sides must give the
    // item back; a frame twice as large doubles the centre and both sides and leaves the angle
    // alone.
    const Case cases[] = {
        { frame, { 300, 200 }, { 120, 60 }, 0.4 },
        { doubled, { 600, 400 }, { 240, 120 }, 0.4 },
    };
    for (const auto& c : cases)
    {
        SxTransform item = makeTransform ({ 300, 200 }, 0.4, { 120, 60 });
        // The target frame is the first argument, the frame the item currently belongs to the
        // second. Swapped, the doubled case would halve the item.
        item.remapCorners (c.newFrame, frame);
        expectNear (item.center, c.centre, 0.6f);
        EXPECT_NEAR (item.scale.x, c.size.x, 1.5);
        EXPECT_NEAR (item.scale.y, c.size.y, 1.5);
        EXPECT_NEAR (item.orientation, c.angle, 1e-2);
    }

    // a tall item takes its orientation from the top edge
    SxTransform tall = makeTransform ({ 300, 200 }, -0.3, { 40, 90 });
    tall.remapCorners (frame, frame);
    EXPECT_NEAR (tall.orientation, -0.3, 1e-2);
}

namespace
{
// A picture whose pixels tell where they came from: x and y are each stored, times 10, in a
// channel of their own, so a shifted or swapped sample shows up. The byte casts would wrap from 26
// columns or rows on; the pictures made here stay well below that.
SxRef<SxImageRgbaBytes> gradient (int w, int h)
{
    auto image = sxMakeRef<SxImageRgbaBytes> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (SxPixel::makeWord (255, (uint8_t) (x * 10), (uint8_t) (y * 10), 7), x, y);
    return image;
}
} // namespace

TEST (TransformRender, AxisAlignedNearestRenderCopiesThePicture)
{
    SxRef<SxImageRgbaBytes> src (gradient (8, 6));
    SxImageRgbaBytes dest (12, 10);
    SxTransform t ({ 4, 3 }, 0.0, { 8, 6 }); // corner 0 at (0, 0)
    t.renderImage (dest, *src, nullptr, false, false, 1.0f);

    // The placement is as large as the picture and starts at (0, 0), so pixel x maps to x / 8 and
    // back to source column x. Columns 8 to 11 and rows 6 to 9 lie outside and must keep the empty
    // pixel of a new image.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ (dest.getPixel (x, y), x < 8 && y < 6 ? src->getPixel (x, y) : SxPixel()) << x << "," << y;
}

TEST (TransformRender, OpacitySoftBilinearAndTransparentSource)
{
    SxImageRgbaBytes src (2, 1);
    src.setPixel (SxPixel::makeWord (255, 200, 100, 50), 0, 0); // the right pixel stays transparent

    struct Case { bool soft, bilinear; float opacity; SxPixel atOrigin, atRight; };
    const Case cases[] = {
        { false, false, 1.0f, { 255, 200, 100, 50 }, { 255, 1, 2, 3 } },
        { true, false, 0.5f, { 255, 200, 100, 50 }, { 255, 1, 2, 3 } },   // over opaque: alpha 127 blends
        { false, true, 1.0f, { 255, 200, 100, 50 }, { 255, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dest (4, 1);
        dest.fill (SxPixel::makeWord (255, 1, 2, 3));
        // Stretches two source pixels over the four destination pixels. Pixel 0 reads source
        // position 0; pixel 3 has u = 0.75 and reads 1.5, which lies in the transparent pixel.
        // Bilinear sampling gives the same there, as past the last column it has only that pixel
        // to blend with.
        SxTransform t ({ 2, 0.5f }, 0.0, { 4, 1 });
        t.renderImage (dest, src, nullptr, c.soft, c.bilinear, c.opacity);

        SxPixel expected = c.atOrigin;
        // Below full opacity the table's atOrigin is replaced by a blend worked out here: 255 x
        // 0.5 is cut to alpha 127 and laid over the background by the pixel helper.
        if (c.opacity != 1.0f)
        {
            expected = SxPixel (255, 1, 2, 3);
            compositePixelOver (expected, SxPixel::makeWord (127, 200, 100, 50));
        }
        EXPECT_EQ (dest.getPixel (0, 0), expected);
        EXPECT_EQ (dest.getPixel (3, 0), c.atRight); // a transparent source pixel changes nothing
    }
}

// Every pixel a placement draws is the picture's own sample at the pixel's
// unit point (bilinear, or the pixel under it), its alpha scaled by the
// opacity and laid over what was there: rotated, mirrored, enlarged and
// reduced placements, pictures one pixel wide or high (the edge texel read
// twice), see-through and opaque pictures over a varied destination.
TEST (TransformRender, PlacedPixelsAreThePicturesOwnSamples)
{
    struct Case { SxFloatPoint centre; double angle; SxFloatPoint size; int w, h; float opacity; bool bilinear, opaque; };
    const Case cases[] = { { { 20, 15 }, 0.0, { 33, 21 }, 7, 5, 1.0f, true, false },    { { 19, 16 }, 0.7, { 30, 22 }, 9, 6, 1.0f, true, false },
                           { { 21, 14 }, -2.4, { -26, 19 }, 40, 31, 0.6f, true, false }, { { 20, 15 }, 0.3, { 35, 8 }, 1, 5, 1.0f, true, false },
                           { { 18, 15 }, 1.2, { 12, 30 }, 6, 1, 0.35f, true, false },    { { 19, 16 }, 0.7, { 30, 22 }, 9, 6, 1.0f, false, false },
                           { { 21, 14 }, -2.4, { -26, 19 }, 40, 31, 1.0f, false, true }, { { 20, 15 }, 0.1, { 37, 27 }, 1, 3, 1.0f, false, true },
                           { { 20, 15 }, 0.0, { 40, 30 }, 17, 13, 1.0f, false, true },   { { 18, 15 }, 1.2, { 12, 30 }, 6, 4, 0.35f, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "angle " << c.angle << " picture " << c.w << "x" << c.h << " bilinear " << c.bilinear);
        SxImageRgbaBytes src (c.w, c.h);
        // A third or so of the pixels are opaque and the rest take alphas spread over the byte
        // range: at (1, 0), 53 % 3 is 2, so the alpha is 41. With c.opaque set, every alpha is
        // 255. The colours wrap in their bytes, which keeps neighbours different.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                src.setPixel (SxPixel::makeWord ((uint8_t) (c.opaque || (x * 53 + y * 31) % 3 == 0 ? 255 : (x * 41 + y * 97) & 0xff),
                                                 (uint8_t) (x * 37 + y * 11), (uint8_t) (y * 29 + 5), (uint8_t) (x * y * 13)), x, y);
        const int W = 40, H = 30;
        SxImageRgbaBytes dest (W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                dest.setPixel (SxPixel::makeWord ((uint8_t) ((x * 7 + y) & 0xff), (uint8_t) (x * 5), (uint8_t) (y * 9), 77), x, y);
        // The expected pixels are blended onto the old contents, so these must be kept before the
        // render overwrites them.
        SxImageRgbaBytes before (dest);
        SxTransform t (c.centre, c.angle, c.size);
        t.renderImage (dest, src, nullptr, false, c.bilinear, c.opacity);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                SxFloatPoint p ((float) x, (float) y);
                t.documentToUnit (p);
                SxPixel expected = before.getPixel (x, y);
                // Both ranges take in 0 and leave out 1, which matches the hard edge asked for in
                // the render call; with soft edges this test would not describe the border pixels.
                if (p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f)
                {
                    const float sx = p.x * (float) c.w, sy = p.y * (float) c.h;
                    SxPixel sample = c.bilinear ? src.sampleAt (sx, sy, 1) : src.getPixel ((int) sx, (int) sy);
                    const float a = (float) sample.a * c.opacity;
                    // The scaled alpha is cut, not rounded: 255 x 0.35 = 89.25 gives 89. At full
                    // opacity the sample's alpha is used untouched. The render must follow both
                    // rules exactly, since the comparison below allows no tolerance.
                    sample.a = c.opacity == 1.0f ? sample.a : (uint8_t) (a >= 255.0f ? 255 : (a > 0.0f ? (int) a : 0));
                    compositePixelOver (expected, sample.toWord());
                }
                ASSERT_EQ (dest.getPixel (x, y), expected) << x << "," << y;
            }
    }
}

TEST (TransformRender, NeverWritesOutsideTheDestination)
{
    // the destination is a window inside a larger buffer whose margins must stay untouched
    const int bw = 40, bh = 40, w = 20, h = 20;
    std::vector<SxPixel> buffer ((size_t) (bw * bh), SxPixel (1, 2, 3, 4));
    std::vector<SxPixel> window ((size_t) (w * h));
    SxImageRgbaBytes dest (w, h, window.data());
    SxRef<SxImageRgbaBytes> src (gradient (5, 5));

    // One clip larger than the destination, one wholly past its right and bottom edges, one wholly
    // to its left. A clip is a further limit and must not widen the area beyond the picture.
    const SxFloatRect clips[] = { { -100, -100, 200, 200 }, { 30, 30, 60, 60 }, { -50, 5, -10, 9 } };
    for (double angle : { 0.0, 0.8, 3.0 })
    {
        // Unrotated, this placement spans 3 to 33 across and -9.5 to 15.5 down, so it hangs over
        // the right and top edges.
        SxTransform t ({ 18, 3 }, angle, { 30, 25 });
        t.renderImage (dest, *src, nullptr, true, true, 1.0f);
        for (const auto& clip : clips)
            t.renderImage (dest, *src, &clip, true, false, 0.7f);
    }
    // Makes sure that the renders drew at all; otherwise a render that does nothing would pass.
    EXPECT_GT (dest.getOpaqueBounds (0).right, 0);

    // An image without pixels, used once as destination and once as source: both calls only have
    // to return.
    SxImageRgbaBytes none;
    SxTransform t ({ 0, 0 }, 0.0, { 10, 10 });
    t.renderImage (none, *src, nullptr, true, true, 1.0f);
    t.renderImage (dest, none, nullptr, true, true, 1.0f);
}

TEST (TransformRender, WindowGetsTheWholeRendersPixels)
{
    // A window of a 30 x 24 destination holds exactly the pixels the whole
    // destination gets there; its pixels outside the destination stay as
    // they were.
    const int W = 30, H = 24;
    SxRef<SxImageRgbaBytes> src (gradient (7, 5));
    const SxPixel background (0x20, 0x30, 0x40, 0x50);
    struct Case { const char* description; int x, y, w, h; };
    const Case cases[] = {
        { "inside", 8, 6, 10, 9 },
        { "over the left and top edges", -3, -2, 12, 10 },
        { "over the right and bottom edges", 22, 17, 12, 10 },
        { "larger than the destination", -5, -5, 40, 34 },
        { "wholly outside", 31, 0, 5, 5 },
        { "one pixel at the far corner", 29, 23, 1, 1 },
    };
    for (double angle : { 0.0, 0.7 })
        for (bool bilinear : { false, true })
        {
            SxTransform t ({ 16, 11 }, angle, { 28, 19 });
            // The reference: one render of the full destination, from which each window's expected
            // pixels are read.
            SxImageRgbaBytes whole (W, H);
            whole.fill (background.toWord());
            t.renderImage (whole, *src, nullptr, false, bilinear, 1.0f);
            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.description);
                SxImageRgbaBytes window (c.w, c.h);
                window.fill (background.toWord());
                // c.x and c.y give the window's top left pixel in destination coordinates, and W
                // and H the size of the destination it is cut from. That size is needed to leave
                // window pixels alone where the destination has none.
                t.renderImageInWindow (window, c.x, c.y, W, H, *src, nullptr, false, bilinear, 1.0f);
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                    {
                        // For the window at (-3, -2), its pixel (3, 2) is destination pixel (0,
                        // 0), and the columns and rows before it must keep the background.
                        const int dx = c.x + x, dy = c.y + y;
                        const bool inside = dx >= 0 && dx < W && dy >= 0 && dy < H;
                        ASSERT_EQ (window.getPixel (x, y), inside ? whole.getPixel (dx, dy) : background)
                            << dx << "," << dy << " angle " << angle;
                    }
            }
        }
}

TEST (TransformRender, WindowDrawnInRowRangesMatchesTheWholeWindow)
{
    // Ranges of destination rows drawn one after another give the window the
    // pixels of one whole call; rows outside a range stay as they were, and
    // ranges reaching past the window or the destination draw nothing there.
    const int W = 30, H = 24;
    SxRef<SxImageRgbaBytes> src (gradient (7, 5));
    const SxPixel background (0x20, 0x30, 0x40, 0x50);
    // Destination columns -3 to 32, so the window hangs over both sides of the 30 columns while
    // all of its rows lie inside.
    const int wx = -3, wy = 2, ww = 36, wh = 20; // destination rows 2..21
    struct Case { const char* description; std::vector<std::pair<int, int>> ranges; };
    // The ranges include both ends and count destination rows, not window rows. Within a case no
    // row appears in two ranges: at opacity 0.6 a row drawn twice would be blended twice and
    // differ from the single call.
    const Case cases[] = {
        { "one range over every row", { { -100, 100 } } },
        { "bands of uneven height", { { 2, 2 }, { 3, 9 }, { 10, 10 }, { 11, 21 } } },
        { "ranges past the window's edges", { { -5, 6 }, { 7, 40 } } },
        { "bands in reverse order", { { 15, 30 }, { 8, 14 }, { 0, 7 } } },
    };
    for (double angle : { 0.0, 0.7 })
        for (bool bilinear : { false, true })
        {
            SxTransform t ({ 16, 11 }, angle, { 28, 19 });
            SxImageRgbaBytes whole (ww, wh);
            whole.fill (background.toWord());
            t.renderImageInWindow (whole, wx, wy, W, H, *src, nullptr, false, bilinear, 0.6f);
            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.description);
                SxImageRgbaBytes window (ww, wh);
                window.fill (background.toWord());
                for (auto [first, last] : c.ranges)
                    t.renderImageInWindowRows (window, wx, wy, W, H, *src, nullptr, false, bilinear, 0.6f, first, last);
                for (int y = 0; y < wh; ++y)
                    for (int x = 0; x < ww; ++x)
                        ASSERT_EQ (window.getPixel (x, y), whole.getPixel (x, y)) << x << "," << y << " angle " << angle;
            }

            // A range of two rows draws those rows alone.
            SxImageRgbaBytes part (ww, wh);
            part.fill (background.toWord());
            // Destination rows 9 and 10 are window rows 7 and 8, as the window starts at row 2.
            // The neighbouring rows show an end that is taken in or left out by mistake.
            t.renderImageInWindowRows (part, wx, wy, W, H, *src, nullptr, false, bilinear, 0.6f, 9, 10);
            for (int y = 0; y < wh; ++y)
                for (int x = 0; x < ww; ++x)
                {
                    const bool drawn = y + wy == 9 || y + wy == 10;
                    ASSERT_EQ (part.getPixel (x, y), drawn ? whole.getPixel (x, y) : background) << x << "," << y;
                }
        }
}

TEST (TransformRender, UnitCoordinateOneIsNotDrawn)
{
    SxImageRgbaBytes src (1, 1);
    src.fill (0xffffffffu);
    SxImageRgbaBytes dest (6, 6);
    SxTransform t ({ 2, 2 }, 0.0, { 4, 4 }); // 0..4: pixel 4 has u = 1
    t.renderImage (dest, src, nullptr, true, false, 1.0f);
    // These bounds include their last pixel, so 3 means that columns 0 to 3 were drawn and column
    // 4 was not, even with soft edges.
    const auto bounds = dest.getOpaqueBounds (0);
    EXPECT_EQ (bounds.left, 0);
    EXPECT_EQ (bounds.right, 3);
    EXPECT_EQ (bounds.bottom, 3);
}

TEST (TransformRender, MaskCoverageColouredAndFramePasses)
{
    SxImageAlphaByte srcMask (2, 2);
    std::fill (srcMask.data, srcMask.data + 4, (uint8_t) 255);
    SxTransform t ({ 5, 5 }, 0.0, { 6, 6 }); // 2..8

    SxImageAlphaByte mask (10, 10);
    // Half opacity turns 255 into 127.5, cut to 127.
    t.renderMask (mask, srcMask, nullptr, false, false, 0.5f);
    EXPECT_EQ (mask.data[5 * 10 + 5], 127);
    EXPECT_EQ (mask.data[0], 0);
    // With the fifth argument true the new coverage is added to what is left uncovered: 127 + 128
    // x 127 / 255 = 127 + 63 = 190 in whole numbers. It can approach 255 but not pass it.
    t.renderMask (mask, srcMask, nullptr, false, true, 0.5f);
    EXPECT_EQ (mask.data[5 * 10 + 5], 127 + (255 - 127) * 127 / 255);

    SxImageAlphaByte coverage (10, 10);
    t.renderCoverage (coverage, nullptr, false, 1.0f);
    // The index is row x width + column. Pixel (2, 2) is the first one covered, (8, 8) sits at
    // unit coordinate 1 and is left out, and (1, 1) lies before the edge.
    EXPECT_EQ (coverage.data[2 * 10 + 2], 255);
    EXPECT_EQ (coverage.data[8 * 10 + 8], 0);
    EXPECT_EQ (coverage.data[1 * 10 + 1], 0);

    SxImageRgbaBytes image (10, 10);
    t.renderMaskColored (image, srcMask, SxPixel::makeWord (255, 9, 8, 7), nullptr, false, false, 1.0f);
    EXPECT_EQ (image.getPixel (4, 4), SxPixel (255, 9, 8, 7));
    EXPECT_EQ (image.getPixel (9, 9), SxPixel());

    SxImageAlphaByte frame (40, 40);
    SxTransform big ({ 20, 20 }, 0.0, { 30, 30 }); // frame width 30 x 20 x 0.004 x 1 = 2.4
    big.renderFrameMask (frame, 1.0f, nullptr);
    // The item spans 5 to 35, so column 6 is inside a frame 2.4 wide.
    EXPECT_EQ (frame.data[20 * 40 + 6], 255);       // 1 pixel in from the left edge
    EXPECT_EQ (frame.data[20 * 40 + 20], 0);        // the middle stays empty
    SxImageAlphaByte noFrame (40, 40);
    // At 0.05 the width shrinks to 2.4 x 0.05 = 0.12, too thin to mark a pixel. The left bound
    // then equals the mask's width, 40.
    big.renderFrameMask (noFrame, 0.05f, nullptr);
    EXPECT_EQ (noFrame.getBoundsAbove (0).left, 40);
}

TEST (TransformRender, RenderFromASecondFrame)
{
    SxRef<SxImageRgbaBytes> src (gradient (4, 4));
    SxImageRgbaBytes dest (8, 8);
    SxTransform window ({ 2, 2 }, 0.0, { 4, 4 });     // draws only at 0..3
    SxTransform picture ({ 4, 4 }, 0.0, { 8, 8 });    // the picture stretched over 0..7
    picture.update();
    // window decides which pixels are drawn, picture where each one samples. Pixel (3, 3) is at 3
    // / 8 in the picture's frame, which is 1.5 of 4 source pixels and so reads source pixel (1,
    // 1); sampled through window it would read (3, 3). Pixel (5, 5) is inside picture but outside
    // window and stays empty.
    window.renderImageFrom (dest, *src, picture, nullptr, false, 1.0f);
    EXPECT_EQ (dest.getPixel (3, 3), src->getPixel (1, 1));
    EXPECT_EQ (dest.getPixel (5, 5), SxPixel());
}

TEST (Transform, OverlapAndIntersectionBounds)
{
    const SxTransform a = makeTransform ({ 0, 0 }, 0.0, { 10, 10 });
    struct Case { SxTransform b; bool overlap; SxFloatRect bounds; };
    // These bounds are the true edges, without the one taken off in getBoundingBox: a spans -5 to
    // 5 and the first b 0 to 10, which share 0 to 5. Shapes that do not meet give kSxEmptyRect.
    const Case cases[] = {
        { makeTransform ({ 5, 5 }, 0.0, { 10, 10 }), true, { 0, 0, 5, 5 } },
        { makeTransform ({ 0, 0 }, 0.0, { 4, 4 }), true, { -2, -2, 2, 2 } },
        { makeTransform ({ 50, 0 }, 0.0, { 10, 10 }), false, kSxEmptyRect },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (a.overlaps (c.b), c.overlap);
        const SxFloatRect r = a.intersectionBounds (c.b);
        EXPECT_NEAR (r.left, c.bounds.left, 1e-4);
        EXPECT_NEAR (r.top, c.bounds.top, 1e-4);
        EXPECT_NEAR (r.right, c.bounds.right, 1e-4);
        EXPECT_NEAR (r.bottom, c.bounds.bottom, 1e-4);
    }
}

TEST (QuadTransform, MapsItsCornersAndCentre)
{
    SxQuadTransform q ({ 10, 10 }, { 10, 30 }, { 50, 10 }, { 50, 30 });
    EXPECT_EQ (q.getCentre(), SxFloatPoint (30, 20));
    EXPECT_EQ (q.outputScale, SxFloatPoint (1, 1));

    const SxFloatPoint unitCorners[4] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    for (int k = 0; k < 4; ++k)
    {
        SxFloatPoint p = q.getCorner (k);
        q.documentToUnit (p);
        expectNear (p, unitCorners[k]);
    }

    // outputScale stretches the unit result: the centre maps to 0.5 x 200 = 100 and 0.5 x 100 =
    // 50. unitToDocument takes the scale out again, so its input must be in scaled units too.
    q.outputScale = { 200, 100 };
    SxFloatPoint p (30, 20);
    q.documentToUnit (p);
    expectNear (p, { 100, 50 });
    q.unitToDocument (p);
    expectNear (p, { 30, 20 });

    // The right and bottom edges count as inside here, unlike the hard coverage of SxTransform,
    // where unit coordinate 1 is outside.
    EXPECT_TRUE (q.containsAxisAligned ({ 50, 30 }));
    EXPECT_FALSE (q.containsAxisAligned ({ 51, 30 }));

    q.setCorner (3, { 70, 40 });
    q.update();
    EXPECT_EQ (q.getCorner (3), SxFloatPoint (70, 40));

    // corners that admit no mapping: no division by zero
    SxQuadTransform flat ({ 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 });
    SxFloatPoint f (1, 1);
    flat.documentToUnit (f);
    // The same answer as a SxTransform of size 0 gives, so callers meet one convention for both
    // kinds.
    EXPECT_EQ (f, SxFloatPoint (0.5f, 0.5f));
}

TEST (Transform, DamagedNumbersAreHandledWithoutFaults)
{
    // The fixed seed repeats the same sequence in every run, so the round number in a failure
    // message leads back to the same input.
    juce::Random random (99);
    auto value = [&random]
    {
        // Mixes ordinary values from -10 to 30, where something can be drawn, with zero, values up
        // to a thousand million either way, infinity or nearly the lowest float, and NaN. The mix
        // matters: with broken numbers alone, most code behind the early exits would not run.
        switch (random.nextInt (5))
        {
            case 0: return random.nextFloat() * 40.0f - 10.0f;
            case 1: return 0.0f;
            case 2: return random.nextFloat() * 2e9f - 1e9f;
            case 3: return random.nextBool() ? std::numeric_limits<float>::infinity() : -3e38f;
            default: return std::nanf ("");
        }
    };

    SxImageRgbaBytes dest (16, 12), src (3, 3);
    src.fill (0xffffffffu);
    SxImageAlphaByte mask (16, 12), srcMask (3, 3);

    for (int i = 0; i < 2000; ++i)
    {
        SxTransform t ({ value(), value() }, (double) value(), { value(), value() });
        t.update();
        (void) t.getBoundingBox();
        const float coverage = t.coverageAt (value(), value(), true);
        // A NaN fails this too, as both comparisons are false for it.
        ASSERT_TRUE (coverage >= 0.0f && coverage <= 1.0f) << "round " << i << ": " << coverage;
        (void) t.intersectsRect ({ value(), value(), value(), value() });
        SxFloatPoint p (value(), value());
        t.documentToUnit (p);
        t.unitToDocument (p);

        const SxFloatRect clip (value(), value(), value(), value());
        switch (i % 6)
        {
            case 0:
                // Every other round of this kind goes without a clip. dest is not cleared between
                // rounds, so a wrong colour from one render stays visible to later checks unless
                // it is painted over.
                t.renderImage (dest, src, i % 12 == 0 ? nullptr : &clip, true, (i & 1) != 0, value());
                // Only the white source is ever drawn onto the transparent picture.
                for (int k = 0; k < 16 * 12; ++k)
                    ASSERT_TRUE (dest.data[k].a == 0 || (dest.data[k].r == 255 && dest.data[k].g == 255 && dest.data[k].b == 255))
                        << "round " << i << " pixel " << k;
                break;
            case 1: t.renderMask (mask, srcMask, &clip, true, true, value()); break;
            case 2: t.renderCoverage (mask, nullptr, true, 1.0f); break;
            case 3: t.renderFrameMask (mask, value(), &clip); break;
            case 4: t.dragHandle (random.nextInt (8), { value(), value() }, random.nextBool(), false, { value(), value() }); break;
            default:
            {
                SxTransform other ({ value(), value() }, 0.3, { value(), value() });
                other.update();
                // t is at once the item being changed and its own old frame, so its corners are
                // read and replaced through the same object.
                t.remapCorners (other, t);
                (void) t.overlaps (other);
                break;
            }
        }
    }
}
