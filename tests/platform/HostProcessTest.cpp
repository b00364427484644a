/*
 * Compares the process ids and executable paths the platform code reports with what the system
 * says through getpid, getppid and /proc/self/exe. For the parent lookup the test forks: the child
 * asks for its parent's executable and sends the answer back through a pipe.
 */
#include "platform/HostProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumetra::platform;

TEST (HostProcess, ProcessIdLine)
{
    const std::pair<ProcessIds, const char*> cases[] = {
        { { 4242, 1 }, "PID: 4242; PPID: 1\n" },
        { { 7, 0 }, "PID: 7; PPID: 0\n" },
        { { 2147483647, 2147483647 }, "PID: 2147483647; PPID: 2147483647\n" },
    };
    for (auto& [ids, line] : cases)
        EXPECT_EQ (formatProcessIdLine (ids), line);
}

TEST (HostProcess, OwnAndParentIds)
{
    auto ids = getProcessIds();
    EXPECT_EQ (ids.pid, (int) getpid());
    EXPECT_EQ (ids.parentPid, (int) getppid());
}

TEST (HostProcess, ExecutableOfAProcess)
{
    char self[PATH_MAX];
    ASSERT_NE (realpath ("/proc/self/exe", self), nullptr);
    EXPECT_EQ (getProcessExecutable ((int) getpid()), self);

    // No process can be looked up by these: zero, a negative id, and one beyond the highest id
    // Linux gives out. The answer is an empty path.
    for (int pid : { 0, -1, INT_MAX })
        EXPECT_TRUE (getProcessExecutable (pid).isEmpty()) << pid;
}

// A child started by this test finds this test program as its parent.
TEST (HostProcess, ChildSeesItsParent)
{
    int fds[2];
    ASSERT_EQ (pipe (fds), 0);
    auto child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        close (fds[0]);
        auto parent = getParentExecutable();
        auto ok = write (fds[1], parent.toRawUTF8(), parent.getNumBytesAsUTF8()) >= 0;
        // _exit skips the exit handlers and buffered output the child copied from the test
        // program.
        _exit (ok ? 0 : 1);
    }
    // While the parent holds its own write end open, the read loop below would never see the end
    // of the data.
    close (fds[1]);
    std::string received;
    char chunk[256];
    for (ssize_t n; (n = read (fds[0], chunk, sizeof (chunk))) > 0;)
        received.append (chunk, (size_t) n);
    close (fds[0]);
    int status = 0;
    // Reaps the child; its answer is judged by the text received.
    waitpid (child, &status, 0);

    char self[PATH_MAX];
    ASSERT_NE (realpath ("/proc/self/exe", self), nullptr);
    EXPECT_EQ (received, self);
}
