// Lumetra Plugin loaded in the test host, with the stand-in program playing
// the program's side: runs, replays, cancels, refusals and damaged results.
#include "tests/plugin/PluginFixture.h"

#include "plugin/filter/ProgramLauncher.h"
#include "plugin/filter/WaitingDialog.h"
#include "plugin/shared/HandoffFiles.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

using namespace lumetra::pluginhost;
namespace handoff = lumetra::handoff;

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass the environment
// on.
extern char** environ;

namespace
{
// A 7 by 4 picture whose rows are handed over with one padding byte. The defaults give 3 planes in
// mode 3; other tests pass their own plane count and mode.
HostImage rgbPicture (int16_t planes = 3, int16_t mode = 3)
{
    HostImage image;
    image.imageMode = mode;
    image.planes = planes;
    image.width = 7;
    image.height = 4;
    image.rowPadding = 1;
    image.samples.resize ((size_t) (7 * 4 * planes * image.sampleBytes()));
    // 13 is odd, so the pattern repeats only after 256 bytes: 5, 18, 31 and so on, wrapping to 9
    // at index 20. The 84 bytes of the default picture all differ, so a shifted row or swapped
    // plane shows up.
    for (size_t i = 0; i < image.samples.size(); ++i)
        image.samples[i] = (uint8_t) (i * 13 + 5);
    return image;
}

// The pixel rows of an 8-bit RGB picture inverted, with the host's padding byte.
std::vector<uint8_t> invertedRows (const HostImage& image)
{
    // The samples are stored without padding while the result has it: for the default picture, 21
    // bytes a row go in and 22 come out, 88 in total. The first sample, 5, becomes 250.
    std::vector<uint8_t> rows;
    for (int y = 0; y < image.height; ++y)
    {
        for (int i = 0; i < image.width * image.planes; ++i)
            rows.push_back ((uint8_t) (255 - image.samples[(size_t) (y * image.width * image.planes + i)]));
        rows.push_back (0xEE);
    }
    return rows;
}

handoff::HandoffRequest readRequestFile (const juce::File& f)
{
    // gtest's ASSERT macros need a void function, so a failed read is recorded with EXPECT and the
    // request is returned as far as it was filled.
    handoff::HandoffRequest request;
    handoff::FileSource source (f.getFullPathName().toStdString());
    EXPECT_TRUE (handoff::readRequest (source, request)) << f.getFullPathName();
    return request;
}

// The four characters "aeSA", first one in the highest byte: the key the action text is recorded
// under.
constexpr uint32_t aeSA = 0x61655341;
} // namespace

TEST (PluginModule, ExportsOnlyItsTwoEntryPoints)
{
    juce::String output;
    ASSERT_EQ (lumetra::test::runProgram ({ "nm", "-D", "--defined-only", LUMETRA_PLUGIN_MODULE }, &output), 0);

    std::set<juce::String> names;
    // A line of nm reads address, type, name, so token 2 is the name. Trimming first avoids an
    // empty last line, which would add an empty name to the set.
    for (auto line : juce::StringArray::fromLines (output.trim()))
        names.insert (juce::StringArray::fromTokens (line, false)[2]);

    EXPECT_EQ (names, (std::set<juce::String> { "PluginMain", "PluginProc" }));
}

TEST_F (PluginRunTest, AboutLeavesTheResultAsTheHostSetIt)
{
    // 7 is an arbitrary start value: getting it back shows that the call did not write a result of
    // its own. The checks below show that it made no exchange files either.
    EXPECT_EQ (host.about (7), 7);
    EXPECT_EQ (exchange.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_FALSE (imageFile().exists());
}

TEST_F (PluginRunTest, InteractiveRunRecordsAnActionThatReplaysToTheSameResult)
{
    const auto picture = rgbPicture();
    // The second argument is true for an interactive run and false for a replay of what the host
    // has recorded.
    const auto first = host.run (picture, true);
    ASSERT_EQ (first.startResult, 0);
    ASSERT_EQ (first.continueResult, 0);
    ASSERT_TRUE (first.outputTaken);
    EXPECT_EQ (first.output, invertedRows (picture));

    // Finish removed the request files; the signal stays with the program's side.
    EXPECT_FALSE (imageFile().exists());
    EXPECT_FALSE (flagFile().exists());
    EXPECT_TRUE (dataFile().exists());

    const auto recorded = host.recordedItems();
    ASSERT_EQ (recorded.size(), 1u);
    EXPECT_EQ (recorded[0].first, aeSA);
    const auto text = recorded[0].second;
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    // An empty string means that the check found nothing to object to.
    EXPECT_EQ (handoff::checkActionText (text), "");
    EXPECT_NE (text.find ("Invert"), std::string::npos);

    // The replay must follow the recording, not what the program would do now.
    setEffect ("Identity");
    const auto capture = captureTo ("replay");
    const auto replay = host.run (picture, false);
    ASSERT_EQ (replay.continueResult, 0);
    EXPECT_EQ (replay.output, first.output);

    const auto request = readRequestFile (capture.withFileExtension ("request"));
    EXPECT_EQ (request.actionText, text);
    // The block is one byte longer than the text, although the recorded text itself holds no zero
    // byte, as checked above.
    EXPECT_EQ (request.actionBlockLength, (int32_t) text.size() + 1);

    const auto actionText = actionFile().loadFileAsString().toStdString();
    EXPECT_EQ (actionText, handoff::toActionFileText (text));
    EXPECT_EQ (actionText.find ('\0'), std::string::npos);
}

TEST_F (PluginRunTest, RunFromTheMenuStaysInteractiveWithARecordedAction)
{
    // The recorded effect differs from the one the fixture sets, so the inverted output below can
    // only come from the interactive path.
    host.setRecordedItems ({ { aeSA, "<plist><dict><key>EffectName</key><string>Identity</string></dict></plist>" } });
    const auto capture = captureTo ("menu");
    const auto report = host.run (rgbPicture(), true);
    ASSERT_EQ (report.continueResult, 0);
    // A block length of 0 is how the request says that there is no action to replay.
    EXPECT_EQ (readRequestFile (capture.withFileExtension ("request")).actionBlockLength, 0);
    EXPECT_EQ (report.output, invertedRows (rgbPicture()));
}

TEST_F (PluginRunTest, ReplayWithoutARecordedTextRunsInteractively)
{
    const auto capture = captureTo ("norecord");
    const auto report = host.run (rgbPicture(), false);
    ASSERT_EQ (report.continueResult, 0);
    // With nothing recorded, a replay must send the same request as an interactive run instead of
    // failing.
    EXPECT_EQ (readRequestFile (capture.withFileExtension ("request")).actionBlockLength, 0);
}

TEST_F (PluginRunTest, EndingsOfTheProgramThatGiveNoResult)
{
    struct Case
    {
        const char* mode;
        int16_t startResult;
        int16_t continueResult;
    };

    // quit: ended without applying; crash: died; damage: a result one byte
    // short; badsettings: a result whose settings text is not a property list,
    // which would be recorded and then fail at every replay.
    for (const auto& c : { Case { "quit", 0, -128 }, Case { "crash", 0, -128 }, Case { "damage", 0, -128 },
                           Case { "badsettings", 0, -128 } })
    {
        setMode (c.mode);
        // Cleared before the run, so that the empty list below speaks for this run and not for an
        // earlier one.
        host.setRecordedItems ({});
        const auto report = host.run (rgbPicture(), true);
        // Starting worked in these cases; the missing result shows only when the host continues,
        // which then reports a cancel and takes no output. The request files must be gone all the
        // same.
        EXPECT_EQ (report.startResult, c.startResult) << c.mode;
        EXPECT_EQ (report.continueResult, c.continueResult) << c.mode;
        EXPECT_FALSE (report.outputTaken) << c.mode;
        EXPECT_TRUE (host.recordedItems().empty()) << c.mode;
        EXPECT_FALSE (imageFile().exists()) << c.mode;
        EXPECT_FALSE (flagFile().exists()) << c.mode;
    }
}

TEST_F (PluginRunTest, SlowStartStillGivesTheResult)
{
    setMode ("slow");
    const auto report = host.run (rgbPicture(), true);
    EXPECT_EQ (report.continueResult, 0);
    EXPECT_TRUE (report.outputTaken);
}

TEST_F (PluginRunTest, StaleSignalOfAnEarlierRunIsNotTakenForAResult)
{
    // Plays a signal left over from before. The length is passed because the bytes contain zeros.
    // The program then quits without answering, so a run that did not remove the old file first
    // would take it for a result.
    ASSERT_TRUE (dataFile().replaceWithData ("\x20\0\0\0", 4));
    setMode ("quit");
    const auto report = host.run (rgbPicture(), true);
    EXPECT_EQ (report.continueResult, -128);
    EXPECT_FALSE (report.outputTaken);
    EXPECT_FALSE (dataFile().exists());
}

TEST_F (PluginRunTest, CancelEndsOnlyTheStartedProgram)
{
    // A process the user had open before: it must survive the cancel.
    pid_t bystander = -1;
    // posix_spawn takes an array of non-const char pointers, hence arrays instead of literals. The
    // 30 seconds must outlast the cancelled run, or the check below would see an end that the
    // cancel did not cause.
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = { sleepPath, seconds, nullptr };
    // posix_spawn returns the error number itself, so 0 is the only success.
    ASSERT_EQ (posix_spawn (&bystander, sleepPath, nullptr, nullptr, argv, environ), 0);

    setMode ("sleep");
    HostOptions options;
    // The program sleeps and gives no result, so the run can end only through this cancel.
    options.cancelAfterMilliseconds = 400;
    const auto report = host.run (rgbPicture(), true, options);
    // The cancel falls into the start call, so the host gets -128 there and does not continue at
    // all.
    EXPECT_EQ (report.startResult, -128);
    EXPECT_EQ (report.continueCalls, 0);
    EXPECT_FALSE (imageFile().exists());
    EXPECT_FALSE (flagFile().exists());
    EXPECT_FALSE (dataFile().exists());

    int status = 0;
    // With WNOHANG, 0 means that the child exists and has not ended. Being a child of this same
    // process, it would also be hit by a cancel that ended every child.
    EXPECT_EQ (waitpid (bystander, &status, WNOHANG), 0) << "the bystander was ended";
    ::kill (bystander, SIGKILL);
    // Collects the killed child so that no zombie is left for the rest of the test process.
    waitpid (bystander, &status, 0);

    // The module works normally after a cancelled run.
    setMode ("apply");
    EXPECT_EQ (host.run (rgbPicture(), true).continueResult, 0);
}

TEST_F (PluginRunTest, ProgramThatCannotBeStartedIsACancel)
{
    ::setenv ("LUMETRA_PLUGIN_PROGRAM", "/nonexistent/Lumetra", 1);
    const auto report = host.run (rgbPicture(), true);
    // The failure to launch is known during the start call, and the request files written for the
    // program must be removed again.
    EXPECT_EQ (report.startResult, -128);
    EXPECT_FALSE (imageFile().exists());
    EXPECT_FALSE (flagFile().exists());
}

TEST_F (PluginRunTest, RefusedRequestsRetryOnlyWithoutAnAlphaPlane)
{
    {
        const auto capture = captureTo ("rgba");
        HostOptions options;
        options.refuseFourPlanes = true;
        const auto report = host.run (rgbPicture (4), true, options);
        // Four planes are asked for first; after the refusal one plane fewer is tried, and that
        // attempt goes through.
        EXPECT_EQ (report.requestedPlanes, (std::vector<int16_t> { 4, 3 }));
        EXPECT_EQ (report.continueResult, 0);
        const auto request = readRequestFile (capture.withFileExtension ("request"));
        // Planes 0 to 2: the request describes what the host really delivered, not the four planes
        // of the picture.
        EXPECT_EQ (request.header.inHiPlane, 2);
        EXPECT_EQ (request.header.inLoPlane, 0);
    }

    struct Case
    {
        int16_t planes;
        int16_t mode;
        std::vector<int16_t> requested;
    };

    // Two planes in mode 1 have one to give up, so 2 is followed by 1. Three planes in mode 3 and
    // one plane in mode 10 have no extra plane, so the first refusal is final.
    for (const auto& c : { Case { 2, 1, { 2, 1 } }, Case { 3, 3, { 3 } }, Case { 1, 10, { 1 } } })
    {
        HostOptions options;
        options.refuseEverything = true;
        const auto report = host.run (rgbPicture (c.planes, c.mode), true, options);
        EXPECT_EQ (report.requestedPlanes, c.requested) << c.planes;
        // The refusal reaches the host as -108, distinct from the -128 of a cancel.
        EXPECT_EQ (report.startResult, -108) << c.planes;
        EXPECT_FALSE (imageFile().exists());
    }
}

TEST_F (PluginRunTest, HostWithoutDisplayPixelsGetsACancelAndNoFiles)
{
    HostOptions options;
    options.leaveOutDisplayPixels = true;
    const auto report = host.run (rgbPicture(), true, options);
    EXPECT_EQ (report.startResult, -128);
    // The missing procedure is noticed before any pixels are requested, so there is nothing to
    // undo.
    EXPECT_EQ (report.advanceStateCalls, 0);
    EXPECT_FALSE (imageFile().exists());
    EXPECT_FALSE (flagFile().exists());
}

TEST_F (PluginRunTest, HostWithoutHandleOrDescriptorProceduresStillRuns)
{
    HostOptions options;
    // Without the host's handle procedures the module needs handles of its own, and without
    // descriptors there is nowhere to record: the run succeeds and the list stays empty.
    options.leaveOutHandleProcs = true;
    options.provideDescriptors = false;
    const auto report = host.run (rgbPicture(), true, options);
    EXPECT_EQ (report.continueResult, 0);
    EXPECT_TRUE (host.recordedItems().empty());
}

TEST_F (PluginRunTest, OutputBufferOfAnotherStrideGetsWholeRowsAndNothingBeyond)
{
    const auto picture = rgbPicture(); // one byte of padding a row
    const auto inverted = invertedRows (picture);
    // 7 pixels of 3 bytes and the padding byte: 22 bytes a row in the program's result.
    const int rowBytes = picture.width * 3 + 1;

    // The host's rows are 21, 22 and 27 bytes long. 21 still holds the whole pixels and loses only
    // the padding byte; 27 leaves five bytes over.
    for (int delta : { -1, 0, 5 })
    {
        HostOptions options;
        options.outputRowBytesDelta = delta;
        const auto report = host.run (picture, true, options);
        ASSERT_EQ (report.continueResult, 0) << delta;
        ASSERT_EQ (report.output.size(), (size_t) ((rowBytes + delta) * picture.height)) << delta;

        for (int y = 0; y < picture.height; ++y)
        {
            // The shorter of the two strides, so that the comparison stays inside both rows.
            const auto copied = (size_t) std::min (rowBytes, rowBytes + delta);
            EXPECT_EQ (0, std::memcmp (report.output.data() + y * (rowBytes + delta), inverted.data() + y * rowBytes, copied))
                << delta << " row " << y;
            // Runs only for the delta of 5: bytes 22 to 26 of a row must still hold 0xCD, which
            // shows that the copy did not write past its own row.
            for (int x = rowBytes; x < rowBytes + delta; ++x)
                EXPECT_EQ (report.output[(size_t) (y * (rowBytes + delta) + x)], 0xCD) << delta;
        }
    }
}

TEST_F (PluginRunTest, SecondContinueOfARunReturnsAtOnce)
{
    HostOptions options;
    options.extraContinue = true;
    const auto report = host.run (rgbPicture(), true, options);
    EXPECT_EQ (report.continueResult, 0);
    EXPECT_EQ (report.extraContinueResult, 0);
    // An unchanged count shows that the repeated call asked the host for nothing more.
    EXPECT_EQ (report.advanceStateCalls, report.advanceStateCallsBeforeExtraContinue);
}

TEST_F (PluginRunTest, SlowHostIsWaitedFor)
{
    HostOptions options;
    options.slowMilliseconds = 150;
    EXPECT_EQ (host.run (rgbPicture(), true, options).continueResult, 0);
}

//==============================================================================
TEST_F (PluginRunTest, LauncherSeesTheProgramsExitCodes)
{
    // No request files: the program exits 174.
    lumetra::plugin::ProgramLauncher missing;
    ASSERT_TRUE (missing.launch (LUMETRA_FAKE_PROGRAM));
    // Polls for at most 500 times 10 ms, about five seconds, so that a program that hangs fails
    // the test and does not block it.
    for (int i = 0; i < 500 && missing.isRunning(); ++i)
        usleep (10000);
    EXPECT_EQ (missing.exitCode(), 174);

    // A request present, the program waiting: SIGTERM ends it with 175.
    handoff::HandoffRequest request;
    // The smallest consistent request: one pixel, one plane, one byte a row, so exactly one byte
    // of pixel data.
    request.name = "Lumetra";
    request.header.inHiPlane = 0;
    request.header.inRight = request.header.inBottom = 1;
    request.header.imageMode = 1;
    request.header.inRowBytes = 1;
    request.pixels = { 9 };
    ASSERT_TRUE (handoff::replaceFile (imageFile().getFullPathName().toStdString(),
                                       [&] (handoff::ByteSink& sink) { return handoff::writeRequest (sink, request); }));
    // The signal is written after the image file is complete, so it does not exist before the
    // request is whole.
    ASSERT_TRUE (handoff::writeSignalFile (flagFile().getFullPathName().toStdString()));

    setMode ("sleep");
    lumetra::plugin::ProgramLauncher waiting;
    ASSERT_TRUE (waiting.launch (LUMETRA_FAKE_PROGRAM));
    // Let it read the request and settle into its wait.
    for (int i = 0; i < 500 && imageFile().exists(); ++i)
        usleep (10000);
    EXPECT_TRUE (waiting.isRunning());
    waiting.terminate();
    // No polling here: terminate has to return only after the program ended, with the exit code
    // already collected.
    EXPECT_FALSE (waiting.isRunning());
    EXPECT_EQ (waiting.exitCode(), 175);
}

//==============================================================================
namespace
{
// Answers the wait: asks for a cancel after `cancelAfterTicks` ticks (never
// when negative), and only once `settled` says the program took its request
// (a slow start under the sanitizers must not turn the cancel into a kill
// before the program could answer it); sleeps no longer than a few
// milliseconds a tick.
class ScriptedUi : public lumetra::plugin::WaitingUi
{
public:
    // In the initialiser ticks is the parameter, not the member of the same name, which starts at
    // 0 and counts progress calls. Without a second argument the cancel depends on the ticks
    // alone.
    explicit ScriptedUi (int ticks, std::function<bool()> isSettled = [] { return true; })
        : cancelAfterTicks (ticks), settled (std::move (isSettled)) {}
    // settled comes last, so it is not asked before enough ticks have passed.
    bool cancelRequested() override { return cancelAfterTicks >= 0 && ticks >= cancelAfterTicks && settled(); }
    void showProgress() override { ++ticks; }
    // Ignores the length asked for and sleeps 20 ms; at one pause a tick, 25 ticks take about half
    // a second.
    void pause (int) override { usleep (20000); }

    int cancelAfterTicks;
    std::function<bool()> settled;
    int ticks = 0;
};
} // namespace

TEST_F (PluginRunTest, WaitEndsWithTheProgramOrWithACancel)
{
    handoff::HandoffRequest request;
    request.name = "Lumetra";
    request.header.inRight = request.header.inBottom = 1;
    request.header.imageMode = 1;
    request.header.inRowBytes = 1;
    request.pixels = { 9 };
    // Called before both waits. An ASSERT that fails in here leaves only the lambda, not the test.
    auto writeRequestFiles = [&]
    {
        ASSERT_TRUE (handoff::replaceFile (imageFile().getFullPathName().toStdString(),
                                           [&] (handoff::ByteSink& sink) { return handoff::writeRequest (sink, request); }));
        ASSERT_TRUE (handoff::writeSignalFile (flagFile().getFullPathName().toStdString()));
    };

    // The program quits by itself: 0, whatever it did.
    writeRequestFiles();
    setMode ("quit");
    ScriptedUi patient (-1);
    // 99 is not a possible outcome here, so the 0 below must have been written by the dialog.
    int16_t result = 99;
    EXPECT_EQ (lumetra::plugin::runWaitingDialog (LUMETRA_FAKE_PROGRAM, patient, &result), 0);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (lumetra::plugin::lastLauncher().exitCode(), 0);

    // The user cancels while the program waits: -128, the program ends with 175.
    writeRequestFiles();
    setMode ("sleep");
    // The request has just been written anew, so the missing image file means that this program
    // took it. A leftover state would let the cancel through too early.
    ScriptedUi impatient (25, [&] { return ! imageFile().exists(); });
    EXPECT_EQ (lumetra::plugin::runWaitingDialog (LUMETRA_FAKE_PROGRAM, impatient, &result), -128);
    EXPECT_EQ (result, -128);
    EXPECT_EQ (lumetra::plugin::lastLauncher().exitCode(), 175);

    // Messages after the wait ended change nothing.
    EXPECT_EQ (lumetra::plugin::waitingProc (nullptr, lumetra::plugin::waitingMessageTimer, 0, 0), 1);
}

TEST_F (PluginRunTest, CommandLineHostKeepsTheRecordedActionBetweenRuns)
{
    const auto hostProgram = juce::File (LUMETRA_FAKE_PROGRAM).getParentDirectory().getChildFile ("lumetra_plugin_host");
    ASSERT_TRUE (hostProgram.existsAsFile());
    const auto descriptor = scratch.getChildFile ("descriptor");
    const auto first = scratch.getChildFile ("first"), second = scratch.getChildFile ("second");
    // Both runs name the same descriptor file. They are separate processes, so this file is what
    // carries the recorded action from one to the other.
    const juce::StringArray common { hostProgram.getFullPathName(), "--module", LUMETRA_PLUGIN_MODULE, "--descriptor",
                                     descriptor.getFullPathName(), "--size", "9x5" };

    auto interactive = common;
    interactive.addArray ({ "--output", first.getFullPathName() });
    juce::String output;
    ASSERT_EQ (lumetra::test::runProgram (interactive, &output), 0) << output;
    EXPECT_TRUE (output.contains ("start 0 continue 0 output taken")) << output;

    // Changed between the runs: equal outputs then prove that the replay followed the recording
    // and not the current setting.
    setEffect ("Identity");
    auto replay = common;
    replay.addArray ({ "--replay", "--output", second.getFullPathName() });
    ASSERT_EQ (lumetra::test::runProgram (replay, &output), 0) << output;

    juce::MemoryBlock a, b;
    first.loadFileAsData (a);
    second.loadFileAsData (b);
    // Two missing or empty files would compare equal as well, so the size is checked first.
    EXPECT_GT (a.getSize(), 0u);
    EXPECT_TRUE (a == b);
}
