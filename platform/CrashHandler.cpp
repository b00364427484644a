#include "platform/CrashHandler.h"
#include "platform/Utf8Text.h"

#include "platform/AppDataFiles.h"
#include "platform/CommandLine.h"
#include "platform/SpecialFolders.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace lumetra::platform
{
namespace
{
constexpr int crashSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr size_t maxPath = 4096;

// Everything the handler reads, prepared by install(). The strings are
// allocated once and never freed: the handler may run at any time.
struct Prepared
{
    char folder[maxPath] = {};     // with a trailing slash; empty: write no dump
    size_t folderCuts[32] = {};    // the "/" of `folder` after each folder to make
    size_t folderCutCount = 0;
    const char* header = "";       // the client-information lines
    char* const* messageArgv = nullptr;
    void (*cleanUp)() noexcept = nullptr;
};

Prepared prepared;
std::atomic<bool> installed { false };
std::atomic<long> handlingThread { 0 };

//==============================================================================
// Signal-safe output: no allocation, no locale, no stdio.
class DumpWriter
{
public:
    explicit DumpWriter (int f) : fd (f) {}

    void text (const char* s) { bytes (s, std::strlen (s)); }

    void bytes (const char* s, size_t n)
    {
        while (n > 0)
        {
            auto written = write (fd, s, n);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            s += written;
            n -= (size_t) written;
        }
    }

    void decimal (long long value)
    {
        char digits[24];
        int i = sizeof (digits);
        bool negative = value < 0;
        auto v = negative ? 0ull - (unsigned long long) value : (unsigned long long) value;
        do
        {
            digits[--i] = (char) ('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (negative)
            digits[--i] = '-';
        bytes (digits + i, sizeof (digits) - (size_t) i);
    }

    void hex (unsigned long long value)
    {
        char digits[18] = { '0', 'x' };
        for (int i = 0; i < 16; ++i)
            digits[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xf];
        bytes (digits, sizeof (digits));
    }

    void line (const char* key, long long value)
    {
        text (key);
        decimal (value);
        text ("\n");
    }

    void hexLine (const char* key, unsigned long long value)
    {
        text (key);
        hex (value);
        text ("\n");
    }

private:
    int fd;
};

// Appends `s` to `buffer` (of maxPath bytes); false when it does not fit.
bool append (char* buffer, const char* s)
{
    auto used = std::strlen (buffer);
    auto more = std::strlen (s);
    if (used + more + 1 > maxPath)
        return false;
    std::memcpy (buffer + used, s, more + 1);
    return true;
}

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS:  return "SIGBUS";
        case SIGFPE:  return "SIGFPE";
        case SIGILL:  return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default:      return "?";
    }
}

unsigned long long instructionPointer (void* context)
{
    if (context == nullptr)
        return 0;
    auto* uc = static_cast<ucontext_t*> (context);
#if defined(__x86_64__)
    return (unsigned long long) uc->uc_mcontext.gregs[REG_RIP];
#elif defined(__aarch64__)
    return (unsigned long long) uc->uc_mcontext.pc;
#else
    (void) uc;
    return 0;
#endif
}

void randomBytes (uint8_t out[16])
{
    size_t got = 0;
    auto fd = open ("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        while (got < 16)
        {
            auto n = read (fd, out + got, 16 - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += (size_t) n;
        }
        close (fd);
    }
    if (got == 16)
        return;

    // No random device: mix the time and the ids; unique enough for a name.
    timespec now {};
    clock_gettime (CLOCK_REALTIME, &now);
    unsigned long long seed = (unsigned long long) now.tv_sec * 1000000007ull + (unsigned long long) now.tv_nsec;
    seed ^= (unsigned long long) getpid() << 32 ^ (unsigned long long) syscall (SYS_gettid);
    for (int i = 0; i < 16; ++i)
    {
        seed += 0x9e3779b97f4a7c15ull;
        auto z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        out[i] = (uint8_t) (z ^ (z >> 31));
    }
}

void copyFile (DumpWriter& out, const char* path)
{
    auto fd = open (path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char chunk[4096];
    for (;;)
    {
        auto n = read (fd, chunk, sizeof (chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.bytes (chunk, (size_t) n);
    }
    close (fd);
}

// Makes the dump folder and the folders above it that install() named,
// outermost first (those already there stay as they are).
void makeDumpFolder()
{
    char path[maxPath];
    std::memcpy (path, prepared.folder, maxPath);
    for (size_t i = 0; i < prepared.folderCutCount; ++i)
    {
        const auto cut = prepared.folderCuts[i];
        path[cut] = 0;
        mkdir (path, 0700);
        path[cut] = '/';
    }
}

void writeDump (int signal, siginfo_t* info, void* context)
{
    if (prepared.folder[0] == 0)
        return;
    makeDumpFolder();

    uint8_t random[16];
    randomBytes (random);
    char guid[37];
    formatGuid (random, guid);

    // Written under a hidden name and renamed when complete, so whoever lists
    // the folder never sees half a dump.
    char partial[maxPath] = {}, final[maxPath] = {};
    if (! (append (partial, prepared.folder) && append (partial, ".") && append (partial, guid) && append (partial, ".dmp.part")
           && append (final, prepared.folder) && append (final, guid) && append (final, ".dmp")))
        return;

    auto fd = open (partial, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    DumpWriter out (fd);
    out.text ("Crash dump\n");
    out.text (prepared.header);
    out.text ("signal: ");
    out.decimal (signal);
    out.text (" ");
    out.text (signalName (signal));
    out.text ("\n");
    if (info != nullptr)
    {
        out.line ("code: ", info->si_code);
        out.hexLine ("address: ", (unsigned long long) (uintptr_t) info->si_addr);
    }
    out.hexLine ("instruction: ", instructionPointer (context));
    out.line ("pid: ", (long long) getpid());
    out.line ("thread: ", (long long) syscall (SYS_gettid));
    timespec now {};
    clock_gettime (CLOCK_REALTIME, &now);
    out.line ("time: ", (long long) now.tv_sec);

    out.text ("\nbacktrace:\n");
    void* frames[64];
    auto count = backtrace (frames, 64);
    backtrace_symbols_fd (frames, count, fd);

    out.text ("\nmaps:\n");
    copyFile (out, "/proc/self/maps");

    fsync (fd);
    close (fd);
    rename (partial, final);
}

// Starts the message helper as a process of its own. A raw fork skips the
// library's fork handlers, which may take locks the crashed thread holds.
void startMessageProcess()
{
    if (prepared.messageArgv == nullptr)
        return;

    auto child = (pid_t) syscall (SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child != 0)
        return; // the parent (or a failed fork) carries on at once

    sigset_t none;
    sigemptyset (&none);
    sigprocmask (SIG_SETMASK, &none, nullptr);

    // The helper does not hold on to our standard streams: whoever reads the
    // crashed program's output must not wait for the message to be closed.
    auto devNull = open ("/dev/null", O_RDWR);
    if (devNull >= 0)
    {
        for (int stream = 0; stream < 3; ++stream)
            dup2 (devNull, stream);
        if (devNull > 2)
            close (devNull);
    }
    execve (prepared.messageArgv[0], prepared.messageArgv, environ);
    _exit (127);
}

void restoreDefaultsAndRaise (int signal)
{
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset (&defaults.sa_mask);
    for (auto s : crashSignals)
        sigaction (s, &defaults, nullptr);

    // The signal stays blocked until the handler returns; then the default
    // action ends the process with it.
    raise (signal);
}

void handleCrash (int signal, siginfo_t* info, void* context)
{
    auto self = (long) syscall (SYS_gettid);
    long expected = 0;
    if (! handlingThread.compare_exchange_strong (expected, self))
    {
        // Another thread is writing its dump: give it time to finish and
        // end the process; a second fault on the same thread ends it now.
        if (expected != self)
            for (int i = 0; i < 300; ++i)
            {
                timespec pause { 0, 100 * 1000 * 1000 };
                nanosleep (&pause, nullptr);
            }
        restoreDefaultsAndRaise (signal);
        return;
    }

    auto savedErrno = errno;
    if (prepared.cleanUp != nullptr)
        prepared.cleanUp();
    writeDump (signal, info, context);
    startMessageProcess();
    errno = savedErrno;
    restoreDefaultsAndRaise (signal);
}

char* copyString (const juce::String& s)
{
    auto size = s.getNumBytesAsUTF8() + 1;
    auto* copy = new char[size];
    std::memcpy (copy, s.toRawUTF8(), size);
    return copy;
}
} // namespace

void formatGuid (const uint8_t bytes[16], char out[37])
{
    uint8_t b[16];
    std::memcpy (b, bytes, 16);
    b[6] = (uint8_t) ((b[6] & 0x0f) | 0x40); // version 4
    b[8] = (uint8_t) ((b[8] & 0x3f) | 0x80); // RFC 4122 variant

    const char* digits = "0123456789abcdef";
    int o = 0;
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[o++] = '-';
        out[o++] = digits[b[i] >> 4];
        out[o++] = digits[b[i] & 0xf];
    }
    out[o] = 0;
}

CrashHandlerOptions makeCrashHandlerOptions (bool showMessage)
{
    CrashHandlerOptions options;
    options.dumpFolder = getCrashDumpFolder();
    options.dumpFolderBase = getSpecialFolder (SpecialFolder::roamingAppData).getParentDirectory();
    options.clientInfo.set ("prod", "CrashTestApp");
    options.clientInfo.set ("ver", "1.0");
    if (showMessage)
        options.messageCommand = { getProgramFile().getFullPathName(), crashMessageArgument };
    return options;
}

void CrashHandler::install (const CrashHandlerOptions& options)
{
    // The dump folder, made only when a dump is written: the folders of its
    // path below the base, each ending at a "/" of the path.
    auto folder = options.dumpFolder.getFullPathName();
    if (! folder.endsWithChar ('/'))
        folder << '/';
    Prepared next;
    if (options.dumpFolder != juce::File() && folder.getNumBytesAsUTF8() + 64 < maxPath)
    {
        std::memcpy (next.folder, folder.toRawUTF8(), folder.getNumBytesAsUTF8() + 1);
        const bool noBase = options.dumpFolderBase == juce::File();
        if (noBase || options.dumpFolder.isAChildOf (options.dumpFolderBase))
        {
            const auto baseBytes = noBase ? (size_t) 0 : options.dumpFolderBase.getFullPathName().getNumBytesAsUTF8();
            for (size_t i = baseBytes + 1; next.folder[i] != 0; ++i)
                if (next.folder[i] == '/' && next.folderCutCount < std::size (next.folderCuts))
                    next.folderCuts[next.folderCutCount++] = i;
        }
    }

    // The header lines.
    juce::String header;
    for (auto& key : options.clientInfo.getAllKeys())
        header << key << ": " << options.clientInfo[key] << "\n";
    next.header = copyString (header);
    next.cleanUp = options.cleanUp;

    // The message helper's argument vector.
    if (! options.messageCommand.isEmpty() && juce::File::isAbsolutePath (options.messageCommand[0]))
    {
        auto** argv = new char*[(size_t) options.messageCommand.size() + 1];
        for (int i = 0; i < options.messageCommand.size(); ++i)
            argv[i] = copyString (options.messageCommand[i]);
        argv[options.messageCommand.size()] = nullptr;
        next.messageArgv = argv;
    }

    // The first backtrace loads the unwinder; after that it is safe to use in
    // the handler.
    void* warmUp[4];
    backtrace (warmUp, 4);

    // A stack of its own, so a stack overflow on this thread can still be
    // reported.
    static char* alternateStack = nullptr;
    if (alternateStack == nullptr)
    {
        constexpr size_t stackSize = 256 * 1024;
        alternateStack = new char[stackSize];
        stack_t stack {};
        stack.ss_sp = alternateStack;
        stack.ss_size = stackSize;
        sigaltstack (&stack, nullptr);
    }

    // Block the handler's signals while it runs, then publish the new state.
    sigset_t mask;
    sigemptyset (&mask);
    for (auto s : crashSignals)
        sigaddset (&mask, s);
    sigset_t old;
    pthread_sigmask (SIG_BLOCK, &mask, &old);
    prepared = next;
    pthread_sigmask (SIG_SETMASK, &old, nullptr);

    struct sigaction action {};
    action.sa_sigaction = handleCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    action.sa_mask = mask;
    for (auto s : crashSignals)
        sigaction (s, &action, nullptr);

    handlingThread = 0;
    installed = true;
}

bool CrashHandler::isInstalled()
{
    return installed;
}

juce::String CrashHandler::getDumpFolderPath()
{
    return makeStringFromUtf8 (prepared.folder);
}
} // namespace lumetra::platform
