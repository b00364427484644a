// lumetra_peak_run PROGRAM [ARGUMENT ...]
//
// Runs the program as a child of this small process, its standard input,
// output and error on /dev/null, and prints on standard output one line
//   peak_kib=<the child's peak resident size in KiB> exit=<its exit status>
// (exit=-1 when it was ended by a signal or could not be started). Exits 0
// when the program ran and exited 0, 1 otherwise.
//
// Why a process of its own: the peak a parent reads from wait4 for a child
// is at least the resident size of the process the child was forked from,
// since the child starts as a copy of it. Started from a large benchmark
// process, a small program would be reported as large as the benchmark;
// started from this one, it is reported as itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: lumetra_peak_run PROGRAM [ARGUMENT ...]\n");
        return 2;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int started = posix_spawnp (&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy (&actions);
    if (started != 0)
    {
        std::printf ("peak_kib=0 exit=-1\n");
        return 1;
    }

    int status = 0;
    rusage usage {};
    if (wait4 (pid, &status, 0, &usage) != pid)
    {
        std::printf ("peak_kib=0 exit=-1\n");
        return 1;
    }

    const int code = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    std::printf ("peak_kib=%ld exit=%d\n", (long) usage.ru_maxrss, code);
    return code == 0 ? 0 : 1;
}
