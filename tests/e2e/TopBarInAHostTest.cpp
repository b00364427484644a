// The top bar of the program started as the plug-in starts it: the host's
// request in the hand-off folder and the command line "photoshop ". There
// the save button ("Apply to Photo") hands the picture back to the host (the
// result and the settings it was made with) and ends the program at once,
// where the standalone program's save button offers a list of the picture
// or the project.

#include "tests/e2e/support/ProgramRun.h"
#include "tests/gui/HandoffRequest.h"

#include "platform/CommandLine.h"

namespace lumetra::e2e
{
TEST (TopBarInAHost, TheSaveButtonHandsThePictureBackToTheHost)
{
    ProgramUser user (WindowManagerKind::openbox);
    ASSERT_TRUE (user.isReady());
    ASSERT_TRUE (test::writeHandoffRequest (user.dataFolder(), 64, 48));
    const auto handedBack = user.dataFolder().getChildFile (handoff::dataFileName);

    auto run = user.start ({ platform::pluginCommandLine });
    ASSERT_TRUE (run->waitForMainWindow());
    // The host's picture is read a moment after start-up.
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& map) { return map.withText ("Doc Size: 64 x 48") != nullptr; }));
    ASSERT_TRUE (run->waitUntilIdle());

    const auto button = run->waitForNamed ("savePhotoButton");
    ASSERT_TRUE (button);
    EXPECT_NE (run->screen()->withText ("Apply to Photo"), nullptr);
    user.screen().click (button->centre());
    if (! waitUntil ([&] { return ! run->isRunning(); }, 20s))
        if (const auto map = run->screen(); map && map->named ("popovercomboBoxLabel0") != nullptr)
            ADD_FAILURE() << "the save button opened a list:\n" << map->describe();
    const auto end = run->waitForEnd (5s);
    EXPECT_TRUE (end.ended && end.exitCode == 0) << "the program did not hand its picture back and end";
    ASSERT_TRUE (handedBack.existsAsFile());
    juce::MemoryBlock signal;
    ASSERT_TRUE (handedBack.loadFileAsData (signal));
    ASSERT_EQ (signal.getSize(), 4u);
    EXPECT_EQ (signal[0], 32) << "the result is not marked as applied";

    // The result in the image file, under the program's name, with the
    // settings it was made with.
    handoff::HandoffResult result;
    handoff::FileSource source (user.dataFolder().getChildFile (handoff::imageFileName).getFullPathName().toStdString());
    ASSERT_TRUE (handoff::readResult (source, (int64_t) 64 * 3 * 48, result));
    EXPECT_EQ (result.name, "Lumetra");
    EXPECT_EQ (handoff::checkActionText (result.actionText), "");
    EXPECT_EQ (result.pixels.size(), (size_t) (64 * 3 * 48));
}
} // namespace lumetra::e2e
