// The program started as the plug-in starts it (the host's request in the
// hand-off folder, the command line "photoshop "), under an address-space
// limit that leaves room for the window and for reading the host's picture,
// but not for rendering it at its size. The picture is weighed before it is
// read and refused in words; the notice is the only box on the screen, the
// keyboard answers it, the window's close does not put a question to Quit
// or Apply over it (nothing was opened to apply), and the run ends with the
// host told that nothing was applied.

#include "tests/e2e/AddressSpaceLimit.h"
#include "tests/e2e/support/UserSteps.h"
#include "tests/gui/HandoffRequest.h"

#include "platform/CommandLine.h"

namespace lumetra::e2e
{
namespace
{
// 6000 x 4000: 72 MB of the host's pixels beside a full-size render of
// some 830 MB, more than the whole limit, whatever the program maps at
// rest (some 180 to 280 MB under a limit, with the processors it has); the
// pixels and the program's picture (96 MB) would be read in what is left.
constexpr int hostWidth = 6000, hostHeight = 4000;
constexpr juce::int64 limit = (juce::int64) 850 << 20;

const juce::String refusalTitle = "Photo Not Opened";
const juce::String refusalStart = "Cannot open the host's picture: the picture is too large to render in the memory available ("
                                  + juce::String (hostWidth) + " x " + juce::String (hostHeight) + " pixels need about ";
const juce::String refusalEnd = " MB are free). Nothing was changed.";

enum class Answer
{
    returnKey,  // Return, on the notice
    closeWindow // the close button of the main window's frame, while the notice is up
};

struct RefusalCase
{
    const char* label;
    Answer answer;
};

class HostPictureTooLarge : public ::testing::TestWithParam<RefusalCase>
{
};

// The notice's text, as its labels show it.
juce::String noticeText (const ScreenMap& map)
{
    const auto* notice = windowTitled (map, refusalTitle);
    return notice != nullptr ? textOf (map, *notice) : juce::String();
}

// Whether something on the screen offers to apply.
const ScreenItem* applyOffered (const ScreenMap& map)
{
    for (const auto& item : map.items)
        if (item.name == "pluginQuitAlertApplyButton" || item.name == "pluginQuitAlert"
            || (item.role == "button" && item.title == "Apply"))
            return &item;
    return nullptr;
}
} // namespace

TEST_P (HostPictureTooLarge, IsRefusedInWordsOneBoxAtATimeAndTheHostHearsNothingWasApplied)
{
    ProgramUser user (WindowManagerKind::openbox);
    ASSERT_TRUE (user.isReady());
    ASSERT_TRUE (test::writeHandoffRequest (user.dataFolder(), hostWidth, hostHeight));
    const auto handedBack = user.dataFolder().getChildFile (handoff::dataFileName);

    std::unique_ptr<ProgramRun> run;
    {
        const AddressSpaceLimit limited (limit);
        ASSERT_TRUE (limited.isSet());
        run = user.start ({ platform::pluginCommandLine });
    }
    const auto window = run->waitForMainWindow();
    ASSERT_TRUE (window);

    // The refusal, once it has the keyboard, as the only box.
    const auto shown = run->waitForScreen ([] (const ScreenMap& m)
    {
        const auto* notice = windowTitled (m, refusalTitle);
        return notice != nullptr && notice->flags.containsChar ('F') && noticeText (m).contains (refusalEnd);
    }, 30s);
    ASSERT_TRUE (shown) << "no refusal with the keyboard showed; the program " << (run->isRunning() ? "runs" : "ended");
    const auto text = noticeText (*shown);
    EXPECT_TRUE (text.contains (refusalStart)) << text;
    EXPECT_EQ (shown->windows().size(), 2u) << "boxes beside the main window:\n" << shown->describe();
    EXPECT_EQ (applyOffered (*shown), nullptr) << shown->describe();

    // (Either answer ends the program: what the hand reports of it after is
    // not asked; the end is.)
    Hand hand (user, *run);
    if (GetParam().answer == Answer::returnKey)
    {
        // The notice has the keyboard: Return is its one button's key.
        hand.key ("Return");
    }
    else
    {
        // Openbox puts the close button at the right end of the title bar,
        // ten pixels in from the frame's corner. (The keyboard stays with
        // the notice, as the program gives it back there.)
        const auto frame = window->content;
        hand.clickFrameButton ({ frame.getRight() - 10, frame.getY() - 10 });
    }

    // The run ends; had a question come up instead, it is named.
    if (! waitUntil ([&] { return ! run->isRunning(); }, 20s))
    {
        if (const auto map = run->screen())
        {
            EXPECT_EQ (applyOffered (*map), nullptr) << "Apply is offered where nothing was opened:\n" << map->describe();
            ADD_FAILURE() << "the run did not end; the screen shows:\n" << map->describe();
        }
        run->keepScreenshot ("still-running");
    }
    const auto end = run->waitForEnd (5s);
    EXPECT_TRUE (end.ended && end.exitCode == 0) << "exit code " << end.exitCode << ", signal " << end.signal << "\n"
                                                 << run->standardError();
    // The plug-in reads a result only from the signal file the hand-back
    // writes.
    EXPECT_FALSE (handedBack.exists()) << "a result was handed back";
}

INSTANTIATE_TEST_SUITE_P (Answers, HostPictureTooLarge,
                          ::testing::Values (RefusalCase { "ReturnKey", Answer::returnKey },
                                             RefusalCase { "WindowClosed", Answer::closeWindow }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace lumetra::e2e
