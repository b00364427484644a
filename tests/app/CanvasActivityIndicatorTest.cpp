// The activity indicator on its own: made hidden when first asked for, shown
// centred and titled on the canvas it is handed, its mark still or spinning,
// and gone from its parent when hidden or when it goes.

#include "app/window/CanvasActivityIndicator.h"

#include "widgets/SxActivityContainer.h"

#include <gtest/gtest.h>

TEST (CanvasActivityIndicator, IsMadeHiddenThenShownCentredOnTheCanvasAndTitled)
{
    juce::Component canvas;
    canvas.setSize (400, 300);
    CanvasActivityIndicator indicator;
    EXPECT_EQ (indicator.get(), nullptr);

    indicator.show (&canvas, "Loading Preset", true, false);
    auto* container = indicator.get();
    ASSERT_NE (container, nullptr) << "made, though not shown";
    EXPECT_EQ (container->getParentComponent(), nullptr);

    indicator.show (&canvas, "Rendering...", false, true);
    EXPECT_EQ (indicator.get(), container) << "the same container, now shown";
    EXPECT_EQ (container->getParentComponent(), &canvas);
    EXPECT_TRUE (container->isVisible());
    EXPECT_EQ (container->getTitleLabel().getText(), "Rendering...");
    EXPECT_EQ (container->getBounds().getCentre(), canvas.getLocalBounds().getCentre());

    indicator.hide();
    EXPECT_EQ (indicator.get(), nullptr);
    EXPECT_EQ (canvas.getNumChildComponents(), 0);
    indicator.hide(); // nothing left to hide
}

TEST (CanvasActivityIndicator, WithoutACanvasItShowsWithoutAParentAndLeavesTheCanvasWhenItGoes)
{
    {
        CanvasActivityIndicator indicator;
        indicator.show (nullptr, "Saving...", true, true);
        ASSERT_NE (indicator.get(), nullptr);
        EXPECT_EQ (indicator.get()->getParentComponent(), nullptr);
        EXPECT_EQ (indicator.get()->getTitleLabel().getText(), "Saving...");
    }

    juce::Component canvas;
    canvas.setSize (200, 100);
    {
        CanvasActivityIndicator indicator;
        indicator.show (&canvas, "Saving...", true, true);
        EXPECT_EQ (canvas.getNumChildComponents(), 1);
    }
    EXPECT_EQ (canvas.getNumChildComponents(), 0) << "taken off the canvas when the indicator goes";
}
