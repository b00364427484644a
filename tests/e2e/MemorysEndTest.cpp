// The program a user runs at the end of its memory: its address space limited
// while it runs to a fixed room past what it has mapped (prlimit on its
// process, as `prlimit --as --pid` does). The window still paints a picture
// that fills it.

#include "tests/e2e/support/ProgramRun.h"

#include <sys/resource.h>

namespace lumetra::e2e
{
namespace
{
constexpr juce::int64 megabytes = (juce::int64) 1 << 20;

// What the process has mapped now (its address space, as the limit counts
// it); -1 when it cannot be read.
juce::int64 mappedBytes (pid_t process)
{
    const auto status = juce::File ("/proc/" + juce::String (process) + "/status").loadFileAsString();
    if (! status.contains ("VmSize:"))
        return -1;
    return status.fromFirstOccurrenceOf ("VmSize:", false, false).trim().getLargeIntValue() * 1024;
}

// Sets the process's address-space limit (soft and hard) to `bytes`.
bool limitAddressSpace (pid_t process, juce::int64 bytes)
{
    const rlimit limit { (rlim_t) bytes, (rlim_t) bytes };
    return bytes > 0 && ::prlimit (process, RLIMIT_AS, &limit, nullptr) == 0;
}
} // namespace

// The canvas paints the checkerboard under a picture one row of cells at a
// time: the framework's own fill asked for an edge table of every cell at
// once, over a hundred megabytes for a picture filling this window, at every
// paint, and wrote through the null it got when the memory was short; the
// window ended. Here a photo fills the maximised window, the room left is
// 64 MB, and Tab hides the panels and shows them again: the canvas paints the
// picture whole twice, and the window looks as it did.
TEST (MemorysEnd, APictureFillingTheWindowPaintsWithLittleMemoryLeft)
{
    ProgramUser user (WindowManagerKind::openbox);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.png"), 1500, 1000);
    auto run = user.start ({ photo.getFullPathName() });
    auto window = run->waitForMainWindow();
    ASSERT_TRUE (window);
    ASSERT_TRUE (run->waitUntilIdle());

    // Maximised by a double click on its title bar (openbox's own).
    auto& screen = user.screen();
    const auto before = window->content;
    screen.doubleClick ({ before.getCentreX(), before.getY() - 8 });
    ASSERT_TRUE (waitUntil ([&]
    {
        window = screen.window (window->id);
        // Wholly on the screen: the window manager sizes the window first and
        // moves it after.
        return window && screen.screen().contains (window->content)
               && window->content.getWidth() >= screen.screen().getWidth() - 20
               && window->content.getHeight() > before.getHeight() + 200;
    }, 10s)) << "the window was not maximised: " << (window ? window->content.toString() : juce::String ("gone"));
    // As the program holds it and has drawn it, the pointer's hover over the
    // picture included.
    window = run->waitUntilItHolds (window->id);
    ASSERT_TRUE (window);
    ASSERT_TRUE (run->waitUntilIdle());
    screen.moveTo (window->content.getCentre());
    ASSERT_TRUE (run->waitUntilStill());
    window = run->waitUntilItHolds (window->id);
    ASSERT_TRUE (window);
    const auto painted = screen.grab (window->content);

    const auto mapped = mappedBytes (run->pid());
    ASSERT_GT (mapped, 0);
    ASSERT_TRUE (limitAddressSpace (run->pid(), mapped + 64 * megabytes));

    for (const auto* step : { "the panels hidden", "the panels shown" })
    {
        SCOPED_TRACE (step);
        screen.key ("Tab");
        ASSERT_TRUE (run->waitUntilIdle()) << "the window ended in its paint:\n" << run->standardError();
    }
    const auto now = screen.window (window->id);
    ASSERT_TRUE (now && now->content == window->content) << "the window moved";
    EXPECT_EQ (countDifferentPixels (screen.grab (window->content), painted, 2), 0)
        << "the window does not look as it did; " << run->keepScreenshot ("after-tab").getFullPathName();
}
} // namespace lumetra::e2e
