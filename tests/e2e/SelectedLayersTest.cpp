// Several layers selected together in the program a user runs: the frame
// the placement tool draws around them goes where they go, and the keys that
// move them move nothing else. Judged by where the frame's handles show on
// the screen and where the layers panel's list stands.

#include "tests/e2e/support/UserSteps.h"
#include "tests/e2e/support/XdndSource.h"

#include <algorithm>

namespace lumetra::e2e
{
namespace
{
// A user's document of four layers: the photo's "Background" sheet and three
// pictures dropped on it.
class FourLayers : public StartedOnAPhoto
{
protected:
    void SetUp() override
    {
        StartedOnAPhoto::SetUp();
        if (HasFatalFailure())
            return;
        juce::StringArray files;
        for (int i = 0; i < 3; ++i)
            files.add (writePhoto (user.pictures().getChildFile ("p" + juce::String (i) + ".png"), 160, 120).getFullPathName());
        const auto map = run->screen();
        ASSERT_TRUE (map && map->named ("GenericAppDocument"));
        canvas = map->named ("GenericAppDocument")->bounds;
        hand->moveTo (canvas.getCentre());
        XdndSource source (user.screen().displayName());
        juce::String problem;
        ASSERT_TRUE (source.dropFiles (window->id, canvas.getCentre(), files, 10s, problem)) << problem;
        ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "p2 | p1 | p0 | Background"; }));
        ASSERT_TRUE (run->waitUntilIdle());
    }

    juce::Rectangle<int> canvas;
};

TEST_F (FourLayers, ArrowKeysMoveEveryLayerWithItsFrameAndLeaveTheListWhereItIs)
{
    // A click on a row that is not selected, beside its name: the row is
    // selected and keeps the keyboard focus.
    const auto row = waitForStill (*run, [] (const ScreenMap& m) -> const ScreenItem*
    {
        if (const auto* rows = m.named ("layerContainer"))
            for (const auto* item : m.inside (*rows))
                if (item->text == "p1")
                    return item;
        return nullptr;
    });
    ASSERT_TRUE (row);
    ASSERT_TRUE (hand->click ({ row->bounds.getX() - 20, row->bounds.getCentreY() }));
    const auto clicked = run->waitForScreen ([] (const ScreenMap& m)
    {
        const auto* rows = m.named ("layerContainer");
        const auto* focused = m.focused();
        return rows != nullptr && focused != nullptr && focused->path.startsWith (rows->path + ".");
    });
    ASSERT_TRUE (clicked) << "the click on the row did not take the keyboard focus into the list";
    ASSERT_TRUE (run->waitUntilIdle());

    ASSERT_TRUE (hand->key ("ctrl+a"));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto listBefore = run->screen();
    ASSERT_TRUE (listBefore && listBefore->named ("layerContainer"));
    const auto before = placementFrameOf (user.screen().grab (canvas));
    ASSERT_TRUE (before) << "no frame around the selected layers";

    // Each press moves them a pixel of the document's preview, whose longer
    // side is 1101 pixels.
    constexpr int presses = 24;
    for (int i = 0; i < presses; ++i)
        ASSERT_TRUE (hand->key ("Down"));
    ASSERT_TRUE (run->waitUntilIdle());

    const auto listAfter = run->screen();
    ASSERT_TRUE (listAfter && listAfter->named ("layerContainer"));
    EXPECT_EQ (listAfter->named ("layerContainer")->bounds, listBefore->named ("layerContainer")->bounds)
        << "the layers list scrolled";

    const auto after = placementFrameOf (user.screen().grab (canvas));
    ASSERT_TRUE (after) << "no frame around the selected layers after the keys";
    // The preview shows at the zoom its frame's width tells.
    const double zoom = (before->getRight() - before->getX()) / 1101.0;
    const int expected = juce::roundToInt (presses * zoom);
    const auto moved = after->getTopLeft() - before->getTopLeft();
    if (std::abs (moved.y - expected) > 2 || std::abs (moved.x) > 2)
        run->keepScreenshot ("frame-after-the-keys");
    EXPECT_NEAR (moved.y, expected, 2) << "the frame's corner moved " << moved.toString() << " on the screen";
    EXPECT_NEAR (moved.x, 0, 2);
}
} // namespace
} // namespace lumetra::e2e
