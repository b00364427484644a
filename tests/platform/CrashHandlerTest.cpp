/*
 * Crashes real child processes and checks what the crash handler leaves behind. A fixture test
 * adjusts `options` and passes them to crashChild, which forks, installs the handler in the child
 * and lets it die there. The parent then judges the wait status and reads the dump folder through
 * dumps(), which follows the same `options`. The GUID text and the program's own options are
 * checked without a child.
 */
#include "platform/AppDataFiles.h"
#include "platform/CrashHandler.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <execinfo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace lumetra::platform;

namespace
{
// What the parent learns of a child. Check `ended` first: after a timeout `status` tells of the
// parent's SIGKILL and not of the crash.
struct ChildEnd
{
    bool ended = false;
    int status = 0;
    // Counted from before the fork until the child was reaped, polling pauses included.
    double seconds = 0;
};

// Recurses until the stack runs out; the limit is never reached and only
// keeps the compiler from flagging endless recursion.
__attribute__ ((noinline)) int overflowStack (volatile int depth)
{
    // Being volatile, the buffer has to exist in each call, so each one takes at least 1 KiB: an 8
    // MiB stack is full after fewer than 8192 calls.
    volatile char frame[1024];
    frame[0] = (char) depth;
    if (depth == std::numeric_limits<int>::max())
        return frame[0];
    // The addition after the call keeps this from being a tail call, which could become a loop
    // that uses no stack.
    return overflowStack (depth + 1) + frame[0];
}

// Signal numbers are positive, so -1 can share the `signal` parameter with them.
constexpr int stackOverflow = -1;

// Crashes the calling process with `signal`: a real invalid memory write for
// SIGSEGV, abort() for SIGABRT, the signal itself for the others.
[[noreturn]] void crashForTesting (int signal)
{
    if (signal == SIGSEGV)
    {
        // Address 16 lies in the first page, which is normally not mapped, and shows up in the
        // dump as 0x10. Volatile hides the constant from the compiler.
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*> (address) = 1;
    }
    if (signal == SIGABRT)
        std::abort();
    raise (signal);
    std::abort(); // a signal that was ignored still ends the process
}

// Forks a child that installs the handler with `options` and crashes with
// `signal` (or overflows its stack); waits at most ten seconds for it.
ChildEnd crashChild (const CrashHandlerOptions& options, int signal)
{
    auto started = std::chrono::steady_clock::now();
    auto child = fork();
    if (child == 0)
    {
        // The crashes are deliberate and should leave no core files about.
        rlimit noCore { 0, 0 };
        setrlimit (RLIMIT_CORE, &noCore);
        // Installed after the fork, so the parent's own signal handling stays as it was.
        CrashHandler::install (options);
        if (signal == stackOverflow)
            overflowStack (0);
        crashForTesting (signal);
    }

    ChildEnd end;
    // 1000 rounds of 10 ms make the ten seconds. With WNOHANG waitpid returns 0 while the child
    // runs, and the child's id once it has ended and been reaped.
    for (int i = 0; i < 1000 && ! end.ended; ++i)
    {
        if (waitpid (child, &end.status, WNOHANG) == child)
            end.ended = true;
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    if (! end.ended)
    {
        // The blocking wait reaps the killed child; `ended` stays false, so the caller's assertion
        // reports the timeout.
        kill (child, SIGKILL);
        waitpid (child, &end.status, 0);
    }
    end.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    return end;
}

// Waits up to five seconds (500 rounds of 10 ms) for a file from the message helper, which may
// still be running when the crashed child is gone. An empty file does not count yet: its writer
// may have only just created it.
bool waitForFile (const juce::File& file)
{
    for (int i = 0; i < 500; ++i)
    {
        if (file.existsAsFile() && file.getSize() > 0)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}

// Gives each test its own options with a dump folder inside a temporary one. A test may change
// them until it calls crashChild, since the child works with the copy it gets by the fork.
class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Load the unwinder here, not in the child.
        void* frames[4];
        // The first call may load a library and allocate memory, which a signal handler must not
        // do; the forked child inherits the loaded state.
        backtrace (frames, 4);
        options.dumpFolder = tmp.getChildFile ("QuorlanCommon/CrashDumps");
        // These pairs return as the "prod:" and "ver:" lines at the top of a dump, in this order.
        options.clientInfo.set ("prod", "CrashTestApp");
        options.clientInfo.set ("ver", "1.0");
    }

    // Lists files of any name, so a partial file left beside a dump is counted too. The folder is
    // read at each call, which lets tests replace it.
    juce::Array<juce::File> dumps() const
    {
        return options.dumpFolder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    }

    lumetra::test::TemporaryFolder tmp;
    CrashHandlerOptions options;
};
} // namespace

TEST (CrashGuid, Format)
{
    // Byte 6 gets 4 as its high digit and byte 8 gets 10 as its top two bits; the rest passes
    // through. So 0xff turns into 4f and bf, while 0xa5 turns into 45 but stays a5 in byte 8,
    // whose top bits are 10 already.
    const std::pair<uint8_t, const char*> cases[] = {
        { 0x00, "00000000-0000-4000-8000-000000000000" },
        { 0xff, "ffffffff-ffff-4fff-bfff-ffffffffffff" },
        { 0xa5, "a5a5a5a5-a5a5-45a5-a5a5-a5a5a5a5a5a5" },
    };
    for (auto& [fill, expected] : cases)
    {
        uint8_t bytes[16];
        std::fill (std::begin (bytes), std::end (bytes), fill);
        // 32 hex digits, four hyphens and the closing zero.
        char text[37];
        formatGuid (bytes, text);
        EXPECT_STREQ (text, expected);
    }
}

TEST (CrashHandlerOptions, TheProgramsOwn)
{
    for (bool showMessage : { false, true })
    {
        auto options = makeCrashHandlerOptions (showMessage);
        EXPECT_EQ (options.dumpFolder, getCrashDumpFolder());
        EXPECT_EQ (options.clientInfo.getAllKeys(), juce::StringArray ("prod", "ver"));
        EXPECT_EQ (options.clientInfo.getAllValues(), juce::StringArray ("CrashTestApp", "1.0"));
        if (showMessage)
        {
            // The message is shown by the same program, started again with an argument that makes
            // it run as the helper.
            auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
            EXPECT_EQ (options.messageCommand, juce::StringArray (program, "--crash-message"));
        }
        else
        {
            EXPECT_TRUE (options.messageCommand.isEmpty());
        }
    }
}

TEST_F (CrashHandlerTest, EachCrashSignalWritesADumpAndEndsWithTheSignal)
{
    // The shape formatGuid gives: version digit 4, then a variant digit from 8 to b.
    const std::regex dumpName ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp");
    const int signals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    juce::StringArray names;
    for (auto signal : signals)
    {
        SCOPED_TRACE (strsignal (signal));
        // Clears the last round's dump, so that the one file counted below belongs to this signal.
        for (auto& old : dumps())
            old.deleteFile();

        auto end = crashChild (options, signal);
        ASSERT_TRUE (end.ended);
        ASSERT_TRUE (WIFSIGNALED (end.status));
        // The handler may not swallow the crash: whoever waits for the program has to see the
        // signal that ended it.
        EXPECT_EQ (WTERMSIG (end.status), signal);

        auto files = dumps();
        ASSERT_EQ (files.size(), 1); // and no partial file left beside it
        auto name = files[0].getFileName();
        EXPECT_TRUE (std::regex_match (name.toStdString(), dumpName)) << name;
        // Each child must pick a new name, or a later crash would overwrite an earlier dump.
        EXPECT_FALSE (names.contains (name));
        names.add (name);

        auto dump = files[0].loadFileAsString();
        EXPECT_TRUE (dump.startsWith ("Crash dump\nprod: CrashTestApp\nver: 1.0\n")) << dump.substring (0, 200);
        EXPECT_TRUE (dump.contains ("signal: " + juce::String (signal) + " ")) << dump.substring (0, 400);
        // Only the write to address 16 has a fault address known beforehand.
        if (signal == SIGSEGV)
        {
            EXPECT_TRUE (dump.contains ("address: 0x0000000000000010")) << dump.substring (0, 400);
        }
        EXPECT_TRUE (dump.contains ("\nbacktrace:\n"));
        // The backtrace names the test program and the map lists it.
        auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        // Cut out on its own, because the program's path in the maps would otherwise satisfy the
        // check meant for the backtrace.
        auto trace = dump.fromFirstOccurrenceOf ("\nbacktrace:\n", false, false).upToFirstOccurrenceOf ("\nmaps:\n", false, false);
        auto maps = dump.fromFirstOccurrenceOf ("\nmaps:\n", false, false);
        EXPECT_TRUE (trace.contains (program.getFileName() + "(")) << trace;
        EXPECT_TRUE (maps.contains (" " + program.getFullPathName() + "\n"));
    }
}

TEST_F (CrashHandlerTest, AStackOverflowStillWritesItsDump)
{
    // A handler cannot run on the exhausted stack, so a dump here shows that it has another stack
    // to run on.
    auto end = crashChild (options, stackOverflow);
    ASSERT_TRUE (end.ended && WIFSIGNALED (end.status));
    EXPECT_EQ (WTERMSIG (end.status), SIGSEGV);
    ASSERT_EQ (dumps().size(), 1);
    EXPECT_TRUE (dumps()[0].loadFileAsString().contains ("signal: 11 SIGSEGV\n"));
}

TEST_F (CrashHandlerTest, AMissingDumpFolderIsCreated)
{
    // Four levels are missing, and no dumpFolderBase is set that would limit what may be made.
    options.dumpFolder = tmp.getChildFile ("a/b/c/CrashDumps");
    auto end = crashChild (options, SIGSEGV);
    ASSERT_TRUE (end.ended && WIFSIGNALED (end.status));
    EXPECT_EQ (WTERMSIG (end.status), SIGSEGV);
    EXPECT_EQ (dumps().size(), 1);
}

TEST_F (CrashHandlerTest, TheDumpFolderIsMadeBelowItsBaseOnlyAndOnlyForADump)
{
    // The program's folders: the base is the home folder, which is never
    // made; below it the dump folder is made when a dump is written.
    struct Case
    {
        const char* base;
        bool baseExists;
        int dumps;
    };
    // With "home" present the folders below it are made and one dump is written. With "gone/home"
    // missing there is no dump, and not even "gone" may appear.
    const Case cases[] = { { "home", true, 1 }, { "gone/home", false, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.base);
        const auto base = tmp.getChildFile (c.base);
        if (c.baseExists)
        {
            ASSERT_TRUE (base.createDirectory());
        }
        options.dumpFolderBase = base;
        options.dumpFolder = base.getChildFile (".config/QuorlanCommon/CrashDumps");

        auto end = crashChild (options, SIGSEGV);
        ASSERT_TRUE (end.ended && WIFSIGNALED (end.status));
        EXPECT_EQ (WTERMSIG (end.status), SIGSEGV);
        EXPECT_EQ (dumps().size(), c.dumps);
        EXPECT_EQ (base.exists(), c.baseExists);
        EXPECT_FALSE (tmp.getChildFile ("gone").exists());
    }
    // Three steps up from CrashDumps: QuorlanCommon, the configuration folder, then the folder
    // that holds it.
    EXPECT_EQ (makeCrashHandlerOptions (false).dumpFolderBase,
               getCrashDumpFolder().getParentDirectory().getParentDirectory().getParentDirectory());
}

TEST_F (CrashHandlerTest, WithoutADumpFolderTheCrashStillEnds)
{
    // The folder cannot be created: a file stands in its way.
    ASSERT_TRUE (tmp.getChildFile ("blocked").replaceWithText ("x"));
    options.dumpFolder = tmp.getChildFile ("blocked/CrashDumps");
    // No dump can be written, yet the failure must neither hang the handler nor change the signal
    // the process ends with.
    auto end = crashChild (options, SIGSEGV);
    ASSERT_TRUE (end.ended && WIFSIGNALED (end.status));
    EXPECT_EQ (WTERMSIG (end.status), SIGSEGV);
}

TEST_F (CrashHandlerTest, TheMessageComesFromAProcessOfItsOwnThatNeverHoldsUpTheCrash)
{
    // The helper records where its standard streams go, then lingers far
    // longer than the crash may take.
    auto marker = tmp.getChildFile ("shown");
    auto helperPid = tmp.getChildFile ("pid");
    auto m = "'" + marker.getFullPathName() + "'";
    // The shell notes its pid, then copies streams 0 to 2 to 4 to 6, because readlink's own output
    // is redirected to the file. The rename lets the marker appear only when complete, and exec
    // keeps the noted pid for the sleep.
    options.messageCommand = { "/bin/sh", "-c",
                               "echo $$ > '" + helperPid.getFullPathName() + "'; "
                               "exec 4<&0 5>&1 6>&2; "
                               "readlink /proc/$$/fd/4 /proc/$$/fd/5 /proc/$$/fd/6 > " + m + ".tmp; "
                               "mv " + m + ".tmp " + m + "; exec sleep 20" };
    auto end = crashChild (options, SIGABRT);
    ASSERT_TRUE (end.ended);
    // Well below the helper's 20 seconds of sleep: a handler that waited for it would fail here.
    EXPECT_LT (end.seconds, 5.0);
    ASSERT_TRUE (WIFSIGNALED (end.status));
    EXPECT_EQ (WTERMSIG (end.status), SIGABRT);
    EXPECT_EQ (dumps().size(), 1);

    // It holds on to none of the crashed program's standard streams.
    ASSERT_TRUE (waitForFile (marker));
    // One line each for standard input, output and error.
    EXPECT_EQ (marker.loadFileAsString(), "/dev/null\n/dev/null\n/dev/null\n");
    // Ends the sleep, which would otherwise outlive the test.
    kill (helperPid.loadFileAsString().trim().getIntValue(), SIGKILL);
}

// A signal is normally blocked while its handler runs, and a started program inherits the mask.
// Left alone, the helper would begin with SIGSEGV blocked: signal 11 is bit 10, shown as
// 0000000000000400.
TEST_F (CrashHandlerTest, TheMessageHelperStartsWithNoSignalsBlocked)
{
    // cp reads its own status: the mask it was started with.
    auto status = tmp.getChildFile ("status");
    options.messageCommand = { "/bin/cp", "/proc/self/status", status.getFullPathName() };
    auto end = crashChild (options, SIGSEGV);
    ASSERT_TRUE (end.ended && WIFSIGNALED (end.status));
    ASSERT_TRUE (waitForFile (status));
    std::this_thread::sleep_for (std::chrono::milliseconds (100)); // let cp finish writing
    EXPECT_TRUE (status.loadFileAsString().contains ("\nSigBlk:\t0000000000000000\n"));
}
