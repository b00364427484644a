// Every layer moved together and the move taken back, in the program's own
// window: the canvas shows again what it showed before, with no frame left
// on a sheet the pointer was never moved onto. Judged by the canvas's pixels.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
class GroupMoveUndo : public StartedOnAPhoto
{
};

TEST_F (GroupMoveUndo, LeavesNoFrameOnTheSheetThatCameBackUnderThePointer)
{
    // An object over the photo's "Background" sheet. It lies in the middle
    // of the picture, never within its left sixth.
    ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Object"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "Object | Background"; }));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto map = run->screen();
    ASSERT_TRUE (map && map->named ("GenericAppDocument"));
    const auto canvas = map->named ("GenericAppDocument")->bounds;
    // The canvas with the new object selected for the move tool; the
    // pointer rests on the list's entry, over the layers panel.
    const auto before = user.screen().grab (canvas);

    // Select All: one frame around both layers, the whole picture.
    hand->moveTo (canvas.getCentre());
    ASSERT_TRUE (hand->key ("ctrl+a"));
    juce::Rectangle<int> picture; // on the screen
    ASSERT_TRUE (waitUntil ([&]
    {
        picture = placementFrameOf (user.screen().grab (canvas)).value_or (juce::Rectangle<int>()) + canvas.getPosition();
        return picture.getWidth() > canvas.getWidth() / 3 && picture.getHeight() > canvas.getHeight() / 3;
    }, 10s)) << "Ctrl+A drew no frame around the whole picture";
    ASSERT_TRUE (run->waitUntilIdle());

    // A drag to the left inside the frame that ends in the picture's left
    // tenth, where only the "Background" sheet lies once the move is taken
    // back.
    const juce::Point<int> to (picture.getX() + picture.getWidth() / 10, picture.getCentreY());
    const juce::Point<int> from = to + juce::Point<int> (picture.getWidth() / 4, 0);
    ASSERT_TRUE (hand->drag (from, to));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto middle = before.getBounds().reduced (before.getWidth() / 4, before.getHeight() / 4);
    ASSERT_LT (shareAlike (before, user.screen().grab (canvas), middle, 8), 0.5) << "the drag moved nothing";

    // Ctrl+Z takes the move back, then Ctrl+0 fits the picture to the
    // window; the pointer rests where the drag ended. (The canvas before the
    // drag may still have shown the object's first quick picture.)
    ASSERT_TRUE (hand->key ("ctrl+z"));
    double back = 0.0;
    ASSERT_TRUE (waitUntil ([&]
    {
        back = shareAlike (before, user.screen().grab (canvas), middle, 8);
        return back > 0.9;
    }, 10s)) << "Ctrl+Z did not take the move back (" << back << " of the middle as before)";
    ASSERT_TRUE (run->waitUntilIdle());
    ASSERT_TRUE (hand->key ("ctrl+0"));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto resting = user.screen().grab (canvas);

    // The pointer goes to the layers panel, off the canvas: the canvas shows
    // just what it showed with the pointer resting on it. A frame on the
    // "Background" sheet under the resting pointer is one the pointer was
    // never moved onto: the sheet came back under it.
    const auto panel = map->named ("layerContainer");
    ASSERT_TRUE (panel);
    hand->moveTo (panel->visibleBounds.getCentre());
    ASSERT_TRUE (run->waitUntilIdle());
    const auto away = user.screen().grab (canvas);
    const double alike = shareAlike (resting, away, away.getBounds(), 8);
    if (alike < 0.999)
    {
        // The screen now, and the canvas as it showed with the pointer resting.
        const auto shot = run->keepScreenshot ("pointer-off-the-canvas");
        writePng (resting, shot.getSiblingFile (shot.getFileNameWithoutExtension() + "-before-it-went.png"));
    }
    EXPECT_GE (alike, 0.999) << "the canvas with the pointer resting where the drag ended shows more than without it";
}
} // namespace
} // namespace lumetra::e2e
