#pragma once

// Runs a program (ours or a peer) to its end as the child of
// lumetra_peak_run, for the benchmarks that time whole processes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace lumetra::bench
{
struct ProcessRun
{
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `program` with the arguments to its end, its errors thrown away and
// its standard output read into `output`; whether it started, and then its
// wait status.
inline bool runToItsEnd (const char* program, std::vector<std::string> args, std::string& output, int& status)
{
    args.insert (args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    int report[2];
    if (pipe (report) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, report[1], 1);
    posix_spawn_file_actions_addclose (&actions, report[0]);
    posix_spawn_file_actions_addclose (&actions, report[1]);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    close (report[1]);

    char buffer[256];
    for (ssize_t n; (n = read (report[0], buffer, sizeof (buffer))) > 0;)
        output.append (buffer, (size_t) n);
    close (report[0]);
    if (! started)
        return false;
    status = 0;
    waitpid (pid, &status, 0);
    return true;
}

// Runs a program to its end with its output thrown away, as the child of
// lumetra_peak_run, which reports the program's own peak resident size (a
// child of this process would be reported at least as large as this
// process, the benchmark, is).
inline ProcessRun runProcess (std::vector<std::string> args)
{
    ProcessRun run;
    std::string line;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    if (! runToItsEnd (LUMETRA_PEAK_RUN, std::move (args), line, status))
        return run;
    run.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    long peak = 0;
    int code = -1;
    run.ok = WIFEXITED (status) && WEXITSTATUS (status) == 0
          && std::sscanf (line.c_str(), "peak_kib=%ld exit=%d", &peak, &code) == 2 && code == 0;
    run.peakKiB = peak;
    return run;
}

} // namespace lumetra::bench
