/*
 * Tests the projection and model-view matrix stacks, the growable stack beneath them, and the
 * crossing of 2-D rays with segments and triangles. The mode-based calls act on shared stacks
 * through a current mode, so the fixture frees them around its tests. The ray tests keep no shared
 * state; they preset the output point to see whether a miss writes to it.
 */
#include "strokes/math/SxMatrixStack.h"
#include "strokes/math/SxRay2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every test starts from freshly made stacks.
struct MatrixStackTest : ::testing::Test
{
    // No other set-up is needed: after freeing, a stack that is used again starts out as the
    // identity.
    void SetUp() override { stackFreeAll(); }
    void TearDown() override { stackFreeAll(); }
};
} // namespace

TEST_F (MatrixStackTest, EachModeHasItsOwnStack)
{
    stackMatrixMode (kSxProjectionStack);
    stackTranslate (1, 2, 3);
    SxMat4 projection, modelView, expected;
    stackGetMatrix (kSxProjectionStack, &projection);
    stackGetMatrix (kSxModelViewStack, &modelView);
    mat4Translation (&expected, 1, 2, 3);
    EXPECT_TRUE (mat4AreEqual (&projection, &expected));
    EXPECT_TRUE (mat4IsIdentity (&modelView));

    // An unknown mode changes neither the current stack nor the output.
    stackMatrixMode (0x1234);
    // Projection is still the current stack, so the scale lands there and turns m[0] from 1 into
    // 2.
    stackScale (2, 2, 2);
    stackGetMatrix (kSxProjectionStack, &projection);
    EXPECT_FLOAT_EQ (projection.m[0], 2.0f);
    SxMat4 untouched;
    mat4Translation (&untouched, 9, 9, 9);
    stackGetMatrix (0x1234, &untouched);
    EXPECT_FLOAT_EQ (untouched.m[12], 9.0f);

    // top = top · M: a rotation after a translation turns about the moved origin.
    stackMatrixMode (kSxModelViewStack);
    stackTranslate (5, 0, 0);
    // The axis has length 2 and must be normalised, or the turned point would not stay at distance
    // 1 from (5, 0).
    stackRotate (90, 0, 0, 2);
    stackGetMatrix (kSxModelViewStack, &modelView);
    const SxVec3 x { 1, 0, 0 };
    SxVec3 r;
    vec3Transform (&r, &x, &modelView);
    // (1, 0, 0) is first turned to (0, 1, 0) and then moved to (5, 1, 0). The opposite order would
    // give (0, 6, 0).
    EXPECT_NEAR (r.x, 5.0f, 1e-4f);
    EXPECT_NEAR (r.y, 1.0f, 1e-4f);
}

TEST_F (MatrixStackTest, PushPopAndGrowth)
{
    // No mode is selected here, so the test relies on model-view being current at the start.
    stackTranslate (1, 0, 0);
    stackPushMatrix();
    stackScale (3, 3, 3);
    stackPopMatrix();
    SxMat4 top, expected;
    stackGetMatrix (kSxModelViewStack, &top);
    mat4Translation (&expected, 1, 0, 0);
    EXPECT_TRUE (mat4AreEqual (&top, &expected));

    // The last matrix is never popped.
    stackPopMatrix();
    stackPopMatrix();
    EXPECT_EQ (stackForMode (kSxModelViewStack)->count, 1);
    stackGetMatrix (kSxModelViewStack, &top);
    EXPECT_TRUE (mat4AreEqual (&top, &expected));

    SxMatrixStack s;
    ASSERT_TRUE (matrixStackInit (&s));
    // A stack made directly starts with no matrix, unlike the mode stacks, which keep one.
    EXPECT_FALSE (matrixStackPop (&s));
    SxMat4 m;
    for (int i = 0; i < 110; ++i)
    {
        mat4Translation (&m, (float) i, 0, 0);
        ASSERT_TRUE (matrixStackPush (&s, &m));
        // Growth by 50 comes as soon as the stack is full, not when the next push finds no room:
        // 29 matrices leave the capacity at 30, and the 30th raises it to 80. The 80th then raises
        // it to 130.
        if (i == 28)
        {
            EXPECT_EQ (s.capacity, 30);
        }
        if (i == 29)
        {
            EXPECT_EQ (s.capacity, 80);
        }
    }
    EXPECT_EQ (s.capacity, 130);
    EXPECT_EQ (s.count, 110);
    for (int i = 0; i < 110; ++i)
        EXPECT_EQ (s.items[i].m[12], (float) i);
    // The top pointer points into the array, so it has to follow if growth moves the items.
    EXPECT_EQ (s.top, &s.items[109]);
    ASSERT_TRUE (matrixStackPop (&s));
    EXPECT_EQ (s.top->m[12], 108.0f);
    matrixStackRelease (&s);
    EXPECT_EQ (s.capacity, 0);
    EXPECT_EQ (s.top, nullptr);
}

TEST (Ray2Test, SegmentsAndTriangles)
{
    struct Case
    {
        // A ray is a start and a reach, not an end point: { -5, 1 } with { 20, 0 } ends at (15,
        // 1).
        SxRay2 ray;
        SxVec2 p1, p2;
        bool hit;
        SxVec2 at;
    };
    // The margin of 1/64 is 0.015625, so a segment that starts 0.01 above the ray still counts as
    // hit.
    const Case cases[] = {
        { { { 0, 0 }, { 2, 0 } }, { 1, -1 }, { 1, 1 }, true, { 1, 0 } },
        { { { 0, 0 }, { 0.5f, 0 } }, { 1, -1 }, { 1, 1 }, false, {} },   // beyond the ray's end
        { { { 0, 0 }, { 2, 0 } }, { 0, 1 }, { 2, 1 }, false, {} },        // parallel
        { { { 0, 0 }, { 2, 0 } }, { 1, 0.5f }, { 1, 2 }, false, {} },     // beyond the segment's end
        { { { 0, 0 }, { 2, 2 } }, { 0, 2 }, { 2, 0 }, true, { 1, 1 } },
        { { { 0, 0 }, { 2, 0 } }, { 1, 0.01f }, { 1, 2 }, true, { 1, 0 } }, // within the 1/64 margin
    };
    for (const Case& c : cases)
    {
        SxVec2 point { -7, -7 };
        EXPECT_EQ (ray2IntersectSegment (&c.ray, &c.p1, &c.p2, &point), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR (point.x, c.at.x, 1e-5f);
            EXPECT_NEAR (point.y, c.at.y, 1e-5f);
        }
        else
        {
            EXPECT_EQ (point.x, -7.0f);
        }
    }

    // Through the middle of a triangle: the nearer edge and its normal.
    const SxRay2 ray { { -5, 1 }, { 20, 0 } };
    const SxVec2 a { 0, 0 }, b { 4, 0 }, c { 2, 4 };
    SxVec2 point, normal;
    ASSERT_TRUE (ray2IntersectTriangle (&ray, &a, &b, &c, &point, &normal));
    EXPECT_NEAR (point.x, 0.5f, 1e-5f); // on edge c -> a
    EXPECT_NEAR (point.y, 1.0f, 1e-5f);
    SxVec2 expected;
    edgeNormal2d (&c, &a, &expected);
    EXPECT_NEAR (normal.x, expected.x, 1e-6f);
    EXPECT_NEAR (normal.y, expected.y, 1e-6f);
    EXPECT_NEAR (std::hypot (normal.x, normal.y), 1.0f, 1e-6f);
    // The normal is optional; passing null must not change the answer.
    EXPECT_TRUE (ray2IntersectTriangle (&ray, &a, &b, &c, &point, nullptr));

    const SxRay2 away { { -5, 10 }, { 20, 0 } };
    EXPECT_FALSE (ray2IntersectTriangle (&away, &a, &b, &c, &point, &normal));

    // A crossing 10000 or more from the start records no point: no hit.
    const SxRay2 far { { -20000, 1 }, { 40000, 0 } };
    const SxVec2 fa { 0, 0 }, fb { 4, 0 }, fc { 2, 4 };
    // Earlier hits have written to the point, so it is preset again to reveal a write on this
    // miss.
    point = { -7, -7 };
    EXPECT_FALSE (ray2IntersectTriangle (&far, &fa, &fb, &fc, &point, &normal));
    EXPECT_EQ (point.x, -7.0f);
}
