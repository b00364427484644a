// The keyboard after a file dialog: a user who finishes a save dialog with a
// click on its Save button, where the dialog stands beside the program's
// window, and goes on with a key without moving the pointer first, reaches
// the program's window with that key. On a desktop that leaves the keyboard
// where the programs put it (no window manager gives it back to the window
// a dialog came up over, as openbox does), the pointer then rests on the
// desktop, where the server would send the key: the window the dialog came
// up over takes the keyboard back itself.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
TEST (KeyboardAfterADialog, AKeyAfterTheSaveButtonReachesTheWindowWhereNoWindowManagerGivesItBack)
{
    // A large screen, the program's window in its top left corner (where the
    // user left it), and the file dialog in the screen's middle, its buttons
    // below the window.
    ProgramUser user (WindowManagerKind::none, { 2400, 1600 });
    ASSERT_TRUE (user.isReady());
    user.settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (user.settingsFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"windowSavedState\" val=\"20 40 1032 660\"/>\n</PROPERTIES>\n"));
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    std::unique_ptr<ProgramRun> run;
    const auto window = startWithPhoto (user, run, photo);
    ASSERT_TRUE (window);
    Hand hand (user, *run);

    // A step to take back later.
    ASSERT_TRUE (chooseFromList (hand, "addLayerButton", "Paper"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "Paper | Background"; }));
    ASSERT_TRUE (run->waitUntilIdle());
    hand.moveTo (window->content.getCentre());

    // Ctrl+S, the name typed at once, and the dialog's Save button clicked.
    const auto saved = user.pictures().getChildFile ("saved.png");
    ASSERT_TRUE (hand.key ("ctrl+s"));
    ASSERT_TRUE (run->waitForWindowTitled ("Save Image Location"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m)
    {
        const auto* dialog = windowTitled (m, "Save Image Location");
        return dialog != nullptr && m.focused() != nullptr && m.focused()->path.startsWith (dialog->path + ".");
    })) << "the dialog did not take the keyboard";
    ASSERT_TRUE (hand.type (saved.getFullPathName()));
    const auto savePlace = run->placeOf ([] (const ScreenMap& m) -> const ScreenItem*
    {
        if (const auto* dialog = windowTitled (m, "Save Image Location"))
            for (const auto* item : m.inside (*dialog))
                if (item->role == "button" && item->title == "Save")
                    return item;
        return nullptr;
    }, "the dialog's Save button");
    ASSERT_TRUE (savePlace);
    ASSERT_FALSE (window->content.contains (*savePlace)) << "the Save button lies over the program's window";
    ASSERT_TRUE (hand.click (*savePlace));
    ASSERT_TRUE (waitUntil ([&] { return readPicture (saved).isValid(); }, 30s)) << "the picture was not saved";
    ASSERT_TRUE (run->waitUntilIdle());

    // The pointer stays where it was; the next key takes the sheet back.
    ASSERT_TRUE (hand.key ("ctrl+z"));
    EXPECT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "Background"; }))
        << "Ctrl+Z after the dialog did not reach the program's window";
}
} // namespace lumetra::e2e
