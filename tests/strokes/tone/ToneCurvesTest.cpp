#include "strokes/tone/SxToneCurves.h"

#include "filters/adjust/SxColourAdjust.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ToneCurves, IdentityTableIsWithinOneStep)
{
    SxPointList points { { 0.0f, 0.0f }, { 1.0f / 3.0f, 1.0f / 3.0f }, { 2.0f / 3.0f, 2.0f / 3.0f }, { 1.0f, 1.0f } };
    const std::vector<int> table = buildToneCurveTable (points);
    ASSERT_EQ (table.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_LE (std::abs (table[(size_t) i] - i), 1) << i;
    EXPECT_EQ (table[0], 0);
    EXPECT_EQ (points.size(), 4); // already complete
}

TEST (ToneCurves, CompletionAndEnds)
{
    // p1.x = 0.2 and p4.x = 0.8: the six points (0, p1.y) .. (1, p4.y).
    const SxFloatPoint p1 (0.2f, 0.3f), p2 (0.4f, 0.5f), p3 (0.6f, 0.55f), p4 (0.8f, 0.9f);
    SxPointList six { { 0.0f, 0.3f }, p1, p2, p3, p4, { 1.0f, 0.9f } };
    for (const float x : { 0.0f, 0.1f, 0.35f, 0.5f, 0.79f, 0.95f })
        EXPECT_FLOAT_EQ (evaluateToneCurve4 (x, p1, p2, p3, p4), evaluateToneCurve (x, six)) << x;

    // x = 1 is in no half-open interval (p4.y), but in the last closed one.
    const SxFloatPoint q1 (0.0f, 0.0f), q2 (0.3f, 0.6f), q3 (0.6f, 0.2f), q4 (1.0f, 0.4f);
    EXPECT_EQ (evaluateToneCurve4 (1.0f, q1, q2, q3, q4), 0.4f);
    EXPECT_EQ (evaluateToneCurve4 (-0.5f, q1, q2, q3, q4), 0.4f);
    SxPointList q { q1, q2, q3, q4 };
    EXPECT_NEAR (evaluateToneCurve (1.0f, q), 0.4f, 1e-5f);
    EXPECT_EQ (evaluateToneCurve (2.0f, q), 0.4f);

    // A list starting at 0.5 gains a point in front.
    SxPointList late { { 0.5f, 0.25f }, { 1.0f, 1.0f } };
    evaluateToneCurve (0.7f, late);
    ASSERT_EQ (late.size(), 3);
    EXPECT_EQ (late[0], SxFloatPoint (0.0f, 0.25f));

    SxPointList empty;
    EXPECT_EQ (evaluateToneCurve (0.5f, empty), 0.0f);
}

TEST (ToneCurves, EvaluatesOnTheGridAndClamps)
{
    // Linear points: the value is the grid value at or above x.
    SxPointList line { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    const float v = evaluateToneCurve (0.5f, line);
    EXPECT_GE (v, 0.5f);
    EXPECT_LT (v, 0.5f + 1.0f / 255.0f);

    // An overshooting curve is clamped to 1 (and to 0 below).
    SxPointList peak { { 0.0f, 0.0f }, { 0.45f, 1.0f }, { 0.55f, 1.0f }, { 1.0f, 0.0f } };
    const std::vector<float> d = buildSplineCurve (peak);
    bool overshoots = false;
    for (int i = 0; i <= 255; ++i)
    {
        const float x = (float) i / 255.0f;
        const float y = evaluateToneCurve (x, peak);
        EXPECT_GE (y, 0.0f);
        EXPECT_LE (y, 1.0f);
        overshoots = overshoots || y == 1.0f;
    }
    EXPECT_TRUE (overshoots);
    SxPointList peakTable = peak;
    const std::vector<int> table = buildToneCurveTable (peakTable);
    EXPECT_EQ (*std::max_element (table.begin(), table.end()), 255);

    // Points outside the square are clamped for the table; equal x and wild
    // values never give a value that is not a number.
    SxPointList wild { { -3.0f, 0.5f }, { 0.5f, 2.0f }, { 0.5f, 0.1f }, { 7.0f, 0.2f } };
    const std::vector<int> w = buildToneCurveTable (wild);
    for (const int e : w)
    {
        EXPECT_GE (e, 0);
        EXPECT_LE (e, 255);
    }
    SxPointList far { { 0.0f, 0.0f }, { 1.0e9f, 1.0f } };
    EXPECT_LE (evaluateToneCurve (5.0e8f, far), 1.0f); // ends, no hang
}
