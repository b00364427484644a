// The tips of the program a user runs: moving the pointer straight from one
// button to the next grows the tip's window for the longer tip, and the
// whole tip shows at once, its frame all round.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
struct TipCase
{
    const char* label;
    WindowManagerKind windowManager;
    const char* from;
    const char* to;
};

class TipToTheNextButton : public ::testing::TestWithParam<TipCase>
{
};

// The one tip window of the program on the screen, if one shows.
std::optional<XWindow> tipWindow (ProgramOnAPhoto& p)
{
    const auto windows = unmanagedWindowsOf (p.user, *p.run);
    if (windows.size() != 1)
        return std::nullopt;
    return windows.front();
}

// How many pixels of the picture's outermost ring are not the tip's white
// frame.
int framePixelsMissing (const juce::Image& tip)
{
    int missing = 0;
    const juce::Image::BitmapData pixels (tip, juce::Image::BitmapData::readOnly);
    auto check = [&] (int x, int y)
    {
        const auto c = pixels.getPixelColour (x, y);
        if (c.getRed() < 225 || c.getGreen() < 225 || c.getBlue() < 225)
            ++missing;
    };
    for (int x = 0; x < tip.getWidth(); ++x)
    {
        check (x, 0);
        check (x, tip.getHeight() - 1);
    }
    for (int y = 1; y < tip.getHeight() - 1; ++y)
    {
        check (0, y);
        check (tip.getWidth() - 1, y);
    }
    return missing;
}

TEST_P (TipToTheNextButton, TheGrownTipShowsWhole)
{
    const auto& c = GetParam();
    ProgramOnAPhoto p (c.windowManager);
    ASSERT_TRUE (p.ready);
    auto& screen = p.user.screen();
    const auto map = p.run->screen();
    ASSERT_TRUE (map);
    const auto* from = map->named (c.from);
    const auto* to = map->named (c.to);
    ASSERT_TRUE (from != nullptr && to != nullptr);
    const auto fromCentre = from->centre(), toCentre = to->centre();

    screen.moveTo (fromCentre);
    std::optional<XWindow> first;
    ASSERT_TRUE (waitUntil ([&] { first = tipWindow (p); return first.has_value(); }, 10s)) << "no tip showed";
    ASSERT_TRUE (p.run->waitUntilStill());
    first = tipWindow (p);
    ASSERT_TRUE (first);

    // Straight onto the next button, as a quick hand gets there.
    screen.moveTo (toCentre);
    std::optional<XWindow> grown;
    ASSERT_TRUE (waitUntil ([&]
    {
        grown = tipWindow (p);
        return grown && grown->content.getWidth() > first->content.getWidth();
    }, 10s)) << "the tip did not grow for the longer tip";
    ASSERT_TRUE (p.run->waitUntilStill());
    grown = tipWindow (p);
    ASSERT_TRUE (grown);

    const auto shown = p.grab (grown->content);
    const int missing = framePixelsMissing (shown);
    if (missing > 0)
        p.run->keepScreenshot ("grown-tip");
    EXPECT_EQ (missing, 0) << "the tip " << grown->content.toString() << " (first " << first->content.toString()
                           << ") shows only part of its frame";
}

// A tip stays a moment after the pointer leaves its control: a click on
// what lies under it goes through it, as if the tip were not there. Here
// the layers panel's add button's tip lies over the top row's eye, which
// the user clicks at once to hide the sheet just added.
TEST (TipsOnTheWay, AClickWhereATipShowsReachesWhatLiesUnderIt)
{
    ProgramOnAPhoto p (WindowManagerKind::openbox, 640, 480);
    ASSERT_TRUE (p.ready);
    auto& screen = p.user.screen();
    Hand hand (p.user, *p.run);
    ASSERT_TRUE (chooseFromList (hand, "addLayerButton", "Paper"));
    ASSERT_TRUE (p.run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "Paper | Background"; }));
    ASSERT_TRUE (p.run->waitUntilIdle());
    const auto map = p.run->screen();
    ASSERT_TRUE (map);
    const auto* add = map->named ("addLayerButton");
    const auto eyes = map->allNamed ("layerVisibleCheckbox");
    ASSERT_TRUE (add != nullptr && eyes.size() == 2) << map->describe();
    // The top row's.
    const auto eye = *(eyes[0]->bounds.getY() < eyes[1]->bounds.getY() ? eyes[0] : eyes[1]);

    const auto canvas = map->named ("GenericAppDocument")->bounds;
    const auto shown = p.grab (canvas);

    screen.moveTo (add->centre());
    std::optional<XWindow> tip;
    ASSERT_TRUE (waitUntil ([&]
    {
        const auto windows = unmanagedWindowsOf (p.user, *p.run);
        if (windows.size() == 1)
            tip = windows.front();
        return tip.has_value();
    }, 10s)) << "no tip showed over the add button";
    const auto under = tip->content.getIntersection (eye.visibleBounds);
    ASSERT_FALSE (under.isEmpty()) << "the tip " << tip->content.toString() << " does not lie over the eye "
                                   << eye.visibleBounds.toString();

    ASSERT_TRUE (screen.click (under.getCentre()));
    // The sheet goes from the canvas.
    const bool hidden = waitUntil ([&] { return differingShare (shown, p.grab (canvas)) > 0.01; }, 10s);
    if (! hidden)
        p.run->keepScreenshot ("eye-clicked");
    EXPECT_TRUE (hidden) << "the click on the eye under the tip did not hide the sheet (the eye " << eye.describe()
                         << ", the tip " << tip->content.toString() << ", clicked at " << under.getCentre().toString() << ")";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, TipToTheNextButton,
    ::testing::Values (TipCase { "openbox_undoToZoomIn", WindowManagerKind::openbox, "undoButton", "zoomInButton" },
                       TipCase { "openbox_redoToZoomOut", WindowManagerKind::openbox, "redoButton", "zoomOutButton" }),
    [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
