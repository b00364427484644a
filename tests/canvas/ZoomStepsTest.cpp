// The canvas's zoom steps.

#include "canvas/GenericAppDocument.h"

#include <gtest/gtest.h>

namespace
{
// Checks the neighbouring zoom step in each direction, then the rounding to the nearest one.
// Outside the range the result is held to an end step, so 0.1 gives 0.125 both ways, and
// zoomStepAbove can return less than it was given: 20 gives 8.
TEST (CanvasZoomSteps, StepTables)
{
    struct Case { float from, out, in; };
    const Case cases[] = {
        { 0.1f, 0.125f, 0.125f }, { 0.125f, 0.125f, 0.25f }, { 0.2f, 0.125f, 0.25f }, { 0.6f, 0.5f, 0.75f },
        { 0.75f, 0.5f, 1.0f },    { 1.0f, 0.75f, 2.0f },      { 3.0f, 2.0f, 4.0f },    { 8.0f, 4.0f, 8.0f },
        { 12.0f, 8.0f, 8.0f },    { 20.0f, 16.0f, 8.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        EXPECT_EQ (GenericAppDocument::zoomStepBelow (c.from), c.out);
        EXPECT_EQ (GenericAppDocument::zoomStepAbove (c.from), c.in);
    }

    // The pinch's snap never climbs by itself: a step maps onto itself.
    for (float step : { 0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 4.0f, 8.0f })
        EXPECT_EQ (GenericAppDocument::nearestZoomStep (step), step);
    EXPECT_EQ (GenericAppDocument::nearestZoomStep (1.4f), 1.0f);
    EXPECT_EQ (GenericAppDocument::nearestZoomStep (1.6f), 2.0f);
    // 3 is midway between 2 and 4, and the tie goes up.
    EXPECT_EQ (GenericAppDocument::nearestZoomStep (3.0f), 4.0f);
}
} // namespace
