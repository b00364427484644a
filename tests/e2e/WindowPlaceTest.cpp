// Where the program's window comes back: the user moves it by its title bar
// (or leaves it where it came), quits, and at every start after that its
// content stands where it stood, as large as it was, under openbox (which
// tells the frame it puts around a window) and twm (which tells none).

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
namespace
{
struct PlaceCase
{
    const char* label;
    WindowManagerKind windowManager;
    // Moved by its title bar before the first quit. (twm holds the whole
    // server while it moves a window by its title bar, where no input of the
    // test's reaches it: a window under twm stays where it came.)
    bool movedFirst;
};

class WindowPlace : public ::testing::TestWithParam<PlaceCase>
{
};

// The program's window once it is shown and waits for the user.
std::optional<XWindow> shownAndAtRest (ProgramUser& user, ProgramRun& run)
{
    const auto window = run.waitForMainWindow();
    if (! window || ! run.waitUntilIdle())
        return std::nullopt;
    return user.screen().window (window->id);
}

// File > Quit, and the program ends by itself.
bool quitFromTheMenu (ProgramUser& user, ProgramRun& run)
{
    if (! run.chooseMenu ("File", "Quit"))
        return false;
    const auto end = run.waitForEnd (20s);
    EXPECT_EQ (end.shellStatus(), 0) << "the program did not end well";
    return ! run.isRunning();
}

TEST_P (WindowPlace, ComesBackWhereTheUserLeftIt)
{
    ProgramUser user (GetParam().windowManager);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);

    juce::Rectangle<int> left;
    {
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);

        left = window->content;
        if (GetParam().movedFirst)
        {
            // Dragged by its title bar, just above the content, up and left.
            const auto grip = juce::Point<int> (window->content.getCentreX(), window->content.getY() - 8);
            const juce::Point<int> by (-150, -90);
            user.screen().drag (grip, grip + by);
            ASSERT_TRUE (waitUntil ([&]
            {
                const auto now = user.screen().window (window->id);
                return now && now->content.getPosition() != window->content.getPosition();
            }, 10s)) << "the window did not move";
            ASSERT_TRUE (run->waitUntilIdle());
            left = user.screen().window (window->id)->content;
        }
        ASSERT_EQ (left.withPosition (0, 0), window->content.withPosition (0, 0)) << "moving the window changed its size";
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }

    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE ("restart " + std::to_string (start));
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);
        EXPECT_EQ (window->content, left) << "the window's content came back at " << window->content.toString()
                                          << ", not where it was left, " << left.toString();
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, WindowPlace,
                          ::testing::Values (PlaceCase { "openbox_moved", WindowManagerKind::openbox, true },
                                             PlaceCase { "twm", WindowManagerKind::twm, false }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
