// The plug-in against the real program, where nobody works in its window:
// missing and damaged requests end the program, and a cancel (the program's
// or the host's) ends the run without a result. A user's Apply, the replay
// of what it recorded and a crash are the end-to-end tests'
// (tests/e2e/PluginInAHostTest.cpp), as is a host picture too large for the
// memory (tests/e2e/HostPictureTooLargeTest.cpp).
#include "plugin/shared/HandoffFiles.h"
#include "plugin/shared/HandoffFormat.h"
#include "tests/support/TestSupport.h"

#include "HandoffRequest.h"
#include "tests/support/ProgramLauncher.h"

#if defined(LUMETRA_PLUGIN_MODULE)
#include "tests/gui/HostPicture.h"
#include "tools/pluginhost/PluginTestHost.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace handoff = lumetra::handoff;

namespace
{
constexpr int pictureWidth = 64;
constexpr int pictureHeight = 48;

class ProgramHandoffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv ("LUMETRA_PLUGIN_PROGRAM");
        exchange = juce::File (juce::String::fromUTF8 (std::getenv ("XDG_DATA_HOME")));
        ASSERT_TRUE (exchange.createDirectory());
    }

    void TearDown() override { ::unsetenv ("LUMETRA_PLUGIN_PROGRAM"); }

    juce::File file (const char* name) const { return exchange.getChildFile (name); }

    // A small RGB request written as the plug-in writes it.
    bool writeRequestFiles() { return lumetra::test::writeHandoffRequest (exchange, pictureWidth, pictureHeight); }

    // Starts the program as the plug-in does, with the single argument
    // "photoshop ".
    static lumetra::test::LaunchedProgram startProgram()
    {
        lumetra::test::ProgramLaunch launch;
        launch.arguments.add ("photoshop ");
        return lumetra::test::LaunchedProgram (launch);
    }

    // The exit code, or -signal; -1000 when it did not end in time.
    static int waitForExit (lumetra::test::LaunchedProgram& program, int timeoutMs = 60000)
    {
        const auto end = program.waitForEnd (std::chrono::milliseconds (timeoutMs));
        if (! end.ended)
            return -1000;
        return end.signal != 0 ? -end.signal : end.exitCode;
    }

    lumetra::test::TemporaryHome home;
    juce::File exchange;
};
} // namespace

TEST_F (ProgramHandoffTest, MissingOrDamagedRequestEndsWith174AndWritesNothing)
{
    enum class Image { none, whole, empty, damaged };
    struct Case
    {
        const char* name;
        bool flag;
        Image image;
    };
    const Case cases[] = {
        { "no files", false, Image::none },
        { "no image file", true, Image::none },
        { "no flag file", false, Image::whole },
        { "empty image file", true, Image::empty },
        { "damaged image file", true, Image::damaged },
    };

    for (const auto& c : cases)
    {
        exchange.deleteRecursively();
        ASSERT_TRUE (exchange.createDirectory());
        const auto image = file (handoff::imageFileName);
        if (c.image != Image::none)
            ASSERT_TRUE (writeRequestFiles());
        if (c.image == Image::empty)
            ASSERT_TRUE (image.replaceWithData ("", 0));
        if (c.image == Image::damaged)
            ASSERT_TRUE (image.replaceWithData ("\x05\0\0\0Lum", 7));
        if (c.flag)
            ASSERT_TRUE (file (handoff::flagFileName).replaceWithText ("1"));
        else
            file (handoff::flagFileName).deleteFile();

        auto program = startProgram();
        ASSERT_GT (program.pid(), 0);
        EXPECT_EQ (waitForExit (program), 174) << c.name;
        EXPECT_FALSE (file (handoff::dataFileName).exists()) << c.name;
        if (c.image == Image::damaged)
            EXPECT_TRUE (image.existsAsFile()) << "a damaged request is left alone";
    }
}

TEST_F (ProgramHandoffTest, CancelEndsTheProgramWith175)
{
    ASSERT_TRUE (writeRequestFiles());
    auto program = startProgram();
    ASSERT_GT (program.pid(), 0);

    // Wait until the program has taken the request (the whole read deletes it).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (file (handoff::imageFileName).exists() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (file (handoff::imageFileName).exists());

    program.signal (SIGTERM);
    EXPECT_EQ (waitForExit (program), 175);
    EXPECT_FALSE (file (handoff::dataFileName).exists());
}

#if defined(LUMETRA_PLUGIN_MODULE)
namespace
{
lumetra::pluginhost::HostImage hostPicture() { return lumetra::test::hostTestPicture (pictureWidth, pictureHeight); }

class PluginProgramTest : public ProgramHandoffTest
{
protected:
    void SetUp() override
    {
        ProgramHandoffTest::SetUp();
        ::setenv ("LUMETRA_PLUGIN_PROGRAM", LUMETRA_PROGRAM, 1);
        ASSERT_TRUE (host.load (LUMETRA_PLUGIN_MODULE)) << host.error();
    }

    lumetra::pluginhost::PluginTestHost host;
};
} // namespace

TEST_F (PluginProgramTest, TheHostsCancelGivesNoResult)
{
    lumetra::pluginhost::HostOptions options;
    options.cancelAfterMilliseconds = 1500;
    const auto report = host.run (hostPicture(), true, options);
    EXPECT_EQ (report.startResult, -128);
    EXPECT_FALSE (report.outputTaken);
    EXPECT_FALSE (file (handoff::imageFileName).exists());
    EXPECT_FALSE (file (handoff::flagFileName).exists());
    EXPECT_FALSE (file (handoff::dataFileName).exists());
}

#endif
