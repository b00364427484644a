// The blend modes and the hue ranges turn a colour's ramp ends and hue into a
// channel through one shared ramp; the blend modes truncate the result and
// the hue ranges round it. Both must stay as they are: a shared helper that
// took one rounding for both would change one family's pictures.

#include "filters/blend/SxBlendModes.h"
#include "filters/hue/SxHueSaturation.h"

#include <gtest/gtest.h>

TEST (HueRamp, BlendTruncatesWhereHueRangesRound)
{
    struct Case
    {
        double m1, m2, hue;
        int truncated, rounded;
    };
    const Case cases[] = {
        { 0.0, 1.0, 21.25, 127, 128 },  // half way up the first ramp: 127.5
        { 0.0, 1.0, 148.75, 127, 128 }, // half way down: 127.5
        { 0.0, 1.0, 100.0, 255, 255 },  // the flat top
        { 0.2, 1.0, 200.0, 51, 51 },    // the flat bottom: 0.2 x 255 = 51
        { 0.0, 1.0, 276.25, 127, 128 }, // above the circle, wrapped to 21.25
        { 0.0, 1.0, -233.75, 127, 128 },// below it, wrapped to 21.25
        { 0.1, 0.9, 10.0, 73, 74 },     // between the ends: 73.5
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hue);
        EXPECT_EQ (hslHueToChannel (c.m1, c.m2, c.hue), c.truncated);
        EXPECT_EQ (hslValueInt (c.m1, c.m2, c.hue), c.rounded);
    }
}

TEST (HueRamp, BothFormsFollowOneRampOverTheWholeCircle)
{
    // Wherever the ramp lands, the rounded channel is the truncated one or
    // one above it: the two differ in their rounding only.
    for (int step = -300; step <= 600; ++step)
    {
        const double hue = step * 0.85;
        const int truncated = hslHueToChannel (0.15, 0.85, hue);
        const int rounded = hslValueInt (0.15, 0.85, hue);
        ASSERT_TRUE (rounded == truncated || rounded == truncated + 1) << hue;
    }
    // The degree form is the byte form on a circle of 360.
    for (int degrees = 0; degrees <= 360; degrees += 5)
        EXPECT_EQ (hlsComponent (0.15, 0.85, degrees), hslValueInt (0.15, 0.85, degrees * 255.0 / 360.0)) << degrees;
}
