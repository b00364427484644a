// The launcher the program tests start the real program with, driven with
// small system programs: what reaches the child's environment, folder and
// output, how its end is reported, and a start that fails.

#include "tests/support/ProgramLauncher.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

using namespace lumetra::test;

namespace
{
// Kept outside the helper so that the launch object outlives the call: the test first catches the
// reported failure, then questions this object about its id, its state and its end.
LaunchedProgram failedStart;

void startMissingProgram()
{
    ProgramLaunch launch;
    launch.program = "/nonexistent/lumetra-missing";
    failedStart = LaunchedProgram (launch);
}
} // namespace

TEST (ProgramLauncher, TheChildGetsTheEnvironmentFolderAndOutputFilesAsked)
{
    TemporaryFolder folder;
    ::setenv ("LUMETRA_LAUNCHER_KEPT", "kept", 1);
    ::setenv ("LUMETRA_LAUNCHER_GONE_A", "a", 1);
    ::setenv ("LUMETRA_LAUNCHER_GONE_B", "b", 1);
    ::setenv ("LUMETRA_LAUNCHER_EXACT", "exact", 1);
    ::setenv ("LUMETRA_LAUNCHER_EXACTLY", "longer name", 1);
    ::setenv ("LUMETRA_LAUNCHER_REPLACED", "inherited", 1);

    ProgramLaunch launch;
    launch.program = "/bin/sh";
    // The order matters: pwd runs after env, so the working folder is the last line on standard
    // output, while the echo goes to standard error alone.
    launch.arguments = { "-c", "env; pwd; echo to-error >&2" };
    // One pattern ends in a star and must take both GONE_A and GONE_B; the other is a full name
    // and must leave EXACTLY alone, although that name begins with it.
    launch.removedVariables = { "LUMETRA_LAUNCHER_GONE_*", "LUMETRA_LAUNCHER_EXACT" };
    launch.setVariables.set ("LUMETRA_LAUNCHER_REPLACED", "set");
    launch.setVariables.set ("LUMETRA_LAUNCHER_NEW", "new value");
    launch.workingFolder = folder.getFolder();
    launch.standardOutput = folder.getChildFile ("out.txt");
    launch.standardError = folder.getChildFile ("err.txt");
    // Gives the output file old content, so that the check below can tell a file started afresh
    // from one appended to.
    folder.getChildFile ("out.txt").replaceWithText ("left from before\n");

    LaunchedProgram program (launch);
    const auto end = program.waitForEnd (std::chrono::seconds (20));
    // Cleared before the first ASSERT, which would leave the test on failure and let these
    // variables leak into later tests of the same process.
    for (auto* name : { "LUMETRA_LAUNCHER_KEPT", "LUMETRA_LAUNCHER_GONE_A", "LUMETRA_LAUNCHER_GONE_B",
                        "LUMETRA_LAUNCHER_EXACT", "LUMETRA_LAUNCHER_EXACTLY", "LUMETRA_LAUNCHER_REPLACED" })
        ::unsetenv (name);

    ASSERT_TRUE (end.ended);
    EXPECT_EQ (end.exitCode, 0);
    EXPECT_EQ (end.shellStatus(), 0);

    const auto out = nonEmptyLines (folder.getChildFile ("out.txt"));
    juce::StringArray ours;
    for (const auto& line : out)
        if (line.startsWith ("LUMETRA_LAUNCHER_"))
            ours.add (line);
    // env promises no order, so the lines are sorted to match the list below. GONE_A, GONE_B and
    // EXACT must be missing from it, and REPLACED must appear once, with the new value.
    ours.sort (false);
    EXPECT_EQ (ours, juce::StringArray ({ "LUMETRA_LAUNCHER_EXACTLY=longer name", "LUMETRA_LAUNCHER_KEPT=kept",
                                          "LUMETRA_LAUNCHER_NEW=new value", "LUMETRA_LAUNCHER_REPLACED=set" }));
    EXPECT_FALSE (out.contains ("left from before"));
    EXPECT_EQ (out[out.size() - 1], folder.getFolder().getFullPathName());
    EXPECT_EQ (nonEmptyLines (folder.getChildFile ("err.txt")), juce::StringArray ("to-error"));
}

TEST (ProgramLauncher, AnEndBySignalAndAnOverrunAreReportedAsSuch)
{
    {
        ProgramLaunch launch;
        launch.program = "/bin/sh";
        launch.arguments = { "-c", "exit 7" };
        LaunchedProgram program (launch);
        const auto end = program.waitForEnd (std::chrono::seconds (20));
        EXPECT_TRUE (end.ended);
        EXPECT_EQ (end.exitCode, 7);
        EXPECT_EQ (end.signal, 0);
        EXPECT_FALSE (program.isRunning());
    }
    {
        ProgramLaunch launch;
        launch.program = "/bin/sleep";
        // The sleep outlasts the 20 second wait below, so an end seen in that time comes from the
        // signal and not from the program finishing.
        launch.arguments = { "30" };
        LaunchedProgram program (launch);
        ASSERT_TRUE (program.isRunning());
        EXPECT_TRUE (program.signal (SIGTERM));
        const auto end = program.waitForEnd (std::chrono::seconds (20));
        EXPECT_TRUE (end.ended);
        EXPECT_EQ (end.signal, SIGTERM);
        // The shell's convention for a death by signal: SIGTERM is 15, so the status is 143.
        EXPECT_EQ (end.shellStatus(), 128 + SIGTERM);
        // Once its end is collected the id may belong to someone else.
        EXPECT_FALSE (program.signal (0));
    }
    {
        ProgramLaunch launch;
        launch.program = "/bin/sleep";
        launch.arguments = { "30" };
        LaunchedProgram program (launch);
        const auto started = std::chrono::steady_clock::now();
        // 200 ms against a sleep of 30 s forces the overrun. The wait then ends the child itself,
        // which is why it is no longer running afterwards, and a further wait still reports no end
        // of its own.
        const auto end = program.waitForEnd (std::chrono::milliseconds (200));
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10));
        EXPECT_FALSE (end.ended);
        EXPECT_EQ (end.shellStatus(), -1);
        EXPECT_FALSE (program.isRunning());
        EXPECT_FALSE (program.waitForEnd (std::chrono::milliseconds (10)).ended);
    }
}

// A failed start used to leave the process id at -1, and the wait that
// followed ran into kill (-1, SIGKILL): every process of the user.
TEST (ProgramLauncher, AStartThatFailsIsATestFailureAndSignalsNobody)
{
    // The macro catches the failure that the launch reports and passes only if there is exactly
    // one, non-fatal and containing this text. It must come first, as it fills failedStart for the
    // checks below.
    EXPECT_NONFATAL_FAILURE (startMissingProgram(),
                             "Could not start /nonexistent/lumetra-missing: No such file or directory");
    EXPECT_EQ (failedStart.pid(), -1);
    EXPECT_FALSE (failedStart.isRunning());
    // Signal 0 only asks whether a process could be signalled: with id -1 it
    // would answer for every process of the user.
    EXPECT_FALSE (failedStart.signal (0));
    const auto end = failedStart.waitForEnd (std::chrono::seconds (5));
    EXPECT_FALSE (end.ended);
    EXPECT_EQ (end.shellStatus(), -1);
}
