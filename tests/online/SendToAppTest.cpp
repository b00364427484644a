/*
 * Exercises the controller that finds programs in a folder, saves the host's picture as a PNG and
 * starts a chosen program with that file. The fixture supplies a temporary home, a temporary
 * programs folder and a stub host with a small green picture. Some tests let a real child process
 * start and record its arguments, while others install a launcher that stores them in `launched`.
 * The launcher is static and so shared by all controllers, which is why it is reset after each
 * test.
 */
#include "online/SxProShareSendToAppController.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace lumetra::test;

namespace
{
struct StubHost : SxSendToAppHost
{
    juce::String getPictureName() override { return name; }
    juce::Image renderFullResolution() override
    {
        // The unusual 8 by 6 size and the solid colour let the PNG test recognise this picture
        // after decoding.
        juce::Image picture (juce::Image::ARGB, 8, 6, true);
        picture.clear (picture.getBounds(), juce::Colours::green);
        return picture;
    }
    juce::String name { "Beach Day" };
};

class SendToApp : public ::testing::Test
{
protected:
    juce::File makeFile (const juce::String& name, const juce::String& text = "x")
    {
        auto file = programs.getChildFile (name);
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // The recording launcher captures the fixture's `this`. Left installed, it would point to a
    // destroyed object once the test ends.
    void TearDown() override { SxProShareSendToAppController::setLauncher ({}); }

    // Launches are recorded in `launched` instead of starting anything.
    void recordLaunches()
    {
        SxProShareSendToAppController::setLauncher ([this] (const juce::StringArray& args) {
            launched = args;
            return true;
        });
    }

    juce::StringArray launched;
    TemporaryHome home;
    TemporaryFolder programsRoot;
    // Initialised from programsRoot, so it must stay declared after it. This is just a path: a
    // test has to create the folder before putting programs in it.
    juce::File programs = programsRoot.getChildFile ("Quorlan Software");
    StubHost host;
};
} // namespace

// Uninstallers, names that merely contain ".exe", a bare ".exe" and programs in subfolders are
// left out. The extension matches in any letter case, and the result is sorted: Zeta.exe is
// created first but listed second.
TEST_F (SendToApp, ScanListsOnlyTheMakersPrograms)
{
    ASSERT_TRUE (programs.createDirectory());
    makeFile ("Zeta.exe");
    makeFile ("Alpha.EXE");
    makeFile ("unins000.exe");
    makeFile ("Uninstall Alpha.exe");
    makeFile ("Foo.exe.config");
    makeFile ("readme.txt");
    makeFile (".exe");
    ASSERT_TRUE (programs.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (programs.getChildFile ("Sub").getChildFile ("Deep.exe").replaceWithText ("x"));

    SxProShareSendToAppController controller (&host, programs);
    juce::StringArray names;
    for (auto& file : controller.getFoundApps())
        names.add (file.getFileName());

    EXPECT_EQ (names, juce::StringArray ({ "Alpha.EXE", "Zeta.exe" }));
    EXPECT_EQ (controller.getAppPaths().size(), 2);
    EXPECT_TRUE (controller.getAppIcon (programs.getChildFile ("Zeta.exe").getFullPathName()).isNull());
    EXPECT_TRUE (SxProShareSendToAppController::getPlatformDetail().isEmpty());

    // A folder that does not exist gives an empty list, just as if it held no programs.
    SxProShareSendToAppController missing (&host, programsRoot.getChildFile ("nothing here"));
    EXPECT_TRUE (missing.getFoundApps().isEmpty());
}

// The number is the first free one: with Beach.png and Beach(1).png present, the next name is
// Beach(2).png. An existing empty file is enough to occupy a name.
TEST_F (SendToApp, PictureNamesCountUp)
{
    auto folder = programsRoot.getFolder();
    EXPECT_EQ (SxProShareSendToAppController::choosePictureFile (folder, "Beach").getFileName(), "Beach.png");
    folder.getChildFile ("Beach.png").replaceWithText ("");
    EXPECT_EQ (SxProShareSendToAppController::choosePictureFile (folder, "Beach").getFileName(), "Beach(1).png");
    folder.getChildFile ("Beach(1).png").replaceWithText ("");
    EXPECT_EQ (SxProShareSendToAppController::choosePictureFile (folder, "Beach").getFileName(), "Beach(2).png");
}

TEST_F (SendToApp, ChildReceivesThePathAsOneArgument)
{
    ASSERT_TRUE (programs.createDirectory());
    auto record = programsRoot.getChildFile ("arguments.txt");
    ASSERT_TRUE (writeArgumentRecorder (programs.getChildFile ("Other.exe"), record));

    SxProShareSendToAppController controller (&host, programs);
    // Program ids start at 100, so with one program found 100 is the sole valid id, and 99 and 101
    // lie just outside on either side.
    ASSERT_EQ (controller.getFoundApps().size(), 1);

    controller.sendToApp (99);  // outside the list
    controller.sendToApp (101); // outside the list
    // A rejected id must be caught before the picture is saved, or a stray file would remain.
    EXPECT_FALSE (SxProShareSendToAppController::getPictureFolder().getChildFile ("Beach Day.png").exists());

    controller.sendToApp (100);
    auto picture = SxProShareSendToAppController::getPictureFolder().getChildFile ("Beach Day.png");
    EXPECT_TRUE (picture.existsAsFile());

    // The child writes its argument count first and then the arguments. "Beach Day.png" contains a
    // space, so a command line split at spaces would give a count above 1.
    const auto lines = waitForRecordedArguments (record);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], picture.getFullPathName());

    // Sending again keeps the first picture.
    record.deleteFile();
    // The record was deleted first so that the wait below cannot return the lines of the earlier
    // launch.
    controller.sendToApp (100);
    EXPECT_TRUE (SxProShareSendToAppController::getPictureFolder().getChildFile ("Beach Day(1).png").existsAsFile());
    EXPECT_TRUE (waitForRecordedArguments (record).joinIntoString ("\n").contains ("Beach Day(1).png"));
}

TEST_F (SendToApp, ControllerWithoutHostSendsNothing)
{
    ASSERT_TRUE (programs.createDirectory());
    makeFile ("Other.exe");
    recordLaunches();

    SxProShareSendToAppController controller (nullptr, programs);
    controller.sendToApp (100);
    EXPECT_TRUE (launched.isEmpty());

    SxProShareSendToAppController withHost (&host, programs);
    withHost.sendToApp (100);
    ASSERT_EQ (launched.size(), 2);
    EXPECT_EQ (launched[0], programs.getChildFile ("Other.exe").getFullPathName());
    // The recording launcher returns true for whatever it is given, so the real one has to be back
    // in place to notice the missing program.
    SxProShareSendToAppController::setLauncher ({});

    // A program gone since the scan is not reported as started.
    EXPECT_FALSE (SxProShareSendToAppController::launchAppWithFile (
        programsRoot.getChildFile ("p.png").getFullPathName(), programs.getChildFile ("Gone.exe").getFullPathName()));
}

TEST_F (SendToApp, SaveRunsThroughTheInstalledRunnerAndWritesAPng)
{
    ASSERT_TRUE (programs.createDirectory());
    makeFile ("Other.exe");
    recordLaunches();

    SxProShareSendToAppController controller (&host, programs);
    ASSERT_EQ (controller.getFoundApps().size(), 1);

    // A runner that runs the job on a thread of its own and waits for it.
    int runs = 0;
    // Joining the worker means the job has finished when sendToApp returns, so the file and the
    // recorded launch can be checked without waiting.
    controller.setSaveJobRunner ([&] (const std::function<void()>& job) {
        ++runs;
        std::thread worker (job);
        worker.join();
    });
    controller.sendToApp (100);

    EXPECT_EQ (runs, 1);
    auto picture = SxProShareSendToAppController::getPictureFolder().getChildFile ("Beach Day.png");
    ASSERT_TRUE (picture.existsAsFile());
    juce::FileInputStream in (picture);
    juce::PNGImageFormat png;
    EXPECT_TRUE (png.canUnderstand (in));
    // Recognising the format has already consumed bytes from the stream, and decoding must begin
    // at the PNG signature.
    in.setPosition (0);
    const auto decoded = png.decodeImage (in);
    EXPECT_EQ (decoded.getWidth(), 8);
    EXPECT_EQ (decoded.getHeight(), 6);
    EXPECT_EQ (decoded.getPixelAt (3, 3).getARGB(), juce::Colours::green.getARGB());
    ASSERT_EQ (launched.size(), 2);
    EXPECT_EQ (launched[0], programs.getChildFile ("Other.exe").getFullPathName());
    EXPECT_EQ (launched[1], picture.getFullPathName());

    // A runner that never runs the job: nothing written, nothing started.
    launched.clear();
    // This runner counts the call but drops the job. Since the launch also stays away, starting
    // the program depends on the saved picture and not just on the runner having returned.
    controller.setSaveJobRunner ([&] (const std::function<void()>&) { ++runs; });
    controller.sendToApp (100);
    EXPECT_EQ (runs, 2);
    EXPECT_FALSE (SxProShareSendToAppController::getPictureFolder().getChildFile ("Beach Day(1).png").exists());
    EXPECT_TRUE (launched.isEmpty());
}
