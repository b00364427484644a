// The menu bar of the program a user runs answers from the start, whichever
// window manager gives the window its focus and however busy the machine.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
namespace
{
class MenusFromTheStart : public ::testing::TestWithParam<WindowManagerKind>
{
};

TEST_P (MenusFromTheStart, TheFileMenuOpensAtTheFirstClickAfterTheStart)
{
    ProgramUser user (GetParam());
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    auto run = user.start ({ photo.getFullPathName() });
    const auto window = run->waitForMainWindow();
    ASSERT_TRUE (window);
    user.screen().moveTo (window->content.getCentre());
    ASSERT_TRUE (run->waitUntilIdle());

    ASSERT_TRUE (run->chooseMenu ("File", "Save Photo..."));
    EXPECT_TRUE (run->waitForWindowTitled ("Save Image Location"));
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, MenusFromTheStart,
                          ::testing::Values (WindowManagerKind::openbox, WindowManagerKind::twm),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });
} // namespace
} // namespace lumetra::e2e
