#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// The crash handler. Installed first thing at start-up, it catches the
// signals of a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), writes a
// dump named by a new GUID ("<guid>.dmp") into the dump folder, optionally
// starts a separate process that tells the user, and then lets the signal
// end the process as it would have without the handler, so the exit status
// still shows the crash.
//
// The handler itself only calls functions that are safe in a signal handler
// (open, write, read, fsync, rename, clock_gettime, a raw fork and execve);
// everything else is prepared when it is installed.
namespace lumetra::platform
{
// The message the user sees after a crash, and its caption.
inline constexpr const char* crashMessageText = "The Application has encountered an error and will now close.";
inline constexpr const char* crashMessageCaption = "Exception";

struct CrashHandlerOptions
{
    // Where dumps go. Nothing is made when the handler is installed: the
    // folder is made when a dump is written, with the folders between it and
    // `dumpFolderBase` that are missing (a failure is ignored: the dump is
    // then simply not written).
    juce::File dumpFolder;

    // The folder that must exist for a dump to be written: the folders below
    // it are made, never it nor anything above it. The default (none) makes
    // every missing folder of the path; a base that does not hold the dump
    // folder makes none.
    juce::File dumpFolderBase;

    // A program and its arguments, started (not waited for) after the dump
    // is written, to show the crash message. Empty: nothing is started. Give
    // it only in interactive runs, never in tests or unattended runs.
    juce::StringArray messageCommand;

    // Lines "key: value" written into every dump's header.
    juce::StringPairArray clientInfo;

    // Called first when a crash is caught, on the failing thread (so only
    // what is safe in a signal handler): the program removes the temporary
    // files of its saves in progress here.
    void (*cleanUp)() noexcept = nullptr;
};

// The program's options: dumps into "QuorlanCommon/CrashDumps" of the roaming
// folder, made below the roaming folder's parent (the home folder, which is
// never made), the client information "prod" = "CrashTestApp" and "ver" = "1.0",
// and, when `showMessage` is set, this program started again with
// "--crash-message" to tell the user. Set `showMessage` only in interactive
// runs (a display, not a render-only or replayed run).
CrashHandlerOptions makeCrashHandlerOptions (bool showMessage);

class CrashHandler
{
public:
    // Installs the handler for the whole process; later calls replace the
    // options. Safe to call once per process at start-up, before threads
    // exist (the alternate signal stack belongs to the calling thread).
    static void install (const CrashHandlerOptions& options);

    // Whether a handler is installed.
    static bool isInstalled();

    // The dump folder in use, with a trailing slash.
    static juce::String getDumpFolderPath();
};

// Formats 16 random bytes as a GUID in the usual 8-4-4-4-12 lower-case form
// (version 4, RFC 4122 variant). Writes 36 characters and a terminating zero;
// safe inside a signal handler.
void formatGuid (const uint8_t bytes[16], char out[37]);

} // namespace lumetra::platform
