// The version the user sees is the project's, as the project() line of the
// top CMakeLists.txt gives it: what `Lumetra --version` prints, and the About
// box as the main window shows it after F1.

#include "ProductOnTheDesktop.h"
#include "tests/support/ProgramLauncher.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (ProgramVersion, VersionOutputAndTheAboutBoxShowTheProjectVersion)
{
    const auto version = lumetra::test::projectVersion();
    ASSERT_TRUE (version.isNotEmpty()) << "no project(Lumetra VERSION ...) line in the top CMakeLists.txt";

    lumetra::test::TemporaryFolder folder;
    lumetra::test::ProgramLaunch launch;
    launch.arguments = { "--version" };
    launch.workingFolder = folder.getFolder();
    launch.standardOutput = folder.getFolder().getChildFile ("out.txt");
    launch.standardError = folder.getFolder().getChildFile ("err.txt");
    lumetra::test::LaunchedProgram program (launch);
    EXPECT_EQ (program.waitForEnd (std::chrono::seconds (30)).shellStatus(), 0);
    EXPECT_EQ (lumetra::test::nonEmptyLines (launch.standardOutput), juce::StringArray ("Lumetra " + version));

    canvassession::ProductOnTheDesktop desk;
    ASSERT_NE (desk.c.getPeer(), nullptr);
    desk.c.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::F1Key));
    canvassession::pumpMessages (20);
    auto* label = dynamic_cast<juce::Label*> (canvassession::findNamed (desk.c, "AboutBoxVersionLabel"));
    ASSERT_NE (label, nullptr) << "F1 showed no About box";
    EXPECT_TRUE (label->isShowing());
    EXPECT_EQ (label->getText(), "Version : " + version);
}
