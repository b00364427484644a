/*
 * Starts one child process and follows it with waitpid, which blocks only after a kill. The
 * `ended` mark ties the methods together: launch clears it, and it is set once the child has been
 * reaped or can no longer be waited for. From then on the process id is neither waited for nor
 * signalled, as the system may give it to another process.
 */
#include "plugin/filter/ProgramLauncher.h"

#include "plugin/shared/HandoffFormat.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace lumetra::plugin
{
namespace
{
void sleepMilliseconds (int ms)
{
    timespec t { ms / 1000, (long) (ms % 1000) * 1000000L };
    // An interrupted nanosleep writes the remaining time back into t, so the loop sleeps only for
    // the rest.
    while (nanosleep (&t, &t) != 0 && errno == EINTR) {}
}
} // namespace

ProgramLauncher::~ProgramLauncher()
{
    // A program still running when the plug-in forgets it keeps running; its
    // exit is reaped by whoever adopts it.
}

bool ProgramLauncher::launch (const std::string& programPath)
{
    std::string argument = handoff::pluginModeArgument;
    char* argv[] = { const_cast<char*> (programPath.c_str()), argument.data(), nullptr };

    pid_t child = -1;

    if (posix_spawn (&child, programPath.c_str(), nullptr, nullptr, argv, environ) != 0)
    {
        pid = -1;
        ended = true;
        return false;
    }

    pid = child;
    ended = false;
    code = -1;
    signal = 0;
    return true;
}

void ProgramLauncher::noteStatus (int status)
{
    ended = true;

    if (WIFEXITED (status))
        code = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        signal = WTERMSIG (status);
}

bool ProgramLauncher::isRunning()
{
    if (ended || pid <= 0)
        return false;

    int status = 0;
    // WNOHANG gives 0 while the child runs. Its status can be collected only once, so noteStatus
    // has to keep it at that moment.
    const pid_t r = waitpid (pid, &status, WNOHANG);

    if (r == 0)
        return true;

    if (r == pid)
        noteStatus (status);
    else if (! (r < 0 && errno == EINTR))
        ended = true; // reaped elsewhere: it is gone either way
    else
        return true;

    return false;
}

void ProgramLauncher::terminate (int graceMilliseconds)
{
    if (! isRunning())
        return;

    ::kill (pid, SIGTERM);

    // The default of 5000 ms allows up to 250 checks, 20 ms apart.
    for (int waited = 0; waited < graceMilliseconds; waited += 20)
    {
        if (! isRunning())
            return;

        sleepMilliseconds (20);
    }

    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        int status = 0;

        // SIGKILL cannot be caught or ignored, so this wait may block; it also keeps the child
        // from remaining as a zombie.
        if (waitpid (pid, &status, 0) == pid)
            noteStatus (status);
        else
            ended = true;
    }
}
} // namespace lumetra::plugin
