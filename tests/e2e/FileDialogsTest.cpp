// The file dialogs of the program a user runs, opened by their keys: the
// name typed at once goes into the name box, and Return saves or opens that
// name.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
namespace
{
struct DialogCase
{
    const char* label;
    WindowManagerKind windowManager;
};

class TypedAtOnce : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P (TypedAtOnce, CtrlSTakesTheNameTypedAtOnceAndReturnSavesIt)
{
    ProgramUser user (GetParam().windowManager);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    const auto photoBytes = photo.loadFileAsString();

    auto run = user.start ({ photo.getFullPathName() });
    const auto window = run->waitForMainWindow();
    ASSERT_TRUE (window);
    ASSERT_TRUE (run->waitUntilIdle());

    auto& screen = user.screen();
    // Under a window manager whose focus follows the pointer, the pointer
    // rests on the window as a user's does.
    screen.moveTo (window->content.getCentre());
    screen.key ("ctrl+s");
    ASSERT_TRUE (run->waitForWindowTitled ("Save Image Location"));
    screen.type ("typed");
    screen.key ("Return");

    const auto saved = user.pictures().getChildFile ("typed.jpg");
    EXPECT_TRUE (waitUntil ([&] { return saved.existsAsFile() && readPicture (saved).isValid(); }, 30s))
        << "no typed.jpg was written; the screen showed:\n" << (run->screen() ? run->screen()->describe() : "");
    EXPECT_EQ (photo.loadFileAsString(), photoBytes) << "the user's photo was changed";
    ASSERT_TRUE (run->waitUntilIdle());
    EXPECT_EQ (readPicture (saved).getWidth(), 320);
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, TypedAtOnce,
                          ::testing::Values (DialogCase { "openbox", WindowManagerKind::openbox },
                                             DialogCase { "twm", WindowManagerKind::twm }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
