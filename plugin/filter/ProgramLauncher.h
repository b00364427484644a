#pragma once

// Starting the program in plug-in mode and watching it. Only the process the
// plug-in started is watched and, on cancel, ended; a copy of the program the
// user already had open is never touched.

#include <string>
#include <sys/types.h>

namespace lumetra::plugin
{
class ProgramLauncher
{
public:
    ProgramLauncher() = default;
    ~ProgramLauncher();

    ProgramLauncher (const ProgramLauncher&) = delete;
    ProgramLauncher& operator= (const ProgramLauncher&) = delete;

    // Starts `programPath` with the single argument "photoshop ". False when
    // the program could not be started.
    bool launch (const std::string& programPath);

    // Whether the started process still runs. Once it has ended its exit
    // status is kept (see exitCode) and this stays false.
    bool isRunning();

    // Asks the started process to end (SIGTERM; the program then exits with
    // 175), waits up to `graceMilliseconds` for it and kills it after that.
    void terminate (int graceMilliseconds = 5000);

    // The exit code of the ended process, -1 while it runs or when it ended
    // by a signal (then signalNumber says which), or was reaped elsewhere.
    int exitCode() const noexcept { return code; }
    int signalNumber() const noexcept { return signal; }
    pid_t processId() const noexcept { return pid; }

private:
    pid_t pid = -1;
    bool ended = true;
    int code = -1;
    int signal = 0;

    void noteStatus (int status);
};
} // namespace lumetra::plugin
