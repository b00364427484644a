// Starts and ends of the program a user runs: its one standard-output line
// and the version it stores, ended as a user ends it (the main window closed
// as the window manager closes it); a second start that hands its photo to
// the running program, which then tells what it made of it; and a crash (the
// signal a fault raises, sent from outside), which leaves its dump, tells the
// user in a message of its own and ends the program with the signal.

#include "tests/e2e/support/UserSteps.h"

#include <csignal>
#include <unistd.h>

namespace lumetra::e2e
{
namespace
{
juce::StringArray outputLines (const ProgramRun& run)
{
    auto lines = juce::StringArray::fromLines (run.standardOutput());
    lines.removeEmptyStrings();
    return lines;
}

// The version the program stored in its settings.
juce::String storedVersion (const ProgramUser& user)
{
    auto xml = juce::parseXML (user.settingsFile());
    if (xml == nullptr)
        return "(no settings file " + user.settingsFile().getFullPathName() + ")";
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == "lastVersionNumber")
            return e->getStringAttribute ("val");
    return {};
}

// A start with nothing to open, once its window shows and it waits for the
// user; null (and a failure) when it does not get there.
std::unique_ptr<ProgramRun> startAndWait (ProgramUser& user, std::optional<XWindow>& window)
{
    auto run = user.start();
    window = run->waitForMainWindow();
    if (! window || ! run->waitUntilIdle())
        return nullptr;
    return run;
}

// Closes the main window as the window manager does when its user closes
// it; the program's end (not ended when it stays).
test::ProgramEnd closeTheWindow (ProgramUser& user, ProgramRun& run, const XWindow& window)
{
    if (! user.screen().closeWindow (window.id))
        return {};
    return run.waitForEnd (20s);
}
} // namespace

TEST (ProgramStart, PrintsItsProcessIdsOnceAndWritesTheVersionIntoTheSettings)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());

    std::optional<XWindow> window;
    auto run = startAndWait (user, window);
    ASSERT_TRUE (run);
    const auto end = closeTheWindow (user, *run, *window);
    EXPECT_TRUE (end.ended && end.exitCode == 0) << "closing the window did not end the program: exit code "
                                                 << end.exitCode << ", signal " << end.signal;

    const auto expected = juce::String::formatted ("PID: %i; PPID: %i", (int) run->pid(), (int) ::getpid());
    EXPECT_EQ (outputLines (*run), juce::StringArray (expected));
    EXPECT_TRUE (run->standardOutput().endsWith ("\n"));
    EXPECT_EQ (storedVersion (user), "65794");

    // A second run of this version reads it back and writes it again.
    auto again = startAndWait (user, window);
    ASSERT_TRUE (again);
    EXPECT_EQ (closeTheWindow (user, *again, *window).shellStatus(), 0);
    EXPECT_EQ (outputLines (*again).size(), 1);
    EXPECT_EQ (storedVersion (user), "65794");
}

// The second start hands over its command line and ends; the running program
// opens what it names, a photo with a blank in its name that is not really a
// picture, and says so, naming it whole.
TEST (ProgramStart, ASecondStartHandsItsPhotoPathToTheRunningProgram)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    const auto photo = user.pictures().getChildFile ("photo one.jpg");
    ASSERT_TRUE (photo.replaceWithText ("not really a picture"));

    std::optional<XWindow> window;
    auto first = startAndWait (user, window);
    ASSERT_TRUE (first);
    // The running program has printed its line once it listens.
    ASSERT_EQ (outputLines (*first).size(), 1);

    auto second = user.start ({ photo.getFullPathName() });
    EXPECT_EQ (second->waitForEnd (20s).shellStatus(), 0);
    // The second start never got as far as host detection.
    EXPECT_TRUE (outputLines (*second).isEmpty());

    Hand hand (user, *first);
    const auto map = first->waitForScreen ([] (const ScreenMap& m) { return windowTitled (m, "Photo Not Opened") != nullptr; });
    ASSERT_TRUE (map) << "the running program did not tell what it made of the photo handed over";
    const auto said = textOf (*map, *windowTitled (*map, "Photo Not Opened"));
    EXPECT_TRUE (said.contains (photo.getFullPathName() + ": not a picture this program can open")) << said;
    ASSERT_TRUE (answer (hand, "Photo Not Opened", "OK"));
    ASSERT_TRUE (first->waitUntilIdle());
    const auto after = first->screen();
    ASSERT_TRUE (after);
    EXPECT_EQ (windowTitled (*after, "Photo Not Opened"), nullptr) << "the photo was handed over more than once";

    const auto end = closeTheWindow (user, *first, *window);
    EXPECT_TRUE (end.ended && end.exitCode == 0);
}

// A fault's signal (sent from outside, as a fault raises it) is caught: the
// dump is written, a message of its own (a process of its own, titled
// "Exception") tells the user, and the program ends with the signal. The
// message goes when the user answers it.
TEST (ProgramStart, ACrashWritesItsDumpTellsTheUserAndEndsWithTheSignal)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    std::optional<XWindow> window;
    auto run = startAndWait (user, window);
    ASSERT_TRUE (run);

    const auto end = run->endWithSignal (SIGSEGV);
    EXPECT_TRUE (end.ended && end.signal == SIGSEGV) << "exit code " << end.exitCode << ", signal " << end.signal;

    // The message shows and goes at the user's answer.
    EXPECT_TRUE (answerCrashMessage (user, run->pid()));

    const auto dumps = user.configFolder().getChildFile ("QuorlanCommon/CrashDumps").findChildFiles (juce::File::findFiles, false, "*.dmp");
    ASSERT_EQ (dumps.size(), 1);
    EXPECT_EQ (dumps[0].getFileNameWithoutExtension().length(), 36);
    EXPECT_GT (dumps[0].getSize(), 0);
}
} // namespace lumetra::e2e
