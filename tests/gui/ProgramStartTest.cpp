// The real program, started as a child process under this binary's X server,
// where it needs no window: a render-only run that fails, and the resource
// pack it finds beside it. Its starts with a window, its end and its crash
// are the end-to-end tests' (tests/e2e/ProgramStartTest.cpp).

#include "tests/support/ProgramLauncher.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <sys/stat.h>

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
};

struct Child
{
    lumetra::test::LaunchedProgram program;
    juce::File output;

    // Waits for the exit; -1 when it did not end in time (then it is ended).
    int wait (int timeoutMs) { return program.waitForEnd (std::chrono::milliseconds (timeoutMs)).shellStatus(); }
};

Child startProgram (const ProgramSandbox& box, const juce::StringArray& arguments, const juce::String& outputName)
{
    lumetra::test::ProgramLaunch launch;
    launch.arguments = arguments;
    launch.removedVariables.add ("LUMETRA_TEST_*");
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.setVariables.set ("XDG_CONFIG_HOME", box.root.getChildFile (".config").getFullPathName());
    launch.setVariables.set ("XDG_RUNTIME_DIR", box.runtime.getFullPathName());
    launch.standardOutput = box.root.getChildFile (outputName);
    return { lumetra::test::LaunchedProgram (launch), launch.standardOutput };
}

juce::StringArray outputLines (const Child& child) { return lumetra::test::nonEmptyLines (child.output); }

TEST (ProgramStart, ARenderOnlyRunThatWritesNothingFailsWithoutWaitingForAnyone)
{
    ProgramSandbox box;
    const auto input = box.root.getChildFile ("in.jpg");
    input.replaceWithText ("x");
    const auto output = box.root.getChildFile ("out.png");

    // The run ends by itself; it is its own instance, so no socket is made
    // in the runtime folder.
    auto child = startProgram (box, { "-r", input.getFullPathName() + "," + output.getFullPathName() }, "render.txt");
    EXPECT_EQ (child.wait (30000), 3);
    EXPECT_FALSE (output.existsAsFile());
    EXPECT_EQ (box.runtime.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (outputLines (child).size(), 1);
}
} // namespace

TEST (ProgramStart, FindsItsResourcePackBesideIt)
{
    // Paper textures, crinkle maps and objects come from the pack in the
    // program's own folder: without it every render is untextured.
    EXPECT_TRUE (juce::File (LUMETRA_PROGRAM).getSiblingFile ("Lumetra.bin").existsAsFile());
}
