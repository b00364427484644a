// The real program, started as a child process under this binary's X server:
// its one standard-output line, its settings file and the hand-over of a
// second start's command line to the running program.

#include "tests/support/ProgramLauncher.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// A private home for one test: settings, runtime folder and logs.
struct ProgramSandbox
{
    ProgramSandbox()
    {
        root.createDirectory();
        runtime.createDirectory();
        runtime.setExecutePermission (true);
        chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    }
    ~ProgramSandbox() { root.deleteRecursively(); }

    juce::File root { juce::File::createTempFile ("lumetra-program") };
    juce::File runtime { root.getChildFile ("run") };
    juce::File settingsFile() const { return root.getChildFile (".config/Lumetra/Lumetra.plist"); }
};

struct Child
{
    lumetra::test::LaunchedProgram program;
    juce::File output;

    pid_t pid() const { return program.pid(); }

    // Waits for the exit; -1 when it did not end in time (then it is ended).
    int wait (int timeoutMs) { return program.waitForEnd (std::chrono::milliseconds (timeoutMs)).shellStatus(); }
};

Child startProgram (const ProgramSandbox& box, const juce::StringArray& arguments, const juce::StringPairArray& extraEnv,
                    const juce::String& outputName)
{
    lumetra::test::ProgramLaunch launch;
    launch.arguments = arguments;
    launch.removedVariables.add ("LUMETRA_TEST_*");
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.setVariables.set ("XDG_CONFIG_HOME", box.root.getChildFile (".config").getFullPathName());
    launch.setVariables.set ("XDG_RUNTIME_DIR", box.runtime.getFullPathName());
    for (auto& key : extraEnv.getAllKeys())
        launch.setVariables.set (key, extraEnv[key]);
    launch.standardOutput = box.root.getChildFile (outputName);
    return { lumetra::test::LaunchedProgram (launch), launch.standardOutput };
}

juce::StringArray outputLines (const Child& child) { return lumetra::test::nonEmptyLines (child.output); }

TEST (ProgramStart, PrintsItsProcessIdsOnceAndWritesTheVersionIntoTheSettings)
{
    ProgramSandbox box;
    juce::StringPairArray env;
    env.set ("LUMETRA_TEST_QUIT_AFTER_MS", "500");

    auto child = startProgram (box, {}, env, "first.txt");
    ASSERT_GT (child.pid(), 0);
    EXPECT_EQ (child.wait (30000), 0);

    const auto expected = juce::String::formatted ("PID: %i; PPID: %i", (int) child.pid(), (int) getpid());
    EXPECT_EQ (outputLines (child), juce::StringArray (expected));
    EXPECT_TRUE (child.output.loadFileAsString().endsWith ("\n"));

    auto xml = juce::parseXML (box.settingsFile());
    ASSERT_NE (xml, nullptr) << box.settingsFile().getFullPathName();
    juce::String value;
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == "lastVersionNumber")
            value = e->getStringAttribute ("val");
    EXPECT_EQ (value, "65794");

    // A second run of this version reads it back and writes it again.
    auto again = startProgram (box, {}, env, "again.txt");
    EXPECT_EQ (again.wait (30000), 0);
    EXPECT_EQ (outputLines (again).size(), 1);
}

TEST (ProgramStart, ASecondStartHandsItsPhotoPathToTheRunningProgram)
{
    ProgramSandbox box;
    const auto received = box.root.getChildFile ("received.txt");
    const auto photo = box.root.getChildFile ("photo one.jpg");
    photo.replaceWithText ("not really a picture");

    juce::StringPairArray firstEnv;
    firstEnv.set ("LUMETRA_TEST_QUIT_AFTER_MS", "6000");
    firstEnv.set ("LUMETRA_TEST_RECEIVED_LOG", received.getFullPathName());
    auto first = startProgram (box, {}, firstEnv, "first.txt");
    ASSERT_GT (first.pid(), 0);

    // The running program has printed its line once it listens.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (outputLines (first).isEmpty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    ASSERT_EQ (outputLines (first).size(), 1);

    auto second = startProgram (box, { photo.getFullPathName() }, {}, "second.txt");
    EXPECT_EQ (second.wait (20000), 0);
    // The second start never got as far as host detection.
    EXPECT_TRUE (outputLines (second).isEmpty());

    while (! received.existsAsFile() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    juce::StringArray lines;
    lines.addLines (received.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines, juce::StringArray ("\"" + photo.getFullPathName() + "\""));

    EXPECT_EQ (first.wait (30000), 0);
}

TEST (ProgramStart, ARenderOnlyRunThatWritesNothingFailsWithoutWaitingForAnyone)
{
    ProgramSandbox box;
    const auto input = box.root.getChildFile ("in.jpg");
    input.replaceWithText ("x");
    const auto output = box.root.getChildFile ("out.png");

    // No quit hook: the run ends by itself; it is its own instance, so no
    // socket is made in the runtime folder.
    auto child = startProgram (box, { "-r", input.getFullPathName() + "," + output.getFullPathName() }, {}, "render.txt");
    EXPECT_EQ (child.wait (30000), 3);
    EXPECT_FALSE (output.existsAsFile());
    EXPECT_EQ (box.runtime.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (outputLines (child).size(), 1);
}

TEST (ProgramStart, ADeliberateCrashWritesItsDumpAndEndsWithTheSignal)
{
    ProgramSandbox box;
    juce::StringPairArray env;
    env.set ("LUMETRA_TEST_CRASH_SIGNAL", juce::String (SIGSEGV));
    env.set ("LUMETRA_TEST_NO_CRASH_MESSAGE", "1");

    auto child = startProgram (box, {}, env, "crash.txt");
    EXPECT_EQ (child.wait (30000), 128 + SIGSEGV);

    const auto dumps = box.root.getChildFile (".config/QuorlanCommon/CrashDumps")
                           .findChildFiles (juce::File::findFiles, false, "*.dmp");
    ASSERT_EQ (dumps.size(), 1);
    EXPECT_EQ (dumps[0].getFileNameWithoutExtension().length(), 36);
    EXPECT_GT (dumps[0].getSize(), 0);
}
} // namespace

TEST (ProgramStart, FindsItsResourcePackBesideIt)
{
    // Paper textures, crinkle maps and objects come from the pack in the
    // program's own folder: without it every render is untextured.
    EXPECT_TRUE (juce::File (LUMETRA_PROGRAM).getSiblingFile ("Lumetra.bin").existsAsFile());
}
