// The main window's first size from the width of all displays.

#include "app/GenericApplication.h"

#include <gtest/gtest.h>

namespace
{
TEST (MainWindowSize, ThreeTenthsOfTheDesktopWithinLimits)
{
    struct Case { int desktop, width, height; };
    const Case cases[] = {
        { 1920, 1024, 601 },  // 576 clamped up; 374 raised to 601
        { 7680, 1920, 1497 }, // 2304 clamped down; the height from the unclamped width
        { 4000, 1200, 780 },
        { 0, 1024, 601 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.desktop);
        EXPECT_EQ (QuorMainWindow::computeInitialSize (c.desktop), juce::Point<int> (c.width, c.height));
    }
}
} // namespace
